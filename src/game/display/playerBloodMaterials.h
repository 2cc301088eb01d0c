#pragma once

// The blood materials every unit model owns: the splatter of landed drops and the two looks of
// blood on walls, instanced for the position-colour-texcoord vertices blood is drawn with. A
// missing material leaves its slot empty (that blood is then not drawn). The splats of the unit's
// landed drops are kept here as quads in world coordinates and put on the device only when they
// changed (the dirty flag).

#include "core/util/vector.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"

class MatInstance;
struct BloodDrop;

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

   /// The splat quads of the landed drops among the first count: each drop's square (its corners
   /// around its position, in its cell of the 2 x 2 atlas) flat on the ground, in world
   /// coordinates at the encounter's render offset and scale. Sets dirty when the quads changed.
   void gatherSplats(const BloodDrop* drops, S32 count);
   /// The quads on the device, remade when dirty; false when there is nothing to draw.
   bool splatBuffersReady();
   U32 splatCount() const { return splatVertices.size() / 4; }

   /// Four corners a landed drop, and two triangles a quad.
   Vector<GFXVertexPCT> splatVertices;
   Vector<U16> splatIndices;
   MatInstance* instances[SlotCount] = {};
   GFXVertBufferRef vertices;
   GFXPrimBufferRef primitives;
   bool dirty = true;
};
