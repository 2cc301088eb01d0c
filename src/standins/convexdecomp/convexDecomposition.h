#pragma once

// The convex-decomposition kit: splits a triangle soup into convex hulls, fits oriented boxes,
// spheres and capsules around point sets, measures closed meshes and builds convex hulls of points.
//
// Points come as float triples, 'stride' bytes apart. Matrices are 4 x 4 floats with the axes in
// elements 0-2, 4-6 and 8-10 and the translation in 12-14 (column vectors stored column by column).
// Hull triangles are wound counter-clockwise seen from outside. Everything is deterministic: the same
// input gives the same output.

#include <cstdint>
#include <vector>

namespace CONVEX_DECOMPOSITION
{
/// One hull of a decomposition; the arrays belong to the decomposition object.
struct ConvexResult
{
   uint32_t vertexCount = 0;
   const float* vertices = nullptr;
   uint32_t triangleCount = 0;
   const uint32_t* triangles = nullptr;
};

class iConvexDecomposition
{
public:
   virtual ~iConvexDecomposition() = default;
   /// Forgets every triangle and hull.
   virtual void reset() = 0;
   /// Adds one triangle of the soup.
   virtual void addTriangle(const float* a, const float* b, const float* c) = 0;
   /// Splits the soup: a part whose concavity (the deepest triangle below its hull, in per cent of
   /// the part's diagonal) exceeds 'concavityPercent' is cut in two, at most 'depth' times down;
   /// then neighbouring hulls merge while their joint hull is less than 'mergePercent' larger than
   /// the two. Every hull has at most 'maxHullVertices' vertices (at least 4) and contains its
   /// part. 'skinWidth' and 'splitPercent' are accepted; the flags are accepted and ignored (the
   /// work is done before the call returns). Answers the hull count.
   virtual uint32_t computeConvexDecomposition(float skinWidth, uint32_t depth, uint32_t maxHullVertices,
                                               float concavityPercent, float mergePercent, float splitPercent,
                                               bool initialIslands, bool islands, bool background) = 0;
   virtual uint32_t getHullCount() const = 0;
   /// Hull 'index'; false past the count.
   virtual bool getConvexResult(uint32_t index, ConvexResult& result) const = 0;
};

iConvexDecomposition* createConvexDecomposition();
void releaseConvexDecomposition(iConvexDecomposition* decomposition);

/// The oriented box of least volume the kit finds around the points (an exhaustive search over
/// the hull's faces and a refinement when 'search' is set, the principal axes otherwise): its side
/// lengths and the matrix placing its centre and axes.
void bestFitBox(uint32_t count, const float* points, uint32_t stride, float* sides, float* matrix,
                bool search);
/// The smallest sphere containing every point: its centre and radius.
float bestFitSphere(uint32_t count, const float* points, uint32_t stride, float* centre);
/// A capsule containing every point, about the Y axis of 'matrix': its radius and the length of its
/// cylinder (0 for a sphere). The axis is the longest side of the best-fit box.
void bestFitCapsule(uint32_t count, const float* points, uint32_t stride, float& radius, float& height,
                    float* matrix, bool search);
/// The volume of a closed mesh of float-triple vertices and index triples.
float meshVolume(const float* vertices, uint32_t triangleCount, const uint32_t* triangles);

/// What a hull is built from.
struct HullRequest
{
   enum Flags
   {
      Triangles = 1,
      SkinWidth = 4,
   };
   uint32_t flags = Triangles;
   uint32_t pointCount = 0;
   const float* points = nullptr;
   uint32_t stride = 12;
   /// Points closer than this (relative to the set's size) to a face count as on it.
   float tolerance = 0.001f;
   /// Moves every face out by this distance when the SkinWidth flag is set.
   float skinWidth = 0.0f;
   /// The most vertices the hull may have (at least 4): a larger hull is cut back to its first
   /// vertices and grown about their centre until it contains every point again.
   uint32_t maxVertices = 4096;
};

/// A built hull. 'triangles' is set to 1 by the caller; the arrays belong to the builder that
/// filled the record, until it releases it or builds another hull.
struct HullResult
{
   uint32_t triangles = 1;
   uint32_t outputVertexCount = 0;
   const float* outputVertices = nullptr;
   uint32_t faceCount = 0;
   uint32_t indexCount = 0;
   const uint32_t* indices = nullptr;
};

class HullLibrary
{
public:
   /// Builds the hull; false, with an empty result, when the points span no volume and no plane
   /// (points on one plane give the polygon as a flat, two-sided hull).
   bool createConvexHull(const HullRequest& request, HullResult& result);
   void releaseResult(HullResult& result);

private:
   std::vector<float> mVertices;
   std::vector<uint32_t> mIndices;
};
} // namespace CONVEX_DECOMPOSITION
