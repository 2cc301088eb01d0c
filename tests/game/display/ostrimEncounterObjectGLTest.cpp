// The level display on the OpenGL device (SDL's offscreen driver on Mesa), seen from above: wall
// tops of two styles in their materials, batching of parts that touch, extruded copies, the map
// camera hiding curtain walls, the passes that draw nothing or walls only, the refresh on a new
// wall revision and after a device reset, the OBJ dump and the ground ray.

#include "collision/boxConvex.h"
#include "collision/concretePolyList.h"
#include "console/console.h"
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "game/display/encounterGLSupport.h"
#include "game/display/ostrimBackgroundShadowFx.h"
#include "game/display/ostrimEncounterObject.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/encounterRenderCache.h"
#include "game/match/turnState.h"
#include "game/world/encounterLight.h"
#include "game/world/gameTerrain.h"
#include "gameObjects/camera.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The empty body gives these tests a suite name of their own over the shared fixture. A test puts
// walls or lights into state->terrain, draws with render(), then compares pixels through colourAt
// and counts through display, lastDrawCalls and lastPolys. Probe points are given in the same game
// coordinates as the walls.
class EncounterObjectGLTest : public DisplayTest::EncounterGLFixture
{
};
} // namespace

TEST_F(EncounterObjectGLTest, WallTopsShowInTheirStylesMaterials)
{
   // The arguments are the low corner and then the size, so this wall covers x -50 to -10 and y
   // -20 to 20, and the probe at (-30, 0) is its centre. The next one starts at x 10, which leaves
   // the probe at (0, 0) in the gap.
   addWall(-50, -20, 40, 40);
   addWall(10, -20, 40, 40);
   addWall(-50, 50, 100, 20, 1);
   std::unique_ptr<GBitmap> frame = render();
   EXPECT_EQ(colourAt(frame.get(), -30, 0), ColorI(0, 255, 0, 255)) << "style 0's top";
   EXPECT_EQ(colourAt(frame.get(), 30, 0), ColorI(0, 255, 0, 255));
   EXPECT_EQ(colourAt(frame.get(), 0, 60), ColorI(255, 255, 0, 255)) << "style 1's top";
   EXPECT_EQ(colourAt(frame.get(), 0, 0), ColorI(0, 0, 0, 255)) << "between the walls";
   EXPECT_EQ(colourAt(frame.get(), 80, 0), ColorI(0, 0, 0, 255));
   // Each style's tops, outlines and sides: the two style 0 walls share one instance per kind.
   EXPECT_EQ(display->lastWallInstanceCount(), 6u);
   EXPECT_EQ(lastDrawCalls, 6);
   // Each box wall gives 2 triangles for its top, 8 for its outline and 8 for its sides, so three
   // walls give 54.
   EXPECT_EQ(lastPolys, 3 * 2 + 3 * 8 + 3 * 8);

   gCamConControllingCamera = true;
   frame = render();
   EXPECT_EQ(colourAt(frame.get(), 0, 60), ColorI(0, 0, 0, 255)) << "curtain walls hide under the map camera";
   EXPECT_EQ(colourAt(frame.get(), -30, 0), ColorI(0, 255, 0, 255));
   // With the style 1 wall gone, what remains is one instance each for the tops, outlines and
   // sides of style 0.
   EXPECT_EQ(display->lastWallInstanceCount(), 3u);
}

TEST_F(EncounterObjectGLTest, WallsTheReplayCameraHidAreLeftOut)
{
   // The encounter's own walls carry the flag; the turn draws copies of them, matched by centre.
   addWall(-50, -20, 40, 40);
   addWall(10, -20, 40, 40);
   addWall(-50, 50, 100, 20);
   // The turn's terrain and the encounter's terrain hold separate wall objects. Building the
   // second set from the same rectangles gives each pair the same centre, which is what lets a
   // flag set on the encounter's wall reach the copy that is drawn.
   for (const WallBase* drawn : state->terrain->walls)
   {
      const RectF& box = drawn->worldRect;
      encounter->terrain->walls.push_back(
          GameTest::makeBoxWall(box.point.x, box.point.y, box.extent.x, box.extent.y));
   }
   // Index 1 is the wall over x 10 to 50, with its centre at (30, 0). It sits between the other
   // two in list order, which matters for the instance count below.
   encounter->terrain->walls[1]->cameraHidden = true;
   std::unique_ptr<GBitmap> frame = render();
   EXPECT_EQ(colourAt(frame.get(), 30, 0), ColorI(0, 0, 0, 255)) << "the hidden wall";
   EXPECT_EQ(colourAt(frame.get(), -30, 0), ColorI(0, 255, 0, 255)) << "its neighbour";
   EXPECT_EQ(colourAt(frame.get(), 0, 60), ColorI(0, 255, 0, 255));
   // All three walls share a style, so together they need 3 instances. Leaving out the middle one
   // splits the run into the part before it and the part after it, and 2 parts of 3 kinds make 6.
   EXPECT_EQ(display->lastWallInstanceCount(), 6u) << "the parts either side of it are drawn apart";

   // No new wall revision is taken here, so the next render has to notice the changed flag by
   // itself.
   Con::evaluateScript("unhideAllBlocks();");
   frame = render();
   EXPECT_EQ(colourAt(frame.get(), 30, 0), ColorI(0, 255, 0, 255)) << "shown again";
   EXPECT_EQ(display->lastWallInstanceCount(), 3u);
}

TEST_F(EncounterObjectGLTest, WallsTheReplayCameraHidCastNoShadow)
{
   // Pure red keeps the bands apart from the black background, so the red channel alone tells
   // whether a band was drawn at a point.
   flatMaterial("WallShadowMaterial", ColorF(1, 0, 0, 1));
   // The test hands the display no pointer to this object; the name it is made under is the link
   // between the two.
   auto* shadows = SimTest::make<OstrimBackgroundShadowFx>("WallBackgroundShadowFXObject");
   // Two walls well apart, in the window: the left one's bands lie at world x below 0, the right
   // one's above.
   addWall(-70, 40, 40, 40);
   // Shadow quads are in world units, a tenth of game units with y flipped. This wall therefore
   // spans world x 3 to 7 and y -4 to -8, and the other one x -7 to -3, so the sign of x is enough
   // to tell their bands apart.
   addWall(30, 40, 40, 40);
   for (const WallBase* drawn : state->terrain->walls)
   {
      const RectF& box = drawn->worldRect;
      encounter->terrain->walls.push_back(
          GameTest::makeBoxWall(box.point.x, box.point.y, box.extent.x, box.extent.y));
   }
   // Sorts the current quads by side and returns their centres as sample points. The mean of the
   // four corners lies inside the band, away from its edges, where a pixel could be blended or
   // missed.
   auto bandCentres = [shadows](bool right)
   {
      std::vector<Point2F> centres;
      for (const OstrimBackgroundShadowFx::ShadowQuad& quad : shadows->quads())
      {
         const Point2F centre = (quad.p0 + quad.p1 + quad.p2 + quad.p3) * 0.25f;
         EXPECT_LT(std::fabs(centre.y), 9.5f) << "in the window";
         if ((centre.x > 0.0f) == right)
            centres.push_back(centre);
      }
      return centres;
   };
   // The walls are drawn first (which brings the shadows up to date), then the bands alone.
   auto shadowFrame = [this, shadows]()
   {
      render();
      // The frame from render() is dropped: it is drawn for its effect on the quads. This second
      // frame holds the bands without the walls, so no wall top can cover a sample point.
      return renderFrame([shadows](SceneRenderState* state) { shadows->submitRenderInstances(state); });
   };
   // Counts the sample points that show the band colour. Comparing the result with the number of
   // points demands that every band is visible, not just some of them.
   auto redCount = [](GBitmap* frame, const std::vector<Point2F>& centres)
   {
      int red = 0;
      for (const Point2F& centre : centres)
         red += channelAt(frame, centre, 0) > 250 ? 1 : 0;
      return red;
   };

   std::unique_ptr<GBitmap> frame = shadowFrame();
   // Both lists are taken while both walls cast, and the later frames are sampled at these same
   // points. They could not be collected afterwards, because a hidden wall has no quads left to
   // take centres from.
   const std::vector<Point2F> left = bandCentres(false), right = bandCentres(true);
   ASSERT_FALSE(left.empty());
   ASSERT_FALSE(right.empty());
   EXPECT_EQ(redCount(frame.get(), right), int(right.size())) << "both walls cast their bands";
   EXPECT_EQ(redCount(frame.get(), left), int(left.size()));
   const U32 allQuads = shadows->quads().size();

   encounter->terrain->walls[1]->cameraHidden = true;
   frame = shadowFrame();
   EXPECT_EQ(redCount(frame.get(), right), 0) << "the hidden wall casts nothing";
   EXPECT_EQ(redCount(frame.get(), left), int(left.size())) << "its neighbour still does";
   EXPECT_TRUE(bandCentres(true).empty());
   EXPECT_EQ(display->lastRevision(), state->terrain->revision) << "the level geometry was not rebuilt";

   Con::evaluateScript("unhideAllBlocks();");
   frame = shadowFrame();
   EXPECT_EQ(redCount(frame.get(), right), int(right.size())) << "shown again, it casts again";
   EXPECT_EQ(shadows->quads().size(), allQuads);
}

TEST_F(EncounterObjectGLTest, PassesDrawAllWallsOnlyOrNothing)
{
   addWall(-50, -20, 100, 40);
   // One wall of one style gives three instances: top, outline and sides. The minimap case differs
   // from the first in its object mask alone, and the reflection case in its pass type.
   const struct
   {
      const char* what;
      ScenePassType type;
      U32 mask;
      U32 instances;
   } cases[] = {
       {"diffuse", SPT_Diffuse, 0, 3},
       {"minimap", SPT_Diffuse, MinimapRenderableObjectType, 3},
       {"reflection", SPT_Reflect, 0, 0},
   };
   for (const auto& c : cases)
   {
      std::unique_ptr<GBitmap> frame = render(c.type, c.mask);
      EXPECT_EQ(display->lastWallInstanceCount(), c.instances) << c.what;
   }
}

TEST_F(EncounterObjectGLTest, ExtrusionsDrawRaisedCopiesOnly)
{
   setStyle(0, "EncTop", 2, "1 2");
   addWall(-50, -20, 100, 40);
   std::unique_ptr<GBitmap> frame = render();
   // Two copies times three kinds make 6; a further copy at the base would make 9.
   EXPECT_EQ(display->lastWallInstanceCount(), 6u) << "two copies of each kind, none at the base";
   EXPECT_EQ(colourAt(frame.get(), 0, 0), ColorI(0, 255, 0, 255));
}

TEST_F(EncounterObjectGLTest, ANewRevisionOrADeviceResetRefreshes)
{
   addWall(-50, -20, 100, 40);
   render();
   EXPECT_EQ(display->lastRevision(), state->terrain->revision);
   EXPECT_EQ(manager->renderCache.size(), 1u);
   render();
   EXPECT_EQ(manager->renderCache.size(), 1u) << "the same moment finds its entry";

   // The rebuild checked below depends on the wall revision having moved on, since the moment
   // being drawn is the same as before.
   addWall(60, -20, 20, 40);
   std::unique_ptr<GBitmap> frame = render();
   EXPECT_EQ(manager->renderCache.size(), 2u) << "a new wall revision in the same second builds again";
   EXPECT_EQ(colourAt(frame.get(), 70, 0), ColorI(0, 255, 0, 255));

   // The event is raised by hand, without losing the device. It puts the display's last revision
   // back to 0, which differs from the terrain's, so the next render refreshes even though no wall
   // has changed.
   GFXDevice::eventSignal().raiseUntilFalse(GFXDeviceEventResurrect);
   EXPECT_EQ(display->lastRevision(), 0u);
   render();
   EXPECT_EQ(display->lastRevision(), state->terrain->revision);
   EXPECT_EQ(manager->renderCache.size(), 2u) << "a reset finds the entry it had";

   // In the editor every refresh empties the cache first, so an edited level is never drawn from
   // geometry built before the edit.
   manager->mInEditor = true;
   // The display is already at the current revision after the render above, so without a new one
   // there would be no refresh and the two old entries would stay.
   state->terrain->takeNewRevision();
   render();
   manager->mInEditor = false;
   EXPECT_EQ(manager->renderCache.size(), 1u) << "only the entry built for this refresh";
}

TEST_F(EncounterObjectGLTest, TheWallDumpIsReadByAssimpAndStopsWithItsCacheEntry)
{
   GameVolume volume(false, "encdump");
   addWall(-50, -20, 100, 40);
   render();
   // The display takes a path inside the volume, while the file stream and the assimp command need
   // the native path of the same file.
   const std::string path = volume.native("walls.obj");
   ASSERT_TRUE(display->dumpWallGeometry("encdump:/walls.obj"));
   std::ifstream file(path);
   std::stringstream text;
   text << file.rdbuf();
   // Cap 5, outline 10, side 10 vertices; 2 + 8 + 8 triangles.
   EXPECT_NE(text.str().find("o wallRender_0_TOP\n"), std::string::npos);
   EXPECT_NE(text.str().find("o wallRender_1_EDGE\n"), std::string::npos);
   const std::string info = VL2Test::commandOutput("assimp info " + path + " 2>&1");
   // Assimp joins equal vertices: the face and mesh counts are the display's own.
   EXPECT_NE(info.find("Faces:              18\n"), std::string::npos) << info;
   EXPECT_NE(info.find("Meshes:             3\n"), std::string::npos) << info;
   U32 vertexLines = 0;
   // The leading newline ties the match to the start of a line, so a "v " inside a name is not
   // counted. The first vertex is found too, because an object line stands before it.
   for (size_t at = text.str().find("\nv "); at != std::string::npos; at = text.str().find("\nv ", at + 1))
      vertexLines++;
   U32 partVertices = 0;
   for (const WallBatch& part : display->drawParts())
      partVertices += U32(part.vertexCount);
   EXPECT_EQ(vertexLines, partVertices);
   // Each part's faces name its own vertices: the numbers run on from the parts before, from 1.
   std::istringstream lines(text.str());
   // OBJ vertex numbers start at 1 and run through the whole file. The top's 5 vertices are 1 to
   // 5, so the outline's 10 are 6 to 15. At each "o " line the next free number becomes the part's
   // first, and a face may name numbers from there up to the last vertex read.
   U32 partFirst = 1;
   U32 nextVertex = 1;
   U32 faceLines = 0;
   for (std::string line; std::getline(lines, line);)
   {
      if (line.rfind("o ", 0) == 0)
         partFirst = nextVertex;
      else if (line.rfind("v ", 0) == 0)
         nextVertex++;
      else if (line.rfind("f ", 0) == 0)
      {
         faceLines++;
         std::istringstream corners(line.substr(2));
         for (U32 corner = 0; corners >> corner;)
            EXPECT_TRUE(corner >= partFirst && corner < nextVertex)
                << line << " in the part from " << partFirst;
      }
   }
   // This also shows that the corner checks in the loop ran, as they would pass unnoticed if no
   // face line matched.
   EXPECT_EQ(faceLines, 18u);

   // The path belongs to no mounted volume, so the dump is refused.
   EXPECT_FALSE(display->dumpWallGeometry("/tmp/outside-the-volumes.obj"));
   // The dump reads the geometry of the cache entry, so it has to fail once the cache is emptied,
   // even though the display still exists and dumped the same path before.
   manager->clearRenderCache();
   EXPECT_FALSE(display->dumpWallGeometry("encdump:/walls.obj")) << "nothing once the entry is gone";
}

TEST_F(EncounterObjectGLTest, RaysHitTheGroundPlane)
{
   RayHitInfo info;
   ASSERT_TRUE(display->intersectRay(Point3F(0, 0, 10), Point3F(0, 0, -10), &info));
   // The ray falls from z 10 to z -10 and meets the ground at z 0, after 10 of its 20 units, which
   // gives 0.5.
   EXPECT_FLOAT_EQ(info.t, 0.5f);
   EXPECT_EQ(info.point, Point3F(0, 0, 0));
   EXPECT_EQ(info.normal, Point3F(0, 0, 1));
   EXPECT_EQ(info.object, display);
   EXPECT_FALSE(display->intersectRay(Point3F(0, 0, 1), Point3F(10, 0, 1), &info)) << "parallel";
   EXPECT_FALSE(display->intersectRay(Point3F(0, 0, 10), Point3F(0, 0, 5), &info)) << "short of the ground";
   EXPECT_EQ(display->debrisMaterialName(), String("DefaultWallDebrisMaterial"));

   // Encounter positions convert through the view named "EncounterView", at the game zone's centre.
   Point2F view, offset;
   ASSERT_NE(gEncounterViewOriginHook, nullptr);
   // The hook looks the view up by name at each call: it fails here and succeeds after assignName,
   // with nothing registered in between.
   EXPECT_FALSE(gEncounterViewOriginHook(view, offset)) << "no view of that name yet";
   display->assignName("EncounterView");
   ASSERT_TRUE(gEncounterViewOriginHook(view, offset));
   EXPECT_EQ(view, Point2F(display->transformPosition().x, display->transformPosition().y));
   EXPECT_EQ(offset, Point2F(0, 0));
   EXPECT_EQ(display->lightMaterialName(), String("DefaultGameLightMaterial"));
}

TEST_F(EncounterObjectGLTest, OutlineBinFieldReadsBackOnlyALiveBinsName)
{
   SimTest::make<RenderObjectMgr>("EncounterLightBin");
   // OtherBin becomes a known render type with no bin object behind it, while EncounterLightBin
   // has both. That difference is what the last case below tests.
   RenderPassManager::setupRenderTypes("OtherBin EncounterLightBin");
   const S32 id = S32(display->getId());
   struct Case
   {
      const char* set;
      const char* reads;
   };
   // The valid name comes first, so the empty result for NoSuchBin also shows that an unknown name
   // does not leave the earlier bin in place.
   for (const Case& c : {Case{"EncounterLightBin", "EncounterLightBin"}, Case{"NoSuchBin", ""}, Case{"", ""},
                         Case{"OtherBin", ""}})
   {
      Con::evaluateScriptFormatted("%d.outlineRenderType = \"%s\";", id, c.set);
      EXPECT_STREQ(Con::evaluateScriptFormatted("return %d.outlineRenderType;", id), c.reads) << c.set;
   }
   // The render types are shared by the whole process, so the list is emptied again for the tests
   // that follow.
   RenderPassManager::setupRenderTypes("");
}

TEST_F(EncounterObjectGLTest, TheFloorCollidesAtTheRenderOffsetsHeight)
{
   // The display stands at the game zone's centre; the floor lies at the render offset's height.
   Point3F offset, scale;
   // The offset and scale are global settings. They are read here so that the last line of the
   // test can put them back.
   getEncounterRenderOffsetAndScale(offset, scale);
   applyEncounterRenderOffset(Point3F(0, 0, 0.02f), scale);
   BoxConvex collider;
   display->collectConvexes(Box3F(Point3F(-1, -1, 0.06f), Point3F(1, 1, 7)), &collider);
   // The working list is a ring with the collider's own link as its head, so a next link that
   // points back to the head means an empty list.
   EXPECT_EQ(collider.workingList().workingNext, &collider.workingList()) << "a box above the slab gets none";
   display->collectConvexes(Box3F(Point3F(2, 4, 0), Point3F(4, 8, 2)), &collider);
   // The same query is made twice on purpose: the second call must find the box from the first and
   // not link another one.
   display->collectConvexes(Box3F(Point3F(2, 4, 0), Point3F(4, 8, 2)), &collider);
   ConvexLink* link = collider.workingList().workingNext;
   ASSERT_NE(link, &collider.workingList());
   EXPECT_EQ(link->workingNext, &collider.workingList()) << "one box per collider";
   BoxConvex* box = static_cast<BoxConvex*>(link->convex);
   EXPECT_EQ(box->mObject, display);
   // In the world: under the query box's middle, its top at the floor.
   const MatrixF placed = box->objectTransform();
   // The query box has its middle at (3, 6) and measures 2 by 4 by 2. The collision box reaches
   // the full query size to each side, so x runs from 3 - 2 = 1 to 5 and y from 6 - 4 = 2 to 10.
   // Its top is the floor at 0.02 and it goes 2 down, to -1.98. Corners 0 and 7 are its lowest and
   // highest corners.
   const Point3F low = placed.mulP(box->corner(0));
   const Point3F high = placed.mulP(box->corner(7));
   EXPECT_NEAR(low.x, 1.0f, 1e-4f);
   EXPECT_NEAR(low.y, 2.0f, 1e-4f);
   EXPECT_NEAR(low.z, -1.98f, 1e-4f);
   EXPECT_NEAR(high.x, 5.0f, 1e-4f);
   EXPECT_NEAR(high.y, 10.0f, 1e-4f);
   EXPECT_NEAR(high.z, 0.02f, 1e-4f);

   ConcretePolyList polys;
   EXPECT_TRUE(display->fillPolyList(0, &polys, Box3F(), SphereF()));
   EXPECT_EQ(polys.mPolyList.size(), 6u);
   ASSERT_EQ(polys.mVertexList.size(), 8u);
   for (const Point3F& p : polys.mVertexList)
   {
      // The polygon list describes a thin slab, with its vertices 0.05 above and below the floor's
      // height, unlike the collision box, whose top is the floor itself.
      EXPECT_NEAR(std::fabs(p.z - 0.02f), 0.05f, 1e-6f);
      EXPECT_NEAR(std::fabs(p.x), 16000.0f, 1e-2f);
   }
   EXPECT_EQ(polys.currentObject(), display);
   // Other tests read the same global offset, so the changed height must not outlive this one.
   applyEncounterRenderOffset(offset, scale);
}

namespace
{
TEST_F(EncounterObjectGLTest, LightFansLightTheFloorButNotBehindAWall)
{
   // The window shows game x -100 to 100 and y 0 to 200. A wall from x 20 to 40 in the middle, a
   // light west of it and a small one south-east.
   flatMaterial("EncLight", ColorF(1, 1, 1, 1));
   // The wall covers x 20 to 40 and y 70 to 130, centred on the height of the first light at (-20,
   // 100), so its shadow falls to the east.
   addWall(20, 70, 20, 60);
   const struct
   {
      Point2F at;
      F32 radius;
   } lights[] = {{Point2F(-20, 100), 90.0f}, {Point2F(70, 170), 25.0f}};
   for (const auto& made : lights)
   {
      EncounterLight* light = new EncounterLight(ColorF(1, 1, 1, 1), made.radius, true);
      light->material = gInternTable->intern("EncLight");
      light->setPosition(made.at);
      state->terrain->lights.push_back(light);
   }
   // The lights were pushed straight into the list, which does not tell the display anything; the
   // new revision makes the next render pick them up.
   state->terrain->takeNewRevision();
   std::unique_ptr<GBitmap> frame = render();
   ASSERT_EQ(display->lightDraws().size(), 2u);
   // Lights of one material share its entry in the light material list.
   const S32 material = display->lightDraws()[0].materialIndex;
   EXPECT_EQ(display->lightDraws()[1].materialIndex, material);
   EXPECT_EQ(manager->getLightMaterialIndex(gInternTable->intern("EncLight")), material);
   // The probes behind the wall must be in reach of the light, or darkness there would prove
   // nothing: (60, 100) is 80 from the first light and (60, 120) about 82, both inside its radius
   // of 90. They are also more than 25 from the second light. (-20, 195) is 95 away and (70, 140)
   // is 30 from the second light, so both stay dark by distance.
   const struct
   {
      Point2F at;
      bool lit;
      const char* what;
   } probes[] = {
       {Point2F(0, 100), true, "between the light and the wall"},
       {Point2F(-20, 160), true, "beside the light"},
       {Point2F(60, 100), false, "behind the wall, inside the radius"},
       {Point2F(60, 120), false, "behind the wall, off the axis"},
       {Point2F(-20, 195), false, "beyond the radius"},
       {Point2F(70, 180), true, "the second light"},
       {Point2F(70, 140), false, "beyond the second light's radius"},
   };
   for (const auto& probe : probes)
   {
      const ColorI seen = colourAt(frame.get(), probe.at.x, probe.at.y);
      // Red and blue are tested together because the light is white while wall tops are green, so
      // a wall top cannot pass for lit floor.
      EXPECT_EQ(seen.red > 128 && seen.blue > 128, probe.lit)
          << probe.what << ": " << int(seen.red) << " " << int(seen.green) << " " << int(seen.blue);
   }
   EXPECT_EQ(colourAt(frame.get(), 30, 100), ColorI(0, 255, 0, 255)) << "the wall's top over the light";
   // The picture is written after a failed check, to show what was drawn.
   if (HasFailure())
      writePng(frame.get(), outputFolder() + "/actual.png");
}

TEST_F(EncounterObjectGLTest, ALevelPastOneIndexBufferDrawsEveryWallAndBand)
{
   // A large wall, 2,816 small boxes and another large wall: 152,172 wall indices and 11,272
   // shadow quads, more than one 16-bit index range of either holds.
   flatMaterial("WallShadowMaterial", ColorF(1, 0, 0, 1));
   auto* shadows = SimTest::make<OstrimBackgroundShadowFx>("WallBackgroundShadowFXObject");
   const U32 columns = 64, rows = 44;
   state->terrain->walls.push_back(GameTest::makeBoxWall(-90, 5, 50, 30));
   // The boxes are 1.5 wide at a spacing of 3, so neighbours do not touch. The grid fills row by
   // row: k = 65 is column 1 of row 1, at (-93, 53). The rows start at y 50, clear of the two
   // large walls, which end at y 35.
   for (U32 k = 0; k < columns * rows; k++)
      state->terrain->walls.push_back(GameTest::makeBoxWall(-96.0f + F32(k % columns) * 3.0f,
                                                            50.0f + F32(k / columns) * 3.0f, 1.5f, 1.5f));
   state->terrain->walls.push_back(GameTest::makeBoxWall(40, 5, 50, 30));
   // One revision is taken after all the walls are in, so the level is built once.
   state->terrain->takeNewRevision();
   std::unique_ptr<GBitmap> frame = render();
   const EncounterRenderGeometry* geometry = display->liveGeometry();
   ASSERT_NE(geometry, nullptr);
   EXPECT_GT(geometry->wallIndices.size(), 65535u);
   // A box wall has 25 vertices (5 for the top, 10 for the outline, 10 for the sides), so 2,818
   // walls have 70,450. That is more than a 16-bit index can number from one starting point.
   EXPECT_GT(geometry->wallVertices.size(), 65536u);
   S32 triangles = 0;
   for (const WallBatch& part : display->drawParts())
      triangles += part.triangleCount;
   EXPECT_EQ(triangles, S32(columns * rows + 2) * 18);
   // The parts cover the geometry by their own count, and this compares it with what the device
   // was given, so a part skipped while drawing shows as a lower number.
   EXPECT_EQ(lastPolys, triangles) << "every part is drawn";
   // The first and the last wall, in the first and the last index range, show their tops.
   EXPECT_EQ(colourAt(frame.get(), -65, 20), ColorI(0, 255, 0, 255));
   EXPECT_EQ(colourAt(frame.get(), 65, 20), ColorI(0, 255, 0, 255));
   EXPECT_EQ(colourAt(frame.get(), 0, 20), ColorI(0, 0, 0, 255)) << "between them";

   // A quad takes 6 indices, so 10,922 quads use 65,532 and the next one passes 65,535. The
   // level's 2,818 walls with 4 edges each give 11,272 quads, which forces a second range.
   ASSERT_GT(shadows->quads().size(), 10922u);
   // The device's counters keep running from frame to frame, so the bands' share is the difference
   // across this one frame, at two triangles a quad.
   const GFXDeviceStatistics before = mDevice->statistics();
   renderFrame([shadows](SceneRenderState* sceneState) { shadows->submitRenderInstances(sceneState); });
   EXPECT_EQ(mDevice->statistics().polyCount - before.polyCount, S32(2 * shadows->quads().size()))
       << "every band is drawn";
   if (HasFailure())
      writePng(frame.get(), outputFolder() + "/actual.png");
}
} // namespace
