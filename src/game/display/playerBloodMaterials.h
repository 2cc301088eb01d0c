#pragma once

// The blood materials every unit model owns: the splatter of landed drops and the two looks of
// blood on walls, instanced for the position-colour-texcoord vertices blood is drawn with. A
// missing material leaves its slot empty (that blood is then not drawn).

#include "core/util/vector.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxPrimitiveBuffer.h"

class MatInstance;

struct PlayerBloodMaterials
{
   enum Slot
   {
      Splatter,
      WallBlood,
      WallDrip,
      SlotCount,
   };

   PlayerBloodMaterials();
   ~PlayerBloodMaterials();
   PlayerBloodMaterials(const PlayerBloodMaterials&) = delete;
   PlayerBloodMaterials& operator=(const PlayerBloodMaterials&) = delete;

   /// "DefaultBloodSplatterMaterial", "DefaultWallBloodMaterial", "DefaultWallDripMaterial".
   static const char* const kMaterialNames[SlotCount];

   Vector<U32> splatIndices;
   Vector<U32> wallIndices;
   MatInstance* instances[SlotCount] = {};
   GFXVertBufferRef vertices;
   GFXPrimBufferRef primitives;
   bool dirty = true;
};
