// A shape as a viewpoint and as something drawn: the eye and third-person camera transforms with
// their obstruction, the mount points, and what a ghost hands the render pass (recorded by a bin
// that keeps every instance) for each detail, opacity, pass and mesh state; its cube reflector.

#include "gameObjects/effects/cameraFX.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/item.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/shapeImageData.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"
#include "lighting/common/projectedShadow.h"
#include "materials/material.h"
#include "renderBins/renderPassManager.h"
#include "scene/reflectionManager.h"
#include "scene/reflector.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"
#include "ts/tsMaterialList.h"
#include "ts/tsRenderDoubles.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeGhostFixture;
using TSShapeTest::KeepingBin;
using TSShapeTest::ReadyList;

class ShapeBaseRenderTest : public ShapeGhostFixture
{
protected:
   void SetUp() override
   {
      ShapeGhostFixture::SetUp();
      if (HasFatalFailure())
         return;
      ASSERT_NE(ghost->shapeInst, nullptr);
      ghost->shapeInst->replaceMaterialList(
          std::make_shared<ReadyList>(*ghost->shapeInst->getShape()->materialList, material));

      pass = new RenderPassManager();
      ASSERT_TRUE(pass->registerWithSim());
      bin = new KeepingBin();
      pass->addManager(bin);
      device.setWorldMatrix(MatrixF());
      // The camera at the origin looking along +y, 90 degrees wide on 200 pixels.
      ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1000.0f, MatrixF());
      view = std::make_unique<SceneViewState>(frustum, RectI(0, 0, 200, 200), MatrixF(), MatrixF());
      savedMin = data("BoxData")->cameraMinDist;
      savedMax = data("BoxData")->cameraMaxDist;
   }
   void TearDown() override
   {
      data("BoxData")->renderWhenDestroyed = true;
      data("BoxData")->cameraMinDist = savedMin;
      data("BoxData")->cameraMaxDist = savedMax;
      for (SceneObject* wall : walls)
      {
         SceneContainer::global().removeObject(wall);
         delete wall;
      }
      if (pass)
         pass->deleteObject();
      ShapeGhostFixture::TearDown();
   }

   /// The mesh instances the ghost submits at 'position' in a pass of the type.
   std::vector<MeshRenderInst*> submitted(const Point3F& position, ScenePassType type = SPT_Diffuse,
                                          bool drawShape = true)
   {
      bin->kept.clear();
      ghost->setTransform(MatrixF(EulerAnglesF(0, 0, 0), position));
      SceneRenderState state(nullptr, type, *view, pass, false);
      ghost->submitShapeRender(&state, drawShape, true);
      return bin->kept;
   }
   /// The instances' object names in lower case: another test may have spelt them first.
   static std::set<std::string> names(const std::vector<MeshRenderInst*>& insts)
   {
      std::set<std::string> found;
      for (const MeshRenderInst* inst : insts)
         found.insert(VL2Test::lowerCase(inst->debugName ? inst->debugName : ""));
      return found;
   }
   /// A box that stops rays, in the global container (freed at the end).
   void wall(const Box3F& box)
   {
      auto* object = new SceneTest::BoxObject(StaticObjectType);
      object->setObjBox(box);
      object->setTransform(MatrixF());
      ASSERT_TRUE(SceneContainer::global().addObject(object));
      walls.push_back(object);
   }

   GFXTest::RecordingDevice device;
   Material material;
   RenderPassManager* pass = nullptr;
   KeepingBin* bin = nullptr;
   std::unique_ptr<SceneViewState> view;
   std::vector<SceneObject*> walls;
   F32 savedMin = 0.0f;
   F32 savedMax = 0.0f;
};

void expectNear(const Point3F& actual, const Point3F& expected, F32 tolerance = 1e-4f)
{
   EXPECT_NEAR(actual.x, expected.x, tolerance);
   EXPECT_NEAR(actual.y, expected.y, tolerance);
   EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// --- eye and camera --------------------------------------------------------------------------------

TEST_F(ShapeBaseRenderTest, TheEyeIsTheEyeNodeInTheObjectsPlace)
{
   const MatrixF placement(EulerAnglesF(0, 0, F32(M_PI / 2)), Point3F(3, 4, 5));
   shape->setTransform(placement);
   MatrixF eye;
   shape->eyeTransform(&eye);
   // The eye node sits at (0, 0.4, 0.4).
   expectNear(eye.getPosition(), placement.mulP(Point3F(0, 0.4f, 0.4f)));
   MatrixF renderEye;
   shape->renderEyeTransform(&renderEye);
   expectNear(renderEye.getPosition(), eye.getPosition());

   // A datablock naming an eye node for an object without shape instance: reported, the object's
   // own transform used.
   ShapeBase* bare = makeShape("EmptyData");
   bare->setTransform(placement);
   ShapeBaseData* empty = data("EmptyData");
   empty->eyeNodeIndex = 1;
   mCapture.clear();
   bare->eyeNodeTransform(&eye);
   empty->eyeNodeIndex = -1;
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "ShapeBase::eyeNodeTransform - Invalid datablock"));
   expectNear(eye.getPosition(), Point3F(3, 4, 5));
   bare->deleteObject();
}

TEST_F(ShapeBaseRenderTest, PositionZeroIsTheRenderEyeTimesTheShakes)
{
   shape->setTransform(MatrixF(EulerAnglesF(0, 0, 0.3f), Point3F(1, 2, 3)));
   MatrixF expected;
   shape->renderEyeTransform(&expected);
   expected.mul(CameraFXManager::get().transform());
   F32 position = 0.0f;
   MatrixF camera;
   shape->eyeCameraTransform(&position, &camera);
   for (U32 i = 0; i < 16; i++)
      EXPECT_FLOAT_EQ(camera.m[i], expected.m[i]) << i;
}

TEST_F(ShapeBaseRenderTest, TheThirdPersonCameraSitsBehindThePivotUntilAWallPullsItIn)
{
   ShapeBaseData* box = data("BoxData");
   box->cameraMinDist = 0.5f;
   box->cameraMaxDist = 4.0f;
   struct Case
   {
      const char* what;
      F32 yaw;
      F32 position;
      F32 behind;
   };
   // Behind the pivot along the eye's -y axis; without a "cam" node the eye node (0, 0.4, 0.4) is
   // the camera node.
   const Case cases[] = {
       {"full distance", 0.0f, 1.0f, 4.0f},
       {"half way: min plus half the span", 0.0f, 0.5f, 2.25f},
       {"turned a quarter", F32(M_PI / 2), 1.0f, 4.0f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      const MatrixF placement(EulerAnglesF(0, 0, c.yaw), Point3F(0, 0, 0));
      shape->setTransform(placement);
      F32 position = c.position;
      MatrixF camera;
      shape->eyeCameraTransform(&position, &camera);
      expectNear(camera.getPosition(), placement.mulP(Point3F(0, 0.4f - c.behind, 0.4f)));
   }

   // A wall face at y = -2.5: the ray from the pivot (y 0.4) to y -3.6 hits at t = 0.725, and the
   // camera stands off by 0.1 of the span's share along the normal.
   shape->setTransform(MatrixF());
   wall(Box3F(Point3F(-2, -3, -2), Point3F(2, -2.5f, 2)));
   F32 position = 1.0f;
   MatrixF camera;
   shape->eyeCameraTransform(&position, &camera);
   const F64 adj = 3.5 / (3.5 * 3.5) * 0.1;
   expectNear(camera.getPosition(), Point3F(0, F32(0.4 - 3.5 * (0.725 - adj)), 0.4f));
}

TEST_F(ShapeBaseRenderTest, AWallAtThePivotPutsTheCameraAtTheEyeAndEqualDistancesGiveNoNaN)
{
   ShapeBaseData* box = data("BoxData");
   box->cameraMinDist = 0.5f;
   box->cameraMaxDist = 4.0f;
   shape->setTransform(MatrixF());
   // The ray from the pivot (y 0.4) meets the wall at t = 0.0025, less than the stand-off.
   wall(Box3F(Point3F(-2, -3, -2), Point3F(2, 0.39f, 2)));
   F32 position = 1.0f;
   MatrixF camera;
   shape->eyeCameraTransform(&position, &camera);
   MatrixF eye;
   shape->renderEyeTransform(&eye);
   expectNear(camera.getPosition(), eye.getPosition());

   box->cameraMaxDist = box->cameraMinDist;
   shape->eyeCameraTransform(&position, &camera);
   for (U32 i = 0; i < 16; i++)
      EXPECT_TRUE(std::isfinite(camera.m[i])) << i;
   // Without a span the obstructed camera stays at the pivot.
   expectNear(camera.getPosition(), Point3F(0, 0.4f, 0.4f));
}

TEST_F(ShapeBaseRenderTest, SlotTransformsAreMountPointsAndTheRepairPointNeedsItsNode)
{
   const MatrixF placement(EulerAnglesF(0, 0, 0), Point3F(1, 2, 3));
   shape->setTransform(placement);
   for (S32 slot : {0, 3})
   {
      MatrixF expected;
      shape->mountPointTransform(slot, MatrixF(), &expected);
      expectNear(shape->getSlotTransform(slot).getPosition(), expected.getPosition());
   }
   for (S32 slot : {-1, 4})
      EXPECT_TRUE(shape->getSlotTransform(slot).isIdentity()) << slot;

   MatrixF repair;
   shape->mountPointTransform(ShapeBaseData::AIRepairMount, MatrixF(), &repair);
   expectNear(shape->getAIRepairPoint(), repair.getPosition());
   ShapeBase* bare = makeShape("EmptyData");
   bare->setTransform(placement);
   expectNear(bare->getAIRepairPoint(), Point3F(0, 0, 0));
   bare->deleteObject();
}

TEST_F(ShapeBaseRenderTest, MountPointsScaleTheirNodesAndOtherIndicesAreTheSceneObjects)
{
   const Point3F scale(2.0f, 3.0f, 4.0f);
   shape->setScale(scale);
   const MatrixF placement(EulerAnglesF(0, 0, 0.5f), Point3F(1, 2, 3));
   shape->setTransform(placement);
   const MatrixF rendered(EulerAnglesF(0, 0, -0.25f), Point3F(-4, 5, 6));
   shape->applyRenderTransform(rendered);
   const MatrixF offset(EulerAnglesF(0.1f, 0, 0), Point3F(0.1f, 0.2f, 0.3f));
   auto scaled = [&scale](MatrixF m, bool axesToo)
   {
      const Point3F p = m.getPosition();
      if (axesToo)
         m.scale(scale);
      m.setPosition(Point3F(p.x * scale.x, p.y * scale.y, p.z * scale.z));
      return m;
   };
   auto expectSame = [](const MatrixF& actual, const MatrixF& expected, const char* what, S32 index)
   {
      for (U32 i = 0; i < 16; i++)
         EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " of mount " << index << ", element " << i;
   };
   // Mount points 1 and 31 (the last of the 32) have nodes: the node times the offset, its place
   // scaled, and the render variant scales its axes too. Past the mount points, before them, or
   // a mount point without its node (5): the scene object's, the offset's place scaled.
   const struct
   {
      S32 index;
      bool node;
   } rows[] = {{1, true}, {31, true}, {32, false}, {-1, false}, {5, false}};
   for (const auto& row : rows)
   {
      MatrixF local = offset;
      if (row.node)
      {
         const S32 node = shape->shapeData->mountNodeIndex[row.index];
         ASSERT_GE(node, 0) << row.index;
         local.mul(shape->shapeInst->nodeTransforms()[node], offset);
      }
      MatrixF expected, out;
      expected.mul(placement, scaled(local, false));
      shape->mountPointTransform(row.index, offset, &out);
      expectSame(out, expected, "plain", row.index);
      expected.mul(rendered, scaled(local, row.node));
      shape->renderMountPointTransform(row.index, offset, &out);
      expectSame(out, expected, "render", row.index);
   }
}

TEST_F(ShapeBaseRenderTest, ServersAlwaysSeeInFirstPersonAndClientsThroughTheirControlObject)
{
   EXPECT_TRUE(shape->isFirstPersonView());
   // The ghost is nobody's control object.
   EXPECT_FALSE(ghost->isFirstPersonView());
   // The client's control object sees in first person while its camera sits at position 0.
   server->setControlObject(shape);
   passes(8);
   ASSERT_EQ(client->getControlObject(), ghost);
   EXPECT_TRUE(client->isFirstPerson());
   EXPECT_TRUE(ghost->isFirstPersonView());
}

TEST_F(ShapeBaseRenderTest, TheFieldOfViewIsValidatedByScriptThenClamped)
{
   struct Case
   {
      F32 asked;
      F32 stored;
   };
   // The default range is 5 to 120.
   const Case plain[] = {{200.0f, 120.0f}, {1.0f, 5.0f}, {75.0f, 75.0f}};
   for (const Case& c : plain)
   {
      shape->assignCameraFov(c.asked);
      EXPECT_EQ(shape->cameraFovValue(), c.stored) << c.asked;
   }
   // A script method's answer is clamped in its turn; ghosts never ask it.
   eval("function ShapeBase::validateCameraFov(%this, %fov) { return %fov * 3; }");
   const Case validated[] = {{20.0f, 60.0f}, {50.0f, 120.0f}, {1.0f, 5.0f}};
   for (const Case& c : validated)
   {
      shape->assignCameraFov(c.asked);
      EXPECT_EQ(shape->cameraFovValue(), c.stored) << c.asked;
   }
   ghost->assignCameraFov(20.0f);
   EXPECT_EQ(ghost->cameraFovValue(), 20.0f);
   EXPECT_EQ(shape->validateCameraFov(7.0f), 21.0f);
   // The script receives the field of view to the last bit.
   eval("function ShapeBase::validateCameraFov(%this, %fov) { return %fov; }");
   EXPECT_EQ(shape->validateCameraFov(7.123456f), 7.123456f);
}

// --- submission --------------------------------------------------------------------------------------

TEST_F(ShapeBaseRenderTest, NearShapesSubmitTheirDetailAndFarOnesNothing)
{
   const std::vector<MeshRenderInst*> near = submitted(Point3F(0, 5, 0));
   EXPECT_EQ(ghost->shapeInst->getCurrentDetail(), 0);
   EXPECT_EQ(names(near), (std::set<std::string>{"box", "lid"}));
   EXPECT_NE(ghost->lastRenderStamp, 0u);
   for (const MeshRenderInst* inst : near)
      EXPECT_FLOAT_EQ(inst->visibility, 1.0f);

   // Shapes under two pixels are not drawn at all.
   const F32 savedSmallest = TSPreferences::smallestVisiblePixelSize;
   TSPreferences::smallestVisiblePixelSize = 2.0f;
   EXPECT_TRUE(submitted(Point3F(0, 900, 0)).empty());
   EXPECT_LT(ghost->shapeInst->getCurrentDetail(), 0);

   // The client's control object is drawn at its highest detail however far it is.
   server->setControlObject(shape);
   passes(8);
   ASSERT_EQ(client->getControlObject(), ghost);
   const std::vector<MeshRenderInst*> close = submitted(Point3F(0, 900, 0));
   EXPECT_EQ(ghost->shapeInst->getCurrentDetail(), 0);
   EXPECT_EQ(names(close), (std::set<std::string>{"box", "lid"}));
   TSPreferences::smallestVisiblePixelSize = savedSmallest;
}

TEST_F(ShapeBaseRenderTest, WhatSubmitsNothing)
{
   const Point3F place(0, 5, 0);
   ASSERT_FALSE(submitted(place).empty());

   data("BoxData")->renderWhenDestroyed = false;
   ghost->damageState = ShapeBase::Destroyed;
   EXPECT_TRUE(submitted(place).empty()) << "destroyed without renderWhenDestroyed";
   data("BoxData")->renderWhenDestroyed = true;
   EXPECT_FALSE(submitted(place).empty()) << "destroyed with renderWhenDestroyed";
   ghost->damageState = ShapeBase::Enabled;

   ghost->hiddenMeshes.setAll();
   const U32 stamp = ghost->lastRenderStamp;
   passes(1);
   // A new frame: a submission would stamp the ghost with it.
   SceneManager::advanceFrameStamp();
   EXPECT_TRUE(submitted(place).empty()) << "every mesh hidden";
   EXPECT_EQ(ghost->lastRenderStamp, stamp);
   ghost->hiddenMeshes.clearAll();

   EXPECT_TRUE(submitted(place, SPT_Shadow, false).empty()) << "shadow pass without the shape";
   EXPECT_FALSE(submitted(place, SPT_Shadow, true).empty()) << "shadow pass with the shape";
}

// The pose is brought up to date at its detail before the images are placed on it, also when the
// shape itself is not drawn (a first-person view draws only the images).
TEST_F(ShapeBaseRenderTest, SubmissionAnimatesThePoseEvenWhenTheShapeIsNotDrawn)
{
   TSShapeInstance* instance = ghost->shapeInst;
   for (bool drawShape : {false, true})
   {
      instance->flagAllSubShapes(TSShapeInstance::TransformDirty);
      submitted(Point3F(0, 5, 0), SPT_Diffuse, drawShape);
      const S32 detail = instance->getCurrentDetail();
      ASSERT_GE(detail, 0);
      const S32 subShape = instance->getShape()->detailLevels[detail].subShape;
      EXPECT_EQ(instance->dirtyFlags(U32(subShape)) & TSShapeInstance::TransformDirty, 0u) << drawShape;
   }
}

TEST_F(ShapeBaseRenderTest, ADestroyedItemSubmitsNothingThoughItsDataDrawsWrecks)
{
   eval("datablock ItemData(BoxItem) { shapeFile = \"shapes/box.dts\"; renderWhenDestroyed = true; };");
   Item* item = placeShape<Item, ItemData>("BoxItem", Point3F(0, 5, 0));
   passes(8);
   Item* drawn = dynamic_cast<Item*>(item->clientObject());
   ASSERT_NE(drawn, nullptr);
   ASSERT_NE(drawn->shapeInst, nullptr);
   drawn->shapeInst->replaceMaterialList(
       std::make_shared<ReadyList>(*drawn->shapeInst->getShape()->materialList, material));
   const auto submittedCount = [&]()
   {
      bin->kept.clear();
      SceneRenderState state(nullptr, SPT_Diffuse, *view, pass, false);
      drawn->submitRenderInstances(&state);
      return bin->kept.size();
   };
   EXPECT_GT(submittedCount(), 0u);
   drawn->damageState = ShapeBase::Destroyed;
   EXPECT_EQ(submittedCount(), 0u);
}

TEST_F(ShapeBaseRenderTest, OpacityIsCloakTimesFadeAndAHiddenMeshIsLeftOut)
{
   struct Case
   {
      F32 cloak;
      F32 fade;
      F32 visibility;
   };
   // Opacity 0 still reaches the instance, which then submits nothing.
   const Case cases[] = {
       {0.0f, 1.0f, 1.0f}, {0.5f, 1.0f, 0.5f}, {0.25f, 0.5f, 0.375f}, {1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "cloak " << c.cloak << ", fade " << c.fade);
      ghost->cloakAmount = c.cloak;
      ghost->fadeAlpha = c.fade;
      const std::vector<MeshRenderInst*> insts = submitted(Point3F(0, 5, 0));
      if (c.visibility == 0.0f)
      {
         EXPECT_TRUE(insts.empty());
         continue;
      }
      ASSERT_FALSE(insts.empty());
      for (const MeshRenderInst* inst : insts)
         EXPECT_FLOAT_EQ(inst->visibility, c.visibility);
   }
   ghost->cloakAmount = 0.0f;
   ghost->fadeAlpha = 1.0f;

   shape->setMeshHidden("Lid", true);
   passes(4);
   EXPECT_EQ(names(submitted(Point3F(0, 5, 0))), (std::set<std::string>{"box"}));
}

// --- debug wire frames -----------------------------------------------------------------------------

/// Keeps the debug instances a render pass hands the editor bin.
class KeepingEditorBin : public RenderBinManager
{
public:
   KeepingEditorBin() : RenderBinManager("Editor") {}
   void submitInstance(RenderInst* inst) override { kept.push_back(static_cast<ObjectRenderInst*>(inst)); }
   std::vector<ObjectRenderInst*> kept;
};

void grow(Box3F* box, const Point3F& p)
{
   box->minExtents.set(std::min(box->minExtents.x, p.x), std::min(box->minExtents.y, p.y),
                       std::min(box->minExtents.z, p.z));
   box->maxExtents.set(std::max(box->maxExtents.x, p.x), std::max(box->maxExtents.y, p.y),
                       std::max(box->maxExtents.z, p.z));
}

/// The box around every vertex of one recorded draw.
Box3F drawnBounds(const GFXTest::RecordingDevice::Draw& draw)
{
   Box3F box(Point3F(1e9f, 1e9f, 1e9f), Point3F(-1e9f, -1e9f, -1e9f));
   for (size_t at = 0; at + sizeof(GFXVertexPCT) <= draw.vertices.size(); at += draw.vertexSize)
   {
      const auto* vertex = reinterpret_cast<const GFXVertexPCT*>(&draw.vertices[at]);
      grow(&box, vertex->point);
   }
   return box;
}

/// The world box of 'box' placed by 'frame'.
Box3F placedBounds(const Box3F& box, const MatrixF& frame)
{
   Box3F out(Point3F(1e9f, 1e9f, 1e9f), Point3F(-1e9f, -1e9f, -1e9f));
   for (U32 i = 0; i < 8; i++)
   {
      const Point3F corner(i & 1 ? box.maxExtents.x : box.minExtents.x,
                           i & 2 ? box.maxExtents.y : box.minExtents.y,
                           i & 4 ? box.maxExtents.z : box.minExtents.z);
      grow(&out, frame.mulP(corner));
   }
   return out;
}

void expectSameBox(const Box3F& actual, const Box3F& expected, const char* what)
{
   SCOPED_TRACE(what);
   expectNear(actual.minExtents, expected.minExtents);
   expectNear(actual.maxExtents, expected.maxExtents);
}

class ShapeBaseDebugRenderTest : public ShapeBaseRenderTest
{
protected:
   void SetUp() override
   {
      ShapeBaseRenderTest::SetUp();
      if (HasFatalFailure())
         return;
      editorBin = new KeepingEditorBin();
      pass->addManager(editorBin);
      execFixture("image.cs");
      ghost->setScale(Point3F(2.0f, 1.0f, 1.0f));
   }
   void TearDown() override
   {
      ShapeBase::sRenderDebug = false;
      ShapeBaseRenderTest::TearDown();
   }
   /// The debug instances the ghost queues at (0, 5, 0) in a pass of the type.
   std::vector<ObjectRenderInst*> debugSubmitted(ScenePassType type = SPT_Diffuse)
   {
      editorBin->kept.clear();
      submitted(Point3F(0, 5, 0), type);
      return editorBin->kept;
   }
   /// Runs each instance's drawing and returns the bounds of the wire frames, in order.
   std::vector<Box3F> drawn(const std::vector<ObjectRenderInst*>& insts)
   {
      SceneRenderState state(nullptr, SPT_Diffuse, *view, pass, false);
      std::vector<Box3F> boxes;
      for (ObjectRenderInst* inst : insts)
      {
         device.draws.clear();
         inst->renderDelegate(inst, &state, nullptr);
         // A wire cube is its six faces drawn as line strips of one buffer.
         EXPECT_EQ(device.draws.size(), 6u);
         if (device.draws.empty())
            continue;
         EXPECT_EQ(device.draws[0].type, GFXLineStrip);
         boxes.push_back(drawnBounds(device.draws[0]));
      }
      return boxes;
   }

   KeepingEditorBin* editorBin = nullptr;
};

TEST_F(ShapeBaseDebugRenderTest, TheSwitchQueuesWireFramesOfTheObjectBoxAndOfEachDrawnImage)
{
   EXPECT_TRUE(debugSubmitted().empty()) << "switch off";
   ShapeBase::sRenderDebug = true;

   // No image: the object box alone, scaled, at the render transform.
   std::vector<ObjectRenderInst*> insts = debugSubmitted();
   ASSERT_EQ(insts.size(), 1u);
   MatrixF frame = ghost->getRenderTransform();
   frame.scale(ghost->getScale());
   std::vector<Box3F> boxes = drawn(insts);
   ASSERT_EQ(boxes.size(), 1u);
   expectSameBox(boxes[0], placedBounds(ghost->getObjBox(), frame), "object box");

   // An image on slot 2: its shape's bounds at its render transform, queued before the object's.
   ghost->requestImageMount(Sim::lookupObjectOf<ShapeBaseImageData>("Gun"), 2, true, 0);
   ASSERT_NE(ghost->images[2].shapeInstances[ghost->imageShapeIndexFor(2)], nullptr);
   insts = debugSubmitted();
   ASSERT_EQ(insts.size(), 2u);
   boxes = drawn(insts);
   ASSERT_EQ(boxes.size(), 2u);
   MatrixF imageFrame;
   ghost->renderImageTransform(2, false, &imageFrame);
   const Box3F& bounds = ghost->images[2].shapeInstances[ghost->imageShapeIndexFor(2)]->getShape()->bounds;
   expectSameBox(boxes[0], placedBounds(bounds, imageFrame), "image bounds");
   expectSameBox(boxes[1], placedBounds(ghost->getObjBox(), frame), "object box with an image");

   // A fully cloaked shape skips its images and so their wire frames; the object keeps its own.
   ghost->cloakAmount = 1.0f;
   EXPECT_EQ(debugSubmitted().size(), 1u) << "cloaked";
   ghost->cloakAmount = 0.0f;

   // Shadow passes draw no wire frames.
   EXPECT_TRUE(debugSubmitted(SPT_Shadow).empty()) << "shadow pass";

   // The script switch is the same flag.
   eval("$ShapeBase::renderDebug = false;");
   EXPECT_FALSE(ShapeBase::sRenderDebug);
   EXPECT_TRUE(debugSubmitted().empty()) << "switched off from script";
}

// --- cube reflection -----------------------------------------------------------------------------------

TEST_F(ShapeBaseRenderTest, ACubeReflectorDescGivesGhostsACubeReflectorWhileTheyLive)
{
   eval("datablock ReflectorDesc(BoxCubeDesc) { texSize = 64; };"
        "datablock ShapeBaseData(MirrorBoxData : BoxData) { cubeReflectorDesc = BoxCubeDesc; };");
   ASSERT_NE(data("MirrorBoxData"), nullptr);
   ASSERT_NE(data("MirrorBoxData")->reflectorDesc, nullptr);
   const U32 before = ReflectionManager::get().getReflectorCount();
   EXPECT_EQ(ghost->envReflector, nullptr);

   ShapeBase* mirror = makeShape("MirrorBoxData");
   ASSERT_TRUE(SceneContainer::global().addObject(mirror));
   passes(8);
   EXPECT_EQ(mirror->envReflector, nullptr) << "servers draw nothing";
   ShapeBase* mirrorGhost = dynamic_cast<ShapeBase*>(mirror->clientObject());
   ASSERT_NE(mirrorGhost, nullptr);
   ASSERT_NE(mirrorGhost->envReflector, nullptr);
   EXPECT_TRUE(mirrorGhost->envReflector->isEnabled());
   EXPECT_EQ(mirrorGhost->envReflector->desc, data("MirrorBoxData")->reflectorDesc);
   EXPECT_EQ(ReflectionManager::get().getReflectorCount(), before + 1);

   // A switch to a datablock without one drops it.
   mirror->assignDataBlock(data("BoxData"));
   passes(8);
   EXPECT_EQ(mirrorGhost->envReflector, nullptr);
   EXPECT_EQ(ReflectionManager::get().getReflectorCount(), before);
   mirror->assignDataBlock(data("MirrorBoxData"));
   passes(8);
   ASSERT_NE(mirrorGhost->envReflector, nullptr);

   SceneContainer::global().removeObject(mirror);
   mirror->deleteObject();
   passes(8);
   EXPECT_EQ(ReflectionManager::get().getReflectorCount(), before);
}
} // namespace

// A projected shadow under a shape reads the datablock's shadow fields and the shape's fade; under
// anything else it has none.
TEST_F(ShapeBaseRenderTest, ProjectedShadowsTakeTheShapesShadowSettings)
{
   ShapeBase* shape = makeShape();
   shape->shapeData->shadowSize = 512;
   shape->shapeData->shadowProjectionDistance = 14.0f;
   shape->shapeData->shadowSphereAdjust = 2.5f;
   shape->fadeAlpha = 0.25f;
   ProjectedShadow shadow(shape);
   ProjectedShadow::ShapeSettings settings;
   ASSERT_TRUE(shadow.shapeSettings(&settings));
   EXPECT_EQ(settings.shadowSize, 512.0f);
   EXPECT_EQ(settings.projectionDistance, 14.0f);
   EXPECT_EQ(settings.sphereAdjust, 2.5f);
   EXPECT_EQ(settings.fadeValue, 0.25f);

   SceneTest::BoxObject box;
   ProjectedShadow other(&box);
   EXPECT_FALSE(other.shapeSettings(&settings));
}
