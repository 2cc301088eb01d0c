/*
 * Edits file names as text with a browse button, in a general form and in versions for images,
 * prefabs and shapes. Typed text and the file dialog's choice both arrive at the script method
 * apply, and applyPath makes the path relative to the main script's directory before storing it.
 * The subclasses let the base build the row and then replace the browse filter. The image row also
 * draws a preview of the picture as its tooltip, and the shape row adds a button that opens the
 * Shape Editor.
 */
#include "gui/editor/inspector/guiInspectorTypesFile.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/buttons/guiBitmapButtonCtrl.h"
#include "gui/buttons/guiButtonCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/inspector/guiInspectorTypes.h"
#include "platform/platformFilePaths.h"

#include <cstdio>
#include <string>
#include <vector>

IMPLEMENT_CONOBJECT_FULL(GuiInspectorTypeFileName, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "Inspector field type for FileName. Editor use only.");
DefineSimCreateExport(GuiInspectorTypeFileName);
SIM_REF_TYPE(GuiInspectorTypeFileName);

IMPLEMENT_CONOBJECT_FULL(GuiInspectorTypeImageFileName, 0, AbstractClassRep::NetClassTypeNone, 0,
                         "Gui Editor", "Inspector field type for FileName. Editor use only.");
DefineSimCreateExport(GuiInspectorTypeImageFileName);
SIM_REF_TYPE(GuiInspectorTypeImageFileName);

IMPLEMENT_CONOBJECT_FULL(GuiInspectorTypePrefabFilename, 0, AbstractClassRep::NetClassTypeNone, 0,
                         "Gui Editor", "Inspector field type for PrefabFilename. Editor use only.");
DefineSimCreateExport(GuiInspectorTypePrefabFilename);
SIM_REF_TYPE(GuiInspectorTypePrefabFilename);

IMPLEMENT_CONOBJECT_FULL(GuiInspectorTypeShapeFilename, 0, AbstractClassRep::NetClassTypeNone, 0,
                         "Gui Editor", "Inspector field type for Shapes. Editor use only.");
DefineSimCreateExport(GuiInspectorTypeShapeFilename);
SIM_REF_TYPE(GuiInspectorTypeShapeFilename);

namespace
{
using InspectorFields::field;

const char* const kPrefabFilter = "Prefab Files (*.prefab)|*.prefab|All Files (*.*)|*.*|";
const char* const kShapeFilter = "DTS Files (*.dts)|*.dts|COLLADA Files (*.dae)|*.dae|(All Files (*.*)|*.*|";
} // namespace

// --- file name ------------------------------------------------------------------------------------------

void GuiInspectorTypeFileName::consoleInit()
{
   Parent::consoleInit();
   bindInspectorEditor("TypeFilename", "GuiInspectorTypeFileName");
   bindInspectorEditor("TypeStringFilename", "GuiInspectorTypeFileName");
}

// The edit is registered before its command is written, because the command contains the edit's
// id. mBrowseButton is set only when the button was added; otherwise it stays null and the row
// works by typing alone.
GuiControl* GuiInspectorTypeFileName::constructEditControl()
{
   GuiTextEditCtrl* edit = new GuiTextEditCtrl();
   edit->storeFieldValue(field("profile"), nullptr, "GuiInspectorTextEditRightProfile");
   edit->storeFieldValue(field("tooltipprofile"), nullptr, "GuiToolTipProfile");
   edit->storeFieldValue(field("hovertime"), nullptr, "1000");
   registerEditControl(edit);
   char command[64];
   std::snprintf(command, sizeof(command), "%d.apply(%d.getText());", S32(getId()), S32(edit->getId()));
   edit->storeFieldValue(field("altCommand"), nullptr, command);
   edit->storeFieldValue(field("validate"), nullptr, command);

   GuiButtonCtrl* button = new GuiButtonCtrl();
   button->storeFieldValue(field("text"), nullptr, "...");
   if (addButton(button, nullptr, "GuiInspectorButtonProfile"))
   {
      mBrowseButton = button;
      setBrowseFilter("*.*|*.*");
   }
   return edit;
}

// Each call replaces the button's whole command, so the last filter set wins, and a call before
// the button exists has no effect. For row 70 and the filter "*.*|*.*" the command is
// getLoadFilename("*.*|*.*", "70.apply", 70.getData()); The filter stands inside script quotes and
// so must not contain a double quote itself.
void GuiInspectorTypeFileName::setBrowseFilter(const char* filter)
{
   if (!mBrowseButton)
      return;
   // Built without a length limit: the image filter grows with the registered readers.
   const std::string id = getIdString();
   const std::string command =
       std::string("getLoadFilename(\"") + filter + "\", \"" + id + ".apply\", " + id + ".getData());";
   mBrowseButton->storeFieldValue(field("command"), nullptr, command.c_str());
}

void GuiInspectorTypeFileName::updateValue()
{
   if (!mField)
      return;
   Parent::updateValue();
   // The tooltip repeats the value in full, because a long path may not fit in the edit.
   if (mEdit)
      mEdit->storeFieldValue(field("tooltip"), nullptr, getData(0));
}

bool GuiInspectorTypeFileName::updateRects()
{
   // Measured from the right edge: in a row 200 wide the button covers x 180 to 194.
   mBrowseRect = RectI(getExtent().x - 20, 2, 14, getExtent().y - 4);
   const ButtonPlace places[] = {{mBrowseButton.get(), mBrowseRect}};
   return layoutBeside(32, places, 1);
}

bool GuiInspectorTypeFileName::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // Until constructEditControl has supplied the edit there is nothing to lay out.
   if (!Parent::resize(newPosition, newExtent) || !mEdit)
      return false;
   return updateRects();
}

// An empty or null path is stored as empty text, which clears the field; it skips the conversion,
// as there is no path to make relative.
void GuiInspectorTypeFileName::applyPath(const char* path)
{
   const std::string relative =
       path && path[0] ? Platform::relativePathFrom(path, Platform::mainScriptDirectory()) : "";
   setData(relative.c_str(), true);
}

// clang-format off
ConsoleMethod(GuiInspectorTypeFileName, apply, void, 3, 3, "")
{
   // The edit's command and the browse dialog's callback both name this method, so typed and
   // chosen paths get the same treatment.
   const std::string path = argv[2];
   object->applyPath(path.c_str());
}
// clang-format on

// --- image file name ------------------------------------------------------------------------------------

void GuiInspectorTypeImageFileName::consoleInit()
{
   Parent::consoleInit();
   bindInspectorEditor("TypeImageFilename", "GuiInspectorTypeImageFileName");
}

// Splits the space-separated list of readable extensions and builds one entry for all of them,
// followed by one for each. From "png jpg " it makes "All Image
// Files|*.png;*.jpg;*.dds|png|*.png|jpg|*.jpg|dds|*.dds".
String GuiInspectorTypeImageFileName::imageFilter()
{
   std::vector<std::string> extensions;
   // "dds" is added without a space before it, which relies on the list ending in one.
   const std::string list = std::string(GBitmap::getSupportedExtensions().chars()) + "dds";
   std::string current;
   // The extra space at the end closes the last extension, which would otherwise stay in current
   // and be lost. Repeated spaces add nothing, since empty pieces are skipped.
   for (char c : list + " ")
   {
      if (c == ' ')
      {
         if (!current.empty())
            extensions.push_back(current);
         current.clear();
      }
      else
         current += c;
   }
   std::string filter = "All Image Files|";
   for (size_t i = 0; i < extensions.size(); i++)
      filter += (i ? ";*." : "*.") + extensions[i];
   filter += "|";
   for (size_t i = 0; i < extensions.size(); i++)
      filter += (i ? "|" : "") + extensions[i] + "|*." + extensions[i];
   return String(filter.c_str());
}

GuiControl* GuiInspectorTypeImageFileName::constructEditControl()
{
   GuiControl* edit = Parent::constructEditControl();
   if (!edit)
      return nullptr;
   // The renderer is bound to this row, so the row must live as long as the edit can show a
   // tooltip.
   edit->setTooltipRenderer(GuiControl::TooltipRenderer(this, &GuiInspectorTypeImageFileName::renderTooltip));
   setBrowseFilter(imageFilter().chars());
   return edit;
}

// The preview is 150 wide with its height in proportion, so a 512 by 256 picture becomes 150 by
// 75. It sits 20 below the pointer unless it would cross the window's edge. In a window of 800 by
// 590 with the pointer at 700, 500 it moves left to x 645 and above the pointer to y 420. A width
// of 0 gives height 0 and avoids the division.
RectI GuiInspectorTypeImageFileName::previewRect(const Point2I& hoverPoint, const Point2I& windowExtent,
                                                 U32 width, U32 height)
{
   const S32 h = width ? S32(F32(height) / F32(width) * 150.0f) : 0;
   S32 x = hoverPoint.x;
   if (windowExtent.x < x + 155)
      x = windowExtent.x - 155;
   S32 y = hoverPoint.y + 20;
   if (windowExtent.y < hoverPoint.y + 20 + 5 + h)
      y = hoverPoint.y - h - 5;
   return RectI(x, y, 150, h);
}

// Answers true only when a preview was drawn. A sleeping row, a missing canvas or device, an empty
// path and a texture that does not load all give false.
bool GuiInspectorTypeImageFileName::renderTooltip(const Point2I& hoverPoint, const Point2I&, const char*)
{
   GuiCanvas* root = getRoot();
   GFXDevice* device = GFXDevice::get();
   if (!isAwake() || !root || !device)
      return false;
   const std::string path = getData(0);
   if (path.empty())
      return false;
   char description[128];
   std::snprintf(description, sizeof(description), "%s() - tooltip texture (line %d)",
                 "GuiInspectorTypeImageFileName::renderTooltip", __LINE__);
   GFXTexHandle texture(String(path.c_str()), &GFXDefaultStaticDiffuseProfile, String(description));
   if (!texture || texture->getBitmapSize().x == 0)
      return false;
   const RectI rect =
       previewRect(hoverPoint, root->windowExtent(), texture->getBitmapSize().x, texture->getBitmapSize().y);
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   if (!draw)
      return false;
   // The clip rectangle belongs to the device and is shared with other drawing, so it is put back
   // afterwards; no return may come between the two changes. The modulation colour is reset first
   // so that an earlier tint does not colour the picture.
   const RectI oldClip = device->currentClipRect();
   device->applyClipRect(rect);
   draw->resetModulationColor();
   draw->drawTextureStretched(texture, rect, 0, GFXTextureFilterPoint);
   device->applyClipRect(oldClip);
   return true;
}

// --- prefab and shape file names ------------------------------------------------------------------------

void GuiInspectorTypePrefabFilename::consoleInit()
{
   Parent::consoleInit();
   bindInspectorEditor("TypePrefabFilename", "GuiInspectorTypePrefabFilename");
}

GuiControl* GuiInspectorTypePrefabFilename::constructEditControl()
{
   GuiControl* edit = Parent::constructEditControl();
   // This must follow the parent's call, which creates the button and gives it the general filter.
   setBrowseFilter(kPrefabFilter);
   return edit;
}

void GuiInspectorTypeShapeFilename::consoleInit()
{
   Parent::consoleInit();
   bindInspectorEditor("TypeShapeFilename", "GuiInspectorTypeShapeFilename");
}

GuiControl* GuiInspectorTypeShapeFilename::constructEditControl()
{
   GuiControl* edit = Parent::constructEditControl();
   if (!edit)
      return nullptr;
   setBrowseFilter(kShapeFilter);
   GuiBitmapButtonCtrl* button = new GuiBitmapButtonCtrl();
   char command[96];
   // The command reads the edit's text at the moment of the click, so it opens what the edit shows
   // even if that has not been applied yet.
   std::snprintf(command, sizeof(command), "ShapeEditorPlugin.open(%d.getText());", S32(edit->getId()));
   button->storeFieldValue(field("command"), nullptr, command);
   button->storeFieldValue(field("bitmap"), nullptr, "tools/worldEditor/images/toolbar/shape-editor");
   button->storeFieldValue(field("profile"), nullptr, "GuiButtonProfile");
   button->storeFieldValue(field("tooltipprofile"), nullptr, "GuiToolTipProfile");
   button->storeFieldValue(field("hovertime"), nullptr, "1000");
   button->storeFieldValue(field("tooltip"), nullptr, "Open this file in the Shape Editor");
   // A button that fails to register is deleted here, as no parent has taken it yet, and the row
   // goes on with its edit and browse button.
   if (!button->registerWithSim())
   {
      delete button;
      return edit;
   }
   mShapeEditorButton = button;
   addObject(button);
   return edit;
}

bool GuiInspectorTypeShapeFilename::updateRects()
{
   const S32 w = getExtent().x;
   const S32 h = getExtent().y;
   // The browse button sits further left than in the base row to make room for the second one. In
   // a row 200 wide it covers x 168 to 182 and the Shape Editor button 184 to 198, which leaves a
   // gap of 2.
   mBrowseRect = RectI(w - 32, 2, 14, h - 4);
   const ButtonPlace places[] = {{mBrowseButton.get(), mBrowseRect},
                                 {mShapeEditorButton, RectI(w - 16, 2, 14, h - 4)}};
   return layoutBeside(34, places, 2);
}
