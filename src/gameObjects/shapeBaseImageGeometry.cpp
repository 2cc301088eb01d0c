// Where a mounted image is in the world: its own transform, its nodes', the muzzle and the muzzle
// vector. An image follows the eye in first person when it mounts on the eye node or has an eye
// offset, else the shape's mount point and the image's mount transform. An empty slot gives the
// object's own transform.

#include "console/console.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "math/mRandom.h"
#include "math/mathUtils.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "ts/tsShapeInstance.h"

#include <cmath>

namespace
{
const MatrixF& nodeOf(TSShapeInstance* instance, S32 node)
{
   static const MatrixF identity;
   if (!instance || node < 0 || node >= S32(instance->nodeTransforms().size()))
      return identity;
   return instance->nodeTransforms()[node];
}
} // namespace

bool ShapeBase::imageOnEyeNode(S32 slot, U32 shapeIndex)
{
   const ShapeBaseImageData* image = images[slot].image;
   return image->useEyeNode && image->eyeMountNodeIndex[shapeIndex] != -1 && isFirstPersonView();
}

void ShapeBase::imageBaseTransform(S32 slot, U32 shapeIndex, bool render, MatrixF* out)
{
   const ShapeBaseImageData* image = images[slot].image;
   if (image->eyeOffsetSet && isFirstPersonView())
   {
      MatrixF eye;
      if (render)
         renderEyeTransform(&eye);
      else
         eyeTransform(&eye);
      out->mul(eye, image->eyeOffset);
      return;
   }
   MatrixF mount;
   if (render)
      renderMountPointTransform(image->mountPoint, MatrixF(), &mount);
   else
      mountPointTransform(image->mountPoint, MatrixF(), &mount);
   out->mul(mount, image->imageMountTransform[shapeIndex]);
}

void ShapeBase::imageTransform(S32 slot, MatrixF* out)
{
   const ImageSlot& is = images[slot];
   if (!is.image)
   {
      *out = transformRef();
      return;
   }
   const U32 k = imageShapeIndexFor(slot);
   if (imageOnEyeNode(slot, k))
   {
      TSShapeInstance* instance = is.shapeInstances[k];
      if (instance)
         instance->animateSubtrees(true);
      MatrixF eye;
      eyeNodeTransform(&eye);
      out->mul(eye, nodeOf(instance, is.image->eyeMountNodeIndex[k]));
      return;
   }
   imageBaseTransform(slot, k, false, out);
}

void ShapeBase::imageNodeTransform(S32 slot, S32 node, MatrixF* out)
{
   if (!images[slot].image || node == -1)
   {
      imageTransform(slot, out);
      return;
   }
   nodeTransformOf(slot, node, false, out);
}

void ShapeBase::renderImageNodeTransform(S32 slot, S32 node, MatrixF* out)
{
   const ImageSlot& is = images[slot];
   if (!is.image)
   {
      *out = getRenderTransform();
      return;
   }
   const U32 k = imageShapeIndexFor(slot);
   if (node == -1)
   {
      // The eye node's pose as it was last brought up to date.
      if (imageOnEyeNode(slot, k))
      {
         MatrixF eye;
         renderEyeNodeTransform(&eye);
         out->mul(eye, nodeOf(is.shapeInstances[k], is.image->eyeMountNodeIndex[k]));
      }
      else
         imageBaseTransform(slot, k, true, out);
      return;
   }
   nodeTransformOf(slot, node, true, out);
}

void ShapeBase::nodeTransformOf(S32 slot, S32 node, bool render, MatrixF* out)
{
   const ImageSlot& is = images[slot];
   const U32 k = imageShapeIndexFor(slot);
   TSShapeInstance* instance = is.shapeInstances[k];
   MatrixF base;
   if (imageOnEyeNode(slot, k))
   {
      if (instance && !render)
         instance->animateSubtrees(true);
      MatrixF eye;
      if (render)
         renderEyeNodeTransform(&eye);
      else
         eyeNodeTransform(&eye);
      MatrixF mountNode = nodeOf(instance, is.image->eyeMountNodeIndex[k]);
      mountNode.inverse();
      base.mul(eye, mountNode);
   }
   else
      imageBaseTransform(slot, k, render, &base);
   out->mul(base, nodeOf(instance, node));
}

void ShapeBase::renderImageTransform(S32 slot, bool plain, MatrixF* out)
{
   const ImageSlot& is = images[slot];
   if (!is.image)
   {
      *out = getRenderTransform();
      return;
   }
   const U32 k = imageShapeIndexFor(slot);
   if (imageOnEyeNode(slot, k))
   {
      MatrixF eye;
      renderEyeNodeTransform(&eye);
      out->mul(eye, nodeOf(is.shapeInstances[k], is.image->eyeMountNodeIndex[k]));
      return;
   }
   if (plain)
   {
      MatrixF mount;
      renderMountPointTransform(is.image->mountPoint, MatrixF(), &mount);
      out->mul(mount, is.image->imageMountTransform[k]);
      return;
   }
   imageBaseTransform(slot, k, true, out);
}

void ShapeBase::muzzleTransform(S32 slot, MatrixF* out)
{
   const ImageSlot& is = images[slot];
   imageNodeTransform(slot, is.image ? is.image->muzzlePointIndex[imageShapeIndexFor(slot)] : -1, out);
}

void ShapeBase::renderMuzzleTransform(S32 slot, MatrixF* out)
{
   const ImageSlot& is = images[slot];
   renderImageNodeTransform(slot, is.image ? is.image->muzzlePointIndex[imageShapeIndexFor(slot)] : -1, out);
}

namespace
{
/// The retraction node of the slot's image, or its muzzle node when it has none.
S32 retractionNode(const ShapeBaseImageData* image, U32 shapeIndex)
{
   if (!image)
      return -1;
   const S32 node = image->retractionPointIndex[shapeIndex];
   return node != -1 ? node : image->muzzlePointIndex[shapeIndex];
}
} // namespace

void ShapeBase::retractionTransform(S32 slot, MatrixF* out)
{
   imageNodeTransform(slot, retractionNode(images[slot].image, imageShapeIndexFor(slot)), out);
}

void ShapeBase::renderRetractionTransform(S32 slot, MatrixF* out)
{
   renderImageNodeTransform(slot, retractionNode(images[slot].image, imageShapeIndexFor(slot)), out);
}

bool ShapeBase::aimAtEyeTarget(const MatrixF& muzzle, VectorF* out)
{
   GameConnection* connection = controllingConnection();
   F32 cameraPosition = connection && !connection->isFirstPerson() ? 1.0f : 0.0f;
   MatrixF camera;
   eyeCameraTransform(&cameraPosition, &camera);
   const Point3F start = camera.getPosition();
   const Point3F end = start + camera.getColumn(1) * 500.0f;

   suspendCollision();
   RayHitInfo hit;
   SceneContainer& container = getContainer() ? *getContainer() : SceneContainer::global();
   const bool blocked =
       container.traceRay(start, end, StaticShapeObjectType | PlayerObjectType | VehicleObjectType, &hit);
   resumeCollision();

   // What lies behind the object is no target: the view ray may start behind it in third person.
   Point3F target = end;
   if (blocked && mDot(hit.point - transformRef().getPosition(), transformRef().getColumn(1)) > 0.0f)
      target = hit.point;
   const F32 full = sFullCorrectionDistance;
   const F32 distanceSquared = (target - start).lenSquared();
   if (distanceSquared < full * full && distanceSquared > 0.04f)
      target = start + (target - start) * (full / std::sqrt(distanceSquared));
   VectorF aim = target - muzzle.getPosition();
   if (aim.lenSquared() <= 0.04f)
      return false;
   aim.normalize();
   *out = aim;
   return true;
}

Point3F ShapeBase::muzzlePoint(S32 slot)
{
   MatrixF muzzle;
   muzzleTransform(slot, &muzzle);
   return muzzle.getPosition();
}

VectorF ShapeBase::muzzleDirection(S32 slot)
{
   MatrixF muzzle;
   muzzleTransform(slot, &muzzle);
   return muzzle.getColumn(1);
}

void ShapeBase::spawnImageShell(S32 slot)
{
   const ImageSlot& is = images[slot];
   if (!is.image || !is.image->casing)
      return;
   const ShapeBaseImageData* image = is.image;
   MatrixF eject;
   renderImageNodeTransform(slot, image->ejectPointIndex[imageShapeIndexFor(slot)], &eject);

   VectorF direction = image->shellExitDir;
   // A zero exit direction throws the shell forward rather than along a vector that is no number.
   if (direction.lenSquared() > 0.0f)
      direction.normalize();
   else
      direction.set(0.0f, 1.0f, 0.0f);
   const F32 variance = image->shellExitVariance * F32(M_PI) / 180.0f;
   MatrixF exit;
   MathUtils::orientationFromDirection(&exit, direction);
   MRandomLCG& random = imageRandom();
   const F32 r1 = random.randomUnit();
   const F32 r2 = random.randomUnit();
   VectorF spread(std::sin(r1 * 2.0f * variance - variance), 1.0f, std::sin(r2 * 2.0f * variance - variance));
   spread.normalize();
   const VectorF velocity = getRenderTransform().mulV(exit.mulV(spread)) * image->shellVelocity;

   Debris* shell = new Debris();
   shell->onNewDataBlock(image->casing, false);
   shell->setTransform(getRenderTransform());
   shell->init(eject.getPosition(), velocity);
   if (!shell->registerWithSim())
      delete shell;
}
