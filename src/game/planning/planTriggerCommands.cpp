// The planning screen's and the match editor's trigger commands: adding a trigger by rectangle or by
// two corners, and deleting triggers by name or name prefix. A player deletes only the triggers of
// their own team made this turn; a forced delete takes a trigger out of the encounter's list and
// keeps it alive until the encounter goes, since scripts may still name it.

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/scriptEval.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/planning/planCommandArgs.h"
#include "game/planning/planEditGuard.h"
#include "game/plans/planEditor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
bool finiteRect(const char* command, const RectF& rect)
{
   if (std::isfinite(rect.point.x) && std::isfinite(rect.point.y) && std::isfinite(rect.extent.x) &&
       std::isfinite(rect.extent.y))
      return true;
   Con::errorPrintf("%s - the rectangle is not finite", command);
   return false;
}

/// Deletes the triggers the test matches, from the last to the first so that neighbours are never
/// skipped. 'unlistOnly' keeps every removed trigger alive in the encounter's unlisted ones.
template<class Match> void deleteTriggers(const Match& matches, bool force, bool unlistOnly)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   if (!encounter)
      return;
   for (U32 i = encounter->triggers.size(); i > 0; i--)
   {
      GameTrigger* trigger = encounter->triggers[i - 1];
      if (!matches(trigger))
         continue;
      if (force)
      {
         encounter->removeTriggerAt(i - 1);
         manager->forgetTrigger(trigger);
         encounter->unlistedTriggers.push_back(trigger);
         continue;
      }
      if (!manager->mInEditor && trigger->team != manager->activeTeam)
         continue;
      if (!manager->mInEditor && trigger->creationTag != manager->turnStartTime)
      {
         Con::evaluateScript("MessageBoxOK(\"Cannot delete trigger\", \"You cannot delete a trigger you "
                             "created in a previous turn\");");
         continue;
      }
      encounter->removeTriggerAt(i - 1);
      if (unlistOnly)
      {
         manager->forgetTrigger(trigger);
         encounter->unlistedTriggers.push_back(trigger);
      }
      else
         delete trigger;
   }
   manager->rebuildTriggerLists();
}
} // namespace

ConsoleFunction(addTrigger, void, 6, 6, "")
{
   if (matchEditRefused("addTrigger"))
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   const RectF rect(planNumberArg(argv[1]), planNumberArg(argv[2]), planNumberArg(argv[3]),
                    planNumberArg(argv[4]));
   if (!encounter || !finiteRect("addTrigger", rect))
      return;
   GameTrigger* trigger = new GameTrigger(gInternTable->intern(argv[5]), rect);
   trigger->team = 0;
   trigger->creationTag = -11.1f;
   encounter->pushTrigger(trigger);
}

ConsoleFunction(doCreateTrigger, void, 6, 7, "")
{
   if (matchEditRefused("doCreateTrigger"))
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   const F32 x1 = planNumberArg(argv[2]), y1 = planNumberArg(argv[3]), x2 = planNumberArg(argv[4]),
             y2 = planNumberArg(argv[5]);
   RectF rect(x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, std::fabs(x2 - x1), std::fabs(y2 - y1));
   if (!encounter || !finiteRect("doCreateTrigger", rect))
      return;
   const F32 diagonal = std::sqrt(rect.extent.x * rect.extent.x + rect.extent.y * rect.extent.y);
   if ((rect.extent.x == 0.0f && rect.extent.y == 0.0f) || diagonal < 10.0f)
      rect.extent = Point2F(10.0f, 10.0f);
   if (rect.extent.x < 2.0f || rect.extent.y < 2.0f)
   {
      Con::errorPrintf("trigger too small!");
      return;
   }
   GameTrigger* trigger = new GameTrigger(gInternTable->intern(argv[1]), rect);
   trigger->team = manager->mInEditor ? 0 : manager->activeTeam;
   trigger->creationTag = manager->turnStartTime;
   encounter->pushTrigger(trigger);
   trigger->rebuildVolume();
   callPlanScript({"addTriggerToList", trigger->name ? trigger->name : ""});
}

ConsoleFunction(cDeleteTrigger, void, 3, 3, "")
{
   if (matchEditRefused("cDeleteTrigger"))
      return;
   StringTableEntry name = gInternTable->intern(argv[1]);
   const bool force = planIntegerArg(argv[2]) != 0;
   deleteTriggers([name](const GameTrigger* trigger) { return trigger->name == name; }, force, false);
}

ConsoleFunction(cDeleteTriggerByPrefix, void, 3, 3, "")
{
   if (matchEditRefused("cDeleteTriggerByPrefix"))
      return;
   const char* prefix = argv[1];
   const size_t length = std::strlen(prefix);
   const bool force = planIntegerArg(argv[2]) != 0;
   deleteTriggers([prefix, length](const GameTrigger* trigger)
                  { return trigger->name && strncasecmp(trigger->name, prefix, length) == 0; },
                  force, true);
}
