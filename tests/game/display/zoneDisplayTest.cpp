// Zones on screen: which plan-element slot shows a zone by its kind and the state of the match,
// the instance kept from frame to frame and taken anew after a change of shape, the zones hidden
// by interaction and kept while exits are barred, and the world pre-render that updates them (the
// minimap pass only when it is forced).

#include "console/console.h"
#include "game/display/displayTestSupport.h"
#include "game/display/ostrimVolumeDisplay.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <functional>

namespace
{
class ZoneDisplayTest : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      DisplayFixture::SetUp();
      // Every slot a test shows, each a prefab with a "volume" member.
      for (const char* name : {"GameZonePrefab", "BidZonePrefab", "BidZoneActivePrefab", "BidStartZoneEnemyPrefab",
                               "MissionTargetVolumePrefab", "AlarmZonePrefab", "MySpawnZonePrefab",
                               "HisSpawnZonePrefab", "ExitZonePrefab", "LightRoomPrefab"})
         addChild<OstrimVolumeDisplay>(makePrefab(name))->assignInternalName("volume");
      manager->planElements()->initTypes();
      state = new TurnState();
      manager->setTurnState(state);
      encounter = new Encounter();
      manager->setEncounter(encounter);
   }
   void TearDown() override
   {
      gcmCantExit = false;
      manager->setEditorDumb(false);
      manager->setEncounter(nullptr);
      manager->setTurnState(nullptr);
      DisplayFixture::TearDown();
   }
   GameTrigger* addZone(const char* name, const RectF& rect = RectF(0, 0, 100, 100))
   {
      GameTrigger* zone = new GameTrigger(name, rect);
      encounter->triggers.push_back(zone);
      return zone;
   }
   /// A new frame: the pools recycled, then the zone updated.
   void frame(GameTrigger* zone)
   {
      manager->planElements()->recycleAll();
      zone->updateDisplay(state);
   }
   static PFXInstance* shownBy(GameTrigger* zone) { return PFXInstance::resolve(zone->effectHandle); }
   static S32 slotOf(GameTrigger* zone)
   {
      PFXInstance* instance = shownBy(zone);
      return instance && instance->pool && instance->shown ? S32(instance->pool->typeIndex) : -1;
   }
   static OstrimVolumeDisplay* volumeOf(GameTrigger* zone)
   {
      return dynamic_cast<OstrimVolumeDisplay*>(Sim::objectById(zone->volumeDisplayId));
   }

   StrongRefPtr<TurnState> state;
   StrongRefPtr<Encounter> encounter;
   GamePlayerData data;
};

TEST_F(ZoneDisplayTest, TheSlotFollowsTheZoneKindAndTheMatch)
{
   struct Row
   {
      const char* what;
      const char* name;
      std::function<void(DedavudeZozoroz&)> setUp;
      S32 slot;
   };
   const Row rows[] = {
       {"the active team's move zone", "move1", [](DedavudeZozoroz& m) { m.activeTeam = 1; }, 179},
       {"the other team's", "move1", [](DedavudeZozoroz& m) { m.activeTeam = 2; }, 180},
       {"a quiet move zone shows nothing", "move1renderquiet", [](DedavudeZozoroz&) {}, -1},
       {"an exit zone for anyone", "exitZone", [](DedavudeZozoroz&) {}, 182},
       {"an exit of the other team shows nothing", "exitZone*2", [](DedavudeZozoroz& m) { m.activeTeam = 1; },
        -1},
       {"a light room", "lightRoom*1", [](DedavudeZozoroz&) {}, 176},
       {"a bid zone before any winner", "BidZone", [](DedavudeZozoroz& m) { m.bidWinner = 0; }, 24},
       {"a bid zone after one", "BidZone", [](DedavudeZozoroz& m) { m.bidWinner = 2; }, 171},
       {"the game zone outside the editor", "gameZone", [](DedavudeZozoroz&) {}, -1},
       {"the game zone in the editor", "gameZone", [](DedavudeZozoroz& m) { m.setEditorDumb(true); }, 23},
       {"a mission target", "misTarget", [](DedavudeZozoroz&) {}, 169},
       {"an alarm zone of a team without units", "alarmZone*2", [](DedavudeZozoroz&) {}, 175},
       {"a zone of no kind", "somewhere", [](DedavudeZozoroz&) {}, -1},
   };
   for (const Row& row : rows)
   {
      manager->activeTeam = 1;
      manager->bidWinner = 0;
      manager->setEditorDumb(false);
      row.setUp(*manager);
      GameTrigger* zone = addZone(row.name);
      frame(zone);
      EXPECT_EQ(slotOf(zone), row.slot) << row.what;
      EXPECT_EQ(volumeOf(zone) != nullptr, row.slot >= 0) << row.what;
   }
}

TEST_F(ZoneDisplayTest, AnActivatedBidZoneAndAnAlarmZoneByItsUnit)
{
   GameTrigger* bid = addZone("BidZone");
   bid->isBidActivated = true;
   frame(bid);
   EXPECT_EQ(slotOf(bid), 25);

   GameTrigger* alarm = addZone("alarmZone*2");
   GamePlayer* guard = new GamePlayer();
   guard->id = 5;
   guard->team = 2;
   guard->dataBlock = &data;
   state->addUnit(guard);
   guard->aware = false;
   frame(alarm);
   EXPECT_EQ(slotOf(alarm), 175) << "its team's first unit is unaware";
   guard->aware = true;
   frame(alarm);
   EXPECT_EQ(slotOf(alarm), -1) << "it is aware: the alarm has gone off";
   EXPECT_FALSE(alarm->effectHandle.isAttached());
}

TEST_F(ZoneDisplayTest, TheInstanceStaysUntilTheShapeChanges)
{
   GameTrigger* zone = addZone("move1");
   frame(zone);
   PFXInstance* first = shownBy(zone);
   ASSERT_NE(first, nullptr);
   OstrimVolumeDisplay* volume = volumeOf(zone);
   ASSERT_NE(volume, nullptr);
   EXPECT_TRUE(volume->isBuilt());
   EXPECT_TRUE(volume->isRenderEnabled());
   // Two views of a frame, then the next frames: the same instance, built once.
   zone->updateDisplay(state);
   for (U32 i = 0; i < 3; i++)
   {
      frame(zone);
      EXPECT_EQ(shownBy(zone), first) << i;
      EXPECT_TRUE(first->shown) << i;
   }
   // A move drops the links; the next frame fills a volume from the moved zone.
   zone->setRect(RectF(500, 500, 40, 40));
   EXPECT_FALSE(zone->effectHandle.isAttached());
   EXPECT_EQ(zone->volumeDisplayId, 0u);
   frame(zone);
   ASSERT_NE(shownBy(zone), nullptr);
   ASSERT_NE(volumeOf(zone), nullptr);
   const std::vector<std::vector<Point2F>>& contours = volumeOf(zone)->debugContours();
   ASSERT_FALSE(contours.empty());
   for (const Point2F& point : contours[0])
   {
      EXPECT_GE(point.x, 500.0f - 1e-3f);
      EXPECT_LE(point.x, 540.0f + 1e-3f);
   }
   // A zone no longer shown lets its instance go at the next recycling.
   manager->activeTeam = 0;
   PFXInstance* held = shownBy(zone);
   frame(zone);
   EXPECT_FALSE(zone->effectHandle.isAttached());
   manager->planElements()->recycleAll();
   EXPECT_FALSE(held->shown);
}

TEST_F(ZoneDisplayTest, InteractionHidesAndBarredExitsKeepTheirDisplay)
{
   GameTrigger* hidden = addZone("misTarget*dontRenderWhenInteracted");
   GameTrigger* revealed = addZone("misTarget*renderOnInteracted");
   ASSERT_TRUE(hidden->hideWhenInteracted);
   ASSERT_TRUE(revealed->renderOnInteracted);
   frame(hidden);
   revealed->updateDisplay(state);
   EXPECT_EQ(slotOf(hidden), 169);
   EXPECT_EQ(slotOf(revealed), -1) << "not interacted with yet";
   state->addInteractedTrigger(hidden);
   state->addInteractedTrigger(revealed);
   frame(hidden);
   revealed->updateDisplay(state);
   EXPECT_EQ(slotOf(hidden), -1);
   EXPECT_EQ(hidden->volumeDisplayId, 0u);
   EXPECT_EQ(slotOf(revealed), 169);

   // While exits are barred an exit zone keeps what it showed, even when the rules would change it.
   GameTrigger* exit = addZone("exitZone*1");
   manager->activeTeam = 1;
   frame(exit);
   PFXInstance* shown = shownBy(exit);
   ASSERT_NE(shown, nullptr);
   gcmCantExit = true;
   manager->activeTeam = 2;
   for (U32 i = 0; i < 2; i++)
   {
      frame(exit);
      EXPECT_EQ(shownBy(exit), shown) << i;
   }
   gcmCantExit = false;
   frame(exit);
   EXPECT_EQ(slotOf(exit), -1) << "the other team's exit";
}

TEST_F(ZoneDisplayTest, TheWorldPassUpdatesZonesAndTheMinimapPassOnlyWhenForced)
{
   GameTrigger* zone = addZone("move1");
   manager->activeTeam = 1;
   manager->planElements()->recycleAll();
   manager->prepareRender(0x10000000u);
   EXPECT_FALSE(zone->effectHandle.isAttached()) << "the minimap pass";
   Con::writeBoolVariable("$forceMinimapRender", true);
   manager->prepareRender(0x10000000u);
   Con::writeBoolVariable("$forceMinimapRender", false);
   EXPECT_EQ(slotOf(zone), 179) << "a forced minimap pass";
   zone->setRect(RectF(0, 0, 50, 50));
   // The transition between screens leaves the units alone, not the zones.
   gDuringTrans = true;
   manager->prepareRender(67112662u);
   gDuringTrans = false;
   EXPECT_EQ(slotOf(zone), 179) << "the world pass";
}
} // namespace
