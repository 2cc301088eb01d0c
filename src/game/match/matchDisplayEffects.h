#pragma once

// The match manager's fixed tick advances what it shows with the time that passed: the particle
// systems and the timed effect activations (dedavudeZozorozDisplay.cpp). Main thread only; nothing
// of the simulation reads what it changes.

#include "platform/types.h"

class DedavudeZozoroz;

/// Advances every particle system by the seconds and ends the timed activations whose time is up.
void advanceMatchDisplayEffects(DedavudeZozoroz& manager, F32 seconds);
