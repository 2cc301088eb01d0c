// Zones on screen: which plan-element slot shows a zone by its kind and the state of the match,
// the instance kept from frame to frame and taken anew after a change of shape, the zones hidden
// by interaction and kept while exits are barred, and the world pre-render that updates them (the
// minimap pass only when it is forced); textured zones laying a city polygon as their floor; the
// zone's effect flags on the emitters of what shows it.

#include "console/console.h"
#include "game/city/cityLayoutDef.h"
#include "game/city/cityVertPolyObject.h"
#include "game/encounter/gameCoordinates.h"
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

#include <cmath>
#include <functional>

namespace
{
// Puts zones in an encounter and reads back what their update shows. The helpers go from the
// zone's effect handle to the pooled instance and its slot, and from the ids the zone stores to
// the volume or floor.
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
      // Slot 185 with a volume; these slots also have an emitter, which takes the zone's effect flags.
      addChild<OstrimVolumeDisplay>(makePrefab("OverallCombinedZone"))->assignInternalName("volume");
      // The effect is written before the nodes below are told its name.
      writeEffect("spark", "psb 1\nrate 10\nlife 1\n");
      // These prefabs already exist, so they are looked up by name. Each gets exactly one emitter,
      // which the effect flags test relies on.
      for (const char* name : {"AlarmZonePrefab", "ExitZonePrefab", "MySpawnZonePrefab", "OverallCombinedZone"})
         addChild<ForkParticleEmitterNode>(Sim::lookupObjectOf<Prefab>(name))->setEffectName("spark");
      // Slot 168: a textured zone's floor, and the definitions floors are laid in.
      floorLayout = SimTest::make<CityLayoutDef>("CityContainerBlue");
      addChild<CityVertPolyObject>(makePrefab("TriggerZoneVolumePrefab"))->assignInternalName("volume");
      // An object that can be found by name but is not a CityLayoutDef, for the zone that names
      // the wrong kind of object.
      SimTest::make<SimGroup>("NotALayout");
      // Comes after the prefabs and their members are complete, so that the slots have something
      // to make instances from.
      manager->planElements()->initTypes();
      state = new TurnState();
      manager->setTurnState(state);
      encounter = new Encounter();
      manager->setEncounter(encounter);
   }
   void TearDown() override
   {
      // These switches are globals and outlive the fixture. They are cleared here because a failed
      // ASSERT can leave a test while they are set.
      gcmCantExit = false;
      gcmFogOfWarEnabled = false;
      manager->setEditorDumb(false);
      // The manager lets go of the encounter and the state before the base fixture takes down the
      // rest.
      manager->setEncounter(nullptr);
      manager->setTurnState(nullptr);
      DisplayFixture::TearDown();
   }
   // The name decides the zone's kind and options, as in "exitZone*2". The zone also joins the
   // encounter's triggers, where it stays for the rest of the test, so the rows of a table pile up
   // there; frame() still updates only the zone it is given.
   GameTrigger* addZone(const char* name, const RectF& rect = RectF(0, 0, 100, 100))
   {
      GameTrigger* zone = new GameTrigger(name, rect);
      encounter->triggers.push_back(zone);
      return zone;
   }
   /// A new frame: the pools recycled, then the zone updated.
   void frame(GameTrigger* zone)
   {
      // Recycling comes before the update, as at the start of a real frame. A zone that no longer
      // wants its instance is only seen to lose it at the recycling after that update.
      manager->planElements()->recycleAll();
      zone->updateDisplay(state);
   }
   static PFXInstance* shownBy(GameTrigger* zone) { return PFXInstance::resolve(zone->effectHandle); }
   // Gives -1 when no instance resolves, when the instance has no pool and when it is not shown,
   // so -1 stands for "nothing on screen". The pool's index is cast to a signed type to leave room
   // for that value.
   static S32 slotOf(GameTrigger* zone)
   {
      PFXInstance* instance = shownBy(zone);
      return instance && instance->pool && instance->shown ? S32(instance->pool->typeIndex) : -1;
   }
   static OstrimVolumeDisplay* volumeOf(GameTrigger* zone)
   {
      // The zone holds an id, not a pointer, so an object that is gone, or of another class, comes
      // back as null.
      return dynamic_cast<OstrimVolumeDisplay*>(Sim::objectById(zone->volumeDisplayId));
   }
   /// The floor a textured zone shows: its polygon while the instance holding it is shown.
   static CityVertPolyObject* floorOf(GameTrigger* zone)
   {
      PFXInstance* instance = shownBy(zone);
      // The polygon counts only while its instance is shown, so one left in an instance that went
      // back to its pool is not taken for a floor.
      return instance && instance->shown ? zone->cityPolygon() : nullptr;
   }
   /// The world point of a game point, as the floor's vertices are given.
   static Point2F world(F32 x, F32 y) { return gameToWorldCoord2D(Point2F(x, y), true); }

   StrongRefPtr<TurnState> state;
   StrongRefPtr<Encounter> encounter;
   // A member, so that the unit pointing to it as its data block never outlives it during the test
   // body or TearDown.
   GamePlayerData data;
   CityLayoutDef* floorLayout = nullptr;
};

TEST_F(ZoneDisplayTest, TheSlotFollowsTheZoneKindAndTheMatch)
{
   struct Row
   {
      const char* what;
      const char* name;
      // Runs on the manager after the defaults are restored and before the zone is made and
      // updated.
      std::function<void(DedavudeZozoroz&)> setUp;
      S32 slot;
   };
   // The same zone can give different slots: "move1" gives 179 with activeTeam 1 and 180 with
   // activeTeam 2, and "BidZone" gives 24 while bidWinner is 0 and 171 once it is 2.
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
      // Rows change the manager, so its defaults are restored each time. Otherwise the editor mode
      // set for one game zone row would still hold in the rows after it.
      manager->activeTeam = 1;
      manager->bidWinner = 0;
      manager->setEditorDumb(false);
      row.setUp(*manager);
      GameTrigger* zone = addZone(row.name);
      frame(zone);
      EXPECT_EQ(slotOf(zone), row.slot) << row.what;
      // Each slot in this table has a volume member, so a zone has a volume display exactly when
      // it has a slot.
      EXPECT_EQ(volumeOf(zone) != nullptr, row.slot >= 0) << row.what;
   }
}

TEST_F(ZoneDisplayTest, AnActivatedBidZoneAndAnAlarmZoneByItsUnit)
{
   GameTrigger* bid = addZone("BidZone");
   // This flag on the zone itself moves it from slot 24, which a bid zone has before any winner,
   // to 25.
   bid->isBidActivated = true;
   frame(bid);
   EXPECT_EQ(slotOf(bid), 25);

   GameTrigger* alarm = addZone("alarmZone*2");
   GamePlayer* guard = new GamePlayer();
   guard->id = 5;
   // Matches the 2 in "alarmZone*2", so the zone's state now depends on this unit.
   guard->team = 2;
   guard->dataBlock = &data;
   state->addUnit(guard);
   guard->aware = false;
   frame(alarm);
   EXPECT_EQ(slotOf(alarm), 175) << "its team's first unit is unaware";
   guard->aware = true;
   frame(alarm);
   EXPECT_EQ(slotOf(alarm), -1) << "it is aware: the alarm has gone off";
   // The handle is dropped in the same update, not merely left pointing to a hidden instance.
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
   // Comparing the pointer is not enough, as an instance back in its pool keeps its address, so
   // the shown flag is checked as well.
   for (U32 i = 0; i < 3; i++)
   {
      frame(zone);
      EXPECT_EQ(shownBy(zone), first) << i;
      EXPECT_TRUE(first->shown) << i;
   }
   // A move drops the links; the next frame fills a volume from the moved zone.
   zone->setRect(RectF(500, 500, 40, 40));
   // setRect clears both links at once, before any further update, so the old shape cannot be used
   // again.
   EXPECT_FALSE(zone->effectHandle.isAttached());
   EXPECT_EQ(zone->volumeDisplayId, 0u);
   frame(zone);
   ASSERT_NE(shownBy(zone), nullptr);
   ASSERT_NE(volumeOf(zone), nullptr);
   // The contours are in game units at the zone's new place: x runs from 500 to 500 + 40 = 540.
   const std::vector<std::vector<Point2F>>& contours = volumeOf(zone)->debugContours();
   ASSERT_FALSE(contours.empty());
   for (const Point2F& point : contours[0])
   {
      EXPECT_GE(point.x, 500.0f - 1e-3f);
      EXPECT_LE(point.x, 540.0f + 1e-3f);
   }
   // A zone no longer shown lets its instance go at the next recycling.
   manager->activeTeam = 0;
   // Fetched before the update, because that update detaches the handle and the instance could no
   // longer be reached through the zone.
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
   // Checks that the option after the star was read from the name, so that a failure further down
   // concerns the display.
   ASSERT_TRUE(hidden->hideWhenInteracted);
   ASSERT_TRUE(revealed->renderOnInteracted);
   frame(hidden);
   // Updated without frame(), since both zones belong to one frame and the pools are recycled once
   // for it.
   revealed->updateDisplay(state);
   EXPECT_EQ(slotOf(hidden), 169);
   EXPECT_EQ(slotOf(revealed), -1) << "not interacted with yet";
   state->addInteractedTrigger(hidden);
   state->addInteractedTrigger(revealed);
   frame(hidden);
   revealed->updateDisplay(state);
   EXPECT_EQ(slotOf(hidden), -1);
   // Hiding by interaction clears the volume id too, not just the slot.
   EXPECT_EQ(hidden->volumeDisplayId, 0u);
   EXPECT_EQ(slotOf(revealed), 169);

   // While exits are barred an exit zone keeps what it showed, even when the rules would change it.
   GameTrigger* exit = addZone("exitZone*1");
   // The exit belongs to team 1, so it must be shown once under the normal rules before there is
   // anything to keep.
   manager->activeTeam = 1;
   frame(exit);
   PFXInstance* shown = shownBy(exit);
   ASSERT_NE(shown, nullptr);
   gcmCantExit = true;
   // Under the normal rules this change alone would hide the exit, as the last check of this test
   // shows.
   manager->activeTeam = 2;
   // Two frames, so that the instance must also survive a recycling that follows an update made
   // while exits are barred.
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
   // Set for one call and cleared before the result is checked, so a failure cannot leave minimap
   // passes forced for later tests.
   Con::writeBoolVariable("$forceMinimapRender", true);
   manager->prepareRender(0x10000000u);
   Con::writeBoolVariable("$forceMinimapRender", false);
   EXPECT_EQ(slotOf(zone), 179) << "a forced minimap pass";
   // Drops the instance that the forced pass gave the zone, so slot 179 below can only come from
   // the world pass.
   zone->setRect(RectF(0, 0, 50, 50));
   // The transition between screens leaves the units alone, not the zones.
   gDuringTrans = true;
   manager->prepareRender(67112662u);
   gDuringTrans = false;
   EXPECT_EQ(slotOf(zone), 179) << "the world pass";
}

TEST_F(ZoneDisplayTest, ATexturedZoneLaysItsFloorInTheLayoutItNames)
{
   struct Row
   {
      const char* what;
      const char* name;
      std::function<void(GameTrigger&, TurnState&, DedavudeZozoroz&)> setUp;
      // When this is false the height, fog and mask of the row are not read, and the hidden rows
      // just hold zeros there.
      bool shown;
      F32 height;
      bool fog;
      U32 mask;
   };
   const auto none = [](GameTrigger&, TurnState&, DedavudeZozoroz&) {};
   // Heights in the names reach the floor at a tenth: 50 gives 5.0, 20 gives 2.0 and the default
   // of 1 gives 0.1.
   const Row rows[] = {
       {"a rect zone, height 1 at a tenth", "texture*CityContainerBlue", none, true, 0.1f, false, 0xFFFFFFFFu},
       {"its own height", "textureWithHeight*CityContainerBlue*50", none, true, 5.0f, false, 0xFFFFFFFFu},
       {"building ids clear their bits (35 and 3 the same one)", "texture*CityContainerBlue",
        [](GameTrigger& zone, TurnState&, DedavudeZozoroz&)
        {
           // The bit is the id modulo 32: 3 and 35 both clear bit 3, 7 clears bit 7 and -1 clears
           // bit 31, which leaves 0x7FFFFF77.
           for (S32 id : {3, 35, 7, -1})
              zone.buildingIds.push_back(id);
        },
        true, 0.1f, false, ~((1u << 3) | (1u << 7) | (1u << 31))},
       {"a name of nothing", "texture*NoSuchLayout", none, false, 0, false, 0},
       {"a name of something not a layout", "texture*NotALayout", none, false, 0, false, 0},
       {"a fog zone whose fog is locked", "fogZone*A*20", none, true, 2.0f, true, 0xFFFFFFFFu},
       {"its fog unlocked", "fogZone*A*20",
        [](GameTrigger&, TurnState& state, DedavudeZozoroz&)
        { state.unlockFog(gInternTable->intern("A"), false, true, nullptr); },
        false, 0, false, 0},
       {"its fog unlocked, in the editor", "fogZone*A*20",
        [](GameTrigger&, TurnState& state, DedavudeZozoroz& m)
        {
           // The fog is unlocked just as in the row before, so the editor mode alone brings the
           // floor back.
           state.unlockFog(gInternTable->intern("A"), false, true, nullptr);
           m.setEditorDumb(true);
        },
        true, 2.0f, true, 0xFFFFFFFFu},
       {"a hidden fog zone", "fogZone*A*20",
        [](GameTrigger& zone, TurnState&, DedavudeZozoroz&) { zone.fogUnlockHidden = true; }, false, 0, false, 0},
       {"a zone under the fog", "fogZone*A*20",
        [](GameTrigger& zone, TurnState&, DedavudeZozoroz&) { zone.fogCovered = true; }, false, 0, false, 0},
   };
   for (const Row& row : rows)
   {
      manager->setEditorDumb(false);
      gcmFogOfWarEnabled = true;
      // Unlocked fogs are recorded in the turn state, so each row needs a new one; otherwise fog A
      // would still be unlocked in the rows that follow.
      state = new TurnState();
      manager->setTurnState(state);
      GameTrigger* zone = addZone(row.name, RectF(10, 20, 100, 50));
      ASSERT_TRUE(zone->hasTexture) << row.what;
      row.setUp(*zone, *state, *manager);
      frame(zone);
      CityVertPolyObject* floor = floorOf(zone);
      // An ASSERT, because the checks below dereference the floor whenever the row expects one.
      ASSERT_EQ(floor != nullptr, row.shown) << row.what;
      if (!floor)
      {
         EXPECT_EQ(slotOf(zone), -1) << row.what;
         continue;
      }
      EXPECT_EQ(slotOf(zone), 168) << row.what;
      EXPECT_EQ(zone->volumeDisplayId, 0u) << "the floor is no volume display: " << row.what;
      // A fog zone names a fog and not a layout, as the A in "fogZone*A*20", yet its floor lies in
      // this layout too.
      EXPECT_EQ(floor->getLayout(), floorLayout) << row.what;
      EXPECT_TRUE(floorLayout->hasPolygon(floor)) << row.what;
      EXPECT_FLOAT_EQ(floor->height, row.height) << row.what;
      EXPECT_TRUE(floor->isFloor) << row.what;
      EXPECT_EQ(floor->isFog, row.fog) << row.what;
      EXPECT_EQ(floor->buildingMask, row.mask) << row.what;
      EXPECT_FALSE(floor->isGeometryDirty()) << "built: " << row.what;
      // The outline's corners in the world, in the outline's order.
      const Point2F corners[4] = {world(10, 20), world(10, 70), world(110, 70), world(110, 20)};
      ASSERT_EQ(floor->nVerts, 4) << row.what;
      for (U32 i = 0; i < 4; i++)
      {
         EXPECT_NEAR(floor->vert[i].x, corners[i].x, 1e-4f) << row.what << " " << i;
         EXPECT_NEAR(floor->vert[i].y, corners[i].y, 1e-4f) << row.what << " " << i;
      }
   }
}

TEST_F(ZoneDisplayTest, AFloorIsKeptUntilTheShapeChangesAndTakesAtMost32Points)
{
   GameTrigger* zone = addZone("textureWithHeight*CityContainerBlue*50", RectF(0, 0, 100, 100));
   frame(zone);
   CityVertPolyObject* floor = floorOf(zone);
   ASSERT_NE(floor, nullptr);
   // Frames keep the polygon; a new height reaches it without a new instance.
   zone->textureHeight = 80.0f;
   for (U32 i = 0; i < 2; i++)
   {
      frame(zone);
      EXPECT_EQ(floorOf(zone), floor) << i;
   }
   // A tenth of 80, written into the polygon that is already in place.
   EXPECT_FLOAT_EQ(floor->height, 8.0f);
   EXPECT_TRUE(floor->isGeometryDirty()) << "marked for the layout's next rebuild";

   // A move drops the floor; the next frame lays it where the zone went.
   zone->setRect(RectF(500, 500, 40, 40));
   // As with volumes, the zone forgets its polygon as soon as the shape changes, not at the next
   // frame.
   EXPECT_EQ(zone->cityPolygonId, 0u);
   EXPECT_FALSE(zone->effectHandle.isAttached());
   frame(zone);
   floor = floorOf(zone);
   ASSERT_NE(floor, nullptr);
   ASSERT_EQ(floor->nVerts, 4);
   // Vertex 2 is the corner opposite the rect's origin, 500 + 40 on both axes, so it shows both
   // the new position and the new size.
   EXPECT_NEAR(floor->vert[2].x, world(540, 540).x, 1e-4f);
   EXPECT_NEAR(floor->vert[2].y, world(540, 540).y, 1e-4f);

   // A rotated outline of 40 points: the first 32, through the zone's placement.
   Vector<Point2F> ring;
   // The points lie 9 degrees apart on a circle of radius 100 around (200, 200), eight more than a
   // floor takes.
   for (U32 i = 0; i < 40; i++)
   {
      const F32 a = 6.2831853f * F32(i) / 40.0f;
      ring.push_back(Point2F(200.0f + 100.0f * std::cos(a), 200.0f + 100.0f * std::sin(a)));
   }
   ASSERT_TRUE(zone->setOutline(ring));
   zone->rotation = 90.0f;
   // The rotation is assigned directly to a field, so the volume is rebuilt explicitly to take it
   // in before the next frame.
   zone->rebuildVolume();
   frame(zone);
   floor = floorOf(zone);
   ASSERT_NE(floor, nullptr);
   EXPECT_EQ(floor->nVerts, 32);
   const MatrixF placement = zone->getTransform();
   // Checking 0 and 31 shows that the surplus is cut off at the end: thinning the ring evenly
   // would put another point at 31.
   for (U32 i : {0u, 31u})
   {
      // Outline points are local to the zone, so its transform takes them to game coordinates
      // before they are converted to world ones.
      const Point3F p = placement.mulP(Point3F(zone->outline[i].x, zone->outline[i].y, 0.0f));
      const Point2F expected = world(p.x, p.y);
      EXPECT_NEAR(floor->vert[i].x, expected.x, 1e-3f) << i;
      EXPECT_NEAR(floor->vert[i].y, expected.y, 1e-3f) << i;
   }
}

TEST_F(ZoneDisplayTest, TheZonesEffectFlagsReachItsEmittersEachTimeItShows)
{
   struct Row
   {
      const char* what;
      const char* name;
      S32 slot;
      bool flag;
      bool altFlag;
   };
   const Row rows[] = {
       {"a move zone has neither", "move1", 179, false, false},
       {"an alarm zone the first", "alarmZone*2", 175, true, false},
       {"an exit for anyone the first", "exitZone", 182, true, false},
       {"the overall combined zone both", "overallCombined", 185, true, true},
   };
   // Makes "move1" the active team's zone, which its slot 179 depends on.
   manager->activeTeam = 1;
   for (const Row& row : rows)
   {
      GameTrigger* zone = addZone(row.name);
      frame(zone);
      ASSERT_EQ(slotOf(zone), row.slot) << row.what;
      PFXInstance* instance = shownBy(zone);
      // Guards the access to the first emitter and makes sure that no second one goes unchecked.
      ASSERT_EQ(instance->emitters.size(), 1u) << row.what;
      ForkParticleEmitterNode* emitter = instance->emitters[0].get();
      EXPECT_EQ(emitter->effectFlag(), row.flag) << row.what;
      EXPECT_EQ(emitter->effectAltFlag(), row.altFlag) << row.what;
      // The same instance shown again takes the flags as they are now.
      zone->effectFlag = !row.flag;
      zone->effectAltFlag = !row.altFlag;
      frame(zone);
      // Without this the checks below would prove little, because a newly taken instance would get
      // its flags on first showing and the emitter read here would belong to the old one.
      ASSERT_EQ(shownBy(zone), instance) << row.what;
      // Both flags were inverted on the zone, so a value left over from the first showing fails in
      // every row.
      EXPECT_EQ(emitter->effectFlag(), !row.flag) << row.what;
      EXPECT_EQ(emitter->effectAltFlag(), !row.altFlag) << row.what;
   }
}
} // namespace
