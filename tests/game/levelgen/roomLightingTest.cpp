// Room lights from the profiles, floor-texture lists, room zones, and the same seed giving the same
// building wall for wall.

#include "game/levelgen/roomLighting.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/levelgen/buildingAssembly.h"
#include "game/levelgen/complexRecurse.h"
#include "game/levelgen/levelGenSettings.h"
#include "game/levelgen/roomLightProfile.h"
#include "game/world/encounterLight.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace RoomLightingTest
{
using LevelPrepTest::LevelFixture;

// Gives the corners from (x, y) along the bottom side first, counter-clockwise with y pointing up.
// Callers rely on that order: the corner test inserts a point at position 1 to bend the bottom
// side.
Vector<Point2F> ccwRect(F32 x, F32 y, F32 w, F32 h)
{
   Vector<Point2F> points;
   points.push_back(Point2F(x, y));
   points.push_back(Point2F(x + w, y));
   points.push_back(Point2F(x + w, y + h));
   points.push_back(Point2F(x, y + h));
   return points;
}

// Holds one settings object and the light profiles a test makes. A profile takes part only once
// the test puts it in a slot of settings->roomLightProfiles.
class RoomLighting : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      // Script counters the generator can call for ids. The first returns the value before its
      // increment and the second the value after, so both start at 1. They live in script globals,
      // which is why build() sets them back before each building.
      Con::evaluateScript(
          "$genId = 1; function getAndIncrementNextLevelGenId() { $genId++; return $genId - 1; }"
          "$roomId = 0; function getComplexRecurseRoomId() { $roomId++; return $roomId; }"
          "function getCurrentCalcingCornerId() { return 0; }");
      // The name matters: build() hands "cfg" to the script call, which finds this object by it.
      settings = new LevelGenSettings();
      ASSERT_TRUE(settings->registerWithSimNamed("cfg"));
      state = &LevelGen::complexRecurseStateOf(*script);
   }
   void TearDown() override
   {
      // The settings go first, as their slots still point at the profiles deleted next.
      settings->deleteObject();
      for (RoomLightProfile* profile : profiles)
         profile->deleteObject();
      LevelFixture::TearDown();
   }

   // Equal minimum and maximum fix the number of lights asked for, whatever the random draw. The
   // fixture keeps the pointer and deletes the profile in TearDown, so a test must not delete it.
   RoomLightProfile* profile(const char* type, S32 count)
   {
      RoomLightProfile* made = new RoomLightProfile();
      EXPECT_TRUE(made->registerWithSim());
      made->lightingType = gInternTable->intern(type);
      made->minNLights = count;
      made->maxNLights = count;
      profiles.push_back(made);
      return made;
   }

   /// A room 100 square with three of its edges listed.
   ComplexRoomRecord& room()
   {
      GameTrigger* zoneMade = new GameTrigger("complexRecurseRoom_1_1", ccwRect(0, 0, 100, 100));
      encounter->pushTrigger(zoneMade);
      ComplexRoomRecord record;
      record.zone = zoneMade;
      // Set by hand and not taken from the edges, which are 100 long. Light radius and the size
      // limits of profiles work from this 40.
      record.longestEdge = 40;
      const Point2F corners[4] = {Point2F(0, 0), Point2F(100, 0), Point2F(100, 100), Point2F(0, 100)};
      // Stops after three sides, so the left one is not listed. The index given to addEdge matches
      // the edge just pushed only while wallEdges starts empty, so call room() once per encounter.
      for (S32 i = 0; i < 3; i++)
      {
         state->wallEdges.push_back(WallEdgeRecord::between(corners[i], corners[(i + 1) % 4]));
         record.addEdge(i);
      }
      state->roomRecords.push_back(record);
      // Refers to the stored record, so a test can still change it before lighting, as the probe
      // test does with edgeCount.
      return state->roomRecords.last();
   }

   // Looks the list up through encounter at each call, so it follows the new encounter that
   // build() switches to.
   Vector<EncounterLight*>& lights() { return encounter->terrain->lights; }
   // The list holds raw pointers, so it must be emptied right after the deletes or the terrain
   // would keep dangling ones. Lighting the same room again adds to the list, so repeated runs
   // clear it first.
   void clearLights()
   {
      for (EncounterLight* light : lights())
         delete light;
      lights().clear();
   }

   LevelGenSettings* settings = nullptr;
   ComplexRecurseState* state = nullptr;
   Vector<RoomLightProfile*> profiles;
};

TEST_F(RoomLighting, EdgeLightsStandInFrontOfEachPickedEdge)
{
   // Five lights are asked of three edges. An edge is picked at most once, so three lights are the
   // result.
   RoomLightProfile* edge = profile("edge", 5);
   edge->lightDistFromWall = 15;
   // The radius is the room's longestEdge times this: 40 * 2 = 80.
   edge->lightRangeRoomSizeModifier = 2;
   settings->roomLightProfiles[0] = edge;
   room();
   LevelGen::lightGeneratedRooms(*script, *settings, *encounter->triggers[0]);
   ASSERT_EQ(lights().size(), 3u);
   // Each light stands 15 in from the middle of one of the three edges, inside the room.
   S32 found = 0;
   // The edge middles are (50, 0), (100, 50) and (50, 100); moving each 15 towards the room's
   // centre gives these points.
   const Point2F expected[3] = {Point2F(50, 15), Point2F(85, 50), Point2F(50, 85)};
   for (const Point2F& p : expected)
      for (EncounterLight* light : lights())
         found += (light->position - p).len() < 1e-3f;
   EXPECT_EQ(found, 3);
   for (EncounterLight* light : lights())
      EXPECT_EQ(light->radius, 80.0f);
}

TEST_F(RoomLighting, ACountRangeGivenBackwardsUsesItsMinimum)
{
   // Drawn from 2 to 1 the count would wrap past the range; the minimum is taken as it stands.
   RoomLightProfile* edge = profile("edge", 2);
   // profile() set both ends to 2, so this leaves a minimum of 2 above a maximum of 1.
   edge->maxNLights = 1;
   settings->roomLightProfiles[0] = edge;
   room();
   LevelGen::lightGeneratedRooms(*script, *settings, *encounter->triggers[0]);
   // The room has three edges to offer, so 2 comes from the count and not from running out of
   // edges.
   EXPECT_EQ(lights().size(), 2u);
}

TEST_F(RoomLighting, ProbeTwoSideWhenTheRoomHoldsNeither)
{
   RoomLightProfile* edge = profile("edge", 1);
   settings->roomLightProfiles[0] = edge;
   ComplexRoomRecord& record = room();
   // Leaves edge 0 as the room's one listed edge; the other two stay in wallEdges but no longer
   // belong to the record.
   record.edgeCount = 1;
   // An edge far from the room: neither probe is inside.
   state->wallEdges[0] = WallEdgeRecord::between(Point2F(500, 0), Point2F(600, 0));
   LevelGen::lightGeneratedRooms(*script, *settings, *encounter->triggers[0]);
   ASSERT_EQ(lights().size(), 1u);
   // The edge's middle is (550, 0). With no probe inside the room the light still goes up, on the
   // +y side, at the profile's default distance of 15.
   EXPECT_EQ(lights()[0]->position, Point2F(550, 15));
}

TEST_F(RoomLighting, CentralLightsAndProfilesPastTheFirstGap)
{
   // A central profile gives one light at the middle of the room even with a count of 3. Slot 1
   // stays empty, which ends the list, so the edge profile in slot 2 adds nothing.
   settings->roomLightProfiles[0] = profile("central", 3);
   settings->roomLightProfiles[2] = profile("edge", 3);
   room();
   LevelGen::lightGeneratedRooms(*script, *settings, *encounter->triggers[0]);
   ASSERT_EQ(lights().size(), 1u);
   EXPECT_EQ(lights()[0]->position, Point2F(50, 50));

   // Closed and solid rooms get no room lights; an unknown type draws the count and lights nothing.
   clearLights();
   state->roomRecords[0].closed = true;
   LevelGen::lightGeneratedRooms(*script, *settings, *encounter->triggers[0]);
   EXPECT_TRUE(lights().empty());
   state->roomRecords[0].closed = false;
   // Changes the profile already in slot 0. The room is open again, so the missing light is due to
   // the type alone.
   settings->roomLightProfiles[0]->lightingType = gInternTable->intern("spotlight");
   LevelGen::lightGeneratedRooms(*script, *settings, *encounter->triggers[0]);
   EXPECT_TRUE(lights().empty());
}

TEST_F(RoomLighting, RoomProfilesAreDrawnByChanceAmongThoseTheRoomFits)
{
   // The room's size is 40: a profile for rooms of 50 and more, and one for rooms up to 30, never
   // come into the draw, however likely.
   struct Entry
   {
      const char* material;
      // A size of -1 sets no limit on that side. Both limits include their own value: "one" ends
      // at 40, "three" starts at 40, and the room of 40 fits both.
      F32 chance, minSize, maxSize;
   } entries[] = {
       {"tooSmall", 100, 50, -1}, {"one", 1, -1, 40}, {"tooBig", 100, -1, 30}, {"three", 3, 40, -1}};
   for (S32 i = 0; i < 4; i++)
   {
      RoomLightProfile* made = profile("central", 1);
      made->material = gInternTable->intern(entries[i].material);
      made->chance = entries[i].chance;
      made->minRoomSize = entries[i].minSize;
      made->maxRoomSize = entries[i].maxSize;
      settings->roomLightProfiles[i] = made;
   }
   room();
   S32 ones = 0;
   for (S32 s = 1; s <= 40; s++)
   {
      // Small seeds start with small draws; these spread over the range.
      const S32 seed = s * 48271;
      SCOPED_TRACE(seed);
      clearLights();
      // The draw is scaled by the fitting chances' sum, 4: below 1 picks "one", else "three".
      Platform::setRandomSeed(seed);
      // Takes the first number of the seed to foretell the pick. A draw of 0.1 gives 0.4 and picks
      // "one"; 0.5 gives 2.0 and picks "three".
      const F32 x = Platform::randomUnitFloat() * 4.0f;
      // Seeding again lets the lighting code start from the same number just looked at. This holds
      // only while the profile pick is its first draw.
      Platform::setRandomSeed(seed);
      LevelGen::lightGeneratedRooms(*script, *settings, *encounter->triggers[0]);
      ASSERT_EQ(lights().size(), 1u);
      EXPECT_STREQ(lights()[0]->material, x < 1.0f ? "one" : "three");
      ones += x < 1.0f;
   }
   // Without both outcomes among the 40 seeds, the comparison above would have checked only one
   // branch.
   EXPECT_GT(ones, 0) << "both profiles are drawn";
   EXPECT_LT(ones, 40);
}

TEST_F(RoomLighting, CornerChancesAddUp)
{
   for (S32 k = 0; k < 2; k++)
   {
      // The type "none" places no light inside a room, so this profile acts only through its
      // corner flag.
      RoomLightProfile* corner = profile("none", 1);
      corner->isOutsideCornerLight = true;
      corner->chance = 0.25f;
      settings->roomLightProfiles[k] = corner;
   }
   // Reaches 200 or more past the room on each side, so no corner's light point falls off the lot.
   GameTrigger* lot = new GameTrigger("lot", ccwRect(-200, -200, 600, 600));
   encounter->pushTrigger(lot);
   ComplexRoomRecord record;
   record.zone = new GameTrigger("complexRecurseRoom_2_2", ccwRect(0, 0, 100, 100));
   encounter->pushTrigger(record.zone);
   // A closed room gets no room lights but its outer corners are still lit, so the first random
   // draw belongs to a corner.
   record.closed = true;
   state->roomRecords.push_back(record);
   for (S32 s = 1; s <= 12; s++)
   {
      SCOPED_TRACE(s);
      clearLights();
      Platform::setRandomSeed(s);
      // Corner lights draw their pick first at each corner; no room-light draw comes before.
      const F32 x = Platform::randomUnitFloat();
      Platform::setRandomSeed(s);
      LevelGen::lightGeneratedRooms(*script, *settings, *lot);
      // The first corner lights exactly when its draw is below 0.25 + 0.25, on its outward bisector.
      bool atFirstCorner = false;
      // The other three corners make draws of their own and may add lights, so the test looks for
      // this one point and does not count.
      for (EncounterLight* light : lights())
         atFirstCorner = atFirstCorner || (light->position - Point2F(-30, -30)).len() < 1e-3f;
      EXPECT_EQ(atFirstCorner, x < 0.5f);
   }
}

TEST_F(RoomLighting, CornersTurnAndEdgeLimitsAndTheTwoFallbackDirections)
{
   RoomLightProfile* corner = profile("none", 1);
   corner->isOutsideCornerLight = true;
   corner->chance = 1.0f;
   settings->roomLightProfiles[0] = corner;
   struct Row
   {
      const char* what;
      RectF lot;
      Vector<Point2F> room;
      /// A light must stand within 1 of this point (none: NaN), and none within 45 of 'absent'.
      Point2F present, absent;
      // A count of -1 is not checked, as in the rows where the small lot also limits the other
      // corners.
      S32 count;
   };
   // Comparisons with NaN are false, so a row without a point matches no light in either test
   // below and needs no branch of its own.
   const F32 none = std::nanf("");
   // Position 1 is between the two bottom corners, so the new point dents the long side inwards. A
   // rise of 7.8 over 100 is about 4.46 degrees on each side, 8.9 together.
   Vector<Point2F> turn9 = ccwRect(0, 0, 200, 100), turn11 = ccwRect(0, 0, 200, 100);
   turn9.insert(1, Point2F(100, 7.8f));  // a turn of 8.9 degrees
   turn11.insert(1, Point2F(100, 9.7f)); // 11.1 degrees
   // Outside the corner at the origin lie 270 degrees, from the left side round to the bottom one.
   // A sixth is 45 degrees and points to (-30, 30); five sixths are 225 and point to (30, -30).
   // Each point is about 42.4 from the corner. The third row's lot starts at x = -10, which rules
   // out the first two directions.
   const Row rows[] = {
       // The outward bisector of the corner at the origin points to (-30, -30); with that point off
       // the lot, the direction a sixth of the turn from the back edge, then five sixths, is taken.
       {"bisector", RectF(-200, -200, 600, 600), ccwRect(0, 0, 100, 100), Point2F(-30, -30),
        Point2F(none, none), 4},
       {"near the back edge", RectF(-200, -10, 600, 600), ccwRect(0, 0, 100, 100), Point2F(-30, 30),
        Point2F(-30, -30), -1},
       {"near the forward edge", RectF(-10, -200, 600, 600), ccwRect(0, 0, 100, 100), Point2F(30, -30),
        Point2F(-30, 30), -1},
       {"edges of 24 light no corner", RectF(-200, -200, 600, 600), ccwRect(0, 0, 24, 100),
        Point2F(none, none), Point2F(none, none), 0},
       {"edges of 25 light every corner", RectF(-200, -200, 600, 600), ccwRect(0, 0, 25, 100),
        Point2F(none, none), Point2F(none, none), 4},
       {"a turn of 9 degrees lights nothing", RectF(-200, -200, 600, 600), turn9, Point2F(none, none),
        Point2F(100, 7.8f), 4},
       {"a turn of 11 degrees lights", RectF(-200, -200, 600, 600), turn11, Point2F(none, none),
        Point2F(none, none), 5},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      clearLights();
      encounter->clear();
      // The records point at zones of the row before, so they are emptied along with the
      // encounter.
      state->roomRecords.clear();
      GameTrigger* lot = new GameTrigger(
          "lot", ccwRect(row.lot.point.x, row.lot.point.y, row.lot.extent.x, row.lot.extent.y));
      encounter->pushTrigger(lot);
      ComplexRoomRecord record;
      record.zone = new GameTrigger("complexRecurseRoom_3_3", row.room);
      encounter->pushTrigger(record.zone);
      // A solid room gets no room lights, so each light found here comes from a corner.
      record.solid = true;
      state->roomRecords.push_back(record);
      LevelGen::lightGeneratedRooms(*script, *settings, *lot);
      if (row.count >= 0)
      {
         EXPECT_EQ(S32(lights().size()), row.count);
      }
      bool present = false;
      for (EncounterLight* light : lights())
      {
         present = present || (light->position - row.present).len() < 1.0f;
         // Written as "not nearer than 45" because a NaN distance must pass; a check for at least
         // 45 would fail on it. The limit is a little over the 42.4 between a corner and its
         // light, so it also catches a light from the flat corner itself.
         EXPECT_FALSE((light->position - row.absent).len() < 45.0f)
             << light->position.x << " " << light->position.y;
      }
      EXPECT_EQ(present, !std::isnan(row.present.x));
   }
}

TEST_F(RoomLighting, RandomSubsetTakesEachOnce)
{
   Vector<S32> candidates;
   for (S32 i = 0; i < 3; i++)
      candidates.push_back(i);
   Vector<S32> out;
   // An entry already in the output must survive: picks are appended.
   out.push_back(99);
   LevelGen::pickRandomSubset(candidates, 5, out);
   ASSERT_EQ(out.size(), 4u);
   EXPECT_EQ(out[0], 99);
   // The three picks are 0, 1 and 2 in some order. The sum is the same for each order, and the
   // checks below rule out repeats.
   EXPECT_EQ(out[1] + out[2] + out[3], 3);
   EXPECT_NE(out[1], out[2]);
   EXPECT_NE(out[2], out[3]);
   EXPECT_NE(out[1], out[3]);
}

TEST(FloorTextures, DrawWalksTheChances)
{
   LevelGenSettings settings;
   settings.buildingFloorTextures[0] = gInternTable->intern("a");
   // A slot can list several names, split by tabs or newlines. The function returns the slot's
   // index and leaves the choice within it open.
   settings.buildingFloorTextures[1] = gInternTable->intern("b\tc\nd");
   settings.buildingFloorTextureChance[0] = 0.5f;
   settings.buildingFloorTextureChance[1] = 0.5f;
   // The chances are added up slot by slot: 0.7 is past the first 0.5 but below 1.0, so slot 1 is
   // taken.
   EXPECT_EQ(LevelGen::floorTextureList(settings, 0.7f), 1);
   EXPECT_EQ(LevelGen::floorTextureList(settings, 0.2f), 0);
   settings.buildingFloorTextureChance[1] = 0.1f;
   // The chances now reach only 0.6, so a draw of 0.7 runs past the last slot and no list is
   // chosen.
   EXPECT_EQ(LevelGen::floorTextureList(settings, 0.7f), -1);
   settings.buildingFloorTextures[0] = gInternTable->intern("");
   EXPECT_EQ(LevelGen::floorTextureList(settings, 0.1f), -1);
}

/// The names of the encounter's zones that start with the prefix, in list order.
std::vector<std::string> zoneNames(Encounter& encounter, const char* prefix)
{
   std::vector<std::string> names;
   // The search is allowed to match at position 0 only and minds case, so "room" does not pick up
   // the "solidRoom" zones.
   for (GameTrigger* trigger : encounter.triggers)
      if (std::string(trigger->name).rfind(prefix, 0) == 0)
         names.push_back(trigger->name);
   return names;
}

TEST_F(RoomLighting, RoomZonesSubGenerationAndFloorsByTheKindOfRoom)
{
   // One building: a plain room, a room turned by 30 degrees, a closed, a solid and a foyer record.
   const struct
   {
      const char* name;
      // The turned outline is a 100 by 50 rectangle: its long side runs to 100 * (cos 30, sin 30)
      // = (86.6025, 50), its short one to (-25, 43.3013).
      Vector<Point2F> outline;
      bool closed;
      bool solid;
      bool foyer;
   } rows[] = {
       {"plain", ccwRect(0, 0, 100, 100), false, false, false},
       {"turned",
        {Point2F(0, 0), Point2F(86.6025f, 50), Point2F(61.6025f, 93.3013f), Point2F(-25, 43.3013f)},
        false,
        false,
        false},
       {"closed", ccwRect(200, 0, 100, 100), true, false, false},
       {"solid", ccwRect(300, 0, 100, 100), false, true, false},
       {"foyer", ccwRect(400, 0, 100, 100), false, false, true},
   };
   for (const auto& row : rows)
   {
      GameTrigger* zoneMade = new GameTrigger(row.name, row.outline);
      encounter->pushTrigger(zoneMade);
      ComplexRoomRecord record;
      record.zone = zoneMade;
      // Taken before the push, so it equals the record's own place in roomRecords.
      record.index = S32(state->roomRecords.size());
      record.buildingIndex = 0;
      record.closed = row.closed;
      record.solid = row.solid;
      record.isFoyer = row.foyer;
      state->roomRecords.push_back(record);
   }
   settings->useInteriorSubGen = true;
   settings->interiorSubGen = gInternTable->intern("inside");
   settings->buildingFloorTextures[0] = gInternTable->intern("wood\ttiles\nstone");
   settings->buildingFloorTextureChance[0] = 1;
   GameTrigger* lot = new GameTrigger("lot", ccwRect(-100, -100, 700, 300));
   encounter->pushTrigger(lot);
   // The pass is built directly and given one building by hand, so only the three steps called
   // below run, without cutting a lot or raising room walls first.
   BuildingPass pass(*script, *lot, *settings, nullptr, false, false);
   BuildingRecord building;
   building.index = 0;
   pass.buildings.push_back(building);
   const U32 wallsBefore = encounter->terrain->walls.size();

   pass.interiorSubGenZones();
   pass.roomZones();
   pass.floorTextures();

   // Open rooms only: the turned one names its rotation, the plain one only its seed.
   const std::vector<std::string> subGen = zoneNames(*encounter, "subGenZone*");
   ASSERT_EQ(subGen.size(), 2u);
   EXPECT_EQ(subGen[0].rfind("subGenZone*inside*randomSeed=", 0), 0u) << subGen[0];
   EXPECT_EQ(subGen[1].rfind("subGenZone*inside*rot=1*angle=30*centerX=", 0), 0u) << subGen[1];
   // Plain and turned count as rooms, closed and solid as solid rooms. The foyer gets a zone of
   // neither kind.
   EXPECT_EQ(zoneNames(*encounter, "room").size(), 2u);
   EXPECT_EQ(zoneNames(*encounter, "solidRoom").size(), 2u);
   ASSERT_EQ(state->complexRooms.size(), 2u);
   EXPECT_EQ(state->complexRooms[1].zone, state->roomRecords[1].zone);

   // The two open rooms and the closed one get floors; the solid room and the foyer none. A closed
   // room's floor is the no-go floor, walled over its outline.
   const std::vector<std::string> floors = zoneNames(*encounter, "texture*");
   ASSERT_EQ(floors.size(), 3u);
   for (U32 i = 0; i < 2; i++)
   {
      // "texture*" is 8 characters long, and the name runs from there to the last star:
      // "texture*wood*5" gives 12 - 8 = 4 characters, "wood".
      const std::string texture = floors[i].substr(8, floors[i].rfind('*') - 8);
      EXPECT_TRUE(texture == "wood" || texture == "tiles" || texture == "stone") << floors[i];
   }
   // Floors follow the order of the records, so the closed room comes third, after the two open
   // ones.
   EXPECT_EQ(floors[2].rfind("texture*MissionNoGoAreaFloor01*", 0), 0u) << floors[2];
   EXPECT_EQ(encounter->terrain->walls.size(), wallsBefore + 1);
}

/// A lot cut into rooms by fixed calls, built with doors, windows, a style, textures and lights.
class BuildingHashes : public RoomLighting
{
protected:
   // Builds one whole level from a seed and returns a hash of it. What could differ between two
   // calls, the encounter, the id counters and the random seed, is set afresh first, so that equal
   // seeds can give equal hashes.
   U64 build(S32 seed)
   {
      script->newEncounter();
      // newEncounter() replaces the current encounter, so both fixture pointers must be fetched
      // again before anything uses them.
      encounter = script->getEncounter();
      state = &LevelGen::complexRecurseStateOf(*script);
      Con::evaluateScript("$genId = 1; $roomId = 0;");
      seedBoth(seed);
      encounter->pushTrigger(new GameTrigger("lotZone", ccwRect(200, 300, 600, 400)));
      eval("prep.initComplexRecurse(\"lotZone\");");
      eval("prep.subDivideTriggerFromVert(\"lotZone\", 0, 200, 250, 1, \"complexRecurseRoom\");");
      eval("prep.subDivideTriggerFromVert(\"lotZone\", 2, 150, 200, 0, \"complexRecurseRoom\");");
      eval("prep.subDivideTriggerFromVert(\"lotZone\", 3, 120, 120, 1, \"complexRecurseCutIn\");");
      eval("prep.complexRecurseCreateGeometry(\"lotZone\", \"cfg\", true, \"\", false, false);");
      U64 hash = 1469598103934665603ull;
      // Each byte is xored in before the multiply, so the order of bytes counts as well as their
      // values. The unsigned product wraps at 64 bits by definition.
      auto mix = [&](const void* data, size_t size)
      {
         const unsigned char* bytes = static_cast<const unsigned char*>(data);
         for (size_t i = 0; i < size; i++)
         {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
         }
      };
      const std::string saved = savedBytes();
      mix(saved.data(), saved.size());
      for (EncounterLight* light : lights())
      {
         // Mixes the raw bytes of the floats, so a change in the last bit of a position, or in the
         // order of the lights, gives another hash.
         mix(&light->position, sizeof(light->position));
         mix(&light->radius, sizeof(light->radius));
      }
      return hash;
   }
   static void seedBoth(S32 value) { seed(value); }
};

TEST_F(BuildingHashes, SameSeedSameWalls)
{
   settings->wallKinds[0].wallWidth = 6;
   settings->wallKinds[0].doorChance = 0.5f;
   settings->wallKinds[0].doorLength = 40;
   settings->wallKinds[1].wallWidth = 6;
   settings->wallKinds[1].doorChance = 0.3f;
   settings->wallKinds[1].windowChance = 0.3f;
   settings->wallKinds[1].doorLength = 40;
   settings->wallKinds[1].windowLength = 30;
   settings->wallKinds[3].wallWidth = 8;
   settings->wallKinds[3].windowChance = 0.5f;
   settings->wallKinds[3].windowLength = 40;
   settings->wallKinds[3].wallStyleChance = 0.3f;
   settings->wallKinds[3].wallStyle = gInternTable->intern("brick");
   settings->doorEdgeSpace = 10;
   settings->buildingFloorTextures[0] = gInternTable->intern("wood\ttiles");
   settings->buildingFloorTextureChance[0] = 1;
   settings->useFoyerSubgen = true;
   settings->foyerSubgen = gInternTable->intern("hall");
   settings->roomLightProfiles[0] = profile("edge", 2);
   RoomLightProfile* corner = profile("none", 1);
   corner->isOutsideCornerLight = true;
   corner->chance = 0.5f;
   settings->roomLightProfiles[1] = corner;

   U64 hashes[3];
   for (S32 s = 1; s <= 3; s++)
      hashes[s - 1] = build(s);
   // Seeds 2 and 1 are built again after other levels, so anything carried over from one build to
   // the next would show here. The checks below look at this last level, seed 1.
   EXPECT_EQ(build(2), hashes[1]);
   EXPECT_EQ(build(1), hashes[0]);
   EXPECT_NE(hashes[0], hashes[1]);
   // Walls were raised, zones published and lights placed.
   EXPECT_FALSE(encounter->terrain->walls.empty());
   EXPECT_NE(encounter->findTriggerWithPrefix("room"), nullptr);
   EXPECT_NE(encounter->findTriggerWithPrefix("texture*"), nullptr);
   EXPECT_NE(encounter->findTrigger("FUCK YEAH"), nullptr);
   EXPECT_FALSE(lights().empty());
   // Checked in: a change here is a change of the generated level, made on purpose.
   const U64 expected[3] = {11580356476974087800ull, 1608327217543695446ull, 7682426802904506075ull};
   // Writes the actual hashes to the test report before they are compared, so the new values can
   // be read there when a level changes on purpose.
   for (S32 s = 0; s < 3; s++)
      RecordProperty(("hash" + std::to_string(s + 1)).c_str(), std::to_string(hashes[s]));
   for (S32 s = 0; s < 3; s++)
      EXPECT_EQ(hashes[s], expected[s]) << "seed " << s + 1;
}
} // namespace RoomLightingTest
