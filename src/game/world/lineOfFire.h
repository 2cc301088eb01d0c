#pragma once

// Where a line of fire ends in the running turn, the running turn's lookups by id, and two small
// text helpers the unit and order code share with scripts.

#include "core/strings/internTable.h"
#include "math/mPoint2.h"
#include "platform/types.h"

class GamePlayer;
class ObjectBase;

/// Where a line from 'from' toward 'to' ends: at the first wall or opaque scenery (at every such
/// obstacle when asked), and at every raised riot shield across the whole segment. 'behindCover'
/// tells whether a low obstacle that was passed lies nearer the target than the shooter. Without a
/// running turn the line ends at 'to' and 'behindCover' is left alone.
Point2F lineOfFireEnd(const Point2F& from, const Point2F& to, bool stopAtEveryObstacle, bool& behindCover);

/// Whether p lies nearer the object's outline than q, by more than 20: the first crossing of p->q
/// against that of q->p. False when either segment misses the object.
bool isNearerToObstacle(const Point2F& p, const Point2F& q, ObjectBase* object);

/// The first unit of the running turn with the id; null for id 0 or without a running turn.
GamePlayer* findUnitInCurrentTurn(S32 id);
/// The first object of the running turn with the id; null without a running turn.
ObjectBase* findObjectInCurrentTurn(S32 id);

/// Index of the first occurrence of part in text; -1 when none; 0 for an empty part.
S32 findSubstringIndex(const char* text, const char* part);
/// The text with the character at the index replaced by the first character of the replacement,
/// interned. The text itself when the index is outside the text or beyond the 55 characters such
/// names hold (with an error line).
StringTableEntry replaceCharAt(const char* text, const char* replacement, S32 index);
