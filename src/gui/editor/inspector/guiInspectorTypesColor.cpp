/*
 * Shows a colour as editable text beside a swatch, and builds the script command that opens a
 * colour picker from the swatch. The base class makes the controls and the command; the subclasses
 * supply the picker's name in their constructors and parse their own text format in
 * setDisplayValue. The swatch always holds floats, so the byte version also names a function that
 * converts its colour before the picker sees it. A picked colour comes back through the row's
 * apply or applyWithoutUndo method, which the command names.
 */
#include "gui/editor/inspector/guiInspectorTypesColor.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gui/buttons/guiSwatchButtonCtrl.h"
#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorTypes.h"

#include <cstdio>
#include <string>

IMPLEMENT_CONOBJECT_FULL(GuiInspectorTypeColor, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "Inspector field type for TypeColor. Editor use only.");
DefineSimCreateExport(GuiInspectorTypeColor);
SIM_REF_TYPE(GuiInspectorTypeColor);

IMPLEMENT_CONOBJECT_FULL(GuiInspectorTypeColorF, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "Inspector field type for ColorF. Editor use only.");
DefineSimCreateExport(GuiInspectorTypeColorF);
SIM_REF_TYPE(GuiInspectorTypeColorF);

IMPLEMENT_CONOBJECT_FULL(GuiInspectorTypeColorI, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "Inspector field type for ColorI. Editor use only.");
DefineSimCreateExport(GuiInspectorTypeColorI);
SIM_REF_TYPE(GuiInspectorTypeColorI);

namespace
{
using InspectorFields::field;

// Nine significant digits are enough for a float to survive the trip through text unchanged.
void storeSwatchColor(GuiSwatchButtonCtrl* swatch, const ColorF& color)
{
   char text[96];
   std::snprintf(text, sizeof(text), "%.9g %.9g %.9g %.9g", color.red, color.green, color.blue, color.alpha);
   swatch->storeFieldValue(field("color"), nullptr, text);
}
} // namespace

// The picker's name must be set before this runs, as it decides whether the swatch gets a command.
// If the swatch cannot be registered the row keeps its text edit alone, which is why
// setDisplayValue tests the swatch for null.
GuiControl* GuiInspectorTypeColor::constructEditControl()
{
   GuiControl* edit = makeTextEdit("GuiInspectorTextEditProfile");
   GuiSwatchButtonCtrl* swatch = new GuiSwatchButtonCtrl();
   const RectI place(getPosition().x + getExtent().x - 26, getPosition().y + 2, 20, getExtent().y - 4);
   swatch->storeFieldValue(field("profile"), nullptr, "GuiInspectorSwatchButtonProfile");
   if (!swatch->registerWithSim())
   {
      delete swatch;
      return edit;
   }
   mSwatchButton = swatch;
   addObject(swatch);
   // A plain colour row names no picker: its swatch shows the colour and does nothing.
   if (mPickerFunction)
   {
      const std::string swatchId = swatch->getIdString();
      const char* convert = getColorConversionFunction();
      // For the byte row and a swatch with id 51 this gives "ColorFloatToInt( 51.color )", for the
      // float row "51.color".
      const std::string color =
          convert ? std::string(convert) + "( " + swatchId + ".color )" : swatchId + ".color";
      const std::string row = getIdString();
      std::string command;
      // With tracking, the inspector is told before the picker opens, and colours go through
      // applyWithoutUndo so that trying out shades does not fill the undo history. The callbacks
      // are left open at the end so that the picker can add its argument; on cancel that argument
      // falls to %unused. Without tracking, row 50 with swatch 51 gets getColorF(51.color,
      // "50.apply", 50.getRoot());
      if (mInspector && mInspector->hasMethod("onInspectorPreFieldModification"))
      {
         // Built without a length limit: a cut command would run a different script.
         const std::string inspector = mInspector->getIdString();
         command = inspector + ".onInspectorPreFieldModification(\"" + getRawFieldName() + "\",\"" +
                   (mFieldArrayIndex ? mFieldArrayIndex : "(null)") + "\"); " + mPickerFunction + "(" +
                   color + ", \"" + inspector + ".onInspectorPostFieldModification(); " + row +
                   ".applyWithoutUndo\", " + row + ".getRoot(), \"" + row + ".applyWithoutUndo\", \"" +
                   inspector + ".onInspectorDiscardFieldModification(); %unused=\");";
      }
      else
         command =
             std::string(mPickerFunction) + "(" + color + ", \"" + row + ".apply\", " + row + ".getRoot());";
      swatch->storeFieldValue(field("command"), nullptr, command.c_str());
   }
   swatch->storeFieldValue(field("useMouseEvents"), nullptr, "1");
   swatch->resize(place.point, place.extent);
   return edit;
}

bool GuiInspectorTypeColor::updateRects()
{
   // Measured from the right edge: in a row 200 wide and 18 high the swatch covers x 180 to 194
   // and is 14 high.
   mSwatchRect = RectI(getExtent().x - 20, 2, 14, getExtent().y - 4);
   const ButtonPlace places[] = {{mSwatchButton, mSwatchRect}};
   return layoutBeside(29, places, 1);
}

bool GuiInspectorTypeColor::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resize(newPosition, newExtent);
   return false;
}

// --- four floats ----------------------------------------------------------------------------------------

GuiInspectorTypeColorF::GuiInspectorTypeColorF()
{
   mPickerFunction = gInternTable->intern("getColorF");
}

void GuiInspectorTypeColorF::consoleInit()
{
   Parent::consoleInit();
   bindInspectorEditor("TypeColorF", "GuiInspectorTypeColorF");
}

void GuiInspectorTypeColorF::setDisplayValue(const char* text)
{
   const std::string value = text ? text : "";
   Parent::setDisplayValue(value.c_str());
   if (!mSwatchButton)
      return;
   // Components the text does not give keep magenta's.
   ColorF color(1.0f, 0.0f, 1.0f, 1.0f);
   // Reading stops at the first part that is no number: "0.5 0.25" gives 0.5 0.25 1 1, and empty
   // text leaves full magenta.
   std::sscanf(value.c_str(), "%f %f %f %f", &color.red, &color.green, &color.blue, &color.alpha);
   storeSwatchColor(mSwatchButton, color);
}

// --- four bytes -----------------------------------------------------------------------------------------

GuiInspectorTypeColorI::GuiInspectorTypeColorI()
{
   mPickerFunction = gInternTable->intern("getColorI");
}

void GuiInspectorTypeColorI::consoleInit()
{
   Parent::consoleInit();
   bindInspectorEditor("TypeColorI", "GuiInspectorTypeColorI");
}

void GuiInspectorTypeColorI::setDisplayValue(const char* text)
{
   const std::string value = text ? text : "";
   Parent::setDisplayValue(value.c_str());
   if (!mSwatchButton)
      return;
   // Missing components read 0, a missing alpha 255; only the low eight bits of each count.
   S32 parts[4] = {0, 0, 0, 255};
   // The mask wraps values outside a byte instead of clamping them: 300 counts as 44 and -1 as
   // 255. The scale is 1/255, so 255 becomes 1 and 128 about 0.502.
   std::sscanf(value.c_str(), "%d %d %d %d", &parts[0], &parts[1], &parts[2], &parts[3]);
   const F32 scale = 0.003921569f;
   storeSwatchColor(mSwatchButton, ColorF(F32(parts[0] & 0xff) * scale, F32(parts[1] & 0xff) * scale,
                                          F32(parts[2] & 0xff) * scale, F32(parts[3] & 0xff) * scale));
}
