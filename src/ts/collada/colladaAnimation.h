#pragma once

// Animation of COLLADA documents: the curves of <channel> elements attached to the elements they
// animate, and the clips that turn them on as sequences.

#include "ts/collada/colladaUtils.h"
#include "ts/loader/appSequence.h"

#include <memory>

class daeElement;

/// One channel's curve: key times, values and interpolation through the sampler's sources.
class ColladaAnimCurve
{
public:
   /// Sets the part of the target's values the curve writes ("(1)(2)", ".X", or all of them).
   void parseTarget(const char* target, S32 fullCount, const char* const* members);
   /// The curve's value of one of its target's values at a time (seconds).
   double evaluate(F32 time, S32 valueIndex) const;
   /// Key times read so far: sampling a sorted curve reads a few per halving, not one per key.
   U64 keyReads() const { return mKeyReads; }

   ColladaSourceReader input, output, interpolation, inTangent, outTangent;
   S32 targetOffset = 0;
   S32 targetCount = 1;
   bool enabled = false;

private:
   double keyTime(S64 index) const;
   double outputValue(const ColladaSourceReader& reader, S64 row, S64 index) const;
   /// The key a time falls after: the last of keys 0 to n - 2 whose successor is not after it.
   S64 segmentAt(double time, S64 n) const;

   /// Whether the key times never fall (-1: not yet known); sorted keys are searched by halving.
   mutable S32 mSorted = -1;
   mutable U64 mKeyReads = 0;
};

/// The curves attached to one element (its user data).
struct ColladaCurveList
{
   ~ColladaCurveList();
   std::vector<ColladaAnimCurve*> curves;
   /// The <channel> elements whose user data points at one of the curves.
   std::vector<daeElement*> channels;
};

/// The curves attached to an element, or null.
ColladaCurveList* curvesOf(daeElement* element);
/// One number of a document: the text of an element (an <extra> technique's parameter) under the
/// enabled curves attached to it, or a default without the element.
struct ColladaAnimatedFloat
{
   daeElement* element = nullptr;
   double defaultValue = 0.0;

   /// The value at a time; curves apply from time 0 on. Text without a number keeps the default,
   /// a value that is not finite reads as 0.
   double valueAt(F32 time) const;
   /// Whether curves are attached to the element.
   bool isAnimated() const;
};

/// Counts the changes of which curves are on: transform caches made before a change are stale.
U32 colladaAnimationEpoch();

/// The "Korvex" extra of an <animation_clip>: whether the clip is cyclic and a blend.
class ColladaExtension_animation_clip : public ColladaExtension
{
public:
   /// Reads the clip's first "Korvex" technique; none leaves both flags false.
   explicit ColladaExtension_animation_clip(daeElement* clip);

   bool cyclic = false;
   bool blend = false;
};

class ColladaAppSequence : public AppSequence
{
public:
   explicit ColladaAppSequence(daeElement* clip);

   void activate(bool active) override;
   const char* sequenceName() override { return mName.chars(); }
   F32 startTime() override { return clipStart; }
   F32 endTime() override { return clipEnd; }
   U32 sequenceFlags() override;

   daeElement* clip;
   std::unique_ptr<ColladaExtension_animation_clip> clipExtension;
   F32 clipStart = 0.0f;
   F32 clipEnd = 0.0f;

private:
   String mName;
};

/// Attaches the curves of an animation's channels (and its nested animations') to their targets;
/// grows 'latestKey' and shrinks 'smallestStep' by their key times. The lists are kept in 'made'.
void collectAnimationCurves(daeElement* root, daeElement* animation, F32& latestKey, F32& smallestStep,
                            std::vector<std::pair<daeElement*, ColladaCurveList*>>& made);
/// Detaches and frees the lists.
void releaseAnimationCurves(std::vector<std::pair<daeElement*, ColladaCurveList*>>& made);
