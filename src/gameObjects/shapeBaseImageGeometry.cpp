// Where a mounted image is in the world: its own transform, its nodes', the muzzle and the muzzle
// vector. An image follows the eye in first person when it mounts on the eye node or has an eye
// offset, else the shape's mount point and the image's mount transform. An empty slot gives the
// object's own transform.

#include "console/console.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/shapeBase.h"
#include "math/mRandom.h"
#include "math/mathUtils.h"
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

void ShapeBase::muzzleTransform(S32 slot, MatrixF* out)
{
   const ImageSlot& is = images[slot];
   imageNodeTransform(slot, is.image ? is.image->muzzlePointIndex[imageShapeIndexFor(slot)] : -1, out);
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
