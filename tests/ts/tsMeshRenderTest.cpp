// Mesh submission on the recording device: the render instances a shape instance hands to its pass
// (keys, names, visibility, bone matrices, billboards), the cross-fade between details, and the
// instancing variant of a material instance.

#include "console/sim.h"
#include "console/simEvents.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "support/testSupport.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMeshInstancing.h"
#include "ts/tsRenderDoubles.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsSkinMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace TSShapeTest;

class TSMeshRenderTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      Sim::startUp();
      pass = new RenderPassManager();
      ASSERT_TRUE(pass->registerWithSim());
      bin = new KeepingBin();
      pass->addManager(bin);
      device.setWorldMatrix(MatrixF());
      ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1000.0f, MatrixF());
      state = std::make_unique<SceneRenderState>(
          nullptr, SPT_Diffuse, SceneViewState(frustum, RectI(0, 0, 200, 200), MatrixF(), MatrixF()), pass,
          false);
      options.sceneState = state.get();
   }
   void TearDown() override
   {
      gHighlightDrawing = false;
      state.reset();
      pass->deleteObject();
      Sim::shutDown();
   }
   /// An instance of the shape drawing with ready materials.
   std::unique_ptr<TSShapeInstance> instanceOf(TSShape& shape)
   {
      auto instance = std::make_unique<TSShapeInstance>(&shape, false);
      instance->replaceMaterialList(std::make_shared<ReadyList>(*shape.materialList, material));
      return instance;
   }

   GFXTest::RecordingDevice device;
   Material material;
   RenderPassManager* pass = nullptr;
   KeepingBin* bin = nullptr;
   std::unique_ptr<SceneRenderState> state;
   TSRenderOptions options;
};

TEST_F(TSMeshRenderTest, EachPrimitiveBecomesOneKeyedInstance)
{
   auto shape = makeFixtureShape();
   auto instance = instanceOf(*shape);
   TSMesh* box = shape->meshes[0];
   ASSERT_EQ(box->drawPrims.size(), 3u);
   options.objectKey = (U64(5) << 32) | 3;
   box->submitRender(instance->getMaterialList(), options, false, nullptr, shape->sharedVertexBuffer, "Box");
   ASSERT_EQ(bin->kept.size(), 3u);
   const MeshRenderInst* second = bin->kept[2];
   EXPECT_EQ(second->sortKey2, (U64(5) << 32) | 196610);
   EXPECT_EQ(bin->kept[0]->sortKey2 & 0xFFFFFFFFu, 196608u);
   // The motion-blur bin tells objects and primitives apart by the same key.
   EXPECT_EQ(second->motionKey, (U64(5) << 32) | 196610);
   EXPECT_EQ(bin->kept[0]->motionKey, (U64(5) << 32) | 196608);
   EXPECT_EQ(second->primitiveIndex, U32(box->firstPrimitive) + 2);
   EXPECT_EQ(second->primitiveBuffer, shape->sharedPrimitiveBuffer.get());
   EXPECT_EQ(second->vertexBuffer, shape->sharedVertexBuffer.get());
   EXPECT_STREQ(second->debugName, "Box");
   EXPECT_EQ(U32(second->sortKey), String("Default").caseHash());
   // An unskinned mesh carries one identity bone.
   EXPECT_EQ(second->boneMatrixCount, 1u);
   EXPECT_TRUE(second->boneMatrices->isIdentity());

   bin->kept.clear();
   gHighlightDrawing = true;
   box->submitRender(instance->getMaterialList(), options, false, nullptr, shape->sharedVertexBuffer, "Box");
   for (const MeshRenderInst* inst : bin->kept)
      EXPECT_STREQ(inst->debugName, "PLAYER_HIGHLIGHT");
}

TEST_F(TSMeshRenderTest, UnusablePrimitivesAndFadedMeshesSubmitNothing)
{
   auto shape = makeFixtureShape();
   auto instance = instanceOf(*shape);
   TSMesh* box = shape->meshes[2];
   // A material past the list.
   box->drawPrims[0].materialWord = 12;
   box->submitRender(instance->getMaterialList(), options, false, nullptr, shape->sharedVertexBuffer, "Box");
   EXPECT_TRUE(bin->kept.empty());
   box->drawPrims[0].materialWord = 0;
   box->drawFade = 0.5f;
   options.fade = 0.0001f;
   box->submitRender(instance->getMaterialList(), options, false, nullptr, shape->sharedVertexBuffer, "Box");
   EXPECT_TRUE(bin->kept.empty());
   options.fade = 0.001f;
   box->submitRender(instance->getMaterialList(), options, false, nullptr, shape->sharedVertexBuffer, "Box");
   ASSERT_EQ(bin->kept.size(), 1u);
   EXPECT_FLOAT_EQ(bin->kept[0]->visibility, 0.0005f);

   // An object faded to 0.01 or less draws nothing; just above it draws at that visibility.
   box->drawFade = 1.0f;
   options.fade = 1.0f;
   for (const F32 visible : {0.0f, 0.01f, 0.02f})
   {
      bin->kept.clear();
      instance->meshObject(0).visible = visible;
      instance->setCurrentDetail(2);
      instance->draw(options);
      U32 boxes = 0;
      for (const MeshRenderInst* inst : bin->kept)
         boxes += VL2Test::lowerCase(inst->debugName) == "box";
      EXPECT_EQ(boxes, visible > 0.01f ? box->drawPrims.size() : 0u) << visible;
      for (const MeshRenderInst* inst : bin->kept)
      {
         if (VL2Test::lowerCase(inst->debugName) == "box")
         {
            EXPECT_FLOAT_EQ(inst->visibility, visible);
         }
      }
   }
}

// Each mesh object's instances keep the caller's upper half of the key and carry the object's
// index in the lower half, whatever the caller left there.
TEST_F(TSMeshRenderTest, TheKeyOfEachObjectCarriesTheOwnerAndTheObjectIndex)
{
   auto shape = makeFixtureShape();
   auto instance = instanceOf(*shape);
   options.objectKey = (U64(7) << 32) | 0xFFFFu;
   instance->setCurrentDetail(0);
   instance->draw(options);
   ASSERT_FALSE(bin->kept.empty());
   std::vector<U32> objects;
   for (const MeshRenderInst* inst : bin->kept)
   {
      EXPECT_EQ(inst->sortKey2 >> 32, 7u) << inst->debugName;
      S32 index = -1;
      for (U32 o = 0; o < shape->objects.size() && index < 0; o++)
         if (std::string(shape->nameAt(shape->objects[o].nameIndex)) == inst->debugName)
            index = S32(o);
      ASSERT_GE(index, 0) << inst->debugName;
      EXPECT_EQ(U32(inst->sortKey2) >> 16, U32(index)) << inst->debugName;
      if (std::find(objects.begin(), objects.end(), U32(index)) == objects.end())
         objects.push_back(U32(index));
   }
   // More than one object drew, so the index is the object's and not a constant.
   EXPECT_GT(objects.size(), 1u);
}

// Instances sort by the squared distance from the camera to the mesh's bounds as placed, or to
// the object's origin when the caller asks for that; a camera inside the bounds is at 0.
TEST_F(TSMeshRenderTest, SortDistancesComeFromThePlacedBoundsOrTheOrigin)
{
   auto shape = makeFixtureShape();
   auto instance = instanceOf(*shape);
   TSMesh* box = shape->meshes[0];
   box->bounds = Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1));
   struct Case
   {
      const char* what;
      Point3F position;
      F32 scale;
      bool byOrigin;
      F32 distanceSquared;
   };
   const Case cases[] = {
       {"bounds", Point3F(0, 10, 0), 1.0f, false, 81.0f},
       {"scaled bounds", Point3F(0, 10, 0), 2.0f, false, 64.0f},
       {"origin", Point3F(0, 10, 0), 2.0f, true, 100.0f},
       {"camera inside the bounds", Point3F(0, 0.5f, 0), 1.0f, false, 0.0f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      bin->kept.clear();
      MatrixF world;
      world.setPosition(c.position);
      world.scale(Point3F(c.scale, c.scale, c.scale));
      device.setWorldMatrix(world);
      options.sortByOrigin = c.byOrigin;
      box->submitRender(instance->getMaterialList(), options, false, nullptr, shape->sharedVertexBuffer,
                        "Box");
      ASSERT_FALSE(bin->kept.empty());
      for (const MeshRenderInst* inst : bin->kept)
         EXPECT_FLOAT_EQ(inst->distanceSquared, c.distanceSquared);
   }
}

TEST_F(TSMeshRenderTest, SkinsCarryOneMatrixPerBone)
{
   auto shape = makeFixtureShape();
   auto instance = instanceOf(*shape);
   instance->setCurrentDetail(0);
   instance->draw(options);
   const MeshRenderInst* skinned = nullptr;
   for (const MeshRenderInst* inst : bin->kept)
      if (inst->boneMatrixCount > 1)
         skinned = inst;
   ASSERT_NE(skinned, nullptr);
   const auto* skin = static_cast<const TSSkinMesh*>(shape->meshes[8]);
   ASSERT_EQ(skinned->boneMatrixCount, skin->boneNodes.size());
   MatrixF expected;
   expected.mul(instance->nodeTransforms()[skin->boneNodes[2]], skin->bindTransforms[2]);
   EXPECT_EQ(skinned->boneMatrices[2], expected);
   // Each object's instances carry its index in the low half of the key.
   for (const MeshRenderInst* inst : bin->kept)
      EXPECT_LT((inst->sortKey2 & 0xFFFFFFFFu) >> 16, 4u);

   // A skin without vertices submits nothing.
   auto* empty = static_cast<TSSkinMesh*>(shape->meshes[8]);
   const U32 vertices = empty->vertexCount;
   empty->vertexCount = 0;
   bin->kept.clear();
   empty->submitRender(instance->getMaterialList(), options, false, nullptr, shape->sharedVertexBuffer,
                       "Skin");
   EXPECT_TRUE(bin->kept.empty());
   empty->vertexCount = vertices;
   empty->submitRender(instance->getMaterialList(), options, false, nullptr, shape->sharedVertexBuffer,
                       "Skin");
   EXPECT_FALSE(bin->kept.empty());
}

/// The packed vertices a skin's slice holds after skinning its bind pose by the instance's pose.
std::vector<U8> skinnedHere(const TSShape& shape, const TSSkinMesh& skin, const Vector<MatrixF>& nodes)
{
   std::vector<U8> bytes(shape.vertexArray.bytes(), shape.vertexArray.bytes() + shape.vertexArray.size());
   for (const TSSkinMesh::VertexInfluences& record : skin.influenceTable)
   {
      Point3F position(0, 0, 0), normal(0, 0, 0);
      for (S32 i = 0; i < record.count; i++)
      {
         MatrixF bone;
         bone.mul(nodes[skin.boneNodes[record.bones[i]]], skin.bindTransforms[record.bones[i]]);
         position += bone.mulP(skin.bindPositions[record.vertex]) * record.weights[i];
         normal += bone.mulV(skin.bindNormals[record.vertex]) * record.weights[i];
      }
      U8* vertex = bytes.data() + skin.vertexOffset + size_t(record.vertex) * skin.vertexSize;
      std::memcpy(vertex, &position, 12);
      std::memcpy(vertex + 16, &normal, 12);
   }
   return bytes;
}

TEST_F(TSMeshRenderTest, AnInstanceOnItsOwnBufferDrawsFromItsOwnCopy)
{
   auto shape = makeFixtureShape();
   const std::vector<U8> packed(shape->vertexArray.bytes(),
                                shape->vertexArray.bytes() + shape->vertexArray.size());
   auto buffersOf = [&](TSShapeInstance& instance)
   {
      bin->kept.clear();
      instance.setCurrentDetail(0);
      instance.draw(options);
      std::vector<GFXVertexBuffer*> used;
      for (const MeshRenderInst* inst : bin->kept)
         used.push_back(inst->vertexBuffer);
      return used;
   };
   auto bytesOf = [](GFXVertexBuffer* buffer)
   { return static_cast<GFXTest::RecordingVertexBuffer*>(buffer)->bytes(); };

   auto shared = instanceOf(*shape);
   for (GFXVertexBuffer* used : buffersOf(*shared))
      EXPECT_EQ(used, shape->sharedVertexBuffer.get());
   EXPECT_EQ(shared->ownVertexBuffer(), nullptr);

   // Asked for, the instance draws every object from its own buffer, made once; with the shared
   // buffer in use the GPU skins, so the copy holds the packed bytes unchanged.
   auto own = instanceOf(*shape);
   own->useOwnVertexBuffer = true;
   own->nodeTransforms()[1].setPosition(Point3F(0, 0, 2));
   const std::vector<GFXVertexBuffer*> first = buffersOf(*own);
   GFXVertexBuffer* copy = own->ownVertexBuffer();
   ASSERT_NE(copy, nullptr);
   EXPECT_NE(copy, shape->sharedVertexBuffer.get());
   ASSERT_FALSE(first.empty());
   for (GFXVertexBuffer* used : first)
      EXPECT_EQ(used, copy);
   EXPECT_EQ(bytesOf(copy), packed);
   for (GFXVertexBuffer* used : buffersOf(*own))
      EXPECT_EQ(used, copy);

   // With the shared buffer switched off every instance takes its own, and the skin's vertices are
   // skinned into it, once per sim time.
   struct SwitchOff
   {
      SwitchOff() { TSShape::smUseSharedVertexBuffer = false; }
      ~SwitchOff() { TSShape::smUseSharedVertexBuffer = true; }
   } off;
   const auto& skin = static_cast<const TSSkinMesh&>(*shape->meshes[8]);
   ASSERT_FALSE(skin.influenceTable.empty());
   auto plain = instanceOf(*shape);
   plain->nodeTransforms()[1].setPosition(Point3F(0, 0, 2));
   plain->nodeTransforms()[2].setPosition(Point3F(1, 0, 0));
   buffersOf(*plain);
   ASSERT_NE(plain->ownVertexBuffer(), nullptr);
   const std::vector<U8> posed = skinnedHere(*shape, skin, plain->nodeTransforms());
   EXPECT_NE(posed, packed);
   EXPECT_EQ(bytesOf(plain->ownVertexBuffer()), posed);

   plain->nodeTransforms()[1].setPosition(Point3F(0, 0, -3));
   buffersOf(*plain);
   EXPECT_EQ(bytesOf(plain->ownVertexBuffer()), posed);
   Sim::advanceTime(32);
   buffersOf(*plain);
   EXPECT_EQ(bytesOf(plain->ownVertexBuffer()), skinnedHere(*shape, skin, plain->nodeTransforms()));
   EXPECT_NE(bytesOf(plain->ownVertexBuffer()), posed);
}

TEST_F(TSMeshRenderTest, BillboardsTurnTowardTheCamera)
{
   auto shape = makeFixtureShape();
   auto instance = instanceOf(*shape);
   TSMesh* box = shape->meshes[1];
   ASSERT_TRUE(box->hasFlag(TSMesh::FlagBillboard));
   MatrixF world;
   world.setPosition(Point3F(0, 10, 0));
   world.scale(Point3F(2, 2, 2));
   device.setWorldMatrix(world);
   box->submitRender(instance->getMaterialList(), options, false, nullptr, shape->sharedVertexBuffer, "Box");
   ASSERT_FALSE(bin->kept.empty());
   const MatrixF& facing = *bin->kept[0]->objectToWorld;
   EXPECT_EQ(facing.getPosition(), Point3F(0, 10, 0));
   // The camera at the origin lies along -y: the billboard's forward axis points at it, scaled by 2.
   EXPECT_NEAR(facing.getColumn(1).y, -2.0f, 1e-5f);

   // Turning about z only: with the camera above and in front the board stays upright, facing it
   // across the ground.
   bin->kept.clear();
   box->setFlag(TSMesh::FlagBillboardZAxis, true);
   world.setPosition(Point3F(0, 10, -5));
   device.setWorldMatrix(world);
   box->submitRender(instance->getMaterialList(), options, false, nullptr, shape->sharedVertexBuffer, "Box");
   ASSERT_FALSE(bin->kept.empty());
   const MatrixF& upright = *bin->kept[0]->objectToWorld;
   for (U32 axis = 0; axis < 3; axis++)
   {
      EXPECT_NEAR(upright.getColumn(1)[axis], Point3F(0, -2, 0)[axis], 1e-5f) << axis;
      EXPECT_NEAR(upright.getColumn(2)[axis], Point3F(0, 0, 2)[axis], 1e-5f) << axis;
   }

   // With the camera straight above the direction becomes (0, 0, 1).
   bin->kept.clear();
   world.setPosition(Point3F(0, 0, -10));
   device.setWorldMatrix(world);
   box->submitRender(instance->getMaterialList(), options, false, nullptr, shape->sharedVertexBuffer, "Box");
   ASSERT_FALSE(bin->kept.empty());
   for (U32 i = 0; i < 16; i++)
      EXPECT_TRUE(std::isfinite(bin->kept[0]->objectToWorld->m[i]));
}

TEST_F(TSMeshRenderTest, ALevelBeforeAnImposterCrossFades)
{
   auto shape = makeFixtureShape();
   auto instance = instanceOf(*shape);
   // Details 0 and 1 with the windows a level before an imposter level gets. At exactly the sum of
   // the two windows the next level's fade is 0: only the current level shows.
   shape->detailBlendIn[0] = shape->detailBlendOut[0] = 0.15f;
   struct Row
   {
      F32 intra;
      F32 next;
      F32 current;
   };
   for (const Row& row : {Row{0.2f, (0.3f - 0.2f) / 0.15f, 1.0f}, Row{0.1f, 1.0f, 0.1f / 0.15f},
                          Row{0.31f, -1.0f, 1.0f}, Row{0.15f + 0.15f, -1.0f, 1.0f}})
   {
      bin->kept.clear();
      instance->setCurrentDetail(0, row.intra);
      instance->draw(options);
      F32 next = -1.0f;
      F32 current = -1.0f;
      for (const MeshRenderInst* inst : bin->kept)
      {
         if (inst->primitiveBuffer && inst->primitiveIndex >= U32(shape->meshes[1]->firstPrimitive) &&
             inst->primitiveIndex <
                 U32(shape->meshes[1]->firstPrimitive) + shape->meshes[1]->drawPrims.size())
            next = inst->visibility;
         if (inst->primitiveIndex == U32(shape->meshes[0]->firstPrimitive))
            current = inst->visibility;
      }
      EXPECT_NEAR(next, row.next, 1e-5f) << row.intra;
      EXPECT_NEAR(current, row.current, 1e-5f) << row.intra;
      EXPECT_EQ(instance->currentFade(), 1.0f);
   }
}

TEST_F(TSMeshRenderTest, NormalsDrawAsOneColouredLinePerVertex)
{
   auto shape = makeCubeShape();
   TSMesh* cube = shape->meshes[0];
   TSShapeInstance instance(shape.get(), false);
   // The cube's node turned a quarter about z and moved: normals turn with it.
   MatrixF node;
   node.setColumn(0, Point3F(0, 1, 0));
   node.setColumn(1, Point3F(-1, 0, 0));
   node.setPosition(Point3F(1, 2, 3));
   instance.nodeTransforms()[0] = node;

   // Drawn from the packed vertices as loaded, then from the editable vectors: the same lines.
   for (const bool editing : {false, true})
   {
      if (editing)
         cube->prepareForEditing();
      device.draws.clear();
      instance.drawNormals(0, 0.25f);
      ASSERT_EQ(device.draws.size(), 1u) << editing;
      const GFXTest::RecordingDevice::Draw& draw = device.draws[0];
      EXPECT_EQ(draw.type, GFXLineList);
      ASSERT_EQ(draw.primitiveCount, 8u);
      EXPECT_EQ(draw.state.cullMode, GFXCullNone);
      EXPECT_TRUE(draw.state.zEnable);
      ASSERT_EQ(draw.vertexSize, sizeof(GFXVertexPCT));
      ASSERT_GE(draw.vertices.size(), (draw.startVertex + 16) * sizeof(GFXVertexPCT));
      const auto* lines = reinterpret_cast<const GFXVertexPCT*>(draw.vertices.data()) + draw.startVertex;
      for (U32 i = 0; i < 8; i++)
      {
         // The fixture's corners: x changes fastest, then y, then z, each -1 or 1.
         const Point3F unit(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
         const Point3F corner = unit * 0.5f;
         Point3F normal = unit;
         normal.normalize();
         const Point3F turned(-normal.y, normal.x, normal.z);
         const Point3F from = Point3F(1, 2, 3) + Point3F(-corner.y, corner.x, corner.z);
         const Point3F to = from + turned * 0.25f;
         for (U32 axis = 0; axis < 3; axis++)
         {
            EXPECT_NEAR(lines[2 * i].point[axis], from[axis], 1e-5f) << i;
            EXPECT_NEAR(lines[2 * i + 1].point[axis], to[axis], 1e-5f) << i;
         }
         // Every corner normal has components of 1/sqrt(3): grey, opaque, on both ends.
         const GFXVertexColor grey(ColorI(147, 147, 147, 255));
         EXPECT_EQ(lines[2 * i].color.packed, grey.packed) << i;
         EXPECT_EQ(lines[2 * i + 1].color.packed, grey.packed) << i;
      }
   }

   // Nothing for a level past the shape's, for a hidden object, or without a device's draw.
   device.draws.clear();
   instance.drawNormals(1, 0.25f);
   instance.drawNormals(-1, 0.25f);
   instance.setMeshForceHidden(0, true);
   instance.drawNormals(0, 0.25f);
   EXPECT_TRUE(device.draws.empty());
}

TEST_F(TSMeshRenderTest, TheInstancingVariantIsMadeOnceEvenWhenItFails)
{
   MaterialManager::createGlobal();
   {
      Material plain;
      ReadyInstance source(plain);
      // Without shaders the variant cannot be made; it is tried once and the null kept.
      const U32 before = MaterialManager::get()->instances().size();
      MatInstance* first = InstancingMaterialHook::instancingVariant(&source);
      const U32 after = MaterialManager::get()->instances().size();
      EXPECT_EQ(InstancingMaterialHook::instancingVariant(&source), first);
      EXPECT_EQ(MaterialManager::get()->instances().size(), after);
      EXPECT_LE(after, before + 1);
      EXPECT_NE(source.findHook(InstancingMaterialHook::hookType()), nullptr);
      EXPECT_EQ(InstancingMaterialHook::instancingVariant(nullptr), nullptr);
      // Other systems drop the hook by its published type name.
      source.dropHook(MatHookTypeId("Instancing"));
      EXPECT_EQ(source.findHook(InstancingMaterialHook::hookType()), nullptr);
   }
   MaterialManager::destroyGlobal();
}
} // namespace
