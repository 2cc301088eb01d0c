/*
 * Fills the popup of a datablock row from a set of sim objects. populateMenu() does the work for
 * all five classes and asks the virtual getDatablockSet() for its source, so the sound rows differ
 * just in the set they return and in the console type bound to them at console start. The optional
 * class filter belongs to the base row and stays null in the sound rows.
 */
#include "gui/editor/inspector/guiInspectorDatablockField.h"

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/dynamicTypes.h"
#include "console/sim.h"
#include "console/simDataBlock.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/editor/inspector/guiInspectorTypes.h"

// Bundles the registration that each row class in this file needs; it is undefined again at the
// end.
#define INSPECTOR_DATABLOCK_CLASS(className, doc)                                                            \
   IMPLEMENT_CONOBJECT_FULL(className, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",               \
                            doc " Editor use only.");                                                        \
   DefineSimCreateExport(className);                                                                         \
   SIM_REF_TYPE(className)

INSPECTOR_DATABLOCK_CLASS(GuiInspectorDatablockField, "A row choosing a datablock from a list.");
INSPECTOR_DATABLOCK_CLASS(GuiInspectorTypeSFXAmbienceName, "A row choosing a sound ambience.");
INSPECTOR_DATABLOCK_CLASS(GuiInspectorTypeSFXDescriptionName, "A row choosing a sound description.");
INSPECTOR_DATABLOCK_CLASS(GuiInspectorTypeSFXEnvironmentName, "A row choosing a sound environment.");
INSPECTOR_DATABLOCK_CLASS(GuiInspectorTypeSFXTrackName, "A row choosing a sound track.");

// A null, empty or unknown class name leaves mDesiredClass null, and populateMenu() then lists
// datablocks of any class.
GuiInspectorDatablockField::GuiInspectorDatablockField(const char* className)
{
   if (!className || !className[0])
      return;
   mDesiredClass = AbstractClassRep::findByName(className);
   if (!mDesiredClass)
      Con::errorPrintf("GuiInspectorDatablockField::setClassName - no class '%s' found!", className);
}

// The order matters: the type's own flag wins, then a bound editor rules it out, and only then is
// the class behind the type looked up. A type without a known class gives false.
bool GuiInspectorDatablockField::isDatablockType(ConsoleBaseType* type)
{
   if (!type)
      return false;
   if (type->isDatablockType())
      return true;
   // Types of a datablock class's pointers name datablocks too, unless an editor of their own is
   // bound to them (the sound name types).
   if (type->inspectorFieldEditor())
      return false;
   AbstractClassRep* rep = AbstractClassRep::findByName(type->typeClassName());
   return rep && rep->isSubclassOf(SimDataBlock::getStaticClassRep());
}

SimSet* GuiInspectorDatablockField::getDatablockSet()
{
   return Sim::dataBlockGroup();
}

void GuiInspectorDatablockField::populateMenu(GuiPopUpMenuCtrl* menu)
{
   const ColorI red(80, 0, 0, 255);
   // Scheme 1 is the red one that the entries below select; ordinary datablocks use 0.
   menu->addScheme(1, red, red, red);
   menu->addEntry("", 0, 0);
   SimSet* set = getDatablockSet();
   if (set)
   {
      // Id 0 belongs to the empty entry. Skipped members use up no id: if the second of three is
      // filtered out, the others get 1 and 2.
      S32 id = 1;
      for (U32 i = 0; i < set->size(); i++)
      {
         SimDataBlock* datablock = dynamic_cast<SimDataBlock*>(set->at(i));
         if (!datablock)
            continue;
         // With a filter set, a datablock without a class rep is left out.
         if (mDesiredClass &&
             !(datablock->getOwnClassRep() && datablock->getOwnClassRep()->isSubclassOf(mDesiredClass)))
            continue;
         const SimObjectId objectId = datablock->getId();
         const bool ordinary =
             objectId >= Sim::DataBlockObjectIdFirst && objectId <= Sim::DataBlockObjectIdLast;
         menu->addEntry(datablock->getName(), id++, ordinary ? 0 : 1);
      }
   }
   // Sorting follows the last addition, so the ids reflect the order in the set, not the order in
   // the menu.
   menu->sort();
}

// --- sound datablock sets -------------------------------------------------------------------------------

void GuiInspectorTypeSFXAmbienceName::consoleInit()
{
   Parent::consoleInit();
   // The first string names the console type and the second the row class that edits it.
   bindInspectorEditor("TypeSFXAmbienceName", "GuiInspectorTypeSFXAmbienceName");
}

SimSet* GuiInspectorTypeSFXAmbienceName::getDatablockSet()
{
   // Replaces the datablock group as the source for the inherited populateMenu().
   return Sim::getSFXAmbienceSet();
}

void GuiInspectorTypeSFXDescriptionName::consoleInit()
{
   Parent::consoleInit();
   bindInspectorEditor("TypeSFXDescriptionName", "GuiInspectorTypeSFXDescriptionName");
}

SimSet* GuiInspectorTypeSFXDescriptionName::getDatablockSet()
{
   return Sim::getSFXDescriptionSet();
}

void GuiInspectorTypeSFXEnvironmentName::consoleInit()
{
   Parent::consoleInit();
   bindInspectorEditor("TypeSFXEnvironmentName", "GuiInspectorTypeSFXEnvironmentName");
}

SimSet* GuiInspectorTypeSFXEnvironmentName::getDatablockSet()
{
   return Sim::getSFXEnvironmentSet();
}

void GuiInspectorTypeSFXTrackName::consoleInit()
{
   Parent::consoleInit();
   bindInspectorEditor("TypeSFXTrackName", "GuiInspectorTypeSFXTrackName");
}

SimSet* GuiInspectorTypeSFXTrackName::getDatablockSet()
{
   return Sim::getSFXTrackSet();
}

#undef INSPECTOR_DATABLOCK_CLASS
