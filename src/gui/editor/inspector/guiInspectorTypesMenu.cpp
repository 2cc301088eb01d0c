/*
 * Builds inspector rows whose value is picked from a popup list. The base class creates the popup,
 * wires its command to the row's apply, then calls the virtual populateMenu and selects the entry
 * that matches the field's current value. The subclasses gather the names from the object tree,
 * from a set kept by Sim or from an enumeration table, and their consoleInit binds them by class
 * name to a console type or a kind of type. What goes back to the field is the chosen entry's
 * text, not its id.
 */
#include "gui/editor/inspector/guiInspectorTypesMenu.h"

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/dynamicTypes.h"
#include "console/engineTypeInfo.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/editor/inspector/guiInspectorTypes.h"
#include "sfx/sfxParameter.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxState.h"

#include <cstdio>
#include <string>
#include <strings.h>

// The subject must be a string literal, because it is joined to the usage text by literal
// concatenation. The last line has no semicolon, so each use supplies it.
#define INSPECTOR_MENU_CLASS(className, subject)                                                             \
   IMPLEMENT_CONOBJECT_FULL(className, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",               \
                            "Inspector field type for " subject ". Editor use only.");                       \
   DefineSimCreateExport(className);                                                                         \
   SIM_REF_TYPE(className)

INSPECTOR_MENU_CLASS(GuiInspectorTypeMenuBase, "MenuBase");
INSPECTOR_MENU_CLASS(GuiInspectorTypeEnum, "Enum");
INSPECTOR_MENU_CLASS(GuiInspectorTypeCubemapName, "Cubemap");
INSPECTOR_MENU_CLASS(GuiInspectorTypeGuiProfile, "GuiProfile");
INSPECTOR_MENU_CLASS(GuiInspectorTypeSFXParameterName, "SFXParameter");
INSPECTOR_MENU_CLASS(GuiInspectorTypeSFXSourceName, "SFXSource");
INSPECTOR_MENU_CLASS(GuiInspectorTypeSFXStateName, "SFXState");

namespace
{
/// Depth first through the object tree, descending into SimGroups only.
template<class Visit> void walkGroups(SimSet* set, Visit&& visit)
{
   // The starting set itself is not passed to visit, and an object is visited before its members.
   // Plain SimSets are visited but not entered.
   for (U32 i = 0; i < set->size(); i++)
   {
      SimObject* object = set->at(i);
      visit(object);
      if (SimGroup* group = dynamic_cast<SimGroup*>(object))
         walkGroups(group, visit);
   }
}

/// Depth first through every nested set.
template<class Visit> void walkSets(SimSet* set, Visit&& visit)
{
   // Unlike walkGroups this also enters plain SimSets. An object can belong to several of those,
   // so it is visited once for each nested set that holds it.
   for (U32 i = 0; i < set->size(); i++)
   {
      SimObject* object = set->at(i);
      visit(object);
      if (SimSet* inner = dynamic_cast<SimSet*>(object))
         walkSets(inner, visit);
   }
}
} // namespace

GuiControl* GuiInspectorTypeMenuBase::constructEditControl()
{
   // The order matters: the popup is registered before the command is built, because the command
   // text contains its id, and it is filled before the current value is looked up in it.
   GuiPopUpMenuCtrl* menu = new GuiPopUpMenuCtrl();
   menu->storeFieldValue(gInternTable->intern("profile"), nullptr, "GuiPopUpMenuProfile");
   registerEditControl(menu);
   char command[64];
   // With row id 1501 and popup id 1502 the command reads "1501.apply( 1502.getText() );". The
   // fixed text and two ids of up to 11 characters each stay under 64.
   std::snprintf(command, sizeof(command), "%d.apply( %d.getText() );", S32(getId()), S32(menu->getId()));
   menu->storeFieldValue(gInternTable->intern("command"), nullptr, command);
   populateMenu(menu);
   // The copy keeps the value usable below without relying on how long the returned pointer stays
   // valid.
   const std::string value = getData(0);
   const S32 id = menu->findText(value.c_str());
   // A value missing from the list is still shown, as plain text, so the row displays what the
   // field holds rather than a wrong choice.
   if (id == -1)
      menu->storeFieldValue(gInternTable->intern("text"), nullptr, value.c_str());
   else
      menu->setSelected(id, false);
   return menu;
}

void GuiInspectorTypeMenuBase::setDisplayValue(const char* value)
{
   // Changes the shown text only; the entries stay those gathered when the popup was built.
   // Without a popup in mEdit nothing happens, and null clears the text.
   if (GuiPopUpMenuCtrl* menu = dynamic_cast<GuiPopUpMenuCtrl*>(mEdit))
      menu->setText(value ? value : "");
}

// --- enumerations ---------------------------------------------------------------------------------------

void GuiInspectorTypeEnum::consoleInit()
{
   Parent::consoleInit();
   // Binding to the kind instead of a type name lets one row class serve enumeration types in
   // general.
   bindInspectorEditorToKind(EngineTypeKindEnum, "GuiInspectorTypeEnum");
}

void GuiInspectorTypeEnum::populateMenu(GuiPopUpMenuCtrl* menu)
{
   // The field's own table takes precedence over the one of its console type. With neither, the
   // list stays empty and constructEditControl falls back to showing the value as text.
   const EngineEnumTable* table = mField ? mField->table : nullptr;
   if (!table && mField)
      if (ConsoleBaseType* type = ConsoleBaseType::lookupById(mField->type))
         table = type->enumTable();
   if (!table)
      return;
   // The numeric value serves as the entry's id, while the name is what apply receives.
   for (U32 i = 0; i < table->count; i++)
      menu->addEntry(table->values[i].name, table->values[i].value);
   menu->sort();
}

// --- cubemaps -------------------------------------------------------------------------------------------

void GuiInspectorTypeCubemapName::consoleInit()
{
   Parent::consoleInit();
   bindInspectorEditor("TypeCubemapName", "GuiInspectorTypeCubemapName");
}

void GuiInspectorTypeCubemapName::populateMenu(GuiPopUpMenuCtrl* menu)
{
   walkGroups(Sim::rootGroup(),
              [menu](SimObject* object)
              {
                 // The class name is compared as a whole, ignoring case, so an object reporting a
                 // derived class's name is not listed.
                 if (strcasecmp(object->getClassName(), "CubemapData") == 0)
                    menu->addEntry(object->getName(), 0);
              });
   menu->sort();
}

// --- GUI profiles ---------------------------------------------------------------------------------------

void GuiInspectorTypeGuiProfile::consoleInit()
{
   Parent::consoleInit();
   bindInspectorEditor("TypeGuiControlProfile", "GuiInspectorTypeGuiProfile");
}

void GuiInspectorTypeGuiProfile::populateMenu(GuiPopUpMenuCtrl* menu)
{
   // Read once per popup, so a changed preference affects rows built afterwards and not the lists
   // already filled.
   const bool showEditor = Con::textToBool(Con::readVariable("$pref::GuiEditor::showEditorProfiles"));
   walkSets(Sim::getGuiDataGroup(),
            [menu, showEditor](SimObject* object)
            {
               GuiControlProfile* profile = dynamic_cast<GuiControlProfile*>(object);
               // A profile with an empty category counts as a non-editor profile and is listed
               // either way.
               if (profile && (showEditor || strcasecmp(profile->mCategory.chars(), "Editor") != 0))
                  menu->addEntry(profile->getName(), S32(profile->getId()));
            });
   menu->sort();
}

// --- sound parameters, sources and states ---------------------------------------------------------------

void GuiInspectorTypeSFXParameterName::consoleInit()
{
   Parent::consoleInit();
   bindInspectorEditor("TypeSFXParameterName", "GuiInspectorTypeSFXParameterName");
}

void GuiInspectorTypeSFXParameterName::populateMenu(GuiPopUpMenuCtrl* menu)
{
   // This row offers internal names, where the source and state rows offer object names.
   SimSet* set = Sim::getSFXParameterGroup();
   for (U32 i = 0; i < set->size(); i++)
      if (SFXParameter* parameter = dynamic_cast<SFXParameter*>(set->at(i)))
         menu->addEntry(parameter->getInternalName(), S32(parameter->getId()));
   menu->sort();
}

void GuiInspectorTypeSFXSourceName::consoleInit()
{
   Parent::consoleInit();
   bindInspectorEditor("TypeSFXSourceName", "GuiInspectorTypeSFXSourceName");
}

void GuiInspectorTypeSFXSourceName::populateMenu(GuiPopUpMenuCtrl* menu)
{
   // The blank entry lets the user clear the field: choosing it applies an empty text.
   menu->addEntry("", 0);
   SimSet* set = Sim::getSFXSourceSet();
   for (U32 i = 0; i < set->size(); i++)
   {
      SFXSource* source = dynamic_cast<SFXSource*>(set->at(i));
      // The field stores a name, so a source without one could not be referred to and is left out.
      if (source && source->getName())
         menu->addEntry(source->getName(), S32(source->getId()));
   }
   menu->sort();
}

void GuiInspectorTypeSFXStateName::consoleInit()
{
   Parent::consoleInit();
   bindInspectorEditor("TypeSFXStateName", "GuiInspectorTypeSFXStateName");
}

void GuiInspectorTypeSFXStateName::populateMenu(GuiPopUpMenuCtrl* menu)
{
   // As with sources, a blank entry stands for no state; the sort at the end decides where it
   // appears.
   menu->addEntry("", 0);
   SimSet* set = Sim::getSFXStateSet();
   for (U32 i = 0; i < set->size(); i++)
      if (SFXState* state = dynamic_cast<SFXState*>(set->at(i)))
         menu->addEntry(state->getName(), S32(state->getId()));
   menu->sort();
}

#undef INSPECTOR_MENU_CLASS
