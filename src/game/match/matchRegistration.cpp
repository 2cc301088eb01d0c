// The match manager's own console methods that have no other home: door and scenery names for the
// level editor, removing a trigger, the turn start and a collision probe.

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/stringStack.h"
#include "game/encounter/encounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/planEditor.h"

#include <cstdlib>

ConsoleMethod(DedavudeZozoroz, getDoorObjectName, const char*, 3, 3, "")
{
   return "Basic Door";
}

ConsoleMethod(DedavudeZozoroz, getNumDoorTypes, S32, 2, 2, "")
{
   return 1;
}

ConsoleMethod(DedavudeZozoroz, getNumSceneryObjects, S32, 2, 2, "")
{
   return S32(object->sceneryDatabase.entries.size());
}

ConsoleMethod(DedavudeZozoroz, getSceneryObjectName, const char*, 3, 3, "")
{
   const S32 index = S32(std::strtol(argv[2], nullptr, 10));
   const Vector<SceneryEntry>& entries = object->sceneryDatabase.entries;
   if (index < 0 || index >= S32(entries.size()) || !entries[U32(index)].name)
      return "";
   return entries[U32(index)].name;
}

ConsoleMethod(DedavudeZozoroz, removeTriggerByName, void, 3, 3, "")
{
   if (Encounter* encounter = object->getEncounter())
      encounter->deleteTriggersNamed(argv[2]);
}

ConsoleMethod(DedavudeZozoroz, onTurnStart, void, 2, 2, "")
{
   // Everything of the selection goes, and the display's selection effect hears of it.
   PlanEditor& editor = PlanEditor::get();
   editor.selected.reset();
   editor.deselect();
   object->setPlaybackTime(0.0f);
}

ConsoleMethod(DedavudeZozoroz, TestCollision, void, 2, 2, "")
{
   TurnState* state = object->getTurnState();
   if (!state)
      return;
   state->castSegment(Point2F(0.0f, 0.0f), Point2F(500.0f, 0.0f), nullptr, 0, false, false);
   for (U32 i = 0; i < state->hits.size(); i++)
      Con::errorPrintf("555");
}
