/*
 * Submits a flat unit square, drawn through a named material, to the main pass as a translucent
 * instance. updateMaterial turns the name into a material instance that the object owns; onAdd
 * calls it, and so does unpackUpdate when an update carries a name. The buffers are made at the
 * first submission that finds a device. submitRenderInstances needs both material and buffers and
 * draws nothing while either is missing. Edits mark bit 32 and moves bit 16, which select the name
 * and the transform in packUpdate; unpackUpdate reads them back in the same order.
 */
#include "game/display/distortionRenderEffect.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/stream/bitStream.h"
#include "game/display/displayReplication.h"
#include "game/gameVariables.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/sim/debugDrawer.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneRenderState.h"

#include <algorithm>

IMPLEMENT_CO_NETOBJECT_V1(DistortionRenderEffect);
SIM_REF_TYPE(DistortionRenderEffect);
DefineSimCreateExport(DistortionRenderEffect);
ConsoleDocClass(DistortionRenderEffect,
                "@brief A square that bends the picture behind it through its material.");

DistortionRenderEffect::DistortionRenderEffect()
{
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);
   mTypeMask = StaticObjectType | StaticShapeObjectType;
   mDefaultTypeMask = mTypeMask;
}

DistortionRenderEffect::~DistortionRenderEffect()
{
   // The object owns its instance; materialInstance() only lends it, so a borrowed pointer ends
   // with this object or with the next change of material.
   delete mInstance;
}

void DistortionRenderEffect::initPersistFields()
{
   REGISTER_FIELDS_ONCE(DistortionRenderEffect);
   // Writing the field changes only the stored name. The instance follows at the next
   // updateMaterial.
   registerField("distortionMaterial", TypeMaterialName, Offset(mDistortionMaterial, DistortionRenderEffect),
                 "The material that bends the picture behind the square.");
   Parent::initPersistFields();
}

bool DistortionRenderEffect::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The box must be set before updateWorldBounds, which derives the world bounds from it. It is a
   // full unit deep although the square itself is flat.
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   updateWorldBounds();
   attachToScene();
   updateMaterial();
   return true;
}

void DistortionRenderEffect::onRemove()
{
   detachFromScene();
   Parent::onRemove();
}

void DistortionRenderEffect::inspectPostApply()
{
   Parent::inspectPostApply();
   markDirtyBits(32);
}

void DistortionRenderEffect::setTransform(const MatrixF& matrix)
{
   Parent::setTransform(matrix);
   markDirtyBits(16);
}

U32 DistortionRenderEffect::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // The order is base data, transform, name. Nothing in the stream labels the parts, so
   // unpackUpdate has to read them in exactly this sequence.
   packDisplayTransform(*this, mask, stream);
   packDisplayName(mask, mDistortionMaterial.chars(), stream);
   return retMask;
}

void DistortionRenderEffect::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // False means the stream ran out, so there is no name left to read and the material stays as it
   // was.
   if (!unpackDisplayTransform(*this, stream, "DistortionRenderEffect"))
      return;
   char name[256];
   if (!unpackDisplayName(stream, name))
      return;
   mDistortionMaterial = name;
   updateMaterial();
}

void DistortionRenderEffect::updateMaterial()
{
   // The comparison ignores case, so an update that repeats the current name keeps the instance
   // instead of rebuilding it. After a failed lookup mInstance is null, and the next call tries
   // again.
   if (mInstance && mInstance->getMaterial() && mInstance->getMaterial()->getName() &&
       mDistortionMaterial.equalsWithMode(String(mInstance->getMaterial()->getName()), String::IgnoreCase))
      return;
   // The old instance goes before the new one is looked up, so an unknown name leaves the object
   // with no material and undrawn rather than with its former look.
   delete mInstance;
   mInstance = nullptr;
   MaterialManager* manager = MaterialManager::get();
   MatInstance* instance = manager ? manager->instanceFromName(mDistortionMaterial) : nullptr;
   // Built for the position-colour-texcoord format, as the distortion shaders are written; the
   // quad's positions and texture coordinates reach them from its position-texcoord vertices.
   if (instance && !instance->initFeatures(manager->defaultFeatures(), GFXVertexPCT::format()))
   {
      delete instance;
      instance = nullptr;
   }
   if (!instance)
      Con::errorPrintf("RenderMeshExample::updateMaterial - no Material called '%s'",
                       mDistortionMaterial.chars());
   mInstance = instance;
}

void DistortionRenderEffect::createGeometry()
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   mIndices.allocate(device, 4, 1, GFXBufferKindStatic);
   mVertices.allocate(device, 4, GFXVertexPT::format(), sizeof(GFXVertexPT), GFXBufferKindStatic);
   if (!mIndices || !mVertices)
      return;
   U16* index = nullptr;
   mIndices->lock(0, 4, &index);
   // The index pointer starts as null and is tested in the loop, so a lock that yields no memory
   // writes nothing.
   for (U16 i = 0; index && i < 4; i++)
      index[i] = i;
   mIndices->unlock();
   // One strip of four vertices gives two triangles: 0-1-2 and 1-2-3. The corners below are
   // therefore listed left pair first, then right pair; listing them around the edge would fold
   // the square.
   GFXPrimitive& strip = mIndices->primitives()[0];
   strip.type = GFXTriangleStrip;
   strip.numPrimitives = 2;
   strip.numVertices = 4;
   GFXVertexPT* vertex = nullptr;
   mVertices->lock(0, 4, reinterpret_cast<void**>(&vertex));
   const F32 corners[4][4] = {
       {-0.5f, 0.5f, 0, 0}, {-0.5f, -0.5f, 0, 1}, {0.5f, 0.5f, 1, 0}, {0.5f, -0.5f, 1, 1}};
   for (U32 i = 0; vertex && i < 4; i++)
   {
      // The square lies 0.01 above the object's origin plane, before scaling.
      vertex[i].point.set(corners[i][0], corners[i][1], 0.01f);
      vertex[i].texCoord.set(corners[i][2], corners[i][3]);
   }
   mVertices->unlock();
}

void DistortionRenderEffect::submitRenderInstances(SceneRenderState* state)
{
   if (!mVertices)
      createGeometry();
   if (!state || !mInstance || !mVertices || !mIndices || !state->isDiffusePass())
      return;
   MatInstance* material = state->resolveMaterial(mInstance);
   RenderPassManager* pass = state->getRenderPass();
   if (!material || !pass)
      return;
   MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
   inst->clear();
   inst->type = RenderInstType::Translucent().key();
   inst->isTranslucent = true;
   const Box3F& box = getRenderWorldBox();
   const Point3F camera = state->getCameraPosition();
   // Clamping the camera to the world box gives the box's nearest point, so the distance is
   // measured to the surface and not to the centre. With a box from -0.5 to 0.5 and the camera at
   // x = 5, nearest.x is 0.5 and x adds 4.5 squared, 20.25. A camera inside the box gives 0.
   Point3F nearest(std::clamp(camera.x, box.minExtents.x, box.maxExtents.x),
                   std::clamp(camera.y, box.minExtents.y, box.maxExtents.y),
                   std::clamp(camera.z, box.minExtents.z, box.maxExtents.z));
   inst->distanceSquared = (nearest - camera).lenSquared();
   // The scale is applied to a copy, since the vertices are those of a unit square and the render
   // transform is also used for the debug box below.
   MatrixF placed = getRenderTransform();
   placed.scale(getScale());
   inst->objectToWorld = pass->allocUniqueXform(placed);
   inst->worldToCamera = &pass->sceneMatrixRef(false);
   inst->projection = &pass->sceneMatrixRef(true);
   if (mInstance->isForwardLit())
      LightQuery::gatherInto(inst->lights, getWorldSphere().center, getWorldSphere().radius);
   inst->materialInstance = material;
   inst->needsBackBuffer = true;
   inst->vertexBuffer = mVertices;
   inst->primitiveBuffer = mIndices;
   inst->primitiveIndex = 0;
   inst->debugName = "DISTORTION EFFECT";
   pass->addInstance(inst);
   if (gDebugWeaponFX)
   {
      Box3F shown = mObjBox;
      shown.minExtents += getRenderTransform().getPosition();
      shown.maxExtents += getRenderTransform().getPosition();
      DebugDrawer::instance()->drawBoxEdges(shown.minExtents, shown.maxExtents,
                                            ColorF(0.0f, 0.0f, 1.0f, 0.5f));
   }
}
