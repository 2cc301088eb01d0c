/*
 * Sorts the zones connected to a portal by the side of its plane they lie on and uses the result
 * to steer the visibility walk. Connecting or disconnecting a space leads to updateClassification,
 * which stores the classification and interior side and joins or leaves the root zone. The walk
 * later enters through traverseZones and, in traverseConnectedZones, reads that state, tests sides
 * against getPortalPlane and clips the opening from getPortalPolygon to the current culling
 * volume. Editor drawing shares the same polygon and side test, and the two passable flags travel
 * from server to client.
 */
#include "gameObjects/portal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/consoleTypes.h"
#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "math/sgUtil.h"
#include "scene/sceneCullingState.h"
#include "scene/sceneRenderState.h"
#include "scene/zones/sceneRootZone.h"
#include "scene/zones/sceneTraversalState.h"
#include "scene/zones/sceneZoneSpaceManager.h"

IMPLEMENT_CONOBJECT_FULL(Portal, 1, AbstractClassRep::NetClassTypeObject, 0, "3D", "");
SIM_REF_TYPE(Portal);
DefineSimCreateExport(Portal);
OBJECT_POINTER_CONSOLE_TYPE(Portal)
ConsoleDocClass(Portal, "@brief The opening between zones: the view from one zone reaches the zones on its "
                        "other side only through it.\n\n@ingroup enviroMisc\n");

namespace
{
/// Clips the polygon to the front of every plane; 0 when nothing is left or it needs more than
/// Portal::MaxClippedPoints corners.
U32 clipToVolume(const SceneCullingVolume& volume, const Point3F* points, U32 count, Point3F* out)
{
   // Cutting a convex polygon with one plane adds at most one corner, so this and the caller's out
   // array hold one more than the limit.
   Point3F work[Portal::MaxClippedPoints + 1];
   std::copy(points, points + count, out);
   for (U32 i = 0; i < volume.planeCount && count > 0; i++)
   {
      // Tested before each cut, since the cut may add a corner: 63 corners may become 64, but the
      // next plane then gives up with 0, even if it would have removed some.
      if (count >= Portal::MaxClippedPoints)
         return 0;
      count = SGUtil::clipToPlane(volume.planes[i], out, count, work);
      std::copy(work, work + count, out);
   }
   return count <= Portal::MaxClippedPoints ? count : 0;
}
} // namespace

Portal::Portal()
{
   mIsZone = false;
   addNetFlags(Ghostable | ScopeAlways);
   mTypeMask |= StaticObjectType;
   mDefaultTypeMask |= StaticObjectType;
   // Only x and z span the opening of a box, so by default it is 1 by 1; the 0.25 along y just
   // gives the volume its thickness.
   mObjScale.set(1.0f, 0.25f, 1.0f);
}

void Portal::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Portal);
   beginFieldGroup("Zoning");
   registerFieldWithAccessors("frontSidePassable", TypeBool, Offset(mFrontSidePassable, Portal),
                              &setPassableField<FrontSide>, defaultFieldGetFn,
                              "Whether one can see through the portal from its front side.");
   registerFieldWithAccessors("backSidePassable", TypeBool, Offset(mBackSidePassable, Portal),
                              &setPassableField<BackSide>, defaultFieldGetFn,
                              "Whether one can see through the portal from its back side.");
   endFieldGroup("Zoning");
   Parent::initPersistFields();
   // Portals draw only as editor volumes.
   getStaticClassRep()->mRenderEnabled = false;
}

// Goes through setSidePassable, so that a change made from script also marks the update bit.
// Returning false tells the console that the value is already stored and must not be written
// again.
template<S32 Side> bool Portal::setPassableField(void* object, void*, const char*, const char* value)
{
   static_cast<Portal*>(static_cast<ConsoleObject*>(object))->setSidePassable(Side, Con::textToBool(value));
   return false;
}

String Portal::describeForDebug() const
{
   switch (mClassification)
   {
   case InteriorPortal:
      return Parent::describeForDebug() + "|InteriorPortal";
   case ExteriorPortal:
      return Parent::describeForDebug() + "|ExteriorPortal";
   default:
      return Parent::describeForDebug() + "|InvalidPortal";
   }
}

bool Portal::shouldWriteField(StringTableEntry fieldName, const char* value)
{
   // Only a closed side is worth a line: both are open by default.
   if (fieldName && std::strcmp(fieldName, "frontSidePassable") == 0)
      return !mFrontSidePassable;
   if (fieldName && std::strcmp(fieldName, "backSidePassable") == 0)
      return !mBackSidePassable;
   return Parent::shouldWriteField(fieldName, value);
}

void Portal::setSidePassable(S32 side, bool passable)
{
   bool& stored = side == FrontSide ? mFrontSidePassable : mBackSidePassable;
   // Setting the value a side already has marks nothing dirty and so causes no network update.
   if (stored == passable)
      return;
   stored = passable;
   if (isServerObject())
      markDirtyBits(PassableMask);
}

U32 Portal::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 remaining = Parent::packUpdate(connection, mask, stream);
   // Both flags are written whatever the mask holds, because unpackUpdate reads two flags
   // unconditionally, front first. PassableMask serves only to trigger an update.
   stream->putFlag(mFrontSidePassable);
   stream->putFlag(mBackSidePassable);
   return remaining;
}

void Portal::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   const bool front = stream->getFlag();
   const bool back = stream->getFlag();
   // The flags are read into locals first, so a broken stream leaves the previous sides in force.
   if (stream->hasError())
      return;
   mFrontSidePassable = front;
   mBackSidePassable = back;
}

void Portal::beforeSceneRemove()
{
   if (mClassification == ExteriorPortal && mManager)
   {
      SceneRootZone* root = mManager->getRootZone();
      root->disconnectZoneSpace(this);
   }
   disconnectAllZoneSpaces();
   Parent::beforeSceneRemove();
}

// --- editor drawing ------------------------------------------------------------------------------

ColorI Portal::getEditorWireColor() const
{
   switch (mClassification)
   {
   case InteriorPortal:
      return ColorI(128, 128, 0, 255);
   case ExteriorPortal:
      return ColorI(0, 128, 128, 255);
   default:
      return ColorI(255, 255, 255, 255);
   }
}

ColorI Portal::openingColor(S32 cameraSide) const
{
   const bool inFront = cameraSide == 1;
   switch (mClassification)
   {
   case InteriorPortal:
      return inFront ? ColorI(128, 128, 0, 45) : ColorI(255, 255, 0, 45);
   case ExteriorPortal:
      return inFront ? ColorI(0, 128, 128, 45) : ColorI(0, 255, 255, 45);
   default:
      return ColorI(255, 255, 255, 45);
   }
}

void Portal::renderObject(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial)
{
   if (overrideMaterial)
      return;
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   Vector<Point3F> opening;
   getPortalPolygon(opening);
   if (draw && !opening.empty())
   {
      // Without depth writes the translucent fill does not hide what is drawn later, and without
      // face culling it shows from both sides. The same description then serves the outline in
      // wireframe mode.
      GFXRenderStateDesc desc;
      desc.zEnable = true;
      desc.zWriteEnable = false;
      desc.cullMode = GFXCullNone;
      desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
      const S32 side = state ? sideOf(state->getCameraPosition()) : 0;
      draw->drawPolygon(desc, opening.address(), opening.size(), openingColor(side));
      desc.fillMode = GFXFillWireframe;
      draw->drawPolygon(desc, opening.address(), opening.size(), ColorI(255, 0, 0, 255));
   }
   Parent::renderObject(inst, state, overrideMaterial);
}

// The corner order fixes which way the plane faces. At the origin, unrotated, with scale x = 2 and
// z = 4, the corners are (1,0,-2), (-1,0,-2), (-1,0,2) and (1,0,2).
void Portal::buildPortalPolygon(Point3F out[4]) const
{
   const Point3F position = mObjToWorld.getPosition();
   const Point3F x = mObjToWorld.getColumn(0) * (getScale().x * 0.5f);
   const Point3F z = mObjToWorld.getColumn(2) * (getScale().z * 0.5f);
   out[0] = position + x - z;
   out[1] = position - x - z;
   out[2] = position - x + z;
   out[3] = position + x + z;
}

void Portal::getPortalPolygon(Vector<Point3F>& out) const
{
   out.clear();
   if (isBox())
   {
      Point3F corners[4];
      buildPortalPolygon(corners);
      for (const Point3F& corner : corners)
         out.push_back(corner);
      return;
   }
   // The cut of a convex body is the convex polygon of the points where its edges meet the plane,
   // ordered around their middle the way the box's corners go.
   const Polyhedron& body = getPolyhedron();
   Vector<Point3F> cut;
   auto add = [&cut](const Point3F& point)
   {
      // A body corner on the plane is reported by every edge that meets there; keeping it once
      // stops the cut from having repeated corners.
      for (const Point3F& known : cut)
         if ((known - point).lenSquared() < OnPlane * OnPlane)
            return;
      cut.push_back(point);
   };
   for (const Polyhedron::Edge& edge : body.edgeList)
   {
      const Point3F& a = body.pointList[edge.vertex[0]];
      const Point3F& b = body.pointList[edge.vertex[1]];
      const bool aOn = std::fabs(a.y) <= OnPlane, bOn = std::fabs(b.y) <= OnPlane;
      if (aOn)
         add(Point3F(a.x, 0.0f, a.z));
      if (bOn)
         add(Point3F(b.x, 0.0f, b.z));
      // Both ends are off the plane on opposite sides, so the divisor is at least twice OnPlane
      // and never near zero. With a.y = -1 and b.y = 3, t is -1 / -4 = 0.25, a quarter of the way
      // from a to b.
      if (!aOn && !bOn && (a.y < 0.0f) != (b.y < 0.0f))
      {
         const F32 t = a.y / (a.y - b.y);
         add(Point3F(a.x + (b.x - a.x) * t, 0.0f, a.z + (b.z - a.z) * t));
      }
   }
   // Returning here leaves out empty. In the walk an empty opening clips to nothing, which ends
   // the view at this portal once the camera is far enough away for clipping.
   if (cut.size() < 3 || cut.size() > body.pointList.size())
      return;
   Point3F middle(0.0f, 0.0f, 0.0f);
   for (const Point3F& point : cut)
      middle += point;
   middle /= F32(cut.size());
   // Sorting by falling angle gives the box's winding: a square's corners at 135, 45, -45 and -135
   // degrees are box corners 2, 3, 0 and 1.
   std::sort(
       cut.begin(), cut.end(),
       [&middle](const Point3F& a, const Point3F& b)
       { return std::atan2(a.z - middle.z, a.x - middle.x) > std::atan2(b.z - middle.z, b.x - middle.x); });
   // The cut was found in unscaled local space, so the scale has to be applied before the object's
   // rotation and position.
   MatrixF toWorld = mObjToWorld;
   toWorld.scale(getScale());
   for (const Point3F& point : cut)
      out.push_back(toWorld.mulP(point));
}

// The box corners serve for a body of its own shape too, since its cut lies in the same local
// plane y = 0.
PlaneF Portal::getPortalPlane() const
{
   Point3F corners[4];
   buildPortalPolygon(corners);
   // For corners (1,0,-2), (-1,0,-2) and (-1,0,2) this is (2,0,0) x (0,0,4) = (0,-8,0), which
   // points to local -y, the front. A zero x or z scale gives a zero normal, which is left as it
   // is; each point then measures 0 and counts as front.
   Point3F normal = mCross(corners[0] - corners[1], corners[2] - corners[1]);
   if (normal.lenSquared() > 0.0f)
      normal.normalize();
   return PlaneF(normal, -mDot(normal, corners[1]));
}

S32 Portal::sideOf(const Point3F& point) const
{
   const F32 distance = getPortalPlane().distToPlane(point);
   return distance >= OnPlane ? 1 : (distance <= -OnPlane ? -1 : 0);
}

void Portal::connectZoneSpace(SceneZoneSpace* space)
{
   // The parent goes first because updateClassification judges by the connections as they stand
   // after the change.
   Parent::connectZoneSpace(space);
   updateClassification();
}

void Portal::disconnectZoneSpace(SceneZoneSpace* space)
{
   // Rezoning takes the portal out of the root zone's object list, which would cut the link to
   // the outdoors; it stays while the portal is exterior.
   SceneRootZone* root = mManager ? mManager->getRootZone() : nullptr;
   if (!mClassifying && root && space == root && mClassification == ExteriorPortal)
   {
      root->connectZoneSpace(this);
      return;
   }
   Parent::disconnectZoneSpace(space);
   updateClassification();
}

void Portal::disconnectAllZoneSpaces()
{
   // Each connected space forgets the portal too, so that no dangling link stays behind.
   Vector<SceneZoneSpace*> connections = mConnections;
   Parent::disconnectAllZoneSpaces();
   for (SceneZoneSpace* space : connections)
      space->disconnectZoneSpace(this);
   updateClassification();
}

void Portal::updateClassification()
{
   // Linking the root zone below calls connectZoneSpace, which comes back here; the flag ends that
   // inner call before it classifies half-changed links.
   if (mClassifying)
      return;
   mClassifying = true;
   bool front = false, back = false;
   for (SceneZoneSpace* space : mConnections)
   {
      // The root zone, whose range starts at 0, has no side. Counting it could turn an exterior
      // portal into an interior one.
      if (space->getZoneRangeStart() == 0)
         continue;
      // A space's side is that of its position, not of its extent. One space 3 units in front and
      // one 3 units behind make the portal interior; without the second it is exterior with the
      // front as its interior side.
      const bool onBack = sideIndexOf(space->transformRef().getPosition()) == BackSide;
      front |= !onBack;
      back |= onBack;
   }
   const S32 before = mClassification;
   if (front && back)
      mClassification = InteriorPortal;
   else if (front || back)
   {
      mClassification = ExteriorPortal;
      // Set only for exterior portals; otherwise it keeps its last value, so read it together with
      // the classification.
      mInteriorSide = front ? FrontSide : BackSide;
   }
   else
      mClassification = InvalidPortal;

   SceneRootZone* root = mManager ? mManager->getRootZone() : nullptr;
   // Only a change into or out of exterior touches the root link, which is made and removed on
   // both ends. An exterior portal whose zones switch sides keeps it.
   if (root && before != ExteriorPortal && mClassification == ExteriorPortal)
   {
      connectZoneSpace(root);
      root->connectZoneSpace(this);
   }
   else if (root && before == ExteriorPortal && mClassification != ExteriorPortal)
   {
      Parent::disconnectZoneSpace(root);
      root->disconnectZoneSpace(this);
   }
   mClassifying = false;
}

void Portal::traverseZones(SceneTraversalState* state, U32 zone)
{
   SceneCullingVolumeState* culling = state->cullingState;
   // An empty stack means the walk starts in this portal, so it is entered without an occlusion
   // test.
   if (!state->zoneStack.empty() && !culling->disableZoneCulling() && culling->isOccluded(this))
      return;
   Parent::traverseZones(state, zone);
}

void Portal::traverseConnectedZones(SceneTraversalState* state)
{
   if (mClassification == InvalidPortal || !mManager)
      return;
   // A view starting inside the portal sees every connected space as it is.
   if (state->zoneStack.size() <= 1)
   {
      Parent::traverseConnectedZones(state);
      return;
   }
   // Entries count back from this portal: 1 is the zone the view arrives from, 2 what it passed
   // before that.
   const U32 fromZone = state->zoneAt(1);
   SceneZoneSpace* fromSpace = mManager->getZoneOwner(fromZone);
   if (!fromSpace)
      return;
   // Coming from outdoors the view arrives on the side away from the zones.
   const S32 viewSide = fromZone != 0 ? sideIndexOf(fromSpace->transformRef().getPosition())
                                      : (mInteriorSide == FrontSide ? BackSide : FrontSide);
   // The flag of the arrival side decides, so closing the front blocks views from front to back
   // but leaves the opposite direction open.
   if (!isSidePassable(viewSide))
      return;

   const PlaneF plane = getPortalPlane();
   const SceneViewState& view = state->cullingState->viewState();
   const Point3F camera = view.frustum.getPosition();
   const F32 distance = plane.distToPlane(camera);
   const S32 cameraSide = sideIndexOf(camera);
   // A camera on the other side would be looking back through the opening. The test is skipped
   // when the camera is practically in the plane, where its side says little.
   if (std::fabs(distance) >= 1e-6f && cameraSide != viewSide)
      return;
   if (std::fabs(mDot(plane.getNormal(), view.viewDirection)) < 1e-6f)
      return;

   Vector<Point3F> corners;
   getPortalPolygon(corners);
   if (state->zoneStack.size() > 2)
   {
      // Through a portal Q into the zone and on to here: some of the opening must lie on the
      // side of Q the view came from.
      if (Portal* before = dynamic_cast<Portal*>(mManager->getZoneOwner(state->zoneAt(2))))
      {
         if (corners.empty())
            return;
         // The side of the earlier portal on which the zone between the two portals lies; for the
         // outdoors this is the side opposite its interior.
         S32 cameFrom;
         if (fromZone != 0)
            cameFrom = before->sideIndexOf(fromSpace->transformRef().getPosition());
         else
            cameFrom = before->getInteriorSide() == FrontSide ? BackSide : FrontSide;
         // Corners within OnPlane of the earlier portal's plane give 0 and match neither side, so
         // an opening lying flat in that plane ends the view.
         const S32 wanted = cameFrom == BackSide ? -1 : 1;
         bool any = false;
         for (const Point3F& corner : corners)
            any |= before->sideOf(corner) == wanted;
         if (!any)
            return;
      }
   }
   // Matters only for a camera in the plane, as the side test above has handled the rest. Such a
   // camera counts as front, so a view from outdoors stops here if the zones lie in front.
   if (fromZone == 0 && cameraSide == mInteriorSide)
      return;

   // Close to the opening the current volume stays in force; further away it narrows to it.
   bool pushed = false;
   // With a near distance of 0.1, for example, a camera within 0.2 of the plane keeps the current
   // volume.
   if (std::fabs(distance) > view.frustum.getNearDist() + 0.1f)
   {
      Point3F clipped[MaxClippedPoints + 1];
      const U32 count =
          corners.size() > MaxClippedPoints
              ? 0
              : clipToVolume(state->currentCullingVolume(), corners.address(), corners.size(), clipped);
      SceneCullingVolume volume;
      // Returns before anything is pushed, so the culling volume stack stays balanced.
      if (count == 0 ||
          !state->cullingState->createCullingVolume(clipped, count, SceneCullingVolume::Includer, &volume))
         return;
      state->pushCullingVolume(volume);
      pushed = true;
   }
   // An exterior portal's zones all lie on the side the view comes from, so the outdoors is the
   // only way on.
   if (mClassification == ExteriorPortal && fromZone != 0)
      mManager->getRootZone()->traverseZones(state);
   else
   {
      // A space may be disconnected while the walk runs; walk a copy.
      Vector<SceneZoneSpace*> connections = mConnections;
      for (SceneZoneSpace* space : connections)
      {
         if (space == fromSpace || space->getZoneRangeStart() == 0)
            continue;
         // Spaces on the arrival side are not seen through the opening: with A and B in front and
         // C behind, a view from A goes on to C only.
         if (sideIndexOf(space->transformRef().getPosition()) == viewSide)
            continue;
         space->traverseZones(state);
      }
   }
   // Restores the wider volume for whatever the caller visits next.
   if (pushed)
      state->popCullingVolume();
}

// --- script face -----------------------------------------------------------------------------------------

DefineEngineMethod(Portal, isExteriorPortal, bool, (), , "Test whether the portal is an exterior portal.")
{
   return object->isExteriorPortal();
}

DefineEngineMethod(Portal, isInteriorPortal, bool, (), , "Test whether the portal is an interior portal.")
{
   return object->isInteriorPortal();
}
