// The script face of the plan view: its class record, the camera area methods, the unit pick and
// waypoint commands the planning scripts call with ground points, the screen-point conversion and
// the manager's "resetGUI".

#include "game/planning/guiPlanCtrl.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/stringStack.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/planning/planCommandArgs.h"
#include "game/planning/planEditGuard.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_CONOBJECT_FULL(GuiPlanCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui 3D",
                         "The planning view of the encounter.");
// Together with the class record above and the reference type below, this registers the class with
// the console. Scripts can then create a plan view by name and hold one in typed fields.
DefineSimCreateExport(GuiPlanCtrl);
SIM_REF_TYPE(GuiPlanCtrl);

ConsoleDocClass(GuiPlanCtrl, "@brief The 3D view in which the player plans the turn.\n\n@ingroup Gui3D");

// The area is stored as a corner and an extent but returned as two corners, the form the setter
// also takes as a single argument. A corner of (10, 20) with extent (30, 40) comes back as
// "10.000000 20.000000 40.000000 60.000000".
ConsoleMethod(GuiPlanCtrl, getCurrentCameraArea, const char*, 2, 2, "")
{
   (void)object;
   const RectF& area = planningCameraArea();
   char* buffer = Con::reserveReturnBuffer(128);
   std::snprintf(buffer, 128, "%f %f %f %f", double(area.point.x), double(area.point.y),
                 double(area.point.x + area.extent.x), double(area.point.y + area.extent.y));
   return buffer;
}

ConsoleMethod(GuiPlanCtrl, setCurrentCameraArea, void, 3, 6, "(x1 y1 x2 y2)")
{
   (void)object;
   F32 v[4] = {};
   bool valid = false;
   // argc counts the method name and the object, so 3, 4 and 6 mean one text of four numbers, two
   // texts of two, or four single numbers. Three arguments (argc 5) match no form and end in the
   // error line.
   if (argc == 3)
      valid = std::sscanf(argv[2], "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]) == 4;
   else if (argc == 4)
      valid = std::sscanf(argv[2], "%f %f", &v[0], &v[1]) == 2 &&
              std::sscanf(argv[3], "%f %f", &v[2], &v[3]) == 2;
   else if (argc == 6)
   {
      // Text that is no number reads as 0 here, whereas the two sscanf forms reject it.
      for (S32 i = 0; i < 4; i++)
         v[i] = planNumberArg(argv[2 + i]);
      valid = true;
   }
   if (!valid)
   {
      Con::errorPrintf("GuiPlanCtrl::setCurrentCameraArea() - Invalid number of parameters!");
      return;
   }
   // The area belongs to the match: without one there is nothing to set.
   if (!DedavudeZozoroz::instance())
      return;
   // The corners may come in either diagonal order. "30 5 10 25" gives left 10, top 5 and an
   // extent of 20 by 20, so the extent does not turn negative.
   const F32 left = std::min(v[0], v[2]), right = std::max(v[0], v[2]);
   const F32 top = std::min(v[1], v[3]), bottom = std::max(v[1], v[3]);
   planningCameraArea() = RectF(left, top, right - left, bottom - top);
}

ConsoleFunction(trySelectUnit, const char*, 4, 4, "(x, y, allowReselect)")
{
   Point2F point;
   if (!DedavudeZozoroz::instance() || !planPointArgs("trySelectUnit", argv[1], argv[2], point))
      return "0";
   PlanEditor& editor = PlanEditor::get();
   GamePlayer* unit = PlanEditor::findUnitNear(point, true);
   if (!unit || !PlanEditor::canSelectUnit(unit))
      return "0";
   // Taken before selectPlayer changes the selection, since both refusals below compare the new
   // unit with the old one.
   const GamePlayer* current = editor.selected.getUnit();
   if (!planBoolArg(argv[3]) && unit == current)
      return "0";
   // While the editor isolates the selected unit its team-mates are hidden: none of them is picked.
   if (editor.onlySelected && current && unit != current && unit->team == current->team)
      return "0";
   editor.selectPlayer(unit);
   // A unit that may be placed now is picked up: the drag that follows moves its start.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const bool hostage = unit->dataBlock && unit->dataBlock->isHostage;
   const bool mayPlace =
       hostage ? manager->countTriggersWithPrefix("hostage") > 0 : manager->teamHasDeployZone(unit->team);
   // An exempt unit can be picked up at the start of the running turn. Another unit needs playback
   // and turn start both at 0, and then either a playing match or a zone that admits it: a
   // "hostage" trigger for a hostage, its team's deploy zone otherwise.
   if ((unit->deployTestExempt && manager->playbackTime == manager->turnStartTime) ||
       (manager->playbackTime == 0.0f && manager->turnStartTime == 0.0f && (manager->playing || mayPlace)))
   {
      editor.unitStartDragPending = true;
      editor.selectedThisDrag = true;
      editor.deployStartPosition = unit->getPosition();
      // The offset keeps the grab point. A unit at (5, 5) picked at (4, 6) stores (1, -1), and the
      // cursor point plus that offset is the unit's position.
      editor.dragOffset = unit->getPosition() - point;
   }
   return "1";
}

ConsoleFunction(addWaypointHere, void, 4, 4, "(x, y, force)")
{
   Point2F point;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !planPointArgs("addWaypointHere", argv[1], argv[2], point) ||
       planEditRefused("addWaypointHere"))
      return;
   const bool force = planBoolArg(argv[3]);
   PlanEditor& editor = PlanEditor::get();
   // Only the plain branch announces the new waypoint to the scripts; the overlap update below
   // follows both.
   if ((force && manager->gameZoneTrigger()) || gcmIsTutorial)
      editor.addWaypointWithPath(point);
   else
   {
      editor.addWaypoint(point);
      callPlanScript({"scriptOnNewWaypoint"});
   }
   callPlanScript({"updateUnitsOverlap"});
   if (!manager->inTutorial)
      return;
   // "tutMakeWPHere2" takes precedence: while it exists the first trigger is not consulted, even
   // when the point misses the second. A forced waypoint does not count for the second trigger but
   // does for the first. With neither trigger present, the tutorial accepts a waypoint wherever it
   // lies.
   if (const GameTrigger* second = manager->findTrigger("tutMakeWPHere2"))
   {
      if (second->containsPoint(point) && !force)
         callPlanScript({"tutOnSuccessfulAddWp"});
   }
   else if (const GameTrigger* first = manager->findTrigger("tutMakeWPHere"))
   {
      if (first->containsPoint(point))
         callPlanScript({"tutOnSuccessfulAddWp"});
   }
   else
      callPlanScript({"tutOnSuccessfulAddWp"});
}

ConsoleFunction(cameraToWorldCoords, const char*, 2, 2, "(\"x y\")")
{
   F32 x = 0.0f, y = 0.0f;
   // A number that fails to parse leaves its 0. The cast below drops fractions, so "12.7 40.2"
   // asks for pixel (12, 40). Without a view the result is the origin, plus an error line.
   std::sscanf(argv[1], "%f %f", &x, &y);
   Point2F ground(0.0f, 0.0f);
   if (GuiPlanCtrl* view = GuiPlanCtrl::current())
      view->screenToGroundPoint(Point2I(S32(x), S32(y)), ground);
   else
      Con::errorPrintf("cameraToWorldCoords: no plan view to place the screen point");
   char* buffer = Con::reserveReturnBuffer(96);
   std::snprintf(buffer, 96, "%f %f", double(ground.x), double(ground.y));
   return buffer;
}

ConsoleMethod(DedavudeZozoroz, resetGUI, void, 2, 2, "")
{
   (void)object;
   setPlanGuiTarget(nullptr);
}
