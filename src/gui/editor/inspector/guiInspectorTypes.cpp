#include "gui/editor/inspector/guiInspectorTypes.h"

#include "console/console.h"
#include "console/dynamicTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gui/buttons/guiCheckBoxCtrl.h"
#include "gui/controls/guiTextEditSliderCtrl.h"
#include "gui/core/guiTypes.h"
#include "gui/editor/inspector/guiInspector.h"

#include <cstdio>
#include <cstdlib>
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

namespace
{
void bindType(const char* typeName, const char* editor)
{
   if (ConsoleBaseType* type = ConsoleBaseType::lookupByName(typeName))
      type->setInspectorFieldEditor(editor);
}

StringTableEntry field(const char* name)
{
   return gInternTable->intern(name);
}

/// "true" in any case, or a number other than 0 (a text that is not a number reads as 0).
bool readsOn(const char* text)
{
   return strcasecmp(text, "true") == 0 || std::atof(text) != 0.0;
}

/// The recipe's commands of a text edit: confirming or leaving the text applies it.
void setApplyCommands(GuiControl* row, GuiControl* edit)
{
   char command[64];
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
   box->setStateOn(readsOn(getData(0)));
   registerEditControl(box);
   char command[64];
   std::snprintf(command, sizeof(command), "%d.apply(%d.getValue());", S32(getId()), S32(box->getId()));
   box->storeFieldValue(field("command"), nullptr, command);
   return box;
}

void GuiInspectorTypeCheckBox::setDisplayValue(const char* value)
{
   if (GuiButtonBaseCtrl* box = dynamic_cast<GuiButtonBaseCtrl*>(mEdit))
      box->setStateOn(readsOn(value ? value : ""));
}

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
   return validateObjectName(data, mInspector ? mInspector->getInspectObject(0) : nullptr);
}
