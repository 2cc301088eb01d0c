#pragma once

// SFXSpace: an invisible volume (its box or a convex body of its own) whose ambience the 3D sound
// world stacks while the listener is inside it, smaller spaces above larger ones.

#include "gameObjects/world/sceneAmbientSoundObject.h"
#include "scene/zones/scenePolyhedralSpace.h"

class SFXSpace : public SceneAmbientSoundObject<ScenePolyhedralSpace>
{
   typedef SceneAmbientSoundObject<ScenePolyhedralSpace> Parent;

public:
   DECLARE_CONOBJECT(SFXSpace);

   SFXSpace();

   static void initPersistFields();
   ColorI getEditorSolidColor() const override { return ColorI(244, 135, 18, 45); }
};
