#pragma once

// A light manager for tests of objects that submit lights: it keeps what they register (see
// LightManager::registeredLights) and attaches no extensions.

#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"

class RecordingLightManager : public LightManager
{
public:
   /// The id may be a shipped manager's, for code that acts on the active manager's id.
   explicit RecordingLightManager(const char* id = "RECL") : LightManager("Recording Lighting", id) {}
   bool isCompatible() const override { return true; }
   void addLightInfoEx(LightInfo*) override {}
};
