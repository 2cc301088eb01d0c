#pragma once

// Helpers of the game tests: a fixture with the console, a fresh sim and a registered match
// manager for every test, and small builders of walls and records.

#include "console/simTestSupport.h"
#include "core/stream/memStream.h"
#include "core/strings/internTable.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/missionItem.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/timeline/timeline.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/polygonBuilder.h"
#include "game/world/polygonSet.h"
#include "game/world/wallBase.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace GameTest
{
class ManagerFixture : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimTest::SimFixture::SetUp();
      manager = new DedavudeZozoroz();
      ASSERT_TRUE(manager->registerWithSim());
   }
   void TearDown() override
   {
      manager->deleteObject();
      SimTest::SimFixture::TearDown();
   }

   DedavudeZozoroz* manager = nullptr;
};

/// A manager running an empty turn state of its own (the encounter is left to the test).
class TurnFixture : public ManagerFixture
{
protected:
   void SetUp() override
   {
      ManagerFixture::SetUp();
      state = new TurnState();
      manager->setTurnState(state);
   }
   void TearDown() override
   {
      manager->setTurnState(nullptr);
      state = nullptr;
      ManagerFixture::TearDown();
   }

   /// A unit's timeline whose move program holds one key at a game point.
   Timeline& unitAt(S32 id, const Point2F& at)
   {
      GamePlayer unit;
      unit.id = id;
      Timeline& timeline = *manager->addUnitTimeline(unit);
      MoveKeyframe key;
      key.x = at.x;
      key.y = at.y;
      timeline.moveProgram.push_back(key);
      return timeline;
   }

   StrongRefPtr<TurnState> state;
};

/// A turn on open ground: a 2000 x 2000 game zone and a walking datablock registered under the
/// given name, for tests that put units down and step them.
class WalkerFixture : public TurnFixture
{
protected:
   explicit WalkerFixture(const char* datablockName) : mDatablockName(datablockName) {}

   void SetUp() override
   {
      TurnFixture::SetUp();
      datablock = new GamePlayerData();
      ASSERT_TRUE(datablock->registerWithSimNamed(mDatablockName));
      Sim::rootGroup()->addObject(datablock);
      datablock->standRunSpeed = 3.0f;
      datablock->duckRunSpeed = 2.0f;
      gameZone.reset(new GameTrigger("gameZone", RectF(0, 0, 2000, 2000)));
      manager->setGameZoneTrigger(gameZone.get());
   }
   void TearDown() override
   {
      manager->setGameZoneTrigger(nullptr);
      gameZone.reset();
      TurnFixture::TearDown();
   }

   GamePlayer* addUnit(S32 id, S32 team, const Point2F& at)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = id;
      unit->team = team;
      unit->dataBlock = datablock;
      unit->setRect(RectF(0, 0, 16, 16));
      unit->setPosition(at);
      state->addUnit(unit);
      return unit;
   }

   /// One match tick of the running state, as the manager steps it.
   void step()
   {
      manager->playbackTime += 32.0f;
      state->tick();
   }

   GamePlayerData* datablock = nullptr;
   std::unique_ptr<GameTrigger> gameZone;

private:
   const char* mDatablockName;
};

/// Match ticks of the state's objects alone (the units only do what the test makes them do), each
/// followed by the manager's deletions.
inline void tickObjects(DedavudeZozoroz* manager, TurnState* state, S32 ticks = 1)
{
   for (S32 t = 0; t < ticks; t++)
   {
      manager->playbackTime += 32.0f;
      for (U32 i = 0; i < state->objects.size(); i++)
         state->objects[i]->tick();
      manager->processDeleteList();
   }
}

/// A mission item of the name (resolved as a level's item is) lying at the point in the state.
/// An encounter, set on the manager, with three zones: the node zone "nodeHere" and the plain zone
/// "plainHere" over 'here', and the node zone "nodeElsewhere" far off at (800, 800). Each zone's
/// node is its name.
inline StrongRefPtr<Encounter> setNodeZoneEncounter(DedavudeZozoroz* manager, const RectF& here)
{
   StrongRefPtr<Encounter> encounter = new Encounter();
   manager->setEncounter(encounter);
   const struct
   {
      const char* name;
      RectF rect;
      bool nodeZone;
   } zones[] = {
       {"nodeHere", here, true},
       {"plainHere", here, false},
       {"nodeElsewhere", RectF(800, 800, 100, 100), true},
   };
   for (const auto& z : zones)
   {
      GameTrigger* trigger = new GameTrigger(z.name, z.rect);
      trigger->isNodeZone = z.nodeZone;
      trigger->nodeName = gInternTable->intern(z.name);
      encounter->pushTrigger(trigger);
   }
   return encounter;
}

inline MissionItem* addMissionItem(TurnState& state, S32 id, const Point2F& at, const char* name)
{
   MissionItem* item = new MissionItem();
   item->id = id;
   item->itemName = gInternTable->intern(name);
   item->resolveCityItem();
   item->setPosition(at);
   state.objects.push_back(item);
   return item;
}

inline bool isListed(const TurnState* state, const ObjectBase* object)
{
   for (const ObjectBase* listed : state->objects)
      if (listed == object)
         return true;
   return false;
}

/// A straight-edged wall through the corners, in world coordinates.
inline WallBase* makeWall(const Vector<Point2F>& corners, bool low = false)
{
   WallBase* wall = new WallBase(low, 0);
   wall->setOutline(corners);
   wall->buildWorldEdges();
   return wall;
}

inline WallBase* makeBoxWall(F32 x, F32 y, F32 w, F32 h, bool low = false)
{
   return makeWall({Point2F(x, y), Point2F(x + w, y), Point2F(x + w, y + h), Point2F(x, y + h)}, low);
}

inline Vector<Point2F> square(F32 x, F32 y, F32 side)
{
   return {Point2F(x, y), Point2F(x + side, y), Point2F(x + side, y + side), Point2F(x, y + side)};
}

/// A set built from subject (true) and clip (false) contours.
inline PolygonSet built(std::initializer_list<std::pair<Vector<Point2F>, bool>> contours,
                        bool intersect = false)
{
   PolygonBuilder builder;
   builder.reset();
   for (const auto& contour : contours)
      builder.addContour(contour.first, contour.second);
   PolygonSet set;
   EXPECT_TRUE(builder.buildPolygonSet(set, intersect, false));
   return set;
}

/// A square ring (0..100 with a hole 25..75) and a square island (40..60) inside its hole.
inline PolygonSet ringWithIsland()
{
   PolygonSet ring = built({{square(0, 0, 100), true}, {square(25, 25, 50), false}});
   PolygonBuilder builder;
   builder.reset();
   builder.addPolygonSet(ring, true);
   builder.addContour(square(40, 40, 20), true);
   PolygonSet set;
   EXPECT_TRUE(builder.buildUnion(set, false));
   return set;
}

/// The bytes written into a growing memory stream.
template<class Write> std::string bytesOf(Write&& write)
{
   MemStream stream(256, true, true);
   write(stream);
   return std::string(static_cast<const char*>(stream.getBuffer()), stream.tell());
}

/// A read-only stream over bytes (kept alive by the caller).
/// A plan of one stay at the first point, one move to the second and a stay there.
inline Plan* stayMoveStayPlan(const Point2F& from, const Point2F& to)
{
   Plan* plan = DedavudeZozoroz::makeBasePlan(from);
   PlanPosEdge* move = new PlanPosEdge();
   move->setStartPosition(from);
   move->setEndPosition(to);
   plan->edges.push_back(move);
   PlanTimeEdge* stay = new PlanTimeEdge();
   stay->setStartPosition(to);
   plan->edges.push_back(stay);
   return plan;
}

inline MemStream* readerOf(std::string& bytes)
{
   return new MemStream(U32(bytes.size()), bytes.data(), true, false);
}
} // namespace GameTest
