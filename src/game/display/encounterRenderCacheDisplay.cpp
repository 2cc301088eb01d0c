// The display's side of the level render cache: building a geometry from a terrain (the wall mesh
// through the wall clipper, then the lights' fans against the merged outlines) and the light
// materials, made with the device's position-colour-texture vertex.

#include "console/console.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/encounterRenderCache.h"
#include "game/world/gameTerrain.h"
#include "gfx/gfxVertexTypes.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"

#include <cstddef>

// The wall mesh is handed to the device as its position-normal-colour-texture vertices.
static_assert(sizeof(WallMeshPoint) == sizeof(GFXVertexPCNT), "wall mesh vertex size");
static_assert(offsetof(WallMeshPoint, normal) == offsetof(GFXVertexPCNT, normal), "wall mesh normal");
static_assert(offsetof(WallMeshPoint, color) == offsetof(GFXVertexPCNT, color), "wall mesh colour");
static_assert(offsetof(WallMeshPoint, texCoord) == offsetof(GFXVertexPCNT, texCoord), "wall mesh uv");

namespace
{
void buildEncounterRenderGeometry(EncounterRenderGeometry& geometry, DedavudeZozoroz& manager,
                                  GameTerrain& terrain)
{
   geometry.clear();
   for (U32 i = 0; i < terrain.walls.size(); i++)
   {
      EncounterRenderGeometry::WallMapEntry entry;
      entry.wall = terrain.walls[i];
      entry.index = S32(i);
      geometry.wallMap.push_back(entry);
   }

   // The walls: merged by the clipper, meshed with the normal render table as it is now.
   const Vector<WallRenderRecord> renderTable = manager.wallRenderTable;
   buildWallGroups(terrain);
   WallClipper& clipper = getWallClipper();
   geometry.sizes = clipper.buildGeometry(renderTable);
   clipper.getBatches(geometry.drawParts);
   geometry.wallVertices.setSize(geometry.sizes.vertexTotal());
   geometry.wallIndices.setSize(geometry.sizes.indexTotal());
   clipper.copyAll(geometry.wallVertices.address(), geometry.wallIndices.address(), geometry.sizes);
   clipper.getLinesAndClipRecords(geometry.edges, geometry.outlines);
   clipper.clear();
   terrain.outlineEdges = geometry.edges;

   // The lights sweep against the outline edges just set.
   U32 vertexTotal = 0;
   U32 indexTotal = 0;
   for (EncounterLight* light : terrain.lights)
   {
      light->update();
      U32 vertices = 0;
      U32 indices = 0;
      light->meshSize(vertices, indices);
      vertexTotal += vertices;
      indexTotal += indices;
   }
   geometry.lightVertexBytes.setSize(vertexTotal * U32(sizeof(GFXVertexPCT)));
   geometry.lightVertexCount = vertexTotal;
   geometry.lightIndices.setSize(indexTotal);
   GFXVertexPCT* vertexCursor = reinterpret_cast<GFXVertexPCT*>(geometry.lightVertexBytes.address());
   U16* indexCursor = geometry.lightIndices.address();
   U32 vertexWritten = 0;
   U32 indexWritten = 0;
   for (U32 i = 0; i < terrain.lights.size(); i++)
   {
      EncounterLight* light = terrain.lights[i];
      U32 vertices = 0;
      U32 indices = 0;
      light->meshSize(vertices, indices);
      // A light whose fan grew since it was counted would write past the arrays: it is left out.
      if (vertices == 0 || vertexWritten + vertices > vertexTotal || indexWritten + indices > indexTotal)
         continue;
      LightDraw draw = light->fillMesh(vertexCursor, indexCursor);
      draw.startVertex = S32(vertexWritten);
      draw.startIndex = S32(indexWritten);
      draw.materialIndex = manager.getLightMaterialIndex(light->material);
      draw.lightIndex = S32(i);
      vertexCursor += draw.vertexCount;
      indexCursor += 3 * draw.triangleCount;
      vertexWritten += draw.vertexCount;
      indexWritten += 3 * draw.triangleCount;
      if (draw.vertexCount != 0)
         geometry.lightDraws.push_back(draw);
   }
}

const bool sRenderGeometryInstalled =
    (gBuildEncounterRenderGeometryHook = buildEncounterRenderGeometry, true);
} // namespace

S32 DedavudeZozoroz::getLightMaterialIndex(StringTableEntry name)
{
   for (U32 i = 0; i < lightMaterials.size(); i++)
      if (lightMaterials[i] && name && lightMaterials[i]->getMaterial() &&
          lightMaterials[i]->getMaterial()->getName() == name)
         return S32(i);
   MaterialManager* materials = MaterialManager::get();
   MatInstance* instance = materials && name && *name ? materials->instanceFromName(name) : nullptr;
   if (instance && !instance->initFeatures(materials->defaultFeatures(), GFXVertexPCT::format()))
   {
      delete instance;
      instance = nullptr;
   }
   if (!instance)
      Con::errorPrintf("DedavudeZozoroz::getLightMaterialIndex - no Material called '%s'", name ? name : "");
   lightMaterials.push_back(WallMaterialInstance(instance));
   return S32(lightMaterials.size() - 1);
}
