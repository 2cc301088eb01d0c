// The animation of shape instances: thread management, transitions, and the node animation pass that
// turns the sorted threads into node transforms, object visibility and frames.

#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <cmath>

namespace
{
/// The node animation pass's scratch arrays, indexed by node; one instance is animated at a time.
struct AnimationScratch
{
   // The value arrays keep their contents after a pass ends, and updateTransitions later copies
   // from them. The scale arrays hold one scale in three forms, from a single factor to factors
   // along rotated axes.
   Vector<RotationQuatF> rotations;
   Vector<Point3F> translations;
   Vector<F32> uniformScales;
   Vector<Point3F> alignedScales;
   Vector<RotationQuatF> arbitraryScaleRotations;
   Vector<Point3F> arbitraryScaleFactors;
   Vector<MatrixF> locals;
   // The thread that gave each node its rotation, translation or scale, or null where the value
   // came from the defaults. The transition step asks these first when it picks the thread whose
   // progress drives the blend.
   Vector<TSThread*> rotationThreads;
   Vector<TSThread*> translationThreads;
   Vector<TSThread*> scaleThreads;
   // Nodes whose local transform was written or multiplied as a matrix, so that the rotation and
   // translation arrays no longer describe it. captureCurrentPose reads those nodes back.
   NodeBitSet setDirectly;

   // The count is that of the whole shape, not of one sub shape, so a node's own index works in
   // every array.
   void resize(U32 count)
   {
      rotations.setSize(count);
      translations.setSize(count);
      uniformScales.setSize(count);
      alignedScales.setSize(count);
      arbitraryScaleRotations.setSize(count);
      arbitraryScaleFactors.setSize(count);
      locals.setSize(count);
      rotationThreads.setSize(count);
      translationThreads.setSize(count);
      scaleThreads.setSize(count);
   }
};

// The arrays are static and shared by every instance, so two passes must not run at the same time,
// and a pass started for another instance overwrites what this one left.
AnimationScratch& scratch()
{
   static AnimationScratch arrays;
   return arrays;
}

// Keys lie in runs of numKeyframes, one run for each node the sequence rotates. With baseRotation
// 100, 10 keyframes, ordinal 2 and key 3 the index is 100 + 20 + 3 = 123. The ordinal is the
// node's place among the rotated nodes, not its node index.
RotationQuatF keyRotation(const TSShape& shape, const TSShape::Sequence& s, U32 ordinal, S32 key)
{
   return shape.anim()
       .keyRotations[U32(s.baseRotation) + ordinal * U32(s.numKeyframes) + U32(key)]
       .toFloatQuat();
}

const Point3F& keyTranslation(const TSShape& shape, const TSShape::Sequence& s, U32 ordinal, S32 key)
{
   return shape.anim().keyTranslations[U32(s.baseTranslation) + ordinal * U32(s.numKeyframes) + U32(key)];
}

// The factor is not clamped: 0 gives a, 0.25 lies a quarter of the way to b, and values outside 0
// to 1 run past the ends.
Point3F lerp(const Point3F& a, const Point3F& b, F32 t)
{
   return a + (b - a) * t;
}

/// The local transform of rotation, translation and the node's scales (when scale is animated).
void buildLocal(AnimationScratch& a, U32 node, U32 scaleKind, bool scaled, MatrixF& out)
{
   a.rotations[node].toMatrix(&out);
   out.setPosition(a.translations[node]);
   if (!scaled)
      return;
   // The kinds are tested from the widest down, so when the shape's flags hold several, only the
   // widest form is read. The pass therefore fills the wider forms too when a thread's keys are of
   // a narrower kind.
   if (scaleKind & TSShape::ArbitraryScale)
      applyArbitraryScale(a.arbitraryScaleRotations[node], a.arbitraryScaleFactors[node], out);
   else if (scaleKind & TSShape::AlignedScale)
      applyAlignedScale(a.alignedScales[node], out);
   else if (scaleKind & TSShape::UniformScale)
      applyUniformScale(a.uniformScales[node], out);
}

/// The blend delta of a thread for one node: its interpolated rotation, translation and scale.
MatrixF blendDelta(const TSShape& shape, const TSThread& thread, U32 node)
{
   const TSShape::Sequence& s = thread.getSequence();
   // Parts the sequence does not move keep what the default constructor gives, so this counts on a
   // default matrix being the identity.
   MatrixF delta;
   if (s.rotationMatters.test(node))
   {
      // The count of animated nodes below this one is its ordinal. If the sequence rotates nodes
      // 2, 5 and 9, node 9 has ordinal 2 and reads the third run of keys. Translation and scale
      // have sets of their own, so each needs its own count.
      const U32 ordinal = s.rotationMatters.count(node);
      quatBlend(keyRotation(shape, s, ordinal, thread.keyNum1),
                keyRotation(shape, s, ordinal, thread.keyNum2), thread.keyPos)
          .toMatrix(&delta);
   }
   if (s.translationMatters.test(node))
   {
      const U32 ordinal = s.translationMatters.count(node);
      delta.setPosition(lerp(keyTranslation(shape, s, ordinal, thread.keyNum1),
                             keyTranslation(shape, s, ordinal, thread.keyNum2), thread.keyPos));
   }
   if (s.scaleMatters.test(node))
   {
      const U32 at = U32(s.baseScale) + s.scaleMatters.count(node) * U32(s.numKeyframes);
      const TSShape::AnimationData& d = shape.anim();
      // A sequence's kind is compared as a whole, unlike the shape's flags in buildLocal, which
      // are tested bit by bit.
      const U32 kind = s.scaleKind();
      if (kind == TSShape::UniformScale)
         applyUniformScale(
             d.keyUniformScales[at + thread.keyNum1] +
                 (d.keyUniformScales[at + thread.keyNum2] - d.keyUniformScales[at + thread.keyNum1]) *
                     thread.keyPos,
             delta);
      else if (kind == TSShape::AlignedScale)
         applyAlignedScale(lerp(d.keyAlignedScales[at + thread.keyNum1],
                                d.keyAlignedScales[at + thread.keyNum2], thread.keyPos),
                           delta);
      else if (kind == TSShape::ArbitraryScale)
         applyArbitraryScale(quatBlend(d.keyArbitraryScaleRotations[at + thread.keyNum1].toFloatQuat(),
                                       d.keyArbitraryScaleRotations[at + thread.keyNum2].toFloatQuat(),
                                       thread.keyPos),
                             lerp(d.keyArbitraryScaleFactors[at + thread.keyNum1],
                                  d.keyArbitraryScaleFactors[at + thread.keyNum2], thread.keyPos),
                             delta);
   }
   return delta;
}

/// A rotation and translation read back from a local transform.
void decompose(const MatrixF& local, RotationQuatF& rotation, Point3F& translation)
{
   // The scale is taken out on a copy, so that it does not enter the rotation. It is not handed
   // back either: the scale arrays keep what they held.
   MatrixF unscaled = local;
   unscaled.normalize();
   rotation.setFromMatrix(unscaled);
   translation = local.getPosition();
}

/// Whether a thread's keys can be read: sequences without keyframes animate nothing.
bool hasKeys(const TSThread* thread)
{
   return thread->getSequence().numKeyframes > 0;
}
} // namespace

// --- threads
// ------------------------------------------------------------------------------------------------

TSThread* TSShapeInstance::newThread()
{
   // Callers must expect null for a shape without sequences. The early return also protects
   // updateScaleAnimated below, which indexes the sequence list with the new thread's sequence.
   if (mShape->sequences().empty())
      return nullptr;
   TSThread* thread = new TSThread(this);
   mThreadList.push_back(thread);
   flagAllSubShapes(AllDirty);
   updateScaleAnimated(thread->sequence);
   return thread;
}

// Takes the thread out of every place that refers to it and then deletes it, so the caller's
// pointer is dead afterwards. A null thread is ignored.
void TSShapeInstance::removeThread(TSThread* thread)
{
   if (!thread)
      return;
   // This comes while the thread is still alive and listed, because ending a transition may run
   // the animation pass and rebuilds the transition node sets.
   clearTransition(thread);
   for (U32 i = 0; i < mThreadList.size(); i++)
      if (mThreadList[i] == thread)
      {
         mThreadList.erase(i);
         break;
      }
   // The cached ground thread would otherwise point at freed memory. The next search picks another
   // one.
   if (mGroundThread == thread)
      mGroundThread = nullptr;
   delete thread;
   flagAllSubShapes(AllDirty);
   // The removed thread may have been the only one that animates scale, so the flag is worked out
   // anew from those that remain.
   mScaleCurrentlyAnimated = false;
   for (const TSThread* other : mThreadList)
      mScaleCurrentlyAnimated = mScaleCurrentlyAnimated || other->getSequence().animatesScale();
}

// Keeps mScaleCurrentlyAnimated true exactly when some thread's sequence animates scale. Call it
// after the thread has its new sequence, since the scan reads the sequences the threads hold now.
// The index must be valid; the callers check it first.
void TSShapeInstance::updateScaleAnimated(S32 newSequence)
{
   const bool scales = mShape->sequences()[newSequence].animatesScale();
   // The change may have removed the last scaling sequence, so all threads are scanned. When the
   // flag and the new sequence agree, nothing needs to change.
   if (mScaleCurrentlyAnimated && !scales)
   {
      mScaleCurrentlyAnimated = false;
      for (const TSThread* thread : mThreadList)
         mScaleCurrentlyAnimated = mScaleCurrentlyAnimated || thread->getSequence().animatesScale();
   }
   else if (!mScaleCurrentlyAnimated && scales)
      mScaleCurrentlyAnimated = true;
}

void TSShapeInstance::startSequence(TSThread* thread, S32 sequence, F32 position)
{
   if (!thread || sequence < 0 || U32(sequence) >= mShape->sequences().size())
      return;
   // Pending poses are produced with the old sequence before the thread changes, because
   // updateTransitions below takes the scratch arrays as the new start of the running transitions.
   // Without transitions that call returns at once and the work is spared.
   if (!mTransitionThreads.empty())
   {
      sortThreads();
      refreshAllNodeTransforms();
   }
   thread->setSequence(sequence, position);
   flagAllSubShapes(AllDirty);
   // The cached choice may no longer hold once a thread plays another sequence, so the next ground
   // query searches again.
   mGroundThread = nullptr;
   updateScaleAnimated(sequence);
   updateTransitions();
}

// Starts a transition from the present pose into the given sequence. A null thread or an index out
// of range is ignored.
void TSShapeInstance::blendToSequence(TSThread* thread, S32 sequence, F32 position, F32 duration,
                                      bool keepPlaying)
{
   if (!thread || sequence < 0 || U32(sequence) >= mShape->sequences().size())
      return;
   // The pose is brought up to date before the thread switches, whether or not other transitions
   // run, because it is what the new transition starts from.
   sortThreads();
   refreshAllNodeTransforms();
   thread->transitionToSequence(sequence, position, duration, keepPlaying);
   flagAllSubShapes(AllDirty);
   mGroundThread = nullptr;
   updateScaleAnimated(sequence);
   // This must follow transitionToSequence, since it reads both the nodes of the old state and
   // those of the new sequence from the thread.
   addTransitionNodes(thread);
   // A thread that is sent to another sequence in mid-transition is already listed and must not be
   // listed twice, as clearTransition erases only one entry.
   if (!mTransitionThreads.contains(thread))
      mTransitionThreads.push_back(thread);
   updateTransitions();
}

// Ends a thread's transition at once and restarts the others from the pose reached. Does nothing
// for a thread that is not in transition.
void TSShapeInstance::clearTransition(TSThread* thread)
{
   if (!thread || !thread->inTransition)
      return;
   // With other transitions running, updateTransitions at the end copies a new reference pose, so
   // any pending pose is produced while this thread still counts as in transition. If this is the
   // only one, no reference is needed.
   if (mTransitionThreads.size() > 1)
      refreshAllNodeTransforms();
   thread->inTransition = false;
   for (U32 i = 0; i < mTransitionThreads.size(); i++)
      if (mTransitionThreads[i] == thread)
      {
         mTransitionThreads.erase(i);
         break;
      }
   // The sets are unions over all transition threads, so one thread's share cannot be subtracted:
   // a node may belong to another as well. They are emptied and rebuilt from the threads that are
   // left.
   transitionRotationNodes.clearAll();
   transitionTranslationNodes.clearAll();
   transitionScaleNodes.clearAll();
   for (const TSThread* other : mTransitionThreads)
      addTransitionNodes(other);
   flagAllSubShapes(ThreadDirty);
   updateTransitions();
}

// Adds the nodes the thread moved before and those it moves now. The old ones matter because a
// node the new sequence leaves alone still has to travel from its former pose to the default. It
// only adds, so removing a thread needs a rebuild.
void TSShapeInstance::addTransitionNodes(const TSThread* thread)
{
   const TSShape::Sequence& s = thread->getSequence();
   transitionRotationNodes |= thread->oldRotationNodes;
   transitionRotationNodes |= s.rotationMatters;
   transitionTranslationNodes |= thread->oldTranslationNodes;
   transitionTranslationNodes |= s.translationMatters;
   transitionScaleNodes |= thread->oldScaleNodes;
   transitionScaleNodes |= s.scaleMatters;
}

// Makes the last pose the common starting point of all running transitions. Whenever one begins,
// ends or changes, the rest start over from where they are, which avoids a jump.
void TSShapeInstance::updateTransitions()
{
   if (mTransitionThreads.empty())
      return;
   AnimationScratch& a = scratch();
   const U32 count = mShape->nodes.size();
   nodeReferenceRotations.setSize(count);
   nodeReferenceTranslations.setSize(count);
   nodeReferenceUniformScales.setSize(count);
   nodeReferenceScaleFactors.setSize(count);
   nodeReferenceArbitraryScaleRots.setSize(count);
   // The pose last produced for this instance (its pass ran just before).
   if (a.rotations.size() >= count)
   {
      // Only nodes in the transition sets are copied; the other reference entries are not
      // refreshed and must not be read.
      for (U32 n = transitionRotationNodes.start(); n < count; transitionRotationNodes.advance(n))
         nodeReferenceRotations[n].fromFloatQuat(a.rotations[n]);
      for (U32 n = transitionTranslationNodes.start(); n < count; transitionTranslationNodes.advance(n))
         nodeReferenceTranslations[n] = a.translations[n];
      if (mShape->flags & TSShape::ScaleKindMask)
         for (U32 n = transitionScaleNodes.start(); n < count; transitionScaleNodes.advance(n))
         {
            nodeReferenceUniformScales[n] = a.uniformScales[n];
            // One factor array serves both aligned and arbitrary scale. It takes the arbitrary
            // factors when the shape has that kind, matching the order of choice in buildLocal.
            nodeReferenceScaleFactors[n] =
                (mShape->flags & TSShape::ArbitraryScale) ? a.arbitraryScaleFactors[n] : a.alignedScales[n];
            nodeReferenceArbitraryScaleRots[n].fromFloatQuat(a.arbitraryScaleRotations[n]);
         }
   }
   for (TSThread* thread : mTransitionThreads)
   {
      // The time left becomes the new duration, so the transition still ends when it would have.
      // At position 0.25 of 2 seconds, 1.5 seconds remain. The position must return to 0 with it,
      // because the reference already contains the quarter travelled. The duration is computed
      // first as it needs the old position.
      thread->transitionDuration = (1.0f - thread->transitionPos) * thread->transitionDuration;
      thread->transitionPos = 0.0f;
   }
}

void TSShapeInstance::advanceTime(F32 seconds)
{
   for (U32 i = 0; i < mThreadList.size(); i++)
      stepThread(seconds, mThreadList[i]);
}

// Turns seconds into a fraction of the thread's length and advances by it: 0.5 seconds at speed 2
// over a length of 4 seconds moves the thread by 0.25. A negative speed moves it backward.
void TSShapeInstance::stepThread(F32 seconds, TSThread* thread)
{
   if (!thread)
      return;
   const F32 duration = threadDuration(thread);
   // A transition without length ends at its next step; a sequence without length stays.
   if (thread->inTransition && !(duration > 0.0f))
   {
      // This erases from the transition list only, so the walk over mThreadList in advanceTime is
      // not disturbed.
      clearTransition(thread);
      return;
   }
   // Written as a negated comparison, the test catches zero, negative and NaN lengths alike, and
   // so guards the division.
   if (!(duration > 0.0f))
      return;
   thread->advancePos(seconds * thread->timeScale / duration);
}

// The delta is a fraction of the length, not seconds, and the thread's speed is not applied.
void TSShapeInstance::advanceThreadPos(F32 delta, TSThread* thread)
{
   if (thread)
      thread->advancePos(delta);
}

// The target is reached as a step from the current position: from 0.2 to 0.7 the thread advances
// by 0.5.
void TSShapeInstance::moveThreadTo(TSThread* thread, F32 position)
{
   if (thread)
      thread->advancePos(position - thread->pos);
}

// The speed counts here too: second 1 at speed 2 of a 4 second sequence is position 0.5. A thread
// without a positive length stays where it is.
void TSShapeInstance::setThreadTime(TSThread* thread, F32 seconds)
{
   if (!thread)
      return;
   const F32 duration = threadDuration(thread);
   if (duration > 0.0f)
      thread->advancePos(seconds * thread->timeScale / duration - thread->pos);
}

// During a transition this is the progress of the transition, not a place in the sequence, so the
// meaning of the value changes when the transition ends. Like the accessors that follow, it needs
// a thread that is not null.
F32 TSShapeInstance::threadPos(const TSThread* thread) const
{
   return thread->inTransition ? thread->transitionPos : thread->pos;
}

F32 TSShapeInstance::threadTime(const TSThread* thread) const
{
   return thread->getTime();
}

F32 TSShapeInstance::threadDuration(const TSThread* thread) const
{
   return thread->getDuration();
}

// The absolute value keeps the result positive for threads that run backward: 4 seconds at speed
// -2 take 2 seconds. At speed 0 a positive length gives infinity.
F32 TSShapeInstance::threadScaledDuration(const TSThread* thread) const
{
   return thread->getDuration() / std::fabs(thread->timeScale);
}

S32 TSShapeInstance::threadSequence(const TSThread* thread) const
{
   return thread->sequence;
}

F32 TSShapeInstance::threadSpeed(const TSThread* thread) const
{
   return thread->timeScale;
}

void TSShapeInstance::setThreadSpeed(TSThread* thread, F32 speed)
{
   thread->timeScale = speed;
}

bool TSShapeInstance::threadInTransition(const TSThread* thread) const
{
   return thread->inTransition;
}

// The fraction is cut off, so 2.2 and 2.9 both become priority 2.
void TSShapeInstance::setThreadPriority(TSThread* thread, F32 priority)
{
   thread->priority = S32(priority);
}

// --- the pass -------------------------------------------------------------------------------------------

void TSShapeInstance::flagAllSubShapes(U32 bits)
{
   // Bits are added to what is already pending. mMaybeDirty sums up all words, so that
   // refreshDetail can leave early without looking at them.
   for (U32& word : mDirtyFlags)
      word |= bits;
   if (bits)
      mMaybeDirty = true;
}

// Run after words were cleared. The summary cannot simply be set to false there, because other sub
// shapes or other bits may still be waiting.
void TSShapeInstance::noteDirtyWords()
{
   mMaybeDirty = false;
   for (U32 word : mDirtyFlags)
      if (word)
         mMaybeDirty = true;
}

// The pass depends on this order: it ends its non-blend part at the first blend thread, and among
// the others the first thread to animate a value wins. The transition list is sorted by the same
// rule, as its first covering thread drives a node.
void TSShapeInstance::sortThreads()
{
   // Stable, so threads of equal order keep their order and runs repeat.
   std::stable_sort(mThreadList.begin(), mThreadList.end(), TSThread::compareOrder);
   std::stable_sort(mTransitionThreads.begin(), mTransitionThreads.end(), TSThread::compareOrder);
}

// Brings the sub shape of one detail level up to date, doing only the work its dirty word asks
// for. Details that share a sub shape share the word, so the second of them finds nothing left to
// do.
void TSShapeInstance::refreshDetail(S32 detail)
{
   if (!mMaybeDirty || detail < 0 || U32(detail) >= mShape->detailLevels.size())
      return;
   const S32 subShape = mShape->detailLevels[detail].subShape;
   if (subShape < 0 || U32(subShape) >= mDirtyFlags.size())
      return;
   const U32 dirty = mDirtyFlags[subShape];
   // Sorting comes first, since every step below picks its threads by list order.
   if (dirty & ThreadDirty)
      sortThreads();
   if (dirty & TransformDirty)
      animateNodeTransforms(subShape);
   if (dirty & VisDirty)
      animateVisibility(subShape);
   if (dirty & FrameDirty)
      animateFrames(subShape);
   if (dirty & MatFrameDirty)
      animateMaterialFrames(subShape);
   mDirtyFlags[subShape] = 0;
   noteDirtyWords();
}

// Handles the sub shapes whose transforms are dirty. One with only other bits set is passed over
// and keeps them, so mMaybeDirty stays true for a later refresh.
void TSShapeInstance::refreshAllSubShapes(bool force)
{
   if (force)
      flagAllSubShapes(AllDirty);
   for (U32 s = 0; s < mDirtyFlags.size(); s++)
   {
      const U32 dirty = mDirtyFlags[s];
      if (!(dirty & TransformDirty))
         continue;
      if (dirty & ThreadDirty)
         sortThreads();
      animateNodeTransforms(S32(s));
      if (dirty & VisDirty)
         animateVisibility(S32(s));
      if (dirty & FrameDirty)
         animateFrames(S32(s));
      if (dirty & MatFrameDirty)
         animateMaterialFrames(S32(s));
      mDirtyFlags[s] = 0;
   }
   noteDirtyWords();
}

// Updates transforms alone, leaving visibility, frame and sort bits pending. It does not sort, so
// a caller that needs the current thread order calls sortThreads first, as blendToSequence does.
void TSShapeInstance::refreshAllNodeTransforms(bool force)
{
   if (force)
      flagAllSubShapes(TransformDirty);
   for (U32 s = 0; s < mDirtyFlags.size(); s++)
      if (mDirtyFlags[s] & TransformDirty)
      {
         animateNodeTransforms(S32(s));
         mDirtyFlags[s] &= ~TransformDirty;
      }
   noteDirtyWords();
}

// Values go from the key tables into the scratch arrays, from there into local matrices, and last
// into mNodeTransforms. Only the nodes of the given sub shape are written.
void TSShapeInstance::animateNodeTransforms(S32 subShape)
{
   const TSShape& shape = *mShape;
   if (shape.nodes.empty() || subShape < 0 || U32(subShape) >= shape.subShapeNodeStart.size())
      return;
   const U32 start = U32(shape.subShapeNodeStart[subShape]);
   // The range is half open: start 4 with a count of 3 covers nodes 4, 5 and 6.
   const U32 end = start + U32(shape.subShapeNodeCount[subShape]);
   AnimationScratch& a = scratch();
   a.resize(shape.nodes.size());
   a.setDirectly.clearAll();
   const U32 scaleKind = shape.flags & TSShape::ScaleKindMask;
   const bool scaled = mScaleCurrentlyAnimated;

   // Finds where the blend threads begin. The single scan is enough only because the list is
   // sorted with them at the end.
   U32 firstBlend = 0;
   while (firstBlend < mThreadList.size() && !mThreadList[firstBlend]->getSequence().isBlend())
      firstBlend++;

   // Gathers what the non-blend threads will supply, so that step 1 writes defaults just where
   // nothing else will. Threads without keys are left out, and their nodes fall back to the
   // defaults.
   NodeBitSet rotationAnimated, translationAnimated, scaleAnimated;
   for (U32 t = 0; t < firstBlend; t++)
   {
      if (!hasKeys(mThreadList[t]))
         continue;
      const TSShape::Sequence& s = mThreadList[t]->getSequence();
      rotationAnimated |= s.rotationMatters;
      translationAnimated |= s.translationMatters;
      scaleAnimated |= s.scaleMatters;
   }

   // 1. Defaults.
   NodeBitSet rotationSet, translationSet, scaleSet;
   // The three sets mark values that are final for step 2, whether a default was written or the
   // value comes from elsewhere.
   for (U32 n = start; n < end; n++)
   {
      a.rotationThreads[n] = nullptr;
      a.translationThreads[n] = nullptr;
      a.scaleThreads[n] = nullptr;
      const bool fixed = handsOffNodes.test(n) || callbackNodes.test(n);
      const bool positionMasked = maskPosXNodes.test(n) || maskPosYNodes.test(n) || maskPosZNodes.test(n);
      // Nothing is written for these nodes. Marking all three values keeps the threads off them;
      // step 3 or step 4 provides their transform.
      if (fixed)
      {
         rotationSet.set(n);
         translationSet.set(n);
         scaleSet.set(n);
         continue;
      }
      if (!rotationAnimated.test(n) || maskRotationNodes.test(n))
      {
         a.rotations[n] = shape.rootPoseRotations[n].toFloatQuat();
         rotationSet.set(n);
      }
      // With some axes masked, the default goes in but the node stays open when a thread animates
      // it, so step 2 can fill the free axes. With only x masked, a root position (1, 2, 3) and a
      // thread value (7, 8, 9) end as (1, 8, 9).
      if (!translationAnimated.test(n) || positionMasked)
      {
         a.translations[n] = shape.rootPoseTranslations[n];
         if (!positionMasked || !translationAnimated.test(n))
            translationSet.set(n);
      }
      // Scale 1 is written in every form, because buildLocal reads whichever form the shape's
      // flags choose.
      if (scaled && !scaleAnimated.test(n))
      {
         a.uniformScales[n] = 1.0f;
         a.alignedScales[n].set(1, 1, 1);
         a.arbitraryScaleRotations[n] = RotationQuatF();
         a.arbitraryScaleFactors[n].set(1, 1, 1);
         scaleSet.set(n);
      }
   }

   // 2. Non-blend threads in order: the first that animates a node sets it.
   for (U32 t = 0; t < firstBlend; t++)
   {
      TSThread* thread = mThreadList[t];
      if (!hasKeys(thread))
         continue;
      const TSShape::Sequence& s = thread->getSequence();
      // The ordinal of a node among the sequence's animated ones counts up with the walk.
      U32 ordinal = s.rotationMatters.count(start);
      // The ordinal is raised in the loop header so that it also counts nodes skipped below;
      // otherwise later nodes would read their neighbours' keys. For animated nodes 2, 5 and 9 and
      // start 4, the count begins at 1 and node 5 correctly reads the second run.
      for (U32 n = s.rotationMatters.next(start); n < end; s.rotationMatters.advance(n), ordinal++)
      {
         if (rotationSet.test(n))
            continue;
         a.rotations[n] = quatBlend(keyRotation(shape, s, ordinal, thread->keyNum1),
                                    keyRotation(shape, s, ordinal, thread->keyNum2), thread->keyPos);
         a.rotationThreads[n] = thread;
         rotationSet.set(n);
      }
      ordinal = s.translationMatters.count(start);
      for (U32 n = s.translationMatters.next(start); n < end; s.translationMatters.advance(n), ordinal++)
      {
         if (translationSet.test(n))
            continue;
         const Point3F value = lerp(keyTranslation(shape, s, ordinal, thread->keyNum1),
                                    keyTranslation(shape, s, ordinal, thread->keyNum2), thread->keyPos);
         // A reference is used so that masked axes keep the default from step 1 while the others
         // are replaced.
         Point3F& current = a.translations[n];
         if (!maskPosXNodes.test(n))
            current.x = value.x;
         if (!maskPosYNodes.test(n))
            current.y = value.y;
         if (!maskPosZNodes.test(n))
            current.z = value.z;
         a.translationThreads[n] = thread;
         translationSet.set(n);
      }
      // When no thread scales, the scale arrays are neither filled here nor read by buildLocal.
      if (!scaled)
         continue;
      const U32 kind = s.scaleKind();
      ordinal = s.scaleMatters.count(start);
      for (U32 n = s.scaleMatters.next(start); n < end; s.scaleMatters.advance(n), ordinal++)
      {
         if (scaleSet.test(n) || !kind)
            continue;
         const U32 at = U32(s.baseScale) + ordinal * U32(s.numKeyframes);
         const TSShape::AnimationData& d = shape.anim();
         const U32 k1 = U32(thread->keyNum1), k2 = U32(thread->keyNum2);
         if (kind == TSShape::UniformScale)
         {
            const F32 value = d.keyUniformScales[at + k1] +
                              (d.keyUniformScales[at + k2] - d.keyUniformScales[at + k1]) * thread->keyPos;
            // A uniform value is also written in the wider forms: 2 becomes (2, 2, 2) with no
            // rotation. The shape may hold wider kinds from other sequences, and then only the
            // widest is read.
            a.uniformScales[n] = value;
            a.alignedScales[n].set(value, value, value);
            a.arbitraryScaleRotations[n] = RotationQuatF();
            a.arbitraryScaleFactors[n].set(value, value, value);
         }
         else if (kind == TSShape::AlignedScale)
         {
            // Only the arbitrary form is filled besides. The uniform one is not needed, since a
            // shape with aligned scale never reaches it in buildLocal.
            a.alignedScales[n] =
                lerp(d.keyAlignedScales[at + k1], d.keyAlignedScales[at + k2], thread->keyPos);
            a.arbitraryScaleRotations[n] = RotationQuatF();
            a.arbitraryScaleFactors[n] = a.alignedScales[n];
         }
         else
         {
            a.arbitraryScaleRotations[n] =
                quatBlend(d.keyArbitraryScaleRotations[at + k1].toFloatQuat(),
                          d.keyArbitraryScaleRotations[at + k2].toFloatQuat(), thread->keyPos);
            a.arbitraryScaleFactors[n] = lerp(d.keyArbitraryScaleFactors[at + k1],
                                              d.keyArbitraryScaleFactors[at + k2], thread->keyPos);
         }
         a.scaleThreads[n] = thread;
         scaleSet.set(n);
      }
   }

   // 3. Local transforms.
   for (U32 n = start; n < end; n++)
   {
      // The slot in mNodeTransforms is read here as a transform relative to the parent. Step 7
      // then stores the product with the parent in the same slot.
      if (handsOffNodes.test(n))
         a.locals[n] = mNodeTransforms[n];
      else
         buildLocal(a, n, scaleKind, scaled, a.locals[n]);
   }

   // 4. Callbacks supply their nodes.
   for (const auto& [callback, node] : mNodeCallbacks)
      if (node >= S32(start) && node < S32(end))
      {
         callback->overrideNodeTransform(this, node, a.locals[node]);
         // Marks that the matrix is now the only true source for this node, so a transition has to
         // read its rotation and translation back.
         a.setDirectly.set(U32(node));
      }

   // 5. Blend threads multiply their deltas on top.
   for (U32 t = firstBlend; t < mThreadList.size(); t++)
   {
      TSThread* thread = mThreadList[t];
      if (thread->blendDisabled || !hasKeys(thread))
         continue;
      const TSShape::Sequence& s = thread->getSequence();
      // The three sets are joined so that each node gets one delta holding all its parts,
      // multiplied in once. Matrix products do not commute, so the order of the blend threads
      // affects the result.
      NodeBitSet nodes = s.rotationMatters;
      nodes |= s.translationMatters;
      nodes |= s.scaleMatters;
      // Hands-off and callback nodes are left out here as well, because setNodeAnimationState
      // turns blending off for both.
      nodes -= disableBlendNodes;
      for (U32 n = nodes.next(start); n < end; nodes.advance(n))
      {
         a.locals[n].mul(blendDelta(shape, *thread, n));
         a.setDirectly.set(n);
      }
   }

   // 6. Transitions blend from the reference pose to the animated one, each kind of value by the
   // thread that covers it: the thread that set it when that one is in transition, else the first
   // transition thread whose old or new sequence moves it that way. A value no thread covers keeps
   // what the threads gave it; a hands-off node keeps the transform its caller put there.
   if (!mTransitionThreads.empty() && nodeReferenceRotations.size() >= end)
   {
      // Blend deltas and callbacks changed matrices only. Their result is read back first, or the
      // blend below would work on rotations and translations that lack them.
      captureCurrentPose();
      NodeBitSet transitioning = transitionRotationNodes;
      transitioning |= transitionTranslationNodes;
      transitioning |= transitionScaleNodes;
      // Pointers to members let one search serve rotation, translation and scale, each with its
      // own pair of node sets. Null means that the value is left alone.
      auto ownerOf = [&](U32 n, TSThread* setter, const NodeBitSet TSThread::*old,
                         const NodeBitSet TSShape::Sequence::*moved) -> TSThread*
      {
         if (setter && setter->inTransition)
            return setter;
         for (TSThread* thread : mTransitionThreads)
            if ((thread->*old).test(n) || (thread->getSequence().*moved).test(n))
               return thread;
         return nullptr;
      };
      for (U32 n = transitioning.next(start); n < end; transitioning.advance(n))
      {
         if (handsOffNodes.test(n))
            continue;
         bool blended = false;
         if (transitionRotationNodes.test(n))
            if (const TSThread* owner = ownerOf(n, a.rotationThreads[n], &TSThread::oldRotationNodes,
                                                &TSShape::Sequence::rotationMatters))
            {
               // At transition position 0.25 the result lies a quarter of the way from the
               // reference to the animated value. It replaces the scratch value, so if the
               // transition is interrupted, updateTransitions takes the blended pose as the next
               // reference.
               a.rotations[n] =
                   quatBlend(nodeReferenceRotations[n].toFloatQuat(), a.rotations[n], owner->transitionPos);
               blended = true;
            }
         if (transitionTranslationNodes.test(n))
            if (const TSThread* owner = ownerOf(n, a.translationThreads[n], &TSThread::oldTranslationNodes,
                                                &TSShape::Sequence::translationMatters))
            {
               a.translations[n] =
                   lerp(nodeReferenceTranslations[n], a.translations[n], owner->transitionPos);
               blended = true;
            }
         if (transitionScaleNodes.test(n) && scaled)
            if (const TSThread* owner = ownerOf(n, a.scaleThreads[n], &TSThread::oldScaleNodes,
                                                &TSShape::Sequence::scaleMatters))
            {
               const F32 t = owner->transitionPos;
               a.uniformScales[n] =
                   nodeReferenceUniformScales[n] + (a.uniformScales[n] - nodeReferenceUniformScales[n]) * t;
               // Both forms start from the same reference factors, as updateTransitions stored
               // only the kind the shape uses.
               a.alignedScales[n] = lerp(nodeReferenceScaleFactors[n], a.alignedScales[n], t);
               a.arbitraryScaleFactors[n] = lerp(nodeReferenceScaleFactors[n], a.arbitraryScaleFactors[n], t);
               a.arbitraryScaleRotations[n] =
                   quatBlend(nodeReferenceArbitraryScaleRots[n].toFloatQuat(), a.arbitraryScaleRotations[n], t);
               blended = true;
            }
         // Rebuilding discards the matrix from steps 3 to 5, so it is done only where a value
         // changed. Other nodes keep theirs untouched.
         if (blended)
            buildLocal(a, n, scaleKind, scaled, a.locals[n]);
      }
   }

   // 7. Node transforms in node order.
   for (U32 n = start; n < end; n++)
   {
      // Parents must come before their children in the node list, because the parent's finished
      // transform is read here. A root has no parent, so its local transform is final.
      const S32 parent = shape.nodes[n].parentIndex;
      if (parent < 0)
         mNodeTransforms[n] = a.locals[n];
      else
         mNodeTransforms[n].mul(mNodeTransforms[parent], a.locals[n]);
   }
}

// Reads rotation and translation back from the local matrices for transitioning nodes that a
// callback or blend thread changed. For the rest the arrays are still right. Needs the scratch
// contents of the running pass.
void TSShapeInstance::captureCurrentPose()
{
   AnimationScratch& a = scratch();
   NodeBitSet transitioning = transitionRotationNodes;
   transitioning |= transitionTranslationNodes;
   transitioning |= transitionScaleNodes;
   const U32 count = a.locals.size();
   for (U32 n = transitioning.start(); n < count; transitioning.advance(n))
      if (a.setDirectly.test(n))
         decompose(a.locals[n], a.rotations[n], a.translations[n]);
}

namespace
{
/// The state of an object at a thread's keys: the first thread in list order that animates it.
const TSThread* objectThread(const Vector<TSThread*>& threads, U32 object,
                             const NodeBitSet TSShape::Sequence::*set)
{
   // List order decides between several threads, as it does for nodes. Null tells the caller to
   // use the object's default state.
   for (const TSThread* thread : threads)
      if (thread->getSequence().numKeyframes > 0 && (thread->getSequence().*set).test(object))
         return thread;
   return nullptr;
}

const TSShape::ObjectState& keyState(const TSShape& shape, const TSThread& thread, U32 object, S32 key)
{
   const TSShape::Sequence& s = thread.getSequence();
   // The ordinal counts in objectMatters and not in the set the thread was found by, since one
   // state record holds visibility, frame and material frame together. With base 40, 5 keyframes,
   // ordinal 1 and key 2 the index is 40 + 5 + 2 = 47.
   const U32 ordinal = s.objectMatters().count(object);
   return shape.objectStates[U32(s.baseObjectState) + ordinal * U32(s.numKeyframes) + U32(key)];
}
} // namespace

void TSShapeInstance::animateVisibility(S32 subShape)
{
   const TSShape& shape = *mShape;
   if (subShape < 0 || U32(subShape) >= shape.subShapeObjectStart.size())
      return;
   const U32 start = U32(shape.subShapeObjectStart[subShape]);
   const U32 end = start + U32(shape.subShapeObjectCount[subShape]);
   for (U32 o = start; o < end && o < mMeshObjects.size(); o++)
   {
      const TSThread* thread = objectThread(mThreadList, o, &TSShape::Sequence::visMatters);
      if (!thread)
      {
         // The first entries of objectStates are the defaults, indexed by the object itself; keyed
         // states are reached through a sequence's base.
         mMeshObjects[o]->visible = shape.objectStates[o].visibility;
         continue;
      }
      const F32 v1 = keyState(shape, *thread, o, thread->keyNum1).visibility;
      const F32 v2 = keyState(shape, *thread, o, thread->keyNum2).visibility;
      // A change of nearly the full range counts as a switch, not a fade. From 1 to 0 the object
      // stays at 1 until the key position reaches 0.5, then drops to 0. From 1 to 0.5 the squared
      // difference is 0.25, so at position 0.4 the value is faded to 0.8.
      if ((v1 - v2) * (v1 - v2) > 0.99f)
         mMeshObjects[o]->visible = thread->keyPos < 0.5f ? v1 : v2;
      else
         mMeshObjects[o]->visible = v1 + (v2 - v1) * thread->keyPos;
   }
}

void TSShapeInstance::animateFrames(S32 subShape)
{
   animateObjectFrames(subShape, &TSShape::Sequence::frameMatters, &TSShape::ObjectState::frame,
                       &MeshObjectInstance::frame);
}

void TSShapeInstance::animateMaterialFrames(S32 subShape)
{
   animateObjectFrames(subShape, &TSShape::Sequence::materialFrameMatters,
                       &TSShape::ObjectState::materialFrame, &MeshObjectInstance::matFrame);
}

// One loop serves both kinds of frame. The three member pointers must belong together: the set
// that says who is animated, the state field read and the instance field written.
void TSShapeInstance::animateObjectFrames(S32 subShape, const NodeBitSet TSShape::Sequence::*matters,
                                          const S32 TSShape::ObjectState::*state,
                                          S32 MeshObjectInstance::*frame)
{
   const TSShape& shape = *mShape;
   if (subShape < 0 || U32(subShape) >= shape.subShapeObjectStart.size())
      return;
   const U32 start = U32(shape.subShapeObjectStart[subShape]);
   const U32 end = start + U32(shape.subShapeObjectCount[subShape]);
   for (U32 o = start; o < end && o < mMeshObjects.size(); o++)
   {
      // Frames do not blend: the nearer key's frame shows.
      const TSThread* thread = objectThread(mThreadList, o, matters);
      (*mMeshObjects[o]).*frame =
          thread
              ? keyState(shape, *thread, o, thread->keyPos < 0.5f ? thread->keyNum1 : thread->keyNum2).*state
              : shape.objectStates[o].*state;
   }
}

// The first thread in list order that has ground frames and is not in transition is kept until a
// sequence change or a removal resets it. The cached thread is not tested again, and a search
// without result is repeated at the next call.
TSThread* TSShapeInstance::findGroundThread()
{
   if (!mGroundThread)
      for (TSThread* thread : mThreadList)
         if (!thread->inTransition && thread->getSequence().numGroundFrames > 0)
         {
            mGroundThread = thread;
            break;
         }
   return mGroundThread;
}

// Yields the motion between two positions as seen from the first: the inverse of the start
// transform times the end transform. For pure translations, ground at x = 2 and then at x = 5
// gives 3. A null thread or one in transition gives the identity.
void TSShapeInstance::threadGroundDelta(const TSThread* thread, F32 from, F32 to, MatrixF& out) const
{
   out.setIdentity();
   if (!thread || thread->inTransition)
      return;
   MatrixF start, end;
   thread->getGround(from, start);
   thread->getGround(to, end);
   start.affineInverse();
   out.mul(start, end);
}

// Collects the ground motion since the last call, including sequence ends passed on the way, and
// uses up the thread's recorded path. Without a ground thread the result is the identity.
void TSShapeInstance::animateGround()
{
   mGroundTransform.setIdentity();
   TSThread* found = findGroundThread();
   if (!found)
      return;
   TSThread& thread = *found;
   MatrixF step;
   auto accumulate = [&](F32 from, F32 to)
   {
      threadGroundDelta(&thread, from, to, step);
      mGroundTransform.mul(step);
   };
   // Whole cycles multiply in as a power of one cycle's motion, so a large count costs its
   // logarithm.
   auto accumulateCycles = [&](U32 cycles, F32 from, F32 to)
   {
      MatrixF power;
      threadGroundDelta(&thread, from, to, power);
      MatrixF total;
      // Each set bit of the count multiplies in the matching power: 5 cycles, binary 101, take the
      // first and the fourth. All factors are powers of one matrix, so their order does not
      // matter. With zero cycles total stays as constructed, which again counts on a default
      // matrix being the identity.
      while (cycles)
      {
         if (cycles & 1)
            total.mul(power);
         cycles >>= 1;
         if (cycles)
         {
            MatrixF squared;
            squared.mul(power, power);
            power = squared;
         }
      }
      mGroundTransform.mul(total);
   };
   F32 from = thread.pathStart;
   // With a start of 0.8, two loops and an end of 0.3, the parts are 0.8 to 1, one whole cycle,
   // and 0 to 0.3, which makes 1.5 cycles. The first loop is completed by the partial step, hence
   // one cycle fewer.
   if (thread.pathLoops > 0)
   {
      accumulate(from, 1.0f);
      accumulateCycles(U32(thread.pathLoops - 1), 0.0f, 1.0f);
      from = 0.0f;
   }
   else if (thread.pathLoops < 0)
   {
      accumulate(from, 0.0f);
      // Going backward, the partial step down to 0 accounts for one loop: -1 leaves no whole cycle
      // and -3 leaves two. Each runs from 1 to 0, so its motion is the reverse one.
      accumulateCycles(U32(-(S64(thread.pathLoops) + 1)), 1.0f, 0.0f);
      from = 1.0f;
   }
   // The path is consumed: with no loops left and the start moved to the end, a further call
   // before the thread advances adds no motion.
   thread.pathLoops = 0;
   accumulate(from, thread.pathEnd);
   thread.pathStart = thread.pathEnd;
}

// Builds the node's control bits from the separate node sets, in the form setNodeAnimationState
// takes. A node out of range reports 0.
U32 TSShapeInstance::nodeAnimationState(S32 node) const
{
   if (node < 0 || U32(node) >= mShape->nodes.size())
      return 0;
   const U32 n = U32(node);
   return (maskRotationNodes.test(n) ? MaskNodeRotation : 0u) | (maskPosXNodes.test(n) ? MaskNodePosX : 0u) |
          (maskPosYNodes.test(n) ? MaskNodePosY : 0u) | (maskPosZNodes.test(n) ? MaskNodePosZ : 0u) |
          (disableBlendNodes.test(n) ? MaskNodeBlend : 0u) | (handsOffNodes.test(n) ? MaskNodeHandsOff : 0u) |
          (callbackNodes.test(n) ? MaskNodeCallback : 0u);
}

void TSShapeInstance::setNodeAnimationState(S32 node, U32 controls, TSCallback* callback)
{
   if (node < 0 || U32(node) >= mShape->nodes.size())
      return;
   const U32 n = U32(node);
   // Hands-off wins over everything, including a given callback, and drops the mask bits. Both it
   // and a callback bring the blend bit along, which keeps blend threads off the node. Without a
   // callback its bit is removed, so a null pointer is never listed.
   if (controls & MaskNodeHandsOff)
      controls = MaskNodeHandsOff | MaskNodeBlend;
   else if (callback)
      controls = MaskNodeCallback | MaskNodeBlend;
   else
      controls &= ~U32(MaskNodeCallback);
   if (nodeAnimationState(node) == controls)
      return;
   flagAllSubShapes(AllDirty);

   // Mask bits add to the masks the node has; a state without any clears them all.
   constexpr U32 masks = MaskNodeRotation | MaskNodePosX | MaskNodePosY | MaskNodePosZ;
   NodeBitSet* maskSets[4] = {&maskRotationNodes, &maskPosXNodes, &maskPosYNodes, &maskPosZNodes};
   // The shift pairs each set with a mask flag, so the array must follow the order of the flag
   // bits. A node with x masked that is given only y ends with both; given no mask bit, it loses
   // both.
   for (U32 bit = 0; bit < 4; bit++)
      if (!(controls & masks))
         maskSets[bit]->clear(n);
      else if (controls & (1u << bit))
         maskSets[bit]->set(n);
   disableBlendNodes.set(n, (controls & MaskNodeBlend) != 0);
   handsOffNodes.set(n, (controls & MaskNodeHandsOff) != 0);

   // The old entry goes before a new one is added, so a node has at most one callback. The last
   // entry fills the gap, which means the order of the list is not kept.
   for (U32 i = 0; i < mNodeCallbacks.size(); i++)
      if (mNodeCallbacks[i].second == node)
      {
         mNodeCallbacks[i] = mNodeCallbacks.last();
         mNodeCallbacks.pop_back();
         break;
      }
   callbackNodes.set(n, (controls & MaskNodeCallback) != 0);
   if (controls & MaskNodeCallback)
      mNodeCallbacks.push_back(std::make_pair(callback, node));
}

// The mask holds raw bits, so several triggers can change at once, whereas testTriggerState takes
// a single number counted from 1.
void TSShapeInstance::setTriggerStates(U32 mask, bool on)
{
   if (on)
      mTriggerStates |= mask;
   else
      mTriggerStates &= ~mask;
}

bool TSShapeInstance::testTriggerState(U32 state, bool clearState)
{
   // State 1 is the lowest bit and state 32 the highest; state 3 tests the value 4. The range
   // check also keeps the shift below within the width of the word.
   if (state < 1 || state > 32)
      return false;
   const U32 bit = 1u << (state - 1);
   const bool on = (mTriggerStates & bit) != 0;
   // Clearing consumes the trigger: the result is read beforehand, and the next test returns false
   // until it is set again.
   if (clearState)
      mTriggerStates &= ~bit;
   return on;
}
