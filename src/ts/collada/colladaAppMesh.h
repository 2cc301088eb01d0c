#pragma once

// The importer mesh for one <instance_geometry> or <instance_controller>: triangles of the geometry's
// primitive elements welded into vertices, cut at 16-bit index windows, and the skin's influences.

#include "ts/loader/appMesh.h"

#include <vector>

class ColladaAppNode;
class ColladaExtension_effect;
class daeElement;

/// One welded vertex: the indices it came from and its values.
struct ColladaVertexTuple
{
   S32 prim = -1;
   S32 vertex = -1;
   S32 normal = -1;
   S32 color = -1;
   S32 uv = -1;
   S32 uv2 = -1;
   Point3F dataVertex;
   Point3F dataNormal;
   ColorI dataColor;
   Point2F dataUV;
   Point2F dataUV2;

   /// Equal values (the index fields take no part; NaN never matches).
   bool sameData(const ColladaVertexTuple& other) const;
};

class ColladaAppMesh : public AppMesh
{
public:
   ColladaAppMesh(daeElement* instance, ColladaAppNode* node);
   ~ColladaAppMesh() override;

   String meshName(bool withFixedSize) override;
   MatrixF meshTransformAt(F32 time) override;
   F32 visibilityAt(F32 time) override;
   /// The owning node's visibility, or its parent's, is driven by curves.
   bool animatesVisibility(AppSequence* sequence) override;
   /// Some shared material's texture placement is driven by curves.
   bool animatesMaterialFrames(AppSequence* sequence) override;
   bool floatProperty(const char* name, F32& value) override;
   bool intProperty(const char* name, S32& value) override;
   bool boolProperty(const char* name, bool& value) override;
   bool isSkin() override;
   void loadSkinData() override;
   void captureFrame(F32 time, const MatrixF& offset) override;

   /// Builds the primitive records, the index list and the welded vertices once.
   void collectPrimitives(daeElement* geometry);
   /// Appends (or overwrites, without 'append') one frame of vertex values; texture coordinates
   /// are placed by their material's texture transform at the time.
   void readVertexData(daeElement* geometry, F32 time, const MatrixF& offset, Vector<Point3F>& outPoints,
                       Vector<Point3F>& outNormals, Vector<ColorI>& outColors, Vector<Point2F>& outUVs,
                       Vector<Point2F>& outUV2s, bool append);
   /// An index into the shared materials for a material symbol, or the no-material word.
   U32 findMaterialIndex(const char* symbol);
   /// The effect extras of the material a symbol is bound to; null without one.
   ColladaExtension_effect* placementOf(const char* symbol) const;

   const std::vector<ColladaVertexTuple>& tuples() const { return mVertexTuples; }
   /// The once-a-load warnings may be given again (a new load starts).
   static void resetLoadWarnings();

private:
   daeElement* controller();
   void readMorphVertexData(daeElement* morph, F32 time, const MatrixF& offset);

   ColladaAppNode* mAppNode;
   daeElement* mInstanceGeometry = nullptr;
   daeElement* mInstanceController = nullptr;
   bool mDoubleSided = false;
   std::vector<ColladaVertexTuple> mVertexTuples;
   std::vector<std::pair<std::string, U32>> mBoundMaterials;
};
