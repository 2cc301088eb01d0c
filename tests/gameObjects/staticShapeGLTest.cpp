// A StaticShape drawn on the OpenGL device (SDL's offscreen driver on Mesa): the box covers the
// rectangle its projection gives within a pixel at the edges, hiding one mesh leaves only the
// other's pixels, a shape faded or cloaked to nothing draws no pixel, and a shape with a cube
// reflector shows in its faces what surrounds it; a mounted image is drawn at its mount.

#include "console/simTestSupport.h"
#include "core/strings/internTable.h"
#include "gameObjects/projectile.h"
#include "gameObjects/shapeImageData.h"
#include "gameObjects/staticShape.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxVertexTypes.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialGLSupport.h"
#include "materials/materialManager.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderOcclusionMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/reflectedQuad.h"
#include "scene/reflectionManager.h"
#include "scene/reflector.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"
#include "shaderGeneration/featureType.h"
#include "support/machineRootMount.h"
#include "support/testSupport.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace
{
const ColorI Background(0, 0, 64, 255);

/// Notes the occlusion requests of a pass.
class OccluderNotes : public RenderBinManager
{
public:
   OccluderNotes() : RenderBinManager(RenderInstType::Occluder().name().chars()) {}
   void submitInstance(RenderInst* inst) override
   {
      const auto* occluder = static_cast<OccluderRenderInst*>(inst);
      kept.push_back({occluder->position, occluder->scale, occluder->query});
   }
   struct Note
   {
      Point3F position;
      Point3F scale;
      GFXOcclusionQuery* query;
   };
   std::vector<Note> kept;
};

class StaticShapeGLTest : public MaterialGLTest::ShaderGenFixture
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
      // The camera at the origin looking along +y, 90 degrees wide.
      mDevice->setWorldMatrix(MatrixF());
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
      ASSERT_NE(
          MaterialGLTest::registerFlatColourMaterial("ShapeRed", "boxMat", ColorF(1.0f, 0.0f, 0.0f, 1.0f)),
          nullptr);
      data = loadData("box.dts", TSShapeTest::ShapeBoxOptions());
   }

   /// A datablock of the box shape written with these options.
   StaticShapeData* loadData(const char* file, const TSShapeTest::ShapeBoxOptions& options)
   {
      std::ofstream(folder.file(file), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeShapeBox(options));
      auto* made = new StaticShapeData();
      made->shapeFile = gInternTable->intern(folder.file(file).c_str());
      EXPECT_TRUE(made->registerWithSim());
      Sim::rootGroup()->addObject(made);
      String error;
      EXPECT_TRUE(made->preload(true, error)) << error.chars();
      return made;
   }
   void TearDown() override
   {
      if (mSimStarted)
         Sim::shutDown();
      ShaderGenFixture::TearDown();
   }
   S32 windowWidth() const override { return 64; }
   S32 windowHeight() const override { return 64; }

   /// A shape of the datablock ('data' without one) at the position, turned about z by 'turn'.
   StaticShape* place(const Point3F& position, F32 scale, StaticShapeData* with = nullptr, F32 turn = 0.0f)
   {
      StaticShape* object = new StaticShape();
      object->assignDataBlock(with ? with : data);
      object->setScale(Point3F(scale, scale, scale));
      EXPECT_TRUE(object->registerWithSim());
      Sim::rootGroup()->addObject(object);
      object->setTransform(MatrixF(EulerAnglesF(0, 0, turn), position));
      // Only client objects load materials; this one stands in for its own ghost.
      object->shapeInst->replaceMaterialList(
          std::make_shared<TSMaterialList>(*object->shapeInst->getShape()->materialList));
      return object;
   }

   std::unique_ptr<GBitmap> render(SceneObject* object)
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, Background, 1.0f, 0);
      mDevice->setWorldMatrix(MatrixF());
      SceneRenderState state(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      object->submitRenderInstances(&state);
      pass->runPass(&state);
      return readFrame();
   }

   static bool isRed(const U8* pixel) { return pixel[0] > 250 && pixel[1] < 5 && pixel[2] < 5; }
   static bool isBackground(const U8* pixel)
   {
      return pixel[0] < 5 && pixel[1] < 5 && std::abs(pixel[2] - 64) <= 2;
   }

   /// Counts the pixels that break the rule; writes the frame beside the output when some do.
   U32 countBad(GBitmap* frame, const std::function<bool(U32 x, U32 y, const U8* pixel)>& fits)
   {
      U32 bad = 0;
      for (U32 y = 0; y < 64; y++)
         for (U32 x = 0; x < 64; x++)
            if (!fits(x, y, frame->getAddress(x, y)))
               bad++;
      if (bad)
         writePng(frame, outputFolder() + "/actual.png");
      return bad;
   }

   VL2Test::MachineRootMount root;
   VL2Test::TempFolder folder;
   RenderPassManager* pass = nullptr;
   StaticShapeData* data = nullptr;
   bool mSimStarted = false;
};

/// The unit box's front face (y - scale / 2) spans x and z over position ± scale / 2; a point at
/// depth d lands on pixel 32 + 32 x / d (x), 32 - 32 z / d (y, top row first).
struct Rect
{
   F32 left, right, top, bottom;
};
Rect frontFace(const Point3F& position, F32 scale)
{
   const F32 depth = position.y - 0.5f * scale;
   return {32.0f + 32.0f * (position.x - 0.5f * scale) / depth,
           32.0f + 32.0f * (position.x + 0.5f * scale) / depth,
           32.0f - 32.0f * (position.z + 0.5f * scale) / depth,
           32.0f - 32.0f * (position.z - 0.5f * scale) / depth};
}

TEST_F(StaticShapeGLTest, AStaticShapeCoversTheRectangleOfItsProjection)
{
   struct Case
   {
      Point3F position;
      F32 scale;
   };
   // Below the eye, so that the lid on top stays hidden behind the box's front face.
   const Case cases[] = {
       {Point3F(0, 3, -0.6f), 1.0f}, {Point3F(0, 6, -1.2f), 2.0f}, {Point3F(0, 4, -1.0f), 1.5f}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "at y " << c.position.y << " scale " << c.scale);
      StaticShape* object = place(c.position, c.scale);
      const Rect r = frontFace(c.position, c.scale);
      std::unique_ptr<GBitmap> frame = render(object);
      ASSERT_NE(frame, nullptr);
      const U32 bad =
          countBad(frame.get(),
                   [&](U32 x, U32 y, const U8* pixel)
                   {
                      const F32 cx = F32(x) + 0.5f, cy = F32(y) + 0.5f;
                      if (cx > r.left + 1 && cx < r.right - 1 && cy > r.top + 1 && cy < r.bottom - 1)
                         return isRed(pixel);
                      if (cx < r.left - 1 || cx > r.right + 1 || cy < r.top - 1 || cy > r.bottom + 1)
                         return isBackground(pixel);
                      return true;
                   });
      EXPECT_EQ(bad, 0u) << "rectangle x " << r.left << ".." << r.right << ", y " << r.top << ".." << r.bottom
                         << "; frame in " << outputFolder();
      object->deleteObject();
   }
}

TEST_F(StaticShapeGLTest, HidingOneMeshLeavesOnlyTheOthersPixels)
{
   // Centred on the view axis, the box's front face hides most of the lid (x and y within ±0.25,
   // z 0.5 to 0.6), whose underside shows once the box is hidden.
   const Point3F position(0, 2, 0);
   StaticShape* object = place(position, 1.0f);
   const Rect box = frontFace(position, 1.0f);
   // The box's lower half, well away from the lid.
   const auto inBoxOnly = [&](U32 x, U32 y)
   {
      const F32 cx = F32(x) + 0.5f, cy = F32(y) + 0.5f;
      return cx > box.left + 1 && cx < box.right - 1 && cy > 32.0f && cy < box.bottom - 1;
   };
   std::unique_ptr<GBitmap> both = render(object);
   ASSERT_NE(both, nullptr);
   U32 redBefore = 0;
   for (U32 y = 0; y < 64; y++)
      for (U32 x = 0; x < 64; x++)
         redBefore += isRed(both->getAddress(x, y)) ? 1 : 0;
   EXPECT_EQ(
       countBad(both.get(), [&](U32 x, U32 y, const U8* pixel) { return !inBoxOnly(x, y) || isRed(pixel); }),
       0u);

   object->setMeshHidden("Box", true);
   std::unique_ptr<GBitmap> lidOnly = render(object);
   ASSERT_NE(lidOnly, nullptr);
   U32 redAfter = 0;
   for (U32 y = 0; y < 64; y++)
      for (U32 x = 0; x < 64; x++)
         redAfter += isRed(lidOnly->getAddress(x, y)) ? 1 : 0;
   EXPECT_EQ(countBad(lidOnly.get(),
                      [&](U32 x, U32 y, const U8* pixel) { return !inBoxOnly(x, y) || isBackground(pixel); }),
             0u)
       << "frame in " << outputFolder();
   // The lid is still drawn: a small part of what both made.
   EXPECT_GT(redAfter, 0u);
   EXPECT_LT(redAfter * 4, redBefore);
   object->deleteObject();
}

TEST_F(StaticShapeGLTest, AShapeFadedOrCloakedToNothingDrawsNoPixel)
{
   StaticShape* object = place(Point3F(0, 3, -0.6f), 1.0f);
   std::unique_ptr<GBitmap> visible = render(object);
   ASSERT_NE(visible, nullptr);
   EXPECT_TRUE(isRed(visible->getAddress(32, 40))) << "fully visible first";
   struct Case
   {
      const char* what;
      F32 cloak;
      F32 fade;
   };
   const Case cases[] = {{"faded out", 0.0f, 0.0f}, {"cloaked", 1.0f, 1.0f}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      object->cloakAmount = c.cloak;
      object->fadeAlpha = c.fade;
      std::unique_ptr<GBitmap> frame = render(object);
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(countBad(frame.get(), [](U32, U32, const U8* pixel) { return isBackground(pixel); }), 0u);
   }
   // A fade of no length ends at its first frame.
   object->cloakAmount = 0.0f;
   object->fadeAlpha = 1.0f;
   object->startFade(0.0f, 0.0f, true);
   object->advanceFrame(0.016f);
   EXPECT_EQ(object->fadeAlpha, 0.0f);
   std::unique_ptr<GBitmap> frame = render(object);
   ASSERT_NE(frame, nullptr);
   EXPECT_EQ(countBad(frame.get(), [](U32, U32, const U8* pixel) { return isBackground(pixel); }), 0u);
   object->deleteObject();
}

TEST_F(StaticShapeGLTest, ACubeReflectingShapeShowsWhatLiesBehindTheViewerInItsFace)
{
   // A white material that multiplies in its scene cube map, on a box whose faces have their own
   // normals.
   Material* mirror = new Material();
   mirror->mDoubleSided = true;
   mirror->mEmissive[0] = true;
   mirror->mDiffuse[0] = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   mirror->mDynamicCubemap = true;
   ASSERT_TRUE(mirror->registerWithSimNamed("ShapeMirror"));
   Sim::rootGroup()->addObject(mirror);
   MaterialManager::get()->bindTextureToMaterial("boxMat", "ShapeMirror");
   TSShapeTest::ShapeBoxOptions faceted;
   faceted.faceNormals = true;
   StaticShapeData* mirrorData = loadData("mirror.dts", faceted);

   // Walls behind the viewer and on either side of the box.
   const ColorF behind(0, 1, 0, 1), left(1, 0, 0, 1), right(1, 1, 1, 1);
   struct Case
   {
      const char* what;
      F32 turn;
      ColorF behind;
   };
   // Facing the viewer the front face mirrors the wall behind the viewer. Turned by 45 degrees
   // about z, the box shows two faces, each turned 45 degrees from the view ray: the left one
   // mirrors the left wall, the right one the right wall.
   const Case cases[] = {{"facing, green behind", 0.0f, ColorF(0, 1, 0, 1)},
                         {"facing, blue behind", 0.0f, ColorF(0, 0, 1, 1)},
                         {"turned", M_PI_F / 4.0f, behind}};
   const Point3F position(0, 3, 0);
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      SceneTest::PrivateScene scene;
      SceneTest::FlatReflectedMaterial behindMaterial(c.behind), leftMaterial(left), rightMaterial(right);
      ASSERT_TRUE(behindMaterial.valid() && leftMaterial.valid() && rightMaterial.valid());
      const std::pair<MatInstance*, std::array<Point3F, 4>> walls[] = {
          {behindMaterial.instance(),
           {Point3F(-20, -2, -20), Point3F(20, -2, -20), Point3F(-20, -2, 20), Point3F(20, -2, 20)}},
          {leftMaterial.instance(),
           {Point3F(-3, -20, -20), Point3F(-3, 20, -20), Point3F(-3, -20, 20), Point3F(-3, 20, 20)}},
          {rightMaterial.instance(),
           {Point3F(3, -20, -20), Point3F(3, 20, -20), Point3F(3, -20, 20), Point3F(3, 20, 20)}}};
      for (const auto& wall : walls)
      {
         auto* quad = new SceneTest::ReflectedQuad(mDevice, wall.first, wall.second);
         scene.manager.insertObject(quad);
         scene.objects.push_back(quad);
      }

      StaticShape* object = place(position, 1.0f, mirrorData, c.turn);
      scene.manager.insertObject(object);
      ReflectorDesc desc;
      desc.texSize = 32;
      // Only ghosts make their reflector; this object stands in for its own ghost.
      object->envReflector = new CubeReflector();
      object->envReflector->registerReflector(object, &desc);

      MatrixF camera;
      ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100.0f, camera);
      ReflectParams params;
      params.cameraMatrix = &camera;
      params.culler = &frustum;
      params.viewportExtent = Point2I(64, 64);
      mDevice->bindRenderTarget(windowTarget());
      object->envReflector->updateReflection(params);
      ASSERT_NE(object->envReflector->getCubemap(), nullptr);

      auto* occluders = new OccluderNotes();
      pass->addManager(occluders);
      std::unique_ptr<GBitmap> frame = render(object);
      ASSERT_NE(frame, nullptr);
      // The reflector's visibility is asked over the object's box.
      ASSERT_EQ(occluders->kept.size(), 1u);
      if (c.turn == 0.0f)
      {
         EXPECT_LT((occluders->kept[0].position - Point3F(0, 3, 0.05f)).len(), 1e-5f);
         EXPECT_LT((occluders->kept[0].scale - Point3F(1, 1, 1.1f)).len(), 1e-5f);
      }
      EXPECT_EQ(occluders->kept[0].query, object->envReflector->occlusionQuery);
      pass->removeManager(occluders);
      occluders->deleteObject();

      // The colour a pixel must show, none where the rule says nothing.
      const Rect r = frontFace(position, 1.0f);
      auto expectedAt = [&](F32 cx, F32 cy) -> const ColorF*
      {
         if (c.turn == 0.0f)
            return cx > r.left + 1 && cx < r.right - 1 && cy > r.top + 1 && cy < r.bottom - 1 ? &c.behind
                                                                                              : nullptr;
         // The turned box's near edge projects to column 32 and its side corners, 0.71 out at
         // depth 3, to columns 24.5 and 39.5; its lower half-height is above row 37 throughout.
         if (cy < 28.0f || cy > 36.0f)
            return nullptr;
         if (cx > 26.0f && cx < 31.0f)
            return &left;
         if (cx > 33.0f && cx < 38.0f)
            return &right;
         return nullptr;
      };
      const U32 bad = countBad(frame.get(),
                               [&](U32 x, U32 y, const U8* pixel)
                               {
                                  const ColorF* colour = expectedAt(F32(x) + 0.5f, F32(y) + 0.5f);
                                  return !colour || (std::abs(pixel[0] - colour->red * 255.0f) <= 2.0f &&
                                                     std::abs(pixel[1] - colour->green * 255.0f) <= 2.0f &&
                                                     std::abs(pixel[2] - colour->blue * 255.0f) <= 2.0f);
                               });
      EXPECT_EQ(bad, 0u) << "frame in " << outputFolder();
      scene.manager.extractObject(object);
      object->deleteObject();
   }
}
} // namespace

TEST_F(StaticShapeGLTest, AMountedImageIsDrawnAtItsMountUnlessTheShapeIsCloaked)
{
   ShapeBaseImageData* image = new ShapeBaseImageData();
   image->shapeFile[0] = gInternTable->intern(folder.file("box.dts").c_str());
   image->stateName[0] = gInternTable->intern("Idle");
   // Half a box, two to the right of its mount point.
   image->mountOffset.setPosition(Point3F(2.0f, 0.0f, 0.0f));
   ASSERT_TRUE(image->registerWithSim());
   Sim::rootGroup()->addObject(image);
   String error;
   ASSERT_TRUE(image->preload(true, error)) << error.chars();

   StaticShape* object = place(Point3F(-1.0f, 6.0f, -0.8f), 1.0f);
   ASSERT_TRUE(object->requestImageMount(image, 0, true, 0));
   TSShapeInstance* drawn = object->images[0].shapeInstances[0];
   ASSERT_NE(drawn, nullptr);
   drawn->replaceMaterialList(std::make_shared<TSMaterialList>(*drawn->getShape()->materialList));

   // The pixel of the image's centre, away from the shape's own face.
   MatrixF at;
   object->renderImageTransform(0, false, &at);
   const Point3F centre = at.getPosition();
   ASSERT_GT(centre.y, 1.0f);
   const U32 px = U32(32.0f + 32.0f * centre.x / (centre.y - 0.5f));
   const U32 py = U32(32.0f - 32.0f * centre.z / (centre.y - 0.5f));
   ASSERT_LT(px, 64u);
   ASSERT_LT(py, 64u);
   const Rect own = frontFace(Point3F(-1.0f, 6.0f, -0.8f), 1.0f);
   ASSERT_GT(F32(px), own.right + 1.0f);

   std::unique_ptr<GBitmap> frame = render(object);
   ASSERT_NE(frame, nullptr);
   EXPECT_TRUE(isRed(frame->getAddress(px, py))) << "frame in " << outputFolder();
   if (!isRed(frame->getAddress(px, py)))
      writePng(frame.get(), outputFolder() + "/image.png");

   // A fully cloaked shape draws its shape at opacity 0 and skips its images; an empty slot draws
   // nothing there either.
   object->cloakAmount = 1.0f;
   frame = render(object);
   EXPECT_TRUE(isBackground(frame->getAddress(px, py)));
   object->cloakAmount = 0.0f;
   ASSERT_TRUE(object->releaseImageSlot(0));
   frame = render(object);
   EXPECT_TRUE(isBackground(frame->getAddress(px, py)));
}

TEST_F(StaticShapeGLTest, AProjectileDrawsItsScaledShapeUntilItExplodesOrFades)
{
   ProjectileData* bullet = new ProjectileData();
   bullet->projectileShapeName = gInternTable->intern(folder.file("box.dts").c_str());
   bullet->scale.set(1.0f, 1.0f, 2.0f);
   ASSERT_TRUE(bullet->registerWithSim());
   Sim::rootGroup()->addObject(bullet);
   String error;
   ASSERT_TRUE(bullet->preload(true, error)) << error.chars();

   // A client's projectile: only clients make its shape instance.
   Projectile* shot = new Projectile();
   shot->becomeGhost(1);
   shot->assignDataBlock(bullet);
   ASSERT_TRUE(shot->registerWithSim());
   Sim::rootGroup()->addObject(shot);
   ASSERT_NE(shot->shapeInst, nullptr);
   const Point3F position(0, 4, -0.6f);
   shot->setTransform(MatrixF(EulerAnglesF(0, 0, 0), position));
   shot->applyRenderTransform(MatrixF(EulerAnglesF(0, 0, 0), position));

   // The datablock's scale doubles the box's height: its front face spans z -1.6 .. 0.4.
   const F32 depth = position.y - 0.5f;
   const Rect r = {32.0f - 16.0f / depth, 32.0f + 16.0f / depth, 32.0f - 32.0f * 0.4f / depth,
                   32.0f + 32.0f * 1.6f / depth};
   const auto covers = [&](U32 x, U32 y, const U8* pixel)
   {
      const F32 cx = F32(x) + 0.5f, cy = F32(y) + 0.5f;
      if (cx > r.left + 1 && cx < r.right - 1 && cy > r.top + 1 && cy < r.bottom - 1)
         return isRed(pixel);
      if (cx < r.left - 1 || cx > r.right + 1 || cy < r.top - 1 || cy > r.bottom + 1)
         return isBackground(pixel);
      return true;
   };
   std::unique_ptr<GBitmap> frame = render(shot);
   ASSERT_NE(frame, nullptr);
   EXPECT_EQ(countBad(frame.get(), covers), 0u) << "frame in " << outputFolder();

   // Faded to at most one step of 255, or exploded, nothing is drawn; a partial fade draws opaque.
   const auto blank = [&](U32, U32, const U8* pixel) { return isBackground(pixel); };
   const struct
   {
      F32 fade;
      bool exploded;
      bool draws;
   } rows[] = {{0.5f, false, true}, {1.0f / 255.0f, false, false}, {0.0f, false, false}, {1.0f, true, false}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(testing::Message() << "fade " << row.fade << (row.exploded ? ", exploded" : ""));
      shot->fadeLevel = row.fade;
      shot->exploded = row.exploded;
      frame = render(shot);
      ASSERT_NE(frame, nullptr);
      if (row.draws)
         EXPECT_EQ(countBad(frame.get(), covers), 0u) << "frame in " << outputFolder();
      else
         EXPECT_EQ(countBad(frame.get(), blank), 0u) << "frame in " << outputFolder();
   }
   shot->deleteObject();
}
