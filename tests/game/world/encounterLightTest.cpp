/*
 * Checks how a light's visible area is swept and what is made of it. The geometry tests feed wall
 * segments to the sweep, which keeps those that touch the clip square, orders their ends by angle
 * round the centre and puts out pairs of rim points, one pair per triangle. The fixture tests put
 * lights into the turn state's terrain and follow the dirty flag: a sweep clears it, and moving
 * the light or a blast within reach calls for a new one. Mesh, debug lines and script functions
 * are then checked against the swept result.
 */
#include "game/world/encounterLight.h"
#include "console/console.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/lightFanSupport.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/sim/debugDrawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using LightTest::addBoxOutline;
using LightTest::fanCovers;

namespace
{
class EncounterLights : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      TurnFixture::SetUp();
      // This setting is global, so it is put to true both before and after each test; no test then
      // depends on a value left by another.
      gRejectBackfacingLightSurfaces = true;
   }
   void TearDown() override
   {
      gRejectBackfacingLightSurfaces = true;
      TurnFixture::TearDown();
   }

   // The light goes into the terrain's list, where the manager and the script functions find it.
   // It casts shadows and is dirty to begin with, so a test that wants the plain disc turns the
   // shadows off before the first sweep.
   EncounterLight* addLight(const Point2F& at, F32 radius)
   {
      EncounterLight* light = new EncounterLight(ColorF(1, 1, 1, 1), radius, false);
      light->setPosition(at);
      state->terrain->lights.push_back(light);
      return light;
   }
};

TEST(LightVisibilityGeometry, CrossingAndTriangleTests)
{
   struct CrossCase
   {
      Point2F a, b, c, d;
      bool crosses;
      const char* what;
   } crossCases[] = {
       {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, "an X"},
       {{0, 0}, {1, 0}, {1, 0}, {1, 1}, true, "touching at an end counts"},
       {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false, "parallel"},
       {{0, 0}, {1, 0}, {2, -1}, {2, 1}, false, "beyond the end of the first"},
       {{0, 0}, {1, 0}, {0.5f, 0}, {2, 0}, false, "collinear overlap: the zero denominator fails"},
   };
   for (const CrossCase& c : crossCases)
      EXPECT_EQ(segmentsCross(c.a.x, c.a.y, c.b.x, c.b.y, c.c.x, c.c.y, c.d.x, c.d.y), c.crosses) << c.what;
   Point2F at;
   // The optional last argument receives the meeting point: the vertical line at x = 1 meets the x
   // axis at (1, 0).
   ASSERT_TRUE(segmentsCross(0, 0, 4, 0, 1, -1, 1, 3, &at));
   EXPECT_EQ(at, Point2F(1, 0));

   // The slanted side is the line x + y = 10, so (6, 6) with a sum of 12 lies outside and (0.5, 9)
   // with 9.5 lies inside.
   const Point2F a(0, 0), b(10, 0), c(0, 10);
   struct InsideCase
   {
      Point2F p;
      bool inside;
   } insideCases[] = {
       {{2, 2}, true}, {{6, 6}, false}, {{-1, 1}, false}, {{5, -0.1f}, false}, {{0.5f, 9}, true}};
   for (const InsideCase& probe : insideCases)
      EXPECT_EQ(pointInTriangle2D(probe.p, a, b, c), probe.inside) << probe.p.x << "," << probe.p.y;

   // At equal angles begin ends sort first; otherwise by angle.
   LightEndpoint beginAt1, endAt1, endAt0;
   // The end at angle 0 keeps its default values, and the last two checks need that default angle
   // to be below 1. They show that the angle outranks the begin flag.
   beginAt1.angle = endAt1.angle = 1.0f;
   beginAt1.begin = true;
   EXPECT_EQ(compareLightEndpoints(&beginAt1, &endAt1), -1);
   EXPECT_EQ(compareLightEndpoints(&endAt1, &beginAt1), 1);
   EXPECT_EQ(compareLightEndpoints(&endAt1, &endAt1), 0);
   EXPECT_EQ(compareLightEndpoints(&endAt0, &beginAt1), -1);
   EXPECT_EQ(compareLightEndpoints(&beginAt1, &endAt0), 1);
}

TEST(LightVisibilityGeometry, SegmentsKeptAndDroppedByTheClipSquare)
{
   LightVisibility visibility;
   visibility.setClipSquare(Point2F(0, 0), 100);
   const Point2F n(0, 1);
   visibility.addSegment(Point2F(5, 5), Point2F(5, 5), n);          // degenerate
   visibility.addSegment(Point2F(300, 300), Point2F(400, 300), n);  // wholly outside
   visibility.addSegment(Point2F(50, 0), Point2F(5000, 0), n);      // one end inside: kept whole
   visibility.addSegment(Point2F(-500, 10), Point2F(500, 10), n);   // both ends out but crossing
   visibility.addSegment(Point2F(-500, 200), Point2F(500, 200), n); // both out, passing by
   // The third and fourth segments remain. Their ends are stored as given, 5000 and -500, not cut
   // at the square.
   ASSERT_EQ(visibility.segments.size(), 2u);
   EXPECT_EQ(visibility.segments[0].second->x, 5000.0f);
   EXPECT_EQ(visibility.segments[1].first->x, -500.0f);
   ASSERT_EQ(visibility.endpoints.size(), 4u);
   // Endpoints are stored two to a segment in the order of adding, so the fourth one belongs to
   // segment 1.
   EXPECT_EQ(visibility.endpoints[3]->segment, 1);

   // Begin flags follow the shorter turn from the first end to the second, also across the seam
   // at pi.
   visibility.setCentre(Point2F(0, 0));
   // Both ends of this segment lie at angle 0 from the centre, so the turn between them is zero;
   // even then exactly one end has to be the begin.
   EXPECT_TRUE(visibility.segments[0].first->begin != visibility.segments[0].second->begin);
   LightVisibility seam;
   seam.setClipSquare(Point2F(0, 0), 100);
   // Seen from the centre the ends lie at about 3.04 and -3.04 radians. The plain difference is
   // about -6.08, but the shorter way round is about +0.2, which makes the first end the begin.
   seam.addSegment(Point2F(-10, 1), Point2F(-10, -1), n);
   seam.setCentre(Point2F(0, 0));
   EXPECT_TRUE(seam.segments[0].first->begin) << "from just below pi to just above -pi is a positive turn";
   EXPECT_FALSE(seam.segments[0].second->begin);
}

TEST(LightVisibilityGeometry, WhichSegmentHidesWhichFromTheCentre)
{
   // The fourth and fifth rows are the same pair of walls swapped, so the answer depends on which
   // wall is asked about. On the ray towards (10, 30) the flat wall is met first, at about (3.3,
   // 10), and therefore hides the leaning one.
   struct Case
   {
      Point2F a1, a2, b1, b2;
      bool aHidesB;
      const char* what;
   } cases[] = {
       {{-5, 10}, {5, 10}, {-5, 20}, {5, 20}, true, "a nearer wall in front of a farther one"},
       {{-5, 20}, {5, 20}, {-5, 10}, {5, 10}, false, "the farther wall hides nothing"},
       {{-2, 10}, {2, 10}, {-20, 30}, {20, 30}, true, "a short near wall before a wide far one"},
       {{0, 10}, {10, 10}, {0, 10}, {10, 30}, true, "walls meeting at a corner, the other leaning away"},
       {{0, 10}, {10, 30}, {0, 10}, {10, 10}, false, "walls meeting at a corner, seen from the far one"},
       {{10, 0}, {10, 5}, {-10, 0}, {-10, 5}, false, "walls on opposite sides share no turn"},
   };
   LightVisibility visibility;
   for (const Case& c : cases)
   {
      // One object serves all the rows; without the reset the segments of earlier rows would stay
      // and indices 0 and 1 would no longer be this row's walls.
      visibility.reset();
      visibility.setClipSquare(Point2F(0, 0), 100);
      visibility.addSegment(c.a1, c.a2, Point2F(0, -1));
      visibility.addSegment(c.b1, c.b2, Point2F(0, -1));
      ASSERT_EQ(visibility.segments.size(), 2u) << c.what;
      EXPECT_EQ(
          LightVisibility::segmentInFront(visibility.segments[0], visibility.segments[1], Point2F(0, 0)),
          c.aHidesB)
          << c.what;
   }
}

TEST(LightVisibilityGeometry, DiscWithoutWallsAndShadowsOfWalls)
{
   LightVisibility visibility;
   visibility.build(Point2F(100, 50), 300, nullptr, true);
   ASSERT_EQ(visibility.output.size(), 128u) << "64 triangles";
   // The output holds only the two rim points of each triangle and leaves the centre out, which is
   // why 128 points make 64 triangles.
   for (const LightOutputPoint& p : visibility.output)
   {
      EXPECT_NEAR(Point2F(p.x - 100, p.y - 50).len(), 300.0f, 0.01f);
      EXPECT_EQ(p.colour, ColorI(255, 255, 255, 255));
   }
   EXPECT_TRUE(fanCovers(visibility, Point2F(300, 50)));
   // This point lies 305 from the centre, just past the radius of 300.
   EXPECT_FALSE(fanCovers(visibility, Point2F(100, 355)));

   // A box east of the light: its far side shadows what lies beyond; with culling the near side
   // lets the light into the box, without it the near side stops the light.
   Vector<OutlineEdge> edges;
   addBoxOutline(edges, 200, 0, 240, 100);
   // The probe beside the shadow lies on a ray that passes x = 200 at y = 125, clear of the box,
   // which ends at y = 100. The probe behind the box lies straight east of the light, so its ray
   // runs through both the near and the far side.
   struct Probe
   {
      Point2F at;
      bool litCulled;
      bool litBothSides;
      const char* what;
   } probes[] = {
       {{300, 50}, false, false, "behind the box"},      {{220, 50}, true, false, "inside the box"},
       {{150, 50}, true, true, "between light and box"}, {{300, 200}, true, true, "beside the shadow"},
       {{-150, 50}, true, true, "the other way"},
   };
   for (bool reject : {true, false})
   {
      visibility.build(Point2F(100, 50), 300, &edges, reject);
      for (const Probe& probe : probes)
         EXPECT_EQ(fanCovers(visibility, probe.at, 0.0f), reject ? probe.litCulled : probe.litBothSides)
             << probe.what << (reject ? " with culling" : " without culling");
   }

   // Seen from below, the box's corner must not let the light into the wall beside it.
   visibility.build(Point2F(220, -80), 150, &edges, true);
   // The ray to this point enters through the bottom at about x = 235 and meets the right side at
   // about y = 25, one unit short of the probe. Only the right side can stop it, so its corner
   // must not be passed over in the sweep.
   EXPECT_FALSE(fanCovers(visibility, Point2F(241, 30), 0.0f)) << "behind the right side";
   EXPECT_TRUE(fanCovers(visibility, Point2F(220, 30), 0.0f)) << "inside, through the culled bottom";

   // Low walls never shadow.
   Vector<OutlineEdge> low;
   addBoxOutline(low, 200, 0, 240, 100, true);
   visibility.build(Point2F(100, 50), 300, &low, true);
   EXPECT_EQ(visibility.output.size(), 128u);

   // The same walls twice give the same triangles, endpoint ties included.
   Vector<OutlineEdge> ties;
   addBoxOutline(ties, 200, 0, 240, 100);
   addBoxOutline(ties, 300, -20, 340, 120);
   addBoxOutline(ties, 240, 0, 260, 100); // touches the first
   LightVisibility again;
   // One object has been through several builds and the other is new, so anything left over from
   // an earlier build would show as a difference too. The touching boxes share corners at x = 240,
   // which gives endpoints at equal angles.
   visibility.build(Point2F(100, 50), 300, &ties, true);
   again.build(Point2F(100, 50), 300, &ties, true);
   ASSERT_EQ(visibility.output.size(), again.output.size());
   for (U32 i = 0; i < visibility.output.size(); i++)
      EXPECT_TRUE(visibility.output[i].x == again.output[i].x && visibility.output[i].y == again.output[i].y)
          << i;
}

TEST_F(EncounterLights, RecordDefaultsCopiesAndRebuilds)
{
   EncounterLight plain;
   EXPECT_EQ(plain.radius, 300.0f);
   EXPECT_EQ(plain.fade, 0.0f);
   EXPECT_EQ(plain.brightness, 1.0f);
   EXPECT_TRUE(plain.castsShadows && plain.dirty && plain.enabled);
   EXPECT_FALSE(plain.hardEdge || plain.startLit);
   EXPECT_STREQ(plain.material, "DefaultGameLightMaterial");
   EXPECT_STREQ(plain.renderBin, "EncounterLightBin");
   EXPECT_EQ(EncounterLight(ColorF(1, 0, 0, 1), 50, true).fade, 1.0f);

   EncounterLight* light = addLight(Point2F(100, 50), 300);
   light->brightness = 2.0f;
   addBoxOutline(state->terrain->outlineEdges, 200, 0, 240, 100);
   U32 vertices = 0, indices = 0;
   // Asking for the size runs the pending sweep first. The counts therefore already include the
   // box, and the caller can size its buffers from them.
   light->meshSize(vertices, indices);
   EXPECT_FALSE(light->dirty);
   // The unshadowed disc would need 64 * 3 = 192 vertices.
   EXPECT_NE(vertices, 192u) << "the shadow changes the disc";
   EXPECT_EQ(vertices, indices);
   EXPECT_EQ(vertices, light->visibility.output.size() / 2 * 3);
   EXPECT_FALSE(fanCovers(light->visibility, Point2F(300, 50)));

   // The copy keeps the settings, not the sweep.
   EncounterLight copy(*light);
   // Having no sweep of its own, the copy must start dirty, or it would count as up to date with
   // an empty output.
   EXPECT_TRUE(copy.dirty);
   EXPECT_TRUE(copy.visibility.output.empty());
   EXPECT_EQ(copy.brightness, 2.0f);
   EXPECT_EQ(copy.position, light->position);

   // Without shadows the walls are left out; without a turn state nothing is rebuilt.
   light->castsShadows = false;
   light->rebuild(false);
   EXPECT_FALSE(fanCovers(light->visibility, Point2F(300, 50))) << "not dirty: nothing recomputed";
   light->rebuild(true);
   EXPECT_EQ(light->visibility.output.size(), 128u);
   light->setPosition(Point2F(0, 0));
   TurnState* running = manager->getTurnState();
   manager->setTurnState(nullptr);
   // Even a forced rebuild does nothing without a turn state. The light stays dirty, so the move
   // to its new position is still waiting to be swept.
   light->rebuild(true);
   EXPECT_TRUE(light->dirty);
   manager->setTurnState(running);
}

TEST_F(EncounterLights, EndpointDebugLinesFollowGde)
{
   EncounterLight* light = addLight(Point2F(0, 0), 100);
   light->castsShadows = false;
   light->rebuild(true);
   ASSERT_EQ(light->visibility.endpoints.size(), 128u) << "the rim's 64 segments";
   DebugDrawer* drawer = DebugDrawer::instance();
   ASSERT_NE(drawer, nullptr);
   // Lines are drawn for the endpoints from index $gde upwards. A value of -1 switches them off,
   // and 128 is one past the last index, so neither may add a line.
   for (S32 off : {-1, 128})
   {
      Con::writeIntVariable("$gde", off);
      const DebugDrawer::DebugPrimitive* before = drawer->newest();
      light->update();
      EXPECT_EQ(drawer->newest(), before) << "$gde " << off;
   }
   // The last eight endpoints: their segment lines fade to 8 / 10 of the range.
   Con::writeIntVariable("$gde", 120);
   const DebugDrawer::DebugPrimitive* before = drawer->newest();
   light->update();
   const DebugDrawer::DebugPrimitive* last = drawer->newest();
   ASSERT_NE(last, before);
   EXPECT_EQ(last->kind, S32(DebugDrawer::Line));
   // The newest line belongs to the last of the eight endpoints, and its green and alpha are 0.8 *
   // 0.9 + 0.1 = 0.82.
   const F32 f = 0.8f * 0.9f + 0.1f;
   EXPECT_NEAR(last->color.green, f, 1e-5f);
   EXPECT_NEAR(last->color.alpha, f, 1e-5f);
   EXPECT_EQ(last->color.red, 0.0f);
   // The console variable outlives the test, so the lines are switched off again for whatever runs
   // next.
   Con::writeIntVariable("$gde", -1);
}

TEST_F(EncounterLights, DebugDrawShowsTheFanTheSquareAndWhenForcedThePolarPlot)
{
   EncounterLight* light = addLight(Point2F(12.5f, -3), 100);
   light->castsShadows = false;
   light->rebuild(true);
   ASSERT_EQ(light->visibility.output.size(), 128u);
   DebugDrawer* drawer = DebugDrawer::instance();
   ASSERT_NE(drawer, nullptr);
   struct Tally
   {
      U32 green = 0, red = 0, white = 0, labels = 0;
      std::string label;
   };
   // Walks the drawer's list from the newest entry back to the one that was newest before the
   // call, so only what this call drew is counted. A line in a colour other than the three
   // expected ones fails the test.
   auto drawAndCount = [&](bool forced)
   {
      const DebugDrawer::DebugPrimitive* before = drawer->newest();
      light->debugDraw(forced);
      Tally tally;
      for (const DebugDrawer::DebugPrimitive* p = drawer->newest(); p && p != before; p = p->next)
      {
         if (p->kind == S32(DebugDrawer::Label))
         {
            tally.labels++;
            tally.label = p->labelText;
            continue;
         }
         EXPECT_EQ(p->kind, S32(DebugDrawer::Line));
         const ColorF& c = p->color;
         if (c == ColorF(0, 1, 0, 1))
            tally.green++;
         else if (c == ColorF(1, 0, 0, 1))
            tally.red++;
         else if (c == ColorF(1, 1, 1, 1))
            tally.white++;
         else
            ADD_FAILURE() << "unexpected colour " << c.red << " " << c.green << " " << c.blue;
      }
      return tally;
   };
   // Per triangle two green spokes and a red rim line; the clip square's box in white.
   const Tally plain = drawAndCount(false);
   // 64 triangles give 64 * 2 = 128 spokes and 64 rim lines; the white lines are the 12 edges of a
   // box.
   EXPECT_EQ(plain.green, 128u);
   EXPECT_EQ(plain.red, 64u);
   EXPECT_EQ(plain.white, 12u);
   EXPECT_EQ(plain.labels, 0u);
   // Forced: the position label, and every rim side plotted once; the one side across the seam at
   // pi runs out to both edges of the plot, red and white, the others are green.
   const Tally forced = drawAndCount(true);
   EXPECT_EQ(forced.labels, 1u);
   EXPECT_EQ(forced.label, "12.500000,-3.000000");
   // Of the 64 rim sides, 63 are plotted in green and the one across the seam adds one red and one
   // white line, for totals of 191, 65 and 13.
   EXPECT_EQ(forced.green, 128u + 63u);
   EXPECT_EQ(forced.red, 64u + 1u);
   EXPECT_EQ(forced.white, 12u + 1u);
}

TEST_F(EncounterLights, BlastsFlagTheLightsThatReachThem)
{
   EncounterLight* reaching = addLight(Point2F(0, 0), 100);
   EncounterLight* edge = addLight(Point2F(0, 0), 10);  // squared distance exactly 100
   EncounterLight* dark = addLight(Point2F(500, 0), 0); // a radius of 0 reaches nothing
   // New lights start dirty, so they are swept first; otherwise the flags below would say nothing
   // about the blast.
   for (EncounterLight* light : state->terrain->lights)
      light->rebuild(true);
   manager->rebuildLightsNear(Point2F(6, 8.05f)); // squared distance 100.8 truncates to 100
   EXPECT_TRUE(reaching->dirty);
   // The truncated 100 equals the squared radius of 10 * 10, and being equal does not count as
   // reached.
   EXPECT_FALSE(edge->dirty);
   EXPECT_FALSE(dark->dirty);
   // One dirty light among the three is enough for the manager to report it.
   EXPECT_TRUE(manager->lightsDirty());
}

TEST_F(EncounterLights, FanMeshAndFade)
{
   EncounterLight* light = addLight(Point2F(100, 50), 200);
   light->brightness = 4.0f;
   light->castsShadows = false;
   manager->LightColor = ColorF(1.0f, 0.5f, 0.0f, 1.0f);
   // The caller provides the buffers, sized for 64 triangles of three vertices. The indices start
   // at 0xFFFF so that entries left unwritten can be told from written ones.
   std::vector<GFXVertexPCT> vertices(192);
   std::vector<U16> indices(192, 0xFFFF);
   // No rebuild was asked for before this call, so filling the mesh has to run the pending sweep
   // itself.
   const LightDraw draw = light->fillMesh(vertices.data(), indices.data());
   EXPECT_EQ(draw.vertexCount, 192u);
   EXPECT_EQ(draw.triangleCount, 64u);
   EXPECT_EQ(draw.light, light);
   EXPECT_EQ(draw.x, 100.0f);
   EXPECT_EQ(draw.y, 50.0f);
   // Triangles share no vertices, so the indices simply count up from 0 to 191.
   for (U32 i = 0; i < 192; i++)
      ASSERT_EQ(indices[i], U16(i));
   // The tint comes from the manager's light colour, not from the light's own white. A channel of
   // 0.5 is 127.5 of 255 and becomes 128.
   const GFXVertexColor tint(ColorI(255, 128, 0, 255));
   for (U32 t = 0; t < 64; t++)
   {
      // The first vertex of each triangle is the light's centre, which takes the middle of the
      // texture.
      EXPECT_EQ(vertices[3 * t].texCoord, Point2F(0.5f, 0.5f));
      for (U32 k = 0; k < 3; k++)
      {
         const GFXVertexPCT& v = vertices[3 * t + k];
         EXPECT_EQ(v.color.packed, tint.packed);
         EXPECT_TRUE(v.point.x >= draw.boundsMin.x && v.point.x <= draw.boundsMax.x);
         EXPECT_TRUE(v.point.y >= draw.boundsMin.y && v.point.y <= draw.boundsMax.y);
      }
      // A rim point sits 200 out: 200 * 0.5 / 200 / 4 = 0.125 from the middle of the texture.
      const Point2F uv = vertices[3 * t + 1].texCoord;
      EXPECT_NEAR(Point2F(uv.x - 0.5f, uv.y - 0.5f).len(), 0.125f, 1e-4f);
   }
   // Brighter is a smaller spread of the coordinates; the world box spans the disc, 20 world units.
   EXPECT_NEAR(draw.boundsMax.x - draw.boundsMin.x, 40.0f, 0.01f);

   // Nothing to draw: zero counts and nothing written.
   LightVisibility& sweep = light->visibility;
   // The radius is written directly, so the sweep has to be forced to notice it.
   light->radius = 0.0f;
   light->rebuild(true);
   EXPECT_TRUE(sweep.output.empty());
   // The earlier call filled the indices, so they are marked again to show that an empty mesh
   // writes none of them.
   std::fill(indices.begin(), indices.end(), U16(0xFFFF));
   EXPECT_EQ(light->fillMesh(vertices.data(), indices.data()).vertexCount, 0u);
   EXPECT_EQ(indices[0], 0xFFFF);

   // The fade rises by 1/96 a frame from 0 and stops at 1.
   light->fade = -3.0f;
   light->update();
   EXPECT_FLOAT_EQ(light->fade, 0.0104167f);
   // 96 frames are enough to reach the top; the rest show that the fade stays at exactly 1 instead
   // of running past it.
   for (S32 i = 0; i < 200; i++)
      light->update();
   EXPECT_EQ(light->fade, 1.0f);
}

TEST_F(EncounterLights, ALightColourOutsideItsRangeTintsWithTheNearestBytes)
{
   // The match's light colour is display content a mod sets: channels past 1 or below 0 are held
   // at the ends (they wrapped round a byte), and one that is not a number gives 0.
   EncounterLight* light = addLight(Point2F(100, 50), 200);
   light->castsShadows = false;
   manager->LightColor = ColorF(2.0f, -1.0f, std::nanf(""), 0.5f);
   std::vector<GFXVertexPCT> vertices(192);
   std::vector<U16> indices(192, 0xFFFF);
   light->fillMesh(vertices.data(), indices.data());
   // Each channel tries a different case: 2 is held at 255, -1 at 0, the NaN gives 0, and the
   // ordinary alpha of 0.5 becomes 128.
   EXPECT_EQ(vertices[0].color.packed, GFXVertexColor(ColorI(255, 0, 0, 128)).packed);
}

TEST_F(EncounterLights, ScriptFunctions)
{
   EncounterLight* a = addLight(Point2F(0, 0), 100);
   EncounterLight* b = addLight(Point2F(50, 0), 100);
   // Read before the script calls and compared after them, so a draw from the match's generator in
   // between would show.
   const U32 matchSeed = manager->random().getSeed();
   // With a single word the random choice can only fall one way, so the result can be checked
   // exactly.
   Con::evaluateScript("randomLightMaterials(\"onlyOne\");");
   EXPECT_STREQ(a->material, "onlyOne");
   EXPECT_STREQ(b->material, "onlyOne");
   // The double space and the tab check that runs of separators do not yield an empty material
   // name.
   Con::evaluateScript("randomLightMaterials(\"red  green\tblue\");");
   for (const EncounterLight* light : {a, b})
      EXPECT_TRUE(std::string(light->material) == "red" || std::string(light->material) == "green" ||
                  std::string(light->material) == "blue")
          << light->material;
   Con::evaluateScript("randomLightMaterials(\"\");");
   EXPECT_NE(a->material, nullptr) << "no words: the materials stay";
   EXPECT_EQ(manager->random().getSeed(), matchSeed) << "the match's generator is not drawn";

   // Recolouring sweeps again at once.
   addBoxOutline(state->terrain->outlineEdges, 20, -10, 30, 10);
   a->rebuild(true);
   // The output is emptied by hand while the light is not dirty, so only a fresh sweep during the
   // recolouring can fill it again.
   a->visibility.output.clear();
   Con::evaluateScript("setAllLightsColor(0.5, 0.5, 0.5, 1);");
   EXPECT_FALSE(a->visibility.output.empty());
   EXPECT_EQ(b->colour, ColorF(0.5f, 0.5f, 0.5f, 1.0f));
}
} // namespace
