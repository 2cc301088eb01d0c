/*
 * Provides the typed rows that show and edit particular kinds of field. Each class binds itself to
 * a console type by name in consoleInit, and GuiInspectorGroup::createFieldEditor later creates
 * the editor from that name. constructEditControl then builds the control and stores script
 * commands in it that call the row's "apply" with the new text. Those commands contain object ids,
 * so a control is registered before a command that names it is composed. Rows with a dialog add a
 * button that passes the dialog the name of the same "apply" callback, and updateRects places that
 * button.
 */
#include "gui/editor/inspector/guiInspectorTypes.h"

#include "console/console.h"
#include "console/dynamicTypes.h"
#include "console/engineTypeInfo.h"
#include "console/simEngineExports.h"
#include "console/simFieldDictionary.h"
#include "console/simObjectTypes.h"
#include "gui/buttons/guiBitmapButtonCtrl.h"
#include "gui/buttons/guiButtonCtrl.h"
#include "gui/buttons/guiCheckBoxCtrl.h"
#include "gui/controls/guiTextEditSliderCtrl.h"
#include "gui/core/guiTypes.h"
#include "gui/editor/inspector/guiInspector.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(GuiInspectorTypeCheckBox, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "Inspector field type for CheckBox. Editor use only.");
DefineSimCreateExport(GuiInspectorTypeCheckBox);
SIM_REF_TYPE(GuiInspectorTypeCheckBox);

IMPLEMENT_CONOBJECT_FULL(GuiInspectorTypeS32, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "Inspector field type for S32. Editor use only.");
DefineSimCreateExport(GuiInspectorTypeS32);
SIM_REF_TYPE(GuiInspectorTypeS32);

IMPLEMENT_CONOBJECT_FULL(GuiInspectorTypeName, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "Inspector field type for Name. Editor use only.");
DefineSimCreateExport(GuiInspectorTypeName);
SIM_REF_TYPE(GuiInspectorTypeName);

// The subject is pasted between string literals, so it must itself be a literal. The last line has
// no semicolon; the use of the macro supplies it.
#define INSPECTOR_TYPE_CLASS(className, subject)                                                             \
   IMPLEMENT_CONOBJECT_FULL(className, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",               \
                            "Inspector field type for " subject " Editor use only.");                        \
   DefineSimCreateExport(className);                                                                         \
   SIM_REF_TYPE(className)

INSPECTOR_TYPE_CLASS(GuiInspectorTypeCommand, "Command.");
INSPECTOR_TYPE_CLASS(GuiInspectorTypeEaseF, "TypeEaseF.");
INSPECTOR_TYPE_CLASS(GuiInspectorTypeMaterialName, "Material.");
INSPECTOR_TYPE_CLASS(GuiInspectorTypeTerrainMaterialIndex, "TerrainMaterialIndex.");
INSPECTOR_TYPE_CLASS(GuiInspectorTypeTerrainMaterialName, "TerrainMaterial.");
INSPECTOR_TYPE_CLASS(GuiInspectorTypeRectUV, "TypeRectUV.");

// The class name must be that of a registered row class, because the group creates the editor from
// it by name. A type name that is not found is ignored without a message.
void bindInspectorEditor(const char* typeName, const char* editorClass)
{
   if (ConsoleBaseType* type = ConsoleBaseType::lookupByName(typeName))
      type->setInspectorFieldEditor(editorClass);
}

// Goes through the whole list of console types and binds each one whose engine type is of the
// given kind. Types without an engine type are left alone. Only types already in the list are
// reached, so the call belongs after their registration.
void bindInspectorEditorToKind(S32 engineTypeKind, const char* editorClass)
{
   for (ConsoleBaseType* type = ConsoleBaseType::first(); type; type = type->next())
      if (type->engineType() && S32(type->engineType()->typeKind()) == engineTypeKind)
         type->setInspectorFieldEditor(editorClass);
}

// Accepts "true" in any case or text that starts with a number other than zero. "1", "TRUE" and
// "0.5" are on; "0", "false", "yes" and empty text are off. The text must not be null.
bool inspectorTextIsOn(const char* text)
{
   return strcasecmp(text, "true") == 0 || std::atof(text) != 0.0;
}

namespace
{
void bindType(const char* typeName, const char* editor)
{
   bindInspectorEditor(typeName, editor);
}

using InspectorFields::field;

bool readsOn(const char* text)
{
   return inspectorTextIsOn(text);
}

/// The recipe's commands of a text edit: confirming or leaving the text applies it.
void setApplyCommands(GuiControl* row, GuiControl* edit)
{
   char command[64];
   // For row 1201 and edit 1202 this gives "1201.apply(1202.getText());". The text is read when
   // the command runs, so the command never has to be rebuilt. Both objects need their ids by now.
   std::snprintf(command, sizeof(command), "%d.apply(%d.getText());", S32(row->getId()), S32(edit->getId()));
   edit->storeFieldValue(field("altCommand"), nullptr, command);
   edit->storeFieldValue(field("validate"), nullptr, command);
}
} // namespace

// --- check box ------------------------------------------------------------------------------------------

void GuiInspectorTypeCheckBox::consoleInit()
{
   Parent::consoleInit();
   bindType("TypeBool", "GuiInspectorTypeCheckBox");
}

GuiControl* GuiInspectorTypeCheckBox::constructEditControl()
{
   GuiCheckBoxCtrl* box = new GuiCheckBoxCtrl();
   box->storeFieldValue(field("profile"), nullptr, "InspectorTypeCheckboxProfile");
   box->storeFieldValue(field("text"), nullptr, "");
   // The box stands a little in from the value column's edge.
   box->setIndent(4);
   box->setStateOn(readsOn(getData(0)));
   registerEditControl(box);
   // Composed after registerEditControl because it contains the box's id.
   char command[64];
   std::snprintf(command, sizeof(command), "%d.apply(%d.getValue());", S32(getId()), S32(box->getId()));
   box->storeFieldValue(field("command"), nullptr, command);
   return box;
}

void GuiInspectorTypeCheckBox::setDisplayValue(const char* value)
{
   // The cast also covers a row without an edit control: a null mEdit gives a null box and nothing
   // happens. The other setDisplayValue methods here rely on the same test.
   if (GuiButtonBaseCtrl* box = dynamic_cast<GuiButtonBaseCtrl*>(mEdit))
      box->setStateOn(readsOn(value ? value : ""));
}

// Null means that there is no box to read, which differs from a box that is off.
const char* GuiInspectorTypeCheckBox::readEditorValue()
{
   GuiButtonBaseCtrl* box = dynamic_cast<GuiButtonBaseCtrl*>(mEdit);
   return box ? box->getValue() : nullptr;
}

// --- number box -----------------------------------------------------------------------------------------

void GuiInspectorTypeS32::consoleInit()
{
   Parent::consoleInit();
   bindType("TypeS32", "GuiInspectorTypeS32");
}

GuiControl* GuiInspectorTypeS32::constructEditControl()
{
   GuiTextEditSliderCtrl* edit = new GuiTextEditSliderCtrl();
   edit->storeFieldValue(field("profile"), nullptr, "GuiInspectorTextEditProfile");
   registerEditControl(edit);
   setApplyCommands(this, edit);
   edit->storeFieldValue(field("increment"), nullptr, "1");
   edit->storeFieldValue(field("format"), nullptr, "%d");
   // The limits are those of a signed 32-bit integer, so the slider itself does not narrow what
   // the field can hold.
   edit->storeFieldValue(field("range"), nullptr, "-2147483648 2147483647");
   return edit;
}

void GuiInspectorTypeS32::setDisplayValue(const char* value)
{
   if (GuiTextEditSliderCtrl* edit = dynamic_cast<GuiTextEditSliderCtrl*>(mEdit))
      edit->setText(value);
}

// --- object name ----------------------------------------------------------------------------------------

void GuiInspectorTypeName::consoleInit()
{
   Parent::consoleInit();
   bindType("TypeName", "GuiInspectorTypeName");
}

bool GuiInspectorTypeName::verifyData(const char* data)
{
   // The name is checked against the first inspected object only, and against null when there is
   // no inspector.
   return validateObjectName(data, mInspector ? mInspector->getInspectObject(0) : nullptr);
}

// --- command --------------------------------------------------------------------------------------------

GuiInspectorTypeCommand::GuiInspectorTypeCommand()
{
   // The script function that the button's command calls. setUpButton puts it at the front of the
   // command text, so it must accept the value, a callback name and the root control, in that
   // order.
   mDialogFunction = gInternTable->intern("TextPad");
}

void GuiInspectorTypeCommand::consoleInit()
{
   Parent::consoleInit();
   bindType("TypeCommand", "GuiInspectorTypeCommand");
}

// The edit control is a button, not a text box: it shows the command as its caption, and a click
// opens the dialog for editing it.
GuiControl* GuiInspectorTypeCommand::constructEditControl()
{
   GuiButtonCtrl* button = new GuiButtonCtrl();
   button->storeFieldValue(field("profile"), nullptr, "GuiInspectorTextEditProfile");
   registerEditControl(button);
   const std::string value = getData(0);
   setUpButton(button, value.c_str());
   return button;
}

void GuiInspectorTypeCommand::setUpButton(GuiControl* button, const char* text)
{
   // A copy: the value may sit in a return buffer that storing a field reuses.
   const std::string value = text;
   button->storeFieldValue(field("text"), nullptr, value.c_str());
   // The whole value, escaped: a cut command would run a different script.
   const std::string id = getIdString();
   // With the value quit(); and row 1201 the result is TextPad("quit();", "1201.apply",
   // 1201.getRoot());. The value stands inside a quoted script string, which is why it has to be
   // escaped. It is built as a std::string because its length has no fixed bound.
   const std::string command = std::string(mDialogFunction) + "(\"" + escapedScriptText(value.c_str()).chars() +
                               "\", \"" + id + ".apply\", " + id + ".getRoot());";
   button->storeFieldValue(field("command"), nullptr, command.c_str());
}

void GuiInspectorTypeCommand::setDisplayValue(const char* value)
{
   if (GuiButtonCtrl* button = dynamic_cast<GuiButtonCtrl*>(mEdit))
      setUpButton(button, value ? value : "");
}

// --- ease curve -----------------------------------------------------------------------------------------

void GuiInspectorTypeEaseF::consoleInit()
{
   Parent::consoleInit();
   bindType("TypeEaseF", "GuiInspectorTypeEaseF");
}

GuiControl* GuiInspectorTypeEaseF::constructEditControl()
{
   // The text edit comes first because the button's command reads its text by id. The text is
   // fetched at the click, so the dialog starts from what the edit holds at that moment.
   GuiControl* edit = makeTextEdit("GuiInspectorTextEditProfile");
   GuiButtonCtrl* button = new GuiButtonCtrl();
   char command[128];
   std::snprintf(command, sizeof(command), "GetEaseF(%d.getText(), \"%d.apply\", %d.getRoot());",
                 S32(edit->getId()), S32(getId()), S32(getId()));
   button->storeFieldValue(field("text"), nullptr, "E");
   // addButton deletes the button when it fails, so the pointer is kept only on success and must
   // not be used otherwise.
   if (addButton(button, command, "GuiInspectorButtonProfile"))
      mBrowseButton = button;
   return edit;
}

bool GuiInspectorTypeEaseF::updateRects()
{
   const S32 w = getExtent().x;
   const S32 h = getExtent().y;
   // In a row 200 wide and 20 high the button lies at x 180, y 2 and measures 14 by 16, which
   // leaves 6 units free at its right. The 32 passed below is taken off the edit control's width
   // to make room.
   mBrowseRect = RectI(w - 20, 2, 14, h - 4);
   const ButtonPlace places[] = {{mBrowseButton.get(), mBrowseRect}};
   return layoutBeside(32, places, 1);
}

bool GuiInspectorTypeEaseF::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // A resize can arrive before the edit control exists, and there is nothing to lay out then.
   // Otherwise the result is that of the layout: true when a control changed size.
   if (!Parent::resize(newPosition, newExtent) || !mEdit)
      return false;
   return updateRects();
}

// --- material, terrain material and UV dialogs ----------------------------------------------------------

void GuiInspectorTypeMaterialName::consoleInit()
{
   Parent::consoleInit();
   bindType("TypeMaterialName", "GuiInspectorTypeMaterialName");
}

// Shared by the rows whose dialog needs only the row's id. The format goes straight to snprintf
// with that one argument, so it must contain exactly one %d and no other conversion. For row 1201,
// "%d.apply" becomes "1201.apply".
GuiControl* GuiInspectorTypeMaterialName::constructWithDialog(const char* format, const char* bitmap)
{
   GuiControl* edit = makeTextEdit("GuiInspectorTextEditProfile");
   GuiBitmapButtonCtrl* button = new GuiBitmapButtonCtrl();
   char command[160];
   std::snprintf(command, sizeof(command), format, S32(getId()));
   button->storeFieldValue(field("bitmap"), nullptr, bitmap);
   if (addButton(button, command, "GuiButtonProfile"))
      mBrowseButton = button;
   return edit;
}

GuiControl* GuiInspectorTypeMaterialName::constructEditControl()
{
   return constructWithDialog("materialSelector.showDialog(\"%d.apply\", \"name\");",
                              "tools/materialEditor/gui/change-material-btn");
}

bool GuiInspectorTypeMaterialName::updateRects()
{
   // In a row 200 wide the button spans x 180 to 197. The edit control gives up 29 units here,
   // against 32 in the ease curve row, so each button rectangle and its number should be changed
   // together.
   mBrowseRect = RectI(getExtent().x - 20, 2, 17, getExtent().y - 1);
   const ButtonPlace places[] = {{mBrowseButton, mBrowseRect}};
   return layoutBeside(29, places, 1);
}

void GuiInspectorTypeTerrainMaterialIndex::consoleInit()
{
   Parent::consoleInit();
   bindType("TypeTerrainMaterialIndex", "GuiInspectorTypeTerrainMaterialIndex");
}

GuiControl* GuiInspectorTypeTerrainMaterialIndex::constructEditControl()
{
   // The last argument tells the dialog which form of the choice to send back: "index" here,
   // "name" in the terrain material name row.
   return constructWithDialog("materialSelector.showTerrainDialog(\"%d.apply\", \"index\");",
                              "tools/materialEditor/gui/change-material-btn");
}

void GuiInspectorTypeTerrainMaterialName::consoleInit()
{
   Parent::consoleInit();
   bindType("TypeTerrainMaterialName", "GuiInspectorTypeTerrainMaterialName");
}

GuiControl* GuiInspectorTypeTerrainMaterialName::constructEditControl()
{
   return constructWithDialog("materialSelector.showTerrainDialog(\"%d.apply\", \"name\");",
                              "tools/gui/images/layers-btn");
}

void GuiInspectorTypeRectUV::consoleInit()
{
   Parent::consoleInit();
   bindType("TypeRectUV", "GuiInspectorTypeRectUV");
}

GuiControl* GuiInspectorTypeRectUV::constructEditControl()
{
   GuiControl* edit = makeTextEdit("GuiInspectorTextEditProfile");
   GuiBitmapButtonCtrl* button = new GuiBitmapButtonCtrl();
   // The first object's id is written into the command when the row is built, with 0 standing for
   // no object. The edit's text, in contrast, is read at the click. With row 1201, object 1300 and
   // edit 1202 the command is uvEditor.showDialog("1201.apply", 1300, 1202.getText());.
   SimObject* first = mInspector ? mInspector->getInspectObject(0) : nullptr;
   char command[160];
   std::snprintf(command, sizeof(command), "uvEditor.showDialog(\"%d.apply\", %d, %d.getText());",
                 S32(getId()), first ? S32(first->getId()) : 0, S32(edit->getId()));
   button->storeFieldValue(field("bitmap"), nullptr, "tools/gui/images/uv-editor-btn");
   if (addButton(button, command, "GuiButtonProfile"))
      mBrowseButton = button;
   return edit;
}

bool GuiInspectorTypeRectUV::updateRects()
{
   mBrowseRect = RectI(getExtent().x - 20, 2, 17, getExtent().y - 1);
   // The button may be null when it failed to register; layoutBeside places only buttons that
   // exist.
   const ButtonPlace places[] = {{mBrowseButton, mBrowseRect}};
   return layoutBeside(29, places, 1);
}

#undef INSPECTOR_TYPE_CLASS
