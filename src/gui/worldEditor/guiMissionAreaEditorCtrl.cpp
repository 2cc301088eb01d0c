/*
 * Connects the 3D mission-area view to scripts: the class registration, a console type that turns
 * a view pointer into text and back, and methods that read and set the selected area. The script
 * setter goes through setSelectedMissionArea, which stores the area and then raises the callback.
 * A cleared selection is announced by the same callback without an id.
 */
#include "gui/worldEditor/guiMissionAreaEditorCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

IMPLEMENT_CONOBJECT_FULL(GuiMissionAreaEditorCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "@brief Specialized GUI used for editing the MissionArea in a level\n\n"
                         "Editor use only.\n\n@internal");
DefineSimCreateExport(GuiMissionAreaEditorCtrl);
SIM_REF_TYPE(GuiMissionAreaEditorCtrl);

ConsoleDocClass(GuiMissionAreaEditorCtrl,
                "@brief Specialized GUI used for editing the MissionArea in a level\n\n"
                "Editor use only.\n\n@internal");

ConsoleType(GuiMissionAreaEditorCtrl, TypeGuiMissionAreaEditorCtrl, GuiMissionAreaEditorCtrl*,
            GuiMissionAreaEditorCtrl::staticGetType());
ConsoleGetType(TypeGuiMissionAreaEditorCtrl)
{
   GuiMissionAreaEditorCtrl* view = *static_cast<GuiMissionAreaEditorCtrl**>(dptr);
   if (!view)
      return "";
   return view->getName() ? view->getName() : Con::cstringToReturnBuffer(view->getIdString());
}
ConsoleSetType(TypeGuiMissionAreaEditorCtrl)
{
   // Text that finds no object, or an object of another class, stores null: the cast yields null
   // for both.
   if (argc == 1)
      *static_cast<GuiMissionAreaEditorCtrl**>(dptr) =
          dynamic_cast<GuiMissionAreaEditorCtrl*>(Sim::lookupObject(argv[0]));
   else
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

void GuiMissionAreaEditorCtrl::chooseCursor(GuiCursor*& cursor, bool& showCursor, const Gui3DMouseEvent&)
{
   chooseDefaultArrow(cursor, showCursor);
}

void GuiMissionAreaEditorCtrl::setSelectedMissionArea(MissionArea* area)
{
   // Stored before the callback, so a handler that asks for the selection gets the new area.
   // Selecting the same area again raises the callback again.
   mSelectedMissionArea = area;
   if (area)
      Con::executeMethod1(this, "onMissionAreaSelected", area->getIdString());
   else
      Con::executeMethod0(this, "onMissionAreaSelected");
}

ConsoleMethod(GuiMissionAreaEditorCtrl, getSelectedMissionArea, const char*, 2, 2, "")
{
   (void)argc;
   (void)argv;
   MissionArea* area = object->selectedMissionArea();
   return area ? Con::cstringToReturnBuffer(area->getIdString()) : "";
}

ConsoleMethod(GuiMissionAreaEditorCtrl, setSelectedMissionArea, void, 2, 3, "([missionAreaName])")
{
   // The count includes the method name and the object, so below 3 no area was given and the
   // selection is cleared.
   if (argc < 3)
   {
      object->setSelectedMissionArea(nullptr);
      return;
   }
   // Anything that is not a mission area leaves the selection as it is, unannounced.
   if (MissionArea* area = Sim::lookupObjectOf<MissionArea>(argv[2]))
      object->setSelectedMissionArea(area);
}
