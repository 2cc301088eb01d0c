#pragma once

// ISceneLight: what a scene object that owns lights implements, so the active light manager can
// collect the lights of a frame.

class LightManager;

class ISceneLight
{
public:
   virtual ~ISceneLight() = default;
   /// Registers the object's lights with the manager (registerGlobalLight, setSpecialLight).
   virtual void submitLights(LightManager* manager, bool staticLighting) = 0;
};
