#pragma once

// SFXAmbience: the sound properties of a space (its environment, its soundtrack and the states it
// activates). The shell keeps one global ambience for the whole run. Until the sound system
// arrives it is an empty object; the sound system gives it its properties and replaces this file.

class SFXAmbience
{
public:
   virtual ~SFXAmbience() = default;
};
