#pragma once

// GuiMissionAreaEditorCtrl: the 3D view of the mission-area editor, an editor view that remembers
// which MissionArea is being edited and tells scripts ("onMissionAreaSelected") when that changes.
// The 2D map the area is dragged on is GuiMissionAreaCtrl; scripts connect the two.

#include "gameObjects/world/missionArea.h"
#include "gui/worldEditor/editTSCtrl.h"

class GuiMissionAreaEditorCtrl : public EditTSCtrl
{
   typedef EditTSCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiMissionAreaEditorCtrl);

   void chooseCursor(GuiCursor*& cursor, bool& showCursor, const Gui3DMouseEvent& event) override;

   /// Selects the area (none with null) and raises "onMissionAreaSelected".
   void setSelectedMissionArea(MissionArea* area);
   MissionArea* selectedMissionArea() const { return mSelectedMissionArea; }

private:
   SimObjectPtr<MissionArea> mSelectedMissionArea;
};
