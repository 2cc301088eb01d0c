#pragma once

// TSSkinMesh: a mesh whose vertices follow several nodes. Influences are kept three ways: three
// parallel lists (the file form), a per-vertex table of at most MaxBonesPerVertex influences, and
// groups of four bone indices and weights in the packed vertices the GPU reads.

#include "ts/tsMesh.h"

class TSSkinMesh : public TSMesh
{
public:
   /// Influences kept per vertex: the layout has room for two groups of four (the GL back-end has
   /// attribute locations for two), so a vertex keeps its eight largest influences.
   static constexpr S32 MaxBonesPerVertex = 8;
   /// Bone matrices the skinning shader holds.
   static constexpr U32 MaxShaderBones = 70;

   struct VertexInfluences
   {
      S32 vertex = -1;
      S32 count = -1;
      S32 bones[MaxBonesPerVertex];
      F32 weights[MaxBonesPerVertex];
      VertexInfluences()
      {
         for (S32 i = 0; i < MaxBonesPerVertex; i++)
         {
            bones[i] = -1;
            weights[i] = -1.0f;
         }
      }
   };

   Vector<F32> influenceWeights;
   Vector<S32> influenceBones;
   Vector<S32> influenceVertices;
   S32 maxInfluences = -1;
   Vector<VertexInfluences> influenceTable;
   Vector<S32> boneNodes;
   Vector<MatrixF> bindTransforms;
   Vector<Point3F> bindPositions;
   Vector<Point3F> bindNormals;
   bool influencesBuilt = false;

   TSSkinMesh() : TSMesh(SkinKind) {}

   S32 maxVertexInfluences() const override { return maxInfluences < 0 ? 0 : maxInfluences; }
   void buildInfluenceTable();
   void readBoneData();
   void writeBoneData();
   void computeSkinMatrices(const Vector<MatrixF>& nodeTransforms, Vector<MatrixF>& out) const;
   /// Skins the bind pose on the CPU into a copy of the shape's packed vertices (this mesh's slice
   /// starts at its vertex offset): position and normal of every vertex with influences. Nothing
   /// while the shape's shared vertex buffer is in use (the GPU skins then) or without vertices.
   void skinVertices(const Vector<MatrixF>& nodeTransforms, U8* destination);

   void readRecord(TSDtsReader& reader, const TSMeshSharing& sharing, TSMeshSharedArrays& mine) override;
   bool parentHoldsArrays() const override;
   void writeRecord(TSDtsWriter& writer) override;
   void packVertexData() override;
   void importVertexData(const TSMesh& source) override;
   void prepareForEditing() override;
   void dropSourceArrays() override;
   void measureBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* centerOut,
                      F32* radiusOut) const override;
   using TSMesh::measureBounds;
   void submitRender(TSMaterialList* materials, const TSRenderOptions& options, bool skinChanged,
                     const Vector<MatrixF>* nodeTransforms, GFXVertexBuffer* vertexBuffer,
                     const char* meshName) override;
};
