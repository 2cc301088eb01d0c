#pragma once

// ISceneLight: what a scene object that owns lights implements, so the active light manager can
// collect the lights of a frame and reach the light behind the object's light fields.

#include "core/util/str.h"
#include "math/mColor.h"
#include "math/mPoint3.h"
#include "math/mPoint4.h"

class LightInfo;
class LightManager;

class ISceneLight
{
public:
   virtual ~ISceneLight() = default;
   /// Registers the object's lights with the manager (registerGlobalLight, setSpecialLight).
   virtual void submitLights(LightManager* manager, bool staticLighting) = 0;
   /// The light the object's light-manager fields read and write; null when it has none.
   virtual LightInfo* getLightInfo() { return nullptr; }
};

/// Where a light class's light-manager fields point: the fields store their values in the light,
/// but the console formats a field's memory before its getter runs, so every field needs a valid
/// value of its type to point at. A light class holds one and passes its offset when it declares
/// the fields (LightManager::initLightFields).
struct LightFieldStorage
{
   Point3F point3 = Point3F(0.0f, 0.0f, 0.0f);
   Point4F point4 = Point4F(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF color = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   String text;
   S32 integer = 0;
   F32 number = 0.0f;
   bool flag = false;
};
