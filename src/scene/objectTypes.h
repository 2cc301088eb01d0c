#pragma once

// The type bits of scene objects: what kind of object each is for searches, ray casts and renders.
// An object's type mask holds any number of them; a query names the bits it wants and takes an
// object when the two share one.

#include "platform/types.h"

enum SceneObjectTypes : U32
{
   DefaultObjectType = 0,
   StaticObjectType = 0x1,
   EnvironmentObjectType = 0x2,
   TerrainObjectType = 0x4,
   WallObjectType = 0x8,
   WaterObjectType = 0x10,
   TriggerObjectType = 0x20,
   MarkerObjectType = 0x40,
   LightObjectType = 0x80,
   /// Set on every registered zone space.
   ZoneObjectType = 0x100,
   StaticShapeObjectType = 0x200,
   DynamicShapeObjectType = 0x400,
   GameBaseObjectType = 0x800,
   ShapeBaseObjectType = 0x2000,
   CameraObjectType = 0x4000,
   PlayerObjectType = 0x8000,
   ItemObjectType = 0x10000,
   VehicleObjectType = 0x20000,
   VehicleBlockerObjectType = 0x40000,
   ProjectileObjectType = 0x80000,
   ExplosionObjectType = 0x100000,
   CorpseObjectType = 0x200000,
   DebrisObjectType = 0x400000,
   PhysicalZoneObjectType = 0x800000,
   /// The game's own bits: selectable in the map screen, drawn in the minimap.
   MapSelectableObjectType = 0x8000000,
   MinimapRenderableObjectType = 0x10000000,
};
