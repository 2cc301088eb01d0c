#pragma once

// TSThread: one sequence played on one shape instance: a position between 0 and 1, a time scale,
// the two keyframes around the position and, while it changes sequence smoothly, a transition.
// Threads are made and removed only through their instance.

#include "ts/nodeBitSet.h"
#include "ts/tsShape.h"

class TSShapeInstance;

class TSThread
{
public:
   explicit TSThread(TSShapeInstance* owner);

   /// Sets the sequence at once (ending any transition); a cyclic start at 1 becomes 0.9999.
   void setSequence(S32 sequence, F32 position);
   /// Starts a transition to the sequence (the instance's blendToSequence does the rest).
   void transitionToSequence(S32 sequence, F32 position, F32 duration, bool keepPlaying);
   /// Steps by a position delta: dirty flags, transitions, wrapping or clamping, triggers.
   void advancePos(F32 delta);
   void selectKeyframes();
   void animateTriggers();
   void activateTriggers(F32 from, F32 to);
   /// The ground motion at a position of the sequence.
   void getGround(F32 t, MatrixF& out) const;
   /// The sequence's time in seconds → position.
   void setTime(F32 seconds);
   /// Non-blend threads first, then the higher priority; equal ones compare equal.
   static bool compareOrder(const TSThread* a, const TSThread* b);

   F32 getDuration() const;
   F32 getTime() const;
   const TSShape::Sequence& getSequence() const;

   S32 priority = 0;
   TSShapeInstance* owner;
   S32 sequence = 0;
   F32 pos = 0.0f;
   F32 timeScale = 1.0f;
   S32 keyNum1 = 0;
   S32 keyNum2 = 0;
   F32 keyPos = 0.0f;
   bool blendDisabled = false;
   bool inTransition = false;
   F32 transitionDuration = 0.0f;
   F32 transitionPos = 0.0f;
   F32 transitionDirection = 1.0f;
   F32 transitionTargetScale = 1.0f;
   NodeBitSet oldRotationNodes;
   NodeBitSet oldTranslationNodes;
   NodeBitSet oldScaleNodes;
   S32 oldSequence = 0;
   F32 oldPos = 0.0f;
   F32 pathStart = 0.0f;
   F32 pathEnd = 0.0f;
   S32 pathLoops = 0;
   bool makePath = false;

private:
   void assignSequence(S32 sequence, F32 position);
};
