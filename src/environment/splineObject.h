#pragma once

// What rivers, decal roads and mesh roads share: the named set each kind joins while it is added,
// the "Node" lines their nodes are saved as, and the order in which a segment enters the boxes of
// their spans.

#include "core/util/vector.h"
#include "math/mBox.h"
#include "platform/types.h"

class SimObject;
class SimSet;
class Stream;

namespace SplineObject
{
/// The set of that name, made, registered and put in the root group on first use.
SimSet* namedSet(const char* name);
/// Takes the object out of the named set when there is one.
void leaveNamedSet(const char* name, SimObject* object);

/// Reads 'count' numbers (at most 8) from a "Node" line; false when fewer parse or one is not
/// finite, and then nothing is written.
bool parseNodeLine(const char* text, U32 count, F32* out);
/// After the fields' lines: an empty line, then `Node = "..."`; for each node, its values
/// formatted by 'number' ("%f" or "%g") and indented three spaces a level.
void writeNodeLines(Stream& stream, U32 indent, const char* number, const Vector<Vector<F32>>& nodes);

/// A box the segment enters and the fraction of the segment where it does.
struct BoxEntry
{
   U32 index;
   F32 t;
};
/// The boxes (count of them, box(i) giving each) that the segment start-end meets, the nearest
/// entry first.
template<class BoxOf>
Vector<BoxEntry> boxesEntered(U32 count, BoxOf&& box, const Point3F& start, const Point3F& end)
{
   Vector<BoxEntry> entered;
   for (U32 i = 0; i < count; i++)
   {
      F32 t = 0.0f;
      Point3F normal;
      if (box(i).intersectSegment(start, end, &t, &normal))
         entered.push_back({i, t});
   }
   entered.sort([](const BoxEntry* a, const BoxEntry* b)
                { return a->t < b->t ? -1 : (a->t > b->t ? 1 : 0); });
   return entered;
}
} // namespace SplineObject
