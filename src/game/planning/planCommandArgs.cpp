/*
 * Converts command text into numbers, points and units, and points back into text for the scripts.
 * No state is kept: a unit lookup asks for the match and its running turn on each call, and yields
 * null if either is absent.
 */
#include "game/planning/planCommandArgs.h"

#include "console/console.h"
#include "console/stringStack.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

F32 planNumberArg(const char* text)
{
   return std::strtof(text, nullptr);
}

S32 planIntegerArg(const char* text)
{
   // The fixed base means "010" reads as 10, not as octal 8.
   return S32(std::strtol(text, nullptr, 10));
}

bool planBoolArg(const char* text)
{
   return Con::textToBool(text);
}

Point2F planPointText(const char* text)
{
   char* end = nullptr;
   const F32 x = std::strtof(text, &end);
   // Parsing resumes where x ended. If x held no number, end is still the start of the text, so
   // "abc" gives (0, 0).
   const F32 y = std::strtof(end, nullptr);
   return Point2F(x, y);
}

bool planPointArgs(const char* command, const char* x, const char* y, Point2F& point)
{
   // The output is written even when the call fails. "inf", "nan" or an overflowing "1e99" is
   // refused below.
   point = Point2F(planNumberArg(x), planNumberArg(y));
   if (std::isfinite(point.x) && std::isfinite(point.y))
      return true;
   Con::errorPrintf("%s - the point %s %s is not a finite number", command, x, y);
   return false;
}

TurnState* planCurrentTurn()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->getTurnState() : nullptr;
}

GamePlayer* planUnitArg(const char* text)
{
   TurnState* state = planCurrentTurn();
   return state ? state->findUnit(planIntegerArg(text)) : nullptr;
}

const char* planPositionText(const Point2F& point)
{
   char* buffer = Con::reserveReturnBuffer(64);
   std::snprintf(buffer, 64, "%g %g", double(point.x), double(point.y));
   return buffer;
}

bool planTriggerHasPrefix(const GameTrigger& trigger, const char* prefix)
{
   return trigger.name && strncasecmp(trigger.name, prefix, std::strlen(prefix)) == 0;
}
