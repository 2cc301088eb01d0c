#pragma once

// ConvexShape: a convex brush for blocking out levels, defined only by its bounding surfaces. Each
// surface is an oriented plane with a texture frame (a matrix in object space: tangent, binormal,
// outward normal, a point on the plane); the solid lies behind all of them. The shape turns its
// surfaces into points, faces, edges, fan triangles and texture coordinates, draws them with one
// material in one call, saves each surface as a "surface" line of the level file, collides through
// one convex per collider and answers ray casts against its planes. Every process builds its own
// copy from the level file (a local object); the update format still defines how one is packed.

#include "collision/convex.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mPoint2.h"
#include "scene/sceneObject.h"

#include <memory>

class ConvexShape;
class GFXVertFormat;
class MatInstance;
class OptimizedPolyList;
class PhysicsBody;
class Stream;
struct ColorI;

struct ConvexShapeEdge
{
   S32 p0;
   S32 p1;
};

struct ConvexShapeTriangle
{
   U32 p0;
   U32 p1;
   U32 p2;
};

struct ConvexShapeFace
{
   Vector<ConvexShapeEdge> edges;
   /// Indices into the geometry's points, in the order they were found.
   Vector<U32> points;
   /// Indices into 'points', clockwise seen from in front of the face.
   Vector<U32> winding;
   /// One per entry of 'points'.
   Vector<Point2F> texcoords;
   /// Fans over the winding, indices into 'points'.
   Vector<ConvexShapeTriangle> triangles;
   Point3F tangent;
   Point3F normal;
   Point3F centre;
   F32 area = 0.0f;
   /// The surface that produced the face.
   S32 id = 0;
};

struct ConvexShapeGeometry
{
   /// Builds points and faces from the planes, one tangent per plane.
   void generate(const Vector<PlaneF>& planes, const Vector<Point3F>& tangents);

   Vector<Point3F> points;
   Vector<ConvexShapeFace> faces;
};

/// The render vertex: 48 bytes.
struct ConvexVert
{
   Point3F point;
   GFXVertexColor color;
   Point3F normal;
   Point3F tangent;
   Point2F texCoord;

   static const GFXVertFormat* format();
};

/// The convex a collider gets for a shape: the shape's whole solid.
class ConvexShapeCollisionConvex : public Convex
{
public:
   ConvexShapeCollisionConvex() { mKind = ConvexShapeCollisionConvexKind; }

   Point3F supportPointToward(const Point3F& direction) override;
   /// Every vertex, edge and triangle of the shape, whatever the direction.
   void collectFeatures(const MatrixF& matrix, const Point3F& direction, ConvexFeatureSet* set) override;
   void collectPolyList(AbstractPolyList* list) override;

   ConvexShape* mShape = nullptr;
};

class ConvexShape : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(ConvexShape);

   enum NetMasks : U32
   {
      TransformMask = 16,
      UpdateMask = 32,
   };

   /// Beyond this the surface list refuses more: generation grows with the fourth power.
   static constexpr U32 MaxSurfaces = 256;
   /// The 16-bit index buffer holds at most this many triangles.
   static constexpr U32 MaxTriangles = 21845;

   ConvexShape();
   ~ConvexShape() override;

   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   bool shouldWriteField(StringTableEntry fieldName, const char* value) override;
   void writeFieldLines(Stream& stream, U32 indent) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void afterScaleChange() override;
   void setTransform(const MatrixF& matrix) override;
   void submitRenderInstances(SceneRenderState* state) override;

   // Collision (object space).
   void collectConvexes(const Box3F& box, Convex* convex) override;
   bool fillPolyList(U32 context, AbstractPolyList* list, const Box3F& box, const SphereF& sphere) override;
   /// Hits the nearest plane facing the ray whose meeting point lies behind every other plane;
   /// the hit plane's index goes into the record's userData.
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override;
   void exportPolygons(OptimizedPolyList* list);

   /// Appends the surface a "surface" text gives (quaternion x y z w, position x y z); false with
   /// an error line when the text is not seven finite numbers or the list is full.
   bool addSurfaceFromText(const char* text);
   /// The surface's "surface" text.
   static String surfaceText(const MatrixF& surface);

   // Editing.
   void updateGeometry(bool updateCollision = false);
   void updateMaterial();
   void updateBounds();
   void updateCollision();
   void recenter();
   void resizePlanes(const Point3F& size);
   /// Removes the surfaces without a face; 'removed' gets their indices, largest first.
   void cullEmptyPlanes(Vector<U32>* removed);
   void getSurfaceLineList(S32 surfaceIndex, Vector<Point3F>& lineList);
   MatrixF getSurfaceWorldMat(S32 surfaceIndex, bool scaled = false) const;
   /// Draws a face's edges (-1: every face's) as lines in the colour.
   void renderFaceEdges(S32 faceIndex, const ColorI& color);

   const ConvexShapeGeometry& getGeometry() const { return mGeometry; }
   /// For editors that move hull points before fitting new surfaces through them.
   ConvexShapeGeometry& geometry() { return mGeometry; }
   const Vector<PlaneF>& getPlanes() const { return mPlanes; }
   Vector<MatrixF>& surfaces() { return mSurfaces; }
   MatInstance* getMaterialInstance() const { return mMaterialInst; }
   U32 getTriangleCount() const { return mPrimCount; }
   U32 getVertexCount() const { return mVertCount; }
   bool hasRenderBuffers() const { return mVertexBuffer.get() != nullptr; }
   GFXVertexBuffer* getVertexBuffer() const { return mVertexBuffer.get(); }
   GFXPrimitiveBuffer* getPrimitiveBuffer() const { return mPrimitiveBuffer.get(); }
   PhysicsBody* getPhysicsBody() const { return mPhysicsRep.get(); }
   Convex& convexRing() { return mConvexList; }

   /// The face colour table (16 entries, reused from the start beyond).
   static const U8 FaceColors[16][4];

   String mMaterialName = "Grid512_OrangeLines_Mat";
   /// The "surface" field's place; its setter appends a surface and never stores here.
   String mSurfaceField;

private:
   void rebuildPlanes();
   /// Area-weighted face centre; false when there is nothing to weigh.
   bool areaCentre(Point3F* centre) const;
   void releaseBuffers();
   void buildBuffers();

   MatInstance* mMaterialInst = nullptr;
   GFXVertBufferRef mVertexBuffer;
   GFXPrimBufferRef mPrimitiveBuffer;
   U32 mVertCount = 0;
   U32 mPrimCount = 0;
   ConvexShapeGeometry mGeometry;
   Vector<PlaneF> mPlanes;
   Vector<MatrixF> mSurfaces;
   Convex mConvexList;
   std::unique_ptr<PhysicsBody> mPhysicsRep;
};
