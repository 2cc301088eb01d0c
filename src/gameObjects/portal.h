#pragma once

// Portal: the opening between zones. The zones its volume overlaps connect to it; when the scene
// is culled from one of them, the walk continues through the portal into the others, narrowed to
// what the camera sees through the portal's opening, and stops when an occluder hides the portal.
// The opening is the rectangle through the portal's centre spanned by its local x and z axes.

#include "scene/zones/scenePolyhedralZone.h"

class Portal : public ScenePolyhedralZone
{
   typedef ScenePolyhedralZone Parent;

public:
   DECLARE_CONOBJECT(Portal);

   Portal();

   /// Stops without entering when an occluder of a zone on the way hides the portal.
   void traverseZones(SceneTraversalState* state, U32 zone) override;
   using Parent::traverseZones;
   /// Continues into the connected zones through the opening.
   void traverseConnectedZones(SceneTraversalState* state) override;

   /// The four corners of the opening in world space.
   void buildPortalPolygon(Point3F out[4]) const;

   /// The largest opening, in corners, after clipping to the volume it is seen through.
   static constexpr U32 MaxClippedPoints = 64;
};
