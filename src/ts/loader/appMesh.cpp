// The importer mesh's shared operations: bounds, rebuilt normals and the conversion into a runtime mesh.

#include "ts/loader/appMesh.h"

#include "platform/moduleApi.h"
#include "ts/loader/appNode.h"
#include "ts/loader/tsShapeLoader.h"
#include "ts/tsSkinMesh.h"

#include <cfloat>

// Measures an importer mesh, rebuilds its normals and copies its arrays into a new runtime mesh.
// Bounds are taken at the loader's default time, with node and mesh transforms first passed
// through the scale removal here, which brings each of the three axis columns to length 1, leaves
// a zero column zero and keeps the position. Skinned meshes take their own path both in the
// bounds, where vertices are posed by their bones, and in the conversion, where the influence
// arrays go along. The conversion takes the normals as they stand, so any rebuild has to happen
// before it.
KORVEX_MODULE_API MatrixF removeMatrixScale(const MatrixF& matrix)
{
   MatrixF out = matrix;
   for (U32 c = 0; c < 3; c++)
   {
      Point3F column = matrix.getColumn(c);
      const F32 length = column.len();
      out.setColumn(c, length > 0.0f ? column / length : Point3F(0, 0, 0));
   }
   return out;
}

bool AppMesh::isBillboard()
{
   return AppNames::isBillboard(meshName(true).chars());
}

bool AppMesh::isBillboardZAxis()
{
   return AppNames::isBillboardZAxis(meshName(true).chars());
}

void AppMesh::computeBounds(Box3F& box)
{
   // Starts inverted so that the first point sets both corners; a mesh without points leaves the
   // box that way.
   box.minExtents.set(FLT_MAX, FLT_MAX, FLT_MAX);
   box.maxExtents.set(-FLT_MAX, -FLT_MAX, -FLT_MAX);
   if (isSkin())
   {
      Vector<MatrixF> boneTransforms;
      boneTransforms.setSize(boneNodes.size());
      for (U32 i = 0; i < boneNodes.size(); i++)
      {
         MatrixF bone = boneNodes[i]
                            ? removeMatrixScale(boneNodes[i]->nodeTransformAt(TSShapeLoader::DefaultTime))
                            : MatrixF();
         // The bind transform applies first, taking the bind point into the bone's space, and the
         // bone then places it. A missing bone node counts as a default matrix.
         boneTransforms[i] = i < bindTransforms.size() ? bone * bindTransforms[i] : bone;
      }
      Vector<Point3F> posed = points;
      // Cleared because the loop below adds up weighted shares. Points beyond the bind points keep
      // their own position.
      for (U32 i = 0; i < bindPoints.size() && i < posed.size(); i++)
         posed[i].set(0, 0, 0);
      // The three arrays run in parallel, one entry per vertex and bone pair. A vertex that two
      // bones take to x = 2 and x = 6 with weights 0.75 and 0.25 ends at 1.5 + 1.5 = 3.
      for (U32 k = 0; k < skinVertices.size() && k < skinBoneSlots.size() && k < skinWeights.size(); k++)
      {
         const S32 vertex = skinVertices[k];
         const S32 slot = skinBoneSlots[k];
         if (vertex < 0 || U32(vertex) >= bindPoints.size() || U32(vertex) >= posed.size() || slot < 0 ||
             U32(slot) >= boneTransforms.size())
            continue;
         posed[vertex] += boneTransforms[slot].mulP(bindPoints[vertex]) * skinWeights[k];
      }
      for (const Point3F& p : posed)
         box.extend(p);
      return;
   }
   const MatrixF transform = removeMatrixScale(meshTransformAt(TSShapeLoader::DefaultTime));
   for (const Point3F& p : points)
      box.extend(transform.mulP(p));
}

namespace
{
// A zero vector has no direction and becomes +Z instead of causing a division by zero.
Point3F unitOrUp(Point3F v)
{
   const F32 length = v.len();
   return length > 0.0f ? v / length : Point3F(0, 0, 1);
}
} // namespace

// Sums the unit normals of the triangles around each point, so large and small triangles count
// alike. A point that no triangle uses gets +Z.
void AppMesh::rebuildNormals()
{
   normals.setSize(points.size());
   for (Point3F& n : normals)
      n.set(0, 0, 0);
   const U32 pointCount = points.size();
   for (const TSPrimitive& p : primitives)
   {
      // The 64-bit sum cannot wrap, and the range is cut at the end of the index list. One or two
      // indices left over after the last full triangle are ignored.
      const U64 end = std::min<U64>(U64(p.firstIndex) + p.indexCount, indices.size());
      for (U64 i = p.firstIndex; i + 2 < end; i += 3)
      {
         const U32 i0 = indices[U32(i)], i1 = indices[U32(i + 1)], i2 = indices[U32(i + 2)];
         // Indices outside the points add nothing.
         if (i0 >= pointCount || i1 >= pointCount || i2 >= pointCount)
            continue;
         const Point3F face = unitOrUp(mCross(points[i2] - points[i0], points[i1] - points[i0]));
         normals[i0] += face;
         normals[i1] += face;
         normals[i2] += face;
      }
   }
   for (Point3F& n : normals)
      n = unitOrUp(n);
}

// The caller owns the returned mesh. The source arrays are copied, so this mesh stays usable.
TSMesh* AppMesh::buildRuntimeMesh()
{
   TSMesh* mesh = nullptr;
   if (isSkin())
   {
      TSSkinMesh* skin = new TSSkinMesh();
      skin->influenceWeights = skinWeights;
      // These are slots in the mesh's own bone list, not node numbers; boneNodes below turns a
      // slot into a node.
      skin->influenceBones = skinBoneSlots;
      skin->influenceVertices = skinVertices;
      skin->boneNodes = boneNodeIndices;
      skin->bindTransforms = bindTransforms;
      skin->bindPositions = bindPoints;
      skin->bindNormals = bindNormals;
      mesh = skin;
   }
   else
      mesh = new TSMesh();
   mesh->positions = points;
   mesh->normals = normals;
   mesh->uvs = texCoords;
   mesh->drawPrims = primitives;
   mesh->indexList = indices;
   mesh->vertexColors = vertexColors;
   mesh->uvs2 = texCoords2;
   mesh->typeWord |= meshFlags;
   // Set after meshFlags is merged in, from whether the arrays hold data.
   mesh->setFlag(TSMesh::FlagColors, !vertexColors.empty());
   mesh->setFlag(TSMesh::FlagUV2, !texCoords2.empty());
   mesh->vertexCount = points.size();
   mesh->measureBounds();
   mesh->frameCount = frameCount;
   mesh->matFrameCount = materialFrameCount;
   mesh->vertsPerFrame = frameVertexCount;
   // Works from the positions and normals copied above, so it has to follow them.
   mesh->generateTangents(mesh->positions, mesh->normals);
   return mesh;
}
