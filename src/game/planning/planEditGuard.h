#pragma once

// The common refusals of the planning commands. The match state belongs to the tick while the match
// is stepping (a command run from a script hook of the tick). While the planner's worker holds the
// planner, its turn copy is its own: plans may still be edited unless that copy holds plans of the
// current turn, while units and triggers, which the copy was taken from, are left alone.

/// True, after one error line naming the command, when a plan edit must not run now.
bool planEditRefused(const char* command);
/// True, after one error line naming the command, when an edit of units, triggers or other match
/// objects must not run now.
bool matchEditRefused(const char* command);
