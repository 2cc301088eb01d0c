// Player animation: the action thread (chosen from the action table every tick or set by script),
// the arm thread positioned by head pitch, the head threads, recoil and image-state threads, image
// prefixed sequences, and the threads and skins of the first-person arm shapes.

#include "console/console.h"
#include "gameObjects/player/player.h"
#include "scene/objectTypes.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace
{
// A newly set action is kept for this many counted steps of stepActionAnimation. The count falls
// 4, 3, 2, 1, 0, so the fourth step is the first that may choose another action, which keeps the
// body from switching back and forth on small changes of velocity.
const S32 kNewActionDelay = 4;
const F32 kTransition = 0.25f;
const F32 kJumpTransition = 0.15f;
const F32 kJumpTimeScale = 1.5f;
// Weights used by chooseDirectionalAction. Halving sideways speed favours the forward and backward
// actions, and a sequence played in reverse scores three quarters of what a matching forward one
// would.
const F32 kSidewaysWeight = 0.5f;
const F32 kReverseWeight = 0.75f;
// Lowest head pitch in radians, and the width of the range above it. A level pitch of 0 maps to
// 1.396263 / 2.792527, about 0.5, the middle of the look sequences.
const F32 kLookLow = -1.396263f;
const F32 kLookSpan = 2.792527f;
// In the stand pose the tenth tick without ground is the first to drop the directional actions for
// the root, so small hops and steps don't interrupt a run.
const S32 kAirTimeBeforeRoot = 9;
/// Animation transitions are always on.
const bool kUseTransitions = true;

F32 unitClamp(F32 value)
{
   return std::min(std::max(value, 0.0f), 1.0f);
}
} // namespace

// --- the action thread ---------------------------------------------------------------------------

void Player::setActionThread(U32 action, bool forward, bool hold, bool wait, bool firstPerson, bool force)
{
   // Without a thread nothing is recorded either, so bodyAction keeps describing what is really
   // playing.
   if (!playerData || !shapeInst || !bodyAction.tsThread)
      return;
   // Asking again for the running action in the same direction must not restart it, as the chooser
   // does so repeatedly. The hold, wait and firstPerson values of such a repeated call are dropped
   // too, unless force is set.
   if (action == bodyAction.actionIndex && forward == bodyAction.playForward && !force)
      return;
   // Entries past the table's end are empty: an index there is as far out of range as 512.
   if (action >= playerData->actionCount)
   {
      Con::errorPrintf("Player::setActionThread(%d): Player action out of range", S32(action));
      return;
   }
   const PlayerData::ActionEntry& entry = playerData->actionList[action];
   // The shape lacks this action's sequence, so the previous action goes on with its state
   // untouched.
   if (entry.sequenceIndex == -1)
      return;
   // Saved before the index is overwritten, because the choice of the blend's start position below
   // compares the old sequence with the new one.
   const U32 previous = bodyAction.actionIndex;
   bodyAction.actionIndex = action;
   bodyAction.playForward = forward;
   bodyAction.lockSpine = firstPerson;
   // A held action also counts as waiting, so hold takes precedence over whatever the caller
   // passed for wait.
   bodyAction.waitUntilEnd = hold ? true : wait;
   bodyAction.holdLastFrame = hold;
   bodyAction.runOnServer = firstPerson;
   bodyAction.startDelayTicks = kNewActionDelay;
   bodyAction.reachedEnd = false;

   // The sequence named after the mounted images wins over the plain one. The table entry is still
   // what decides whether the action can play at all, as tested above.
   S32 sequence = actionSequenceForImages(action);
   if (sequence == -1)
      sequence = entry.sequenceIndex;
   // A timed landing starts at once from its first frame, without a blend, unless the datablock
   // asks for the transition. The server doesn't blend for any action.
   const bool land = action == U32(PlayerData::LandAnim) && playerData->landSequenceTime > 0.0f &&
                     !playerData->transitionToLand;
   if (!kUseTransitions || land || !isClientObject())
   {
      shapeInst->startSequence(bodyAction.tsThread, sequence, forward ? 0.0f : 1.0f);
      return;
   }
   const bool jump = playerData->isJumpAction(action);
   // A reversed action runs at negative speed from position 1 down to 0. stepActionAnimation sets
   // the speed again later, except for the landing action.
   F32 scale = forward ? 1.0f : -1.0f;
   if (jump)
      scale *= kJumpTimeScale;
   shapeInst->setThreadSpeed(bodyAction.tsThread, scale);
   // Compares table sequences, so an action that merely changes direction carries on from where it
   // stands. At position 0.3, a turn from forward to reverse continues at 0.3 instead of jumping
   // to 1. The bounds test covers a previous index that lies outside the table.
   const bool same = previous < playerData->actionCount &&
                     playerData->actionList[previous].sequenceIndex == entry.sequenceIndex;
   const F32 from = same ? shapeInst->threadPos(bodyAction.tsThread) : forward ? 0.0f : 1.0f;
   shapeInst->blendToSequence(bodyAction.tsThread, sequence, from, jump ? kJumpTransition : kTransition,
                              true);
}

bool Player::setActionThreadByName(const char* name, bool hold, bool wait, bool firstPerson)
{
   if (!playerData || !name)
      return false;
   // From index 1: "root" is never set by name.
   const S32 action = playerData->findAction(name, 1);
   if (action < 0)
      return false;
   // The result reports that the name was found. setActionThread may still leave the thread alone,
   // when the action is already running or has no sequence.
   setActionThread(U32(action), true, hold, wait, firstPerson, false);
   markDirtyBits(ActionMask);
   return true;
}

bool Player::setArmThread(U32 action)
{
   if (!playerData || !shapeInst || !armAction.tsThread || action >= playerData->actionCount)
      return false;
   const S32 sequence = playerData->actionList[action].sequenceIndex;
   // The test is on the sequence and not the action, so two actions sharing one sequence don't
   // restart the arms. The caller gets false, and nothing is marked for update.
   if (sequence == -1 || sequence == shapeInst->threadSequence(armAction.tsThread))
      return false;
   // Position 0 is provisional: refreshLookAnimation moves this thread to match the head pitch.
   shapeInst->startSequence(armAction.tsThread, sequence, 0.0f);
   armAction.actionIndex = action;
   markDirtyBits(ActionMask);
   return true;
}

bool Player::setArmThreadByName(const char* name)
{
   if (!playerData || !name)
      return false;
   const S32 action = playerData->findAction(name, 1);
   return action >= 0 && setArmThread(U32(action));
}

void Player::finishActionThread()
{
   if (!bodyAction.tsThread || !shapeInst)
      return;
   // The blend is dropped first, so the thread shows the pure end pose and not a mix with the
   // previous sequence. The end is position 1 forward and 0 in reverse, the same test
   // stepActionAnimation uses for reachedEnd.
   shapeInst->clearTransition(bodyAction.tsThread);
   shapeInst->moveThreadTo(bodyAction.tsThread, bodyAction.playForward ? 1.0f : 0.0f);
   bodyAction.reachedEnd = true;
}

// Picks the movement action from the player's state, in the order jetting, falling, swimming, then
// pose. Unlike setActionThreadByName it marks no dirty bits.
void Player::chooseActionAnimation()
{
   if (motionState != MotionMove || damageState != Enabled || !playerData)
      return;
   if (mountParent() || mountPendingTicks > 0)
   {
      // While mounted, or waiting for a mount, a leftover movement action is replaced by the root.
      // Actions past the movement block, such as a seated one set by name, are left playing.
      if (bodyAction.actionIndex >= 1 && bodyAction.actionIndex < U32(PlayerData::NumMoveActions))
         setActionThread(PlayerData::RootAnim, true, false, false, false, false);
      return;
   }
   U32 action = PlayerData::RootAnim;
   bool forward = true;
   if (jetActive)
      action = PlayerData::JetAnim;
   else if (isFalling)
      action = PlayerData::FallAnim;
   else if (isSwimming)
      chooseDirectionalAction(PlayerData::SwimRootAnim, PlayerData::SwimRightAnim, &action, &forward);
   else if (currentPose == StandPose)
   {
      if (ticksWithoutGround > kAirTimeBeforeRoot)
         action = PlayerData::RootAnim;
      else
         chooseDirectionalAction(PlayerData::RootAnim, PlayerData::SideRightAnim, &action, &forward);
   }
   else if (currentPose == CrouchPose)
      chooseDirectionalAction(PlayerData::CrouchRootAnim, PlayerData::CrouchRightAnim, &action, &forward);
   else if (currentPose == PronePose)
      chooseDirectionalAction(PlayerData::ProneRootAnim, PlayerData::ProneBackwardAnim, &action, &forward);
   else if (currentPose == SprintPose)
      chooseDirectionalAction(PlayerData::SprintRootAnim, PlayerData::SprintRightAnim, &action, &forward);
   setActionThread(action, forward, false, false, false, false);
}

// The entries from first to last must lie together in the table, with first as the action for
// standing still. It is the answer when the player hardly moves or when no entry fits.
void Player::chooseDirectionalAction(U32 first, U32 last, U32* action, bool* forward)
{
   *action = first;
   *forward = false;
   Point3F v;
   // Turns the world velocity into the player's own axes, in which the table's moveDirection
   // values are compared. Speeds up to 0.1 count as standing, since the squared length is tested.
   v = getWorldTransform().mulV(linearVelocity);
   if (v.lenSquared() <= 0.01f)
      return;
   v.x *= kSidewaysWeight;
   v.z *= kSidewaysWeight;
   // Starting just below zero lets an entry at right angles to the motion, which scores 0, still
   // beat the root.
   F32 best = -0.1f;
   for (U32 i = first + 1; i <= last; i++)
   {
      const PlayerData::ActionEntry& entry = playerData->actionList[i];
      // Skips entries without a sequence, and those with no ground speed, which describe no
      // travel.
      if (entry.sequenceIndex == -1 || entry.groundSpeed == 0.0f)
         continue;
      // The best projection of the velocity wins, and on a tie the lower index stays. With
      // velocity (3, 2, 0), weighted to (1.5, 2, 0), an entry along y scores 2 and one along x
      // scores 1.5, so the y entry is taken despite the greater sideways speed.
      const F32 d = mDot(v, entry.moveDirection);
      if (d > best)
      {
         best = d;
         *action = i;
         *forward = true;
      }
      else if (-kReverseWeight * d > best)
      {
         // An entry pointing the other way can serve in reverse. Moving at 4 against it scores 3,
         // so an entry made for that direction, scoring 4, is still preferred.
         best = -kReverseWeight * d;
         *action = i;
         *forward = false;
      }
   }
}

// One animation tick: notes whether the action reached its end, decides whether it may be
// replaced, calls the script when one of its actions ends, and lastly matches the playback speed
// to the movement.
void Player::stepActionAnimation()
{
   if (!playerData || !shapeInst)
      return;
   // The script callback below can delete the player; the hold keeps the object valid until this
   // method returns.
   SimObjectHold hold(this);
   if (bodyAction.actionIndex != PlayerData::NullAction && bodyAction.tsThread)
   {
      const F32 position = shapeInst->threadPos(bodyAction.tsThread);
      bodyAction.reachedEnd = bodyAction.playForward ? position == 1.0f : position == 0.0f;
   }
   if (isClientObject())
      stepFootfallEffects();
   // The wait for a mount ends as soon as the mount exists, or runs down by one per tick.
   if (mountPendingTicks)
      mountPendingTicks = mountParent() ? 0 : mountPendingTicks - 1;

   bool ended = bodyAction.actionIndex == PlayerData::NullAction;
   // A waiting action starts its countdown after reaching its end, and a held one doesn't count
   // down at all: it stays until another action is set. The countdown also pauses while a mount is
   // pending.
   if (!ended && (!bodyAction.waitUntilEnd || bodyAction.reachedEnd) && !bodyAction.holdLastFrame)
   {
      if (mountPendingTicks == 0)
         bodyAction.startDelayTicks--;
      ended = bodyAction.startDelayTicks <= 0;
   }
   if (ended)
   {
      // Movement actions end without notice. The callback comes before the new choice, so an
      // action set by the script is in place when chooseActionAnimation runs.
      if (isServerObject() && bodyAction.actionIndex >= U32(PlayerData::NumMoveActions) &&
          bodyAction.actionIndex != PlayerData::NullAction)
      {
         playerData->invokeScriptAnimationDone(this);
         if (isDeleted() || !playerData)
            return;
      }
      chooseActionAnimation();
   }

   // Read afresh, since the callback or the chooser may have changed the action.
   const U32 action = bodyAction.actionIndex;
   if (action == PlayerData::NullAction || action == U32(PlayerData::LandAnim) || !bodyAction.tsThread ||
       action >= playerData->actionCount)
      return;
   const PlayerData::ActionEntry& entry = playerData->actionList[action];
   F32 scale = 1.0f;
   if (entry.scalesWithVelocity && entry.groundSpeed != 0.0f)
   {
      Point3F v;
      v = getWorldTransform().mulV(linearVelocity);
      // Speeds the sequence up or down so the feet keep pace with the ground. With a groundSpeed
      // of 5 and 7.5 along moveDirection the scale is 1.5, capped by maxTimeScale. The absolute
      // value leaves the direction to playForward.
      scale = std::min(playerData->maxTimeScale, std::fabs(mDot(v, entry.moveDirection) / entry.groundSpeed));
   }
   shapeInst->setThreadSpeed(bodyAction.tsThread, bodyAction.playForward ? scale : -scale);
}

void Player::advanceAnimation(F32 dt)
{
   if (!shapeInst)
      return;
   // A disabled or destroyed player must not go on with image animations. The pointer is cleared
   // with the thread, and playImageStateAnimation makes a new one when needed.
   if (damageState != Enabled && imageAnimThread)
   {
      shapeInst->removeThread(imageAnimThread);
      imageAnimThread = nullptr;
   }
   // The server steps the body action only when it was started with the firstPerson flag, which
   // sets runOnServer.
   if (bodyAction.tsThread && (isClientObject() || bodyAction.runOnServer))
      shapeInst->stepThread(dt, bodyAction.tsThread);
   if (recoilAnimThread)
      shapeInst->stepThread(dt, recoilAnimThread);
   if (imageAnimThread)
      shapeInst->stepThread(dt, imageAnimThread);
   if (isServerObject())
      return;
   // With a controlling connection the spine masks depend on the view, so they are set again on
   // each call before the subtrees are animated. Other players have theirs reset to 0.
   if (controllingConnection())
   {
      applySpineNodeMasks(isFirstPersonView());
      shapeInst->animateSubtrees(true);
   }
   else if (playerData)
      for (S32 node : playerData->spineNode)
         if (node != -1)
            shapeInst->setNodeAnimationState(node, 0);
}

void Player::applySpineNodeMasks(bool firstPerson)
{
   if (!playerData || !shapeInst)
      return;
   // The mask is non-zero only in first person, and then only if the current action was not
   // started with the firstPerson flag, which locks the spine to the animation.
   const U32 mask = firstPerson && !bodyAction.lockSpine ? 15u : 0u;
   for (S32 node : playerData->spineNode)
      if (node != -1)
         shapeInst->setNodeAnimationState(node, mask);
}

void Player::refreshLookAnimation(F32 fraction)
{
   if (!shapeInst || !playerData)
      return;
   // Interpolates from the stored head rotation by the given fraction of its step, so the look
   // moves smoothly between ticks.
   const F32 pitch = interp.fromHead.x + interp.headStep.x * fraction;
   const F32 pitchPosition = unitClamp((pitch - kLookLow) / kLookSpan);
   // While the player controls another object the arms stay at the middle of their sequence; the
   // head still follows the pitch.
   if (armAction.tsThread)
      shapeInst->moveThreadTo(armAction.tsThread, controlledObject ? 0.5f : pitchPosition);
   if (headPitchThread)
      shapeInst->moveThreadTo(headPitchThread, pitchPosition);
   if (headYawThread)
   {
      const F32 yaw = interp.fromHead.z + interp.headStep.z * fraction;
      // Without a freelook range the head stays centred.
      const F32 range = playerData->maxFreelookAngle;
      // Maps yaw from -range..range to 0..1. With a range of 1, a yaw of 0.5 gives 1.5 / 2 = 0.75.
      const F32 position = range > 0.0f ? unitClamp((yaw + range) / (2.0f * range)) : 0.5f;
      shapeInst->moveThreadTo(headYawThread, position);
   }
}

// --- image prefixes --------------------------------------------------------------------------------

void Player::collectImageAnimPrefixes(String prefixes[4])
{
   String joined;
   for (S32 slot = 0; slot < MaxImageSlots; slot++)
   {
      prefixes[3 - slot] = String();
      const ShapeBaseImageData* image = images[slot].image;
      const char* prefix = image ? image->imageAnimPrefix : nullptr;
      if (!prefix || !prefix[0])
         continue;
      // The first prefix stands alone, so the name doesn't begin with an underscore.
      joined = joined.byteLength() == 0 ? String(prefix) : joined + "_" + prefix;
      prefixes[3 - slot] = joined;
   }
}

S32 Player::findPrefixedSequence(const String prefixes[4], const char* name)
{
   TSShape* shape = shapeInst ? shapeInst->getShape() : nullptr;
   if (!shape)
      return -1;
   // Goes from the most specific prefix to the least: "Rifle_Shield_run" is tried before
   // "Rifle_run". The plain name is not tried, and callers fall back to it themselves on -1.
   for (S32 i = 0; i < 4; i++)
   {
      if (prefixes[i].byteLength() == 0)
         continue;
      const String full = prefixes[i] + "_" + name;
      const S32 sequence = shape->findSequence(full.chars());
      if (sequence != -1)
         return sequence;
   }
   return -1;
}

S32 Player::actionSequenceForImages(U32 action)
{
   if (!playerData || action >= playerData->actionCount)
      return -1;
   String prefixes[4];
   collectImageAnimPrefixes(prefixes);
   S32 sequence = findPrefixedSequence(prefixes, playerData->actionList[action].sequenceName);
   // An image without sprint sequences borrows its ordinary movement ones: the sprint action n
   // places after SprintRootAnim looks up the name of action n.
   if (sequence == -1 && action >= U32(PlayerData::SprintRootAnim) &&
       action <= U32(PlayerData::SprintRightAnim))
      sequence = findPrefixedSequence(
          prefixes, playerData->actionList[action - PlayerData::SprintRootAnim].sequenceName);
   return sequence;
}

const char* Player::imageAnimPrefixFor(S32, S32 shapeIndex)
{
   if (!playerData)
      return "";
   if (shapeIndex == 0)
      return playerData->imageAnimPrefix;
   if (shapeIndex == 1)
      return playerData->imageAnimPrefixFP;
   return "";
}

// Brings running threads in line after the mounted images change, as the prefixed sequences
// available may now differ.
void Player::refreshImagePrefixedThreads(S32, bool)
{
   if (!shapeInst || !playerData)
      return;
   if (imageAnimThread)
   {
      shapeInst->removeThread(imageAnimThread);
      imageAnimThread = nullptr;
   }
   // Keeps the thread's position when swapping sequences, so a run goes on in mid-stride. A
   // missing sequence, or the one already playing, leaves the thread alone.
   auto follow = [&](TSThread* thread, S32 sequence)
   {
      if (thread && sequence != -1 && sequence != shapeInst->threadSequence(thread))
         shapeInst->startSequence(thread, sequence, shapeInst->threadPos(thread));
   };
   if (bodyAction.actionIndex < playerData->actionCount)
   {
      S32 sequence = actionSequenceForImages(bodyAction.actionIndex);
      if (sequence == -1)
         sequence = playerData->actionList[bodyAction.actionIndex].sequenceIndex;
      follow(bodyAction.tsThread, sequence);
   }
   if (armAction.actionIndex < playerData->actionCount)
   {
      S32 sequence = actionSequenceForImages(armAction.actionIndex);
      if (sequence == -1)
         sequence = playerData->actionList[armAction.actionIndex].sequenceIndex;
      follow(armAction.tsThread, sequence);
   }
   String prefixes[4];
   collectImageAnimPrefixes(prefixes);
   TSShape* shape = shapeInst->getShape();
   for (auto [thread, name] : {std::pair<TSThread*, const char*>{headPitchThread, "head"},
                               std::pair<TSThread*, const char*>{headYawThread, "headside"}})
   {
      S32 sequence = findPrefixedSequence(prefixes, name);
      if (sequence == -1)
         sequence = shape->findSequence(name);
      follow(thread, sequence);
   }
}

void Player::playImageRecoil(S32, ShapeBaseImageData::StateData::RecoilState recoil)
{
   // Only the three recoil kinds name a sequence.
   const S32 kind = S32(recoil);
   if (!recoilAnimThread || !shapeInst || !playerData || kind < 1 || kind > PlayerData::RecoilSequenceCount)
      return;
   // The recoil kinds count from 1 and the array from 0, so kind 1 uses entry 0.
   const S32 sequence = playerData->recoilSequence[kind - 1];
   if (sequence == -1)
      return;
   shapeInst->startSequence(recoilAnimThread, sequence, 0.0f);
   shapeInst->setThreadSpeed(recoilAnimThread, 1.0f);
}

void Player::playImageStateAnimation(S32 slot, const char* sequenceName, bool forward, bool scale,
                                     F32 seconds)
{
   if (!isClientObject() || !playerData || !playerData->allowImageStateAnimation || !shapeInst ||
       !sequenceName)
      return;
   const ShapeBaseImageData* image = images[slot].image;
   const char* imagePrefix = image && image->imageAnimPrefix ? image->imageAnimPrefix : "";
   const char* scriptPrefix = images[slot].scriptAnimPrefix.text();
   if (!scriptPrefix)
      scriptPrefix = "";
   TSShape* shape = shapeInst->getShape();
   // Tries the names from the most to the least specific: image and script prefix together, image
   // prefix, script prefix, then the bare name.
   S32 sequence = -1;
   if (imagePrefix[0] && scriptPrefix[0])
      sequence = shape->findSequence((String(imagePrefix) + "_" + scriptPrefix + "_" + sequenceName).chars());
   if (sequence == -1 && imagePrefix[0])
      sequence = shape->findSequence((String(imagePrefix) + "_" + sequenceName).chars());
   if (sequence == -1 && scriptPrefix[0])
      sequence = shape->findSequence((String(scriptPrefix) + "_" + sequenceName).chars());
   if (sequence == -1)
      sequence = shape->findSequence(sequenceName);
   if (sequence == -1)
      return;
   // The thread is made on first use, and only once a sequence is known to exist.
   if (!imageAnimThread)
      imageAnimThread = shapeInst->newThread();
   shapeInst->startSequence(imageAnimThread, sequence, 0.0f);
   F32 timeScale = 1.0f;
   // The duration is read after startSequence, as it belongs to the new sequence. A 2 second
   // sequence in a 0.5 second state plays at 4 times its speed; a state time of 0 leaves it at 1.
   if (scale && seconds != 0.0f)
      timeScale = shapeInst->threadDuration(imageAnimThread) / seconds;
   shapeInst->setThreadSpeed(imageAnimThread, forward ? timeScale : -timeScale);
}

void Player::swapSkinPiece(const String& to, const String& from)
{
   Parent::swapSkinPiece(to, from);
   // The arm shapes are separate instances, so the body's skin change would not reach them.
   for (TSShapeInstance* arms : armShapeInst)
      if (arms)
         arms->swapSkin(to, from);
}

void Player::playArmImageStateAnimation(S32 slot, U32, const ShapeBaseImageData::StateData* previous,
                                        const char* sequenceName, F32 position, F32 timeScale, bool reset)
{
   TSShapeInstance* arm = armShapeInst[slot];
   TSThread* thread = armStateThread[slot];
   if (!arm || !thread)
      return;
   const ShapeBaseImageData::StateData* state = images[slot].currentState;
   const ShapeBaseImageData* image = images[slot].image;
   // On a reset, a looping sequence entered without a transition goes back to its start and stops.
   // If either state asks for a transition, the present pose is left as it is for the blend to
   // start from.
   if (reset)
   {
      const bool cyclic = thread->getSequence().isCyclic();
      const bool untransitioned =
          state && (state->sequenceNeverTransition ||
                    (!state->sequenceTransitionIn && !(previous && previous->sequenceTransitionOut)));
      if (cyclic && untransitioned)
      {
         arm->moveThreadTo(thread, 0.0f);
         arm->setThreadSpeed(thread, 0.0f);
      }
      return;
   }
   if (!sequenceName)
      return;
   // The slot image's first-person prefix names the arms' sequences, as its third-person prefix
   // names the body's.
   const char* fpPrefix = image ? image->imageAnimPrefixFP : nullptr;
   const char* scriptPrefix = images[slot].scriptAnimPrefix.text();
   TSShape* shape = arm->getShape();
   S32 sequence = -1;
   if (fpPrefix && fpPrefix[0] && scriptPrefix && scriptPrefix[0])
      sequence = shape->findSequence((String(fpPrefix) + "_" + scriptPrefix + "_" + sequenceName).chars());
   if (sequence == -1 && fpPrefix && fpPrefix[0])
      sequence = shape->findSequence((String(fpPrefix) + "_" + sequenceName).chars());
   if (sequence == -1 && scriptPrefix && scriptPrefix[0])
      sequence = shape->findSequence((String(scriptPrefix) + "_" + sequenceName).chars());
   if (sequence == -1)
      sequence = shape->findSequence(sequenceName);
   if (sequence == -1)
      return;
   // With a previous state this is a change of state, and the sequence starts even if it is
   // already playing. Without one, the same sequence is left running and only its speed is set
   // below.
   if (previous && state)
   {
      // A blend needs a non-zero time and a request from either side: the new state's transition
      // in or the old state's transition out. sequenceNeverTransition overrules both.
      const bool blend = !state->sequenceNeverTransition && state->sequenceTransitionTime != 0.0f &&
                         (state->sequenceTransitionIn || previous->sequenceTransitionOut);
      if (blend)
         arm->blendToSequence(thread, sequence, position, state->sequenceTransitionTime, true);
      else
         arm->startSequence(thread, sequence, position);
   }
   else if (sequence != arm->threadSequence(thread))
      arm->blendToSequence(thread, sequence, position, image ? image->scriptAnimTransitionTime : 0.0f, true);
   arm->setThreadSpeed(thread, timeScale);
}

void Player::advanceArmThreads(S32 slot, U32, F32 dt)
{
   TSShapeInstance* arm = armShapeInst[slot];
   if (!arm)
      return;
   if (armAmbientThread[slot])
      arm->stepThread(dt, armAmbientThread[slot]);
   if (armStateThread[slot])
      arm->stepThread(dt, armStateThread[slot]);
}

// --- damage and state ----------------------------------------------------------------------------

void Player::syncDamageAnimation()
{
   // A server player's state follows a change of its damage level; a state set by script stays
   // until the level changes again.
   if (isServerObject() && shapeData && damageLevel != syncedDamageLevel)
   {
      syncedDamageLevel = damageLevel;
      if (damageState != Destroyed)
      {
         SimObjectHold hold(this);
         // With a maxDamage of 100, a level of 100 already disables the player and 99 enables it
         // again. A destroyed player is not brought back here, though its level is still noted as
         // synced.
         setDamageState(damageLevel >= shapeData->maxDamage ? Disabled : Enabled);
         if (isDeleted())
            return;
      }
   }
   // Shows damage as a position in the sequence: 75 against a destroyedLevel of 150 gives 0.5, and
   // higher levels stop at 1.
   if (damageAnim && shapeInst && shapeData && shapeData->destroyedLevel > 0.0f)
      shapeInst->moveThreadTo(damageAnim, unitClamp(damageLevel / shapeData->destroyedLevel));
}

void Player::syncStateAnimation()
{
   // The player carries exactly one of the two type bits, so searches by type can tell the living
   // from corpses. The remaining bits are kept.
   if (damageState == Enabled)
      mTypeMask = (mTypeMask & ~U32(CorpseObjectType)) | PlayerObjectType;
   else
      mTypeMask = (mTypeMask & ~U32(PlayerObjectType)) | CorpseObjectType;
   Parent::syncStateAnimation();
}

bool Player::inDeathAction() const
{
   return bodyAction.tsThread && playerData && bodyAction.actionIndex < playerData->actionCount &&
          playerData->actionList[bodyAction.actionIndex].isDeath;
}

bool Player::inSeatedAction() const
{
   if (!bodyAction.tsThread || !playerData || bodyAction.actionIndex >= playerData->actionCount)
      return false;
   // Goes by the action's name in the table, ignoring case, so a seated action with another name
   // is not recognised.
   const char* name = playerData->actionList[bodyAction.actionIndex].sequenceName;
   return name && (!strcasecmp(name, "Sitting") || !strcasecmp(name, "Scoutroot"));
}
