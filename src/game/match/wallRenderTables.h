#pragma once

// How walls of one style and height are drawn: the heights they span, their three materials by name,
// the extrusion steps and whether their edges are drawn. The match manager keeps one table for the
// normal view and one for the minimap, indexed by style x 2 + (1 for a low wall). The material
// instances made from the names belong to the display.

#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "platform/types.h"

#include <memory>

class MatInstance;

/// A material instance of a wall look, shared by the copies of its record; null when no material of
/// the name exists.
typedef std::shared_ptr<MatInstance> WallMaterialInstance;

struct WallRenderRecord
{
   static const U32 kMaxExtrusions = 5;

   F32 startZ = 0.0f;
   F32 topZ = 0.0f;
   StringTableEntry topMaterialName = nullptr;
   StringTableEntry edgeMaterialName = nullptr;
   StringTableEntry wallMaterialName = nullptr;
   S32 extrudeCount = 0;
   F32 extrusionHeights[kMaxExtrusions] = {};
   bool wallEdges = false;
   /// False for an entry nothing was stored in.
   bool isSet = false;
   WallMaterialInstance topMaterial;
   WallMaterialInstance edgeMaterial;
   WallMaterialInstance wallMaterial;
   /// From "<name>_Fade0" to "<name>_Fade4" of the edge and of the top material.
   WallMaterialInstance edgeFadeMaterials[kMaxExtrusions];
   WallMaterialInstance topFadeMaterials[kMaxExtrusions];
};

/// Makes a material instance from a material name (null when there is none); the display sets it,
/// and while it is unset records get no instances.
extern WallMaterialInstance (*gWallMaterialInstanceHook)(const char* materialName);
/// Fills the record's instances from its three material names through the hook.
void makeWallMaterialInstances(WallRenderRecord& record);

/// The table index of a wall style and low flag: (curtain mod 256) x 2 + low.
S32 wallRenderIndex(S32 curtain, bool low);
/// Stores the record at its index, growing the table with empty entries as needed.
void storeWallRenderRecord(Vector<WallRenderRecord>& table, S32 curtain, bool low,
                           const WallRenderRecord& record);
/// Up to five heights from the blank-separated words of the text; the rest stay 0.
void parseExtrusionHeights(const char* text, F32 (&heights)[WallRenderRecord::kMaxExtrusions]);
