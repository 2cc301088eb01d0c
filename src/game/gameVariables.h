#pragma once

// The game's console variables: debug switches, plan display settings and camera values. The
// shell registers them once at start-up. None exists before the match manager arrives, which fills
// in registerGameVariables.

void registerGameVariables();
