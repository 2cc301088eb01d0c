// One level on the OpenGL device (SDL's offscreen driver on Mesa), every display piece in one frame
// under the fixed camera above the origin: walls of two styles (a tall one whose inner side shows,
// an extruded one whose raised copy reaches past its footprint), debris, two lights, the shadow
// bands, a splat, a greeble, a zone volume and an order icon, each checked at its pixels; then the
// minimap pass (walls alone, in their minimap materials), the shadow pass (walls, debris and
// lights) and the reflection pass (nothing). The wall batching of parts whose index ranges touch
// and the debris split past one 16-bit index range are checked on the instances the display
// submits.

#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "game/display/displayPiecesGLSupport.h"
#include "game/display/encounterGLSupport.h"
#include "game/display/ostrimBackgroundFx.h"
#include "game/display/ostrimBackgroundShadowFx.h"
#include "game/levelgen/editors/levelElementEditor.h"
#include "game/match/encounterRenderCache.h"
#include "game/world/encounterLight.h"
#include "game/world/wallDebris.h"
#include "gui/worldEditor/gizmoProfile.h"
#include "platform/platformFont.h"
#include "scene/objectTypes.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
/// A level editor tool that counts the overlay renders it is asked for.
class CountingEditor : public LevelElementEditor
{
public:
   S32 renders = 0;
   void render(ObjectRenderInst*, SceneRenderState*, MatInstance*) override { renders++; }
};

/// Where a point at a height above the ground appears, as the ground point under the same pixel:
/// the camera looks down from 10 world units above the origin.
Point2F seenAt(const Point2F& world, F32 height)
{
   return world * (10.0f / (10.0f - height));
}

class LevelSceneGLTest : public DisplayTest::EncounterGLFixture
{
protected:
   void SetUp() override
   {
      EncounterGLFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      // Style 0: tall walls, 20 game units high (2 world units), so that a side facing the camera
      // shows. Style 1: low walls with two copies, the second raised by (11 - 1) game units.
      setStyle(0, "EncTop", 0, "", 20.0f, true);
      // The edge strips stand at the outline's corners, pushed along the edges by their normals
      // (0.6 world units: the length is given in 64ths of the window, the fade put far behind).
      Material* edge = Sim::lookupObjectOf<Material>("EncEdge");
      ASSERT_NE(edge, nullptr);
      edge->mNormalExtrude[0] = Point4F(64 * 0.6f, 0, -1000, 1);
      setStyle(1, "EncTopYellow", 2, "1 11");
      flatMaterial("EncLight", ColorF(1, 1, 1, 1));
      flatMaterial("WallShadowMaterial", ColorF(0, 1, 1, 1));
      flatMaterial("DefaultWallDebrisMaterial", ColorF(1, 0.5f, 1, 1));
      flatMaterial("SceneSplat", ColorF(1, 0, 1, 1));
      Material* greeble = flatMaterial("SceneGreeble", ColorF(1, 0.5f, 0, 1));
      greeble->storeFieldValue(gInternTable->intern("gameSize"), nullptr, "20 10 5");
      flatMaterial("SceneVolume", ColorF(0.5f, 0, 1, 1));
      flatMaterial("SceneVolumeOther", ColorF(0.5f, 0.5f, 0.5f, 1));
      flatMaterial("SceneIcon", ColorF(0.5f, 1, 0.5f, 1));
      // The debris material is taken when the display is added.
      display->updateMaterial();
   }
   void TearDown() override
   {
      LevelElementEditor::setActiveEditor(nullptr);
      for (auto object = mObjects.rbegin(); object != mObjects.rend(); ++object)
         (*object)->deleteObject();
      EncounterGLFixture::TearDown();
   }

   /// A box wall over a world rectangle (x0, y0) to (x1, y1).
   void addWorldWall(F32 x0, F32 y0, F32 x1, F32 y1, U8 curtain)
   {
      const Point2F a = worldToGameCoord2D(Point2F(x0, y0), false);
      const Point2F b = worldToGameCoord2D(Point2F(x1, y1), false);
      addWall(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y), curtain);
   }
   void addLight(const Point2F& world, F32 gameRadius)
   {
      EncounterLight* light = new EncounterLight(ColorF(1, 1, 1, 1), gameRadius, true);
      light->material = gInternTable->intern("EncLight");
      light->setPosition(worldToGameCoord2D(world, false));
      state->terrain->lights.push_back(light);
      state->terrain->takeNewRevision();
   }
   /// One debris cube 'size' game units wide resting on the ground at a world point.
   void addDebris(const Point2F& world, F32 size)
   {
      WallDebris* debris = new WallDebris();
      WallDebrisPiece piece;
      const Point2F game = worldToGameCoord2D(world, false);
      piece.position = Point3F(game.x, game.y, size * 0.5f);
      piece.size = size;
      piece.spin = Point3F(0, 0, 1);
      piece.colour = ColorF(1, 1, 1, 1);
      debris->pieces.push_back(piece);
      state->terrain->debris.push_back(debris);
   }
   template<class T> T* keep(T* object)
   {
      mObjects.push_back(object);
      return object;
   }
   static ColorI colourAtWorld(GBitmap* frame, const Point2F& world)
   {
      return ColorI(channelAt(frame, world, 0), channelAt(frame, world, 1), channelAt(frame, world, 2), 255);
   }
   static bool near(const ColorI& seen, const ColorI& wanted)
   {
      return std::abs(S32(seen.red) - S32(wanted.red)) <= 8 &&
             std::abs(S32(seen.green) - S32(wanted.green)) <= 8 &&
             std::abs(S32(seen.blue) - S32(wanted.blue)) <= 8;
   }
   static std::string text(const ColorI& colour)
   {
      return std::to_string(colour.red) + " " + std::to_string(colour.green) + " " +
             std::to_string(colour.blue);
   }
   /// Writes the frame beside the test's other output when the test has failed so far.
   void keepFrameOnFailure(GBitmap* frame, const char* name)
   {
      if (HasFailure())
         writePng(frame, outputFolder() + "/" + name + ".png");
   }

   std::vector<SimObject*> mObjects;
};

const ColorI kBlack(0, 0, 0, 255);
const ColorI kGreen(0, 255, 0, 255);
const ColorI kYellow(255, 255, 0, 255);
const ColorI kRed(255, 0, 0, 255);
const ColorI kBlue(0, 0, 255, 255);
const ColorI kCyan(0, 255, 255, 255);
const ColorI kWhite(255, 255, 255, 255);
const ColorI kDebris(255, 128, 255, 255);
const ColorI kSplat(255, 0, 255, 255);
const ColorI kGreeble(255, 128, 0, 255);
const ColorI kVolume(128, 0, 255, 255);
const ColorI kIcon(128, 255, 128, 255);
} // namespace

TEST_F(LevelSceneGLTest, EveryPieceShowsAtItsPixelsInOneFrame)
{
   // World layout (x right, y up, the window spans -10 to 10): the tall wall right of the centre,
   // the extruded one left of it, a thin tall wall beside the first light below them, the second
   // light bottom right, and along the top the volume, the debris, the splat and the greeble.
   addWorldWall(5, 1, 8, 5, 0);
   addWorldWall(-8, 1, -5, 5, 1);
   addWorldWall(-4, -7, -3.5f, -3, 0);
   addLight(Point2F(-6, -5), 35);
   addLight(Point2F(3.5f, -7.5f), 12);
   addDebris(Point2F(0.5f, 7.5f), 10);

   auto* shadows = keep(SimTest::make<OstrimBackgroundShadowFx>("WallBackgroundShadowFXObject"));
   auto* splats = keep(SimTest::make<OstrimBackgroundFx>());
   ASSERT_TRUE(
       splats->addSplat(worldToGameCoord2D(Point2F(3, 7.5f), false), "SceneSplat", "", kWhite, 16, 16, 0));
   OstrimGreebleDisplay* greeble = keep(DisplayTest::makeGreebleDisplay("SceneGreeble", Point3F(1, 1, 1)));
   keep(SimTest::make<OstrimGreebleManager>());
   MatrixF at;
   at.setPosition(Point3F(7, 8, 0));
   greeble->setTransform(at);
   OstrimVolumeDisplay* volume = keep(
       DisplayTest::makeVolume(PolygonSet::fromRect(DisplayTest::gameSquareAround(Point2F(-3, 6.5f), 20)),
                               false, "SceneVolume", "SceneVolumeOther", "SceneVolumeOther"));
   volume->renderOutline = false;
   GameVolume game{false};
   OstrimOrderDisplay* icon = keep(DisplayTest::makeOrderIcon(game, "move", "SceneIcon"));
   icon->setScale(Point3F(2, 2, 1));
   at.setPosition(Point3F(1, -3, 0));
   icon->setTransform(at);

   std::unique_ptr<GBitmap> frame = render(SPT_Diffuse, 0, {shadows, splats, greeble, volume, icon});
   ASSERT_EQ(display->lightDraws().size(), 2u);
   EXPECT_GT(display->lastDebrisInstanceCount(), 0u);
   // The tall wall's top at 2 world units, its inner side between its foot and its top's edge;
   // the extruded wall's raised copy (its top at 1.1) reaching past the copy at the base.
   const struct
   {
      Point2F at;
      ColorI colour;
      const char* what;
   } pixels[] = {
       {seenAt(Point2F(6.5f, 3), 2.0f), kGreen, "the tall wall's top"},
       {Point2F(5.6f, 3.4f), kRed, "the tall wall's side facing the camera"},
       {seenAt(Point2F(5, 1.3f), 1.0f), kBlue, "the edge strip at the tall wall's near corner"},
       {Point2F(4.5f, 3.0f), kCyan, "the shadow band beside the tall wall"},
       {seenAt(Point2F(-6.5f, 3), 1.1f), kYellow, "the extruded wall's top"},
       {seenAt(Point2F(-7.9f, 3), 1.1f), kYellow, "the raised copy beyond the footprint"},
       {seenAt(Point2F(0.5f, 7.5f), 1.0f), kDebris, "the debris cube's top"},
       {Point2F(3, 7.5f), kSplat, "the splat"},
       {seenAt(Point2F(7, 8), 0.25f), kGreeble, "the greeble"},
       {seenAt(Point2F(-3, 6.5f), 1.6f), kVolume, "the volume's surface"},
       {Point2F(1.5f, -3.5f), kIcon, "the order icon"},
       {Point2F(-6.5f, -5), kWhite, "beside the first light"},
       {Point2F(-6, -3), kWhite, "the first light's fan towards the wall's end"},
       {Point2F(3.5f, -7), kWhite, "the second light"},
       {Point2F(-2.8f, -5), kBlack, "behind the thin wall, inside the first light's radius"},
       {Point2F(-6, -9), kBlack, "beyond the first light's radius"},
       {Point2F(3.5f, -5.5f), kBlack, "beyond the second light's radius"},
       {Point2F(0, 0), kBlack, "the bare ground in the middle"},
   };
   for (const auto& pixel : pixels)
   {
      const ColorI seen = colourAtWorld(frame.get(), pixel.at);
      EXPECT_TRUE(near(seen, pixel.colour))
          << pixel.what << ": " << text(seen) << ", wanted " << text(pixel.colour);
   }
   keepFrameOnFailure(frame.get(), "scene");
}

TEST_F(LevelSceneGLTest, EachPassDrawsItsShareOfTheLevel)
{
   // The minimap table gives style 0 another top.
   flatMaterial("EncTopMap", ColorF(0.5f, 0.5f, 1, 1));
   WallRenderRecord mapStyle = manager->wallMinimapRenderTable[0];
   mapStyle.topMaterialName = gInternTable->intern("EncTopMap");
   makeWallMaterialInstances(mapStyle);
   storeWallRenderRecord(manager->wallMinimapRenderTable, 0, false, mapStyle);
   addWorldWall(5, 1, 8, 5, 0);
   addWorldWall(-8, 1, -5, 5, 1);
   addLight(Point2F(-6, -5), 35);
   addDebris(Point2F(0.5f, 7.5f), 10);
   const Point2F tallTop = seenAt(Point2F(6.5f, 3), 2.0f);
   const Point2F lowTop = seenAt(Point2F(-6.5f, 3), 1.1f);
   const Point2F debris = seenAt(Point2F(0.5f, 7.5f), 1.0f);
   const Point2F light(-6.5f, -5);

   std::unique_ptr<GBitmap> frame = render();
   EXPECT_TRUE(near(colourAtWorld(frame.get(), tallTop), kGreen))
       << text(colourAtWorld(frame.get(), tallTop));
   EXPECT_TRUE(near(colourAtWorld(frame.get(), debris), kDebris));
   EXPECT_TRUE(near(colourAtWorld(frame.get(), light), kWhite));
   keepFrameOnFailure(frame.get(), "main");

   frame = render(SPT_Diffuse, MinimapRenderableObjectType);
   EXPECT_TRUE(near(colourAtWorld(frame.get(), tallTop), ColorI(128, 128, 255, 255)))
       << "the minimap material: " << text(colourAtWorld(frame.get(), tallTop));
   EXPECT_TRUE(near(colourAtWorld(frame.get(), lowTop), kYellow)) << "the other style, and its raised copy";
   EXPECT_TRUE(near(colourAtWorld(frame.get(), debris), kBlack)) << "no debris on the minimap";
   EXPECT_TRUE(near(colourAtWorld(frame.get(), light), kBlack)) << "no lights on the minimap";
   EXPECT_EQ(display->lastDebrisInstanceCount(), 0u);
   EXPECT_GT(display->lastWallInstanceCount(), 0u);
   keepFrameOnFailure(frame.get(), "minimap");

   // What each pass submits of the level, an active level editor tool's overlay included.
   pass->addManager(new RenderObjectMgr("Editor", 1.0f, 1.0f));
   // A tool needs a gizmo profile, which loads its label font.
   Platform::createFontDeviceContext();
   Con::writeVariable("$GUI::fontCacheDirectory", mGame->native("fonts").c_str());
   GizmoProfile* profile = keep(new GizmoProfile());
   ASSERT_TRUE(profile->registerWithSimNamed("SceneGizmoProfile"));
   CountingEditor* editor = keep(new CountingEditor());
   editor->gizmoProfile = profile;
   ASSERT_TRUE(editor->registerWithSimNamed("SceneEditor"));
   LevelElementEditor::setActiveEditor(editor);
   const struct
   {
      const char* what;
      ScenePassType type;
      U32 mask;
      bool walls, debris, lights;
      S32 editorRenders;
   } passes[] = {
       {"main", SPT_Diffuse, 0, true, true, true, 1},
       {"minimap", SPT_Diffuse, MinimapRenderableObjectType, true, false, false, 0},
       {"shadow", SPT_Shadow, 0, true, true, true, 0},
       {"reflection", SPT_Reflect, 0, false, false, false, 0},
   };
   for (const auto& p : passes)
   {
      DisplayTest::RecordingBin* bin = record(display, p.type, p.mask);
      EXPECT_EQ(!bin->rangesOf("ENC SURFACE BATCH").empty(), p.walls) << p.what;
      EXPECT_EQ(!bin->rangesOf("DEBRIS").empty(), p.debris) << p.what;
      EXPECT_EQ(!bin->rangesOf("LIGHTS").empty(), p.lights) << p.what;
      editor->renders = 0;
      render(p.type, p.mask);
      EXPECT_EQ(editor->renders, p.editorRenders) << p.what;
   }
   LevelElementEditor::setActiveEditor(nullptr);

   frame = render(SPT_Reflect);
   for (const Point2F& probe : {tallTop, lowTop, debris, light})
      EXPECT_TRUE(near(colourAtWorld(frame.get(), probe), kBlack)) << "a reflection draws none of the level";
   EXPECT_EQ(lastDrawCalls, 0);
   EXPECT_EQ(display->lastWallInstanceCount(), 0u);
   keepFrameOnFailure(frame.get(), "reflection");
}

TEST_F(LevelSceneGLTest, WithoutATurnTheLightsOfTheGeometryInUseStillShow)
{
   addWorldWall(5, 1, 8, 5, 0);
   addLight(Point2F(-6, -5), 35);
   ASSERT_FALSE(record(display, SPT_Diffuse)->rangesOf("LIGHTS").empty());
   // Between turns the walls and debris go, the light pass stays.
   manager->setTurnState(nullptr);
   DisplayTest::RecordingBin* bin = record(display, SPT_Diffuse);
   EXPECT_TRUE(bin->rangesOf("ENC SURFACE BATCH").empty());
   EXPECT_EQ(bin->rangesOf("LIGHTS").size(), 1u);
   std::unique_ptr<GBitmap> frame = render();
   EXPECT_TRUE(near(colourAtWorld(frame.get(), Point2F(-6.5f, -5)), kWhite))
       << text(colourAtWorld(frame.get(), Point2F(-6.5f, -5)));
   keepFrameOnFailure(frame.get(), "no turn");
   manager->setTurnState(state);
}

TEST_F(LevelSceneGLTest, PartsWhoseIndexRangesTouchDrawAsOneInstance)
{
   // Two pentagons of one style, apart: each side strip is 12 vertices and 10 triangles, and the
   // second's indices follow the first's from the same start vertex.
   auto pentagon = [](F32 x, F32 y)
   {
      return GameTest::makeWall({Point2F(x, y), Point2F(x + 30, y), Point2F(x + 40, y + 20),
                                 Point2F(x + 15, y + 40), Point2F(x - 10, y + 20)});
   };
   state->terrain->walls.push_back(pentagon(-80, 20));
   state->terrain->walls.push_back(pentagon(30, 20));
   state->terrain->takeNewRevision();
   record(display, SPT_Diffuse);
   ASSERT_EQ(manager->renderCache.size(), 1u);
   EncounterRenderGeometry* geometry = manager->renderCache[0].geometry;
   std::vector<U32> sides;
   for (U32 i = 0; i < geometry->drawParts.size(); i++)
      if (geometry->drawParts[i].kind == WallBatchSide)
         sides.push_back(i);
   ASSERT_EQ(sides.size(), 2u);
   const Vector<WallBatch> built = geometry->drawParts;
   const WallBatch first = built[sides[0]];
   const WallBatch second = built[sides[1]];
   ASSERT_EQ(first.triangleCount, 10);
   ASSERT_EQ(first.vertexCount, 12);
   // The second part's vertex count runs from the shared start vertex over both parts' vertices.
   ASSERT_EQ(second.vertexCount, 24);
   ASSERT_EQ(second.triangleCount, 10);
   ASSERT_EQ(second.firstVertex, first.firstVertex);
   ASSERT_EQ(second.firstIndex, first.firstIndex + 30);
   const U32 base = U32(first.firstVertex), start = U32(first.firstIndex);

   using Range = DisplayTest::RecordingBin::Range;
   const struct
   {
      const char* what;
      void (*edit)(WallBatch& second, WallBase& wall);
      std::vector<Range> drawn;
   } cases[] = {
       {"touching ranges from one start vertex", [](WallBatch&, WallBase&) {}, {{base, 24, start, 20}}},
       {"a gap between the ranges",
        [](WallBatch& part, WallBase&)
        {
           part.firstIndex += 3;
           part.triangleCount -= 1;
        },
        {{base, 12, start, 10}, {base, 24, start + 33, 9}}},
       {"another start vertex",
        [](WallBatch& part, WallBase&)
        {
           part.firstVertex += 12;
           part.vertexCount = 12;
        },
        {{base, 12, start, 10}, {base + 12, 12, start + 30, 10}}},
       {"a tall wall beside a low one",
        [](WallBatch&, WallBase& wall) { wall.recordFlag1 = true; },
        {{base, 12, start, 10}, {base, 24, start + 30, 10}}},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      geometry->drawParts = built;
      WallBase& secondWall = *state->terrain->walls[1];
      secondWall.recordFlag1 = false;
      c.edit(geometry->drawParts[sides[1]], secondWall);
      // A device reset makes the display take the edited parts into use.
      GFXDevice::eventSignal().raiseUntilFalse(GFXDeviceEventResurrect);
      const std::vector<Range> drawn = record(display, SPT_Diffuse)->rangesOf("ENC WALL BATCH");
      ASSERT_EQ(drawn.size(), c.drawn.size());
      for (size_t k = 0; k < drawn.size(); k++)
      {
         EXPECT_EQ(drawn[k].startVertex, c.drawn[k].startVertex) << k;
         EXPECT_EQ(drawn[k].vertexCount, c.drawn[k].vertexCount) << k;
         EXPECT_EQ(drawn[k].startIndex, c.drawn[k].startIndex) << k;
         EXPECT_EQ(drawn[k].triangles, c.drawn[k].triangles) << k;
      }
   }
   state->terrain->walls[1]->recordFlag1 = false;
}

TEST_F(LevelSceneGLTest, DebrisPastOneIndexRangeSplitsIntoDrawsThatAllShow)
{
   // 9,000 cubes: 72,000 vertices, more than 16-bit indices reach from one start vertex. The first
   // 8,192 lie left of the middle, the rest right of it. Debris is drawn with the walls.
   addWorldWall(-1, 8, 1, 9, 0);
   const U32 pieces = 9000, perDraw = OstrimEncounterObject::kDebrisPiecesPerDraw;
   WallDebris* debris = new WallDebris();
   for (U32 k = 0; k < pieces; k++)
   {
      WallDebrisPiece piece;
      const Point2F game = worldToGameCoord2D(Point2F(k < perDraw ? -4.0f : 4.0f, -2.0f), false);
      piece.position = Point3F(game.x, game.y, 5.0f);
      piece.size = 10.0f;
      // An axis of no length leaves the cube unturned.
      piece.spinAngle = 30.0f;
      debris->pieces.push_back(piece);
   }
   state->terrain->debris.push_back(debris);

   using Range = DisplayTest::RecordingBin::Range;
   const std::vector<Range> drawn = record(display, SPT_Diffuse)->rangesOf("DEBRIS");
   ASSERT_EQ(drawn.size(), 2u);
   EXPECT_EQ(drawn[0].startVertex, 0u);
   EXPECT_EQ(drawn[0].vertexCount, 8 * perDraw);
   EXPECT_EQ(drawn[0].triangles, 12 * perDraw);
   EXPECT_EQ(drawn[1].startVertex, 8 * perDraw);
   EXPECT_EQ(drawn[1].startIndex, 36 * perDraw);
   EXPECT_EQ(drawn[1].vertexCount, 8 * (pieces - perDraw));
   EXPECT_EQ(drawn[1].triangles, 12 * (pieces - perDraw));

   std::unique_ptr<GBitmap> frame = render();
   EXPECT_EQ(display->lastDebrisInstanceCount(), 2u);
   for (const F32 x : {-4.0f, 4.0f})
   {
      const Point2F top = seenAt(Point2F(x, -2.0f), 1.0f);
      EXPECT_TRUE(near(colourAtWorld(frame.get(), top), kDebris))
          << x << ": " << text(colourAtWorld(frame.get(), top));
   }
   EXPECT_TRUE(near(colourAtWorld(frame.get(), Point2F(0, -2)), kBlack));
   keepFrameOnFailure(frame.get(), "debris");

   // Fewer pieces make the buffers anew at their size; none leaves the pass without debris.
   debris->pieces.setSize(3);
   EXPECT_EQ(record(display, SPT_Diffuse)->rangesOf("DEBRIS").size(), 1u);
   debris->pieces.clear();
   EXPECT_TRUE(record(display, SPT_Diffuse)->rangesOf("DEBRIS").empty());
}

namespace
{
GBitmap* sProbedFrame = nullptr;
}

TEST_F(LevelSceneGLTest, AProbeOffTheFrameFailsWithoutAReading)
{
   std::unique_ptr<GBitmap> frame = render();
   sProbedFrame = frame.get();
   EXPECT_NONFATAL_FAILURE(EXPECT_EQ(channelAt(sProbedFrame, Point2F(10.5f, 0), 0), 0), "no channel 0");
   EXPECT_NONFATAL_FAILURE(EXPECT_EQ(channelAt(sProbedFrame, Point2F(0, -10.5f), 1), 0), "no channel 1");
   EXPECT_NONFATAL_FAILURE(EXPECT_EQ(channelAt(sProbedFrame, Point2F(0, 0), 3), 0), "no channel 3");
   EXPECT_EQ(channelAt(sProbedFrame, Point2F(9.9f, -9.9f), 0), 0) << "the last pixel inside is read";
   sProbedFrame = nullptr;
}
