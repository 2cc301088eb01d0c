// ShapeBase as a viewpoint and as something drawn: the eye and third-person camera transforms,
// mount points, level-of-detail submission to the render pass and the cube reflection.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "gameObjects/effects/cameraFX.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "lighting/common/projectedShadow.h"
#include "lighting/lightManager.h"
#include "renderBins/renderOcclusionMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/reflector.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "ts/tsRenderState.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
/// A projected shadow under a shape takes its size, length and radius from the shape's datablock
/// and goes with the shape's fade.
bool shapeShadowSettings(SceneObject* object, ProjectedShadow::ShapeSettings* out)
{
   const ShapeBase* shape = dynamic_cast<ShapeBase*>(object);
   if (!shape || !shape->shapeData)
      return false;
   out->shadowSize = F32(shape->shapeData->shadowSize);
   out->projectionDistance = shape->shapeData->shadowProjectionDistance;
   out->sphereAdjust = shape->shapeData->shadowSphereAdjust;
   out->fadeValue = shape->fadeAlpha;
   return true;
}
// Constructing the one instance below hands the query to ProjectedShadow. This runs during static
// initialisation, when globals of other source files may not be built yet, so the constructor
// should do nothing that depends on them.
struct ShapeShadowSource
{
   ShapeShadowSource() { ProjectedShadow::setShapeSettingsQuery(&shapeShadowSettings); }
};
ShapeShadowSource gShapeShadowSource;
} // namespace

// clang-format off
typedef F32 (*ShapeBaseFovHost)(SimObject* object, F32 fov);
DefineSimCallbackSlotReturning(ShapeBase, validateCameraFov, F32, ShapeBaseFovHost, (F32 fov),
                               "Called on servers with the field of view a script asks for; returns the one to use.");
// clang-format on

namespace
{
/// What the third-person camera's ray stops at.
const U32 CameraObstructionMask = ~(WaterObjectType | TriggerObjectType | GameBaseObjectType);

/// base × the eye node when the datablock names one the instance has; 'report' when the instance is
/// missing.
void eyeFrom(const MatrixF& base, const ShapeBaseData* data, const TSShapeInstance* instance, bool report,
             MatrixF* out)
{
   const S32 node = data ? data->eyeNodeIndex : -1;
   if (node >= 0 && !instance && report)
      Con::errorPrintf("ShapeBase::eyeNodeTransform - Invalid datablock");
   // A missing datablock, eye node or instance, or a node number beyond the array, leaves the eye
   // at the base transform itself.
   if (node < 0 || !instance || node >= S32(instance->nodeTransforms().size()))
   {
      *out = base;
      return;
   }
   out->mul(base, instance->nodeTransforms()[node]);
}

// Distance to the nearest point of the box, 0 inside it: for a box from 0 to 2 on each axis, (5,
// 1, 1) clamps to (2, 1, 1) and gives 3. std::clamp needs each minimum to be no greater than its
// maximum.
F32 distanceToBox(const Box3F& box, const Point3F& point)
{
   const Point3F closest(std::clamp(point.x, box.minExtents.x, box.maxExtents.x),
                         std::clamp(point.y, box.minExtents.y, box.maxExtents.y),
                         std::clamp(point.z, box.minExtents.z, box.maxExtents.z));
   return (point - closest).len();
}
} // namespace

// --- eye and camera --------------------------------------------------------------------------------

void ShapeBase::eyeNodeTransform(MatrixF* out)
{
   eyeFrom(transformRef(), shapeData, shapeInst, true, out);
}

void ShapeBase::renderEyeNodeTransform(MatrixF* out)
{
   eyeFrom(getRenderTransform(), shapeData, shapeInst, false, out);
}

void ShapeBase::cameraParameters(F32* minDist, F32* maxDist, Point3F* offset, MatrixF* rotation)
{
   *minDist = shapeData ? shapeData->cameraMinDist : 0.0f;
   *maxDist = shapeData ? shapeData->cameraMaxDist : 0.0f;
   offset->set(0.0f, 0.0f, 0.0f);
   rotation->setIdentity();
}

// A null or zero 'position' gives the eye; other values give a camera behind the pivot, close to
// minDist for values near 0 and at maxDist for 1. aimAtEyeTarget() uses the same function, so the
// muzzle correction follows what the camera sees. 'position' is only read.
void ShapeBase::eyeCameraTransform(F32* position, MatrixF* out)
{
   if (isServerObject() && shapeInst)
      shapeInst->animateSubtrees(true);
   const F32 pos = position ? *position : 0.0f;
   if (pos == 0.0f)
   {
      renderEyeTransform(out);
      out->mul(CameraFXManager::get().transform());
      return;
   }

   F32 minDist = 0.0f;
   F32 maxDist = 0.0f;
   Point3F offset;
   MatrixF rotation;
   cameraParameters(&minDist, &maxDist, &offset, &rotation);
   MatrixF eye;
   renderEyeTransform(&eye);
   out->mul(eye, rotation);

   // Backwards along the eye's forward axis: with distances 2 and 6 and a position of 0.5, near is
   // 2 back and span another 2, 4 in all. The vectors use the eye before 'rotation', so that
   // rotation turns the view without moving the camera.
   const Point3F near = eye.mulV(Point3F(0.0f, -minDist, 0.0f));
   const Point3F span = eye.mulV(Point3F(0.0f, -(maxDist - minDist) * pos, 0.0f));

   Point3F pivot = getRenderTransform().getPosition();
   const S32 camNode = shapeData ? shapeData->cameraNodeIndex : -1;
   if (shapeInst && camNode >= 0 && camNode < S32(shapeInst->nodeTransforms().size()))
   {
      // Node transforms hold no object scale, so it is applied by hand before the object's
      // transform.
      const Point3F node = shapeInst->nodeTransforms()[camNode].getPosition();
      pivot = getRenderTransform().mulP(
          Point3F(node.x * mObjScale.x, node.y * mObjScale.y, node.z * mObjScale.z));
   }
   Point3F end = pivot + near + span + offset;

   // The pivot may lie inside this object or the one it rides on; either could stop the ray at
   // once. Each suspend is paired with a resume below, and a return between them would leave an
   // object without collision.
   SceneObject* mount = mountParent();
   suspendCollision();
   if (mount)
      mount->suspendCollision();
   RayHitInfo hit;
   if (getContainer() && getContainer()->traceRay(pivot, end, CameraObstructionMask, &hit))
   {
      // With no span (equal distances) nothing pulls the camera off the wall.
      const F64 spanSquared = F64(mDot(span, span));
      // Pulls the camera off the surface by a fraction of the span. Straight at a wall with a span
      // of 4, the dot product is -4 and adj is 4 / 16 × 0.1 = 0.025, which is 0.1 units; the
      // shallower the angle, the smaller the pull.
      const F64 adj = spanSquared > 0.0 ? -F64(mDot(hit.normal, span)) / spanSquared * 0.1 : 0.0;
      const F32 s = F32(std::max(0.0, F64(hit.t) - adj));
      end = s == 0.0f ? eye.getPosition() : pivot + offset + span * s;
   }
   if (mount)
      mount->resumeCollision();
   resumeCollision();

   out->setPosition(end);
   out->mul(CameraFXManager::get().transform());
}

// A filled callback wins over the script. An object that is not registered gives 0 without asking
// the script. The answer is returned as it comes, with no range applied here.
F32 ShapeBase::validateCameraFov(F32 fov)
{
   if (cbShapeBase_validateCameraFov)
      return cbShapeBase_validateCameraFov(this, fov);
   if (!isProperlyAdded())
      return 0.0f;
   // Nine digits carry every float through the text unchanged.
   char text[32];
   std::snprintf(text, sizeof(text), "%.9g", fov);
   // A reply that does not start with a number becomes 0.
   return F32(std::atof(Con::executeMethod1(this, "validateCameraFov", text)));
}

// On clients only the object the connection controls can be in first person. Servers answer true
// for every object, which also selects eye nodes and eye offsets when images are placed there.
bool ShapeBase::isFirstPersonView()
{
   if (isServerObject())
      return true;
   GameConnection* connection = controllingConnection();
   return connection && connection->getControlObject() == this && connection->isFirstPerson();
}

namespace
{
/// The instance's transform of the datablock's mount node 'index' after 'offset', its position
/// scaled by the object's scale (and its axes too for drawing); false when there is no such node.
bool mountNodeOf(const ShapeBaseData* data, const TSShapeInstance* instance, S32 index, const MatrixF& offset,
                 const Point3F& scale, bool scaleAxes, MatrixF* out)
{
   if (!data || !instance || index < 0 || index >= ShapeBaseData::MountPoints)
      return false;
   const S32 node = data->mountNodeIndex[index];
   if (node < 0 || node >= S32(instance->nodeTransforms().size()))
      return false;
   *out = instance->nodeTransforms()[node];
   // The offset joins before the scaling, so it is scaled too: at scale 2, an unrotated node at
   // (0, 0, 1) with an offset of (0, 1, 0) ends at (0, 2, 2).
   out->mul(offset);
   const Point3F position = out->getPosition();
   if (scaleAxes)
      out->scale(scale);
   out->setPosition(Point3F(position.x * scale.x, position.y * scale.y, position.z * scale.z));
   return true;
}
} // namespace

void ShapeBase::mountPointTransform(S32 node, const MatrixF& offset, MatrixF* out) const
{
   MatrixF local;
   if (!mountNodeOf(shapeData, shapeInst, node, offset, getScale(), false, &local))
   {
      Parent::mountPointTransform(node, offset, out);
      return;
   }
   out->mul(transformRef(), local);
}

// Unlike the simulation version it scales the axes too, so an image mounted here is drawn in
// proportion to the object.
void ShapeBase::renderMountPointTransform(S32 node, const MatrixF& offset, MatrixF* out) const
{
   MatrixF local;
   if (!mountNodeOf(shapeData, shapeInst, node, offset, getScale(), true, &local))
   {
      Parent::renderMountPointTransform(node, offset, out);
      return;
   }
   out->mul(getRenderTransform(), local);
}

MatrixF ShapeBase::getSlotTransform(S32 slot)
{
   MatrixF out;
   if (slot < 0 || slot >= MaxImageSlots)
      return out;
   mountPointTransform(slot, MatrixF(), &out);
   return out;
}

// Without a datablock or that mount node the result is the origin; otherwise it is a world
// position.
Point3F ShapeBase::getAIRepairPoint()
{
   if (!shapeData || shapeData->mountNodeIndex[ShapeBaseData::AIRepairMount] < 0)
      return Point3F(0.0f, 0.0f, 0.0f);
   MatrixF out;
   mountPointTransform(ShapeBaseData::AIRepairMount, MatrixF(), &out);
   return out.getPosition();
}

// --- drawing ---------------------------------------------------------------------------------------

void ShapeBase::submitRenderInstances(SceneRenderState* state)
{
   submitShapeRender(state, true, true);
}

// Choosing the shape's detail comes first, because refreshing it poses the nodes the images hang
// from; then the images and last the shape are drawn. With 'drawShape' false the shape is still
// posed, so images can be drawn alone.
void ShapeBase::submitShapeRender(SceneRenderState* state, bool drawShape, bool drawImages)
{
   if (damageState == Destroyed && shapeData && !shapeData->renderWhenDestroyed)
      return;
   // An empty set hides nothing, whatever allSet() answers for it.
   if (hiddenMeshes.bitCount() > 0 && hiddenMeshes.allSet())
      return;
   if (state->isShadowPass() && !drawShape)
      return;
   // Keeps the shape out of its own cube map while that is being drawn.
   if (envReflector && envReflector->isRendering())
      return;

   bool closeView = false;
   if (GameConnection* connection = GameConnection::getConnectionToServer())
   {
      ShapeBase* controlled = dynamic_cast<ShapeBase*>(connection->getControlObject());
      // The object the controlled one is mounted on counts as close as well.
      closeView = controlled && (controlled == this || controlled->mountParent() == this);
   }
   lastRenderStamp = SceneManager::frameStamp();

   if (!shapeInst && !sRenderDebug)
      return;
   // The floor keeps the distance above 0 when the camera is inside the box.
   const F32 dist = std::max(0.01f, distanceToBox(getWorldBox(), state->getCameraPosition()));
   // Bigger shapes keep their detail for longer: at scale 2 a distance of 20 is judged as 10. The
   // largest axis decides.
   const F32 invScale = 1.0f / std::max({mObjScale.x, mObjScale.y, mObjScale.z});
   // The close view draws the highest detail; the others choose by distance.
   const auto pickDetail = [&](TSShapeInstance* instance)
   {
      if (closeView)
         instance->setCurrentDetail(0);
      else
         instance->pickDetailForDistance(state, dist * invScale);
   };
   if (shapeInst)
   {
      pickDetail(shapeInst);
      // The images below take their places from this pose, drawn or not.
      shapeInst->refreshDetail(shapeInst->getCurrentDetail());
      // A negative detail means nothing is to be drawn at this distance; the images go with the
      // shape.
      if (shapeInst->getCurrentDetail() < 0)
         return;
   }

   if (drawImages)
      for (S32 slot = 0; slot < MaxImageSlots; slot++)
      {
         TSShapeInstance* image =
             images[slot].image ? images[slot].shapeInstances[imageShapeIndexFor(slot)] : nullptr;
         if (!image)
            continue;
         pickDetail(image);
         // A fully cloaked or faded shape draws no images.
         if (std::fabs(drawOpacity()) < 0.000001f)
            continue;
         drawShapeOrImage(state, slot);
         if (sRenderDebug)
            submitDebugBox(state, slot);
      }
   if (sRenderDebug)
      submitDebugBox(state, -1);

   if (shapeInst && drawShape)
      drawShapeOrImage(state, -1);
   afterRenderSubmit();
}

namespace
{
/// A debug instance that knows which wire frame it draws: an image slot, or -1 for the object box.
struct ShapeDebugRenderInst : ObjectRenderInst
{
   S32 slot;
};

const ColorI ObjectBoxColor(255, 255, 0, 255);
const ColorI ImageBoundsColor(0, 255, 255, 255);
} // namespace

void ShapeBase::submitDebugBox(SceneRenderState* state, S32 slot)
{
   RenderPassManager* pass = state->getRenderPass();
   if (!pass || !state->isDiffusePass())
      return;
   ShapeDebugRenderInst* inst = pass->allocInst<ShapeDebugRenderInst>();
   inst->type = RenderInstType::Editor().key();
   inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &ShapeBase::drawDebugBox);
   inst->slot = slot;
   pass->addInstance(inst);
}

void ShapeBase::drawDebugBox(ObjectRenderInst* inst, SceneRenderState*, MatInstance* overrideMaterial)
{
   GFXDevice* device = GFXDevice::get();
   if (overrideMaterial || !device)
      return;
   const S32 slot = static_cast<ShapeDebugRenderInst*>(inst)->slot;
   Box3F box = mObjBox;
   MatrixF frame = getRenderTransform();
   ColorI color = ObjectBoxColor;
   if (slot == -1)
      frame.scale(mObjScale);
   else
   {
      // Tested again because drawing comes after submission, and the slot may have changed
      // meanwhile.
      TSShapeInstance* image = slot >= 0 && slot < MaxImageSlots && images[slot].image
                                   ? images[slot].shapeInstances[imageShapeIndexFor(slot)]
                                   : nullptr;
      if (!image)
         return;
      box = image->getShape()->bounds;
      renderImageTransform(slot, false, &frame);
      color = ImageBoundsColor;
   }
   // The cube is drawn around a world centre with the frame's axes (and scale) alone.
   const Point3F centre = frame.mulP(box.getCenter());
   frame.setPosition(Point3F(0.0f, 0.0f, 0.0f));
   GFXRenderStateDesc desc;
   desc.setDepthTest(true, false);
   desc.setCulling(GFXCullNone);
   GFXDebugEventScope event(ColorF(1.0f, 1.0f, 0.0f, 1.0f), "ShapeBase_renderDebug");
   device->drawUtilOnDemand()->drawWireCube(desc, box.getExtents(), centre, color, &frame);
}

void ShapeBase::drawShapeOrImage(SceneRenderState* state, S32 slot)
{
   if (slot == -1 ? !shapeInst
                  : !images[slot].image || !images[slot].shapeInstances[imageShapeIndexFor(slot)])
      return;
   LightQuery lights(4);
   lights.init(getWorldSphere().center, getWorldSphere().radius);
   TSRenderOptions options;
   options.sceneState = state;
   options.cubemap = envReflector && envReflector->isEnabled() ? envReflector->getCubemap() : nullptr;
   options.fade = drawOpacity();
   options.lightQuery = &lights;
   // The id fills the upper 32 bits and slot + 1 the lower, 0 being the shape itself: id 5 with
   // slot 0 gives 0x500000001. The id is widened first, as shifting a 32-bit value by 32 is
   // undefined.
   options.objectKey = U64(getId()) << 32;
   if (slot != -1)
   {
      options.objectKey |= U64(slot + 1);
      drawMountedImage(slot, options, state);
      return;
   }

   // Only the diffuse pass submits the shape's box for the reflector's occlusion query, and only
   // while there is a cube map to show.
   if (state->isDiffusePass() && envReflector && envReflector->isEnabled() && envReflector->getCubemap() &&
       envReflector->occlusionQuery)
   {
      RenderPassManager* pass = state->getRenderPass();
      OccluderRenderInst* occluder = pass->allocInst<OccluderRenderInst>();
      occluder->clear();
      occluder->type = RenderInstType::Occluder().key();
      occluder->position = transformRef().mulP(mObjBox.getCenter());
      occluder->scale = mObjBox.getExtents();
      occluder->orientation = pass->allocUniqueXform(transformRef());
      occluder->query = envReflector->occlusionQuery;
      occluder->isSphere = false;
      pass->addInstance(occluder);
   }

   GFXDevice* device = GFXDevice::get();
   MatrixF world = getRenderTransform();
   world.scale(mObjScale);
   device->pushWorldMatrix();
   device->setWorldMatrix(world);
   shapeInst->refreshDetail(shapeInst->getCurrentDetail());
   shapeInst->draw(options);
   device->popWorldMatrix();
}

// Called through drawShapeOrImage(), which has checked that the slot holds an image with an
// instance. No scale is applied here: on the mount point path it is already in the axes
// renderMountPointTransform() returned.
void ShapeBase::drawMountedImage(S32 slot, TSRenderOptions& options, SceneRenderState* state)
{
   TSShapeInstance* instance = images[slot].shapeInstances[imageShapeIndexFor(slot)];
   MatrixF world;
   // Shadows are cast by the image at its mount point, never from the eye.
   renderImageTransform(slot, state->isShadowPass(), &world);
   GFXDevice* device = GFXDevice::get();
   device->pushWorldMatrix();
   device->setWorldMatrix(world);
   instance->refreshDetail(instance->getCurrentDetail());
   instance->draw(options);
   device->popWorldMatrix();
}

// --- cube reflection -------------------------------------------------------------------------------

void ShapeBase::refreshReflector()
{
   // Dropping the old reflector first lets this be called again, with the same or another
   // datablock, without leaking or registering twice.
   releaseReflector();
   if (!isClientObject() || !shapeData || !shapeData->reflectorDesc)
      return;
   envReflector = new CubeReflector();
   envReflector->registerReflector(this, shapeData->reflectorDesc);
}

void ShapeBase::releaseReflector()
{
   if (!envReflector)
      return;
   // Unregistered before the delete, so that nothing goes on updating a dead reflector; the null
   // pointer then lets a second call return at once and tells the drawing code there is no
   // reflection.
   envReflector->unregisterReflector();
   delete envReflector;
   envReflector = nullptr;
}
