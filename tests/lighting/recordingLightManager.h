#pragma once

// A light manager for tests of objects that submit lights: it keeps what they register (see
// LightManager::registeredLights) and attaches no extensions.

#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"

class RecordingLightManager : public LightManager
{
public:
   RecordingLightManager() : LightManager("Recording Lighting", "RECL") {}
   bool isCompatible() const override { return true; }
   void addLightInfoEx(LightInfo*) override {}
};
