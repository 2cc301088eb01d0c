#include "gameObjects/occlusionVolume.h"

#include "console/simEngineExports.h"
#include "scene/sceneRenderState.h"

IMPLEMENT_CONOBJECT(OcclusionVolume);
DefineSimCreateExport(OcclusionVolume);
ConsoleDocClass(OcclusionVolume,
                "@brief An invisible shape that causes objects hidden from view behind it to "
                "not be rendered.\n\n@ingroup enviroMisc\n");

OcclusionVolume::OcclusionVolume()
{
   mObjectFlags |= OccluderFlag;
   mObjScale.set(1.0f, 1.0f, 1.0f);
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   mPolyhedron = boxPolyhedron(mObjBox);
   updateWorldBounds();
}

Polyhedron OcclusionVolume::boxPolyhedron(const Box3F& box)
{
   Polyhedron body;
   // Point i takes the maximum along x for bit 0, y for bit 1 and z for bit 2.
   for (U32 i = 0; i < 8; i++)
      body.pointList.push_back(Point3F((i & 1) ? box.maxExtents.x : box.minExtents.x,
                                       (i & 2) ? box.maxExtents.y : box.minExtents.y,
                                       (i & 4) ? box.maxExtents.z : box.minExtents.z));
   for (U32 axis = 0; axis < 3; axis++)
   {
      Point3F normal(0.0f, 0.0f, 0.0f);
      normal[axis] = 1.0f;
      body.planeList.push_back(PlaneF(normal, -box.minExtents[axis]));
      body.planeList.push_back(PlaneF(-normal, box.maxExtents[axis]));
   }
   // The edges along each axis join the points differing in that axis's bit; their faces are
   // those of the other two axes on the edge's side.
   for (U32 axis = 0; axis < 3; axis++)
   {
      const U32 bit = 1u << axis;
      const U32 other1 = (axis + 1) % 3, other2 = (axis + 2) % 3;
      for (U32 i = 0; i < 8; i++)
      {
         if (i & bit)
            continue;
         Polyhedron::Edge edge;
         edge.vertex[0] = i;
         edge.vertex[1] = i | bit;
         edge.face[0] = other1 * 2 + ((i >> other1) & 1);
         edge.face[1] = other2 * 2 + ((i >> other2) & 1);
         body.edgeList.push_back(edge);
      }
   }
   return body;
}

void OcclusionVolume::setPolyhedron(const Polyhedron& polyhedron)
{
   mPolyhedron = polyhedron.planeList.empty() ? boxPolyhedron(mObjBox) : polyhedron;
   mWorldPointsDirty = true;
}

void OcclusionVolume::setTransform(const MatrixF& matrix)
{
   Parent::setTransform(matrix);
   mWorldPointsDirty = true;
}

void OcclusionVolume::classifyFaces(const SceneRenderState* state, Vector<U8>& faces) const
{
   const ViewFrustum& frustum = state->getFrustum();
   faces.setSize(mPolyhedron.planeList.size());
   if (frustum.isOrtho())
   {
      // The rotation of the world-to-object transform alone; the scale is left in.
      Point3F direction = state->getCullingState().viewState().viewDirection;
      direction = getRenderWorldTransform().mulV(direction);
      for (U32 i = 0; i < faces.size(); i++)
         faces[i] = mDot(mPolyhedron.planeList[i].getNormal(), direction) > 0.0f ? 1 : 0;
      return;
   }
   Point3F camera = frustum.getPosition();
   camera = getRenderWorldTransform().mulP(camera);
   const Point3F& scale = getScale();
   camera.set(camera.x / scale.x, camera.y / scale.y, camera.z / scale.z);
   for (U32 i = 0; i < faces.size(); i++)
      faces[i] = mPolyhedron.planeList[i].distToPlane(camera) < 0.005f ? 1 : 0;
}

void OcclusionVolume::updateWorldPoints()
{
   if (!mWorldPointsDirty)
      return;
   mWorldPoints.setSize(mPolyhedron.pointList.size());
   for (U32 i = 0; i < mWorldPoints.size(); i++)
   {
      Point3F point = mPolyhedron.pointList[i];
      const Point3F& scale = getScale();
      point.set(point.x * scale.x, point.y * scale.y, point.z * scale.z);
      point = mObjToWorld.mulP(point);
      mWorldPoints[i] = point;
   }
   mWorldPointsDirty = false;
}

void OcclusionVolume::buildSilhouette(const SceneRenderState* state, Vector<Point3F>& outPoints)
{
   if (!state)
      return;
   Vector<U8> faces;
   classifyFaces(state, faces);
   Vector<const Polyhedron::Edge*> edges;
   for (const Polyhedron::Edge& edge : mPolyhedron.edgeList)
      if (edge.face[0] < faces.size() && edge.face[1] < faces.size() &&
          faces[edge.face[0]] != faces[edge.face[1]])
         edges.push_back(&edge);
   if (edges.size() < 3)
      return;

   // Chain the edges into a loop, each step taking the first other edge that meets the last point.
   const U32 limit = mPolyhedron.pointList.size();
   Vector<U32> loop;
   U32 current = edges[0]->vertex[1];
   U32 last = 0;
   loop.push_back(current);
   for (U32 step = 1; step < edges.size(); step++)
   {
      for (U32 e = 0; e < edges.size(); e++)
      {
         if (e == last || (edges[e]->vertex[0] != current && edges[e]->vertex[1] != current))
            continue;
         current = edges[e]->vertex[0] == current ? edges[e]->vertex[1] : edges[e]->vertex[0];
         last = e;
         loop.push_back(current);
         break;
      }
      if (loop.size() >= limit)
         return;
   }

   updateWorldPoints();
   for (U32 index : loop)
   {
      if (index >= mWorldPoints.size())
         return;
      outPoints.push_back(mWorldPoints[index]);
   }
}
