#pragma once

// TerrVertex: the 32-byte vertex of the terrain's render cells. The generator presents the
// TangentZ element to vertex code as "tcTangentZ"; "Empty" is never written.

#include "platform/types.h"

class GFXVertFormat;

struct TerrVertex
{
   F32 point[3];
   F32 normal[3];
   /// The height step to the next sample along x.
   F32 tangentZ;
   F32 empty;
};

/// The format of TerrVertex, built once: POSITION, NORMAL, TangentZ (index 0), Empty (index 1).
const GFXVertFormat* terrVertexFormat();
