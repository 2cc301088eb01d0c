/*
 * Gives box-shaped regions of the scene their life cycle, network updates and editor drawing.
 * Adding the object attaches it to the scene and removing it detaches it. Transform changes on a
 * server object set a dirty bit, which packUpdate turns into data for unpackUpdate. In the editor,
 * a diffuse render queues an instance whose delegate calls back into renderObject, unless the
 * object holds an editor material, created and destroyed through hooks shared by all spaces.
 */
#include "scene/sceneSpace.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "math/mPolyhedron.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"

namespace
{
SceneSpace::EditorMaterialHooks gEditorMaterialHooks;
} // namespace

IMPLEMENT_CO_NETOBJECT_V1(SceneSpace);

void SceneSpace::setEditorMaterialHooks(const EditorMaterialHooks& hooks)
{
   gEditorMaterialHooks = hooks;
}

SceneSpace::SceneSpace()
{
   // Starts the object as a ghost that isn't itself sent to clients, so isServerObject() is false
   // and setTransform marks nothing dirty unless these flags are changed later.
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);
   mTypeMask |= StaticObjectType;
   mDefaultTypeMask |= StaticObjectType;
   mObjectFlags |= SpaceFlag;
}

SceneSpace::~SceneSpace()
{
   releaseEditorMaterial();
}

bool SceneSpace::onAdd()
{
   if (!Parent::onAdd())
      return false;
   attachToScene();
   return true;
}

void SceneSpace::onRemove()
{
   // Undoes onAdd in reverse: leave the scene first, while the parent part is still registered.
   detachFromScene();
   Parent::onRemove();
}

void SceneSpace::setTransform(const MatrixF& matrix)
{
   Parent::setTransform(matrix);
   if (isServerObject())
      markDirtyBits(TransformMask);
}

U32 SceneSpace::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 remaining = Parent::packUpdate(connection, mask, stream);
   // The flag tells the reader whether 19 floats follow: 16 for the matrix, 3 for the scale.
   // unpackUpdate must read them in the same order, or everything after them in the stream is
   // misread.
   if (stream->putFlag((mask & TransformMask) != 0))
   {
      for (U32 i = 0; i < 16; i++)
         stream->writeF32(mObjToWorld[i]);
      stream->writeF32(mObjScale.x);
      stream->writeF32(mObjScale.y);
      stream->writeF32(mObjScale.z);
   }
   return remaining;
}

void SceneSpace::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (!stream->getFlag())
      return;
   // Reads into locals so that a stream error leaves the object's transform and scale untouched.
   MatrixF transform;
   Point3F scale;
   for (U32 i = 0; i < 16; i++)
      stream->readF32(transform[i]);
   stream->readF32(scale.x);
   stream->readF32(scale.y);
   stream->readF32(scale.z);
   if (stream->hasError())
      return;
   // The scale is stored before setTransform runs, so whatever that call derives can use the new
   // scale.
   mObjToWorld = transform;
   mObjScale = scale;
   setTransform(transform);
}

void SceneSpace::submitRenderInstances(SceneRenderState* state)
{
   if (!SceneManager::isEditorEnabled() || !state->isDiffusePass() || !state->getRenderPass())
      return;
   RenderPassManager* pass = state->getRenderPass();
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->type = RenderInstType::Editor().key();
   inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &SceneSpace::renderObject);
   pass->addInstance(inst);
}

void SceneSpace::renderObject(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial)
{
   if (overrideMaterial || mEditorMaterial)
      return;
   drawEditorBody(this, Polyhedron::buildFromBox(getObjBox()), getEditorSolidColor(), getEditorWireColor());
}

void SceneSpace::drawEditorBody(const SceneObject* owner, const Polyhedron& body, const ColorI& fill,
                                const ColorI& wire)
{
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   if (!draw || body.pointList.empty())
      return;
   MatrixF transform = owner->getRenderTransform();
   transform.scale(owner->getScale());
   GFXRenderStateDesc desc;
   desc.zEnable = true;
   // The translucent body is tested against depth but doesn't write it, so it won't hide things
   // drawn later behind it. Without culling, its faces also show from inside.
   desc.zWriteEnable = false;
   desc.cullMode = GFXCullNone;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   draw->drawSolidPolyhedron(desc, body, fill, &transform);
   desc.fillMode = GFXFillWireframe;
   draw->drawWirePolyhedron(desc, body, wire, &transform);
}

MatInstance* SceneSpace::createEditorMaterial()
{
   if (!gEditorMaterialHooks.create)
      return nullptr;
   // The class name SceneSpace gives "EditorSceneSpaceMaterial".
   String name = String::formatted("Editor%sMaterial", getClassName());
   return gEditorMaterialHooks.create(name.chars());
}

void SceneSpace::enterEditMode()
{
   Parent::enterEditMode();
   // The null test keeps a repeated call from replacing, and so losing, a material this object
   // still owns.
   if (isClientObject() && !mEditorMaterial)
      mEditorMaterial = createEditorMaterial();
}

void SceneSpace::leaveEditMode()
{
   Parent::leaveEditMode();
   releaseEditorMaterial();
}

void SceneSpace::releaseEditorMaterial()
{
   if (mEditorMaterial && gEditorMaterialHooks.destroy)
      gEditorMaterialHooks.destroy(mEditorMaterial);
   mEditorMaterial = nullptr;
}
