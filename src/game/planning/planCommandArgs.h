#pragma once

// How the planning commands read their text arguments: a number with the C library's conversion
// (text that is no number reads as 0), an integer in base 10, a boolean as the console reads one
// ("true" in any case, or a value other than 0, NaN counting as true), a point as two arguments or
// as one text "x y", a unit by its id in the running turn. Points go back to scripts as "%g %g".

#include "math/mPoint2.h"
#include "platform/types.h"

class GamePlayer;
class GameTrigger;
class TurnState;

F32 planNumberArg(const char* text);
S32 planIntegerArg(const char* text);
bool planBoolArg(const char* text);
/// "x y" in one argument; a missing number reads as 0.
Point2F planPointText(const char* text);
/// The point of two arguments; false, with an error line naming the command, when either is not a
/// finite number (a plan never holds one).
bool planPointArgs(const char* command, const char* x, const char* y, Point2F& point);
/// The match's running turn; null without a match.
TurnState* planCurrentTurn();
/// The unit of the running turn whose id the text holds; null when there is none.
GamePlayer* planUnitArg(const char* text);
/// The point as "%g %g" in the console's return buffer.
const char* planPositionText(const Point2F& point);
/// Whether the trigger's name begins with the prefix, ignoring case.
bool planTriggerHasPrefix(const GameTrigger& trigger, const char* prefix);
