#pragma once

// The formatted-text control. Until the control itself joins this file with the GUI controls, it
// holds the markup that other code needs: the tag stripper, which lives below the GUI so that the
// shell's player-name cleaner reaches it too.

#include "util/markupText.h"
