// Player: construction, adding and removal, the datablock switch, scoping, the update stream with
// the client's warp, the control state and the control object.

#include "gameObjects/player/player.h"
#include "console/console.h"
#include "console/sim.h"
#include "core/stream/bitStream.h"
#include "core/util/tickable.h"
#include "gameObjects/aiConnection.h"
#include "gameObjects/effects/cameraFX.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/player/playerShared.h"
#include "scene/objectTypes.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sim/netConnection.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace
{
using MathConstants::kTwoPi;
using PlayerShared::kNoQuery;
using TickConstants::kTickSeconds;

bool finite(const Point3F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

/// What an AIClient's move computation reads of its control object: a player's position, body
/// yaw and head pitch.
bool playerPose(GameBase* object, Point3F* position, F32* bodyYaw, F32* headPitch)
{
   // Returning false leaves the outputs unwritten, so the caller may read them only after true.
   Player* player = dynamic_cast<Player*>(object);
   if (!player)
      return false;
   *position = player->transformRef().getPosition();
   *bodyYaw = player->bodyRotation.z;
   *headPitch = player->headAngles.x;
   return true;
}

// Its one static instance registers playerPose during static initialisation, so the AI connection
// code gets a player's pose through a function pointer rather than from the Player type.
struct PoseQueryInstaller
{
   PoseQueryInstaller() { AIClient::setPlayerPoseQuery(playerPose); }
} gPoseQueryInstaller;
} // namespace

// The two contact masks below are built from this one, so a type added here reaches server and
// client contacts as well. Only the server's mask adds items and corpses.
const U32 Player::CollisionMoveMask = TerrainObjectType | WallObjectType | WaterObjectType |
                                      StaticShapeObjectType | PlayerObjectType | VehicleObjectType |
                                      PhysicalZoneObjectType;
const U32 Player::ServerContactMask =
    CollisionMoveMask | TriggerObjectType | ItemObjectType | CorpseObjectType;
const U32 Player::ClientContactMask = CollisionMoveMask | TriggerObjectType;

bool Player::sRenderMyPlayer = true;
bool Player::sRenderMyItems = true;
bool Player::sRenderCollision = false;
// startWarp reads these two: a correction worth no more than sMinWarpTicks ticks of motion is
// applied at once, a larger one is spread over at most sMaxWarpTicks ticks.
F32 Player::sMinWarpTicks = 0.5f;
S32 Player::sMaxWarpTicks = 3;
S32 Player::sMaxPredictionTicks = 30;
F32 Player::sMaxImpulseVelocity = 200.0f;
// Trigger numbers may be shared: by default 2 is both jump and vehicle dismount, and 1 is both the
// second image trigger and the jump jet.
S32 Player::sJumpTrigger = 2;
S32 Player::sCrouchTrigger = 3;
S32 Player::sProneTrigger = 4;
S32 Player::sSprintTrigger = 5;
S32 Player::sImageTrigger0 = 0;
S32 Player::sImageTrigger1 = 1;
S32 Player::sJumpJetTrigger = 1;
S32 Player::sVehicleDismountTrigger = 2;

// --- construction ----------------------------------------------------------------------------------

Player::Player()
{
   mTypeMask |= PlayerObjectType | DynamicShapeObjectType;
   mDefaultTypeMask = mTypeMask;
   mObjToWorld.setPosition(Point3F(0.0f, 0.0f, 100.0f));
   // The two matrices must stay inverses of each other, so the inverse is rebuilt by hand after
   // the position is written directly.
   mWorldToObj = mObjToWorld;
   mWorldToObj.affineInverse();
   boxConvex.mObject = this;
   // Both corners at kNoQuery mark the box as holding no query; onAdd and onRemove put it back to
   // this state.
   convexQueryBox = Box3F(Point3F(kNoQuery, kNoQuery, kNoQuery), Point3F(kNoQuery, kNoQuery, kNoQuery));
   predictTicksLeft = sMaxPredictionTicks;
}

Player::~Player()
{
   releaseArmShapes();
   boxConvex.emptyWorkingList();
   releaseWaterSources();
}

// Each pointer is cleared after its source is deleted, so the call from the destructor is harmless
// after one from a datablock switch.
void Player::releaseWaterSources()
{
   for (SFXSource** source : {&bubblesSource, &breathSource})
   {
      if (*source)
         (*source)->deleteObject();
      *source = nullptr;
   }
}

// The threads belong to their shape instance, so their pointers are cleared along with it. Empty
// slots pass through, as deleting null does nothing.
void Player::releaseArmShapes()
{
   for (S32 slot = 0; slot < PlayerData::ArmSlots; slot++)
   {
      delete armShapeInst[slot];
      armShapeInst[slot] = nullptr;
      armAmbientThread[slot] = nullptr;
      armStateThread[slot] = nullptr;
   }
}

bool Player::onAdd()
{
   // Copied before the parent's add, because a datablock switch resets bodyAction.actionIndex. On
   // a client the copy holds the action that unpackUpdate stored before the object was added.
   const ActionState saved = bodyAction;
   if (!Parent::onAdd() || !playerData)
      return false;
   convexQueryBox = Box3F(Point3F(kNoQuery, kNoQuery, kNoQuery), Point3F(kNoQuery, kNoQuery, kNoQuery));
   attachToScene();

   const MotionState state = motionState;
   // The state is cleared and then set through changeMoveState, so that one received before adding
   // is entered as a change from MotionNone.
   motionState = MotionNone;
   changeMoveState(state, 0);
   changePose(StandPose);

   if (saved.actionIndex != PlayerData::NullAction)
   {
      setActionThread(saved.actionIndex, true, saved.holdLastFrame, true, false, true);
      // An action that had already ended is shown at its end instead of playing again; a death
      // counts as sampled to 1.0, its full length, so its fall is not repeated.
      if (saved.reachedEnd)
      {
         finishActionThread();
         if (inDeathAction())
            deathFall.lastSamplePosition = 1.0f;
      }
      seatedHoldTicks = isClientObject() && inSeatedAction() ? SeatedHoldTicks : 0;
   }
   if (armAction.actionIndex != PlayerData::NullAction)
      setArmThread(armAction.actionIndex);

   callDataBlockOnAdd();
   // The datablock's script may have deleted the player; the add itself succeeded, so the result
   // is still true, but no emitters are made for it.
   if (isDeleted())
      return true;
   if (isClientObject())
   {
      for (S32 i = 0; i < PlayerData::SplashEmitterCount; i++)
      {
         ParticleEmitterData* data = playerData->splashEmitterList[i];
         if (!data)
            continue;
         ParticleEmitter* emitter = new ParticleEmitter();
         emitter->onNewDataBlock(data, false);
         // An emitter that fails to register is owned by nobody else, so it is deleted here and
         // its slot stays empty.
         if (!emitter->registerWithSim())
         {
            Con::warnPrintf("Could not register splash emitter for class: %s",
                            data->getName() ? data->getName() : "");
            delete emitter;
            continue;
         }
         splashEmitters[i] = emitter;
      }
      // Both positions start where the player stands, so the first comparison does not measure a
      // jump from some default point.
      bubbleCheckPos = transformRef().getPosition();
      lastRenderPos = bubbleCheckPos;
      CameraFXManager::get().clear();
   }
   return true;
}

void Player::onRemove()
{
   // Control is given up first, while this player is still in the scene and has its datablock, so
   // the controlled object does not keep a controller that is going away.
   assignControlObject(nullptr);
   callDataBlockOnRemove();
   detachFromScene();
   for (SimObjectPtr<ParticleEmitter>& splash : splashEmitters)
   {
      if (ParticleEmitter* emitter = splash)
         emitter->deleteWhenEmpty();
      splash = nullptr;
   }
   convexQueryBox = Box3F(Point3F(kNoQuery, kNoQuery, kNoQuery), Point3F(kNoQuery, kNoQuery, kNoQuery));
   boxConvex.emptyWorkingList();
   Parent::onRemove();
}

void Player::onDataBlockGone()
{
   // Cleared before the parent runs, so that nothing it calls can reach the departing datablock
   // through playerData.
   playerData = nullptr;
   Parent::onDataBlockGone();
}

// Switches the datablock and rebuilds what hangs on the new shape instance: arm, look, recoil and
// body threads, then on a client the arm shapes and water sounds, and last the standing box. The
// old threads must be forgotten before the parent runs.
bool Player::onNewDataBlock(GameBaseData* data, bool reload)
{
   PlayerData* previous = playerData;
   playerData = dynamic_cast<PlayerData*>(data);
   // The shape instance is rebuilt below: threads on the old one go with it.
   bodyAction.tsThread = nullptr;
   armAction.tsThread = nullptr;
   headPitchThread = headYawThread = recoilAnimThread = imageAnimThread = nullptr;
   if (!playerData || !Parent::onNewDataBlock(data, reload) || !shapeInst)
   {
      // On failure playerData is taken again from mDataBlock, so the two agree whether or not the
      // parent had already switched.
      playerData = dynamic_cast<PlayerData*>(mDataBlock);
      return false;
   }

   U32 arm = armAction.actionIndex;
   armAction.actionIndex = PlayerData::NullAction;
   if (playerData->lookAction != 0)
   {
      armAction.tsThread = shapeInst->newThread();
      shapeInst->setThreadSpeed(armAction.tsThread, 0.0f);
      // Action indices belong to one datablock's table, so an arm action in progress is carried
      // over by its sequence name. The bound on actionCount keeps an index received from the
      // network inside the old table.
      if (previous && arm != U32(previous->lookAction) && arm != PlayerData::NullAction &&
          arm < previous->actionCount)
         setArmThreadByName(previous->actionList[arm].sequenceName);
      arm = PlayerData::NullAction;
      // Still no action here means that nothing was carried over or the new shape lacks that
      // sequence; the arm then takes the new datablock's look action.
      if (armAction.actionIndex == PlayerData::NullAction)
      {
         arm = U32(playerData->lookAction);
         armAction.actionIndex = arm;
         const S32 sequence = playerData->actionList[arm].sequenceIndex;
         if (sequence >= 0)
            shapeInst->startSequence(armAction.tsThread, sequence, 0.0f);
      }
   }
   else
      armAction.tsThread = nullptr;

   TSShape* shape = playerData->shape();
   // These threads run at speed 0: they hold a pose that is set by position rather than played
   // over time. A shape without the sequence gives null, so users of the thread must test for it.
   auto lookThread = [&](const char* name)
   {
      const S32 sequence = shape->findSequence(name);
      if (sequence < 0)
         return static_cast<TSThread*>(nullptr);
      TSThread* thread = shapeInst->newThread();
      shapeInst->startSequence(thread, sequence, 0.0f);
      shapeInst->setThreadSpeed(thread, 0.0f);
      return thread;
   };
   headPitchThread = lookThread("head");
   headYawThread = lookThread("headside");

   recoilAnimThread = nullptr;
   if (isClientObject())
      for (S32 sequence : playerData->recoilSequence)
         if (sequence != -1)
         {
            // One thread serves all recoil sequences. It starts on the first that exists, and a
            // shape with none leaves the thread null.
            recoilAnimThread = shapeInst->newThread();
            shapeInst->startSequence(recoilAnimThread, sequence, 0.0f);
            shapeInst->setThreadSpeed(recoilAnimThread, 0.0f);
            break;
         }

   imageAnimThread = nullptr;
   bodyAction.actionIndex = PlayerData::NullAction;
   // The body thread is made without a sequence and the action index stays NullAction until an
   // action is set, as onAdd does for a newly added player.
   bodyAction.tsThread = shapeInst->newThread();
   applySpineNodeMasks(isServerObject());

   if (isClientObject())
   {
      // A second switch replaces the arm shapes: the old instances go first.
      releaseArmShapes();
      for (S32 slot = 0; slot < PlayerData::ArmSlots; slot++)
      {
         if (!playerData->armShapeRes[slot].getPointer())
            continue;
         armShapeInst[slot] = new TSShapeInstance(playerData->armShapeRes[slot], true);
         armShapeInst[slot]->cloneMaterialList();
         const S32 ambient = playerData->armShapeRes[slot]->findSequence("ambient");
         if (ambient >= 0)
         {
            armAmbientThread[slot] = armShapeInst[slot]->newThread();
            armShapeInst[slot]->setThreadSpeed(armAmbientThread[slot], 1.0f);
            armShapeInst[slot]->startSequence(armAmbientThread[slot], ambient, 0.0f);
         }
         // An arm shape without sequences gets no threads: there is nothing for them to play.
         armStateThread[slot] = armShapeInst[slot]->newThread();
         if (armStateThread[slot])
            armShapeInst[slot]->setThreadSpeed(armStateThread[slot], 0.0f);
      }
      // The new datablock may name other sounds or none, so the old sources go even when nothing
      // replaces them or there is no sound system.
      releaseWaterSources();
      if (SFXSystem* system = SFXSystem::getSingleton())
      {
         if (playerData->sound[PlayerData::MoveBubbles])
            bubblesSource = system->createSource(playerData->sound[PlayerData::MoveBubbles]);
         if (playerData->sound[PlayerData::WaterBreath])
            breathSource = system->createSource(playerData->sound[PlayerData::WaterBreath]);
      }
   }

   // The collision convex keeps a centre and half sizes: a box from (-0.5, -0.5, 0) to (0.5, 0.5,
   // 2) gives the centre (0, 0, 1) and the size (0.5, 0.5, 1). The scale and world bounds are
   // worked out afterwards, from this box.
   mObjBox = poseBox(StandPose);
   boxConvex.mCenter = mObjBox.getCenter();
   boxConvex.mSize = (mObjBox.maxExtents - mObjBox.minExtents) * 0.5f;
   afterScaleChange();
   updateWorldBounds();
   callDataBlockOnNewDataBlock();
   return true;
}

// --- scoping and control ---------------------------------------------------------------------------

void Player::queryScope(NetConnection* connection, ScopeQuery* query)
{
   // While the player controls something other than its mount, that object decides what is in
   // scope. The player and its mount are then marked by hand, because the parent's query is
   // skipped.
   ShapeBase* control = controlledObject;
   if (control && control != mountParent())
   {
      connection->markInScope(this);
      if (SceneObject* parent = mountParent())
         connection->markInScope(parent);
      control->queryScope(connection, query);
      return;
   }
   Parent::queryScope(connection, query);
}

void Player::assignControllingConnection(GameConnection* connection)
{
   Parent::assignControllingConnection(connection);
   // The connection is handed down the whole chain of controlled objects, which ends because
   // wouldLoop refuses cycles.
   if (ShapeBase* control = controlledObject)
      control->assignControllingConnection(connection);
}

GameBase* Player::controlObject()
{
   return static_cast<ShapeBase*>(controlledObject);
}

// Follows the control links from object and reports whether they lead back to this player. Passing
// the player itself gives true, so callers that take "itself" to mean letting go must test for
// that first.
bool Player::wouldLoop(GameBase* object)
{
   GameBase* link = object;
   for (S32 i = 0; link && i <= MaxControlChain; i++)
   {
      if (link == this)
         return true;
      link = link->controlObject();
   }
   // A chain longer than the limit counts as a loop too: following it would not end.
   return link != nullptr;
}

// False means only that the object was refused because of a loop. Null or the player itself
// releases whatever is controlled and gives true.
bool Player::takeControlOf(ShapeBase* object)
{
   if (object && object != this && wouldLoop(object))
      return false;
   assignControlObject(object);
   return true;
}

// Keeps both ends of the control link in step: controlledObject here, the controller shape and
// connection on the other object. A target that is not a ShapeBase counts as null and releases
// control.
void Player::assignControlObject(GameBase* target)
{
   ShapeBase* object = dynamic_cast<ShapeBase*>(target);
   ShapeBase* current = controlledObject;
   if (object == current)
      return;
   if (object && object != this && wouldLoop(object))
      return;
   if (current)
   {
      // The link is cut on this side before the old object is told, so nothing that call sets off
      // can follow it back.
      controlledObject = nullptr;
      current->assignControllerShape(nullptr);
      current->assignControllingConnection(nullptr);
   }
   if (object && object != this)
   {
      // An object has one controller at a time: a shape that controls it lets go first, then a
      // connection that controls it directly. Only then are the new links written, so that the
      // releases cannot wipe them.
      if (ShapeBase* controller = object->controllerShape)
         controller->assignControlObject(nullptr);
      if (GameConnection* connection = object->controllingConnection())
         if (connection->getControlObject() == object)
            connection->setControlObject(nullptr);
      controlledObject = object;
      object->assignControllerShape(this);
      object->assignControllingConnection(controllingConnection());
   }
   else
      controlledObject = nullptr;
}

// --- the update stream -------------------------------------------------------------------------

U32 Player::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   const bool initial = (mask & InitialUpdateMask) != 0;
   // An impact is a one-time event, so a client that receives the player for the first time is not
   // told of an old one.
   if (stream->putFlag((mask & ImpactMask) && !initial))
      stream->writeIntBits(U32(pendingImpactSound), 3);

   const U32 action = bodyAction.actionIndex;
   // Actions below NumMoveActions are not sent. An index takes 9 bits, so it must stay below 512.
   if (stream->putFlag((mask & ActionMask) && action != PlayerData::NullAction &&
                       action >= U32(PlayerData::NumMoveActions)))
   {
      stream->writeIntBits(action, 9);
      stream->putFlag(bodyAction.holdLastFrame);
      stream->putFlag(bodyAction.reachedEnd);
      stream->putFlag(bodyAction.lockSpine);
      if (!bodyAction.reachedEnd)
      {
         const F32 position =
             bodyAction.tsThread && shapeInst ? shapeInst->threadPos(bodyAction.tsThread) : 0.0f;
         // The position in the animation goes only to a new observer, which has to join midway;
         // others start the action when it is set.
         if (stream->putFlag(initial && position > 0.0f))
            stream->writeSignedFloat(position, 6);
      }
   }
   const U32 arm = armAction.actionIndex;
   // A first update leaves out an arm that is at the look action, since the client's own datablock
   // switch already chooses it.
   if (stream->putFlag((mask & ActionMask) && arm != PlayerData::NullAction &&
                       !(initial && playerData && arm == U32(playerData->lookAction))))
      stream->writeIntBits(arm, 9);

   const bool controlled = connection && static_cast<NetConnection*>(controllingConnection()) == connection;
   // The controlling client gets its motion through writeControlState, in full precision, so
   // everything from here on is skipped for it, the energy included. Its first update is still
   // complete.
   if (stream->putFlag(controlled && !initial))
      return retMask;

   if (stream->putFlag(mask & MoveMask))
   {
      // unpackMoveBlock reads these fields back in the same order and widths; a change on one side
      // needs the same change on the other.
      stream->putFlag(isFalling);
      stream->writeIntBits(U32(motionState), 3);
      if (stream->putFlag(motionState == MotionRecover))
         stream->writeIntBits(U32(std::clamp(recoverTicksLeft, 0, 127)), 7);
      stream->putPackedPoint(transformRef().getPosition(), 0.001f);
      const F32 speed = linearVelocity.len();
      if (stream->putFlag(speed > 0.02f))
      {
         stream->writeNormalVector(linearVelocity / speed, 10);
         // Speed is sent in steps of 1/32 and cut off at 8191/32, just under 256: 10.5 is sent as
         // 336. At 0.02 or less a single cleared bit stands for rest.
         stream->writeIntBits(U32(std::min(speed * 32.0f, 8191.0f)), 13);
      }
      // The yaw is sent as a share of a full turn, so it has to lie from 0 to 2 pi: pi/2 is sent
      // as 0.25.
      stream->writeUnitFloat(bodyRotation.z / kTwoPi, 7);
      // A limit of 0 is replaced by 1 to avoid dividing by zero; the client multiplies by its own
      // limit, so the angle is 0 there.
      const F32 maxLook = playerData && playerData->maxLookAngle != 0.0f ? playerData->maxLookAngle : 1.0f;
      const F32 maxFree =
          playerData && playerData->maxFreelookAngle != 0.0f ? playerData->maxFreelookAngle : 1.0f;
      stream->writeSignedFloat(headAngles.x / maxLook, 6);
      stream->writeSignedFloat(headAngles.z / maxFree, 6);
      interp.lastMove.writeDelta(stream, nullptr);
      stream->putFlag(!(mask & NoWarpMask));
   }
   // The energy, inherited from the mount or its own, as a share of this player's "maxEnergy": the
   // ghost multiplies it by that same most, so an inherited energy comes back as itself.
   const F32 most = shapeData ? shapeData->maxEnergy : 0.0f;
   // With a maxEnergy of 60, an energy of 45 is sent as 0.75. A maxEnergy of zero sends 0 instead
   // of dividing by it.
   const F32 share = most > 0.0f ? getEnergyLevel() / most : 0.0f;
   stream->writeUnitFloat(std::clamp(share, 0.0f, 1.0f), 5);
   return retMask;
}

// The value is stored even when it is refused, so callers must leave at once on false and should
// read into a local where the old value matters.
bool Player::readUpdateFloat(BitStream* stream, F32& value)
{
   stream->readF32(value);
   if (std::isfinite(value))
      return true;
   NetConnection::recordPacketError("Invalid packet Player::unpackUpdate() - value out of range");
   return false;
}

void Player::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->getFlag())
      pendingImpactSound = S32(stream->readIntBits(3));

   if (stream->getFlag())
   {
      const U32 action = stream->readIntBits(9);
      const bool hold = stream->getFlag();
      const bool atEnd = stream->getFlag();
      const bool spine = stream->getFlag();
      // A negative position means that none was sent, and the action then simply starts.
      F32 position = -1.0f;
      if (!atEnd && stream->getFlag())
         position = stream->readSignedFloat(6);
      if (isProperlyAdded())
      {
         // An index beyond this client's table is ignored (its shape may differ from the server's).
         if (playerData && action < playerData->actionCount)
         {
            setActionThread(action, true, hold, true, spine, false);
            if (bodyAction.tsThread && shapeInst)
            {
               if (atEnd)
               {
                  finishActionThread();
                  if (inDeathAction())
                     deathFall.lastSamplePosition = 1.0f;
               }
               else if (position > 0.0f)
               {
                  shapeInst->moveThreadTo(bodyAction.tsThread, position);
                  if (inDeathAction())
                     deathFall.lastSamplePosition = position;
               }
            }
            seatedHoldTicks = inSeatedAction() ? SeatedHoldTicks : 0;
         }
      }
      else
      {
         // Before the player is added there may be no threads to set, so the action is only
         // recorded; onAdd replays it from bodyAction.
         bodyAction.actionIndex = action;
         bodyAction.holdLastFrame = hold;
         bodyAction.reachedEnd = atEnd;
         bodyAction.lockSpine = spine;
      }
   }
   if (stream->getFlag())
   {
      const U32 arm = stream->readIntBits(9);
      if (isProperlyAdded())
         setArmThread(arm);
      else
         armAction.actionIndex = arm;
   }
   if (stream->getFlag())
      return;
   // Without a move block the test falls through to the energy. A block that fails leaves the
   // stream partly read, so nothing after it can be trusted to line up.
   if (stream->getFlag() && !unpackMoveBlock(stream))
      return;
   // Read even without a datablock, so that the stream stays in step with the sender.
   const F32 energy = stream->readUnitFloat(5);
   if (shapeData)
      assignEnergyLevel(energy * shapeData->maxEnergy);
}

bool Player::unpackMoveBlock(BitStream* stream)
{
   // Each server update that carries motion refills the number of ticks the client may predict on
   // its own.
   predictTicksLeft = sMaxPredictionTicks;
   isFalling = stream->getFlag();
   const S32 state = S32(stream->readIntBits(3));
   S32 recover = 0;
   if (stream->getFlag())
   {
      recover = S32(stream->readIntBits(7));
      recoverTicksLeft = recover;
   }
   Point3F position;
   stream->getPackedPoint(&position, 0.001f);
   if (!finite(position))
   {
      NetConnection::recordPacketError("Invalid packet Player::unpackUpdate() - value out of range");
      return false;
   }
   // Only the three states exist; a value beyond them reads as moving.
   changeMoveState(state == MotionRecover ? MotionRecover
                   : state == MotionNone  ? MotionNone
                                          : MotionMove,
                   recover);
   // The old speed is taken before the new velocity replaces it; startWarp averages the two.
   const F32 oldSpeed = linearVelocity.len();
   if (stream->getFlag())
   {
      Point3F direction;
      stream->readNormalVector(&direction, 10);
      linearVelocity = direction * (F32(stream->readIntBits(13)) / 32.0f);
   }
   else
      linearVelocity.set(0.0f, 0.0f, 0.0f);
   const Point3F rotation(0.0f, 0.0f, stream->readUnitFloat(7) * kTwoPi);
   const F32 pitch = stream->readSignedFloat(6);
   const F32 freelook = stream->readSignedFloat(6);
   if (playerData)
   {
      headAngles.x = pitch * playerData->maxLookAngle;
      headAngles.z = freelook * playerData->maxFreelookAngle;
   }
   interp.lastMove.readDelta(stream, nullptr);
   // The head goes straight to its new angles with no step; only position and body yaw are warped.
   interp.fromHead = headAngles;
   interp.headStep.set(0.0f, 0.0f, 0.0f);
   const bool mayWarp = stream->getFlag();
   if (!finite(headAngles))
   {
      NetConnection::recordPacketError("Invalid packet Player::unpackUpdate() - value out of range");
      headAngles.set(0.0f, 0.0f, 0.0f);
      return false;
   }
   if (mayWarp && isProperlyAdded())
      startWarp(position, rotation, oldSpeed);
   else
   {
      // With no warp allowed, or before the player is added, every step is cleared so that
      // interpolation cannot pull the player away from the new position.
      interp.fromPosition = position;
      interp.fromRotation = rotation;
      interp.positionStep.set(0.0f, 0.0f, 0.0f);
      interp.rotationStep.set(0.0f, 0.0f, 0.0f);
      interp.warpTicksLeft = 0;
      interp.tickFraction = 0.0f;
      placeWithYaw(position, rotation);
   }
   return true;
}

void Player::startWarp(const Point3F& position, const Point3F& rotation, F32 oldSpeed)
{
   const Point3F offset = position - interp.fromPosition;
   // The distance a player covers in one tick, at the mean of its old and new speeds, is the
   // measure of the error. An offset of 2.6 such distances warps over 3 ticks, one of 10 is cut to
   // the limit, and one of 0.4 is applied at once. A player nearly at rest takes the full limit.
   const F32 expected = (oldSpeed + linearVelocity.len()) * 0.5f * kTickSeconds;
   const F32 limit = F32(std::max(sMaxWarpTicks, 0));
   F32 ticks = expected > 1e-5f ? offset.len() / expected : limit;
   // The least count is weighed before the limit cuts the count; the cut is made as a float, so a
   // huge or infinite count never reaches the integer conversion.
   if (ticks > sMinWarpTicks)
      ticks = std::min(std::max(std::floor(ticks + 0.5f), 1.0f), limit);
   else
      ticks = 0.0f;
   if (ticks >= 1.0f)
   {
      interp.warpTicksLeft = S32(ticks);
      interp.warpPositionStep = offset / ticks;
      // Pitch and roll are brought back to zero while the yaw takes the shorter way: from 6.2 to
      // 0.1 the difference is -6.1, which wraps to about 0.18. A yaw change below 0.001 is
      // dropped.
      Point3F turn(-interp.fromRotation.x, -interp.fromRotation.y, rotation.z - interp.fromRotation.z);
      turn.z = std::fabs(turn.z) < 0.001f ? 0.0f : Player::wrapToPi(turn.z);
      interp.warpRotationStep = turn / ticks;
      return;
   }
   const F32 f = interp.tickFraction;
   const Point3F drawn = interp.fromPosition + interp.positionStep * f;
   if (f == 0.0f)
   {
      interp.positionStep.set(0.0f, 0.0f, 0.0f);
      interp.rotationStep.set(0.0f, 0.0f, 0.0f);
   }
   else
   {
      // The step is chosen so that the picture does not jump: the new position plus step times f
      // is still the point drawn now. Drawn at 10 with a new position of 12 and f = 0.5, the step
      // is -4, and 12 - 2 = 10.
      interp.positionStep = (drawn - position) / f;
      interp.rotationStep.z = Player::wrapToPi(bodyRotation.z - rotation.z) / f;
   }
   interp.fromPosition = position;
   interp.fromRotation = rotation;
   // Comes last, because the yaw step above still needs the old bodyRotation.
   placeWithYaw(position, rotation);
}

// --- the control state -------------------------------------------------------------------------

void Player::writeControlState(GameConnection* connection, BitStream* stream)
{
   Parent::writeControlState(connection, stream);
   stream->writeIntBits(U32(motionState), 3);
   // Seven bits hold at most 127, so a longer recovery is sent as 127; the jump delay below is cut
   // the same way.
   if (stream->putFlag(motionState == MotionRecover))
      stream->writeIntBits(U32(std::clamp(recoverTicksLeft, 0, 127)), 7);
   if (stream->putFlag(jumpDelayTicks > 0))
      stream->writeIntBits(U32(std::min(jumpDelayTicks, 127)), 7);
   // A mounted player gets its place from its mount, so position, velocity and the movement
   // permissions are left out for it.
   if (stream->putFlag(!mountParent()))
   {
      const Point3F position = transformRef().getPosition();
      // The reader sets the same reference point at the same place in the stream; anything later
      // packed relative to it depends on both sides agreeing.
      stream->setReferencePoint(position);
      for (U32 axis = 0; axis < 3; axis++)
         stream->writeF32(position[axis]);
      for (U32 axis = 0; axis < 3; axis++)
         stream->writeF32(linearVelocity[axis]);
      stream->writeIntBits(U32(std::clamp(ticksSinceJumpSurface, 0, 15)), 4);
      const bool allowed[6] = {jumpingAllowed,   jetJumpingAllowed, sprintingAllowed,
                               crouchingAllowed, proneAllowed,      swimmingAllowed};
      // One bit covers the usual case in which everything is allowed; otherwise the six flags
      // follow in the array's order, which the reader repeats.
      if (stream->putFlag(
              !(allowed[0] && allowed[1] && allowed[2] && allowed[3] && allowed[4] && allowed[5])))
         for (bool flag : allowed)
            stream->putFlag(flag);
   }
   stream->writeF32(headAngles.x);
   stream->writeF32(headAngles.z);
   stream->writeF32(bodyRotation.z);
   ShapeBase* control = controlledObject;
   // An object that this connection has no ghost of cannot be named to the client, so it is sent
   // as no control object and the client lets go of its own.
   const S32 ghost = control ? connection->ghostIndexOf(control) : -1;
   if (stream->putFlag(ghost != -1))
   {
      stream->writeIntBits(U32(ghost), 12);
      // The controlled object's state follows in the same stream, and its own control object after
      // that, down the chain.
      control->writeControlState(connection, stream);
   }
}

void Player::readControlState(GameConnection* connection, BitStream* stream)
{
   Parent::readControlState(connection, stream);
   if (NetConnection::hasPacketError())
      return;
   const S32 state = S32(stream->readIntBits(3));
   // Three bits can hold values that are no state; those read as moving.
   motionState = state == MotionRecover ? MotionRecover : state == MotionNone ? MotionNone : MotionMove;
   if (stream->getFlag())
      recoverTicksLeft = S32(stream->readIntBits(7));
   jumpDelayTicks = stream->getFlag() ? S32(stream->readIntBits(7)) : 0;
   // A mounted player is sent no position, so it keeps the last one known here.
   Point3F position = interp.fromPosition;
   if (stream->getFlag())
   {
      Point3F velocity;
      for (U32 axis = 0; axis < 3; axis++)
         if (!readUpdateFloat(stream, position[axis]))
            return;
      for (U32 axis = 0; axis < 3; axis++)
         if (!readUpdateFloat(stream, velocity[axis]))
            return;
      // Taken over only after all six numbers have proved finite, so a bad packet leaves the old
      // velocity and position in place.
      linearVelocity = velocity;
      stream->setReferencePoint(position);
      interp.fromPosition = position;
      ticksSinceJumpSurface = S32(stream->readIntBits(4));
      bool allowed[6] = {true, true, true, true, true, true};
      if (stream->getFlag())
         for (bool& flag : allowed)
            flag = stream->getFlag();
      jumpingAllowed = allowed[0];
      jetJumpingAllowed = allowed[1];
      sprintingAllowed = allowed[2];
      crouchingAllowed = allowed[3];
      proneAllowed = allowed[4];
      swimmingAllowed = allowed[5];
   }
   F32 pitch = 0.0f, freelook = 0.0f, yaw = 0.0f;
   // All three angles are read before one is applied, so a bad value leaves the head and body as
   // they were.
   if (!readUpdateFloat(stream, pitch) || !readUpdateFloat(stream, freelook) || !readUpdateFloat(stream, yaw))
      return;
   headAngles.x = pitch;
   headAngles.z = freelook;
   const Point3F rotation(0.0f, 0.0f, yaw);
   placeWithYaw(position, rotation);
   // The interpolation's start angles are set along with the player, so that later ticks go on
   // from the corrected state.
   interp.fromHead = headAngles;
   interp.fromRotation = rotation;

   if (stream->getFlag())
   {
      const S32 ghost = S32(stream->readIntBits(12));
      ShapeBase* object = dynamic_cast<ShapeBase*>(connection->localGhostAt(ghost));
      // A missing ghost or one that would close a control loop cannot be read on: what follows is
      // that object's own state.
      if (!object || object == this || wouldLoop(object))
      {
         NetConnection::recordPacketError("Invalid packet (control object).");
         return;
      }
      // The link is made before the object's state is read, so the object already has its
      // controller and connection by then.
      assignControlObject(object);
      object->readControlState(connection, stream);
   }
   else
      assignControlObject(nullptr);
}
