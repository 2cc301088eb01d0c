#pragma once

// Player: the biped control object. A connection drives it with moves: a move becomes look
// angles, running, sprinting, crouching, prone, swimming, jumps and jet jumps; the player sweeps
// its unrotated box through the world with step-up and creases, reports impacts, recovers from
// hard landings, plays action, arm, look, recoil and image animations, and may pass its moves on
// to another object it controls. Clients predict the player they control and walk watched players
// to the server's corrections over a few warp ticks.
//
// PlayerData: its datablock: the movement tuning of every pose, falling and landing, the box of
// each pose, damage-location fractions, footstep, splash and impact effects and sounds, the
// first-person arm shapes and the image animation prefixes. Preload turns the shape's sequences
// into the action table (28 built-in movement actions, then the shape's other sequences, at most
// 511 entries since index 511 means "none" on the wire).
//
// Update of a Player, after ShapeBase's:
//    1  impact (not initial); set: 3 pending impact sound
//    1  action >= 28; set: 9 index, 1 hold, 1 at end, 1 spine lock; not at end: 1 initial and
//       moved; set: 6-bit signed position
//    1  arm; set: 9 index
//    1  controlled by this connection (not initial); set: nothing follows
//    1  move; set: 1 falling, 3 state, 1 recover; set: 7 ticks; packed point (0.001); 1 moving;
//       set: 10-bit direction, 13 speed x 32; 7-bit unit yaw, two 6-bit signed head angles; the
//       last move against the null move; 1 warp allowed
//    5-bit unit energy fraction
// Control state, after ShapeBase's: 3 state, 1 recover; set: 7; 1 jump delay; set: 7; 1 not
// mounted; set: 6 x F32 position and velocity, 4 ticks since a jump surface, 1 any allow flag
// false; set: 6 allow flags; 3 x F32 head pitch, freelook and yaw; 1 control object; set:
// 12 ghost index and that object's control state.
// Main thread only.

#include "collision/boxConvex.h"
#include "collision/collision.h"
#include "core/resource.h"
#include "gameObjects/moveList.h"
#include "gameObjects/shapeBase.h"
#include "ts/tsShape.h"

class DecalData;
class MatInstance;
struct ObjectRenderInst;
class ParticleEmitter;
class ParticleEmitterData;
class SplashData;
class SFXSource;
class SFXTrack;
class TSShapeInstance;
class TSThread;

enum PlayerPose : S32
{
   StandPose = 0,
   SprintPose = 1,
   CrouchPose = 2,
   PronePose = 3,
   SwimPose = 4,
   NumPoses = 5,
};

class PlayerData : public ShapeBaseData
{
   typedef ShapeBaseData Parent;

public:
   DECLARE_CONOBJECT(PlayerData);
   static void initPersistFields();

   enum Sounds : S32
   {
      FootSoft = 0,
      FootHard,
      FootMetal,
      FootSnow,
      FootShallowSplash,
      FootWading,
      FootUnderWater,
      FootBubbles,
      MoveBubbles,
      WaterBreath,
      ImpactSoft,
      ImpactHard,
      ImpactMetal,
      ImpactSnow,
      ImpactWaterEasy,
      ImpactWaterMedium,
      ImpactWaterHard,
      ExitWater,
      MaxSounds,
   };

   /// The built-in movement actions: fixed table indices.
   enum Actions : S32
   {
      RootAnim = 0,
      RunForwardAnim,
      BackBackwardAnim,
      SideLeftAnim,
      SideRightAnim,
      SprintRootAnim,
      SprintForwardAnim,
      SprintBackwardAnim,
      SprintLeftAnim,
      SprintRightAnim,
      CrouchRootAnim,
      CrouchForwardAnim,
      CrouchBackwardAnim,
      CrouchLeftAnim,
      CrouchRightAnim,
      ProneRootAnim,
      ProneForwardAnim,
      ProneBackwardAnim,
      SwimRootAnim,
      SwimForwardAnim,
      SwimBackwardAnim,
      SwimLeftAnim,
      SwimRightAnim,
      FallAnim,
      JumpAnim,
      StandJumpAnim,
      LandAnim,
      JetAnim,
      NumMoveActions,
      /// Index 511 travels as "no action": the table ends before it.
      MaxActions = 511,
      NullAction = 511,
   };

   struct ActionEntry
   {
      StringTableEntry sequenceName = nullptr;
      S32 sequenceIndex = -1;
      Point3F moveDirection = Point3F(0.0f, 0.0f, 0.0f);
      F32 groundSpeed = 0.0f;
      bool scalesWithVelocity = false;
      bool isDeath = false;
   };

   static const S32 SpineNodeCount = 6;
   static const S32 RecoilSequenceCount = 3;
   static const S32 SplashEmitterCount = 3;
   static const S32 ArmSlots = 4;

   PlayerData();

   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;
   void onWatchedObjectDeleted(SimObject* object) override;

   // --- script callbacks (the host's function when one is installed) ---------------------------
   virtual void invokeScriptOnPoseChange(class Player* player, const char* oldPose, const char* newPose);
   virtual void invokeScriptOnStartSwim(Player* player);
   virtual void invokeScriptOnStopSwim(Player* player);
   virtual void invokeScriptOnStartSprintMotion(Player* player);
   virtual void invokeScriptOnStopSprintMotion(Player* player);
   virtual void invokeScriptDoDismount(Player* player);
   virtual void invokeScriptOnEnterLiquid(Player* player, F32 coverage, const char* type);
   virtual void invokeScriptOnLeaveLiquid(Player* player, const char* type);
   virtual void invokeScriptAnimationDone(Player* player);
   virtual void invokeScriptOnEnterMissionArea(Player* player);
   virtual void invokeScriptOnLeaveMissionArea(Player* player);
   /// The AI player's callbacks, methods of the datablock with the player's id.
   void invokeScriptAiCallback(Player* player, const char* name);

   /// Builds the action table from the loaded shape (preload does it).
   void buildActionTable();
   /// Sets the ground information of an entry by playing its sequence for one second.
   void computeGroundInfo(TSShapeInstance* instance, TSThread* thread, ActionEntry& entry);
   /// The table index of the action named so (from 'first', without case); -1 when none.
   S32 findAction(const char* name, U32 first = 1) const;
   bool isJumpAction(U32 action) const { return action == JumpAnim || action == StandJumpAnim; }

   // --- script fields ---------------------------------------------------------------------------
   F32 pickupRadius = 0.0f;
   F32 maxTimeScale = 1.5f;
   bool renderFirstPerson = true;
   F32 minLookAngle = -1.4f;
   F32 maxLookAngle = 1.4f;
   F32 maxFreelookAngle = 3.0f;
   F32 maxStepHeight = 1.0f;
   F32 runForce = 360.0f;
   F32 runEnergyDrain = 0.0f;
   F32 minRunEnergy = 0.0f;
   F32 maxForwardSpeed = 10.0f;
   F32 maxBackwardSpeed = 10.0f;
   F32 maxSideSpeed = 10.0f;
   F32 runSurfaceAngle = 80.0f;
   F32 minImpactSpeed = 25.0f;
   F32 minLateralImpactSpeed = 25.0f;
   F32 horizMaxSpeed = 80.0f;
   F32 horizResistSpeed = 38.0f;
   F32 horizResistFactor = 1.0f;
   F32 upMaxSpeed = 80.0f;
   F32 upResistSpeed = 38.0f;
   F32 upResistFactor = 1.0f;
   F32 jumpForce = 75.0f;
   F32 jumpEnergyDrain = 0.0f;
   F32 minJumpEnergy = 0.0f;
   F32 minJumpSpeed = 500.0f;
   F32 maxJumpSpeed = 1000.0f;
   F32 jumpSurfaceAngle = 78.0f;
   S32 jumpDelay = 30;
   F32 airControl = 0.0f;
   bool jumpTowardsNormal = true;
   F32 sprintForce = 450.0f;
   F32 sprintEnergyDrain = 0.0f;
   F32 minSprintEnergy = 0.0f;
   F32 maxSprintForwardSpeed = 15.0f;
   F32 maxSprintBackwardSpeed = 10.0f;
   F32 maxSprintSideSpeed = 10.0f;
   F32 sprintStrafeScale = 1.0f;
   F32 sprintYawScale = 1.0f;
   F32 sprintPitchScale = 1.0f;
   bool sprintCanJump = true;
   F32 swimForce = 495.0f;
   F32 maxUnderwaterForwardSpeed = 6.0f;
   F32 maxUnderwaterBackwardSpeed = 6.0f;
   F32 maxUnderwaterSideSpeed = 6.0f;
   F32 crouchForce = 405.0f;
   F32 maxCrouchForwardSpeed = 4.0f;
   F32 maxCrouchBackwardSpeed = 4.0f;
   F32 maxCrouchSideSpeed = 4.0f;
   F32 proneForce = 405.0f;
   F32 maxProneForwardSpeed = 2.0f;
   F32 maxProneBackwardSpeed = 2.0f;
   F32 maxProneSideSpeed = 0.0f;
   F32 jetJumpForce = 0.0f;
   F32 jetJumpEnergyDrain = 0.0f;
   F32 jetMinJumpEnergy = 0.0f;
   F32 jetMinJumpSpeed = 20.0f;
   F32 jetMaxJumpSpeed = 100.0f;
   F32 jetJumpSurfaceAngle = 78.0f;
   F32 fallingSpeedThreshold = -10.0f;
   S32 recoverDelay = 30;
   F32 recoverRunForceScale = 1.0f;
   F32 landSequenceTime = 0.0f;
   bool transitionToLand = false;
   Point3F boxSize = Point3F(1.0f, 1.0f, 2.3f);
   Point3F crouchBoxSize = Point3F(1.0f, 1.0f, 2.0f);
   Point3F proneBoxSize = Point3F(1.0f, 2.3f, 1.0f);
   Point3F swimBoxSize = Point3F(1.0f, 2.3f, 1.0f);
   F32 boxHeadPercentage = 0.85f;
   F32 boxTorsoPercentage = 0.55f;
   F32 boxHeadLeftPercentage = 0.0f;
   F32 boxHeadRightPercentage = 1.0f;
   F32 boxHeadBackPercentage = 0.0f;
   F32 boxHeadFrontPercentage = 1.0f;
   ParticleEmitterData* footPuffEmitter = nullptr;
   S32 footPuffNumParts = 15;
   F32 footPuffRadius = 0.25f;
   ParticleEmitterData* dustEmitter = nullptr;
   /// The footprint decal datablock.
   DecalData* decalData = nullptr;
   F32 decalOffset = 0.0f;
   SFXTrack* sound[MaxSounds] = {};
   SplashData* splash = nullptr;
   F32 splashVelocity = 1.0f;
   F32 splashAngle = 45.0f;
   F32 splashFreqMod = 300.0f;
   F32 splashVelEpsilon = 0.25f;
   F32 bubbleEmitTime = 0.4f;
   ParticleEmitterData* splashEmitterList[SplashEmitterCount] = {};
   F32 footstepSplashHeight = 0.1f;
   F32 mediumSplashSoundVelocity = 2.0f;
   F32 hardSplashSoundVelocity = 3.0f;
   F32 exitSplashSoundVelocity = 2.0f;
   F32 groundImpactMinSpeed = 10.0f;
   Point3F groundImpactShakeFreq = Point3F(10.0f, 10.0f, 10.0f);
   Point3F groundImpactShakeAmp = Point3F(20.0f, 20.0f, 20.0f);
   F32 groundImpactShakeDuration = 1.0f;
   F32 groundImpactShakeFalloff = 10.0f;
   StringTableEntry physicsPlayerType;
   StringTableEntry imageAnimPrefix;
   StringTableEntry imageAnimPrefixFP;
   bool allowImageStateAnimation = false;
   StringTableEntry shapeNameFP[ArmSlots];

   // --- derived at preload, or received --------------------------------------------------------
   F32 runSlopeCosine = 0.0f;
   F32 jumpSlopeCosine = 0.0f;
   S32 pickupMargin = 0;
   ActionEntry actionList[MaxActions];
   U32 actionCount = 0;
   S32 lookAction = 0;
   S32 spineNode[SpineNodeCount] = {-1, -1, -1, -1, -1, -1};
   S32 recoilSequence[RecoilSequenceCount] = {-1, -1, -1};
   Resource<TSShape> armShapeRes[ArmSlots];
   U32 armShapeCrc[ArmSlots] = {};
   bool armShapeLoaded[ArmSlots] = {};
   S32 footPuffEmitterId = 0;
   S32 decalDataId = 0;
   S32 dustEmitterId = 0;
   S32 splashDataId = 0;
   S32 splashEmitterIds[SplashEmitterCount] = {};
};

class Player : public ShapeBase
{
   typedef ShapeBase Parent;

public:
   DECLARE_CONOBJECT(Player);
   static void initPersistFields();
   static void consoleInit();

   enum PlayerMask : U32
   {
      /// The client takes the next position without a warp.
      NoWarpMask = 0x100,
      ActionMask = 0x4000000,
      MoveMask = 0x8000000,
      ImpactMask = 0x10000000,
   };

   enum MotionState : S32
   {
      MotionNone = 0,
      MotionMove = 1,
      MotionRecover = 2,
   };

   struct Interp
   {
      Move lastMove = Move::NullMove;
      F32 tickFraction = 1.0f;
      Point3F fromPosition = Point3F(0.0f, 0.0f, 100.0f);
      Point3F fromRotation = Point3F(0.0f, 0.0f, 0.0f);
      Point3F fromHead = Point3F(0.0f, 0.0f, 0.0f);
      Point3F positionStep = Point3F(0.0f, 0.0f, 0.0f);
      Point3F rotationStep = Point3F(0.0f, 0.0f, 0.0f);
      Point3F headStep = Point3F(0.0f, 0.0f, 0.0f);
      S32 warpTicksLeft = 0;
      Point3F warpPositionStep = Point3F(0.0f, 0.0f, 0.0f);
      Point3F warpRotationStep = Point3F(0.0f, 0.0f, 0.0f);
   };

   struct ActionState
   {
      U32 actionIndex = PlayerData::NullAction;
      TSThread* tsThread = nullptr;
      S32 startDelayTicks = 0;
      bool playForward = true;
      bool lockSpine = false;
      bool waitUntilEnd = false;
      bool holdLastFrame = false;
      bool runOnServer = false;
      bool reachedEnd = false;
   };

   struct ArmAction
   {
      U32 actionIndex = PlayerData::NullAction;
      TSThread* tsThread = nullptr;
   };

   struct GroundContact
   {
      bool touching = false;
      bool canJump = false;
      bool canRun = false;
      SceneObject* surfaceObject = nullptr;
      Point3F surfaceNormal = Point3F(1.0f, 1.0f, 1.0f);
   };

   struct DeathFall
   {
      F32 lastSamplePosition = 0.0f;
      Point3F pendingDisplacement = Point3F(0.0f, 0.0f, 0.0f);
      Point3F rotation = Point3F(0.0f, 0.0f, 0.0f);
      Point3F currentNormal = Point3F(0.0f, 0.0f, 1.0f);
      F32 currentSink = 0.0f;
      void clear() { *this = DeathFall(); }
   };

   /// What the sweep and the contact search collide with.
   static const U32 CollisionMoveMask;
   static const U32 ServerContactMask;
   static const U32 ClientContactMask;
   /// The longest control chain followed when a new control object is checked for a loop.
   static const S32 MaxControlChain = 8;
   /// Client ticks held on a seated action after the player is added.
   static const S32 SeatedHoldTicks = 416;

   // --- console variables ("$player::...") -------------------------------------------------------
   static bool sRenderMyPlayer;
   static bool sRenderMyItems;
   static bool sRenderCollision;
   static F32 sMinWarpTicks;
   static S32 sMaxWarpTicks;
   static S32 sMaxPredictionTicks;
   static F32 sMaxImpulseVelocity;
   static S32 sJumpTrigger;
   static S32 sCrouchTrigger;
   static S32 sProneTrigger;
   static S32 sSprintTrigger;
   static S32 sImageTrigger0;
   static S32 sImageTrigger1;
   static S32 sJumpJetTrigger;
   static S32 sVehicleDismountTrigger;

   static const char* poseText(S32 pose);
   /// An angle in -3 pi..3 pi brought into -pi..pi by one turn.
   static F32 wrapToPi(F32 angle);

   Player();
   ~Player() override;

   // --- life cycle and replication (player.cpp) --------------------------------------------------
   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   void queryScope(NetConnection* connection, ScopeQuery* query) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void writeControlState(GameConnection* connection, BitStream* stream) override;
   void readControlState(GameConnection* connection, BitStream* stream) override;
   void assignControllingConnection(GameConnection* connection) override;
   GameBase* controlObject() override;
   void assignControlObject(GameBase* object) override;
   /// False (and nothing changes) when 'object' would close a control loop.
   bool takeControlOf(ShapeBase* object);
   /// Whether making 'object' this player's control object would close a loop.
   bool wouldLoop(GameBase* object);

   // --- movement (playerMovement.cpp) -----------------------------------------------------------
   virtual const char* poseName() const { return poseText(currentPose); }
   virtual void integrateMove(const Move* move);
   bool mayJump();
   bool mayJetJump();
   bool maySprint();
   bool mayCrouch();
   bool mayGoProne();
   bool mayStand();
   /// Whether the box of 'target' fits where a player now posed with height 'height' stands.
   bool roomFor(const Point3F& target, F32 height);
   void changePose(PlayerPose pose);
   void changeMoveState(MotionState state, S32 recoverTicks);
   void stepRecovery();
   Point3F getVelocity() const override { return linearVelocity; }
   void setVelocity(const Point3F& velocity) override;
   Point3F momentumOf() const override { return linearVelocity * massOf(); }
   void assignMomentum(const Point3F& momentum) override;
   void applyImpulse(const Point3F& position, const Point3F& impulse) override;
   /// Index of the move's trigger named by a console variable; -1 outside 0..5.
   static S32 triggerIndex(S32 value);
   static bool triggerSet(const Move* move, S32 value);

   // --- collision and the position update (playerCollision.cpp) --------------------------------
   virtual bool advancePosition(F32 dt);
   Point3F sweepMove(F32 dt, CollisionHit* outCollision);
   bool tryStepUp(Point3F& position, F32& stepLeft, F32 dt);
   F32 reportCollisionImpact(const CollisionHit& collision, bool wasFalling);
   void queueContactCollision(const CollisionHit& collision);
   void scanContacts(bool* run, bool* jump, Point3F* normal);
   void scanContactsNearFeet(SceneObject** object, Point3F* normal, Vector<SceneObject*>* overlaps);
   void refreshNearbyConvexes();
   void checkMissionAreaBounds();
   bool displaceObject(const Point3F& displacement) override;
   void afterScaleChange() override;
   void collectConvexes(const Box3F& box, Convex* convex) override;
   bool fillPolyList(U32 context, AbstractPolyList* list, const Box3F& box, const SphereF& sphere) override;
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override;
   bool checkDismountPoint(const Point3F& oldPos, const Point3F& pos);
   /// The object box of a pose, bottom at the origin.
   Box3F poseBox(S32 pose) const;

   // --- tick, prediction and interpolation (playerTick.cpp) -------------------------------------
   void tickStep(const Move* move) override;
   void interpolateStep(F32 fraction) override;
   void advanceFrame(F32 seconds) override;
   virtual bool queryAiMove(Move* move) { return false; }
   void placeWithYaw(const Point3F& position, const Point3F& rotation);
   void placeRenderWithYaw(const Point3F& position, const Point3F& rotation, F32 fraction);
   /// By value: a caller may keep it.
   bool conformDeathPoseToGround(DeathFall& record, F32 tau, const Point3F& position, F32 yaw, F32 halfWidth,
                                 MatrixF* out);
   void refreshDeathOffset();
   void setTransform(const MatrixF& matrix) override;
   void detachFromMount() override;
   void onUnmount(SceneObject* parent, S32 node) override;
   bool isLocalControlObject();

   // --- animation (playerAnimation.cpp) ----------------------------------------------------------
   virtual U32 armActionIndex() const { return armAction.actionIndex; }
   virtual bool setArmThread(U32 action);
   bool setArmThreadByName(const char* name);
   virtual void setActionThread(U32 action, bool forward, bool hold, bool wait, bool firstPerson, bool force);
   bool setActionThreadByName(const char* name, bool hold, bool wait, bool firstPerson);
   virtual void stepActionAnimation();
   virtual void chooseDirectionalAction(U32 first, U32 last, U32* action, bool* forward);
   virtual void chooseActionAnimation();
   void advanceAnimation(F32 dt);
   void applySpineNodeMasks(bool firstPerson);
   void refreshLookAnimation(F32 fraction);
   void collectImageAnimPrefixes(String prefixes[4]);
   S32 findPrefixedSequence(const String prefixes[4], const char* name);
   S32 actionSequenceForImages(U32 action);
   bool inDeathAction() const;
   bool inSeatedAction() const;
   /// Moves the action thread to its end (or start when playing backward), for a received state.
   void finishActionThread();
   const char* imageAnimPrefixFor(S32 slot, S32 shapeIndex) override;
   void refreshImagePrefixedThreads(S32 slot, bool emptied) override;
   /// The first-person arms wear the skin with the body.
   void swapSkinPiece(const String& to, const String& from) override;
   void playImageRecoil(S32 slot, ShapeBaseImageData::StateData::RecoilState recoil) override;
   void playImageStateAnimation(S32 slot, const char* sequence, bool forward, bool scale,
                                F32 seconds) override;
   void playArmImageStateAnimation(S32 slot, U32 shapeIndex, const ShapeBaseImageData::StateData* previous,
                                   const char* sequence, F32 position, F32 timeScale, bool reset) override;
   void advanceArmThreads(S32 slot, U32 shapeIndex, F32 dt) override;
   void syncDamageAnimation() override;
   void syncStateAnimation() override;

   // --- view and effects (playerView.cpp) ---------------------------------------------------------
   void eyeNodeTransform(MatrixF* out) override;
   void renderEyeNodeTransform(MatrixF* out) override;
   void eyeTransform(MatrixF* out) override;
   void renderEyeTransform(MatrixF* out) override;
   void playerEyeNodeTransform(MatrixF* out, bool render);
   /// The eye moved from an image's eye-mount node to its eye node, for the first image in slot
   /// order that mounts on the eye in first person.
   void offsetEyeByImage(MatrixF* eye, bool render);
   void cameraParameters(F32* minDist, F32* maxDist, Point3F* offset, MatrixF* rotation) override;
   /// The muzzle, pulled back to where a wall stands between the image's mount and its
   /// retraction point; computed without the free-look yaw.
   void muzzleTransform(S32 slot, MatrixF* out) override;
   void renderMuzzleTransform(S32 slot, MatrixF* out) override;
   void playerMuzzleTransform(S32 slot, bool render, MatrixF* out);
   /// Corrected as the shape corrects it, from the eye without the free-look yaw.
   VectorF muzzleDirection(S32 slot) override;
   void submitRenderInstances(SceneRenderState* state) override;
   void drawMountedImage(S32 slot, TSRenderOptions& options, SceneRenderState* state) override;
   /// Draws the box convex's working list, when "$player::renderCollision" is set.
   virtual void drawCollisionBox(ObjectRenderInst* inst, SceneRenderState* state,
                                 MatInstance* overrideMaterial);
   void afterRenderSubmit() override;
   void refreshWeaponBackFraction();
   void emitFootfallSound(bool leftFoot, Material* material, SceneObject* object);
   void emitImpactSound();
   void detectWaterEntrySplash();
   void spawnSplash(const Point3F& point, F32 speed);
   void emitWaterParticles(F32 dt);
   void refreshWaterSounds(F32 dt);
   void stepFootfallEffects();
   /// A puff of the surface's colours at the foot, from the datablock's foot-puff emitter.
   void spawnFootPuff(const Point3F& foot, const Material& material);
   /// Plays a track once at the player's transform; nothing without a track or sound system.
   void playSoundOnce(SFXTrack* track);

   // --- the script face (playerConsole.cpp) ------------------------------------------------------
   const char* getState();
   /// "location modifier" for a world position, written into 'out'.
   void getDamageLocation(const Point3F& position, const char** location, const char** modifier);
   S32 getNumDeathAnimations() const;

   // --- state ---------------------------------------------------------------------------------------
   PlayerData* playerData = nullptr;
   SimObjectPtr<ParticleEmitter> splashEmitters[PlayerData::SplashEmitterCount];
   F32 bubbleTimer = 10.0f;
   Interp interp;
   S32 predictTicksLeft = 30;
   Point3F headAngles = Point3F(0.0f, 0.0f, 0.0f);
   Point3F bodyRotation = Point3F(0.0f, 0.0f, 0.0f);
   Point3F linearVelocity = Point3F(0.0f, 0.0f, 0.0f);
   S32 pendingImpactSound = 0;
   bool eyeUsesFreelook = true;
   S32 seatedHoldTicks = 0;
   MotionState motionState = MotionMove;
   bool isFalling = false;
   S32 jumpDelayTicks = 0;
   S32 currentPose = StandPose;
   bool jumpingAllowed = true;
   bool jetJumpingAllowed = true;
   bool sprintingAllowed = true;
   bool crouchingAllowed = true;
   bool proneAllowed = true;
   bool swimmingAllowed = true;
   S32 ticksWithoutGround = 0;
   Point3F lastJumpNormal = Point3F(0.0f, 0.0f, 1.0f);
   S32 ticksSinceJumpSurface = 0;
   F32 imagePushback = 0.0f;
   SFXSource* bubblesSource = nullptr;
   SFXSource* breathSource = nullptr;
   SimObjectPtr<ShapeBase> controlledObject;
   ActionState bodyAction;
   ArmAction armAction;
   TSThread* headPitchThread = nullptr;
   TSThread* headYawThread = nullptr;
   TSThread* recoilAnimThread = nullptr;
   TSThread* imageAnimThread = nullptr;
   bool withinMissionArea = true;
   S32 recoverTicksLeft = 0;
   S32 landReverseTicks = 0;
   F32 landTimeLeft = 0.0f;
   bool inLiquid = false;
   /// The liquid entered, reported again on leaving it: by then the container holds no water.
   String enteredLiquidKind;
   bool isSwimming = false;
   Point3F splashCheckPos = Point3F(0.0f, 0.0f, 0.0f);
   Point3F bubbleCheckPos = Point3F(0.0f, 0.0f, 0.0f);
   Point3F lastRenderPos = Point3F(0.0f, 0.0f, 0.0f);
   GroundContact groundContact;
   DeathFall deathFall;
   TSShapeInstance* armShapeInst[PlayerData::ArmSlots] = {};
   TSThread* armAmbientThread[PlayerData::ArmSlots] = {};
   TSThread* armStateThread[PlayerData::ArmSlots] = {};
   OrthoBoxConvex boxConvex;
   Box3F convexQueryBox;
   bool jetActive = false;
   Box3F scaledObjBox;
   S32 mountPendingTicks = 0;
   /// The damage level the damage state last followed (servers).
   F32 syncedDamageLevel = 0.0f;
   /// The pose box the room test checks, for tests and scripts.
   CollisionHit lastCollision;

private:
   bool readUpdateFloat(BitStream* stream, F32& value);
   void releaseArmShapes();
   void releaseWaterSources();
   /// False (with the packet error) for a block no correct server sends.
   bool unpackMoveBlock(BitStream* stream);
   void startWarp(const Point3F& position, const Point3F& rotation, F32 oldSpeed);
};

DefineConsoleType(TypePlayerData, PlayerData*);
DefineConsoleType(TypePlayer, Player*);
DefineConsoleType(TypePlayerPose, S32);
