/*
 * Creates one material instance per blood slot and turns landed drops into quads for the device.
 * gatherSplats rebuilds the quads from the drops and marks them dirty only on a difference;
 * splatBuffersReady uploads them when dirty, so it has to run after gatherSplats for new drops to
 * show. The instances belong to this object and are deleted with it.
 */
#include "game/display/playerBloodMaterials.h"

#include "game/encounter/gameCoordinates.h"
#include "game/world/bloodRecords.h"
#include "gfx/gfxDevice.h"
#include "materials/matInstance.h"
#include "materials/materialManager.h"

#include <algorithm>

namespace
{
/// Splats lie this far above the ground (game units), over the level's floor.
constexpr F32 kSplatHeight = 0.1f;

bool sameVertex(const GFXVertexPCT& a, const GFXVertexPCT& b)
{
   return a.point == b.point && a.texCoord == b.texCoord && a.color.packed == b.color.packed;
}
} // namespace

const char* const PlayerBloodMaterials::kMaterialNames[SlotCount] = {
    "DefaultBloodSplatterMaterial", "DefaultWallBloodMaterial", "DefaultWallDripMaterial"};

PlayerBloodMaterials::PlayerBloodMaterials()
{
   MaterialManager* manager = MaterialManager::get();
   for (S32 i = 0; i < SlotCount; i++)
   {
      MatInstance* instance = manager ? manager->instanceFromName(kMaterialNames[i]) : nullptr;
      // An instance that cannot be set up for this vertex format is deleted at once, leaving the
      // slot null like a missing material.
      if (instance && !instance->initFeatures(manager->defaultFeatures(), GFXVertexPCT::format()))
      {
         delete instance;
         instance = nullptr;
      }
      instances[i] = instance;
   }
}

PlayerBloodMaterials::~PlayerBloodMaterials()
{
   // By reference, so that the slot itself is cleared.
   for (MatInstance*& instance : instances)
   {
      delete instance;
      instance = nullptr;
   }
   vertices = nullptr;
   primitives = nullptr;
   splatVertices.clear();
   splatIndices.clear();
}

void PlayerBloodMaterials::gatherSplats(const BloodDrop* drops, S32 count)
{
   Vector<GFXVertexPCT> quads;
   const GFXVertexColor white(ColorI(255, 255, 255, 255));
   // Null drops give no quads, which empties the earlier splats below.
   for (S32 i = 0; drops && i < count; i++)
   {
      const BloodDrop& drop = drops[i];
      if (!drop.landed)
         continue;
      // Corner k of the square takes the cell's corner k: u along the square's x, v along its y
      // (game y runs down the map, as texture rows do).
      const Point2F cell[4] = {Point2F(0.0f, 0.0f), Point2F(0.5f, 0.0f), Point2F(0.5f, 0.5f),
                               Point2F(0.0f, 0.5f)};
      for (S32 k = 0; k < 4; k++)
      {
         GFXVertexPCT vertex;
         vertex.point = gameToWorldCoord(
             Point3F(drop.position.x + drop.corners[k].x, drop.position.y + drop.corners[k].y, kSplatHeight), true);
         vertex.color = white;
         // With a cell offset of (0.5, 0) the corners run from (0.5, 0) to (1, 0.5).
         vertex.texCoord = drop.cellOffset + cell[k];
         quads.push_back(vertex);
      }
   }
   // Sizes are compared first, since std::equal takes the second range to be as long as the first.
   // When nothing differs, the device buffers stay in use.
   const bool same = quads.size() == splatVertices.size() &&
                     std::equal(quads.begin(), quads.end(), splatVertices.begin(), sameVertex);
   if (same)
      return;
   splatVertices = quads;
   splatIndices.clear();
   // The game's y flip makes the square's corner order clockwise seen from above: front facing.
   for (U32 q = 0; q < splatCount(); q++)
   {
      // Indices are 16 bit, which covers 16384 quads of four vertices.
      const U16 first = U16(q * 4);
      // Two triangles sharing a diagonal: quad 1 gives 4, 5, 6 and 4, 6, 7.
      const U16 pattern[6] = {first, U16(first + 1), U16(first + 2), first, U16(first + 2), U16(first + 3)};
      for (U16 index : pattern)
         splatIndices.push_back(index);
   }
   dirty = true;
}

bool PlayerBloodMaterials::splatBuffersReady()
{
   if (dirty)
   {
      // Cleared before the attempt, so a failed upload is not repeated until gatherSplats finds a
      // change; until then the null buffers make the result false.
      dirty = false;
      vertices = nullptr;
      primitives = nullptr;
      GFXDevice* device = GFXDevice::get();
      if (splatVertices.empty() || !device)
         return false;
      vertices.allocate(device, splatVertices.size(), GFXVertexPCT::format(), sizeof(GFXVertexPCT),
                        GFXBufferKindStatic);
      primitives.allocate(device, splatIndices.size(), 1, GFXBufferKindStatic);
      if (!vertices || !primitives)
      {
         vertices = nullptr;
         primitives = nullptr;
         return false;
      }
      GFXVertexPCT* vertex = nullptr;
      U16* index = nullptr;
      vertices->lock(0, splatVertices.size(), reinterpret_cast<void**>(&vertex));
      primitives->lock(0, splatIndices.size(), &index);
      if (!vertex || !index)
      {
         // Lock was called on both buffers, so both are unlocked before they are dropped.
         vertices->unlock();
         primitives->unlock();
         vertices = nullptr;
         primitives = nullptr;
         return false;
      }
      std::copy(splatVertices.begin(), splatVertices.end(), vertex);
      std::copy(splatIndices.begin(), splatIndices.end(), index);
      GFXPrimitive& primitive = primitives->primitives()[0];
      primitive.type = GFXTriangleList;
      primitive.startVertex = 0;
      primitive.minIndex = 0;
      primitive.startIndex = 0;
      // Three quads make 6 triangles from 12 vertices and 18 indices.
      primitive.numPrimitives = splatCount() * 2;
      primitive.numVertices = splatVertices.size();
      vertices->unlock();
      primitives->unlock();
   }
   return vertices && primitives;
}
