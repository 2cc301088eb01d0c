// Player view and effects: the eye turned by the head angles (and moved by an image on the eye),
// the camera distances, the muzzle held at walls and its aim, what is drawn in first and third
// person with the images and arms, the weapon push-back against walls, footsteps with their
// sounds and puffs, landing sounds, water-entry splashes, bubbles and froth, and the underwater
// sounds.

#include "console/console.h"
#include "console/sim.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/player/player.h"
#include "gameObjects/player/playerShared.h"
#include "gfx/gfxDevice.h"
#include "lighting/common/decalManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneRenderState.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>

namespace
{
const U32 kSurfaceMask = StaticShapeObjectType | VehicleObjectType;
// Water and physical zones are left out, since standing in them must not push the weapon back.
const U32 kPushbackMask = Player::CollisionMoveMask & ~U32(WaterObjectType | PhysicalZoneObjectType);

using PlayerShared::containerOf;

// Null means the hit carries no material; callers then use their defaults.
Material* materialOf(const RayHitInfo& hit)
{
   return hit.material ? hit.material->getMaterial() : nullptr;
}
} // namespace

// --- eye and camera ----------------------------------------------------------------------------

void Player::playerEyeNodeTransform(MatrixF* out, bool render)
{
   // The eye node's position is read below, so the server first animates the nodes to bring them
   // up to the current pose.
   if (!render && isServerObject() && shapeInst)
      shapeInst->animateSubtrees(true);
   // Rendering blends the head angles with the fraction that interpolateStep stored last, while
   // simulation uses the exact angles.
   const Point3F head = render ? interp.fromHead + interp.headStep * interp.tickFraction : headAngles;
   const MatrixF pitch(EulerAnglesF(head.x, 0.0f, 0.0f));
   // The head's sideways turn counts only while eyeUsesFreelook is set; the muzzle methods clear
   // it for the length of their work.
   const MatrixF yaw(EulerAnglesF(0.0f, 0.0f, eyeUsesFreelook ? head.z : 0.0f));
   MatrixF turn;
   // Pitch is applied before yaw, so looking sideways and up does not roll the view.
   turn.mul(yaw, pitch);
   // The box centre stands in when the shape has no valid eye node. Only the node's position is
   // used, so an animation that tilts the node does not turn the view.
   Point3F eye = mObjBox.getCenter();
   const S32 node = shapeData ? shapeData->eyeNodeIndex : -1;
   if (shapeInst && node >= 0 && node < S32(shapeInst->nodeTransforms().size()))
      eye = shapeInst->nodeTransforms()[node].getPosition();
   // Node positions are in unscaled shape space, so the object's scale is applied here by
   // component.
   const Point3F& scale = getScale();
   turn.setPosition(Point3F(eye.x * scale.x, eye.y * scale.y, eye.z * scale.z));
   out->mul(render ? getRenderTransform() : transformRef(), turn);
}

void Player::eyeNodeTransform(MatrixF* out)
{
   playerEyeNodeTransform(out, false);
}

void Player::renderEyeNodeTransform(MatrixF* out)
{
   playerEyeNodeTransform(out, true);
}

// Shifts the eye by the offset from the image's eye mount node to its eye node, measured in eye
// space. With the nodes at (0, 0.2, 0) and (0, 0.2, 0.1), the view moves 0.1 along its own up
// axis. Rotation is unaffected.
void Player::offsetEyeByImage(MatrixF* eye, bool render)
{
   if (!isFirstPersonView())
      return;
   // The first slot that qualifies decides the shift and ends the search, so shifts of several
   // images do not add up.
   for (S32 slot = 0; slot < MaxImageSlots; slot++)
   {
      const ShapeBaseImageData* image = mountedImage(slot);
      // On the server, a simulation query skips images that are not animated there.
      if (!image || !image->useEyeNode || (!render && !image->animateOnServer && !isClientObject()))
         continue;
      const U32 k = imageShapeIndexFor(slot);
      TSShapeInstance* instance = images[slot].shapeInstances[k];
      const S32 mountNode = image->eyeMountNodeIndex[k];
      const S32 eyeNode = image->imageEyeNodeIndex[k];
      if (!instance || mountNode < 0 || eyeNode < 0 || mountNode >= S32(instance->nodeTransforms().size()) ||
          eyeNode >= S32(instance->nodeTransforms().size()))
         continue;
      MatrixF shift;
      shift.setPosition(instance->nodeTransforms()[eyeNode].getPosition() -
                        instance->nodeTransforms()[mountNode].getPosition());
      eye->mul(shift);
      return;
   }
}

// Unlike eyeNodeTransform, this includes the image's shift. Drawing a weapon on the eye uses the
// unshifted node version, so the image does not follow its own offset.
void Player::eyeTransform(MatrixF* out)
{
   playerEyeNodeTransform(out, false);
   offsetEyeByImage(out, false);
}

void Player::renderEyeTransform(MatrixF* out)
{
   playerEyeNodeTransform(out, true);
   offsetEyeByImage(out, true);
}

void Player::cameraParameters(F32* minDist, F32* maxDist, Point3F* offset, MatrixF* rotation)
{
   // A player who controls the object it is mounted on sees through that object's camera settings.
   ShapeBase* control = controlledObject;
   if (control && control == mountParent())
   {
      control->cameraParameters(minDist, maxDist, offset, rotation);
      return;
   }
   // Distances grow with the Y scale; without shape data both are zero.
   const F32 scale = getScale().y;
   *minDist = shapeData ? shapeData->cameraMinDist * scale : 0.0f;
   *maxDist = shapeData ? shapeData->cameraMaxDist * scale : 0.0f;
   offset->set(0.0f, 0.0f, 0.0f);
   rotation->setIdentity();
}

// --- muzzle --------------------------------------------------------------------------------------

void Player::muzzleTransform(S32 slot, MatrixF* out)
{
   playerMuzzleTransform(slot, false, out);
}

void Player::renderMuzzleTransform(S32 slot, MatrixF* out)
{
   playerMuzzleTransform(slot, true, out);
}

// Looks for an obstacle between the image's mount position and its retraction point. On a hit, the
// muzzle keeps the retraction's orientation but sits at the hit: with the ends 1 unit apart and t
// = 0.4, it is 0.4 from the mount. Otherwise the parent class supplies the usual muzzle.
void Player::playerMuzzleTransform(S32 slot, bool render, MatrixF* out)
{
   const bool freelook = eyeUsesFreelook;
   eyeUsesFreelook = false;
   MatrixF retraction, mount;
   if (render)
   {
      renderRetractionTransform(slot, &retraction);
      renderImageTransform(slot, false, &mount);
   }
   else
   {
      retractionTransform(slot, &retraction);
      imageTransform(slot, &mount);
   }
   // The player's own collision is off during the trace so that the ray cannot stop on the player.
   // An early return added before resumeCollision would leave it off, and the free-look flag
   // cleared.
   suspendCollision();
   RayHitInfo hit;
   const Point3F from = mount.getPosition();
   const Point3F to = retraction.getPosition();
   if (damageState == Enabled && containerOf(this).traceRay(from, to, CollisionMoveMask, &hit))
   {
      *out = retraction;
      out->setPosition(from + (to - from) * hit.t);
   }
   else if (render)
      Parent::renderMuzzleTransform(slot, out);
   else
      Parent::muzzleTransform(slot, out);
   resumeCollision();
   eyeUsesFreelook = freelook;
}

VectorF Player::muzzleDirection(S32 slot)
{
   // The aim is corrected from the eye as it looks without the free-look yaw.
   const bool freelook = eyeUsesFreelook;
   eyeUsesFreelook = false;
   const VectorF aim = Parent::muzzleDirection(slot);
   // Puts back the saved value rather than true, so a caller that had already turned free look off
   // keeps it off.
   eyeUsesFreelook = freelook;
   return aim;
}

// --- drawing -----------------------------------------------------------------------------------

void Player::submitRenderInstances(SceneRenderState* state)
{
   if (sRenderCollision && state->getRenderPass())
   {
      RenderPassManager* pass = state->getRenderPass();
      ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
      inst->clear();
      inst->type = RenderInstType::Editor().key();
      inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &Player::drawCollisionBox);
      pass->addInstance(inst);
   }
   // In the local player's first-person view the body is left out of the diffuse pass unless the
   // datablock asks for it. Other passes, such as shadows, still draw it. The two static switches
   // can hide the body and the items in that view.
   bool drawBody = true, drawImages = true;
   GameConnection* connection = GameConnection::getConnectionToServer();
   if (connection && connection->getControlObject() == this && connection->isFirstPerson())
   {
      drawBody =
          ((playerData && playerData->renderFirstPerson) || !state->isDiffusePass()) && sRenderMyPlayer;
      drawImages = sRenderMyItems;
   }
   submitShapeRender(state, drawBody, drawImages);
}

void Player::drawMountedImage(S32 slot, TSRenderOptions& options, SceneRenderState* state)
{
   const ShapeBaseImageData* image = mountedImage(slot);
   const bool shadow = state->isShadowPass();
   // Shadows use shape 0 whatever the view is, and the same index selects the matching nodes and
   // transforms below.
   const U32 k = shadow ? 0 : imageShapeIndexFor(slot);
   TSShapeInstance* instance = images[slot].shapeInstances[k];
   if (!image || !instance)
      return;
   const bool onEyeNode = image->useEyeNode && image->eyeMountNodeIndex[k] != -1;
   MatrixF world;
   // In first person the image hangs on the eye if it has an eye offset or an eye mount node;
   // otherwise it hangs on the body's mount point as in third person.
   if (!shadow && isFirstPersonView() && (image->eyeOffsetSet || onEyeNode))
   {
      MatrixF eye;
      renderEyeNodeTransform(&eye);
      MatrixF offset = image->eyeOffset;
      if (onEyeNode)
      {
         const S32 node = image->eyeMountNodeIndex[k];
         offset =
             node < S32(instance->nodeTransforms().size()) ? instance->nodeTransforms()[node] : MatrixF();
         // The inverse puts the image's eye mount node exactly on the eye, wherever that node lies
         // in the shape.
         offset.inverse();
      }
      world.mul(eye, offset);
      // Push-back is measured for slot 0 alone, so other slots stay where they are.
      if (slot == 0)
      {
         // Pulled back along the weapon, by as much of it as stands inside a wall.
         MatrixF mount, retraction;
         renderImageTransform(0, false, &mount);
         renderRetractionTransform(0, &retraction);
         world.setPosition(world.getPosition() +
                           (mount.getPosition() - retraction.getPosition()) * imagePushback);
      }
   }
   else
   {
      MatrixF mount;
      renderMountPointTransform(image->mountPoint, MatrixF(), &mount);
      world.mul(mount, image->imageMountTransform[k]);
   }
   GFXDevice* device = GFXDevice::get();
   device->pushWorldMatrix();
   device->setWorldMatrix(world);
   instance->refreshDetail(instance->getCurrentDetail());
   instance->draw(options);
   // Arms go with image shape 1 and are drawn before the world matrix is popped, so they share the
   // weapon's placement. Slots beyond ArmSlots have none.
   if (!shadow && k == 1 && slot < PlayerData::ArmSlots)
      if (TSShapeInstance* arms = armShapeInst[slot])
      {
         arms->refreshDetail(arms->getCurrentDetail());
         arms->draw(options);
      }
   device->popWorldMatrix();
}

void Player::drawCollisionBox(ObjectRenderInst*, SceneRenderState*, MatInstance*)
{
   GFXDebugEventScope event(ColorF(1.0f, 0.0f, 1.0f, 1.0f), "Player_renderConvex");
   boxConvex.drawWorkingList();
}

void Player::afterRenderSubmit()
{
   refreshWeaponBackFraction();
}

// Stores the part of the line from retraction point to mount that lies past the first obstacle. A
// hit at t = 0.75 gives 0.25; a clear line or an empty slot 0 gives 0. drawMountedImage multiplies
// its shift by this value.
void Player::refreshWeaponBackFraction()
{
   if (!mountedImage(0))
   {
      imagePushback = 0.0f;
      return;
   }
   MatrixF mount, retraction;
   imageTransform(0, &mount);
   retractionTransform(0, &retraction);
   suspendCollision();
   RayHitInfo hit;
   const bool blocked =
       containerOf(this).traceRay(retraction.getPosition(), mount.getPosition(), kPushbackMask, &hit);
   resumeCollision();
   imagePushback = blocked && hit.t < 1.0f ? 1.0f - hit.t : 0.0f;
}

// --- sounds ----------------------------------------------------------------------------------------

void Player::playSoundOnce(SFXTrack* track)
{
   // A null track is silently ignored, so callers can pass datablock entries without testing them.
   if (!track)
      return;
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->playOneShot(track, &transformRef());
}

void Player::emitFootfallSound(bool leftFoot, Material* material, SceneObject* object)
{
   if (!playerData)
      return;
   PlayerData& data = *playerData;
   // Water is tested first and hides the surface sounds. With a footstepSplashHeight of 0.3, a
   // submersion of 0.2 splashes, 0.6 wades and 1.0 counts as under water.
   if (submersion > 0.0f)
   {
      if (submersion < data.footstepSplashHeight)
         playSoundOnce(data.sound[PlayerData::FootShallowSplash]);
      else if (submersion < 1.0f)
         playSoundOnce(data.sound[PlayerData::FootWading]);
      else if (leftFoot)
      {
         // Under water only the left foot sounds, with its bubbles.
         playSoundOnce(data.sound[PlayerData::FootUnderWater]);
         playSoundOnce(data.sound[PlayerData::FootBubbles]);
      }
      return;
   }
   // The material's own track wins over its sound id.
   if (material && material->mFootstepSoundCustom)
   {
      playSoundOnce(material->mFootstepSoundCustom);
      return;
   }
   S32 index = material ? material->mFootstepSoundId : -1;
   // An id of -1, or no material, means the surface does not say. A vehicle then sounds as index 2
   // and anything else stays silent.
   if (index == -1)
      index = object && (object->getTypeMask() & VehicleObjectType) ? 2 : -1;
   // The index is added to the first footstep sound, so the range check keeps odd material ids
   // from reading other entries.
   if (index >= 0 && index <= 3)
      playSoundOnce(data.sound[PlayerData::FootSoft + index]);
}

void Player::emitImpactSound()
{
   // Landing in water makes no surface sound here, but the request is still cleared below.
   if (playerData && submersion == 0.0f)
   {
      const Point3F foot = transformRef().mulP(Point3F(playerData->decalOffset, 0.0f, 0.0f));
      RayHitInfo hit;
      // The ray starts slightly above the foot so that a foot resting exactly on the surface still
      // finds it.
      if (containerOf(this).traceRay(foot + Point3F(0.0f, 0.0f, 0.01f), foot - Point3F(0.0f, 0.0f, 2.0f),
                                     kSurfaceMask, &hit))
      {
         Material* material = materialOf(hit);
         if (material && material->mImpactSoundCustom)
            playSoundOnce(material->mImpactSoundCustom);
         else
         {
            // Only an id of 0 (or no material) falls back to a vehicle's metal; -1 means silence.
            S32 index = material ? material->mImpactSoundId : 0;
            if (index == 0)
               index = hit.object && (hit.object->getTypeMask() & VehicleObjectType) ? 2 : -1;
            if (index >= 1 && index <= 3)
               playSoundOnce(playerData->sound[PlayerData::ImpactSoft + index]);
         }
      }
   }
   // Cleared on each path, because advanceFrame calls this method for as long as the value is not
   // zero.
   pendingImpactSound = 0;
}

void Player::stepFootfallEffects()
{
   if (!shapeInst || !playerData)
      return;
   F32 offset;
   bool left;
   // Trigger 1 marks the left foot and trigger 2 the right. The sign of the offset picks the side
   // of the body, scaled with its width.
   if (shapeInst->getTriggerState(1))
   {
      offset = -playerData->decalOffset * getScale().x;
      left = true;
   }
   else if (shapeInst->getTriggerState(2))
   {
      offset = playerData->decalOffset * getScale().x;
      left = false;
   }
   else
      return;
   // The render transform is used so that prints and puffs appear under the foot as drawn. If the
   // ray finds nothing, the footstep also makes no sound.
   const Point3F foot = getRenderTransform().mulP(Point3F(offset, 0.0f, 0.0f));
   RayHitInfo hit;
   if (!containerOf(this).traceRay(foot + Point3F(0.0f, 0.0f, 0.01f), foot - Point3F(0.0f, 0.0f, 2.0f),
                                   kSurfaceMask, &hit))
      return;
   Material* material = materialOf(hit);
   if (material && material->mShowFootprints && playerData->decalData && DecalManager::instance)
   {
      const MatrixF& transform = transformRef();
      DecalManager::instance->addDecalInstance(hit.point, transform.getColumn(2), transform.getColumn(0),
                                               playerData->decalData, getScale().y);
   }
   // The ray is 2.01 long, so t up to 0.5 means ground within about 1 unit below the foot. Dust
   // also needs dry feet and a material that allows it.
   if (hit.t <= 0.5f && submersion == 0.0f && material && material->mShowDust)
      spawnFootPuff(foot, *material);
   emitFootfallSound(left, material, hit.object);
}

void Player::spawnFootPuff(const Point3F& foot, const Material& material)
{
   ParticleEmitterData* data = playerData ? playerData->footPuffEmitter : nullptr;
   if (!data)
      return;
   ParticleEmitter* emitter = new ParticleEmitter();
   emitter->onNewDataBlock(data, false);
   // The surface's two colours, fading out to white.
   const ColorF colors[4] = {material.mEffectColor[0], material.mEffectColor[1],
                             ColorF(1.0f, 1.0f, 1.0f, 0.0f), ColorF(1.0f, 1.0f, 1.0f, 0.0f)};
   emitter->setColors(colors);
   // Until registration succeeds the emitter belongs to this method, which must delete it on
   // failure. Afterwards deleteWhenEmpty ends its life once its particles are gone.
   if (!emitter->registerWithSim())
   {
      Con::warnPrintf("Could not register emitter for particle of class: %s",
                      data->getName() ? data->getName() : "");
      delete emitter;
      return;
   }
   emitter->emitParticles(foot, Point3F(0.0f, 0.0f, 1.0f), playerData->footPuffRadius,
                          Point3F(0.0f, 0.0f, 0.0f), playerData->footPuffNumParts);
   emitter->deleteWhenEmpty();
}

// --- water -------------------------------------------------------------------------------------

void Player::detectWaterEntrySplash()
{
   if (!playerData)
      return;
   const F32 speed = linearVelocity.len();
   // Slow or mounted players are ruled out first, before the costlier water queries.
   if (speed < playerData->splashVelocity || mountParent())
      return;
   const Point3F position = transformRef().getPosition();
   const Point3F moved = position - lastRenderPos;
   if (std::fabs(moved.x) < 1e-4f && std::fabs(moved.y) < 1e-4f && std::fabs(moved.z) < 1e-4f)
      return;
   // A splash needs a crossing: under water now and not at the last drawn position. Someone
   // already swimming therefore does not splash again.
   if (!pointUnderWater(position) || pointUnderWater(lastRenderPos))
      return;
   // The test compares a cosine with the angle over 360, as the datablock's documentation has it.
   if (mDot(linearVelocity / speed, Point3F(0.0f, 0.0f, -1.0f)) < playerData->splashAngle / 360.0f)
      return;
   // With a splashAngle of 45 the limit just passed is 0.125, which admits motion up to about 83
   // degrees away from straight down.
   RayHitInfo hit;
   if (containerOf(this).traceRay(lastRenderPos, position, WaterObjectType, &hit))
   {
      spawnSplash(hit.point, speed);
      // Restarting the timer lets emitWaterParticles release bubbles until bubbleEmitTime has
      // passed.
      bubbleTimer = 0.0f;
   }
}

void Player::spawnSplash(const Point3F& point, F32 speed)
{
   if (!playerData)
      return;
   PlayerData& data = *playerData;
   if (speed >= data.hardSplashSoundVelocity)
      playSoundOnce(data.sound[PlayerData::ImpactWaterHard]);
   else if (speed >= data.mediumSplashSoundVelocity)
      playSoundOnce(data.sound[PlayerData::ImpactWaterMedium]);
   else
      playSoundOnce(data.sound[PlayerData::ImpactWaterEasy]);
   // The sound has already played, so a datablock without a splash effect is still heard.
   if (!data.splash)
      return;
   Splash* splash = new Splash();
   splash->onNewDataBlock(data.splash, false);
   MatrixF at = transformRef();
   at.setPosition(point);
   splash->setTransform(at);
   splash->setInitialState(point, Point3F(0.0f, 0.0f, 1.0f), 1.0f);
   // A splash that fails to register is still owned here and has to be deleted.
   if (!splash->registerWithSim())
      delete splash;
}

void Player::emitWaterParticles(F32 dt)
{
   if (!playerData)
      return;
   PlayerData& data = *playerData;
   bubbleTimer += dt;
   const Point3F position = getRenderTransform().getPosition();
   // Bubbles are spread along the path since the last frame, with the frame time in milliseconds
   // as the emission time.
   if (bubbleTimer < data.bubbleEmitTime)
      if (ParticleEmitter* bubbles = splashEmitters[2])
         bubbles->emitParticles(lastRenderPos, position, Point3F(0.0f, 0.0f, 1.0f), linearVelocity,
                                U32(dt * 1000.0f));
   // Froth forms at the surface, so it needs water whose surface is not above the player's box.
   // Moving the start point along meanwhile stops the next froth from stretching back to an old
   // contact.
   if (!currentWaterObject() || liquidSurfaceZ > getWorldBox().maxExtents.z)
   {
      splashCheckPos = lastRenderPos;
      return;
   }
   const Point3F contact(position.x, position.y, liquidSurfaceZ);
   F32 speed = linearVelocity.len();
   if (speed < data.splashVelEpsilon)
      speed = 0.0f;
   // Counted within a bound before the conversion: the factor comes from the datablock.
   F32 particles = data.splashFreqMod * speed * dt;
   // A swimmer at rest still stirs the water, as if moving at speed 2. With a splashFreqMod of 300
   // and a frame of 0.016 s that gives 9.6, cut to 9.
   if (isSwimming && speed == 0.0f)
      particles = data.splashFreqMod * 2.0f * dt;
   const S32 count = S32(std::clamp(particles, 0.0f, 100000.0f));
   // The emitter takes a time, so the count is multiplied by the ejection period: 9 particles at
   // 10 ms each ask for 90 ms. A missing entry or a period below 1 counts as 1 ms.
   for (S32 i = 0; i < 2; i++)
      if (ParticleEmitter* froth = splashEmitters[i])
         if (count > 0)
            froth->emitParticles(
                splashCheckPos, contact, Point3F(0.0f, 0.0f, 1.0f), linearVelocity,
                U32(count) *
                    U32(std::max(data.splashEmitterList[i] ? data.splashEmitterList[i]->ejectionPeriodMS : 1,
                                 1)));
   // The next frame's froth starts where this one ended, which keeps the trail unbroken.
   splashCheckPos = contact;
}

void Player::refreshWaterSounds(F32)
{
   // Both loops need a fully submerged, Enabled player; surfacing or dying stops them.
   if (submersion < 1.0f || damageState != Enabled)
   {
      for (SFXSource* source : {bubblesSource, breathSource})
         if (source && source->isPlaying())
            source->stop();
      return;
   }
   if (bubblesSource)
   {
      // Bubbles sound only while moving faster than 1, whereas breathing goes on at rest.
      if (linearVelocity.len() > 1.0f)
      {
         if (!bubblesSource->isPlaying())
            bubblesSource->play();
         bubblesSource->setTransform(transformRef());
      }
      else if (bubblesSource->isPlaying())
         bubblesSource->stop();
   }
   if (breathSource)
   {
      // Starting only when silent keeps the loop from restarting each frame, while the transform
      // is refreshed every time so the sound follows the player.
      if (!breathSource->isPlaying())
         breathSource->play();
      breathSource->setTransform(transformRef());
   }
}
