// Mesh submission: one render instance per primitive of a visible mesh, each with its material,
// transforms, the shape's shared buffers, bone matrices and sort keys; and the hardware-instancing
// variant of a material instance.

#include "gfx/gfxDevice.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialList.h"
#include "math/mathUtils.h"
#include "renderBins/renderMotionBlurMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "shaderGeneration/featureType.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsMeshInstancing.h"
#include "ts/tsRenderState.h"
#include "ts/tsSkinMesh.h"

#include <algorithm>

// Queues a mesh for drawing as one record per primitive that has a usable material. submitRender
// fills the fields common to the mesh first, then resolves each primitive's material, derives its
// sort keys and hands the record to the render pass. Skinned meshes take the same path after a
// check of their own, while drawDirect goes round the pass and draws at once. The instancing
// variant is built on first request and hangs on the material instance as a hook, so later
// requests find it there.
bool gHighlightDrawing = false;

namespace
{
const MatrixF& identityBone()
{
   // Static because render records keep its address after submitRender has returned.
   static const MatrixF identity;
   return identity;
}

/// The squared distance from a point to a box (0 inside).
F32 distanceSquaredToBox(const Point3F& p, const Box3F& box)
{
   F32 total = 0.0f;
   for (U32 axis = 0; axis < 3; axis++)
   {
      const F32 below = box.minExtents[axis] - p[axis];
      const F32 above = p[axis] - box.maxExtents[axis];
      // At most one of the two differences is positive: for a box from 0 to 2 and a point at 5
      // they are -5 and 3, so this axis adds 9.
      const F32 outside = std::max(std::max(below, above), 0.0f);
      total += outside * outside;
   }
   return total;
}
} // namespace

void TSMesh::submitRender(TSMaterialList* materials, const TSRenderOptions& options, bool skinChanged,
                          const Vector<MatrixF>* nodeTransforms, GFXVertexBuffer* vertexBuffer,
                          const char* meshName)
{
   (void)skinChanged;
   (void)nodeTransforms;
   if (vertsPerFrame < 1)
      return;
   const F32 visibility = drawFade * options.fade;
   if (visibility < 1e-4f)
      return;
   SceneRenderState* state = options.sceneState;
   GFXDevice* device = GFXDevice::get();
   if (!state || !state->getRenderPass() || !device)
      return;
   RenderPassManager* pass = state->getRenderPass();

   // The fields every primitive's record shares, filled once on the stack and copied for each; a
   // mesh of one primitive (most are) fills its record where the pass keeps it instead, cleared
   // and written once rather than cleared, written and copied.
   MeshRenderInst shared;
   const bool inPlace = drawPrims.size() == 1;
   // The in-place record is allocated before the material is checked; if its primitive is skipped,
   // the record is simply not handed to addInstance.
   MeshRenderInst* base = inPlace ? pass->allocInst<MeshRenderInst>() : &shared;
   if (!inPlace)
      shared.clear();
   base->type = RenderInstType::Mesh().key();
   base->debugName = gHighlightDrawing ? "PLAYER_HIGHLIGHT" : meshName;

   const MatrixF& world = device->worldMatrix();
   const Point3F camera = state->getCameraPosition();
   if (options.sortByOrigin)
      base->distanceSquared = (world.getPosition() - camera).lenSquared();
   else
   {
      Box3F box = bounds;
      // The transform changes the box in place, so it works on a copy and the mesh's own bounds
      // stay in mesh space.
      world.mul(box);
      base->distanceSquared = distanceSquaredToBox(camera, box);
   }

   if (hasFlag(FlagBillboard))
   {
      Point3F direction = state->getCameraTransform().getPosition() - world.getPosition();
      // Dropping the height difference makes the mesh turn about the vertical axis only, so it
      // stays upright when the camera is above or below it.
      if (hasFlag(FlagBillboardZAxis))
         direction.z = 0.0f;
      direction.normalize();
      MatrixF facing;
      MathUtils::orientationFromDirection(&facing, direction);
      facing.setPosition(world.getPosition());
      // The column lengths of the world matrix are its scale along each axis; a column of (0, 2,
      // 0) gives 2. They are applied again because the new orientation is built from a direction
      // alone.
      facing.scale(Point3F(world.getColumn(0).len(), world.getColumn(1).len(), world.getColumn(2).len()));
      base->objectToWorld = pass->allocUniqueXform(facing);
   }
   else
      base->objectToWorld = pass->allocUniqueXform(world);

   base->worldToCamera = &pass->sceneMatrixRef(false);
   base->projection = &pass->sceneMatrixRef(true);
   base->vertexBuffer = vertexBuffer;
   base->primitiveBuffer = sharedPrimitiveBuffer;
   base->customData = options.extraData1;
   base->visibility = visibility;
   base->cubemap = options.cubemap;
   if (kind() == SkinKind && options.skinMatrices)
   {
      base->boneMatrices = options.skinMatrices;
      base->boneMatrixCount = options.skinMatrixCount;
   }
   else
   {
      // Rigid meshes, and skins that come without matrices, get a single identity bone, so the
      // record has a valid matrix pointer in either case.
      base->boneMatrices = &identityBone();
      base->boneMatrixCount = 1;
   }

   for (U32 i = 0; i < drawPrims.size(); i++)
   {
      const TSPrimitive& primitive = drawPrims[i];
      if (primitive.materialWord & TSPrimitive::NoMaterial)
         continue;
      MatInstance* material = materials ? materials->getMaterialInst(primitive.material()) : nullptr;
      if (!material)
         continue;
      // The state may put another material in place of this one, so the null and validity tests
      // are made on the result.
      material = state->resolveMaterial(material);
      if (!material || !material->isValid())
         continue;
      // Lights go into the base record before it is copied, so later primitives inherit them and
      // the query is not repeated. If it found none, the first slot stays null and the next
      // forward-lit primitive asks again.
      if (material->isForwardLit() && !base->lights[0] && options.lightQuery)
         options.lightQuery->getLights(base->lights, 8);

      MeshRenderInst* inst = inPlace ? base : pass->allocInstCopy(*base);
      inst->materialInstance = material;
      const MatInstance::NotedKey& key = material->firstPassKey();
      // The shader takes the high half, so records group by shader first and by material within
      // it: shader 3 with material key 7 gives 0x0000000300000007. The halves stay apart as long
      // as the material key fits in 32 bits.
      inst->sortKey = (U64(key.shaderId) << 32) | U64(material->sortKey(0));
      inst->keyedMaterial = material;
      if (const MaterialOverrideUniform* overrides = material->userObject())
         inst->overrideValues = overrides->writeSnapshot(pass->allocBytes(overrides->snapshotBytes()));
      inst->setupId = key.setupId;
      inst->shaderId = key.shaderId;
      // The counter also advances over skipped primitives, so the index keeps matching the shared
      // buffer: with firstPrimitive 10, the third primitive is 12 whether or not the first two
      // were drawn.
      inst->primitiveIndex = U32(firstPrimitive) + i;
      // The object and primitive key: the motion-blur bin keeps each one's previous transform under
      // it, and the bins order instances of one material by it.
      inst->motionKey =
          (options.objectKey & 0xFFFFFFFF00000000ull) | U64(U32((U32(options.objectKey) << 16) | i));
      // The key keeps the high half of the object key, moves its low 16 bits up and puts the
      // primitive index below: object 0x0000000500000003 with primitive 2 gives
      // 0x0000000500030002. Primitives of one object stay distinct up to index 65535.
      inst->sortKey2 = inst->motionKey;

      chooseMeshRenderType(options.customBin, material, inst);
      pass->addInstance(inst);
   }
}

void TSSkinMesh::submitRender(TSMaterialList* materials, const TSRenderOptions& options, bool skinChanged,
                              const Vector<MatrixF>* nodeTransforms, GFXVertexBuffer* vertexBuffer,
                              const char* meshName)
{
   // The base method tests vertsPerFrame, not this count, so a skin without packed vertices has to
   // be stopped here.
   if (vertexCount == 0)
      return;
   TSMesh::submitRender(materials, options, skinChanged, nodeTransforms, vertexBuffer, meshName);
}

void TSMesh::drawDirect(GFXVertexBuffer* vertexBuffer)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !vertexBuffer || sharedPrimitiveBuffer.isNull())
      return;
   device->bindVertexBuffer(vertexBuffer, 0, 0);
   device->bindPrimitiveBuffer(sharedPrimitiveBuffer);
   // Every primitive is drawn, including those marked as having no material, with whatever shader,
   // transforms and state the caller has set on the device.
   for (U32 i = 0; i < drawPrims.size(); i++)
      device->drawPrimBufferPrim(U32(firstPrimitive) + i);
}

// --- the instancing variant
// ---------------------------------------------------------------------------------

const MatHookTypeId& InstancingMaterialHook::hookType()
{
   static const MatHookTypeId id("Instancing");
   return id;
}

InstancingMaterialHook::~InstancingMaterialHook()
{
   // The hook owns the variant, so pointers returned by instancingVariant are good only while the
   // hook lives.
   delete mVariant;
}

MatInstance* InstancingMaterialHook::instancingVariant(MatInstance* instance)
{
   if (!instance)
      return nullptr;
   // The lookup is by this class's own id, which is what makes the cast valid.
   if (auto* existing = static_cast<InstancingMaterialHook*>(instance->findHook(hookType())))
      return existing->mVariant;
   auto* hook = new InstancingMaterialHook();
   // Attached before anything can fail, so each early return below leaves a hook holding null and
   // the next call stops at the lookup above.
   instance->attachHook(hook);

   Material* material = instance->getMaterial();
   MatInstance* variant = material ? material->newMatInstance() : nullptr;
   if (!variant)
      return nullptr;
   ShaderFeatureSet features;
   features.assignFrom(instance->requestedFeatures());
   features.insert(MFT_UseInstancing);
   // The variant asks for the same features and vertex format as the original, with instancing
   // added, so it can stand in for it on the same vertices.
   if (!variant->initFeatures(features, instance->builtVertexFormat()))
   {
      delete variant;
      return nullptr;
   }
   variant->copyUserObjectFrom(instance);
   MaterialList::attachRendererHooks(variant, RenderMotionBlurMgr::findInDiffusePass());
   // Stored only once fully set up; the failure path above has already deleted its variant and
   // leaves the field null.
   hook->mVariant = variant;
   return variant;
}
