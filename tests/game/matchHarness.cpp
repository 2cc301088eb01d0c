#include "game/matchHarness.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simObject.h"
#include "core/util/refBase.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/unitAIType.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "game/world/sceneryObject.h"
#include "game/world/wallBase.h"

#include <gtest/gtest.h>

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
const char* const kStandardWeapons[] = {"MachineGun", "Sniper", "Shotgun", "Grenade", "Shield", "None"};

void appendf(std::string& text, const char* format, ...) KORVEX_PRINTF(2, 3);
void appendf(std::string& text, const char* format, ...)
{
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
   return std::string(VL2_FIXTURES_DIR) + "/game/harnessLevel.txt";
}

MatchHarness::MatchHarness(const HarnessOptions& options) : mOptions(options) {}

MatchHarness::~MatchHarness()
{
   if (!mManager)
      return;
   mManager->setTurnState(nullptr);
   // The datablocks go with the sim; the manager last, as it owns the encounter.
   for (const char* name : kStandardDatablocks)
      if (SimObject* object = Sim::lookupObject(name))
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
      GamePlayerData* data = new GamePlayerData();
      data->assignName(kStandardDatablocks[i]);
      data->setWeaponType(kStandardWeapons[i]);
      data->registerWithSim();
   }
}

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
            scenery->id = encounter.nextFreeObjectId();
            scenery->setPosition(Point2F(x, y));
            scenery->rotation = heading;
            scenery->seeThrough = false;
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
         UnitEntry* entry = ok ? encounter.findUnitEntry(id) : nullptr;
         ok = ok && entry;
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
               move->setStartPosition(plan->edges.last()->getEndWaypoint().position);
               move->setEndPosition(Point2F(x, y));
               PlanTimeEdge* stay = new PlanTimeEdge();
               stay->setStartPosition(Point2F(x, y));
               stay->duration = duration;
               plan->edges.push_back(move);
               plan->edges.push_back(stay);
            }
         }
         else if (ok)
         {
            std::string typeName;
            ok = bool(words >> typeName);
            S32 type = -1;
            for (S32 t = 0; ok && t < OT_Count; t++)
               if (typeName == getOrderTypeName(t))
                  type = t;
            Order* order = ok ? createOrderOfType(type) : nullptr;
            ok = order != nullptr;
            if (ok)
            {
               PlanTimeEdge* last = plan->edges.last()->asPlanTimeEdge();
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

bool MatchHarness::start()
{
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
   mManager->firstSeed = mOptions.seed;
   TurnState* state = mManager->loadTurnStateFromEncounter(encounter);
   mManager->reseedRandom(state->seed);
   // New objects (bullets, grenades) take ids after the level's, as in a match the manager resets.
   mManager->recomputeNextObjectId();
   mManager->playbackTime = 0.0f;
   mManager->duringRealTick = mOptions.realTicks;
   appendf(mLog, "start units %u objects %u walls %u seed %d\n", state->units.size(), state->objects.size(),
           state->terrain->walls.size(), state->seed);
   for (GamePlayer* unit : state->units)
   {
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
   return mManager ? mManager->getTurnState() : nullptr;
}

void MatchHarness::step()
{
   mTick++;
   if (mOptions.copyEvery > 0 && mTick % mOptions.copyEvery == 0)
   {
      StrongRefPtr<TurnState> copy(new TurnState());
      turnState()->copyTo(*copy);
      mManager->setTurnState(copy);
   }
   if (mOptions.displayModels)
      for (GamePlayer* unit : turnState()->units)
         unit->displayLink = &mDisplayModel;
   mManager->playbackTime += 32.0f;
   turnState()->tick();
   mManager->processDeleteList();
   logTick(mTick);
}

void MatchHarness::logTick(S32 tick)
{
   TurnState& state = *turnState();
   appendf(mLog, "tick %d time %.1f draw %u\n", tick, F64(state.now()), state.random().next31());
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
         if (from == to || from->id > to->id)
            continue;
         state.castSegment(from->getPosition(), to->getPosition(), from, 0, false, true);
         if (state.hits.empty() || state.hits[0].object == to)
            appendf(mLog, "  sight %d-%d clear, %u hits\n", from->id, to->id, state.hits.size());
         else
            appendf(mLog, "  sight %d-%d blocked by type %d at %.3f, %u hits\n", from->id, to->id,
                    state.hits[0].object->objectType, F64(state.hits[0].distance), state.hits.size());
      }
}

const std::string& MatchHarness::run()
{
   for (S32 i = 0; i < mOptions.ticks; i++)
      step();
   return mLog;
}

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
} // namespace GameTest
