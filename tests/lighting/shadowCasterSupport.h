#pragma once

// A scene object that draws a triangle mesh through a material instance in every render it takes
// part in: the diffuse pass gets the instance as given, the shadow maps' passes get the shadow
// variant their render state picks. Meshes for a box and a flat floor come with it, so lit scenes
// with shadows can be put together from a few objects.

#include "gfx/gfxDevice.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "materials/matInstance.h"
#include "math/mBox.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"

#include <vector>

namespace ShadowCasterTest
{
/// A triangle list with a normal per vertex.
struct Mesh
{
   std::vector<GFXVertexPNT> vertices;
   std::vector<U16> indices;

   /// Appends a quad from four corners in counter-clockwise order seen from the normal's side; its
   /// triangles are wound clockwise from that side, the renderer's front faces.
   void addQuad(const Point3F& a, const Point3F& b, const Point3F& c, const Point3F& d, const Point3F& normal)
   {
      const U16 first = U16(vertices.size());
      for (const Point3F* corner : {&a, &b, &c, &d})
      {
         GFXVertexPNT vertex;
         vertex.point = *corner;
         vertex.normal = normal;
         vertex.texCoord.set(0.0f, 0.0f);
         vertices.push_back(vertex);
      }
      for (U16 offset : {0, 2, 1, 0, 3, 2})
         indices.push_back(U16(first + offset));
   }

   Box3F bounds() const
   {
      Box3F box(vertices.front().point, vertices.front().point);
      for (const GFXVertexPNT& vertex : vertices)
         box.extend(vertex.point);
      return box;
   }
};

/// The six faces of an axis-aligned box, normals outwards.
inline Mesh boxMesh(const Point3F& lo, const Point3F& hi)
{
   Mesh mesh;
   const Point3F p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                         {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
   mesh.addQuad(p[0], p[3], p[2], p[1], Point3F(0.0f, 0.0f, -1.0f));
   mesh.addQuad(p[4], p[5], p[6], p[7], Point3F(0.0f, 0.0f, 1.0f));
   mesh.addQuad(p[0], p[1], p[5], p[4], Point3F(0.0f, -1.0f, 0.0f));
   mesh.addQuad(p[2], p[3], p[7], p[6], Point3F(0.0f, 1.0f, 0.0f));
   mesh.addQuad(p[1], p[2], p[6], p[5], Point3F(1.0f, 0.0f, 0.0f));
   mesh.addQuad(p[3], p[0], p[4], p[7], Point3F(-1.0f, 0.0f, 0.0f));
   return mesh;
}

/// A square floor at height z facing up, 'half' to each side of the origin.
inline Mesh floorMesh(F32 half, F32 z = 0.0f)
{
   Mesh mesh;
   mesh.addQuad(Point3F(-half, -half, z), Point3F(half, -half, z), Point3F(half, half, z),
                Point3F(-half, half, z), Point3F(0.0f, 0.0f, 1.0f));
   return mesh;
}

/// A static shape that submits its mesh to whichever pass renders it. The material instance is
/// not owned; its shadow variants come from the render state's material choice.
class MeshObject : public SceneTest::BoxObject
{
public:
   MeshObject(GFXDevice* device, const Mesh& mesh, MatInstance* material)
       : BoxObject(StaticShapeObjectType), mMaterial(material)
   {
      const U32 vertexCount = U32(mesh.vertices.size());
      const U32 indexCount = U32(mesh.indices.size());
      mVertices.allocate(device, vertexCount, GFXVertexPNT::format(), sizeof(GFXVertexPNT),
                         GFXBufferKindStatic);
      GFXVertexPNT* vertices = nullptr;
      mVertices->lock(0, vertexCount, reinterpret_cast<void**>(&vertices));
      for (U32 i = 0; i < vertexCount; i++)
         vertices[i] = mesh.vertices[i];
      mVertices->unlock();
      mIndices.allocate(device, indexCount, 1, GFXBufferKindStatic);
      U16* indices = nullptr;
      mIndices->lock(0, indexCount, &indices);
      for (U32 i = 0; i < indexCount; i++)
         indices[i] = mesh.indices[i];
      mIndices->unlock();
      mPrimitive.type = GFXTriangleList;
      mPrimitive.numPrimitives = indexCount / 3;
      mPrimitive.numVertices = vertexCount;
      // Padded so that a flat mesh still has a box the culling can overlap.
      Box3F box = mesh.bounds();
      box.minExtents -= Point3F(0.01f, 0.01f, 0.01f);
      box.maxExtents += Point3F(0.01f, 0.01f, 0.01f);
      setObjBox(box);
      setTransform(MatrixF());
   }

   void setMaterial(MatInstance* material) { mMaterial = material; }

   /// Renders submitted in each kind of pass.
   U32 submitted[3] = {0, 0, 0};

   void submitRenderInstances(SceneRenderState* state) override
   {
      MatInstance* material = state->resolveMaterial(mMaterial);
      if (!material)
         return;
      submitted[state->getScenePassType()]++;
      RenderPassManager* pass = state->getRenderPass();
      MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
      inst->type = RenderInstType::Mesh().key();
      inst->vertexBuffer = mVertices;
      inst->primitiveBuffer = mIndices;
      inst->primitive = &mPrimitive;
      inst->materialInstance = material;
      inst->objectToWorld = pass->allocUniqueXform(getRenderTransform());
      inst->worldToCamera = pass->allocUniqueXform(state->getWorldToCameraMatrix());
      inst->projection = pass->allocUniqueXform(state->getCameraToScreenMatrix());
      inst->distanceSquared = (getWorldBox().getCenter() - state->getCameraPosition()).lenSquared();
      pass->addInstance(inst);
   }

private:
   MatInstance* mMaterial;
   GFXVertBufferRef mVertices;
   GFXPrimBufferRef mIndices;
   GFXPrimitive mPrimitive;
};
} // namespace ShadowCasterTest
