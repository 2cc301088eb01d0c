/*
 * Turns a polyhedron into the closed outline the camera sees of it. buildSilhouette has
 * classifyFaces sort the faces into seen and unseen, keeps the edges between the two kinds and
 * chains them into a loop of point indices, which it then looks up among cached world points.
 * Moving the object or replacing its body marks that cache stale, and it is refilled only once an
 * outline has been found.
 */
#include "gameObjects/occlusionVolume.h"

#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "scene/sceneRenderState.h"
#include "scene/zones/scenePolyhedralObject.h"

IMPLEMENT_CONOBJECT_FULL(OcclusionVolume, 0, AbstractClassRep::NetClassTypeNone, 0, "3D Scene",
                         "A volume that blocks visibility.");
SIM_REF_TYPE(OcclusionVolume);
DefineSimCreateExport(OcclusionVolume);
OBJECT_POINTER_CONSOLE_TYPE(OcclusionVolume)
ConsoleDocClass(OcclusionVolume, "@brief An invisible solid: objects wholly hidden behind it are culled.\n\n"
                                 "@ingroup enviroMisc\n");

void OcclusionVolume::initPersistFields()
{
   REGISTER_FIELDS_ONCE(OcclusionVolume);
   Parent::initPersistFields();
   // An occluder is never drawn; the editor shows it as a volume.
   getStaticClassRep()->mRenderEnabled = false;
}

OcclusionVolume::OcclusionVolume()
{
   mObjectFlags |= OccluderFlag;
   mObjScale.set(1.0f, 1.0f, 1.0f);
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   // The body is built from the box, so the box has to be set first.
   mPolyhedron = ScenePolyhedron::fromBox(mObjBox);
   updateWorldBounds();
}

void OcclusionVolume::setPolyhedron(const Polyhedron& polyhedron)
{
   // The plane list alone decides: a body with points or edges but no planes also falls back to
   // the box.
   mIsBox = polyhedron.planeList.empty();
   mPolyhedron = mIsBox ? ScenePolyhedron::fromBox(mObjBox) : polyhedron;
   checkPolyhedron();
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
   // A parallel view has no eye point, so one view direction serves for all faces. The caller only
   // compares the values of neighbouring faces, so what matters is where they differ.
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
   // The planes are in unscaled object space and the transform carries no scale, so the scale is
   // divided out here: a camera at x = 10 with scale 4 is tested at 2.5. This relies on no scale
   // component being zero.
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
   // An edge belongs to the outline when one of its faces is seen and the other is not. The
   // indices are checked first because a body from level files may name faces it does not have.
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
   // Edges (0,1), (1,2), (2,0) start the loop at point 1, then add 2 and 0. Edge 0 counts as just
   // used, so the walk does not turn straight back along it.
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
   // An outline that does not come back to its start (an open chain of edges) hides nothing.
   if (loop.size() < edges.size())
      return;
   // The walk takes one step fewer than there are edges, so the closing edge is still to be found:
   // in the example above, (0,1) joins point 0 back to 1.
   if (current != loop[0])
   {
      bool closes = false;
      for (U32 e = 0; e < edges.size() && !closes; e++)
         closes = e != last && ((edges[e]->vertex[0] == current && edges[e]->vertex[1] == loop[0]) ||
                                (edges[e]->vertex[1] == current && edges[e]->vertex[0] == loop[0]));
      if (!closes)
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
