#pragma once

// Portal: the opening between zones. The zones its volume overlaps connect to it; from where they
// lie it classifies itself as interior (zones on both sides), exterior (zones on one side; the
// other side then connects to the outdoor root zone) or invalid (no zones). When the scene is
// culled from one side, the walk continues into the zones on the other side, narrowed to what the
// camera sees through the opening, and stops when an occluder hides the portal. The opening is
// the rectangle through the portal's centre spanned by its local x and z axes; its plane faces
// the local -y side, the front.

#include "gameObjects/world/zone.h"

class Portal : public Zone
{
   typedef Zone Parent;

public:
   DECLARE_CONOBJECT(Portal);

   enum Classification : S32
   {
      InvalidPortal = 0,
      InteriorPortal = 1,
      ExteriorPortal = 2,
   };
   enum Side : S32
   {
      FrontSide = 0,
      BackSide = 1,
   };

   /// Update bit of the passable sides.
   static constexpr U32 PassableMask = NextFreeAmbienceMask; // 512

   Portal();

   static void initPersistFields();
   /// The zone's text followed by the classification.
   String describeForDebug() const override;
   bool shouldWriteField(StringTableEntry fieldName, const char* value) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void beforeSceneRemove() override;

   /// The opening filled in the colour of its classification and the camera's side and outlined
   /// in red, then the volume.
   void renderObject(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial) override;
   ColorI getEditorSolidColor() const override { return ColorI(0, 255, 0, 45); }
   ColorI getEditorWireColor() const override;
   /// The opening's fill for the camera's side (1 in front, else behind or on the plane).
   ColorI openingColor(S32 cameraSide) const;

   void connectZoneSpace(SceneZoneSpace* space) override;
   void disconnectZoneSpace(SceneZoneSpace* space) override;
   void disconnectAllZoneSpaces() override;

   /// Stops without entering when an occluder of a zone on the way hides the portal.
   void traverseZones(SceneTraversalState* state, U32 zone) override;
   using Parent::traverseZones;
   /// Continues into the zones on the far side through the opening.
   void traverseConnectedZones(SceneTraversalState* state) override;

   /// The four corners of the box's opening in world space.
   void buildPortalPolygon(Point3F out[4]) const;
   /// The opening in world space: the box's four corners, or where the local plane y = 0 cuts a
   /// body of its own (empty when it does not, or when the cut has more corners than the body
   /// has points).
   void getPortalPolygon(Vector<Point3F>& out) const;
   /// The plane of the opening; positive on the front side.
   PlaneF getPortalPlane() const;
   /// 1 in front of the opening's plane, -1 behind it, 0 on it (within OnPlane of it).
   S32 sideOf(const Point3F& point) const;

   S32 getClassification() const { return mClassification; }
   bool isExteriorPortal() const { return mClassification == ExteriorPortal; }
   bool isInteriorPortal() const { return mClassification == InteriorPortal; }
   /// The side an exterior portal's zones lie on.
   S32 getInteriorSide() const { return mInteriorSide; }
   bool isSidePassable(S32 side) const { return side == FrontSide ? mFrontSidePassable : mBackSidePassable; }
   void setSidePassable(S32 side, bool passable);

   /// The largest opening, in corners, after clipping to the volume it is seen through.
   static constexpr U32 MaxClippedPoints = 64;
   /// How far from the opening's plane a point still counts as on it.
   static constexpr F32 OnPlane = 0.005f;

private:
   /// Recomputes the classification from the connected zones' positions and joins or leaves the
   /// root zone accordingly.
   void updateClassification();
   /// The side (front or back) a position lies on; a position on the plane counts as front.
   S32 sideIndexOf(const Point3F& point) const { return sideOf(point) >= 0 ? FrontSide : BackSide; }
   template<S32 Side> static bool setPassableField(void* object, void*, const char*, const char* value);

   bool mFrontSidePassable = true;
   bool mBackSidePassable = true;
   S32 mClassification = InvalidPortal;
   S32 mInteriorSide = FrontSide;
   bool mClassifying = false;
};
