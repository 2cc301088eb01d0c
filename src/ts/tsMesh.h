#pragma once

// TSMesh: the geometry of one object of a shape at one object detail: editable vertex vectors, a
// packed slice of the shape's shared vertex array, primitives grouped by material, bounds. Kinds:
// standard, skinned (TSSkinMesh), sorted (TSSortedMesh: a standard mesh that carries sorting
// records it never uses); decal records of old files are read and thrown away.
//
// Packed vertex layout (offsets in bytes): position 0, tangent handedness 12, normal 16, tangent 28,
// first UV 40 (48 bytes); with a second UV set or colours, UV2 at 48 and the colour at 56 (60 bytes);
// then per bone group g, four bone index bytes at boneOffset + 20g and four weights after them.

#include "core/util/vector.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mBox.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint4.h"

class AbstractPolyList;
class Convex;
class ConvexFeatureSet;
class GFXVertFormat;
class TSDtsReader;
class TSDtsWriter;
class TSMaterialList;
struct RayHitInfo;
struct TSRenderOptions;
namespace Opcode
{
class Model;
struct IndexedTriangle;
struct Point;
} // namespace Opcode

/// Where one mesh record's shareable arrays lie in the word stream of the file being read, so that
/// later records naming it as parent take the same data.
struct TSMeshSharedArrays
{
   struct Run
   {
      U32 position = 0;
      U32 count = 0;
   };
   bool valid = false;
   Run positions, uvs, uvs2, colors, normals;
   // Skinned records.
   Run bindPositions, bindNormals, bindTransforms, influences, boneNodes;
};

/// The process-wide tables of the file being read, indexed by mesh index.
struct TSMeshSharing
{
   Vector<TSMeshSharedArrays> entries;
   /// The record being read is skipped (its mesh is not kept).
   bool currentSkipped = false;
   const TSMeshSharedArrays* find(S32 index) const
   {
      return index >= 0 && U32(index) < entries.size() && entries[index].valid ? &entries[index] : nullptr;
   }
};

struct TSPrimitive
{
   enum : U32
   {
      MaterialMask = 0x0FFFFFFF,
      NoMaterial = 0x10000000,
      Fitted = 0x20000000,
      TypeMask = 0xC0000000,
      Triangles = 0x00000000,
      Strip = 0x40000000,
      Fan = 0x80000000,
   };
   U32 firstIndex = 0;
   U32 indexCount = 0;
   U32 materialWord = 0;

   U32 mode() const { return materialWord >> 30; }
   U32 material() const { return materialWord & MaterialMask; }
};

class TSMesh
{
public:
   enum Kind : U32
   {
      StandardKind = 0,
      SkinKind = 1,
      DecalKind = 2,
      SortedKind = 3,
      NullKind = 4,
      KindMask = 7,
   };
   enum Flags : U32
   {
      FlagUV2 = 1u << 26,
      FlagColors = 1u << 27,
      FlagNormalCodes = 1u << 28,
      FlagBillboardZAxis = 1u << 29,
      FlagBillboard = 1u << 31,
   };

   /// The view of the mesh's packed vertices.
   class TSMeshVertexArray
   {
   public:
      TSMeshVertexArray() = default;
      virtual ~TSMeshVertexArray();
      TSMeshVertexArray(const TSMeshVertexArray&) = delete;
      TSMeshVertexArray& operator=(const TSMeshVertexArray&) = delete;
      /// Frees owned memory, stores the values (negative offsets as 0); returns 'ownsData'.
      virtual bool set(U8* data, U64 stride, U32 count, S32 uv2Offset, S32 boneOffset, bool ownsData);

      U8* data = nullptr;
      U64 stride = 0;
      U32 count = 0;
      U32 uv2Offset = 0;
      U32 boneOffset = 0;
      bool bound = false;
      bool ownsData = false;

      U8* vertex(U32 i) const { return data + i * stride; }
   };

   /// Drawing modes of 16-bit windows: how many primitives draw nothing because their indices leave
   /// the window of their first index or the vertex count.
   static constexpr U32 WindowSize = 65536;

   // --- fields ------------------------------------------------------------------------------------
   U32 typeWord;
   Box3F bounds;
   Point3F center;
   F32 radius = 0.0f;
   F32 drawFade = 1.0f;
   const GFXVertFormat* vertexFormat = nullptr;
   TSMesh* parentMeshObject = nullptr;
   S32 firstPrimitive = 0;
   GFXVertBufferRef sharedVertexBuffer;
   GFXPrimBufferRef sharedPrimitiveBuffer;
   S32 parentMeshIndex = -1;
   S32 frameCount = 0;
   S32 matFrameCount = 0;
   S32 vertsPerFrame = 0;
   U32 vertexOffset = 0;
   U32 vertexSize = 0;
   TSMeshVertexArray vertexView;
   U32 vertexCount = 0;
   Vector<Point3F> positions;
   Vector<Point3F> normals;
   Vector<Point2F> uvs;
   Vector<Point4F> tangentFrames;
   Vector<Point2F> uvs2;
   Vector<ColorI> vertexColors;
   Vector<TSPrimitive> drawPrims;
   Vector<U8> normalCodes;
   Vector<U32> indexList;
   Vector<Point3F> hullNormals;
   Vector<F32> hullDistances;
   Vector<U32> hullMaterials;
   S32 hullFramePlanes = 0;

   explicit TSMesh(U32 kind = StandardKind);
   virtual ~TSMesh();
   TSMesh(const TSMesh&) = delete;
   TSMesh& operator=(const TSMesh&) = delete;

   U32 kind() const { return typeWord & KindMask; }
   bool hasFlag(U32 flag) const { return (typeWord & flag) != 0; }
   void setFlag(U32 flag, bool on) { typeWord = on ? (typeWord | flag) : (typeWord & ~flag); }

   /// A new mesh of a record kind (0 to 3; decals as a standard mesh that the reader drops); null for
   /// other kinds.
   static TSMesh* createForKind(U32 kind);

   // --- records (DTS streams) ---------------------------------------------------------------------
   /// Reads the record; the shared arrays come from the parent's entry of 'sharing'. The record's own
   /// locations go into 'mine'.
   virtual void readRecord(TSDtsReader& reader, const TSMeshSharing& sharing, TSMeshSharedArrays& mine);
   virtual void writeRecord(TSDtsWriter& writer);
   /// Reads past a decal record.
   static void skipDecalRecord(TSDtsReader& reader);

   // --- vertex data -------------------------------------------------------------------------------
   virtual void packVertexData();
   virtual void importVertexData(const TSMesh& source);
   virtual void prepareForEditing();
   virtual void dropSourceArrays();
   U32 storedVertexCount() const { return vertexView.bound ? vertexCount : positions.size(); }
   /// The position and normal of every vertex: from the editable vectors while they are kept, else
   /// from the packed slice.
   void readPointsAndNormals(Vector<Point3F>& points, Vector<Point3F>& pointNormals) const;
   U32 countTriangles() const;
   virtual void measureBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* centerOut,
                              F32* radiusOut) const;
   void measureBounds();
   void generateTangents(const Vector<Point3F>& points, const Vector<Point3F>& pointNormals);
   /// Writes the primitive records and 16-bit indices into a locked index buffer. A primitive that
   /// leaves the 16-bit window of its first index, reaches past the vertex count or uses drawing
   /// mode 2 or 3 gets a record that draws nothing.
   void fillPrimitiveRecords(U32 firstVertex, U32 firstIndex, GFXPrimitive* records, U16* indices);
   virtual S32 maxVertexInfluences() const { return 0; }
   /// Has colours / a second UV set (in the vectors or by flag).
   bool carriesColors() const { return !vertexColors.empty() || hasFlag(FlagColors); }
   bool carriesUV2() const { return !uvs2.empty() || hasFlag(FlagUV2); }

   // --- drawing -----------------------------------------------------------------------------------
   /// Adds one render instance per primitive to the options' render pass.
   virtual void submitRender(TSMaterialList* materials, const TSRenderOptions& options, bool skinChanged,
                             const Vector<MatrixF>* nodeTransforms, GFXVertexBuffer* vertexBuffer,
                             const char* meshName);
   /// Draws every primitive with what the device has bound.
   void drawDirect(GFXVertexBuffer* vertexBuffer);

   // --- collision (tsMeshCollision.cpp) ------------------------------------------------------------
   /// Adds the frame's vertices and triangles; the surface key grows by one per triangle. Skinned
   /// and sorted meshes add nothing and answer false.
   bool collectPolys(S32 frame, AbstractPolyList* list, U32& surfaceKey, TSMaterialList* materials);
   /// Appends the frame's vertices (through the matrix), faces and edges; the scale is not used.
   void collectFeatures(S32 frame, const MatrixF& matrix, const Point3F& scale, ConvexFeatureSet* feature);
   /// The first vertex whose dot product with the direction beats 'bestDot' (both updated).
   void supportPoint(S32 frame, const Point3F& direction, F32& bestDot, Point3F& point);
   /// The segment against the frame's hull planes (built on first use). A segment starting inside
   /// the hull misses.
   bool castRayHull(S32 frame, const Point3F& start, const Point3F& end, RayHitInfo* info,
                    TSMaterialList* materials);
   /// The segment against the frame's triangles: the earliest hit, the first of equal ones.
   bool castRayTriangles(S32 frame, const Point3F& start, const Point3F& end, RayHitInfo* info,
                         TSMaterialList* materials);
   /// Builds the hull planes of every frame, padded to equal counts. The answer is false whenever a
   /// frame produced a plane (its own vertices lie on it); callers do not rely on it.
   bool buildHullPlanes();
   /// Appends the plane through three packed vertices unless it is degenerate or nearly equals one
   /// already kept.
   bool addHullPlane(U32 a, U32 b, U32 c);

   /// Builds the mesh's collision tree once; true when it exists afterwards.
   bool prepOpcodeCollision();
   bool hasOpcodeCollision() const { return mOpcodeModel != nullptr; }
   void releaseOpcodeCollision();
   /// Drops the collision tree and the hull planes, which are built on first use from the geometry
   /// and materials as they were then; an edited mesh builds them again when next asked.
   void releaseCollisionData();
   /// The segment against the collision tree; replaces the hit only when not farther than info.t.
   bool castRayOpcode(const Point3F& start, const Point3F& end, RayHitInfo& info, TSMaterialList* materials);
   /// The triangles of the tree touching a mesh-space box, as polygons (surface key = triangle).
   bool buildPolyListOpcode(S32 objectDetail, AbstractPolyList* list, const Box3F& box);
   /// A polysoup convex, linked into the object convex's ring and the owner's working list, for
   /// every tree triangle touching the mesh-space box that has none there yet; 'meshIndex' (the
   /// mesh's place in its shape) goes into their surface keys. True when the query ran.
   bool buildConvexOpcode(const MatrixF& meshToWorld, const Box3F& box, Convex* objectConvex,
                          Convex* listOwner, U32 meshIndex = 0);
   /// The tree's triangles touching a mesh-space box, in ascending order; false without a tree.
   bool queryOpcodeBox(const Box3F& box, Vector<U32>& triangles);
   /// The corners of a tree triangle as the tree stores them (reversed from the mesh's order).
   void opcodeTriangle(U32 triangle, Point3F& a, Point3F& b, Point3F& c) const;
   U32 opcodeTriangleCount() const;

   /// Calls 'visit(a, b, c, primitive)' for every triangle: lists by triples, strips with their
   /// winding alternating and degenerate triangles skipped. Primitives reaching past the index list
   /// and modes other than lists and strips (they are not drawn) give none.
   template<class Visit> void forEachTriangle(Visit visit) const;

   // --- the normal-code table ---------------------------------------------------------------------
   static U8 encodeNormal(const Point3F& normal);
   static const Point3F& normalCode(U8 code);

   // --- process-wide reading values ---------------------------------------------------------------
   static bool smJoinStrips;
   static S32 smMinStripLength;

protected:
   /// Reads the shareable arrays: from the streams without a parent, else from the parent's entry.
   void readSharedRun(TSDtsReader& reader, const TSMeshSharing& sharing,
                      TSMeshSharedArrays::Run TSMeshSharedArrays::*run, TSMeshSharedArrays& mine, U32 count,
                      U32 wordsPerItem, void* out);
   void readBaseRecord(TSDtsReader& reader, const TSMeshSharing& sharing, TSMeshSharedArrays& mine);
   void writeBaseRecord(TSDtsWriter& writer);
   /// The record can leave its arrays to its parent: each of the parent's arrays begins with the
   /// mesh's.
   virtual bool parentHoldsArrays() const;
   /// Whether 'whole' begins with the elements of 'part', byte for byte.
   template<class T> static bool startsWith(const Vector<T>& whole, const Vector<T>& part)
   {
      return part.size() <= whole.size() &&
             bytesEqual(whole.address(), part.address(), U64(part.size()) * sizeof(T));
   }
   static bool bytesEqual(const void* a, const void* b, U64 count);
   /// The parent index a record names: the parent's, when its record came before and its arrays
   /// begin with this mesh's; else -1 and the mesh writes its own arrays.
   S32 writtenParentIndex(const TSDtsWriter& writer) const;
   /// Packs the record's primitives (joining strips or one by one) into drawPrims and indexList.
   void packPrimitives(const Vector<TSPrimitive>& prims, const Vector<U32>& indices);
   /// Writes the vectors into the view (the vertices of 'points' and 'pointNormals').
   void writePackedVertices(const Vector<Point3F>& points, const Vector<Point3F>& pointNormals);

   /// Warned about primitives outside their window once already.
   bool mWindowWarned = false;

private:
   struct OpcodeData;
   OpcodeData* mOpcodeModel = nullptr;
};

template<class Visit> void TSMesh::forEachTriangle(Visit visit) const
{
   for (U32 p = 0; p < drawPrims.size(); p++)
   {
      const TSPrimitive& prim = drawPrims[p];
      if (U64(prim.firstIndex) + prim.indexCount > indexList.size())
         continue;
      const U32* e = indexList.address() + prim.firstIndex;
      if (prim.mode() == 0)
      {
         for (U32 j = 0; j + 2 < prim.indexCount; j += 3)
            visit(e[j], e[j + 1], e[j + 2], p);
      }
      else if (prim.mode() == 1)
      {
         for (U32 k = 2; k < prim.indexCount; k++)
         {
            const U32 a = (k & 1) ? e[k - 1] : e[k - 2];
            const U32 b = (k & 1) ? e[k - 2] : e[k - 1];
            if (a != b && b != e[k] && a != e[k])
               visit(a, b, e[k], p);
         }
      }
   }
}

class TSSortedMesh : public TSMesh
{
public:
   struct Cluster
   {
      S32 words[8];
   };
   Vector<Cluster> clusterRecords;
   Vector<S32> sortList1;
   Vector<S32> sortList2;
   Vector<S32> sortList3;
   Vector<S32> sortList4;
   bool depthFlag = false;

   TSSortedMesh() : TSMesh(SortedKind) {}
   void readRecord(TSDtsReader& reader, const TSMeshSharing& sharing, TSMeshSharedArrays& mine) override;
   void writeRecord(TSDtsWriter& writer) override;
};
