/*
 * Runs whole matches for tests and records them as text and hashes that can be compared between
 * runs. MatchHarness registers datablocks, reads a level from a text file, makes the manager's
 * turn state and steps it, logging every tick. TurnReplay plays turns live, keeps a state hash for
 * each tick and steps the same time again to compare. AIMatch lets the planner write a file for
 * each side, collates the files and plays the result. The last two drive the manager that their
 * own harness creates, so start() has to succeed before anything else is called. Steps that can
 * fail return false and leave the reason in mError.
 */
#include "game/matchHarness.h"
#include "support/testPaths.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "console/simEvents.h"
#include "console/simObject.h"
#include "console/simSet.h"
#include "core/util/refBase.h"
#include "game/ai/aiThread.h"
#include "game/ai/charon.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/unitAIType.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnFiles.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "game/world/sceneryObject.h"
#include "game/world/wallBase.h"
#include "platform/platform.h"
#include "platform/threads/thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace GameTest
{
namespace
{
/// The standard unit datablocks, registered in this order after the animation and AI objects.
const char* const kStandardDatablocks[] = {"machineGun", "sniper",     "shotgun",
                                           "grenadier",  "riotShield", "civilian"};
// Runs parallel to kStandardDatablocks, one weapon for each name at the same index: riotShield
// gets Shield and civilian gets None. Both lists must keep the same length and order.
const char* const kStandardWeapons[] = {"MachineGun", "Sniper", "Shotgun", "Grenade", "Shield", "None"};

void appendf(std::string& text, const char* format, ...) KORVEX_PRINTF(2, 3);
void appendf(std::string& text, const char* format, ...)
{
   // vsnprintf cuts a text off after 511 characters and still ends it with a zero, so a call
   // should write no more than a short line.
   char line[512];
   va_list args;
   va_start(args, format);
   std::vsnprintf(line, sizeof(line), format, args);
   va_end(args);
   text += line;
}
} // namespace

std::string harnessLevelPath()
{
   return VL2Test::fixturePath("/game/harnessLevel.txt");
}

MatchHarness::MatchHarness(const HarnessOptions& options) : mOptions(options) {}

MatchHarness::~MatchHarness()
{
   // There is no manager if start() was never called. After a start() that failed halfway, the
   // lookups below skip what was not registered.
   if (!mManager)
      return;
   if (mOptions.displayModels)
      mManager->resetReplicatedEncounter();
   // Set only when start() made the group itself; a MissionGroup that was there before is left
   // alone.
   if (SimObject* mission = mMissionGroup.get())
      mission->deleteObject();
   // The state goes while the datablocks still exist, because its units point at them.
   mManager->setTurnState(nullptr);
   // The datablocks go with the sim; the manager last, as it owns the encounter.
   for (const char* name : kStandardDatablocks)
      if (SimObject* object = Sim::lookupObject(name))
         object->deleteObject();
   for (const auto& extra : mOptions.extraDatablocks)
      if (SimObject* object = Sim::lookupObject(extra.first.c_str()))
         object->deleteObject();
   for (const char* name : {"standardAnimDB", "DefaultUnitAI"})
      if (SimObject* object = Sim::lookupObject(name))
         object->deleteObject();
   mManager->deleteObject();
}

void MatchHarness::registerStandardDatablocks()
{
   PlayerAnimData* anims = new PlayerAnimData();
   anims->assignName("standardAnimDB");
   anims->registerWithSim();
   UnitAIType* ai = new UnitAIType();
   ai->unitAIClass = gInternTable->intern("AI_Attack");
   ai->assignName("DefaultUnitAI");
   ai->registerWithSim();
   for (U32 i = 0; i < sizeof(kStandardDatablocks) / sizeof(kStandardDatablocks[0]); i++)
   {
      // One datablock for each name; the name is given before registering, and level lines and the
      // destructor find the object by it.
      GamePlayerData* data = new GamePlayerData();
      data->assignName(kStandardDatablocks[i]);
      data->setWeaponType(kStandardWeapons[i]);
      data->registerWithSim();
   }
   // Each extra is a pair of datablock name and weapon name.
   for (const auto& extra : mOptions.extraDatablocks)
   {
      GamePlayerData* data = new GamePlayerData();
      data->assignName(extra.first.c_str());
      data->setWeaponType(extra.second.c_str());
      data->registerWithSim();
   }
}

// Reads one item from each line: the first word is its kind and the rest its fields. Empty lines
// and lines starting with # are skipped. An unknown kind, a missing field or an unknown name stops
// the loading with the file, line number and text in mError. Waypoint and order lines look up
// their unit by id, so they must come after the line that makes it.
bool MatchHarness::loadLevel(Encounter& encounter)
{
   std::ifstream file(mOptions.levelPath);
   if (!file)
   {
      mError = "cannot open " + mOptions.levelPath;
      return false;
   }
   std::string line;
   S32 lineNumber = 0;
   while (std::getline(file, line))
   {
      // Counted before any line is skipped, so the number in an error matches the file.
      lineNumber++;
      if (line.empty() || line[0] == '#')
         continue;
      std::istringstream words(line);
      std::string kind;
      words >> kind;
      bool ok = true;
      if (kind == "zone")
      {
         std::string name;
         F32 x = 0, y = 0, w = 0, h = 0;
         ok = bool(words >> name >> x >> y >> w >> h);
         if (ok)
            encounter.pushTrigger(new GameTrigger(name.c_str(), RectF(x, y, w, h)));
      }
      else if (kind == "wall")
      {
         F32 x = 0, y = 0, w = 0, h = 0;
         S32 low = 0;
         ok = bool(words >> x >> y >> w >> h >> low);
         if (ok)
         {
            // Any number but 0 makes a low wall.
            WallBase* wall = new WallBase(low != 0, 0);
            wall->setOutline({Point2F(x, y), Point2F(x + w, y), Point2F(x + w, y + h), Point2F(x, y + h)});
            wall->buildWorldEdges();
            encounter.terrain->walls.push_back(wall);
         }
      }
      else if (kind == "scenery")
      {
         F32 x = 0, y = 0, heading = 0, halfW = 0, halfH = 0;
         ok = bool(words >> x >> y >> heading >> halfW >> halfH);
         if (ok)
         {
            SceneryObject* scenery = new SceneryObject();
            // A scenery line names no id; the object takes the next free one at the time it is
            // read.
            scenery->id = encounter.nextFreeObjectId();
            scenery->setPosition(Point2F(x, y));
            scenery->rotation = heading;
            scenery->seeThrough = false;
            // Corners are relative to the object's position, so half sizes of 8 and 4 make a box
            // of 16 by 8.
            scenery->buildCollisionFrom({Point2F(-halfW, -halfH), Point2F(halfW, -halfH),
                                         Point2F(halfW, halfH), Point2F(-halfW, halfH)});
            encounter.objects.push_back(scenery);
         }
      }
      else if (kind == "unit" || kind == "soldier")
      {
         S32 id = 0, team = 0;
         F32 x = 0, y = 0, heading = 0;
         std::string datablock;
         ok = bool(words >> id >> team >> x >> y >> heading >> datablock);
         // An unknown datablock name fails the line, so a unit never goes in without its data.
         GamePlayerData* data = ok ? mManager->findPlayerData(datablock.c_str()) : nullptr;
         ok = ok && data;
         if (ok)
         {
            // A soldier is made as the encounter loader makes units: set up from its datablock, it
            // engages what it sees.
            GamePlayer* unit = kind == "soldier" ? new GamePlayer(data, "") : new GamePlayer();
            unit->id = id;
            unit->team = team;
            unit->dataBlock = data;
            if (kind == "soldier")
               unit->updateFromDatablock();
            // This rectangle lies at the origin and gives the size, so the position is set after
            // it.
            unit->setRect(RectF(0, 0, 16, 16));
            unit->setPosition(Point2F(x, y));
            unit->setRotation(heading);
            UnitEntry* entry = new UnitEntry();
            entry->unit = unit;
            encounter.unitEntries.push_back(entry);
         }
      }
      else if (kind == "waypoint" || kind == "order")
      {
         // A unit's plan grows from its base plan: a waypoint adds a move and a stay there, an
         // order goes at the end of the plan's last stay.
         S32 id = 0;
         ok = bool(words >> id);
         // An id that no earlier unit line has used fails the line.
         UnitEntry* entry = ok ? encounter.findUnitEntry(id) : nullptr;
         ok = ok && entry;
         // Only the first waypoint or order line of a unit makes the base plan; later lines extend
         // it.
         if (ok && entry->plans.empty())
            entry->plans.push_back(DedavudeZozoroz::makeBasePlan(entry->unit->getPosition()));
         Plan* plan = ok ? entry->plans[0].get() : nullptr;
         if (ok && kind == "waypoint")
         {
            F32 x = 0, y = 0, duration = 0;
            ok = bool(words >> x >> y >> duration);
            if (ok)
            {
               PlanPosEdge* move = new PlanPosEdge();
               // The move begins where the plan ends so far, which keeps the edges joined. For a
               // unit at (0,0), "waypoint 1 50 0 640" adds a move from (0,0) to (50,0) and a stay
               // of 640 there.
               move->setStartPosition(plan->edges.last()->getEndWaypoint().position);
               move->setEndPosition(Point2F(x, y));
               PlanTimeEdge* stay = new PlanTimeEdge();
               stay->setStartPosition(Point2F(x, y));
               stay->duration = duration;
               // The move goes in before the stay, so a plan still ends with a time edge after
               // each waypoint. The order branch relies on that when it takes the last edge as a
               // PlanTimeEdge.
               plan->edges.push_back(move);
               plan->edges.push_back(stay);
            }
         }
         else if (ok)
         {
            std::string typeName;
            ok = bool(words >> typeName);
            // Stays -1 when no type has the name; the line then fails because no order is made.
            S32 type = -1;
            for (S32 t = 0; ok && t < OT_Count; t++)
               if (typeName == getOrderTypeName(t))
                  type = t;
            Order* order = ok ? createOrderOfType(type) : nullptr;
            ok = order != nullptr;
            // An order with a point (aim, indirect fire) may name it after its type.
            F32 x = 0, y = 0;
            // A missing point is no error: the read just fails, and nothing more is read from this
            // line.
            if (ok && words >> x >> y)
               order->setTargetPoint(Point2F(x, y));
            if (ok)
            {
               PlanTimeEdge* last = plan->edges.last()->asPlanTimeEdge();
               // Orders for the same moment share a stack. Two order lines after a stay of 640
               // both land in the stack at time 640; a new stack is made only when the last one
               // lies at another time.
               if (last->stacks.empty() || last->stacks.last()->time != last->duration)
               {
                  OrderStack* stack = new OrderStack();
                  stack->time = last->duration;
                  stack->percent = -1.0f;
                  last->stacks.push_back(stack);
               }
               last->stacks.last()->orders.push_back(order);
            }
         }
      }
      else
         ok = false;
      if (!ok)
      {
         mError = mOptions.levelPath + ":" + std::to_string(lineNumber) + ": cannot read \"" + line + "\"";
         return false;
      }
   }
   // Every unit follows its first plan (the manager hands the plans over when it loads the
   // encounter); a unit without one stands on a base plan where it is.
   for (UnitEntry* entry : encounter.unitEntries)
      if (entry->plans.empty())
         entry->plans.push_back(DedavudeZozoroz::makeBasePlan(entry->unit->getPosition()));
   return true;
}

// Builds everything in a fixed order: the manager, then the datablocks the level's units refer to,
// then the level, and last the turn state made from it. Each later step uses what the earlier ones
// registered.
bool MatchHarness::start()
{
   // Fills the heap with 4000 strings of 16 to 3015 characters, so later objects land at other
   // addresses. A log that depended on addresses would then differ from that of a run without the
   // padding. The size for i = 1 is 16 + 1919 = 1935.
   if (mOptions.allocateFirst)
      for (U32 i = 0; i < 4000; i++)
         mPadding.emplace_back(16 + (i * 7919u) % 3000, char(i));
   mManager = new DedavudeZozoroz();
   if (!mManager->registerWithSim())
   {
      mError = "the match manager did not register";
      return false;
   }
   registerStandardDatablocks();
   StrongRefPtr<Encounter> encounter(new Encounter());
   if (!loadLevel(*encounter))
      return false;
   // Set before the state is loaded; the generators are then reseeded from the seed that state
   // carries.
   mManager->firstSeed = mOptions.seed;
   TurnState* state = mManager->loadTurnStateFromEncounter(encounter);
   mManager->reseedRandom(state->seed);
   // New objects (bullets, grenades) take ids after the level's, as in a match the manager resets.
   mManager->recomputeNextObjectId();
   mManager->playbackTime = 0.0f;
   mManager->duringRealTick = mOptions.realTicks;
   if (mOptions.displayModels)
   {
      // An existing group is used as it is. Only a group made here is remembered for deletion.
      if (!Sim::lookupObject("MissionGroup"))
      {
         SimGroup* mission = new SimGroup();
         mission->registerWithSimNamed("MissionGroup");
         mMissionGroup = mission;
      }
      mManager->replicateEncounter();
   }
   // The log opens with the level's make-up and each unit's plan, so two runs that started
   // differently differ before the first tick.
   appendf(mLog, "start units %u objects %u walls %u seed %d\n", state->units.size(), state->objects.size(),
           state->terrain->walls.size(), state->seed);
   for (GamePlayer* unit : state->units)
   {
      // Used without a check, since loadLevel gives a base plan to every unit that has none.
      const Plan* plan = unit->plans.getCurrentPlan();
      U32 orders = 0;
      for (const PlanEdge* edge : plan->edges)
         for (const OrderStack* stack : edge->stacks)
            orders += stack->orders.size();
      Point2F from = plan->edges.first()->getStartWaypoint().position;
      Point2F to = plan->edges.last()->getEndWaypoint().position;
      appendf(mLog, "  plan unit %d %s edges %u orders %u from %.3f %.3f to %.3f %.3f\n", unit->id,
              plan->name, plan->edges.size(), orders, F64(from.x), F64(from.y), F64(to.x), F64(to.y));
   }
   return true;
}

TurnState* MatchHarness::turnState() const
{
   // Null before start() has made the manager.
   return mManager ? mManager->getTurnState() : nullptr;
}

// Plays one tick and logs it. The log comes last, so it shows the state after deletions and after
// any display work.
void MatchHarness::step()
{
   mTick++;
   // With copyEvery 10, ticks 10, 20 and so on run on a fresh copy of the state. If copyTo missed
   // something that matters, the log would part from that of a run without copies.
   if (mOptions.copyEvery > 0 && mTick % mOptions.copyEvery == 0)
   {
      StrongRefPtr<TurnState> copy(new TurnState());
      turnState()->copyTo(*copy);
      mManager->setTurnState(copy);
   }
   // The clock moves on before the state ticks, by the 32 units that one tick lasts.
   mManager->playbackTime += 32.0f;
   // The state is asked for again here because the copy above may have replaced it.
   turnState()->tick();
   // Objects given up during the tick are deleted only once it is over.
   mManager->processDeleteList();
   if (mOptions.displayModels)
   {
      // The display work follows the finished tick. A log equal to that of a run without models
      // shows that it leaves the match alone.
      mManager->syncReplicatedObjects();
      mManager->prepareRender(67112662u);
      mManager->updateUnitHighlights();
      if (mOptions.eachFrame)
         mOptions.eachFrame();
   }
   logTick(mTick);
}

void MatchHarness::logTick(S32 tick)
{
   TurnState& state = *turnState();
   // Logging takes a draw from the state's generator and so moves it on. Two runs can be compared
   // only if both log every tick.
   appendf(mLog, "tick %d time %.1f draw %u\n", tick, F64(state.now()), state.random().next31());
   // The hash condenses the state into one number; the lines below help to find which unit moved
   // away from the other run.
   appendf(mLog, "  state %016llx\n", static_cast<unsigned long long>(state.stateHash()));
   for (GamePlayer* unit : state.units)
   {
      Point2F at = unit->getPosition();
      appendf(mLog, "  unit %d team %d at %.3f %.3f heading %.3f\n", unit->id, unit->team, F64(at.x),
              F64(at.y), F64(unit->getRotation()));
      const PlanExecInfo* cursor = unit->plans.getCurrentExecInfo();
      appendf(mLog, "    plan %d edge %d time %.3f percent %.3f finished %d\n", unit->plans.current,
              cursor->currentEdgeID, F64(cursor->timeIntoTimeEdge), F64(cursor->percentIntoPosEdge),
              cursor->finishedPlan ? 1 : 0);
      if (mOptions.logCombat)
         appendf(mLog, "    alive %d target %d shots %d tta %.3f death %.1f\n", unit->alive ? 1 : 0,
                 unit->targetId, unit->shotsFired, F64(unit->tta), F64(unit->deathTime));
   }
   // Sight lines between every pair of units: what blocks them first and how much lies between.
   for (GamePlayer* from : state.units)
      for (GamePlayer* to : state.units)
      {
         // Each pair is tried once, from the lower id to the higher: units 1 and 2 give a line
         // "1-2" but none for "2-1".
         if (from == to || from->id > to->id)
            continue;
         state.castSegment(from->getPosition(), to->getPosition(), from, 0, false, true);
         // The cast leaves its result in state.hits, which the next cast fills again, so it is
         // logged at once. The line is clear when nothing was hit or the first thing hit is the
         // target itself.
         if (state.hits.empty() || state.hits[0].object == to)
            appendf(mLog, "  sight %d-%d clear, %u hits\n", from->id, to->id, state.hits.size());
         else
            appendf(mLog, "  sight %d-%d blocked by type %d at %.3f, %u hits\n", from->id, to->id,
                    state.hits[0].object->objectType, F64(state.hits[0].distance), state.hits.size());
      }
}

// Adds to the same log and tick count on each call, so a second call plays on from where the first
// stopped.
const std::string& MatchHarness::run()
{
   for (S32 i = 0; i < mOptions.ticks; i++)
      step();
   return mLog;
}

// Plays one match from start to end. A failed start is reported as a test failure and gives an
// empty text. The log is returned by value because the harness holding it is destroyed on return.
std::string runHarness(const HarnessOptions& options)
{
   MatchHarness harness(options);
   if (!harness.start())
   {
      ADD_FAILURE() << harness.error();
      return std::string();
   }
   return harness.run();
}

// --- the turn replay ---------------------------------------------------------------------------

namespace
{
HarnessOptions replayLevelOptions(const TurnReplayOptions& options)
{
   HarnessOptions level;
   level.levelPath = options.levelPath;
   level.seed = options.seed;
   return level;
}
} // namespace

TurnReplay::TurnReplay(const TurnReplayOptions& options)
    : mOptions(options), mHarness(replayLevelOptions(options))
{
}

bool TurnReplay::start()
{
   if (!mHarness.start())
   {
      mError = mHarness.error();
      return false;
   }
   // The turn ends when the harness says so; a timed event makes a zone from a room while the match
   // steps, live and in every replay alike (the room is picked with a draw, the zone draws its own).
   Con::evaluateScript("function testEndConditions(%stepsLeft, %onlyAtEnd) { return $turnReplayEnds; }"
                       "function replayTimedEvent(%x, %y, %w, %h, %beforeTurnStart) "
                       "{ addRandomSpawnZones(1, \"replayZone\", false, \"\", false); }");
   // While this is 0 the script never ends a turn; playLive raises it for one tick.
   Con::writeIntVariable("$turnReplayEnds", 0);
   DedavudeZozoroz* match = manager();
   Encounter* encounter = match->getEncounter();
   if (!encounter)
   {
      mError = "the level gave the match no encounter";
      return false;
   }
   // Goes into the encounter before it is saved below.
   encounter->turnLength = F32(mOptions.turnLength);
   match->turnStartTime = 0.0f;
   match->turnEndTime = F32(mOptions.turnLength);
   // Played as a match loaded from its file.
   return reload(mOptions.folder + "/replayLevel.enc");
}

U64 TurnReplay::hashNow() const
{
   const TurnState* state = mHarness.turnState();
   // 0 stands for having no state at all.
   return state ? state->stateHash() : 0;
}

// Plays the turns one tick at a time and files each tick's hash under the playback time it led to.
// The turn boundary is run by hand here, unlike in replay().
void TurnReplay::playLive()
{
   DedavudeZozoroz* match = manager();
   for (S32 turn = 0; turn < mOptions.turns; turn++)
   {
      const S32 end = (turn + 1) * mOptions.turnLength;
      while (S32(match->playbackTime) < end)
      {
         // Raised just before the step that reaches the end. With a turn of 640 that is at time
         // 608, as 608 + 32 reaches 640; one step earlier it is still 0.
         Con::writeIntVariable("$turnReplayEnds", S32(match->playbackTime) + 32 >= end ? 1 : 0);
         match->stepTicks(1, false);
         mLive[S32(match->playbackTime)] = hashNow();
      }
      Con::writeIntVariable("$turnReplayEnds", 0);
      // The next turn is played from the state its boundary made, with the next planning time one
      // turn on, as a match loaded from this turn's file has it.
      match->turnBoundaryStuff(false);
      if (mOptions.atPlanningTime)
         mOptions.atPlanningTime(turn);
      // The boundary changes the state, so this replaces the hash taken when the tick was stepped.
      // The replay has to match the state after the boundary.
      mLive[end] = hashNow();
      // For turn 0 of length 640 these become 1280 and 1920.
      match->turnStartTime = F32(end + mOptions.turnLength);
      match->turnEndTime = F32(end + 2 * mOptions.turnLength);
   }
}

// Goes back to time 0 and steps over the same span, hashing after every tick. It neither raises
// the script's end flag nor calls turnBoundaryStuff, so the match itself must reproduce the
// boundaries. The beside function runs after the tick's hash is taken; anything it disturbs shows
// up in the hashes that follow.
std::map<S32, U64> TurnReplay::replay(const std::function<void()>& beside)
{
   DedavudeZozoroz* match = manager();
   std::map<S32, U64> replayed;
   match->setPlaybackTime(0.0f);
   const S32 end = mOptions.turns * mOptions.turnLength;
   while (S32(match->playbackTime) < end)
   {
      match->stepTicks(1, false);
      replayed[S32(match->playbackTime)] = hashNow();
      if (beside)
         beside();
   }
   return replayed;
}

// Writes the match to a file and goes on from what is read back, so only what the file holds
// survives. The hashes recorded live are kept, which lets a replay after a reload be compared with
// them.
bool TurnReplay::reload(const std::string& file)
{
   DedavudeZozoroz* match = manager();
   if (!match->saveEncounter(file.c_str(), "", false))
   {
      mError = "cannot write " + file;
      return false;
   }
   TurnState* state = match->loadEncounterFile(file.c_str(), false);
   if (!state)
   {
      mError = "cannot load " + file;
      return false;
   }
   match->resetMatch(true, state);
   match->activeTeam = mOptions.activeTeam;
   match->checkEndCons = true;
   return true;
}

// Goes through the live ticks in order of time, as the map sorts them, and reports the earliest
// that is missing or differs. Ticks that only the replay has are ignored. An empty text means that
// all live ticks match.
std::string TurnReplay::firstDifference(const std::map<S32, U64>& replayed) const
{
   for (const auto& tick : mLive)
   {
      const auto found = replayed.find(tick.first);
      if (found == replayed.end())
         return "tick " + std::to_string(tick.first) + " was not replayed";
      if (found->second != tick.second)
         return "tick " + std::to_string(tick.first) + " differs";
   }
   return "";
}

// --- the AI against AI match ---------------------------------------------------------------------

U64 fileHash(const std::string& path)
{
   std::ifstream file(path, std::ios::binary);
   if (!file)
      return 0;
   // This is 64-bit FNV-1a. A file that cannot be opened gives 0 above, while an empty one gives
   // this starting value, so the two can be told apart.
   U64 hash = 0xcbf29ce484222325ull;
   char byte = 0;
   while (file.get(byte))
   {
      // Without the cast a byte of 128 or more could be sign-extended where char is signed, and
      // would flip the upper bits of the hash as well.
      hash ^= U8(byte);
      hash *= 0x100000001b3ull;
   }
   return hash;
}

std::string fileBytes(const std::string& path)
{
   // A file that cannot be opened gives an empty text, the same as an empty file.
   std::ifstream file(path, std::ios::binary);
   std::stringstream text;
   text << file.rdbuf();
   return text.str();
}

namespace
{
HarnessOptions levelOptions(const AIMatchOptions& options)
{
   HarnessOptions level;
   level.levelPath = options.levelPath;
   level.seed = options.seed;
   // The standard datablocks have no pistol, so it is added ahead of the caller's extras.
   level.extraDatablocks.emplace_back("pistol", "Pistol");
   level.extraDatablocks.insert(level.extraDatablocks.end(), options.extraDatablocks.begin(),
                                options.extraDatablocks.end());
   return level;
}

/// Runs the worker's queued calls on this thread until the condition holds; false when it has not
/// after about 20000 passes (a guard against hangs only).
template<class Condition> bool serveWorkerUntil(Condition condition)
{
   // Sleeps only when no call was waiting, so a busy worker is served without delay.
   for (S32 pass = 0; pass < 2000000 && !condition(); pass++)
      if (Sim::runCrossThreadCalls() == 0)
         Platform::sleep(1);
   // Asked once more, because the last pass may have made it true.
   return condition();
}
} // namespace

AIMatch::AIMatch(const AIMatchOptions& options) : mOptions(options), mHarness(levelOptions(options))
{
   // One slot for each planner step, 0 to 11.
   mStepSeconds.assign(12, 0.0);
   mStepCalls.assign(12, 0);
}

AIMatch::~AIMatch()
{
   // The body of a destructor runs before its members are destroyed, so the worker is stopped
   // while the harness and its manager still exist.
   if (Charon* planner = Charon::matchPlanner())
      planner->stopThreadTerminally();
}

std::string AIMatch::sideFile(S32 turn, S32 team) const
{
   return mOptions.folder + "/turn" + std::to_string(turn) + "team" + std::to_string(team) + ".enc";
}

std::string AIMatch::turnFile(S32 turn) const
{
   return mOptions.folder + "/turn" + std::to_string(turn) + ".enc";
}

std::string AIMatch::native(const std::string& path) const
{
   // Swaps the folder in front for the native one: with the folder "game:", "game:/turn0.enc"
   // becomes the native folder plus "/turn0.enc". The path has to begin with that folder, since
   // only its length is used. The min keeps substr from throwing on a shorter path.
   return mOptions.nativeFolder + path.substr(std::min(path.size(), mOptions.folder.size()));
}

// Gives 0 when there is no state, and so does aliveOnTeam.
S32 AIMatch::deadOnTeam(S32 team) const
{
   S32 dead = 0;
   if (TurnState* state = mHarness.turnState())
      for (GamePlayer* unit : state->units)
         dead += unit->team == team && !unit->alive ? 1 : 0;
   return dead;
}

S32 AIMatch::aliveOnTeam(S32 team) const
{
   S32 alive = 0;
   if (TurnState* state = mHarness.turnState())
      for (GamePlayer* unit : state->units)
         alive += unit->team == team && unit->alive ? 1 : 0;
   return alive;
}

// Starts the harness, defines the script functions and globals the planner and the match use, then
// saves the level and loads it back, so the first turn already starts from a file.
bool AIMatch::start()
{
   if (!mHarness.start())
   {
      mError = mHarness.error();
      return false;
   }
   // The script side of a headless match: the planner's callbacks defined, neither side sees the
   // other's plans, the grid rebuilt every turn, and a turn ends when its last tick is stepped.
   Con::evaluateScript("function showAIProgress(%s, %t, %e) {}"
                       "function getAITurnFinishedThreadedSteps() { $aiMatchThreadedDone = 1; }"
                       "function onAIThreadStopped() {}"
                       "function redoAIStrategyStrings() {}"
                       "function aiTypeAdd() {}"
                       "function testEndConditions(%stepsLeft, %onlyAtEnd) { return $aiMatchTurnEnds && "
                       "%stepsLeft == 0; }");
   // With 0 no turn can end; playTurn raises it for the ticks of the turn itself.
   Con::writeIntVariable("$aiMatchTurnEnds", 0);
   gcmTeamWhichCanSeeOppPlans = 0;
   gNeedToRedoNavNodesAndGrid = true;
   gThisIsAnAITestRun = false;

   DedavudeZozoroz* match = manager();
   Encounter* encounter = match->getEncounter();
   if (!encounter)
   {
      mError = "the level gave the match no encounter";
      return false;
   }
   encounter->turnLength = F32(mOptions.turnLength);
   match->turnStartTime = 0.0f;
   match->turnEndTime = F32(mOptions.turnLength);
   match->checkEndCons = true;
   // The match as a peer sees it: the level saved as the first turn's file and loaded from there.
   const std::string first = mOptions.folder + "/level.enc";
   if (!match->saveEncounter(first.c_str(), "", false))
   {
      mError = "cannot write " + first;
      return false;
   }
   TurnState* state = match->loadEncounterFile(first.c_str(), false);
   if (!state)
   {
      mError = "cannot load " + first;
      return false;
   }
   match->resetMatch(true, state);
   appendf(mLog, "match seed %d turn length %d%s%s\n", mOptions.seed, mOptions.turnLength,
           mOptions.idleTeam1 ? " team 1 idle" : "", mOptions.threaded ? " threaded" : "");
   return true;
}

// Plans one side from startFile into outFile and keeps timings. The first step runs here, the
// middle ones here or on the worker, the rest here until the planner says it is finished. The seed
// differs for each turn and side: seed 5 gives 5003 for team 1 and 5004 for team 2 in turn 1, and
// exchangeTeamSeeds swaps the two.
bool AIMatch::planSide(S32 team, const std::string& startFile, const std::string& outFile)
{
   typedef std::chrono::steady_clock Clock;
   Charon* planner = Charon::matchPlanner();
   DedavudeZozoroz* match = manager();
   if (!planner)
   {
      mError = "the match has no planner";
      return false;
   }
   // The planner plans the side that is not active.
   match->activeTeam = 3 - team;
   const Clock::time_point passStart = Clock::now();
   auto timedStep = [&](bool first)
   {
      // Read before the step runs, since the step may move the number on and its time belongs to
      // the step just begun.
      const S32 number = planner->stepNumber;
      // Before the plans are applied, the candidate sets of the pass are complete.
      if (!first && number == 11)
         countCandidates();
      const Clock::time_point at = Clock::now();
      if (first)
         planner->startPlanning(startFile.c_str(), outFile.c_str(), true);
      else
         planner->step();
      const double seconds = std::chrono::duration<double>(Clock::now() - at).count();
      // Other numbers have no slot, but their time still counts for the slowest step.
      if (number >= 0 && number < 12)
      {
         mStepSeconds[U32(number)] += seconds;
         mStepCalls[U32(number)]++;
      }
      if (seconds > mSlowestStep)
      {
         mSlowestStep = seconds;
         mSlowestStepNumber = number;
      }
   };
   planner->finishAIFast = mOptions.finishAIFast;
   // Each pass is seeded for itself: every trigger read from a file draws from the platform
   // generator, and the threaded route reads the turn file once more than the unthreaded one, so a
   // seed set once per match would give the later passes other seeds on that route.
   Platform::setRandomSeed(mOptions.seed * 1000 + mTurn * 2 + (mOptions.exchangeTeamSeeds ? 3 - team : team));
   if (mOptions.beside)
      mOptions.beside();
   timedStep(true);
   // Read once planning has started, so it is the seed this pass works with.
   mPlannerSeeds.push_back(planner->random.getSeed());
   if (mOptions.threaded && !planner->finished)
   {
      // Cleared before the worker starts; a 1 left from an earlier pass would end the wait at
      // once.
      Con::writeIntVariable("$aiMatchThreadedDone", 0);
      planner->startThreadSteps();
      // Two waits in this order: the script callback says that the steps are done, then the thread
      // itself must have ended. Only after that does this thread go on with the planner.
      if (!serveWorkerUntil([&] { return Con::readIntVariable("$aiMatchThreadedDone", 0) == 1; }) ||
          !serveWorkerUntil([&] { return !planner->thread || !planner->thread->isAlive(); }))
      {
         mError = "the planner's worker did not finish";
         return false;
      }
      planner->initPostThreadSteps(gInternTable->intern(startFile.c_str()));
   }
   // The limit turns a planner that never finishes into an error instead of a hang.
   for (S32 calls = 0; !planner->finished && calls < 10000; calls++)
   {
      timedStep(false);
      if (mOptions.beside)
         mOptions.beside();
   }
   mPassSeconds.push_back(std::chrono::duration<double>(Clock::now() - passStart).count());
   if (!planner->finished)
   {
      mError = "the planner's pass did not finish";
      return false;
   }
   return true;
}

// Adds up the candidate plans and test runs of a pass. The totals grow over the whole match, so it
// has to be called once for each pass; timedStep does that just before step 11.
void AIMatch::countCandidates()
{
   const Charon* planner = Charon::matchPlanner();
   if (planner->aiPlans)
      for (const UnitPlanCandidates* entry : planner->aiPlans->entries)
      {
         mPlannedCandidates += S32(entry->plans.size());
         // Bounded by both numbers, as testCounts is read only below kMaxPlans even if there are
         // more plans.
         for (S32 i = 0; i < S32(entry->plans.size()) && i < UnitPlanCandidates::kMaxPlans; i++)
            mTestRuns += entry->testCounts[i];
      }
   if (planner->playerPlans)
      for (const UnitPlanCandidates* entry : planner->playerPlans->entries)
         mOpposingCandidates += S32(entry->plans.size());
}

void AIMatch::logPlans(S32 team)
{
   TurnState* state = mHarness.turnState();
   if (!state)
      return;
   for (GamePlayer* unit : state->units)
   {
      // Dead units and units without a plan get no line, so the number of lines may shrink from
      // turn to turn.
      if (unit->team != team || !unit->alive)
         continue;
      const Plan* plan = unit->plans.getCurrentPlan();
      if (!plan || plan->edges.empty())
         continue;
      U32 orders = 0;
      for (const PlanEdge* edge : plan->edges)
         for (const OrderStack* stack : edge->stacks)
            orders += stack->orders.size();
      const Point2F to = plan->edges.last()->getEndWaypoint().position;
      // A plan may have no name, and printing a null text with %s is undefined.
      appendf(mLog, "  plan team %d unit %d %s edges %u orders %u to %.3f %.3f\n", team, unit->id,
              plan->name ? plan->name : "", plan->edges.size(), orders, F64(to.x), F64(to.y));
   }
}

// Saves the start of the turn, has the sides planned from that one file, collates their files and
// plays the result from time 0 to the end of this turn. Any step that fails returns false before
// mTurn is raised.
bool AIMatch::playTurn()
{
   DedavudeZozoroz* match = manager();
   // Kept now, because loading the collated file below replaces the match's state.
   const S32 planningTime = S32(match->turnStartTime);
   const S32 turn = mTurn;
   const std::string start = mOptions.folder + "/turn" + std::to_string(turn) + "start.enc";
   if (!match->saveEncounter(start.c_str(), "", false))
   {
      mError = "cannot write " + start;
      return false;
   }
   // Hashes are taken through the native path, as fileHash opens files directly and not through
   // the game's volumes.
   appendf(mLog, "turn %d at %d start %016llx\n", turn, planningTime,
           static_cast<unsigned long long>(fileHash(native(start))));

   // Each side planned from the same saved turn start; an idle side's file is that start.
   if (!planSide(2, start, sideFile(turn, 2)))
      return false;
   // Stays the start file when team 1 is idle; that side then adds no new plans.
   std::string side1 = start;
   if (!mOptions.idleTeam1)
   {
      side1 = sideFile(turn, 1);
      if (!planSide(1, start, side1))
         return false;
   }
   // planSide leaves the active team at the opponent of the side planned last, so it is set again
   // for collating and playing.
   match->activeTeam = 1;
   const std::string collated = turnFile(turn);
   if (!TurnFiles::collateFiles(*match, side1.c_str(), sideFile(turn, 2).c_str(), collated.c_str(), nullptr,
                                true, 1, false))
   {
      mError = "cannot collate the files of turn " + std::to_string(turn);
      return false;
   }
   appendf(mLog, "  files team1 %016llx team2 %016llx turn %016llx\n",
           static_cast<unsigned long long>(fileHash(native(side1))),
           static_cast<unsigned long long>(fileHash(native(sideFile(turn, 2)))),
           static_cast<unsigned long long>(fileHash(native(collated))));

   // The collated turn played as a peer plays it: loaded, re-simulated from 0 to the planning time,
   // then one turn on, whose last tick ends the turn.
   TurnState* state = match->loadEncounterFile(collated.c_str(), false);
   if (!state)
   {
      mError = "cannot load " + collated;
      return false;
   }
   match->resetMatch(true, state);
   match->checkEndCons = true;
   // The ticks up to the planning time were played in earlier turns and must not end a turn again.
   Con::writeIntVariable("$aiMatchTurnEnds", 0);
   if (mOptions.beside)
      mOptions.beside();
   // Replays the earlier turns: a planning time of 640 is 20 ticks. The division drops a
   // remainder, so turn lengths should be multiples of 32.
   match->stepTicks(planningTime / 32, false);
   appendf(mLog, "  replayed to %d state %016llx\n", S32(match->playbackTime),
           static_cast<unsigned long long>(mHarness.turnState()->stateHash()));
   // The plans each unit follows from here (a later turn's plan is taken up at its start).
   if (mOptions.logPlans)
      for (S32 team = 1; team <= 2; team++)
         logPlans(team);
   // The script also asks for no steps left, so of the ticks below only the last one ends the
   // turn.
   Con::writeIntVariable("$aiMatchTurnEnds", 1);
   if (mOptions.beside)
      mOptions.beside();
   match->stepTicks(mOptions.turnLength / 32, false);
   Con::writeIntVariable("$aiMatchTurnEnds", 0);
   mTurn++;
   appendf(mLog, "  end %d state %016llx dead team1 %d team2 %d\n", S32(match->playbackTime),
           static_cast<unsigned long long>(mHarness.turnState()->stateHash()), deadOnTeam(1), deadOnTeam(2));
   return true;
}

// Stops after the wanted number of turns or as soon as one side has nobody left alive. Both count
// as success; false means that a turn could not be played.
bool AIMatch::run()
{
   while (mTurn < mOptions.turns && aliveOnTeam(1) > 0 && aliveOnTeam(2) > 0)
      if (!playTurn())
         return false;
   return true;
}
// Plays two turns of a small level and returns the log with the planner's seeds, so a caller can
// compare matches played with different work beside them. Unlike run(), it does not stop when one
// side is wiped out.
MatchRecord playSmallMatchBeside(const std::string& nativeFolder, const std::function<void()>& beside)
{
   AIMatchOptions options;
   options.levelPath = VL2Test::fixturePath("/game/aiMatchSmall.txt");
   options.folder = "game:";
   options.nativeFolder = nativeFolder;
   options.seed = 5;
   options.turns = 2;
   options.beside = beside;
   AIMatch match(options);
   bool played = match.start();
   for (S32 turn = 0; played && turn < options.turns; turn++)
      played = match.playTurn();
   // Does not stop the function, which has to return a value; after a failure the record holds
   // what was logged up to then.
   EXPECT_TRUE(played) << match.error();
   return {match.log(), match.plannerSeeds()};
}
} // namespace GameTest
