#pragma once

// ShapeBase: the networked game object that owns an animated shape described by a ShapeBaseData.
// It carries damage and energy with their repair and recharge, four script-driven animation
// threads, four sound slots, four mounted-image slots with their state machines, cloak, fade,
// name, skin and mesh-visibility state, and replicates them to clients through its update bits.
// Servers decide and raise the datablock's callbacks; clients change the same state only from the
// update stream and run the per-frame steps.
//
// Every step that raises a script callback holds the object (and the other object of a contact)
// through the call and stops at once when the script deleted it.
//
// Update of a ShapeBase, after GameBase's (mask bits: 0x40 name, 0x80 damage, 0x200 cloak, control
// and fade, 0x400 energy, 0x800 invincible effect, 0x1000 skin, 0x2000 hidden meshes,
// 0x4000 << i sound slot i, 0x40000 << i thread slot i, 0x400000 << i image slot i):
//    1  any of 0x3FFFEC0; clear ends the part
//    1  damage; set: 6-bit unit damage / maxDamage, 2 state, 9 + 8 damage vector
//    1  any thread; set: per slot 1 (sequence or destroyed, and its bit); set: 6 sequence, 2 state,
//       F32 time scale, F32 position, 1 finished
//    1  any sound; set: per slot 1 its bit; set: 1 active; set: 10 track id - 3
//    1  any image; set: per slot 1 its bit; set: 1 has an image (then 10 id - 3), string handles
//       skin tag and script prefix, 1 animate all shapes, 11 inputs (wet, motion, ammo, loaded,
//       target, trigger, alt trigger, generic 0..3), 3 x 3 fire, alt-fire and reload serials,
//       3 current state fires, alt-fires, reloads
//    1  any of 0x3E40; clear ends the part
//    1  cloak; set: 1 cloaked, 1 controlled, 1 fading; fading: 1 fade out, F32 duration; else
//       1 fully visible
//    1  name; set: string handle
//    1  energy; set: 9 + 8 direction, 5-bit unit energy fraction
//    1  invincible; set: F32 duration, F32 pulse rate
//    1  meshes; set: bit array
//    1  skin; set: string handle
// Main thread only.

#include "collision/convex.h"
#include "core/util/bitArray.h"
#include "gameObjects/effects/particleEmitter.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/shapeBaseData.h"
#include "gameObjects/shapeImageData.h"
#include "lighting/sceneLight.h"
#include "sim/netStringTable.h"

class CameraFX;
class CubeReflector;
class LightInfo;
class MatInstance;
class Material;
class MRandomLCG;
class SceneRenderState;
class SFXSource;
class SFXTrack;
class TSShapeInstance;
class TSThread;
class WaterQueryBody;
struct Move;
struct ObjectRenderInst;
struct TSRenderOptions;

class ShapeBase : public GameBase, public ISceneLight
{
   typedef GameBase Parent;

public:
   DECLARE_CONOBJECT(ShapeBase);
   static void initPersistFields();
   static void consoleInit();

   enum UpdateMask : U32
   {
      /// The bit a network extension's state goes under (SceneObjectNetExtension).
      ExtensionMask = GameBase::NextFreeMask,
      NameMask = 0x40,
      DamageMask = 0x80,
      CloakMask = 0x200,
      EnergyMask = 0x400,
      InvincibleMask = 0x800,
      SkinMask = 0x1000,
      MeshHiddenMask = 0x2000,
      SoundMaskN = 0x4000,
      ThreadMaskN = 0x40000,
      ImageMaskN = 0x400000,
      SoundMasks = SoundMaskN * 0xF,
      ThreadMasks = ThreadMaskN * 0xF,
      ImageMasks = ImageMaskN * 0xF,
      /// Everything the shape part writes, and the part after the slot blocks.
      ShapeMasks = 0x3FFFEC0,
      AppearanceMasks = 0x3E40,
      NextFreeMask = 0x4000000,
   };

   enum DamageState : S32
   {
      Enabled = 0,
      Disabled = 1,
      Destroyed = 2,
      NumDamageStates = 3,
   };
   static const char* damageStateName(DamageState state);

   enum ThreadState : S32
   {
      Play = 0,
      Stop = 1,
      Pause = 2,
      Destroy = 3,
   };

   static const S32 MaxScriptThreads = 4;
   static const S32 MaxSoundSlots = 4;
   static const S32 MaxImageSlots = 4;
   static const S32 MaxTriggerKeys = 6;
   /// Sequence indices travel in 6 bits.
   static const S32 MaxSequenceIndex = 62;
   /// A one-shot sound slot lapses on servers this long after it started.
   static const U32 OneShotSoundMS = 500;

   struct ShapeAnimSlot
   {
      TSThread* tsThread = nullptr;
      ThreadState state = Stop;
      S32 sequence = -1;
      F32 timeScale = 1.0f;
      bool finished = false;
      F32 position = -1.0f;
   };

   struct ShapeSoundSlot
   {
      bool active = false;
      U32 expiresAt = 0;
      SFXTrack* track = nullptr;
      /// On clients the received datablock id until the slot is refreshed.
      S32 trackId = 0;
      SFXSource* source = nullptr;
   };

   /// A particle emitter a state started, following a node of the image while it emits.
   struct ImageEmitterEntry
   {
      S32 emitNode = -1;
      F32 emitTimeLeft = 0.0f;
      SimObjectPtr<ParticleEmitter> emitterObject;
   };
   static const S32 MaxStateEmitters = 3;

   /// One of the four mounted-image slots; its code lives in shapeBaseImage.cpp, its animation,
   /// emitters and sounds in shapeBaseImageEffects.cpp.
   struct ImageSlot
   {
      ImageSlot();

      /// Starts a state's sound (clients): the oldest goes first when more than
      /// "maxConcurrentSounds" already play.
      void addStateSound(SFXSource* source);
      /// Drops the sounds that have stopped and moves the others to 'transform'.
      void refreshSounds(const MatrixF& transform);
      void stopAllSounds();
      /// Lets the emitters die out and forgets them.
      void releaseEmitters();

      ShapeBaseImageData* image = nullptr;
      const ShapeBaseImageData::StateData* currentState = nullptr;
      /// NoPendingImage when nothing waits.
      ShapeBaseImageData* pendingImage;
      NetStringRef skinTag;
      NetStringRef pendingSkinTag;
      NetStringRef scriptAnimPrefix;
      String appliedSkin;
      bool loadedState = false;
      bool pendingLoaded = false;
      F32 stateTimeLeft = 0.0f;
      F32 leftoverDt = 0.0f;
      /// Entries into the fire, alternate-fire and reload states, modulo 8.
      U32 fireSerial = 0;
      U32 altFireSerial = 0;
      U32 reloadSerial = 0;
      bool triggerState = false;
      bool altTriggerState = false;
      bool ammoState = false;
      bool targetState = false;
      bool wetState = false;
      bool motionState = false;
      bool genericTriggerState[ShapeBaseImageData::MaxGenericTriggers] = {};
      TSShapeInstance* shapeInstances[ShapeBaseImageData::MaxShapes] = {};
      TSThread* ambientThreads[ShapeBaseImageData::MaxShapes] = {};
      TSThread* stateThreads[ShapeBaseImageData::MaxShapes] = {};
      TSThread* flashThreads[ShapeBaseImageData::MaxShapes] = {};
      TSThread* spinThreads[ShapeBaseImageData::MaxShapes] = {};
      bool animateAllShapesNow = false;
      bool forceAnimateAllShapes = false;
      U32 activeShapeIndex = 0;
      U32 lightStartTime = 0;
      /// The slot's light (clients), made at its first submission.
      LightInfo* lightRecord = nullptr;
      /// Sounds the states started, oldest first (clients).
      Vector<SimObjectPtr<SFXSource>> activeSounds;
      ImageEmitterEntry stateEmitters[MaxStateEmitters];
      /// A state cycle was reported for this mount.
      bool cycleReported = false;
   };
   /// Stands for "nothing pending": never null, never a datablock.
   static ShapeBaseImageData* const NoPendingImage;
   /// Limits of one state entry and of one time step: a cycle stops there.
   static const U32 MaxStateEntries = 31;
   static const U32 MaxStatePasses = 256;

   ShapeBase();
   ~ShapeBase() override;

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   void onWatchedObjectDeleted(SimObject* object) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   F32 updatePriority(ScopeQuery* query, U32 updateMask, S32 skipCount) override;
   /// Scopes from this object's eye: the connection's control-camera FOV, the eye transform's
   /// position and forward axis, the scene's visible distance.
   void queryScope(NetConnection* connection, ScopeQuery* query) override;
   void markHidden(bool hidden) override;
   void onMount(SceneObject* parent, S32 node) override;
   void onUnmount(SceneObject* parent, S32 node) override;
   F32 massOf() const override { return massTotal; }
   void beforeSceneRemove() override;
   void tickStep(const Move* move) override { tick(move); }
   void advanceFrame(F32 seconds) override;

   // --- GameBase queries ----------------------------------------------------------------------------
   void writeControlState(GameConnection* connection, BitStream* stream) override;
   void readControlState(GameConnection* connection, BitStream* stream) override;
   GameBase* controllingObject() override { return controllerShape; }
   /// Also decides again whether the images animate both their shapes.
   void assignControllingConnection(GameConnection* connection) override;
   F32 defaultCameraFovValue() override { return shapeData ? shapeData->cameraDefaultFov : 90.0f; }
   F32 cameraFovValue() override { return cameraFovDegrees; }
   void assignCameraFov(F32 fov) override;
   bool isCameraFovInRange(F32 fov) override;
   bool usesEyePoint() override { return shapeData && shapeData->useEyePoint; }
   bool isFirstPersonOnly() override { return shapeData && shapeData->firstPersonOnly; }
   F32 damageFlashLevel() override { return flashLevel; }
   F32 whiteOutLevel() override { return whiteOutLevelValue; }
   WaterObject* currentWaterObject() override;
   /// Whether the water the container query last found holds a world point; false without water.
   bool pointUnderWater(const Point3F& point);

   /// One 32 ms step (see the source for its order).
   void tick(const Move* move);

   // --- view and drawing (shapeBaseRender.cpp) -------------------------------------------------------
   /// The eye: the eye node of the shape when it has one, else the object's transform.
   virtual void eyeTransform(MatrixF* out) { eyeNodeTransform(out); }
   /// The same from the render transform.
   virtual void renderEyeTransform(MatrixF* out) { renderEyeNodeTransform(out); }
   virtual void eyeNodeTransform(MatrixF* out);
   virtual void renderEyeNodeTransform(MatrixF* out);
   /// The third-person camera's distances, offset and rotation.
   virtual void cameraParameters(F32* minDist, F32* maxDist, Point3F* offset, MatrixF* rotation);
   void eyeCameraTransform(F32* position, MatrixF* out) override;
   /// The field of view the engine callback or the script method "validateCameraFov" accepts.
   F32 validateCameraFov(F32 fov);
   bool isFirstPersonView();
   /// Mount points from the datablock's mount nodes; SceneObject's for an index without one.
   void mountPointTransform(S32 node, const MatrixF& offset, MatrixF* out) const override;
   void renderMountPointTransform(S32 node, const MatrixF& offset, MatrixF* out) const override;
   /// Mount point 'slot' (0..3) in the world; the identity for any other slot.
   MatrixF getSlotTransform(S32 slot);
   /// Mount point 31's position; the origin when the shape has no "AIRepairNode".
   Point3F getAIRepairPoint();
   void submitRenderInstances(SceneRenderState* state) override;
   void submitShapeRender(SceneRenderState* state, bool drawShape, bool drawImages);
   /// Slot -1 is the shape itself.
   void drawShapeOrImage(SceneRenderState* state, S32 slot);
   virtual void afterRenderSubmit() {}
   /// With sRenderDebug on: queues a wire frame for the slot's image bounds, or (slot -1) the object
   /// box.
   void submitDebugBox(SceneRenderState* state, S32 slot);
   /// Draws one queued wire frame: the object box at the render transform or the image shape's
   /// bounds at its render transform.
   void drawDebugBox(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);
   /// Clients: the cube reflection of the datablock's "cubeReflectorDesc", remade on a switch.
   void refreshReflector();
   void releaseReflector();
   /// Frame stamp (SceneManager::frameStamp) of the last frame that submitted this shape or in
   /// which an update from the server reached it.
   U32 lastRenderStamp = 0;
   CubeReflector* envReflector = nullptr;
   /// Water and physical zones over the world box: coverage, liquid, drag, buoyancy, force and
   /// gravity scale.
   void refreshContainerState();
   void assignControllerShape(ShapeBase* controller);
   /// The datablock's mass (image masses join later) and its inverse.
   void recomputeMass();

   // --- mounted images (shapeBaseImage.cpp) ----------------------------------------------------------
   /// mountImage: only drops a pending change when the image and skin are already mounted.
   virtual bool requestImageMount(ShapeBaseImageData* image, S32 slot, bool loaded, NetStringHandle skinTag);
   virtual void mountImageWithState(S32 slot, ShapeBaseImageData* image, NetStringHandle skinTag, bool loaded,
                                    bool ammo, bool trigger, bool altTrigger, bool motion, bool generic0,
                                    bool generic1, bool generic2, bool generic3, bool target);
   /// unmountImage: false for an empty slot.
   virtual bool releaseImageSlot(S32 slot);
   void clearImageSlot(S32 slot);
   void enterImageState(S32 slot, S32 state, bool forced);
   void stepImageState(S32 slot, F32 dt);
   void callStateScript(S32 slot, const char* method);
   U32 imageShapeIndexFor(S32 slot);
   S32 imageNodeIndex(S32 slot, const char* name);
   void refreshAnimateAllShapes(S32 slot);

   // --- image animation, emitters and sounds (shapeBaseImageEffects.cpp) ----------------------------
   /// Starts the current state's sequence on every animated shape of the slot; no previous state
   /// means a new script prefix, which blends to the sequence it selects.
   void playImageStateSequence(S32 slot, U32 shapeIndex, const ShapeBaseImageData::StateData* previous);
   /// Clients, each frame after the state step: threads, arm threads, sounds and emitters.
   void advanceImageSlot(S32 slot, F32 dt);
   /// Clients: starts the state's emitter, or extends the one of the same state still running.
   void spawnStateEmitter(S32 slot, const ShapeBaseImageData::StateData& state);
   /// The sequence the mounting shape's and the script's prefixes select for 'sequence' of image
   /// shape 'shapeIndex'; 'sequence' itself when neither names one the shape has.
   S32 prefixedImageSequence(S32 slot, U32 shapeIndex, S32 sequence);
   /// Whether the slot's shape 'shapeIndex' animates now ('activeIndex' is the slot's shape index).
   bool isImageShapeAnimated(S32 slot, U32 shapeIndex, U32 activeIndex) const;

   // --- image geometry (shapeBaseImageGeometry.cpp): world matrices; an empty slot gives the
   // object's transform (the render variants its render transform). The render variants never
   // bring an image's instance up to date.
   virtual void retractionTransform(S32 slot, MatrixF* out);
   virtual void muzzleTransform(S32 slot, MatrixF* out);
   virtual void imageNodeTransformByName(S32 slot, const char* name, MatrixF* out);
   /// Node -1 is the image's own transform.
   virtual void imageNodeTransform(S32 slot, S32 node, MatrixF* out);
   virtual void imageTransform(S32 slot, MatrixF* out);
   virtual void renderRetractionTransform(S32 slot, MatrixF* out);
   virtual void renderMuzzleTransform(S32 slot, MatrixF* out);
   virtual void renderImageNodeTransformByName(S32 slot, const char* name, MatrixF* out);
   virtual void renderImageNodeTransform(S32 slot, S32 node, MatrixF* out);
   /// 'plain' places the image by its mount point even where an eye offset would apply.
   virtual void renderImageTransform(S32 slot, bool plain, MatrixF* out);
   virtual VectorF renderMuzzleDirection(S32 slot);
   virtual Point3F renderMuzzlePoint(S32 slot);
   Point3F muzzlePoint(S32 slot);
   /// The muzzle's forward axis, corrected towards what the controlling client looks at when the
   /// image asks for it.
   virtual VectorF muzzleDirection(S32 slot);
   /// The direction from the muzzle to the point the eye camera looks at (pushed out to
   /// "SB::FullCorrectionDistance"); false when the muzzle is within 0.2 of it.
   bool aimAtEyeTarget(const MatrixF& muzzle, VectorF* out);
   /// Registers the lights of the mounted images with the manager.
   void registerImageLights(LightManager* manager, bool staticLighting);
   void submitLights(LightManager* manager, bool staticLighting) override;
   /// Draws a slot's image shape at its render transform.
   virtual void drawMountedImage(S32 slot, TSRenderOptions& options, SceneRenderState* state);

   ShapeBaseImageData* mountedImage(S32 slot) const { return images[slot].image; }
   /// Null when nothing is pending.
   ShapeBaseImageData* pendingImageOf(S32 slot) const;
   S32 mountSlotOf(ShapeBaseImageData* image) const;
   bool isImageMounted(ShapeBaseImageData* image) const { return mountSlotOf(image) != -1; }
   const char* imageStateName(S32 slot) const;
   bool imageHasState(S32 slot, const char* name) const;
   bool isImageFiring(S32 slot) const;
   bool isImageAltFiring(S32 slot) const;
   bool isImageReloading(S32 slot) const;
   bool imageTrigger(S32 slot) const;
   bool imageAltTrigger(S32 slot) const;

   void setImageTrigger(S32 slot, bool on);
   void setImageAltTrigger(S32 slot, bool on);
   void setImageAmmo(S32 slot, bool on);
   void setImageLoaded(S32 slot, bool on);
   void setImageTarget(S32 slot, bool on);
   void setImageGenericTrigger(S32 slot, S32 trigger, bool on);
   void setImageScriptAnimPrefix(S32 slot, NetStringHandle prefix);

   // Hooks for classes that follow their images (the player); empty here.
   virtual const char* imageAnimPrefixFor(S32 slot, S32 shapeIndex) { return ""; }
   virtual void refreshImagePrefixedThreads(S32 slot, bool emptied) {}
   virtual void playImageRecoil(S32 slot, ShapeBaseImageData::StateData::RecoilState recoil) {}
   virtual void playImageStateAnimation(S32 slot, const char* sequence, bool forward, bool scale, F32 seconds)
   {
   }
   virtual void playArmImageStateAnimation(S32 slot, U32 shapeIndex,
                                           const ShapeBaseImageData::StateData* previous,
                                           const char* sequence, F32 position, F32 timeScale, bool reset)
   {
   }
   virtual void advanceArmThreads(S32 slot, U32 shapeIndex, F32 dt) {}
   /// Clients: a casing thrown out of the image's eject point (shapeBaseImageGeometry.cpp).
   virtual void spawnImageShell(S32 slot);

   ImageSlot images[MaxImageSlots];
   /// The shape objects' own generator for what images draw at random (flash frames, shells):
   /// never the platform's, so that a run repeats.
   static MRandomLCG& imageRandom();
   /// Clients: the camera shake of a firing image with "shakeCamera", one for all slots; in the
   /// camera-effects list while a trigger is down.
   CameraFX* imageShake = nullptr;
   void startImageShake(const ShapeBaseImageData* image);
   void stopImageShake();
   void releaseImageShake();

   // --- damage, energy, repair ---------------------------------------------------------------------
   void setDamageLevel(F32 level);
   void setDamageState(DamageState state);
   /// By name, without regard to case; false for a name that is no state.
   bool setDamageState(const char* name);
   void applyDamage(F32 amount);
   void applyRepair(F32 amount);
   void setDamageVector(const Point3F& vector);
   F32 getDamagePercent() const;
   virtual void assignEnergyLevel(F32 level);
   F32 getEnergyLevel();
   F32 getEnergyPercent();
   virtual void syncDamageAnimation();
   virtual void syncStateAnimation();
   virtual void assignDamageFlash(F32 level);
   virtual void assignWhiteOut(F32 level);
   virtual void startInvincibleEffect(F32 time, F32 speed);
   virtual void stepInvincibleEffect(F32 seconds);
   virtual F32 invincibleGlowLevel() { return invincibleGlow; }
   /// The explosion and the breakup of the debris shape (clients, entering Destroyed).
   virtual void explode();
   /// Breaks the debris shape into pieces flying from 'centre' around the damage vector.
   void breakIntoDebris(const Point3F& centre, const MatrixF& placement);

   // --- threads and sounds ---------------------------------------------------------------------------
   bool setThreadSequence(S32 slot, S32 sequence, bool reset = true);
   bool resumeThread(S32 slot) { return changeThreadState(slot, Play); }
   bool stopThread(S32 slot) { return changeThreadState(slot, Stop); }
   bool pauseThread(S32 slot) { return changeThreadState(slot, Pause); }
   bool destroyThread(S32 slot) { return changeThreadState(slot, Destroy); }
   bool setThreadDir(S32 slot, bool forward);
   bool setThreadPosition(S32 slot, F32 position);
   bool setThreadTimeScale(S32 slot, F32 scale);
   void applyThreadState(S32 slot);
   void advanceAnimThreads(F32 seconds);
   void playAudio(S32 slot, SFXTrack* track);
   void stopAudio(S32 slot);
   void refreshSoundSlot(S32 slot);
   void moveSoundsWithObject();
   void expireSoundSlots();

   // --- appearance (the members the update stream carries) -------------------------------------------
   void setCloaked(bool cloaked);
   void startFade(F32 seconds, F32 delaySeconds, bool fadeOut);
   void setShapeName(const char* name);
   void setSkinName(const char* name);
   void setMeshHidden(const char* name, bool hidden);
   void setAllMeshesHidden(bool hidden);
   /// Shows the mesh bits on the shape instance.
   void pushMeshVisibility();

   // --- appearance applied (shapeBaseAppearance.cpp) -------------------------------------------------
   /// Clients: renames the instance's material targets piece by piece from the skin text.
   virtual void applySkin();
   /// One piece of a skin: the instances' material names starting with 'from' start with 'to'.
   virtual void swapSkinPiece(const String& to, const String& from);
   /// Puts a new instance of 'newMaterial' on the material target 'mapTo' of the shape's list (and of
   /// the local ghost's); false with a console error when either is missing.
   bool changeMaterial(const char* mapTo, Material* oldMaterial, Material* newMaterial);
   /// The material targets as the local ghost (when there is one) sees them; -1 without a shape.
   S32 targetCount();
   /// "" outside 0..count-1.
   const char* targetName(S32 index);
   void dumpMeshVisibility();
   /// What drawing multiplies in: cloak and fade.
   F32 drawOpacity() const { return (1.0f - cloakAmount) * fadeAlpha; }

   // --- collision (shapeBaseCollision.cpp) -----------------------------------------------------------
   /// A contact is reported for a pair at most once in this many milliseconds.
   static const U32 CollisionWindowMS = 250;
   struct CollisionStamp;

   /// One ShapeBaseConvex for each collision hull whose box meets the world box, unless the
   /// working list holds it already.
   void collectConvexes(const Box3F& box, Convex* convex) override;
   /// Context 2: the current detail; 3: detail 0 (of the local ghost, on a server that has one);
   /// any other: every collision detail, true when there is one.
   bool fillPolyList(U32 context, AbstractPolyList* list, const Box3F& box, const SphereF& sphere) override;
   /// The nearest hit on the line-of-sight details (object space).
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override;
   /// Against the triangles of the current detail.
   bool intersectRayRendered(const Point3F& start, const Point3F& end, RayHitInfo* info) override;
   /// The scene's collision notice: the datablock's onCollision, on servers only.
   void notifyCollision(SceneObject* other, const Point3F& vector) override;
   /// Queues a contact with 'other' unless the pair was queued within the window.
   void recordCollision(SceneObject* other, const VectorF& vector);
   /// Reports the contacts queued during this tick to both objects.
   void dispatchQueuedCollisions();
   /// The datablock's onImpact, on servers only, without and with the object hit.
   virtual void notifyImpact(const VectorF& vector);
   virtual void notifyImpactWith(SceneObject* other, const VectorF& vector);
   /// Deletes every convex made for this shape.
   void clearConvexes() { convexRing.deleteAllLinked(); }
   /// Forgets the typed datablock and what reads it (see onDataBlockGone).
   void dropShapeData();
   /// Watches the image datablocks mounted and pending, so that deleting one (by script, or a server
   /// replacing it) empties its slots instead of leaving them pointing at it.
   void watchImages();
   /// The image datablocks watched by watchImages: each slot's image, then each slot's pending one.
   SimObject* watchedImages[2 * MaxImageSlots] = {};

   /// Head of the ring of this shape's convexes (never in a working list itself).
   Convex convexRing;
   /// The world box last found for one of this shape's hulls, with the transform, scale and hull
   /// box it came from: every working list near the shape holds its own convex of the same hull.
   struct HullWorldBox
   {
      MatrixF transform;
      Point3F scale;
      Box3F hull;
      Box3F world;
      bool known = false;
   };
   HullWorldBox hullWorldBox;
   /// Queued contacts, newest first.
   CollisionStamp* pendingCollisions = nullptr;

   // --- state -------------------------------------------------------------------------------------
   ShapeBaseData* shapeData = nullptr;
   bool isAiControlled = false;
   ShapeBase* controllerShape = nullptr;
   bool seenTriggers[MaxTriggerKeys] = {};
   ShapeSoundSlot soundSlots[MaxSoundSlots];
   ShapeAnimSlot animThreads[MaxScriptThreads];
   F32 invincibleTimeLeft = 0.0f;
   F32 invincibleDuration = 0.0f;
   F32 invinciblePulseRate = 0.0f;
   F32 invinciblePulseStep = 0.0f;
   F32 invincibleGlow = 0.0f;
   F32 invincibleFadeScale = 0.1f;
   bool invincibleActive = false;
   bool moveRotating = false;
   ShapeBase* mountShape = nullptr;
   TSShapeInstance* shapeInst = nullptr;
   NetStringRef skinNameTag;
   String appliedSkinBase;
   NetStringRef shapeNameTag;
   F32 energyLevel = 0.0f;
   F32 energyRechargePerTick = 0.0f;
   F32 massTotal = 1.0f;
   F32 massInverse = 1.0f;
   F32 currentDrag = 0.0f;
   F32 currentBuoyancy = 0.0f;
   String liquidKind;
   F32 liquidSurfaceZ = 0.0f;
   F32 submersion = 0.0f;
   /// The query's face of the current water object; used only while that object lives.
   const WaterQueryBody* currentWaterBody = nullptr;
   Point3F containerForce = Point3F(0.0f, 0.0f, 0.0f);
   F32 gravityFactor = 1.0f;
   F32 flashLevel = 0.0f;
   F32 whiteOutLevelValue = 0.0f;
   Point3F energyDirection = Point3F(0.0f, 0.0f, 1.0f);
   F32 damageLevel = 0.0f;
   F32 repairPerTick = 0.0f;
   F32 repairPool = 0.0f;
   DamageState damageState = Enabled;
   TSThread* damageAnim = nullptr;
   TSThread* visibilityAnim = nullptr;
   Point3F damageVector = Point3F(0.0f, 0.0f, 1.0f);
   bool cloakOn = false;
   F32 cloakAmount = 0.0f;
   bool fadeOut = true;
   bool fadeActive = false;
   F32 fadeAlpha = 1.0f;
   F32 fadeClock = 0.0f;
   F32 fadeDuration = 1.0f;
   F32 fadeStartDelay = 0.0f;
   F32 cameraFovDegrees = 90.0f;
   bool clientControlled = false;
   BitArray hiddenMeshes;

   /// "SB::DFDec", "SB::WODec", "SB::FullCorrectionDistance", "SB::CloakSpeed".
   static F32 sDamageFlashDec;
   static F32 sWhiteOutDec;
   static F32 sFullCorrectionDistance;
   static F32 sCloakSpeed;
   /// "$ShapeBase::renderDebug": shapes and their mounted images queue debug wire frames.
   static bool sRenderDebug;

private:
   bool changeThreadState(S32 slot, ThreadState state);
   bool validSlot(S32 slot) const { return slot >= 0 && slot < MaxScriptThreads; }
   void recharge();
   void repairStep();
   void serverFadeStep();
   void clientFadeStep(F32 seconds);
   void cloakStep(F32 seconds);
   void raiseTriggers(const Move* move);
   void rebuildShapeInstance(ShapeBaseData* previous);
   void packThreads(U32 mask, BitStream* stream);
   bool unpackThreads(BitStream* stream);
   void unpackSounds(BitStream* stream);
   void packImageSlot(NetConnection* connection, S32 slot, BitStream* stream);
   /// False (with the packet error) for an id that names no image datablock.
   bool unpackImageSlot(NetConnection* connection, S32 slot, BitStream* stream);
   /// Reads one float; false (with the packet error) when it is no finite number.
   static bool readFinite(BitStream* stream, F32& value);
   bool imageOnEyeNode(S32 slot, U32 shapeIndex);
   void imageBaseTransform(S32 slot, U32 shapeIndex, bool render, bool plain, MatrixF* out);
   typedef S32 (ShapeBaseImageData::*ImageNodeIndices)[ShapeBaseImageData::MaxShapes];
   /// The node of 'indices' (one per image shape) for the slot's shape; -1 for an empty slot.
   S32 imageNodeOf(S32 slot, ImageNodeIndices indices);
   /// The muzzle's forward axis, or the corrected aim when the controlling client's choice of
   /// "correctMuzzleVector" or "correctMuzzleVectorTP" asks for it.
   VectorF aimedAxis(S32 slot, const MatrixF& muzzle);
   void nodeTransformOf(S32 slot, S32 node, bool render, MatrixF* out);
   void releaseCollisionStamps();
};

DefineConsoleType(TypeShapeBase, ShapeBase*);
