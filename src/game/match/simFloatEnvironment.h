#pragma once

// The floating-point environment is part of the match state: every entry into the simulation (a
// tick, a re-simulation, a planner step) runs with round-to-nearest and denormals kept, whatever
// the caller left set (other engine code may switch flush-to-zero on). The scope restores the
// caller's environment when it ends.

#include "platform/types.h"

class SimFloatEnvironmentScope
{
public:
   SimFloatEnvironmentScope();
   ~SimFloatEnvironmentScope();
   SimFloatEnvironmentScope(const SimFloatEnvironmentScope&) = delete;
   SimFloatEnvironmentScope& operator=(const SimFloatEnvironmentScope&) = delete;

private:
   S32 mRounding = 0;
   U32 mControlWord = 0;
};
