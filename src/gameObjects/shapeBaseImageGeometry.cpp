// Where a mounted image is in the world: its own transform, its nodes', the muzzle and the muzzle
// vector. An image follows the eye in first person when it mounts on the eye node or has an eye
// offset, else the shape's mount point and the image's mount transform. An empty slot gives the
// object's own transform.

#include "gameObjects/shapeBase.h"
#include "ts/tsShapeInstance.h"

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

void ShapeBase::imageBaseTransform(S32 slot, U32 shapeIndex, MatrixF* out)
{
   const ShapeBaseImageData* image = images[slot].image;
   if (image->eyeOffsetSet && isFirstPersonView())
   {
      MatrixF eye;
      eyeTransform(&eye);
      out->mul(eye, image->eyeOffset);
      return;
   }
   MatrixF mount;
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
   imageBaseTransform(slot, k, out);
}

void ShapeBase::imageNodeTransform(S32 slot, S32 node, MatrixF* out)
{
   const ImageSlot& is = images[slot];
   if (!is.image || node == -1)
   {
      imageTransform(slot, out);
      return;
   }
   const U32 k = imageShapeIndexFor(slot);
   TSShapeInstance* instance = is.shapeInstances[k];
   MatrixF base;
   if (imageOnEyeNode(slot, k))
   {
      if (instance)
         instance->animateSubtrees(true);
      MatrixF eye;
      eyeNodeTransform(&eye);
      MatrixF mountNode = nodeOf(instance, is.image->eyeMountNodeIndex[k]);
      mountNode.inverse();
      base.mul(eye, mountNode);
   }
   else
      imageBaseTransform(slot, k, &base);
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
