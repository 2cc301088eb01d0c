// Where a mounted image is in the world: its own transform, its nodes', the muzzle and the muzzle
// vector with the aim correction towards what the viewer looks at, the thrown shells and the
// images' lights. An image follows the eye in first person when it mounts on the eye node or has an eye
// offset, else the shape's mount point and the image's mount transform. An empty slot gives the
// object's own transform.

#include "console/console.h"
#include "console/simEvents.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "math/mRandom.h"
#include "math/mathUtils.h"
#include "scene/sceneContainer.h"
#include "ts/tsShapeInstance.h"

#include <cmath>

namespace
{
/// How far the eye camera looks for what the muzzle should aim at, and what it hits there.
const F32 kAimDistance = 500.0f;
const U32 kAimMask = StaticShapeObjectType | PlayerObjectType | VehicleObjectType;
/// Aim points within 0.2 of the eye or the muzzle correct nothing.
const F32 kMinAimSquared = 0.04f;

// A null instance or an index outside the array, -1 included, gives the identity, so callers can
// multiply by the result untested. Otherwise the reference points into the instance's own array;
// copy it before changing it.
const MatrixF& nodeOf(TSShapeInstance* instance, S32 node)
{
   static const MatrixF identity;
   if (!instance || node < 0 || node >= S32(instance->nodeTransforms().size()))
      return identity;
   return instance->nodeTransforms()[node];
}
} // namespace

// The slot must hold an image: the pointer is used untested, and callers check for an empty slot
// first. Because isFirstPersonView() answers true on servers, a server places such an image by the
// eye node whatever view the player has chosen.
bool ShapeBase::imageOnEyeNode(S32 slot, U32 shapeIndex)
{
   const ShapeBaseImageData* image = images[slot].image;
   return image->useEyeNode && image->eyeMountNodeIndex[shapeIndex] != -1 && isFirstPersonView();
}

// Places images that do not sit on the eye node; the slot must hold an image. 'render' chooses the
// drawn pose over the simulation pose, and 'plain' skips the eye offset even in first person.
void ShapeBase::imageBaseTransform(S32 slot, U32 shapeIndex, bool render, bool plain, MatrixF* out)
{
   const ShapeBaseImageData* image = images[slot].image;
   if (!plain && image->eyeOffsetSet && isFirstPersonView())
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
      // The node transforms read below are only as fresh as the last animation, so the pose is
      // brought up to date first.
      if (instance)
         instance->animateSubtrees(true);
      MatrixF eye;
      eyeNodeTransform(&eye);
      out->mul(eye, nodeOf(instance, is.image->eyeMountNodeIndex[k]));
      return;
   }
   imageBaseTransform(slot, k, false, false, out);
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
      // The eye node's pose as it was last brought up to date.
      MatrixF eye;
      renderEyeNodeTransform(&eye);
      out->mul(eye, nodeOf(is.shapeInstances[k], is.image->eyeMountNodeIndex[k]));
      return;
   }
   imageBaseTransform(slot, k, true, plain, out);
}

void ShapeBase::imageNodeTransform(S32 slot, S32 node, MatrixF* out)
{
   // Also keeps an empty slot out of nodeTransformOf(), which uses the image untested.
   if (!images[slot].image || node == -1)
   {
      imageTransform(slot, out);
      return;
   }
   nodeTransformOf(slot, node, false, out);
}

void ShapeBase::renderImageNodeTransform(S32 slot, S32 node, MatrixF* out)
{
   if (!images[slot].image || node == -1)
   {
      renderImageTransform(slot, false, out);
      return;
   }
   nodeTransformOf(slot, node, true, out);
}

void ShapeBase::imageNodeTransformByName(S32 slot, const char* name, MatrixF* out)
{
   imageNodeTransform(slot, imageNodeIndex(slot, name), out);
}

void ShapeBase::renderImageNodeTransformByName(S32 slot, const char* name, MatrixF* out)
{
   renderImageNodeTransform(slot, imageNodeIndex(slot, name), out);
}

// The image's base transform times the node's transform inside the image. The slot must hold an
// image. A node number beyond the array yields the base alone, since nodeOf() then gives the
// identity.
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
      // Solves base × eye mount node = eye: the image is shifted until that node lies on the eye.
      // With unrotated axes, a node at (0, 1, 0) and the eye at (0, 0, 2) put the base at (0, -1,
      // 2).
      MatrixF mountNode = nodeOf(instance, is.image->eyeMountNodeIndex[k]);
      mountNode.inverse();
      base.mul(eye, mountNode);
   }
   else
      imageBaseTransform(slot, k, render, false, &base);
   out->mul(base, nodeOf(instance, node));
}

// 'indices' names one of the datablock's per-shape index arrays, such as muzzlePointIndex, and the
// entry for the shape now in use is taken. An empty slot gives -1, which the node functions turn
// into the object's own transform.
S32 ShapeBase::imageNodeOf(S32 slot, ImageNodeIndices indices)
{
   const ShapeBaseImageData* image = images[slot].image;
   return image ? (image->*indices)[imageShapeIndexFor(slot)] : -1;
}

void ShapeBase::muzzleTransform(S32 slot, MatrixF* out)
{
   imageNodeTransform(slot, imageNodeOf(slot, &ShapeBaseImageData::muzzlePointIndex), out);
}

void ShapeBase::renderMuzzleTransform(S32 slot, MatrixF* out)
{
   renderImageNodeTransform(slot, imageNodeOf(slot, &ShapeBaseImageData::muzzlePointIndex), out);
}

void ShapeBase::retractionTransform(S32 slot, MatrixF* out)
{
   // The shape's own muzzle: an override of the muzzle may start from the retraction point.
   const S32 node = imageNodeOf(slot, &ShapeBaseImageData::retractionPointIndex);
   if (node == -1)
      ShapeBase::muzzleTransform(slot, out);
   else
      imageNodeTransform(slot, node, out);
}

void ShapeBase::renderRetractionTransform(S32 slot, MatrixF* out)
{
   const S32 node = imageNodeOf(slot, &ShapeBaseImageData::retractionPointIndex);
   if (node == -1)
      ShapeBase::renderMuzzleTransform(slot, out);
   else
      renderImageNodeTransform(slot, node, out);
}

Point3F ShapeBase::muzzlePoint(S32 slot)
{
   MatrixF muzzle;
   muzzleTransform(slot, &muzzle);
   return muzzle.getPosition();
}

Point3F ShapeBase::renderMuzzlePoint(S32 slot)
{
   MatrixF muzzle;
   renderMuzzleTransform(slot, &muzzle);
   return muzzle.getPosition();
}

// Column 1 is the forward axis. A correction needs a player's connection and the datablock's flag
// for the current view; without them, or when aimAtEyeTarget() finds no usable direction, the
// muzzle's own axis is returned.
VectorF ShapeBase::aimedAxis(S32 slot, const MatrixF& muzzle)
{
   const ShapeBaseImageData* image = images[slot].image;
   GameConnection* connection = controllingConnection();
   // AI connections aim where their muzzles point.
   if (image && connection && !connection->isAIControlled() &&
       (connection->isFirstPerson() ? image->correctMuzzleVector : image->correctMuzzleVectorTP))
   {
      VectorF corrected;
      if (aimAtEyeTarget(muzzle, &corrected))
         return corrected;
   }
   return muzzle.getColumn(1);
}

VectorF ShapeBase::muzzleDirection(S32 slot)
{
   MatrixF muzzle;
   muzzleTransform(slot, &muzzle);
   return aimedAxis(slot, muzzle);
}

VectorF ShapeBase::renderMuzzleDirection(S32 slot)
{
   MatrixF muzzle;
   renderMuzzleTransform(slot, &muzzle);
   return aimedAxis(slot, muzzle);
}

// Finds the point the viewer looks at and returns the unit direction from the muzzle to it. Both
// muzzle directions, simulated and drawn, come here through aimedAxis(). On false, 'out' is left
// untouched.
bool ShapeBase::aimAtEyeTarget(const MatrixF& muzzle, VectorF* out)
{
   GameConnection* connection = controllingConnection();
   // 0 puts the camera at the eye and 1 at the full third-person distance; an object without a
   // connection counts as first person.
   F32 position = connection && !connection->isFirstPerson() ? 1.0f : 0.0f;
   MatrixF camera;
   eyeCameraTransform(&position, &camera);
   const Point3F start = camera.getPosition();
   const Point3F end = start + camera.getColumn(1) * kAimDistance;

   Point3F target = end;
   RayHitInfo hit;
   SceneContainer& container = getContainer() ? *getContainer() : SceneContainer::global();
   // The ray may start inside this object, which would then hit itself. The resume has to follow
   // before any return.
   suspendCollision();
   const bool found = container.traceRay(start, end, kAimMask, &hit);
   resumeCollision();
   // In third person the ray starts behind the object and can hit something between camera and
   // object; the dot product with the forward axis drops such a hit, which would turn the shot
   // backwards.
   if (found && mDot(hit.point - transformRef().getPosition(), transformRef().getColumn(1)) > 0.0f)
      target = hit.point;

   const F32 full = sFullCorrectionDistance;
   const F32 distanceSquared = (target - start).lenSquared();
   // Nearer aim points are moved out along the same line of sight: with a full distance of 20 and
   // a hit 5 away, the target becomes the point 20 from the camera. The lower bound keeps
   // normalize() from a vector of almost no length.
   if (distanceSquared < full * full && distanceSquared > kMinAimSquared)
   {
      VectorF along = target - start;
      along.normalize();
      target = start + along * full;
   }
   VectorF aim = target - muzzle.getPosition();
   // Written as a negation so that a length that is not a number is refused as well.
   if (!(aim.lenSquared() > kMinAimSquared))
      return false;
   aim.normalize();
   *out = aim;
   return true;
}

void ShapeBase::spawnImageShell(S32 slot)
{
   const ImageSlot& is = images[slot];
   if (!is.image || !is.image->casing)
      return;
   const ShapeBaseImageData* image = is.image;
   MatrixF eject;
   renderImageNodeTransform(slot, imageNodeOf(slot, &ShapeBaseImageData::ejectPointIndex), &eject);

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
   // Each draw in 0 to 1 becomes an angle from -variance to +variance: with 30 degrees, 0 gives
   // -30, 0.5 gives 0 and 1 gives +30, whose sines are -0.5, 0 and 0.5. Y stays the main axis, and
   // normalizing keeps the speed equal to shellVelocity.
   VectorF spread(std::sin(r1 * 2.0f * variance - variance), 1.0f, std::sin(r2 * 2.0f * variance - variance));
   spread.normalize();
   const VectorF velocity = getRenderTransform().mulV(exit.mulV(spread)) * image->shellVelocity;

   Debris* shell = new Debris();
   shell->onNewDataBlock(image->casing, false);
   shell->setTransform(getRenderTransform());
   if (!shell->registerWithSim())
   {
      delete shell;
      return;
   }
   // Launched once registered, so the casing's own launch speed does not replace the shell speed.
   shell->init(eject.getPosition(), velocity);
}

// --- lights --------------------------------------------------------------------------------------

void ShapeBase::submitLights(LightManager* manager, bool staticLighting)
{
   registerImageLights(manager, staticLighting);
}

void ShapeBase::registerImageLights(LightManager* manager, bool staticLighting)
{
   if (staticLighting || !manager)
      return;
   const U32 now = Sim::currentTime();
   for (S32 slot = 0; slot < MaxImageSlots; slot++)
   {
      ImageSlot& is = images[slot];
      const ShapeBaseImageData* image = is.image;
      if (!image || image->lightType == ShapeBaseImageData::NoLight)
         continue;
      const F32 duration = F32(image->lightDuration);
      F32 brightness = 1.0f;
      if (image->lightType == ShapeBaseImageData::PulsingLight && duration > 0.0f)
      {
         // The start time is added to the angle as it is, in milliseconds.
         const F32 angle = F32(now) * F32(M_PI) / duration + F32(is.lightStartTime);
         // Keeps the pulse between 0.15 and 1.0. The sine takes 2 × duration to repeat, so a
         // duration of 1000 ms pulses once every 2 seconds.
         brightness = (std::sin(angle) * 0.5f + 0.5f) * 0.85f + 0.15f;
      }
      else if (image->lightType == ShapeBaseImageData::WeaponFireLight)
      {
         // Unsigned subtraction stays right when the millisecond clock wraps.
         const U32 elapsed = now - is.lightStartTime;
         if (!(duration > 0.0f) || F32(elapsed) > duration)
            continue;
         // Fades in a straight line: 50 ms into a 200 ms flash leaves 0.75 of lightBrightness. A
         // zero duration was skipped above, so nothing is divided by 0.
         brightness = (1.0f - F32(elapsed) / duration) * image->lightBrightness;
      }
      // Created on first use and then reused, so colour, brightness, range, type and transform are
      // written anew on each call.
      if (!is.lightRecord)
         is.lightRecord = LightManager::createLightInfo();
      LightInfo* light = is.lightRecord;
      light->mColor = image->lightColor;
      light->mBrightness = brightness;
      light->mRange.set(image->lightRadius, image->lightRadius, image->lightRadius);
      if (image->lightType == ShapeBaseImageData::SpotLight)
      {
         light->setType(LightInfo::Spot);
         light->mInnerConeAngle = 15.0f;
         light->mOuterConeAngle = 40.0f;
      }
      else
         light->setType(LightInfo::Point);
      renderImageTransform(slot, false, &light->mTransform);
      manager->registerGlobalLight(light, this);
   }
}
