// City drawing on the OpenGL device (SDL's offscreen driver on Mesa): the three-polygon city seen
// from above and at an angle shows each category in its flat colour where the geometry puts it,
// draws the same picture batched by its definition and one polygon at a time, and so does a city
// whose outline category passes what 16-bit indices reach, and the city drawn again on a device made
// after the first one went away; one polygon forced by its id leaves the others out.

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "game/city/cityLayoutDef.h"
#include "game/city/cityVertPolyObject.h"
#include "game/gameVariables.h"
#include "gfx/bitmap/gBitmap.h"
#include "materials/materialGLSupport.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "support/machineRootMount.h"
#include "support/testPaths.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const ColorI Clear(0, 0, 0, 255);
const S32 Size = 128;

std::string fixtureText(const char* name)
{
   std::ifstream file(VL2Test::fixturePath("/game/city/") + name, std::ios::binary);
   std::stringstream text;
   text << file.rdbuf();
   return text.str();
}

class CityDrawGLTest : public MaterialGLTest::ShaderGenFixture
{
protected:
   void SetUp() override
   {
      ShaderGenFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      Sim::startUp();
      mSimStarted = true;
      if (FrameScratch::getCapacity() < (8u << 20))
         FrameScratch::init(8u << 20);
      if (!SceneManager::global())
      {
         SceneManager::createGlobal();
         mOwnScene = true;
      }
      MaterialManager::get()->updateFeatureSets();
      pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      pass->addManager(new RenderMeshMgr());
      // Lines sit a little above the roofs, so that no roof and line share a depth.
      gCityLineOffset = 0.05f;
   }
   void TearDown() override
   {
      gCityLineOffset = 0.0f;
      gDisableCVPBatching = false;
      if (mSimStarted)
         Sim::shutDown();
      if (mOwnScene)
         SceneManager::destroyGlobal();
      ShaderGenFixture::TearDown();
   }
   S32 windowWidth() const override { return Size; }
   S32 windowHeight() const override { return Size; }

   /// Draws every city polygon of the sim from the camera (90 degrees wide) and reads the frame.
   std::unique_ptr<GBitmap> render(const MatrixF& camera)
   {
      GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
      MatrixF view = camera;
      view.inverse();
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, Clear, 1.0f, 0);
      mDevice->setWorldMatrix(view);
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1000.0f, true);
      SceneRenderState state(SceneManager::global(), SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      state.getCullingState().setDisableZoneCulling(true);
      std::vector<SceneObject*> objects;
      collect(Sim::rootGroup(), objects);
      state.renderObjects(objects.data(), U32(objects.size()));
      return readFrame();
   }
   static void collect(SimSet* set, std::vector<SceneObject*>& out)
   {
      for (U32 i = 0; i < set->size(); i++)
      {
         if (CityVertPolyObject* polygon = dynamic_cast<CityVertPolyObject*>(set->at(i)))
            out.push_back(polygon);
         else if (SimSet* nested = dynamic_cast<SimSet*>(set->at(i)))
            collect(nested, out);
      }
   }

   /// The pixel a world point lands on for the camera: x right, z up and y forward in its space.
   static Point2F pixelOf(const MatrixF& camera, const Point3F& world)
   {
      MatrixF view = camera;
      view.inverse();
      const Point3F p = view.mulP(world);
      return Point2F(Size * 0.5f + Size * 0.5f * p.x / p.y, Size * 0.5f - Size * 0.5f * p.z / p.y);
   }

   struct Sample
   {
      const char* what;
      Point3F world;
      ColorI colour;
   };
   void expectSamples(const GBitmap& frame, const MatrixF& camera, std::initializer_list<Sample> samples)
   {
      for (const Sample& s : samples)
      {
         const Point2F at = pixelOf(camera, s.world);
         const U32 x = U32(at.x);
         const U32 y = U32(at.y);
         ASSERT_LT(x, U32(Size)) << s.what;
         ASSERT_LT(y, U32(Size)) << s.what;
         const U8* pixel = frame.getAddress(x, y);
         const bool near = std::abs(pixel[0] - s.colour.red) <= 8 &&
                           std::abs(pixel[1] - s.colour.green) <= 8 &&
                           std::abs(pixel[2] - s.colour.blue) <= 8;
         EXPECT_TRUE(near) << s.what << " at pixel " << x << "," << y << " is " << int(pixel[0]) << " "
                           << int(pixel[1]) << " " << int(pixel[2]);
      }
   }
   void expectSameFrames(const GBitmap& a, const GBitmap& b, const char* what)
   {
      U32 differ = 0;
      for (U32 y = 0; y < U32(Size); y++)
         differ +=
             std::memcmp(a.getAddress(0, y), b.getAddress(0, y), Size * a.getBytesPerPixel()) != 0 ? 1 : 0;
      if (differ)
      {
         writePng(const_cast<GBitmap*>(&a), outputFolder() + "/batched.png");
         writePng(const_cast<GBitmap*>(&b), outputFolder() + "/unbatched.png");
      }
      EXPECT_EQ(differ, 0u) << what << ": rows that differ; frames in " << outputFolder();
   }

   /// The tower's wall, its roof and the sky above it in a frame seen from the south.
   void expectSouthWallSamples(const GBitmap& frame);

   /// Takes the device and its window down and makes them again, as a lost device comes back.
   void remakeDevice()
   {
      PlatformWindowManager::destroySingleton();
      GFXDevice::destroyCurrent();
      mDevice = new GFXGLDevice(0);
      GFXVideoMode mode;
      mode.resolution.set(Size, Size);
      mWindow = PlatformWindowManager::singleton()->createWindow(mDevice, mode, false);
      ASSERT_TRUE(mWindow && mDevice->isInitialized());
      mDevice->bindRenderTarget(windowTarget());
      mDevice->applyViewport(RectI(0, 0, Size, Size));
   }

   /// Batched, then one polygon at a time: the frame of each.
   std::pair<std::unique_ptr<GBitmap>, std::unique_ptr<GBitmap>> bothWays(const MatrixF& camera)
   {
      gDisableCVPBatching = false;
      std::unique_ptr<GBitmap> batched = render(camera);
      gDisableCVPBatching = true;
      std::unique_ptr<GBitmap> single = render(camera);
      gDisableCVPBatching = false;
      return {std::move(batched), std::move(single)};
   }

   VL2Test::MachineRootMount root;
   RenderPassManager* pass = nullptr;
   bool mSimStarted = false;
   bool mOwnScene = false;
};

const ColorI Red(255, 0, 0, 255);
const ColorI Green(0, 255, 0, 255);
const ColorI Blue(0, 0, 255, 255);

/// From the south, looking down at the three-polygon city's tower and its south wall.
MatrixF fromTheSouth()
{
   return MatrixF(EulerAnglesF(0.3948f, 0.0f, 0.0f), Point3F(10.0f, -50.0f, 30.0f));
}

void CityDrawGLTest::expectSouthWallSamples(const GBitmap& frame)
{
   expectSamples(frame, fromTheSouth(),
                 {{"the tower's south wall", Point3F(10, 0, 4), Blue},
                  {"the tower's roof", Point3F(10, 12, 10), Red},
                  {"the sky above the tower", Point3F(10, 0, 25), Clear}});
}

TEST_F(CityDrawGLTest, TheThreePolygonCityFromAboveAndAtAnAngle)
{
   Con::evaluateScript(fixtureText("threePolygonCity.cs").c_str());
   const MatrixF above(EulerAnglesF(1.5707964f, 0.0f, 0.0f), Point3F(32.0f, 20.0f, 100.0f));
   auto [top, topSingle] = bothWays(above);
   ASSERT_TRUE(top && topSingle);
   expectSamples(*top, above,
                 {{"the tower's roof", Point3F(10, 10, 10), Red},
                  {"the hall's roof", Point3F(52, 8, 6), Red},
                  {"the road", Point3F(20, 40, 0.5f), Red},
                  {"the tower's outline past its roof", Point3F(10, 21.2f, 10), Green},
                  {"the ground between them", Point3F(30, 28, 0), Clear}});
   expectSameFrames(*top, *topSingle, "from above");

   auto [side, sideSingle] = bothWays(fromTheSouth());
   ASSERT_TRUE(side && sideSingle);
   expectSouthWallSamples(*side);
   expectSameFrames(*side, *sideSingle, "at an angle");
}

// One polygon's id in the variable leaves the others out, each asked all the same; drawn batched,
// the forced polygon's definition still draws every member with it. 0 and -1 draw every polygon.
TEST_F(CityDrawGLTest, OnlyThePolygonNamedByItsIdIsDrawnWhenOneIsForced)
{
   Con::evaluateScript(fixtureText("threePolygonCity.cs").c_str());
   const SimObject* hall = Sim::lookupObject("hall");
   ASSERT_TRUE(hall);
   const MatrixF above(EulerAnglesF(1.5707964f, 0.0f, 0.0f), Point3F(32.0f, 20.0f, 100.0f));
   const struct
   {
      S32 forced;
      bool oneByOne;
      ColorI tower;
   } rows[] = {
       {S32(hall->getId()), true, Clear}, {S32(hall->getId()), false, Red}, {0, true, Red}, {-1, true, Red}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(std::to_string(row.forced) + (row.oneByOne ? " one by one" : " batched"));
      gForceOnlyRenderCVP = row.forced;
      gDisableCVPBatching = row.oneByOne;
      gDBGCityObjectsRendered = 0;
      std::unique_ptr<GBitmap> frame = render(above);
      gForceOnlyRenderCVP = -1;
      gDisableCVPBatching = false;
      ASSERT_TRUE(frame);
      EXPECT_EQ(gDBGCityObjectsRendered, 3);
      expectSamples(*frame, above,
                    {{"the tower's roof", Point3F(10, 10, 10), row.tower},
                     {"the hall's roof", Point3F(52, 8, 6), Red}});
   }
}

TEST_F(CityDrawGLTest, ACityPastSixteenBitIndicesDrawsTheSameBothWays)
{
   Con::evaluateScript(fixtureText("threePolygonCity.cs").c_str());
   std::string script;
   char line[96];
   for (U32 n = 0; n < 400; n++)
   {
      script += "new CityVertPolyObject(t" + std::to_string(n) +
                ") { renderOutline = true; nVerts = 32; height = " + std::to_string(2 + n % 7) + "; ";
      const F32 cx = 80.0f + F32(n % 20) * 24.0f;
      const F32 cy = F32(n / 20) * 24.0f;
      for (U32 i = 0; i < 32; i++)
      {
         const F32 angle = F32(i) * 6.2831853f / 32.0f;
         std::snprintf(line, sizeof(line), "vert[%u] = \"%g %g\"; ", i, cx + 10.0f * std::cos(angle),
                       cy - 10.0f * std::sin(angle));
         script += line;
      }
      script += "};";
   }
   Con::evaluateScript(script.c_str());
   CityLayoutDef* def = Sim::lookupObjectOf<CityLayoutDef>("DefaultCityLayout");
   ASSERT_TRUE(def);
   const MatrixF above(EulerAnglesF(1.5707964f, 0.0f, 0.0f), Point3F(300.0f, 228.0f, 600.0f));
   auto [batched, single] = bothWays(above);
   ASSERT_TRUE(batched && single);
   ASSERT_GT(def->lastLayout()[CityBatchOutline], 65535u);
   expectSamples(*batched, above, {{"a far tower's roof", Point3F(80.0f + 19 * 24.0f, 19 * 24.0f, 2), Red}});
   expectSameFrames(*batched, *single, "past 16 bits");
}

TEST_F(CityDrawGLTest, ADeviceMadeAgainDrawsTheSameCity)
{
   Con::evaluateScript(fixtureText("threePolygonCity.cs").c_str());
   std::unique_ptr<GBitmap> before = render(fromTheSouth());
   ASSERT_TRUE(before);
   remakeDevice();
   if (HasFatalFailure())
      return;
   auto [after, afterSingle] = bothWays(fromTheSouth());
   ASSERT_TRUE(after && afterSingle);
   expectSouthWallSamples(*after);
   expectSameFrames(*before, *after, "before and after the device was made again");
   expectSameFrames(*after, *afterSingle, "on the device made again");
}
} // namespace
