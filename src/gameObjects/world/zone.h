#pragma once

// Zone: the level's room volume. Objects its body overlaps are culled with it, seen from other
// rooms only through portals. A zone may give the room a sound ambience, which the sound world
// stacks while the listener is inside.

#include "gameObjects/world/sceneAmbientSoundObject.h"
#include "scene/zones/scenePolyhedralZone.h"

class Zone : public SceneAmbientSoundObject<ScenePolyhedralZone>
{
   typedef SceneAmbientSoundObject<ScenePolyhedralZone> Parent;

public:
   DECLARE_CONOBJECT(Zone);

   static void initPersistFields();
   ColorI getEditorSolidColor() const override { return ColorI(255, 0, 0, 45); }

   /// The first zone id in the scene, -1 while no zone manager holds the zone.
   S32 getZoneIdOrNone() const { return getZoneManager() ? getZoneRangeStart() : -1; }
};
