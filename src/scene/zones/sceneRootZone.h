#pragma once

// SceneRootZone: zone 0, the outdoor zone of the scene, with global bounds. Objects outside every
// other zone space live in it. It is made by the zone manager, never joins the sim and is never
// ghosted.

#include "scene/zones/sceneSimpleZone.h"

class SceneRootZone : public SceneSimpleZone
{
   typedef SceneSimpleZone Parent;

public:
   DECLARE_CONOBJECT(SceneRootZone);

   SceneRootZone();

   bool onAdd() override { return false; }
   String describeForDebug() const override;
   bool getOverlappingZones(const Box3F& box, Vector<U32>& zones) override;
   using SceneZoneSpace::getOverlappingZones;
   S32 getPointZone(const Point3F& point) override { return 0; }
};
