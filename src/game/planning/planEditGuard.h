#pragma once

// The common refusal of the planning commands that change a plan, a unit or a trigger: the match
// state belongs to the planner's worker while it holds the planner, and to the tick while the
// match is stepping (a command run from a script hook of the tick).

/// True, after one error line naming the command, when the edit must not run now.
bool planEditRefused(const char* command);
