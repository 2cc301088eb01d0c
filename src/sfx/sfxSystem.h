#pragma once

// SFXSystem: the sound system, updated once per main-loop pass. No sound system exists yet, so
// there is nothing to update; the sound system replaces this file.

class SFXSystem
{
public:
   /// The per-pass update of the one sound system; nothing while there is none.
   static void update();
};
