#pragma once

// The match's debug drawing in the 3D view: code of the match hands a one-frame hook of the normal
// scene pass to the level's debug render hook node ("DebugRenderHookNodeInstance"), which runs it
// once when that pass draws and then forgets it. The display side installs the way there; without
// a display, or while the level has no node, a hook is dropped. Main thread only.

#include "core/util/signal.h"

class SceneRenderState;

typedef Delegate<void(SceneRenderState*)> MatchDebugRenderHook;

/// Where addDebugRenderHook hands its hook; set by the display side, null without one.
extern void (*gAddDebugRenderHookHook)(const MatchDebugRenderHook& hook);

/// Appends the hook to the node's list of the normal scene pass when the node exists.
void addDebugRenderHook(const MatchDebugRenderHook& hook);
