#pragma once

// TSRenderOptions: the options of one shape draw, copied per mesh object.

#include "platform/types.h"

class ConvexPlaneList;
class GFXCubemap;
class LightQuery;
class MatrixF;
class SceneRenderState;

struct TSRenderOptions
{
   SceneRenderState* sceneState = nullptr;
   GFXCubemap* cubemap = nullptr;
   F32 fade = 1.0f;
   bool opaqueOnly = false;
   bool translucentOnly = false;
   /// A custom render bin (1-16) asked for by the caller; 0 for none.
   U8 customBin = 0;
   void* extraData1 = nullptr;
   /// Planes for per-object culling.
   const ConvexPlaneList* culler = nullptr;
   bool sortByOrigin = false;
   LightQuery* lightQuery = nullptr;
   /// The caller's identifier; each mesh object's copy carries the object index in the low 32 bits.
   U64 objectKey = 0;
   /// The mesh object being drawn (set in each copy; not copied).
   void* meshObject = nullptr;
   void* extraData2 = nullptr;
   const MatrixF* skinMatrices = nullptr;
   U32 skinMatrixCount = 0;

   TSRenderOptions() = default;
   TSRenderOptions(const TSRenderOptions& other) { copyFrom(other); }
   TSRenderOptions& operator=(const TSRenderOptions& other)
   {
      copyFrom(other);
      return *this;
   }
   /// Copies every field except the mesh object.
   void copyFrom(const TSRenderOptions& other)
   {
      sceneState = other.sceneState;
      cubemap = other.cubemap;
      fade = other.fade;
      opaqueOnly = other.opaqueOnly;
      translucentOnly = other.translucentOnly;
      customBin = other.customBin;
      extraData1 = other.extraData1;
      culler = other.culler;
      sortByOrigin = other.sortByOrigin;
      lightQuery = other.lightQuery;
      objectKey = other.objectKey;
      extraData2 = other.extraData2;
      skinMatrices = other.skinMatrices;
      skinMatrixCount = other.skinMatrixCount;
   }
};

/// Set by the player highlight only while it draws its unit's shape: mesh instances are then named
/// "PLAYER_HIGHLIGHT".
extern bool gHighlightDrawing;
