// COLLADA animation: channel curves evaluated per key segment, attached to the elements they animate,
// and clips that switch their animations' curves on while a sequence is sampled.

#include "ts/collada/colladaAnimation.h"

#include "console/console.h"

#include <dae.h>
#include <dae/daeErrorHandler.h>
#include <dae/daeSIDResolver.h>
#include <dom/domAny.h>
#include <dom/domSource.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

using namespace ColladaDOM141;
using ColladaUtils::childrenNamed;
using ColladaUtils::named;

namespace
{
// Grows with every ColladaAppSequence::activate call, so code that remembers a sampled value can
// compare epochs to see that the enabled curves may have changed.
U32 gEpoch = 0;

// A curve point: x is the time, y the value.
struct Control
{
   double x, y;
};

/// The point of a cubic Bezier at parameter s.
Control bezierAt(const Control p[4], double s)
{
   // The four weights add up to 1. At s = 0 only p[0] counts, at s = 1 only p[3], and at s = 0.5
   // they are 1/8, 3/8, 3/8 and 1/8.
   const double u = 1.0 - s;
   const double a = u * u * u, b = 3 * u * u * s, c = 3 * u * s * s, d = s * s * s;
   return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
           a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

/// The parameter at which the curve's x equals the time (x taken as rising along the segment): the
/// x curve is halved towards the time until its midpoint lies within 1e-9 of it. A time at or
/// before the first control point, or at or after the last, is the segment's end itself.
double solveBezierParameter(const Control p[4], double time)
{
   F32 x0 = F32(p[0].x), x1 = F32(p[1].x), x2 = F32(p[2].x), x3 = F32(p[3].x);
   if (time - x0 < 1e-20)
      return 0.0;
   if (x3 - time < 1e-20)
      return 1.0;
   // [lo, hi] is the stretch of the original parameter that x0 to x3 now cover. With x at 0, 1, 2,
   // 3 and time 0.75, the first midpoint is 1.5, so the left half is kept; its midpoint is 0.75
   // and the result is 0.25.
   double lo = 0.0, hi = 1.0;
   // The limit ends the search when single precision can't bring the midpoint within 1e-9 of the
   // time.
   for (U32 i = 0; i < 100; i++)
   {
      const F32 a01 = (x0 + x1) / 2, a12 = (x1 + x2) / 2, a23 = (x2 + x3) / 2;
      const double b01 = (double(a01) + a12) / 2, b12 = (double(a12) + a23) / 2;
      const double c = (b01 + b12) / 2;
      if (std::fabs(c - time) < 1e-9)
         break;
      // Both branches keep the half holding the time and replace its control points by those of
      // the split curve, so the next midpoint again costs only averages.
      if (time > c)
      {
         x0 = F32(c);
         x1 = F32(b12);
         x2 = a23;
         lo = (lo + hi) / 2;
      }
      else
      {
         x1 = a01;
         x2 = F32(b01);
         x3 = F32(c);
         hi = (lo + hi) / 2;
      }
   }
   return std::clamp((lo + hi) / 2, 0.0, 1.0);
}

// Switches the curves of an animation and of all animations nested in it. A channel's user data is
// its curve, or null if collecting gave it none; such channels are passed over.
void setActive(daeElement* animation, bool active)
{
   for (daeElement* channel : childrenNamed(animation, "channel"))
      if (ColladaAnimCurve* curve = static_cast<ColladaAnimCurve*>(channel->getUserData()))
         curve->enabled = active;
   for (daeElement* nested : childrenNamed(animation, "animation"))
      setActive(nested, active);
}
} // namespace

U32 colladaAnimationEpoch()
{
   return gEpoch;
}

// Only for elements that channels target, whose user data is a curve list. A channel element holds
// a single ColladaAnimCurve there instead, and this cast would misread it.
ColladaCurveList* curvesOf(daeElement* element)
{
   return element ? static_cast<ColladaCurveList*>(element->getUserData()) : nullptr;
}

// Gives the element's leading number, or the default when the text has none, then lets enabled
// curves override it. A negative time asks for the unanimated value and skips the curves. A result
// that is not finite becomes 0.
double ColladaAnimatedFloat::valueAt(F32 time) const
{
   if (!element)
      return defaultValue;
   const std::string text = element->getCharData();
   char* end = nullptr;
   double value = std::strtod(text.c_str(), &end);
   if (end == text.c_str())
      value = defaultValue;
   // The clip's curves on the element win over its text (a later curve over an earlier one).
   if (ColladaCurveList* list = time >= 0.0f ? curvesOf(element) : nullptr)
      for (const ColladaAnimCurve* curve : list->curves)
         if (curve->enabled)
            value = curve->evaluate(time, 0);
   return std::isfinite(value) ? value : 0.0;
}

// Tells whether a curve list is attached, not whether any of its curves is enabled at the moment.
bool ColladaAnimatedFloat::isAnimated() const
{
   return element && curvesOf(element) != nullptr;
}

// --- curves -----------------------------------------------------------------------------------------

void ColladaAnimCurve::parseTarget(const char* target, S32 fullCount, const char* const* members)
{
   // Starts with the whole target, and the cases below narrow it to one component. A target with
   // neither a readable index nor a known member keeps all 'fullCount' values.
   targetCount = fullCount;
   targetOffset = 0;
   if (const char* open = std::strchr(target, '('))
   {
      // Two indices address a matrix with four values per row: "(2)(3)" gives offset 2 * 4 + 3 =
      // 11. A single index is the offset itself.
      S32 a = 0, b = 0;
      if (std::sscanf(open, "(%d)(%d)", &a, &b) == 2)
         targetOffset = a * 4 + b;
      else if (std::sscanf(open, "(%d)", &a) == 1)
         targetOffset = a;
      else
         return;
      targetCount = 1;
      return;
   }
   // The pointer stays on the dot, which is why the member names include theirs.
   // "node/translate.Y" matches ".Y" and gives offset 1. The comparison is case-sensitive.
   const char* dot = std::strrchr(target, '.');
   if (!dot || !members)
      return;
   for (S32 i = 0; members[i] && members[i][0]; i++)
      if (std::strcmp(dot, members[i]) == 0)
      {
         targetOffset = i;
         targetCount = 1;
         return;
      }
}

// Key lookups during evaluation come through here, so mKeyReads shows how many keys a sample
// costs.
double ColladaAnimCurve::keyTime(S64 index) const
{
   mKeyReads++;
   return input.floatAt(index);
}

// A component outside the row, a missing row or a value that is not finite reads as 0, so callers
// can ask for any component without testing first.
double ColladaAnimCurve::outputValue(const ColladaSourceReader& reader, S64 row, S64 index) const
{
   if (index < 0 || U64(index) >= reader.stride())
      return 0.0;
   const double* values = reader.rowAt(row, U32(index + 1));
   return values && std::isfinite(values[index]) ? values[index] : 0.0;
}

// Returns the index i of the segment from key i to key i + 1, between 0 and n - 2, and needs at
// least two keys. A time exactly on an inner key belongs to the segment that starts there.
S64 ColladaAnimCurve::segmentAt(double t, S64 n) const
{
   // The order of the keys is checked once, on the first call, and remembered. The keys must
   // therefore not change after the first evaluation.
   if (mSorted < 0)
   {
      mSorted = 1;
      for (S64 j = 0; mSorted && j + 1 < n; j++)
         mSorted = keyTime(j) <= keyTime(j + 1);
   }
   if (!mSorted)
   {
      // Keys out of order are walked from the first, as they always were.
      S64 i = 0;
      while (i < n - 2 && keyTime(i + 1) <= t)
         i++;
      return i;
   }
   // The first of keys 1 to n - 2 after the time, less one; n - 2 when none is after it.
   S64 low = 1, high = n - 1;
   // With keys 0, 1, 2, 3 and t = 1.5, middle 2 lowers high to 2, middle 1 raises low to 2, and
   // the result is segment 1. At t = 3 low ends at 3, giving the last segment, 2.
   while (low < high)
   {
      const S64 middle = low + (high - low) / 2;
      if (keyTime(middle) <= t)
         low = middle + 1;
      else
         high = middle;
   }
   return low - 1;
}

// Evaluates component k at a time. No keys give 0 and a single key gives its value at all times;
// from two keys on, the segment around the time is interpolated in the way named at its first key.
double ColladaAnimCurve::evaluate(F32 timeIn, S32 k) const
{
   const S64 n = S64(input.count());
   if (n == 0)
      return 0.0;
   if (n == 1)
      return outputValue(output, 0, k);
   // Times outside the keys are pulled to the nearest end, so the curve holds its first and last
   // values instead of extrapolating.
   double t = std::max(std::min(double(timeIn), keyTime(n - 1)), keyTime(0));
   const S64 i = segmentAt(t, n);
   // Keys and values are single precision from here on; only the result is widened again.
   const double t0 = keyTime(i), t1 = keyTime(i + 1);
   const double w0 = F32(outputValue(output, i, k)), w1 = F32(outputValue(output, i + 1, k));
   const String kind = interpolation.textAt(i);
   const char* name = kind.chars();
   const bool curved = std::strcmp(name, "BEZIER") == 0 || std::strcmp(name, "HERMITE") == 0 ||
                       std::strcmp(name, "CARDINAL") == 0;
   // A segment uses the out-tangent of its first key and the in-tangent of its second. If either
   // is missing, a curved kind falls through to the linear case at the end.
   const bool tangents = inTangent.rowAt(i + 1) && outTangent.rowAt(i);
   if (std::strcmp(name, "STEP") == 0)
      return w0;
   if (std::strcmp(name, "BSPLINE") == 0 || (curved && tangents))
   {
      Control p[4];
      if (std::strcmp(name, "BSPLINE") == 0)
      {
         p[1] = {t0, w0};
         p[2] = {t1, w1};
         // The first segment has no key before it, so the second key is mirrored through the
         // first: (0, 2) and (1, 5) give (-1, -1). The last segment does the same at its other
         // end.
         p[0] = i > 0 ? Control{keyTime(i - 1), outputValue(output, i - 1, k)}
                      : Control{t0 + (t0 - t1), w0 + (w0 - w1)};
         p[3] = i < n - 2 ? Control{keyTime(i + 2), outputValue(output, i + 2, k)}
                          : Control{t1 + (t1 - t0), w1 + (w1 - w0)};
      }
      else
      {
         p[0] = {t0, w0};
         p[3] = {t1, w1};
         // Tangents as wide as the output carry values only, without times. The inner points are
         // then placed at thirds of the segment: keys at 0 and 3 put them at 1 and 2.
         if (output.stride() == inTangent.stride())
         {
            p[1] = {(2 * t0 + t1) / 3, w0 + outputValue(outTangent, i, k)};
            p[2] = {(2 * t1 + t0) / 3, w1 - outputValue(inTangent, i + 1, k)};
         }
         else
         {
            // Wider tangents hold a time and value pair per component, so component 1 is read from
            // entries 2 and 3.
            const Control out = {outputValue(outTangent, i, 2 * k), outputValue(outTangent, i, 2 * k + 1)};
            const Control in = {outputValue(inTangent, i + 1, 2 * k),
                                outputValue(inTangent, i + 1, 2 * k + 1)};
            // BEZIER tangents are control points already. Those of HERMITE and CARDINAL are
            // directions, and a third of each, added at the start and subtracted at the end, gives
            // the equivalent Bezier points.
            if (std::strcmp(name, "BEZIER") == 0)
            {
               p[1] = out;
               p[2] = in;
            }
            else
            {
               p[1] = {p[0].x + out.x / 3, p[0].y + out.y / 3};
               p[2] = {p[3].x - in.x / 3, p[3].y - in.y / 3};
            }
         }
      }
      return bezierAt(p, solveBezierParameter(p, t)).y;
   }
   F32 u = (F32(t) - F32(t0)) / (F32(t1) - F32(t0));
   // The argument order matters. Two keys at one time make u 0 / 0, and min and max written this
   // way pass the NaN on to the test below, which picks the first key's value. With the constants
   // first, the NaN would turn into 1.
   u = std::max(std::min(u, 1.0f), 0.0f);
   if (std::isnan(u))
      u = 0.0f;
   return F32(w0) + u * (F32(w1) - F32(w0));
}

// --- collecting -------------------------------------------------------------------------------------

void collectAnimationCurves(daeElement* root, daeElement* animation, F32& latestKey, F32& smallestStep,
                            std::vector<std::pair<daeElement*, ColladaCurveList*>>& made)
{
   // A name's position in its table is the component's offset in the target, so the order is
   // fixed. The empty string ends the search in parseTarget.
   static const char* const xyz[] = {".X", ".Y", ".Z", ""};
   static const char* const rotate[] = {".X", ".Y", ".Z", ".ANGLE", ""};
   static const char* const rgba[] = {".R", ".G", ".B", ".A", ""};
   static const char* const lookat[] = {".POSITIONX", ".POSITIONY", ".POSITIONZ", ".TARGETX", ".TARGETY",
                                        ".TARGETZ",   ".UPX",       ".UPY",       ".UPZ",     ""};
   static const char* const skew[] = {".ROTATEX", ".ROTATEY", ".ROTATEZ", ".AROUNDX",
                                      ".AROUNDY", ".AROUNDZ", ".ANGLE",   ""};
   for (daeElement* channel : childrenNamed(animation, "channel"))
   {
      daeElement* sampler = ColladaUtils::resolveUrl(channel, channel->getAttribute("source").c_str());
      if (!named(sampler, "sampler"))
         continue;
      const std::string targetText = channel->getAttribute("target");
      daeElement* target = daeSidRef(targetText, root).resolve().elt;
      if (!target)
      {
         daeErrorHandler::get()->handleWarning(
             String::formatted("Failed to resolve animation target: %s", targetText.c_str()).chars());
         continue;
      }
      ColladaCurveList* list = curvesOf(target);
      // Channels that target the same element share one list. A list is entered in 'made' only
      // when created, so releaseAnimationCurves deletes it once.
      if (!list)
      {
         list = new ColladaCurveList();
         target->setUserData(list);
         made.emplace_back(target, list);
      }
      // The list owns the curve; the channel's user data only points to it so that setActive can
      // find it.
      ColladaAnimCurve* curve = new ColladaAnimCurve();
      list->curves.push_back(curve);
      list->channels.push_back(channel);
      channel->setUserData(curve);

      for (daeElement* in : childrenNamed(sampler, "input"))
      {
         domSource* source = daeSafeCast<domSource>(findInputSource(in));
         if (!source)
            continue;
         const std::string semantic = in->getAttribute("semantic");
         if (semantic == "INPUT")
         {
            curve->input.bind(source, nullptr);
            const S64 keys = S64(curve->input.count());
            // latestKey and smallestStep are only ever raised or lowered, never reset, so they
            // gather over all channels, nested animations and repeated calls. The caller sets
            // their starting values.
            if (keys > 0)
               latestKey = std::max(latestKey, curve->input.floatAt(keys - 1));
            for (S64 k = 1; k < keys; k++)
            {
               const F32 step = curve->input.floatAt(k) - curve->input.floatAt(k - 1);
               // A falling key is reported once per source and ends the step scan. The curve is
               // kept, and segmentAt then searches its keys one by one.
               if (step < 0.0f)
               {
                  daeErrorHandler::get()->handleError(
                      String::formatted(
                          "<animation> INPUT '%s' has non-monotonic keys. Animation is unlikely to "
                          "be imported correctly.",
                          source->getID() ? source->getID() : "")
                          .chars());
                  break;
               }
               smallestStep = std::min(smallestStep, step);
            }
         }
         else if (semantic == "OUTPUT")
            curve->output.bind(source, nullptr);
         else if (semantic == "IN_TANGENT")
            curve->inTangent.bind(source, nullptr);
         else if (semantic == "OUT_TANGENT")
            curve->outTangent.bind(source, nullptr);
         else if (semantic == "INTERPOLATION")
            curve->interpolation.bind(source, nullptr);
      }
      // A curve without keys is undone completely. It was the last one added, so pop_back removes
      // exactly it, and the channel's pointer is cleared before the delete. The list stays
      // attached and is freed through 'made'.
      if (curve->input.count() == 0)
      {
         channel->setUserData(nullptr);
         list->curves.pop_back();
         list->channels.pop_back();
         delete curve;
         continue;
      }
      const char* kind = target->getElementName();
      // A visibility made for the animation (a free element, not one of the schema's) starts
      // from the curve's first value, so the default pose shows what the first key shows.
      if (std::strcmp(kind, "visibility") == 0 && daeSafeCast<domAny>(target) &&
          target->getCharData().empty() && curve->output.rowAt(0))
         target->setCharData(String::formatted("%g", curve->output.rowAt(0)[0]).chars());
      if (std::strcmp(kind, "matrix") == 0)
         curve->parseTarget(targetText.c_str(), 16, nullptr);
      else if (std::strcmp(kind, "rotate") == 0)
         curve->parseTarget(targetText.c_str(), 4, rotate);
      else if (std::strcmp(kind, "translate") == 0 || std::strcmp(kind, "scale") == 0)
         curve->parseTarget(targetText.c_str(), 3, xyz);
      else if (std::strcmp(kind, "color") == 0)
         curve->parseTarget(targetText.c_str(), 4, rgba);
      else if (std::strcmp(kind, "lookat") == 0)
         curve->parseTarget(targetText.c_str(), 9, lookat);
      else if (std::strcmp(kind, "skew") == 0)
         curve->parseTarget(targetText.c_str(), 7, skew);
      else if (std::strcmp(kind, "float_array") == 0)
      {
         // The count is capped at the largest S32, since a larger one would turn negative in the
         // cast.
         const unsigned long count = std::strtoul(target->getAttribute("count").c_str(), nullptr, 10);
         curve->parseTarget(targetText.c_str(), S32(std::min<unsigned long>(count, 0x7FFFFFFF)), nullptr);
      }
      else
         curve->parseTarget(targetText.c_str(), 1, nullptr);
   }
   for (daeElement* nested : childrenNamed(animation, "animation"))
      collectAnimationCurves(root, nested, latestKey, smallestStep, made);
}

ColladaCurveList::~ColladaCurveList()
{
   for (ColladaAnimCurve* curve : curves)
      delete curve;
}

// Clears both kinds of user data, the target's list and each channel's curve, before the list's
// destructor deletes the curves. Afterwards 'made' is empty, so a second call does nothing.
void releaseAnimationCurves(std::vector<std::pair<daeElement*, ColladaCurveList*>>& made)
{
   // The document stays parsed for the next load: no element may keep pointing at a freed curve.
   for (auto& entry : made)
   {
      entry.first->setUserData(nullptr);
      for (daeElement* channel : entry.second->channels)
         channel->setUserData(nullptr);
      delete entry.second;
   }
   made.clear();
}

// --- clips ------------------------------------------------------------------------------------------

ColladaExtension_animation_clip::ColladaExtension_animation_clip(daeElement* clip)
{
   mTechnique = clip ? findTechnique(clip, "Korvex") : nullptr;
   readBool("cyclic", cyclic);
   readBool("blend", blend);
}

// The clip must not be null, as its attributes are read here. An empty start or end reads as 0.
ColladaAppSequence::ColladaAppSequence(daeElement* clipElement)
    : clip(clipElement), clipExtension(std::make_unique<ColladaExtension_animation_clip>(clipElement))
{
   mName = ColladaUtils::elementName(clip);
   clipStart = std::strtof(clip->getAttribute("start").c_str(), nullptr);
   clipEnd = std::strtof(clip->getAttribute("end").c_str(), nullptr);
}

// Combines the two flags as bits: a clip that is both cyclic and blended gives 16 + 8 = 24.
U32 ColladaAppSequence::sequenceFlags()
{
   return (clipExtension->cyclic ? 16u : 0u) | (clipExtension->blend ? 8u : 0u);
}

// Switches the curves of the animations the clip refers to. Each activate(true) needs a matching
// activate(false) after sampling, or these curves would go on overriding values while another clip
// is sampled. References that don't lead to an animation are skipped.
void ColladaAppSequence::activate(bool active)
{
   gEpoch++;
   for (daeElement* instance : childrenNamed(clip, "instance_animation"))
   {
      daeElement* animation = ColladaUtils::resolveUrl(instance, instance->getAttribute("url").c_str());
      if (named(animation, "animation"))
         setActive(animation, active);
   }
}
