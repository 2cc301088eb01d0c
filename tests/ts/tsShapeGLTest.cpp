// Shapes drawn on the OpenGL device (SDL's offscreen driver on Mesa): a cube's centre and silhouette
// where the projection puts them, two details switching around the distance their sizes give, many
// instances on one pair of buffers, a skin past the influence limit, a bent bar skinned on the GPU
// against the same skinning done here, billboards, material overrides of one instance, materials
// showing a named target, imposter pictures taken through ImposterCapture, and the imposter image files
// made from them.

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/stream/memStream.h"
#include "core/strings/internTable.h"
#include "gameObjects/materialOverrideSlot.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/dxtCompress.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/bitmap/imageTestSupport.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/lightManager.h"
#include "materials/customMaterial.h"
#include "materials/matTextureTarget.h"
#include "materials/material.h"
#include "materials/materialGLSupport.h"
#include "materials/materialOverrideUniform.h"
#include "renderBins/renderGlowMgr.h"
#include "renderBins/renderImposterMgr.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "support/machineRootMount.h"
#include "support/testSupport.h"
#include "ts/imposterCapture.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace
{
using namespace TSShapeTest;
using GLTest::Rgb;

class TSShapeGLTest : public MaterialGLTest::ShaderGenFixture
{
protected:
   void SetUp() override
   {
      ShaderGenFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      Sim::startUp();
      mSimStarted = true;
      // Shapes draw as the game draws them by default: with the forward lights active.
      mOwnsScene = SceneManager::global() == nullptr;
      SceneManager::createGlobal();
      mLights = std::make_unique<BasicLightManager>();
      ASSERT_TRUE(SceneManager::global()->setLightManager("Basic Lighting"));
      MaterialManager::get()->updateFeatureSets();
      pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      auto* bin = new RenderMeshMgr();
      pass->addManager(bin);
      // The camera at the origin looking along +y, 90 degrees wide.
      mDevice->setWorldMatrix(MatrixF());
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
   }
   void TearDown() override
   {
      mInstances.clear();
      mShapes.clear();
      if (pass)
         pass->deleteObject();
      for (Material* made : mMaterials)
         made->deleteObject();
      if (mLights)
         mLights->deactivate();
      if (mOwnsScene)
         SceneManager::destroyGlobal();
      mLights.reset();
      if (mSimStarted)
         Sim::shutDown();
      ShaderGenFixture::TearDown();
   }
   S32 windowWidth() const override { return 64; }
   S32 windowHeight() const override { return 64; }

   /// An emissive, double-sided material of one colour, registered under the name, which the
   /// material name 'mapTo' of shape material lists maps to.
   void material(const char* name, const char* mapTo, ColorF colour)
   {
      Material* made = new Material();
      made->mDoubleSided = true;
      made->mEmissive[0] = true;
      made->mDiffuse[0] = colour;
      ASSERT_TRUE(made->registerWithSimNamed(name));
      mMaterials.push_back(made);
      MaterialManager::get()->bindTextureToMaterial(mapTo, name);
   }

   /// Keeps the shape for the test's length.
   TSShape* keep(std::unique_ptr<TSShape> shape)
   {
      mShapes.push_back(std::move(shape));
      return mShapes.back().get();
   }
   /// A new instance (with materials) of a kept shape.
   TSShapeInstance* instanceOf(TSShape* shape)
   {
      mInstances.push_back(std::make_unique<TSShapeInstance>(shape, true));
      return mInstances.back().get();
   }
   TSShapeInstance* instanceOf(std::unique_ptr<TSShape> shape) { return instanceOf(keep(std::move(shape))); }

   /// Draws the instances at their transforms (the camera's world matrix is the identity) and reads
   /// the frame back.
   std::unique_ptr<GBitmap> render(const std::vector<std::pair<TSShapeInstance*, MatrixF>>& draws)
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 64, 255), 1.0f,
                            0);
      mDevice->setWorldMatrix(MatrixF());
      SceneRenderState state(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      TSRenderOptions options;
      options.sceneState = &state;
      for (const auto& [instance, transform] : draws)
      {
         mDevice->pushWorldMatrix();
         mDevice->setWorldMatrix(transform);
         instance->draw(options);
         mDevice->popWorldMatrix();
      }
      pass->runPass(&state);
      return readFrame();
   }

   void expectCoverage(GBitmap& frame, const std::vector<Point2F>& screen, const Vector<U32>& indices,
                       const char* what);

   static MatrixF at(const Point3F& position)
   {
      MatrixF m;
      m.setPosition(position);
      return m;
   }

   RenderPassManager* pass = nullptr;
   bool mSimStarted = false;
   bool mOwnsScene = false;
   std::unique_ptr<BasicLightManager> mLights;
   std::vector<Material*> mMaterials;
   std::vector<std::unique_ptr<TSShape>> mShapes;
   std::vector<std::unique_ptr<TSShapeInstance>> mInstances;
};

TEST_F(TSShapeGLTest, ACubeCoversWhatItsProjectionCovers)
{
   material("CubeRed", "cubeMat", ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   TSShapeInstance* cube = instanceOf(makeCubeShape());
   cube->setCurrentDetail(0);
   // The front face at depth 2.5 spans x and z from -0.5 to 0.5: 32 ± 0.5 / 2.5 × 32 = 25.6 .. 38.4.
   expectFrame(render({{cube, at(Point3F(0, 3, 0))}}),
               [](U32 x, U32 y) -> Rgb
               {
                  const bool inside = x >= 26 && x <= 37 && y >= 26 && y <= 37;
                  return inside ? Rgb{255, 0, 0} : Rgb{0, 0, 64};
               });
}

TEST_F(TSShapeGLTest, DetailsSwitchAtTheDistanceTheirSizesGive)
{
   material("NearRed", "cubeMat", ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   material("FarGreen", "farMat", ColorF(0.0f, 1.0f, 0.0f, 1.0f));
   auto shape = makeCubeShape();
   // A second detail of size 10 drawing a second cube mesh with the other material.
   shape->meshes.push_back(makeListMesh(
       {Point3F(-0.5f, 0, -0.5f), Point3F(0.5f, 0, -0.5f), Point3F(-0.5f, 0, 0.5f), Point3F(0.5f, 0, 0.5f)},
       {0, 1, 2, 2, 1, 3}, 1));
   shape->objects[0].meshCount = 2;
   shape->detailLevels[0].size = 20.0f;
   TSShape::Detail far = shape->detailLevels[0];
   far.size = 10.0f;
   far.objectDetail = 1;
   shape->detailLevels.push_back(far);
   shape->materialList->addMaterial("farMat", 3, -1, -1, -1, 1.0f, 1.0f);
   shape->radius = 1.0f;
   shape->rebuildDetailLookup();
   shape->rebuildDerivedData();
   TSShapeInstance* instance = instanceOf(std::move(shape));

   // P = radius / d × W × aspect with W = 64 × 1 / 2; level 0 while the whole pixels exceed 20.
   SceneRenderState state(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
   // The lookup is indexed by whole pixels: level 0 from P = 21 on.
   const F32 switchDistance = 1.0f * 32.0f / 21.0f;
   EXPECT_EQ(instance->pickDetailForDistance(&state, switchDistance * 0.98f), 0);
   std::unique_ptr<GBitmap> near = render({{instance, at(Point3F(0, 3, 0))}});
   const U8* centre = near->getAddress(32, 32);
   EXPECT_GT(centre[0], 250);
   EXPECT_EQ(instance->pickDetailForDistance(&state, switchDistance * 1.02f), 1);
   std::unique_ptr<GBitmap> farFrame = render({{instance, at(Point3F(0, 3, 0))}});
   centre = farFrame->getAddress(32, 32);
   EXPECT_GT(centre[1], 250);
   EXPECT_LT(centre[0], 5);
}

TEST_F(TSShapeGLTest, AHundredInstancesShareTheShapesBuffers)
{
   material("CubeBlue", "cubeMat", ColorF(0.0f, 0.0f, 1.0f, 1.0f));
   TSShape* cube = keep(makeCubeShape());
   // The first instance prepares the shared materials; the other 99 make no GL buffer.
   instanceOf(cube);
   int buffersMade = 0;
   GLTEST_COUNT(glGenBuffers, buffersMade);
   for (U32 i = 1; i < 100; i++)
      instanceOf(cube);
   EXPECT_EQ(buffersMade, 0);
   std::vector<std::pair<TSShapeInstance*, MatrixF>> draws;
   for (U32 i = 0; i < 100; i++)
   {
      mInstances[i]->setCurrentDetail(0);
      EXPECT_EQ(mInstances[i]->getMaterialList(), cube->materialList.get());
      draws.push_back({mInstances[i].get(), at(Point3F(F32(i % 10) - 4.5f, 20.0f, F32(i / 10) - 4.5f))});
   }
   std::unique_ptr<GBitmap> frame = render(draws);
   EXPECT_GT(frame->getAddress(32, 32)[2], 250);
   EXPECT_EQ(cube->sharedVertexBuffer->vertexCount(), 8u);
}

TEST_F(TSShapeGLTest, ASkinOfTwelveInfluencesDrawsWithoutAnError)
{
   material("SkinWhite", "cubeMat", ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   auto shape = makeCubeShape();
   auto* skin = new TSSkinMesh();
   TSMesh* plain = shape->meshes[0];
   skin->positions = plain->positions;
   skin->normals = plain->normals;
   skin->uvs = plain->uvs;
   skin->indexList = plain->indexList;
   skin->drawPrims = plain->drawPrims;
   skin->vertsPerFrame = plain->vertsPerFrame;
   skin->bounds = plain->bounds;
   // Every bone lifts the cube by half its size.
   for (S32 b = 0; b < 12; b++)
   {
      skin->boneNodes.push_back(0);
      MatrixF lift;
      lift.setPosition(Point3F(0, 0, 0.5f));
      skin->bindTransforms.push_back(lift);
   }
   for (S32 v = 0; v < 8; v++)
      for (S32 b = 0; b < 12; b++)
      {
         skin->influenceVertices.push_back(v);
         skin->influenceBones.push_back(b);
         skin->influenceWeights.push_back(1.0f / 12.0f);
      }
   delete shape->meshes[0];
   shape->meshes[0] = skin;
   shape->rebuildDerivedData();
   EXPECT_EQ(shape->basicVertexFormat.boneGroupCount, 2);
   TSShapeInstance* instance = instanceOf(std::move(shape));
   instance->setCurrentDetail(0);
   std::unique_ptr<GBitmap> frame = render({{instance, at(Point3F(0, 3, 0))}});
   // Eight weights of 1/8 each, all lifting: the cube spans z 0 to 1 at depth 2.5, rows 19 to 32.
   EXPECT_GT(frame->getAddress(32, 26)[0], 250);
   EXPECT_LT(frame->getAddress(32, 36)[0], 5);
}

PackedQuat aboutY(F32 angle)
{
   PackedQuat q;
   q.fromFloatQuat(RotationQuatF(0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2)));
   return q;
}

/// A square bar 0.5 thick from z = 0 to z = 2 on nodes "upper" (at the origin) and "lower" (at
/// z = 1, turned 90 degrees about y): rings of four corners at z = 0, 0.5, 1, 1.5 and 2, the lower two
/// weighted to "upper", the upper two to "lower", the middle one half to each. Bound straight.
std::unique_ptr<TSShape> makeBentBar()
{
   auto shape = makeCubeShape();
   TSShape& s = *shape;
   s.names.push_back(TSShape::internName("upper"));
   s.names.push_back(TSShape::internName("lower"));
   TSShape::Node upper, lower;
   upper.nameIndex = S32(s.names.size()) - 2;
   upper.parentIndex = 0;
   lower.nameIndex = S32(s.names.size()) - 1;
   lower.parentIndex = 1;
   s.nodes.push_back(upper);
   s.nodes.push_back(lower);
   s.rootPoseRotations.push_back(PackedQuat());
   s.rootPoseRotations.push_back(aboutY(F32(M_PI) / 2));
   s.rootPoseTranslations.push_back(Point3F());
   s.rootPoseTranslations.push_back(Point3F(0, 0, 1));
   s.subShapeNodeCount[0] = 3;

   auto* skin = new TSSkinMesh();
   const F32 corners[4][2] = {{-0.25f, -0.25f}, {0.25f, -0.25f}, {0.25f, 0.25f}, {-0.25f, 0.25f}};
   for (U32 ring = 0; ring < 5; ring++)
      for (U32 c = 0; c < 4; c++)
      {
         const S32 v = S32(skin->positions.size());
         skin->positions.push_back(Point3F(corners[c][0], corners[c][1], 0.5f * F32(ring)));
         skin->normals.push_back(Point3F(corners[c][0], corners[c][1], 0) * 2.8284271f);
         skin->uvs.push_back(Point2F(0, 0));
         const F32 lowerWeight = ring < 2 ? 0.0f : (ring == 2 ? 0.5f : 1.0f);
         for (S32 bone = 0; bone < 2; bone++)
         {
            const F32 weight = bone == 0 ? 1.0f - lowerWeight : lowerWeight;
            if (weight <= 0.0f)
               continue;
            skin->influenceVertices.push_back(v);
            skin->influenceBones.push_back(bone);
            skin->influenceWeights.push_back(weight);
         }
      }
   TSPrimitive sides;
   sides.firstIndex = 0;
   sides.materialWord = 0;
   for (U32 ring = 0; ring < 4; ring++)
      for (U32 c = 0; c < 4; c++)
      {
         const U32 a = ring * 4 + c, b = ring * 4 + (c + 1) % 4;
         for (U32 index : {a, b, a + 4, a + 4, b, b + 4})
            skin->indexList.push_back(index);
      }
   for (U32 index : {0u, 1u, 2u, 0u, 2u, 3u, 16u, 17u, 18u, 16u, 18u, 19u})
      skin->indexList.push_back(index);
   sides.indexCount = skin->indexList.size();
   skin->drawPrims.push_back(sides);
   skin->boneNodes.push_back(1);
   skin->boneNodes.push_back(2);
   // The inverse of each bone's straight pose: "upper" at the origin, "lower" at z = 1.
   skin->bindTransforms.push_back(MatrixF());
   MatrixF lowerBind;
   lowerBind.setPosition(Point3F(0, 0, -1));
   skin->bindTransforms.push_back(lowerBind);
   skin->vertsPerFrame = S32(skin->positions.size());
   skin->frameCount = skin->matFrameCount = 1;
   skin->bounds = Box3F(Point3F(-1, -1, -1), Point3F(2, 1, 2));
   delete s.meshes[0];
   s.meshes[0] = skin;
   s.objects[0].nodeIndex = -1;
   s.radius = 2.5f;
   s.bounds = skin->bounds;
   s.rebuildDerivedData();
   return shape;
}

/// Whether the point lies in the triangle (either winding).
bool inTriangle(const Point2F& p, const Point2F& a, const Point2F& b, const Point2F& c)
{
   auto edge = [](const Point2F& from, const Point2F& to, const Point2F& at)
   { return (to.x - from.x) * (at.y - from.y) - (to.y - from.y) * (at.x - from.x); };
   const F32 e0 = edge(a, b, p), e1 = edge(b, c, p), e2 = edge(c, a, p);
   return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
}

/// Compares a frame with the triangles projected here: a pixel whose centre they cover must be
/// lit and one they do not cover dark, except on the silhouette (a neighbour differs).
void TSShapeGLTest::expectCoverage(GBitmap& frame, const std::vector<Point2F>& screen,
                                   const Vector<U32>& indices, const char* what)
{
   auto covered = [&](S32 x, S32 y)
   {
      const Point2F centre(F32(x) + 0.5f, F32(y) + 0.5f);
      for (U32 i = 0; i + 2 < indices.size(); i += 3)
         if (inTriangle(centre, screen[indices[i]], screen[indices[i + 1]], screen[indices[i + 2]]))
            return true;
      return false;
   };
   U32 coveredPixels = 0, misplaced = 0;
   for (S32 y = 0; y < 64; y++)
      for (S32 x = 0; x < 64; x++)
      {
         const bool expected = covered(x, y);
         coveredPixels += expected ? 1 : 0;
         const bool drawn = frame.getAddress(U32(x), U32(y))[0] > 128;
         if (drawn == expected)
            continue;
         bool onEdge = false;
         for (S32 dy = -1; dy <= 1 && !onEdge; dy++)
            for (S32 dx = -1; dx <= 1 && !onEdge; dx++)
               onEdge = covered(x + dx, y + dy) != expected;
         if (!onEdge)
            misplaced++;
      }
   EXPECT_GT(coveredPixels, 60u) << what;
   EXPECT_EQ(misplaced, 0u) << what;
   if (misplaced)
      writePng(&frame, outputFolder() + "/" + what + ".png");
}

TEST_F(TSShapeGLTest, ABentBarSkinsOnTheGPUAsItDoesOnTheCPU)
{
   material("BarWhite", "cubeMat", ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   TSShapeInstance* instance = instanceOf(makeBentBar());
   ASSERT_TRUE(instance->getMaterialList()->getMaterialInst(0)->usesHardwareSkinning());
   instance->setCurrentDetail(0);
   instance->animateSubtrees(true);
   const Point3F place(0, 3.5f, -1);
   std::unique_ptr<GBitmap> frame = render({{instance, at(place)}});

   // The same skinning done here: each vertex the weighted sum of its bones' matrices (node
   // transform times bind transform) applied to it, then projected (camera at the origin along +y,
   // 90 degrees wide, 64 pixels, rows from the top).
   const TSShape& shape = *instance->getShape();
   const auto& skin = static_cast<const TSSkinMesh&>(*shape.meshes[0]);
   std::vector<Point2F> screen(skin.positions.size());
   std::vector<Point3F> skinned(skin.positions.size(), Point3F(0, 0, 0));
   for (U32 i = 0; i < skin.influenceVertices.size(); i++)
   {
      const U32 bone = U32(skin.influenceBones[i]);
      MatrixF boneMatrix;
      boneMatrix.mul(instance->nodeTransforms()[U32(skin.boneNodes[bone])], skin.bindTransforms[bone]);
      Point3F moved = skin.positions[U32(skin.influenceVertices[i])];
      moved = boneMatrix.mulP(moved);
      skinned[U32(skin.influenceVertices[i])] += moved * skin.influenceWeights[i];
   }
   for (U32 v = 0; v < skinned.size(); v++)
   {
      const Point3F world = skinned[v] + place;
      screen[v].set(32.0f + 32.0f * world.x / world.y, 32.0f - 32.0f * world.z / world.y);
   }
   // The bend reaches out to one side by a unit at z = 0 (world): 9 pixels off the centre.
   EXPECT_GT(std::fabs(screen[19].x - 32.0f), 6.0f);
   expectCoverage(*frame, screen, skin.indexList, "bent bar");
}

TEST_F(TSShapeGLTest, AnInstanceOnItsOwnBufferDrawsTheSharedBuffersPixels)
{
   material("OwnWhite", "cubeMat", ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   TSShape* bar = keep(makeBentBar());
   TSShapeInstance* shared = instanceOf(bar);
   TSShapeInstance* own = instanceOf(bar);
   own->useOwnVertexBuffer = true;
   const Point3F place(0, 3.5f, -1);
   for (TSShapeInstance* instance : {shared, own})
   {
      instance->setCurrentDetail(0);
      instance->animateSubtrees(true);
   }
   std::unique_ptr<GBitmap> sharedFrame = render({{shared, at(place)}});
   // The own instance makes one GL buffer at its first draw and none at the next.
   int buffersMade = 0;
   GLTEST_COUNT(glGenBuffers, buffersMade);
   std::unique_ptr<GBitmap> ownFrame = render({{own, at(place)}});
   EXPECT_EQ(buffersMade, 1);
   ASSERT_NE(own->ownVertexBuffer(), nullptr);
   render({{own, at(place)}});
   EXPECT_EQ(buffersMade, 1);

   U32 lit = 0, differing = 0;
   for (U32 y = 0; y < 64; y++)
      for (U32 x = 0; x < 64; x++)
      {
         const U8* a = sharedFrame->getAddress(x, y);
         const U8* b = ownFrame->getAddress(x, y);
         lit += a[0] > 128 ? 1 : 0;
         differing += std::equal(a, a + 3, b) ? 0 : 1;
      }
   EXPECT_GT(lit, 60u);
   EXPECT_EQ(differing, 0u);
   if (differing)
      writePng(ownFrame.get(), outputFolder() + "/own buffer.png");
}

/// The bent bar posed by two threads: "sway" turns "upper" about x, the blend "curl" turns "lower"
/// back about y on top of its bind pose.
TEST_F(TSShapeGLTest, ABarPosedByTwoThreadsDrawsWhereTheirKeysPutIt)
{
   material("PoseWhite", "cubeMat", ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   std::unique_ptr<TSShape> built = makeBentBar();
   TSShape& s = *built;
   TSShape::AnimationData& a = *s.animation;
   auto aboutX = [](F32 angle)
   {
      PackedQuat q;
      q.fromFloatQuat(RotationQuatF(std::sin(angle / 2), 0.0f, 0.0f, std::cos(angle / 2)));
      return q;
   };
   for (const auto& [name, flags, node, from, to] :
        {std::tuple{"sway", 0u, 1, 0.0f, 0.8f}, std::tuple{"curl", U32(TSShape::Blend), 2, 0.0f, -1.2f}})
   {
      TSShape::Sequence q;
      q.nameIndex = addShapeName(s, name);
      q.flags = flags;
      q.numKeyframes = 2;
      q.duration = 1.0f;
      q.baseRotation = S32(a.keyRotations.size());
      q.rotationMatters.set(U32(node));
      a.keyRotations.push_back(node == 1 ? aboutX(from) : aboutY(from));
      a.keyRotations.push_back(node == 1 ? aboutX(to) : aboutY(to));
      q.computeDirtyFlags();
      a.sequences.push_back(q);
   }
   s.rebuildDerivedData();
   std::unique_ptr<TSShape> read = readShape(writeShape(s));
   ASSERT_TRUE(read);
   TSShapeInstance* instance = instanceOf(std::move(read));
   const TSShape& shape = *instance->getShape();
   TSThread* sway = instance->newThread();
   instance->startSequence(sway, 0, 0.5f);
   TSThread* curl = instance->newThread();
   instance->startSequence(curl, 1, 0.5f);
   instance->setCurrentDetail(0);
   instance->animateSubtrees(true);
   const Point3F place(0, 3.5f, -1);
   std::unique_ptr<GBitmap> frame = render({{instance, at(place)}});

   // The pose computed here from the keys: upper = sway's rotation; lower = upper x its bind pose x
   // curl's rotation; each vertex the weighted sum of its bones' matrices times the bind transforms.
   auto turn = [](F32 angle, const Point3F& at)
   {
      MatrixF m(EulerAnglesF(angle, 0, 0));
      m.setPosition(at);
      return m;
   };
   MatrixF lowerPose;
   shape.rootPoseRotations[2].toFloatQuat().toMatrix(&lowerPose);
   lowerPose.setPosition(shape.rootPoseTranslations[2]);
   MatrixF bones[2];
   bones[0] = turn(0.4f, Point3F(0, 0, 0));
   MatrixF curled;
   aboutY(-0.6f).toFloatQuat().toMatrix(&curled);
   MatrixF lowerLocal;
   lowerLocal.mul(lowerPose, curled);
   bones[1].mul(bones[0], lowerLocal);
   for (U32 b = 0; b < 2; b++)
      for (U32 r = 0; r < 3; r++)
         for (U32 c = 0; c < 4; c++)
            EXPECT_NEAR(instance->nodeTransforms()[b + 1](r, c), bones[b](r, c), 1e-4f) << b << r << c;

   // The skin as built (the shape read back holds it packed for drawing).
   const auto& skin = static_cast<const TSSkinMesh&>(*built->meshes[0]);
   auto project = [&](const MatrixF* pose)
   {
      std::vector<Point3F> skinned(skin.positions.size(), Point3F(0, 0, 0));
      for (U32 i = 0; i < skin.influenceVertices.size(); i++)
      {
         const U32 bone = U32(skin.influenceBones[i]);
         MatrixF boneMatrix;
         boneMatrix.mul(pose[bone], skin.bindTransforms[bone]);
         skinned[U32(skin.influenceVertices[i])] +=
             boneMatrix.mulP(skin.positions[U32(skin.influenceVertices[i])]) * skin.influenceWeights[i];
      }
      std::vector<Point2F> screen(skinned.size());
      for (U32 v = 0; v < skinned.size(); v++)
      {
         const Point3F world = skinned[v] + place;
         screen[v].set(32.0f + 32.0f * world.x / world.y, 32.0f - 32.0f * world.z / world.y);
      }
      return screen;
   };
   const std::vector<Point2F> screen = project(bones);
   // The threads move the tip well away from where the bind pose shows it.
   const MatrixF rest[2] = {MatrixF(), lowerPose};
   const Point2F restTip = project(rest)[19];
   EXPECT_GT((screen[19] - restTip).len(), 3.0f);
   expectCoverage(*frame, screen, skin.indexList, "posed bar");
}

TEST_F(TSShapeGLTest, ABillboardFacesTheCameraFromEverySide)
{
   material("BoardGreen", "cubeMat", ColorF(0.0f, 1.0f, 0.0f, 1.0f));
   auto shape = makeCubeShape();
   // A flat square in the x-z plane: seen from +y or -y it shows whole, turned 90 degrees it is an edge.
   TSMesh* board = makeListMesh(
       {Point3F(-0.5f, 0, -0.5f), Point3F(0.5f, 0, -0.5f), Point3F(-0.5f, 0, 0.5f), Point3F(0.5f, 0, 0.5f)},
       {0, 1, 2, 2, 1, 3});
   board->typeWord |= TSMesh::FlagBillboard;
   delete shape->meshes[0];
   shape->meshes[0] = board;
   shape->rebuildDerivedData();
   TSShapeInstance* instance = instanceOf(std::move(shape));
   instance->setCurrentDetail(0);
   for (U32 side = 0; side < 4; side++)
   {
      MatrixF transform(EulerAnglesF(0, 0, F32(side) * F32(M_PI) / 2));
      transform.setPosition(Point3F(0, 3, 0));
      std::unique_ptr<GBitmap> frame = render({{instance, transform}});
      // Whole from every side: 32 ± 0.5 / 3 × 32 = 26.7 .. 37.3.
      for (U32 x : {28u, 32u, 36u})
         EXPECT_GT(frame->getAddress(x, 32)[1], 250) << "side " << side << ", x " << x;
      EXPECT_LT(frame->getAddress(24, 32)[1], 5) << "side " << side;
   }
}

TEST_F(TSShapeGLTest, AnOverrideTintsOnlyTheInstanceItIsAppliedTo)
{
   material("PlainWhite", "cubeMat", ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   TSShape* cube = keep(makeCubeShape());
   TSShapeInstance* tinted = instanceOf(cube);
   TSShapeInstance* plain = instanceOf(cube);
   auto* overrides = new MaterialOverrideUniform();
   ASSERT_TRUE(overrides->registerWithSim());
   overrides->float4Entry(gInternTable->intern("$diffuseMaterialColor", true))
       .value.set(1.0f, 0.0f, 0.0f, 1.0f);
   // The city map's way in: the slot takes the override and the instance's materials bind it.
   MaterialOverrideSlot slot;
   ensureMaterialOverride(slot, nullptr, tinted, overrides, true);
   EXPECT_EQ(slot.get(), overrides);
   EXPECT_NE(tinted->getMaterialList(), cube->materialList.get());
   EXPECT_EQ(plain->getMaterialList(), cube->materialList.get());
   EXPECT_EQ(cube->materialList->getMaterialInst(0)->userObject(), nullptr);
   tinted->setCurrentDetail(0);
   plain->setCurrentDetail(0);
   std::unique_ptr<GBitmap> frame =
       render({{tinted, at(Point3F(-1.5f, 5, 0))}, {plain, at(Point3F(1.5f, 5, 0))}});
   // Left: 32 - 1.5 / 4.5 × 32 ≈ 21; right ≈ 43.
   const U8* left = frame->getAddress(21, 32);
   const U8* right = frame->getAddress(43, 32);
   EXPECT_GT(left[0], 250);
   EXPECT_LT(left[1], 5);
   EXPECT_GT(right[0], 250);
   EXPECT_GT(right[1], 250);
   slot = nullptr;
   overrides->deleteObject();
}

TEST_F(TSShapeGLTest, AMaterialNamingATargetShowsWhatTheTargetHoldsWhenDrawn)
{
   auto solid = [](U8 r, U8 g, U8 b)
   {
      GBitmap* bitmap = new GBitmap(2, 2, false, GFXFormatR8G8B8);
      for (U32 y = 0; y < 2; y++)
         for (U32 x = 0; x < 2; x++)
         {
            U8* texel = bitmap->getAddress(x, y);
            texel[0] = r;
            texel[1] = g;
            texel[2] = b;
         }
      return GFXTexHandle::fromBitmap(bitmap, &GFXDefaultStaticDiffuseProfile, true);
   };
   NamedTexTarget target;
   ASSERT_TRUE(target.registerName("shapeTestTarget"));
   target.putTexture(0, solid(0, 255, 0));
   material("TargetShown", "cubeMat", ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   mMaterials.back()->mDiffuseMapFilename[0] = "#shapeTestTarget";
   TSShapeInstance* instance = instanceOf(makeCubeShape());
   instance->setCurrentDetail(0);
   // The target's texture changes after the material was made: the draw shows the new one.
   target.putTexture(0, solid(255, 0, 255));
   std::unique_ptr<GBitmap> frame = render({{instance, at(Point3F(0, 3, 0))}});
   const U8* centre = frame->getAddress(32, 32);
   EXPECT_GT(centre[0], 250);
   EXPECT_LT(centre[1], 5);
   EXPECT_GT(centre[2], 250);
   target.unregister();
}

TEST_F(TSShapeGLTest, AGlowingMaterialHasItsGlowHookBeforeTheFirstFrame)
{
   material("Glowing", "cubeMat", ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   mMaterials.back()->mGlow[0] = true;
   TSShapeInstance* instance = instanceOf(makeCubeShape());
   MatInstance* glowing = instance->getMaterialList()->getMaterialInst(0);
   ASSERT_NE(glowing, nullptr);
   EXPECT_NE(glowing->findHook(RenderGlowMgr::GlowMaterialHook::Type), nullptr);
}

/// A cube of 24 corners whose six faces use six materials: +x red, -x cyan, +y green, -y magenta,
/// +z blue, -z yellow.
std::unique_ptr<TSShape> makeColouredCube()
{
   auto shape = makeCubeShape();
   auto* mesh = new TSMesh();
   const Point3F normals[6] = {Point3F(1, 0, 0),  Point3F(-1, 0, 0), Point3F(0, 1, 0),
                               Point3F(0, -1, 0), Point3F(0, 0, 1),  Point3F(0, 0, -1)};
   for (U32 f = 0; f < 6; f++)
   {
      const Point3F n = normals[f];
      const Point3F u = std::fabs(n.z) > 0.5f ? Point3F(1, 0, 0) : Point3F(0, 0, 1);
      const Point3F v = mCross(n, u);
      const U32 first = mesh->positions.size();
      for (F32 a : {-0.5f, 0.5f})
         for (F32 b : {-0.5f, 0.5f})
         {
            mesh->positions.push_back(n * 0.5f + u * a + v * b);
            mesh->normals.push_back(n);
            mesh->uvs.push_back(Point2F(a + 0.5f, b + 0.5f));
         }
      TSPrimitive p;
      p.firstIndex = mesh->indexList.size();
      p.indexCount = 6;
      p.materialWord = f;
      for (U32 k : {0u, 1u, 2u, 2u, 1u, 3u})
         mesh->indexList.push_back(first + k);
      mesh->drawPrims.push_back(p);
   }
   mesh->vertsPerFrame = 24;
   mesh->frameCount = mesh->matFrameCount = 1;
   mesh->bounds = shape->meshes[0]->bounds;
   delete shape->meshes[0];
   shape->meshes[0] = mesh;
   const char* names[6] = {"faceRed", "faceCyan", "faceGreen", "faceMagenta", "faceBlue", "faceYellow"};
   const U32 flags[6] = {3, 3, 3, 3, 3, 3};
   const S32 c1[6] = {0, 1, 2, 3, 4, 5};
   const S32 none[6] = {-1, -1, -1, -1, -1, -1};
   const F32 one[6] = {1, 1, 1, 1, 1, 1};
   shape->materialList = std::make_shared<TSMaterialList>(6, names, flags, c1, none, none, one, one);
   shape->rebuildDerivedData();
   return shape;
}

TEST_F(TSShapeGLTest, ImposterPicturesShowTheFaceTurnedToTheCamera)
{
   const ColorF colours[6] = {ColorF(1, 0, 0, 1), ColorF(0, 1, 1, 1), ColorF(0, 1, 0, 1),
                              ColorF(1, 0, 1, 1), ColorF(0, 0, 1, 1), ColorF(1, 1, 0, 1)};
   const char* names[6] = {"faceRed", "faceCyan", "faceGreen", "faceMagenta", "faceBlue", "faceYellow"};
   for (U32 f = 0; f < 6; f++)
      material((std::string("ImposterFace") + std::to_string(f)).c_str(), names[f], colours[f]);
   TSShapeInstance* instance = instanceOf(makeColouredCube());
   TSShape* shape = instance->getShape();

   // Pictures in capture order: 4 around the equator, then the two poles.
   TSLastDetail detail(shape, "unused", 4, 0, 0.0f, true, 0, 32);
   const RectI viewport = mDevice->viewport();
   const MatrixF projection = mDevice->projectionMatrix();
   ImposterCapture capture;
   ASSERT_TRUE(capture.begin(instance, 0, 32, 0.9f, Point3F()));
   struct Row
   {
      U32 picture;
      U32 face;
   };
   // Picture k turns the shape by -90° + k × 90° about z in front of a camera on +y; the poles
   // turn it by -90° and +90° about x.
   for (const Row& row : {Row{0, 0}, Row{1, 2}, Row{2, 1}, Row{3, 3}, Row{4, 5}, Row{5, 4}})
   {
      GBitmap* color = nullptr;
      GBitmap* normal = nullptr;
      capture.capture(detail.pictureRotation(row.picture), &color, &normal);
      const U8* centre = color->getAddress(16, 16);
      const ColorF& expected = colours[row.face];
      EXPECT_NEAR(centre[0], expected.red * 255.0f, 2) << row.picture;
      EXPECT_NEAR(centre[1], expected.green * 255.0f, 2) << row.picture;
      EXPECT_NEAR(centre[2], expected.blue * 255.0f, 2) << row.picture;
      EXPECT_EQ(centre[3], 255) << row.picture;
      // Outside the cube the picture is transparent.
      EXPECT_EQ(color->getAddress(1, 1)[3], 0) << row.picture;
      // The normal picture keeps its third byte in the fourth and clears the third.
      const U8* centreNormal = normal->getAddress(16, 16);
      EXPECT_EQ(centreNormal[2], 0) << row.picture;
      EXPECT_NE(centreNormal[3], 0) << row.picture;
      delete color;
      delete normal;
   }
   capture.end();

   // The device's view is as it was: the next frame draws the cube's -y face where the projection
   // puts it, as if nothing had been captured.
   EXPECT_EQ(mDevice->viewport(), viewport);
   EXPECT_EQ(mDevice->projectionMatrix(), projection);
   instance->setCurrentDetail(0);
   expectFrame(render({{instance, at(Point3F(0, 3, 0))}}),
               [](U32 x, U32 y) -> Rgb
               {
                  const bool inside = x >= 26 && x <= 37 && y >= 26 && y <= 37;
                  return inside ? Rgb{255, 0, 255} : Rgb{0, 0, 64};
               });
}

TEST_F(TSShapeGLTest, ACustomMaterialLeavesItsFacesOutOfImposterPictures)
{
   // A cube drawn all over with a custom shader of plain green.
   mGame->folder().write("shaders/custom/greenV.glsl",
                         "in vec4 vPosition;\n"
                         "uniform mat4 modelview;\n"
                         "void main() { gl_Position = modelview * vPosition; }\n");
   mGame->folder().write("shaders/custom/greenP.glsl",
                         "out vec4 OUT_col;\nvoid main() { OUT_col = vec4(0.0, 1.0, 0.0, 1.0); }\n");
   Con::evaluateScript(
       "new ShaderData(ImposterGreenShader) { OGLVertexShaderFile = \"shaders/custom/greenV.glsl\"; "
       "OGLPixelShaderFile = \"shaders/custom/greenP.glsl\"; pixVersion = 2.0; };"
       "new CustomMaterial(ImposterGreenFace) { shader = ImposterGreenShader; version = 2.0; "
       "doubleSided = true; };");
   auto* custom = dynamic_cast<CustomMaterial*>(Sim::lookupObject("ImposterGreenFace"));
   ASSERT_NE(custom, nullptr);
   mMaterials.push_back(custom);
   for (const char* face : {"faceRed", "faceCyan", "faceGreen", "faceMagenta", "faceBlue", "faceYellow"})
      MaterialManager::get()->bindTextureToMaterial(face, "ImposterGreenFace");
   TSShapeInstance* instance = instanceOf(makeColouredCube());

   // The capture has no instance to draw the material with: the picture stays transparent.
   TSLastDetail detail(instance->getShape(), "unused", 4, 0, 0.0f, false, 0, 32);
   ImposterCapture capture;
   ASSERT_TRUE(capture.begin(instance, 0, 32, 0.9f, Point3F()));
   GBitmap* color = nullptr;
   GBitmap* normal = nullptr;
   capture.capture(detail.pictureRotation(0), &color, &normal);
   EXPECT_EQ(color->getAddress(16, 16)[3], 0);
   delete color;
   delete normal;
   capture.end();

   // The cube itself draws green in a frame.
   instance->setCurrentDetail(0);
   const std::unique_ptr<GBitmap> frame = render({{instance, at(Point3F(0, 3, 0))}});
   const U8* centre = frame->getAddress(32, 32);
   EXPECT_EQ(centre[0], 0);
   EXPECT_EQ(centre[1], 255);
   EXPECT_EQ(centre[2], 0);
}

time_t modifyTime(const std::string& path)
{
   struct stat info;
   return stat(path.c_str(), &info) == 0 ? info.st_mtime : 0;
}

TEST_F(TSShapeGLTest, ImposterImagesAreMadeBesideTheShapeAndRemadeWhenStale)
{
   const ColorF colours[6] = {ColorF(1, 0, 0, 1), ColorF(0, 1, 1, 1), ColorF(0, 1, 0, 1),
                              ColorF(1, 0, 1, 1), ColorF(0, 0, 1, 1), ColorF(1, 1, 0, 1)};
   const char* names[6] = {"faceRed", "faceCyan", "faceGreen", "faceMagenta", "faceBlue", "faceYellow"};
   for (U32 f = 0; f < 6; f++)
      material((std::string("FileFace") + std::to_string(f)).c_str(), names[f], colours[f]);
   // The root volume for the temporary folder; shaders still come from the game folder.
   const Korvex::Path working = Korvex::FS::workingPath();
   VL2Test::MachineRootMount root;
   Korvex::FS::setWorkingPath(working);
   VL2Test::TempFolder folder;
   const std::string shapePath = folder.file("cube.dts");
   std::ofstream(shapePath, std::ios::binary) << writeShape(*makeColouredCube());
   setModifyTime(shapePath, 1000);
   TSShapeInstance* instance = instanceOf(makeColouredCube());

   // Four pictures of 32 pixels around the equator: a 64 x 64 atlas.
   TSLastDetail detail(instance->getShape(), shapePath.c_str(), 4, 0, 0.0f, false, 0, 32);
   const std::string colorPath = detail.colorImagePath().chars();
   {
      VL2Test::ConsoleCapture console;
      detail.update(false);
      std::string lines;
      for (const std::string& line : console.lines())
         lines += line + "\n";
      ASSERT_GT(modifyTime(colorPath), 1000) << lines;
      EXPECT_GT(modifyTime(detail.normalImagePath().chars()), 1000);
      ASSERT_NE(detail.matInstance(), nullptr) << lines;
   }
   EXPECT_EQ(detail.material()->mImposterUVs.size(), 4u);

   // The colour atlas is DXT3: ImageMagick decodes level 0 as the engine's decoder does, and the first
   // picture shows the +x face.
   {
      std::ifstream file(colorPath, std::ios::binary);
      std::vector<U8> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      DDSFile dds;
      ASSERT_TRUE(dds.read(stream, 0));
      EXPECT_EQ(dds.getFormat(), GFXFormatDXT3);
      ASSERT_EQ(dds.getWidth(), 64u);
      ASSERT_EQ(dds.getHeight(), 64u);
      std::vector<U8> ours(64 * 64 * 4);
      dxtDecompressLevel(dds.getSurfaceBits(0, 0), 64, 64, GFXFormatDXT3, ours.data());
      const U8* centre = &ours[(16 * 64 + 16) * 4];
      EXPECT_GT(centre[0], 245);
      EXPECT_LT(centre[1], 10);
      EXPECT_EQ(centre[3], 255);
      if (ImageTest::haveImageMagick())
      {
         const std::vector<U8> magick = ImageTest::decodeWithMagick(colorPath);
         ASSERT_EQ(magick.size(), ours.size());
         EXPECT_LE(ImageTest::maxDifference(magick, ours), 1u);
      }
   }

   // The normal atlas (DXT5) holds the faces' normals, not an empty picture, and ImageMagick decodes it as
   // the engine's decoder does.
   {
      std::ifstream file(detail.normalImagePath().chars(), std::ios::binary);
      std::vector<U8> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      DDSFile dds;
      ASSERT_TRUE(dds.read(stream, 0));
      EXPECT_EQ(dds.getFormat(), GFXFormatDXT5);
      std::vector<U8> normals(64 * 64 * 4);
      dxtDecompressLevel(dds.getSurfaceBits(0, 0), 64, 64, GFXFormatDXT5, normals.data());
      EXPECT_TRUE(std::any_of(normals.begin(), normals.end(), [](U8 value) { return value != 0; }));
      if (ImageTest::haveImageMagick())
      {
         const std::vector<U8> magick = ImageTest::decodeWithMagick(detail.normalImagePath().chars());
         ASSERT_EQ(magick.size(), normals.size());
         EXPECT_LE(ImageTest::maxDifference(magick, normals), 1u);
      }
   }

   // Asked to, generation also writes both atlases as PNG files beside the shape.
   {
      const std::string stem = colorPath.substr(0, colorPath.size() - std::string(".dds").size());
      Con::writeVariable("$TSLastDetail::dumpImposters", "1");
      detail.update(true);
      Con::writeVariable("$TSLastDetail::dumpImposters", "");
      for (const std::string& png :
           {stem + ".png", stem.substr(0, stem.size() - 9) + ".imposter_normals.png"})
      {
         ASSERT_TRUE(std::ifstream(png).good()) << png;
         std::string output;
         EXPECT_EQ(VL2Test::runProgram({"/usr/bin/pngcheck", png}, &output), 0) << output;
         std::remove(png.c_str());
      }
   }

   // Newer pictures stay; pictures older than the shape are made again; a forced update always
   // makes them.
   setModifyTime(colorPath, 5000);
   detail.update(false);
   EXPECT_EQ(modifyTime(colorPath), 5000);
   Con::evaluateScript("tsUpdateImposterImages();");
   EXPECT_EQ(modifyTime(colorPath), 5000);
   setModifyTime(shapePath, 6000);
   detail.update(false);
   EXPECT_GT(modifyTime(colorPath), 6000);
   setModifyTime(colorPath, 9000);
   Con::evaluateScriptFormatted("%s", "tsUpdateImposterImages(true);");
   EXPECT_NE(modifyTime(colorPath), 9000);

   // Without the shape file its converted cache stands in: newer than the pictures, it has them
   // made again.
   std::remove(shapePath.c_str());
   const std::string cachedPath = folder.file("cube.cached.dts");
   std::ofstream(cachedPath, std::ios::binary) << writeShape(*makeColouredCube());
   setModifyTime(colorPath, 10000);
   setModifyTime(cachedPath, 20000);
   {
      VL2Test::ConsoleCapture cached;
      detail.update(false);
      EXPECT_FALSE(cached.contains("could not be found"));
      EXPECT_GT(modifyTime(colorPath), 20000);
      EXPECT_NE(detail.matInstance(), nullptr);
   }
   std::remove(cachedPath.c_str());

   // Without the shape file or its converted cache nothing is made.
   VL2Test::ConsoleCapture console;
   detail.update(false);
   EXPECT_TRUE(console.contains(("TSLastDetail::update - '" + shapePath + "' could not be found!").c_str()));
   EXPECT_EQ(detail.matInstance(), nullptr);
   detail.deleteImages();
   EXPECT_FALSE(std::ifstream(colorPath).good());
}

TEST_F(TSShapeGLTest, AnImposterLevelFadesInAsTheMeshLevelBeforeItFadesOut)
{
   material("FadeGreen", "cubeMat", ColorF(0.0f, 1.0f, 0.0f, 1.0f));
   material("FadeRed", "smallMat", ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   // Level 0: the green cube; level 1: a small red cube; level 2: cards pictured from level 0.
   auto made = makeCubeShape();
   std::vector<Point3F> small;
   for (F32 z : {-0.1f, 0.1f})
      for (F32 y : {-0.1f, 0.1f})
         for (F32 x : {-0.1f, 0.1f})
            small.push_back(Point3F(x, y, z));
   made->meshes.push_back(makeListMesh(small, {0, 2, 1, 1, 2, 3, 4, 5, 6, 6, 5, 7, 0, 1, 4, 4, 1, 5,
                                               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 5, 3, 7},
                                       1));
   made->objects[0].meshCount = 2;
   made->materialList->addMaterial("smallMat", 3, -1, -1, -1, 1.0f, 1.0f);
   made->detailLevels[0].size = 30.0f;
   TSShape::Detail smallLevel = made->detailLevels[0];
   smallLevel.size = 20.0f;
   smallLevel.objectDetail = 1;
   made->detailLevels.push_back(smallLevel);
   made->detailLevels.push_back(imposterLevel(10.0f, 0));
   made->rebuildDetailLookup();
   made->rebuildDerivedData();

   const Korvex::Path working = Korvex::FS::workingPath();
   VL2Test::MachineRootMount root;
   Korvex::FS::setWorkingPath(working);
   VL2Test::TempFolder folder;
   const std::string shapePath = folder.file("fading.dts");
   std::ofstream(shapePath, std::ios::binary) << writeShape(*made);
   TSShape* shape = keep(std::move(made));
   shape->setupImposterDetails(shapePath.c_str());
   ASSERT_EQ(shape->imposterDetails.size(), 3u);
   ASSERT_NE(shape->imposterDetails[2], nullptr);
   ASSERT_NE(shape->imposterDetails[2]->matInstance(), nullptr);
   pass->addManager(new RenderImposterMgr(0.6f, 0.6f));

   TSShapeInstance* instance = instanceOf(shape);
   struct Row
   {
      const char* what;
      F32 intra;
      bool redCentre;
      bool greenRing;
   };
   // Before the imposter its blend window is 0.15 wide each way: above 0.3 the small cube alone;
   // from 0.3 down to 0.15 the cards fade in (cut by the alpha test below a third); below 0.15 the
   // small cube fades out.
   for (const Row& row :
        {Row{"the mesh level alone", 1.0f, true, false}, Row{"cards fading in", 0.2f, true, true},
         Row{"cards faint enough to be cut", 0.29f, true, false}, Row{"the cards alone", 0.0f, false, true}})
   {
      SCOPED_TRACE(row.what);
      instance->setCurrentDetail(1, row.intra);
      std::unique_ptr<GBitmap> frame = render({{instance, at(Point3F(0, 3, 0))}});
      const U8* centre = frame->getAddress(32, 32);
      const U8* ring = frame->getAddress(36, 32);
      EXPECT_EQ(centre[0] > 200 && centre[1] < 50, row.redCentre)
          << int(centre[0]) << " " << int(centre[1]) << " " << int(centre[2]);
      EXPECT_EQ(ring[1] > 150 && ring[0] < 50, row.greenRing)
          << int(ring[0]) << " " << int(ring[1]) << " " << int(ring[2]);
      if (row.redCentre == false && !(centre[1] > 150))
         ADD_FAILURE() << "the centre shows neither level";
   }

   // The cards leave shadow passes while $pref::imposter::canShadow is off; other passes keep them.
   RenderImposterMgr* imposters = nullptr;
   for (S32 b = 0; b < pass->getManagerCount() && !imposters; b++)
      imposters = dynamic_cast<RenderImposterMgr*>(pass->getManager(b));
   ASSERT_NE(imposters, nullptr);
   const bool canShadow = TSPreferences::imposterCanShadow;
   for (const bool allowed : {true, false})
      for (const ScenePassType type : {SPT_Shadow, SPT_Diffuse})
      {
         TSPreferences::imposterCanShadow = allowed;
         SceneRenderState state(nullptr, type, SceneViewState::fromDevice(), pass, false);
         TSRenderOptions options;
         options.sceneState = &state;
         // The cards at full strength, the mesh level faded out.
         instance->setCurrentDetail(1, 0.0f);
         instance->draw(options);
         EXPECT_EQ(imposters->elements().size(), allowed || type != SPT_Shadow ? 1u : 0u)
             << allowed << " " << int(type);
         if (!imposters->elements().empty())
         {
            // Imposters of one material sort together: key 1, then the hash of its pass state.
            const auto* card = static_cast<const ImposterRenderInst*>(imposters->elements()[0].inst);
            EXPECT_EQ(card->sortKey, 1u);
            EXPECT_EQ(card->sortKey2, card->materialInstance->passStateKey(0).text.caseHash());
            EXPECT_EQ(card->alpha, 1.0f);
            EXPECT_EQ(card->center, Point3F(0, 0, 0));
         }
         pass->removeAllObjects();
      }
   TSPreferences::imposterCanShadow = canShadow;

   // Cards below an alpha of 0.01 are not handed over at all.
   SceneRenderState state(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
   TSRenderOptions options;
   options.sceneState = &state;
   for (const F32 alpha : {0.009f, 0.011f})
   {
      shape->imposterDetails[2]->render(options, alpha);
      EXPECT_EQ(imposters->elements().size(), alpha > 0.01f ? 1u : 0u) << alpha;
      pass->removeAllObjects();
   }
}

TEST_F(TSShapeGLTest, ASkinSwapRenamesTheBaseMaterialsOfOneInstance)
{
   material("SkinBase", "base.hull", ColorF(0.0f, 1.0f, 0.0f, 1.0f));
   material("SkinRed", "red.hull", ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   auto made = makeCubeShape();
   const char* names[1] = {"base.hull"};
   const U32 flags[1] = {3};
   const S32 none[1] = {-1};
   const F32 one[1] = {1.0f};
   made->materialList = std::make_shared<TSMaterialList>(1, names, flags, none, none, none, one, one);
   TSShape* shape = keep(std::move(made));
   TSShapeInstance* plain = instanceOf(shape);
   TSShapeInstance* swapped = instanceOf(shape);
   plain->setCurrentDetail(0);
   swapped->setCurrentDetail(0);

   // An empty text stands for "base" on both sides, so these change nothing.
   TSMaterialList* before = swapped->getMaterialList();
   swapped->swapSkin("", "");
   swapped->swapSkin("BASE", "");
   EXPECT_EQ(swapped->getMaterialList(), before);

   swapped->swapSkin("red", "");
   EXPECT_EQ(std::string(swapped->getMaterialList()->getMaterialName(0).chars()), "red.hull");
   EXPECT_EQ(std::string(shape->materialList->getMaterialName(0).chars()), "base.hull");
   // Left of the camera the untouched instance, right of it the swapped one.
   std::unique_ptr<GBitmap> frame = render({{plain, at(Point3F(-1, 3, 0))}, {swapped, at(Point3F(1, 3, 0))}});
   const U8* left = frame->getAddress(19, 32);
   const U8* right = frame->getAddress(45, 32);
   EXPECT_GT(left[1], 250);
   EXPECT_LT(left[0], 5);
   EXPECT_GT(right[0], 250);
   EXPECT_LT(right[1], 5);
}
} // namespace
