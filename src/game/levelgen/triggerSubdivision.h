#pragma once

// Carving a zone into rooms corner by corner: how large a corner room may be at a vertex, whether
// one of given size fits, and the cut that makes it and splits the rest of the zone in two.

#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "platform/types.h"

class GameTrigger;
class ScriptEncounter;

namespace LevelGen
{
/// The corner at vertex i for the two distances: C on the edge from the previous vertex, F on the
/// edge to the next, the cut directions from each and their crossing P.
struct SubdivideCorner
{
   Point2F v;
   Point2F nb;
   Point2F nf;
   Point2F c;
   Point2F f;
   Point2F dirC;
   Point2F dirF;
   Point2F p;
   F32 tC = 0.0f;
   F32 tF = 0.0f;
   /// False when the two cut lines do not cross.
   bool valid = false;
};
SubdivideCorner subdivideCorner(const GameTrigger& zone, S32 i, F32 beforeDist, F32 afterDist, S32 type);

/// Whether segment a-b strictly crosses an edge of the local outline.
bool cutCrossesOutline(const GameTrigger& zone, const Point2F& a, const Point2F& b);
bool canSubdivideWithDists(ScriptEncounter& script, const GameTrigger& zone, S32 i, F32 beforeDist,
                           F32 afterDist, F32 beforePad, F32 afterPad, S32 type, F32 minLen, F32 maxLen,
                           bool skipProbeTest);
/// (dB, dA) of the largest corner that fits; (0, 0) when none.
Point2F findMaxTriggerSubdivideEdgeLens(ScriptEncounter& script, const GameTrigger& zone, S32 i, S32 type,
                                        F32 minLen, F32 maxLen, F32 wallPad);
/// The zones made, in order of making; the given zone is not changed.
Vector<GameTrigger*> subDivideTriggerFromVert(ScriptEncounter& script, const GameTrigger& zone, S32 i,
                                              F32 beforeDist, F32 afterDist, S32 type, const char* prefix);
void splitRemainderFromCorner(ScriptEncounter& script, const GameTrigger& zone, const Point2F& p,
                              const Point2F& c, const Point2F& f, S32 i, const Point2F& direction,
                              bool extendFromF, Vector<GameTrigger*>& result);

/// The size-search fractions (fB, fA), in the order they are tried.
struct SubdivideFractions
{
   F32 before;
   F32 after;
};
extern const SubdivideFractions kSubdivideFractions[20];
} // namespace LevelGen
