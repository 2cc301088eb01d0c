// What a mounted image shows and plays: the state sequences (chosen through the animation prefixes
// of the mounting shape and of the script, blended, scaled to the state's timeout, played
// backwards, or held on a random frame while a "_vis" flash sequence plays), the per-frame advance
// of a slot on clients, the three emitters the states start and the state sounds.

#include "gameObjects/shapeBase.h"
#include "math/mRandom.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxSource.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <string>

namespace
{
typedef ShapeBaseImageData::StateData StateData;

bool hasNoText(const char* text)
{
   return !text || !text[0];
}

/// The sequence of that name, or -1.
S32 sequenceNamed(const TSShape* shape, const std::string& name)
{
   return shape->findSequence(name.c_str());
}

/// Time scale that plays a sequence of 'duration' once over the state's timeout when asked.
F32 stateTimeScale(bool scale, F32 duration, F32 timeout)
{
   return scale && timeout != 0.0f ? duration / timeout : 1.0f;
}
} // namespace

// --- sequences -----------------------------------------------------------------------------------

bool ShapeBase::isImageShapeAnimated(S32 slot, U32 shapeIndex, U32 activeIndex) const
{
   const ImageSlot& is = images[slot];
   return is.shapeInstances[shapeIndex] && (shapeIndex == activeIndex || is.animateAllShapesNow);
}

S32 ShapeBase::prefixedImageSequence(S32 slot, U32 shapeIndex, S32 sequence)
{
   ImageSlot& is = images[slot];
   TSShapeInstance* instance = is.shapeInstances[shapeIndex];
   if (!instance || sequence < 0 || sequence >= S32(instance->getShape()->sequences().size()))
      return sequence;
   const char* mounting = imageAnimPrefixFor(slot, S32(shapeIndex));
   const char* script = is.scriptAnimPrefix.text();
   if (hasNoText(mounting) && hasNoText(script))
      return sequence;
   const TSShape* shape = instance->getShape();
   const std::string base = shape->sequenceName(sequence);
   std::string tried[3];
   if (!hasNoText(mounting) && !hasNoText(script))
      tried[0] = std::string(mounting) + "_" + script + "_" + base;
   if (!hasNoText(mounting))
      tried[1] = std::string(mounting) + "_" + base;
   if (!hasNoText(script))
      tried[2] = std::string(script) + "_" + base;
   for (const std::string& name : tried)
   {
      if (name.empty())
         continue;
      const S32 found = sequenceNamed(shape, name);
      if (found != -1)
         return found;
   }
   return sequence;
}

void ShapeBase::playImageStateSequence(S32 slot, U32 shapeIndex, const StateData* previous)
{
   ImageSlot& is = images[slot];
   if (!is.image || !is.currentState)
      return;
   const StateData& state = *is.currentState;
   // One frame for every shape of the call, from the shape objects' own generator.
   const F32 flashPosition = imageRandom().randomUnit();
   for (U32 i = 0; i < U32(ShapeBaseImageData::MaxShapes); i++)
   {
      TSShapeInstance* instance = is.shapeInstances[i];
      TSThread* thread = is.stateThreads[i];
      if (!thread || state.sequenceIndex[i] == -1 || !isImageShapeAnimated(slot, i, shapeIndex))
         continue;
      const bool scale = i == 0 ? state.scaleAnimation : state.scaleAnimationFP;
      const S32 sequence = prefixedImageSequence(slot, i, state.sequenceIndex[i]);
      const F32 start = state.direction ? 0.0f : 1.0f;
      if (previous)
      {
         if (!state.sequenceNeverTransition && state.sequenceTransitionTime != 0.0f &&
             (state.sequenceTransitionIn || previous->sequenceTransitionOut))
            instance->blendToSequence(thread, sequence, start, state.sequenceTransitionTime, true);
         else
            instance->startSequence(thread, sequence, start);
      }
      else if (instance->threadSequence(thread) != sequence)
         instance->blendToSequence(thread, sequence, start, is.image->scriptAnimTransitionTime, true);

      const TSShape* shape = instance->getShape();
      TSThread* flash = is.flashThreads[i];
      if (state.hasFlashSequence[i] && flash && state.flashSequenceIndex[i] != -1)
      {
         // The state shows one frame of its sequence while the flash sequence plays over it.
         instance->moveThreadTo(thread, flashPosition);
         instance->setThreadSpeed(thread, 0.0f);
         instance->startSequence(flash, prefixedImageSequence(slot, i, state.flashSequenceIndex[i]), 0.0f);
         instance->moveThreadTo(flash, 0.0f);
         const F32 speed = stateTimeScale(scale, instance->threadDuration(flash), state.timeoutValue);
         instance->setThreadSpeed(flash, speed);
         playArmImageStateAnimation(slot, shapeIndex, previous,
                                    shape->sequenceName(state.flashSequenceIndex[i]), start,
                                    state.direction ? speed : -speed, false);
      }
      else
      {
         const F32 speed = stateTimeScale(scale, instance->threadDuration(thread), state.timeoutValue);
         const F32 signedSpeed = state.direction ? speed : -speed;
         instance->setThreadSpeed(thread, signedSpeed);
         playArmImageStateAnimation(slot, shapeIndex, previous, shape->sequenceName(state.sequenceIndex[i]),
                                    start, signedSpeed, false);
      }
   }
}

// --- the per-frame advance -----------------------------------------------------------------------

void ShapeBase::advanceImageSlot(S32 slot, F32 dt)
{
   ImageSlot& is = images[slot];
   if (!is.image)
      return;
   const U32 k = imageShapeIndexFor(slot);
   for (U32 i = 0; i < U32(ShapeBaseImageData::MaxShapes); i++)
   {
      if (!isImageShapeAnimated(slot, i, k))
         continue;
      TSShapeInstance* instance = is.shapeInstances[i];
      for (TSThread* thread :
           {is.ambientThreads[i], is.stateThreads[i], is.spinThreads[i], is.flashThreads[i]})
         if (thread)
            instance->stepThread(dt, thread);
   }
   advanceArmThreads(slot, k, dt);
   is.refreshSounds(getRenderTransform());

   for (ImageEmitterEntry& entry : is.stateEmitters)
   {
      ParticleEmitter* emitter = entry.emitterObject;
      if (!emitter)
         continue;
      if (entry.emitTimeLeft > 0.0f)
      {
         entry.emitTimeLeft -= dt;
         if (k != is.activeShapeIndex && is.currentState)
            entry.emitNode = is.currentState->emitterNodeIndex[k];
         MatrixF at;
         renderImageNodeTransform(slot, entry.emitNode, &at);
         emitter->emitParticles(at.getPosition(), true, at.getColumn(1), getVelocity(), U32(dt * 1000.0f));
      }
      if (entry.emitTimeLeft <= 0.0f)
      {
         if (ParticleEmitter* still = entry.emitterObject)
            still->deleteWhenEmpty();
         entry.emitterObject = nullptr;
      }
   }
   is.activeShapeIndex = k;
}

// --- emitters ------------------------------------------------------------------------------------

void ShapeBase::spawnStateEmitter(S32 slot, const StateData& state)
{
   ImageSlot& is = images[slot];
   if (!state.emitter)
      return;
   const S32 node = state.emitterNodeIndex[imageShapeIndexFor(slot)];
   ImageEmitterEntry* chosen = nullptr;
   for (ImageEmitterEntry& entry : is.stateEmitters)
   {
      ParticleEmitter* emitter = entry.emitterObject;
      if (emitter && emitter->emitterData() == state.emitter && entry.emitNode == node)
      {
         // The same emitter still runs: it only emits longer.
         if (state.emitterTime > entry.emitTimeLeft)
            entry.emitTimeLeft = state.emitterTime;
         return;
      }
      // A free entry always wins (the last free one); among running ones the first with the
      // least time left.
      const bool chosenRuns = chosen && chosen->emitterObject;
      if (!emitter || !chosen || (chosenRuns && chosen->emitTimeLeft > entry.emitTimeLeft))
         chosen = &entry;
   }
   chosen->emitTimeLeft = state.emitterTime;
   chosen->emitNode = node;
   // A running emitter put out of its entry lives on until its particles are gone, then goes.
   if (ParticleEmitter* replaced = chosen->emitterObject)
      replaced->deleteWhenEmpty();
   ParticleEmitter* emitter = new ParticleEmitter();
   emitter->onNewDataBlock(state.emitter, false);
   if (!emitter->registerWithSim())
   {
      delete emitter;
      chosen->emitterObject = nullptr;
      return;
   }
   chosen->emitterObject = emitter;
}

void ShapeBase::ImageSlot::releaseEmitters()
{
   for (ImageEmitterEntry& entry : stateEmitters)
   {
      if (ParticleEmitter* emitter = entry.emitterObject)
         emitter->deleteWhenEmpty();
      entry.emitterObject = nullptr;
      entry.emitTimeLeft = 0.0f;
   }
}

// --- sounds --------------------------------------------------------------------------------------

void ShapeBase::ImageSlot::addStateSound(SFXSource* source)
{
   if (!source)
      return;
   // The limit is tested before adding: one more than it may play.
   if (image && image->maxConcurrentSounds > 0 && S32(activeSounds.size()) > image->maxConcurrentSounds)
   {
      if (SFXSource* oldest = activeSounds.front())
         oldest->deleteObject();
      activeSounds.pop_front();
   }
   source->play(-1.0f);
   activeSounds.push_back(source);
}

void ShapeBase::ImageSlot::refreshSounds(const MatrixF& transform)
{
   for (U32 i = 0; i < activeSounds.size();)
   {
      SFXSource* source = activeSounds[i];
      if (source)
         source->update();
      if (!source || source->isStopped())
      {
         if (source)
            source->deleteObject();
         // The last source takes the gap: the order is not kept.
         activeSounds.erase_fast(i);
         continue;
      }
      source->setTransform(transform);
      i++;
   }
}

void ShapeBase::ImageSlot::stopAllSounds()
{
   for (SimObjectPtr<SFXSource>& held : activeSounds)
      if (SFXSource* source = held)
         source->deleteObject();
   activeSounds.clear();
}
