#pragma once

// What the display tests on the OpenGL device share: the GL device with a GLSL shader generator
// and a material manager (MaterialGLTest::ShaderGenFixture), the sim, a render pass with a mesh bin,
// a registered match manager, and a 64 x 64 window. Each test points the camera itself.

#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "core/stream/fileStream.h"
#include "game/match/dedavudeZozoroz.h"
#include "gfx/bitmap/gBitmap.h"
#include "lighting/lightManager.h"
#include "materials/materialGLSupport.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneObject.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace DisplayTest
{
/// Keeps, of every mesh instance it is given (of the "Mesh" type unless another is named), the
/// label, the translation of its placement (and its height alone), the range it draws (start
/// vertex, vertex count, start index, triangles; zeros without a primitive), its second sort key,
/// the lights it carries and its cube map.
class RecordingBin : public RenderBinManager
{
public:
   struct Range
   {
      U32 startVertex = 0;
      U32 vertexCount = 0;
      U32 startIndex = 0;
      U32 triangles = 0;
   };
   explicit RecordingBin(const char* type = "Mesh") : RenderBinManager(type, 1.0f, 1.0f) {}
   void submitInstance(RenderInst* inst) override
   {
      MeshRenderInst* mesh = static_cast<MeshRenderInst*>(inst);
      labels.push_back(mesh->debugName ? mesh->debugName : "");
      std::vector<LightInfo*> carried;
      for (LightInfo* light : mesh->lights)
         if (light)
            carried.push_back(light);
      lights.push_back(carried);
      const Point3F position = mesh->objectToWorld ? mesh->objectToWorld->getPosition() : Point3F(0, 0, -1);
      positions.push_back(position);
      heights.push_back(position.z);
      Range range;
      if (const GFXPrimitive* primitive = mesh->primitive)
         range = Range{primitive->startVertex, primitive->numVertices, primitive->startIndex,
                       primitive->numPrimitives};
      ranges.push_back(range);
      sortDistances.push_back(mesh->distanceSquared);
      sortKeys.push_back(mesh->sortKey);
      userKeys.push_back(mesh->sortKey2);
      cubemaps.push_back(mesh->cubemap);
   }
   /// The ranges of the instances of one label, in submission order.
   std::vector<Range> rangesOf(const std::string& label) const
   {
      std::vector<Range> found;
      for (size_t i = 0; i < labels.size(); i++)
         if (labels[i] == label)
            found.push_back(ranges[i]);
      return found;
   }
   std::vector<std::string> labels;
   std::vector<Point3F> positions;
   std::vector<F32> heights;
   std::vector<Range> ranges;
   std::vector<F32> sortDistances;
   /// The first sort key of each instance.
   std::vector<U64> sortKeys;
   /// The second sort key of each instance: the drawing object's id in the upper half.
   std::vector<U64> userKeys;
   std::vector<std::vector<LightInfo*>> lights;
   /// The environment cube map each instance carries.
   std::vector<GFXCubemap*> cubemaps;
};

class DisplayGLFixture : public MaterialGLTest::ShaderGenFixture
{
protected:
   void SetUp() override
   {
      ShaderGenFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      Sim::startUp();
      mSimStarted = true;
      MaterialManager::get()->updateFeatureSets();
      pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      pass->addManager(new RenderMeshMgr());
      manager = new DedavudeZozoroz();
      ASSERT_TRUE(manager->registerWithSim());
   }
   void TearDown() override
   {
      for (RecordingBin* bin : recorders)
         bin->deleteObject();
      recorders.clear();
      if (mForwardLights)
      {
         mForwardLights->unregisterAllLights();
         mForwardLights->deactivate();
         mForwardLights.reset();
      }
      pointLights.clear();
      if (manager)
         manager->deleteObject();
      if (pass)
         pass->deleteObject();
      if (mSimStarted)
         Sim::shutDown();
      ShaderGenFixture::TearDown();
   }
   /// A camera 10 units above the origin looking down: screen right is world +x, screen up +y, and
   /// the window spans world -10 to 10 both ways.
   void lookDownFromAbove()
   {
      MatrixF view;
      view.setRow(0, Point3F(1, 0, 0));
      view.setRow(1, Point3F(0, 0, -1));
      view.setRow(2, Point3F(0, 1, 0));
      view.setPosition(Point3F(0, 10, 0));
      mDevice->setWorldMatrix(view);
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
   }
   /// A double-sided material that shows its one colour unlit.
   static Material* flatMaterial(const char* name, const ColorF& colour)
   {
      Material* material = SimTest::make<Material>(name);
      material->mDoubleSided = true;
      material->mEmissive[0] = true;
      material->mDiffuse[0] = colour;
      return material;
   }
   /// One frame on black: 'submit' adds its instances to a state of the pass type (the main pass
   /// unless told), then the pass runs.
   template<class Submit>
   std::unique_ptr<GBitmap> renderFrame(Submit submit, ScenePassType type = SPT_Diffuse)
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f,
                            0);
      SceneRenderState state(nullptr, type, SceneViewState::fromDevice(), pass, false);
      submit(&state);
      pass->runPass(&state);
      return readFrame();
   }
   /// The pixel a world point on the ground falls on, seen from above.
   static Point2I pixelOf(const Point2F& world)
   {
      return Point2I(S32(std::floor(32.0f + world.x / 10.0f * 32.0f)),
                     S32(std::floor(32.0f - world.y / 10.0f * 32.0f)));
   }
   /// Whether the pixel lies inside the frame.
   static bool onFrame(const GBitmap* frame, const Point2I& pixel)
   {
      return pixel.x >= 0 && pixel.y >= 0 && U32(pixel.x) < frame->getWidth() &&
             U32(pixel.y) < frame->getHeight();
   }
   /// One colour channel (0 red, 1 green, 2 blue) at a world point on the ground. A point off the
   /// frame (or a channel past blue) is not read: it fails the test and reads as 0.
   static U8 channelAt(GBitmap* frame, const Point2F& world, U32 channel)
   {
      const Point2I pixel = pixelOf(world);
      if (!onFrame(frame, pixel) || channel > 2)
      {
         ADD_FAILURE() << "no channel " << channel << " at world (" << world.x << ", " << world.y
                       << "), pixel (" << pixel.x << ", " << pixel.y << ")";
         return 0;
      }
      return frame->getAddress(U32(pixel.x), U32(pixel.y))[channel];
   }

   /// The instances the object submits to a state of the pass type and object mask (nothing is
   /// drawn).
   RecordingBin* record(SceneObject* object, ScenePassType type, U32 objectMask = 0,
                        const char* binType = "Mesh")
   {
      return recordSubmitted([object](SceneRenderState* state) { object->submitRenderInstances(state); },
                             type, objectMask, binType);
   }
   /// The same for whatever 'submit' adds to the state.
   template<class Submit>
   RecordingBin* recordSubmitted(Submit submit, ScenePassType type, U32 objectMask = 0,
                                 const char* binType = "Mesh")
   {
      RecordingBin* bin = new RecordingBin(binType);
      pass->addManager(bin);
      SceneRenderState state(nullptr, type, SceneViewState::fromDevice(), pass, false);
      state.setObjectMask(objectMask);
      submit(&state);
      pass->removeManager(bin);
      pass->removeAllObjects();
      recorders.push_back(bin);
      return bin;
   }

   /// Makes the forward light manager the active one (until the test ends) and registers point
   /// lights of brightness 1 for the frame's light queries: each an (x, y, z) position and a range.
   void useForwardLights(std::initializer_list<std::pair<Point3F, F32>> points)
   {
      if (!mForwardLights)
      {
         mForwardLights = std::make_unique<BasicLightManager>();
         mForwardLights->activate(nullptr);
      }
      for (const auto& [position, range] : points)
      {
         auto light = std::make_unique<LightInfo>();
         light->mType = LightInfo::Point;
         light->mColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
         light->mRange.set(range, range, range);
         light->setPosition(position);
         mForwardLights->registerGlobalLight(light.get(), nullptr);
         pointLights.push_back(std::move(light));
      }
   }

   /// Writes a picture of one colour as the PNG file at the game folder's relative path.
   static void writePicture(GameVolume& game, const std::string& path, U32 width, U32 height, ColorI colour)
   {
      GBitmap image(width, height, false, GFXFormatR8G8B8A8);
      image.fill(colour);
      game.folder().write(path, "");
      FileStream out;
      ASSERT_TRUE(out.openPath(("game:/" + path).c_str(), Korvex::FS::File::Write));
      ASSERT_TRUE(image.writeBitmap("png", out));
      out.closeFile();
   }

   S32 windowWidth() const override { return 64; }
   S32 windowHeight() const override { return 64; }

   RenderPassManager* pass = nullptr;
   bool mSimStarted = false;
   DedavudeZozoroz* manager = nullptr;
   std::vector<RecordingBin*> recorders;
   std::unique_ptr<BasicLightManager> mForwardLights;
   std::vector<std::unique_ptr<LightInfo>> pointLights;
};
} // namespace DisplayTest
