// Decals drawn by the real manager on the OpenGL device (Mesa, offscreen, 128 x 128), seen straight
// down from 10 above a floor: where the texture's frame lands, the fade at the end of a decal's
// life on the sim clock, the fade by on-screen size, the batches the buffer limits allow and the
// buffers kept or freed at the end of a frame.

#include "lighting/common/decalManager.h"

#include "console/consoleTestSupport.h"
#include "environment/environmentGLSupport.h"
#include "lighting/common/decalTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace DecalManagerGLTest
{
using EnvironmentTest::kClear;

/// A floor of n x n separate quads of 4 vertices each, from (0, 0) to (n, n) at z = 0.
class TiledFloor : public SceneTest::BoxObject
{
public:
   TiledFloor(S32 tiles, F32 x0) : BoxObject(StaticShapeObjectType), mTiles(tiles), mX0(x0)
   {
      setObjBox(Box3F(Point3F(x0, 0, -1), Point3F(x0 + F32(tiles) * 0.1f, F32(tiles) * 0.1f, 0)));
      setTransform(MatrixF());
   }
   bool fillPolyList(U32, AbstractPolyList* list, const Box3F&, const SphereF&) override
   {
      list->setObjectTransform(transformRef(), getScale());
      list->setCurrentObject(this);
      for (S32 j = 0; j < mTiles; j++)
         for (S32 i = 0; i < mTiles; i++)
         {
            const F32 x = mX0 + F32(i) * 0.1f, y = F32(j) * 0.1f;
            const U32 first = list->appendVertex(Point3F(x, y, 0));
            list->appendVertex(Point3F(x + 0.1f, y, 0));
            list->appendVertex(Point3F(x + 0.1f, y + 0.1f, 0));
            list->appendVertex(Point3F(x, y + 0.1f, 0));
            list->startPoly(nullptr, 0);
            for (U32 k = 0; k < 4; k++)
               list->appendPolyIndex(first + k);
            list->setPolyPlane(PlaneF(0, 0, 1, 0));
            list->finishPoly();
         }
      return true;
   }

private:
   S32 mTiles;
   F32 mX0;
};

class DecalManagerGL : public EnvironmentTest::OutdoorGL
{
protected:
   void SetUp() override
   {
      OutdoorGL::SetUp();
      if (HasFatalFailure() || IsSkipped())
         return;
      Con::evaluateScript("DiffuseRenderPassManager.addManager(new RenderMeshMgr() { binType = \"Decal\";"
                          " renderOrder = 0.7; processAddOrder = 0.7; });");
      DecalManager::registerConsoleVariables();
      manager = new DecalManager;
      SceneManager::global()->insertObject(manager);
      DecalManager::instance = manager;
      Con::evaluateScriptFormatted("$Client::MissionFile = \"%s\";", mFolder.file("level.mis").c_str());
      floor = DecalTest::addSolid(*SceneManager::global(), Point3F(-50, -50, -1), Point3F(50, 50, 0));
      look(0.0f, -90.0f, Point3F(0, 0, 10));
      pass->storeSceneMatrix(false, device()->worldMatrix());
      pass->storeSceneMatrix(true, device()->projectionMatrix());
   }
   void TearDown() override
   {
      if (manager)
      {
         DecalManager::instance = nullptr;
         SceneManager::global()->extractObject(manager);
         delete manager;
      }
      for (SceneObject* object : {static_cast<SceneObject*>(floor), extra})
         if (object)
         {
            SceneManager::global()->extractObject(object);
            delete object;
         }
      DecalManager::smPoolBuffers = true;
      DecalManager::smDecalsOn = true;
      OutdoorGL::TearDown();
   }

   DecalData* datablock(const char* name, const char* fields)
   {
      Con::evaluateScriptFormatted("datablock DecalData(%s) { %s };", name, fields);
      return Sim::lookupObjectOf<DecalData>(name);
   }
   /// A datablock of the size whose material is an opaque, emissive colour ("r g b").
   DecalData* flatMark(const char* name, const char* colour, F32 size)
   {
      Con::evaluateScriptFormatted(
          "new Material(%sColour) { diffuseColor[0] = \"%s 1\"; emissive[0] = true; };", name, colour);
      return datablock(name, String::formatted("size = %g; material = %sColour;", size, name).chars());
   }
   DecalInstance* lay(DecalData* data, const Point3F& at = Point3F(0, 0, 0), U8 flags = 0)
   {
      return manager->addDecalInstance(at, Point3F(0, 0, 1), Point3F(1, 0, 0), data, 1.0f, -1, flags);
   }
   std::unique_ptr<GBitmap> frame() { return render({manager}); }
   /// The screen pixel of a floor point (z = 0) within 10 units of the origin each way.
   static ColorI at(GBitmap* frame, F32 x, F32 y)
   {
      return pixel(frame, U32(64.0f + 6.4f * x), U32(64.0f - 6.4f * y));
   }
   /// The decal's on-screen size in the render state the fixture draws with.
   F32 measuredPixels(DecalInstance* decal)
   {
      SceneRenderState state(SceneManager::global(), SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      return decal->pixelSize(U32(state.getViewport().extent.y), state.getCameraPosition(),
                              state.getWorldToScreenScale().y);
   }

   DecalManager* manager = nullptr;
   SceneObject* floor = nullptr;
   SceneObject* extra = nullptr;
};
} // namespace DecalManagerGLTest

using namespace DecalManagerGLTest;

TEST_P(DecalManagerGL, TheFrameRunsAgainstTheTangentAndAlongNormalCrossTangent)
{
   // Quadrants by texture u and v: red (low u, low v), green (high u, low v), blue (low u, high v),
   // white (both high).
   GBitmap bitmap(8, 8, false, GFXFormatR8G8B8A8);
   for (U32 y = 0; y < 8; y++)
      for (U32 x = 0; x < 8; x++)
      {
         U8* p = bitmap.getAddress(x, y);
         const bool highU = x >= 4, highV = y >= 4;
         p[0] = !highV || highU ? 255 : 0;
         p[1] = highU ? 255 : 0;
         p[2] = highV ? 255 : 0;
         p[3] = 255;
      }
   const std::string path = mFolder.file("quadrants.png");
   writePng(&bitmap, path);
   Con::evaluateScriptFormatted("new Material(Quadrants) { diffuseMap[0] = \"%s\"; emissive[0] = true; };",
                                path.c_str());
   DecalData* data = datablock("Marks", "size = 10; material = Quadrants;");
   ASSERT_NE(data, nullptr);
   ASSERT_NE(lay(data), nullptr);

   std::unique_ptr<GBitmap> shot = frame();
   ASSERT_NE(shot.get(), nullptr);
   // World +x is u = 0 (x = +h), -x is u = 1; v grows with world y.
   EXPECT_TRUE(near(at(shot.get(), 2.5f, -2.5f), ColorI(255, 0, 0), 3)) << text(at(shot.get(), 2.5f, -2.5f));
   EXPECT_TRUE(near(at(shot.get(), -2.5f, -2.5f), ColorI(255, 255, 0), 3))
       << text(at(shot.get(), -2.5f, -2.5f));
   EXPECT_TRUE(near(at(shot.get(), 2.5f, 2.5f), ColorI(0, 0, 255), 3)) << text(at(shot.get(), 2.5f, 2.5f));
   EXPECT_TRUE(near(at(shot.get(), -2.5f, 2.5f), ColorI(255, 255, 255), 3))
       << text(at(shot.get(), -2.5f, 2.5f));
   EXPECT_TRUE(near(at(shot.get(), 7.0f, 0.0f), kClear)) << text(at(shot.get(), 7.0f, 0.0f));
   EXPECT_TRUE(GLTest::glErrors().empty());
   if (HasFailure())
      keep(shot.get(), "decalFrame");

   // "$pref::Decals::enabled" off draws none.
   Con::evaluateScript("$pref::Decals::enabled = false;");
   shot = frame();
   EXPECT_TRUE(near(at(shot.get(), 2.5f, -2.5f), kClear)) << text(at(shot.get(), 2.5f, -2.5f));
   Con::evaluateScript("$pref::Decals::enabled = true;");
}

TEST_P(DecalManagerGL, ADecalFadesOutAtTheEndOfItsLifeOnTheSimClock)
{
   Con::evaluateScript("new Material(Fading) { diffuseColor[0] = \"1 1 1 1\"; emissive[0] = true;"
                       " vertColor[0] = true; translucent = true; };");
   DecalData* data = datablock("Short", "size = 10; material = Fading; lifeSpan = 1000; fadeTime = 500;");
   ASSERT_NE(data, nullptr);
   DecalInstance* decal = lay(data);
   ASSERT_NE(decal, nullptr);
   const S32 id = S32(manager->instanceList().size());
   decal->id = id;
   manager->instanceList().push_back(decal);

   struct Step
   {
      U32 time;
      int value;
   } steps[] = {{0, 255}, {1000, 255}, {1250, 127}, {1400, 51}};
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.time);
      Sim::advanceTime(step.time - Sim::currentTime());
      std::unique_ptr<GBitmap> shot = frame();
      ASSERT_NE(shot.get(), nullptr);
      EXPECT_NEAR(at(shot.get(), 1.0f, 1.0f).red, step.value, 3);
   }
   Sim::advanceTime(1500 - Sim::currentTime());
   std::unique_ptr<GBitmap> shot = frame();
   EXPECT_TRUE(near(at(shot.get(), 1.0f, 1.0f), kClear));
   EXPECT_EQ(manager->instanceList()[id], nullptr);

   // A permanent decal never fades.
   DecalInstance* lasting = lay(data, Point3F(0, 0, 0), DECAL_PERMANENT);
   ASSERT_NE(lasting, nullptr);
   Sim::advanceTime(5000);
   shot = frame();
   EXPECT_NEAR(at(shot.get(), 1.0f, 1.0f).red, 255, 3);
   EXPECT_EQ(lasting->visibility, 1.0f);
}

TEST_P(DecalManagerGL, SmallDecalsOnScreenFadeAndVanish)
{
   Con::evaluateScript("new Material(Sized) { diffuseColor[0] = \"1 1 1 1\"; emissive[0] = true;"
                       " vertColor[0] = true; translucent = true; };");
   DecalData* data = datablock("BySize", "size = 10; material = Sized; fadeStartPixelSize = 1;");
   DecalInstance* decal = lay(data, Point3F(0, 0, 0), DECAL_PERMANENT);
   ASSERT_NE(decal, nullptr);
   const F32 pixels = measuredPixels(decal);
   ASSERT_GT(pixels, 50.0f);
   // Halfway between the start and the end size: alpha 0.5.
   data->fadeStartPixelSize = pixels + 40.0f;
   data->fadeEndPixelSize = pixels - 40.0f;
   std::unique_ptr<GBitmap> shot = frame();
   EXPECT_NEAR(at(shot.get(), 1.0f, 1.0f).red, 127, 3);
   data->fadeEndPixelSize = pixels + 1.0f;
   shot = frame();
   EXPECT_TRUE(near(at(shot.get(), 1.0f, 1.0f), kClear));
   // Not drawn is not removed.
   EXPECT_TRUE(decal->hasGeometry());
}

TEST_P(DecalManagerGL, BatchesStayBelowTheBufferLimitsAndBuffersArePooledOrFreed)
{
   Con::evaluateScript("new Material(Plain) { diffuseColor[0] = \"1 1 1 1\"; emissive[0] = true; };");
   DecalData* data = datablock("Tiles", "size = 100; material = Plain;");
   SceneManager::global()->extractObject(floor);
   delete floor;
   floor = nullptr;
   struct Row
   {
      S32 tiles;
      U32 vertices;
      U32 batches;
      U32 pooled;
   } rows[] = {
       {28, 3136, 2, 4}, // 2 x 3136 vertices reach the 6000 of a buffer
       {22, 1936, 1, 4}, // 2 x 1936 vertices and 2 x 2904 indices stay below both limits
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.tiles);
      floor = new TiledFloor(row.tiles, -20.0f);
      extra = new TiledFloor(row.tiles, 20.0f);
      SceneManager::global()->insertObject(floor);
      SceneManager::global()->insertObject(extra);
      DecalInstance* first = manager->addDecalInstance(Point3F(-20, 0, 0), Point3F(0, 0, 1), Point3F(1, 0, 0),
                                                       data, 0.5f, -1, DECAL_PERMANENT);
      DecalInstance* second = manager->addDecalInstance(Point3F(20, 0, 0), Point3F(0, 0, 1), Point3F(1, 0, 0),
                                                        data, 0.5f, -1, DECAL_PERMANENT);
      std::unique_ptr<GBitmap> shot = frame();
      ASSERT_TRUE(first->hasGeometry() && second->hasGeometry());
      EXPECT_EQ(first->vertCount, row.vertices);
      EXPECT_EQ(manager->buffersInUse(), 2 * row.batches);
      device()->finishRender();
      EXPECT_EQ(manager->buffersInUse(), 0u);
      // The second frame takes its buffers from what the first one left.
      EXPECT_EQ(manager->buffersPooled(), row.pooled);
      manager->removeDecalInstance(first);
      manager->removeDecalInstance(second);
      for (SceneObject*& object : {std::ref(floor), std::ref(extra)})
      {
         SceneManager::global()->extractObject(object);
         delete object;
         object = nullptr;
      }
   }

   // Unpooled, nothing survives the end of a frame.
   DecalManager::smPoolBuffers = false;
   floor = DecalTest::addSolid(*SceneManager::global(), Point3F(-50, -50, -1), Point3F(50, 50, 0));
   lay(data, Point3F(0, 0, 0), DECAL_PERMANENT);
   frame();
   EXPECT_GT(manager->buffersInUse(), 0u);
   device()->finishRender();
   EXPECT_EQ(manager->buffersInUse() + manager->buffersPooled(), 0u);
}

TEST_P(DecalManagerGL, AnUnsavedDecalDrawsBeforeASavedOneOfTheSamePriority)
{
   Con::evaluateScript("new Material(Red) { diffuseColor[0] = \"1 0 0 1\"; emissive[0] = true; };"
                       "new Material(Blue) { diffuseColor[0] = \"0 0 1 1\"; emissive[0] = true; };");
   DecalData* red = datablock("RedMark", "size = 10; material = Red;");
   DecalData* blue = datablock("BlueMark", "size = 10; material = Blue;");
   // Saved first, unsaved second: the unsaved one is drawn first, the saved one lands on top.
   lay(blue, Point3F(0, 0, 0), DECAL_PERMANENT | DECAL_SAVED);
   lay(red, Point3F(0, 0, 0), DECAL_PERMANENT);
   std::unique_ptr<GBitmap> shot = frame();
   EXPECT_TRUE(near(at(shot.get(), 1.0f, 1.0f), ColorI(0, 0, 255), 3)) << text(at(shot.get(), 1.0f, 1.0f));
}

TEST_P(DecalManagerGL, TheFrameOrderPutsUnsavedFirstThenPriorityThenSavedMaterialsThenAge)
{
   // Red's material is made first and has the lower id.
   Con::evaluateScript("new Material(OrderRed) { diffuseColor[0] = \"1 0 0 1\"; emissive[0] = true; };"
                       "new Material(OrderBlue) { diffuseColor[0] = \"0 0 1 1\"; emissive[0] = true; };");
   DecalData* red = datablock("OrderRedMark", "size = 10; material = OrderRed;");
   DecalData* blue = datablock("OrderBlueMark", "size = 10; material = OrderBlue;");
   ASSERT_TRUE(red && blue);
   ASSERT_LT(red->getMaterial()->getId(), blue->getMaterial()->getId());
   struct Laid
   {
      bool red;
      bool saved;
      U8 priority; // 0 takes the datablock's 10
      U32 createTime;
   };
   const struct
   {
      const char* name;
      Laid first, second;
      bool secondDrawnFirst;
   } rows[] = {
       // Unsaved decals go by age alone, whatever their materials.
       {"unsaved, older blue", {true, false, 0, 200}, {false, false, 0, 100}, true},
       {"unsaved, older red", {true, false, 0, 100}, {false, false, 0, 200}, false},
       // Saved decals of one priority go by material before age, then by age.
       {"saved, older blue", {true, true, 0, 200}, {false, true, 0, 100}, false},
       {"saved, one material", {true, true, 0, 200}, {true, true, 0, 100}, true},
       // Priority comes before the material.
       {"saved, blue of lower priority", {true, true, 2, 100}, {false, true, 1, 200}, true},
       // Unsaved before saved comes before priority.
       {"unsaved blue of higher priority", {true, true, 0, 100}, {false, false, 30, 200}, true},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.name);
      DecalInstance* laid[2] = {};
      for (U32 i = 0; i < 2; i++)
      {
         const Laid& item = i == 0 ? row.first : row.second;
         laid[i] = lay(item.red ? red : blue, Point3F(0, 0, 0),
                       U8(DECAL_PERMANENT | (item.saved ? DECAL_SAVED : 0)));
         ASSERT_NE(laid[i], nullptr);
         laid[i]->renderPriority = item.priority;
         laid[i]->createTime = item.createTime;
      }
      frame();
      device()->finishRender();
      const Vector<DecalInstance*>& order = manager->frameDecals();
      ASSERT_EQ(order.size(), 2u);
      EXPECT_EQ(order[0], laid[row.secondDrawnFirst ? 1 : 0]);
      EXPECT_EQ(order[1], laid[row.secondDrawnFirst ? 0 : 1]);
      for (DecalInstance* decal : laid)
         manager->removeDecalInstance(decal);
   }
}

TEST_P(DecalManagerGL, AChangeBetweenFramesShowsInTheNextFrame)
{
   // Two opaque decals on one spot: the one drawn last is seen. Unsaved decals of one priority go
   // by age, so blue (the younger) is on top until a change between frames reorders or recolours.
   DecalData* redData = flatMark("AgainRedMark", "1 0 0", 10);
   DecalData* blueData = flatMark("AgainBlueMark", "0 0 1", 10);
   ASSERT_TRUE(redData && blueData);
   const ColorI red(255, 0, 0), blue(0, 0, 255);
   const struct
   {
      const char* name;
      std::function<void(DecalInstance* red, DecalInstance* blue)> change;
      ColorI seen;
   } rows[] = {
       {"nothing", [](DecalInstance*, DecalInstance*) {}, blue},
       {"red made younger", [](DecalInstance* r, DecalInstance*) { r->createTime = 300; }, red},
       {"red's own priority raised", [](DecalInstance* r, DecalInstance*) { r->renderPriority = 20; }, red},
       {"red made saved", [](DecalInstance* r, DecalInstance*) { r->flags |= DECAL_SAVED; }, red},
       {"blue's datablock priority lowered",
        [](DecalInstance*, DecalInstance* b) { b->dataBlock->renderPriority = 1; }, red},
       {"blue given red's datablock", [&](DecalInstance*, DecalInstance* b) { b->dataBlock = redData; }, red},
       {"blue's datablock given red's material",
        [](DecalInstance*, DecalInstance*)
        { Con::evaluateScript("AgainBlueMark.material = \"AgainRedMarkColour\";"); },
        red},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.name);
      blueData->renderPriority = 10;
      Con::evaluateScript("AgainBlueMark.material = \"AgainBlueMarkColour\";");
      DecalInstance* r = lay(redData, Point3F(0, 0, 0), DECAL_PERMANENT);
      DecalInstance* b = lay(blueData, Point3F(0, 0, 0), DECAL_PERMANENT);
      ASSERT_TRUE(r && b);
      r->createTime = 100;
      b->createTime = 200;
      // Two frames alike, the second drawing what the first batched, then the change.
      for (int i = 0; i < 2; i++)
      {
         std::unique_ptr<GBitmap> shot = frame();
         device()->finishRender();
         EXPECT_TRUE(near(at(shot.get(), 1.0f, 1.0f), blue, 3))
             << i << ": " << text(at(shot.get(), 1.0f, 1.0f));
      }
      row.change(r, b);
      std::unique_ptr<GBitmap> shot = frame();
      device()->finishRender();
      EXPECT_TRUE(near(at(shot.get(), 1.0f, 1.0f), row.seen, 3)) << text(at(shot.get(), 1.0f, 1.0f));
      manager->removeDecalInstance(r);
      manager->removeDecalInstance(b);
   }
}

TEST_P(DecalManagerGL, ViewsTakingTurnsEachDrawTheirOwnDecals)
{
   DecalData* redData = flatMark("TurnRedMark", "1 0 0", 4);
   DecalData* blueData = flatMark("TurnBlueMark", "0 0 1", 4);
   ASSERT_TRUE(redData && blueData);
   // Far enough apart for spheres of their own, so that each view gathers only its decal.
   ASSERT_NE(lay(redData, Point3F(0, 0, 0), DECAL_PERMANENT), nullptr);
   ASSERT_NE(lay(blueData, Point3F(40, 0, 0), DECAL_PERMANENT), nullptr);
   ASSERT_EQ(manager->data()->spheres().size(), 2u);
   const struct
   {
      F32 x;
      ColorI seen;
   } views[] = {{0, ColorI(255, 0, 0)}, {0, ColorI(255, 0, 0)},  {40, ColorI(0, 0, 255)},
                {0, ColorI(255, 0, 0)}, {40, ColorI(0, 0, 255)}, {40, ColorI(0, 0, 255)}};
   U32 turn = 0;
   for (const auto& view : views)
   {
      SCOPED_TRACE(turn++);
      look(0.0f, -90.0f, Point3F(view.x, 0, 10));
      pass->storeSceneMatrix(false, device()->worldMatrix());
      pass->storeSceneMatrix(true, device()->projectionMatrix());
      std::unique_ptr<GBitmap> shot = frame();
      device()->finishRender();
      EXPECT_TRUE(near(at(shot.get(), 0.5f, 0.5f), view.seen, 3)) << text(at(shot.get(), 0.5f, 0.5f));
      ASSERT_EQ(manager->frameDecals().size(), 1u);
      // One vertex and one index buffer, whether the frame filled them again or not.
      EXPECT_EQ(manager->buffersInUse() + manager->buffersPooled(), 2u);
   }
}

INSTANTIATE_TEST_SUITE_P(LightManagers, DecalManagerGL, ::testing::Values("Basic Lighting"),
                         [](const ::testing::TestParamInfo<const char*>&) { return std::string("Basic"); });

TEST_P(DecalManagerGL, ADecalTooLargeForOneBufferGetsNoGeometry)
{
   DecalData* data = datablock("Huge", "size = 100;");
   SceneManager::global()->extractObject(floor);
   delete floor;
   // 39 x 39 quads: 6084 vertices, past the 6000 of a buffer.
   floor = new TiledFloor(39, 0.0f);
   SceneManager::global()->insertObject(floor);
   DecalInstance* decal = lay(data, Point3F(2, 2, 0), DECAL_PERMANENT | DECAL_SAVED);
   ASSERT_NE(decal, nullptr);
   ConsoleTest::LevelCapture capture;
   EXPECT_FALSE(manager->clipDecal(decal));
   EXPECT_FALSE(decal->hasGeometry());
   EXPECT_TRUE(
       capture.has(ConsoleLogLevelWarning,
                   "DecalManager::clipDecal - decal geometry of 6084 vertices and 9126 indices does not "
                   "fit a buffer"));
   // Drawn, it is skipped and, being saved, kept.
   frame();
   EXPECT_EQ(manager->data()->spheres().size(), 1u);
}

TEST_P(DecalManagerGL, DebugSpheresTintTheDecalsOnlyWhileTheEditorIsOn)
{
   Con::evaluateScript("DiffuseRenderPassManager.addManager(new RenderObjectMgr() { binType = \"Editor\";"
                       " renderOrder = 0.9; processAddOrder = 0.9; });");
   Con::evaluateScript("new Material(DebugRed) { diffuseColor[0] = \"1 0 0 1\"; emissive[0] = true; };");
   DecalData* data = datablock("DebugMark", "size = 4; material = DebugRed;");
   ASSERT_NE(data, nullptr);
   ASSERT_NE(lay(data), nullptr);
   std::unique_ptr<GBitmap> plain = frame();
   ASSERT_NE(plain.get(), nullptr);
   const ColorI under = at(plain.get(), 0.5f, 0.5f);
   const ColorI outside = at(plain.get(), 8.0f, 8.0f);
   EXPECT_TRUE(near(under, ColorI(255, 0, 0), 3)) << text(under);

   // The switch alone draws nothing; with the editor on, the sphere is blended over the decal:
   // green with alpha 45, no face culled and no depth written, so both its halves add a layer (the
   // floor here writes no depth).
   Con::evaluateScript("$Decals::debugRender = true;");
   std::unique_ptr<GBitmap> shot = frame();
   EXPECT_TRUE(near(at(shot.get(), 0.5f, 0.5f), under, 3)) << text(at(shot.get(), 0.5f, 0.5f));
   SceneManager::setEditorEnabled(true);
   shot = frame();
   const F32 a = 45.0f / 255.0f;
   F32 layered[3] = {F32(under.red), F32(under.green), F32(under.blue)};
   for (int layer = 0; layer < 2; layer++)
      for (int i = 0; i < 3; i++)
         layered[i] = (i == 1 ? 255.0f : 0.0f) * a + layered[i] * (1.0f - a);
   const ColorI tinted(U8(std::lround(layered[0])), U8(std::lround(layered[1])), U8(std::lround(layered[2])));
   EXPECT_TRUE(near(at(shot.get(), 0.5f, 0.5f), tinted, 3)) << text(at(shot.get(), 0.5f, 0.5f));
   EXPECT_TRUE(near(at(shot.get(), 8.0f, 8.0f), outside, 3)) << text(at(shot.get(), 8.0f, 8.0f));
   SceneManager::setEditorEnabled(false);
   Con::evaluateScript("$Decals::debugRender = false;");
   if (HasFailure())
      keep(shot.get(), "decalDebugSpheres");
}
