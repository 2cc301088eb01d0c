#pragma once

// The records the city's drawable objects and their layout definitions share: one batch of
// triangles of one category, an effect placement, and the write cursor of one category's region
// in a definition's shared buffers.

#include "math/mPoint3.h"
#include "platform/types.h"

class CityVertPolyObject;
struct GFXVertexPCNT;

/// What a batch draws. A polygon with its own material override uniforms writes its batches into
/// the definition's buffers with the category plus 4; those it draws itself.
enum CityBatchCategory : S32
{
   CityBatchSurface = 0,
   CityBatchOutline = 1,
   CityBatchWall = 2,
   CityBatchOutlineWall = 3,
   CityBatchOverrideOffset = 4,
   CityBatchCategoryCount = 8,
};

/// The name the OBJ export gives a category: "surface", "outline", "wall", "outline_wall", else "UNK".
const char* cityBatchCategoryName(S32 category);

struct CityBatch
{
   U32 startVertex = 0;
   U32 startIndex = 0;
   U32 vertexCount = 0;
   U32 triangleCount = 0;
   F32 boxMin[3] = {0.0f, 0.0f, 0.0f};
   F32 boxMax[3] = {0.0f, 0.0f, 0.0f};
   S32 category = 0;
   S32 order = 0;
   /// The member that wrote the batch (none in a polygon's own list), and its id, so that a batch
   /// whose polygon went away can still be reported without touching it.
   CityVertPolyObject* polygon = nullptr;
   U32 polygonId = 0;
};

struct CityEffectPlacement
{
   S32 prefabType = 0;
   S32 instanceType = 0;
   Point3F position = Point3F(0.0f, 0.0f, 0.0f);
};

/// Where the next batch of one category goes while a definition refills its buffers. Indices are
/// 16-bit: a category whose vertices would pass 65,535 starts a new chunk, whose batches take its
/// first vertex as their base.
struct CityBucketCursor
{
   GFXVertexPCNT* vertex = nullptr;
   U16* index = nullptr;
   U32 nextIndex = 0;
   U32 chunkBase = 0;
   U32 chunkVertexCount = 0;
};

/// Starts a new chunk of the cursor's category when a batch of that many vertices would take the
/// current one past the 16-bit range.
void advanceCityChunk(CityBucketCursor& cursor, U32 vertexCount);
