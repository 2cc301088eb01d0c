/*
 * Folds the bodies a container visit finds into one WaterZoneQuery: flows and zone forces add up
 * and gravity factors multiply, while surface height, density, viscosity and liquid come from a
 * single water, the one with the greatest coverage.
 */
#include "gameObjects/waterZoneQuery.h"

#include "scene/objectTypes.h"
#include "scene/sceneObject.h"

namespace
{
void addWater(const WaterQueryBody& water, SceneObject* object, WaterZoneQuery& query)
{
   // Flow and surface height are sampled at the middle of the box's bottom face, not at its
   // centre.
   const Point3F centre((query.box.minExtents.x + query.box.maxExtents.x) * 0.5f,
                        (query.box.minExtents.y + query.box.maxExtents.y) * 0.5f, query.box.minExtents.z);
   const F32 coverage = water.getWaterCoverage(query.box);
   if (coverage == 0.0f)
      return;
   query.appliedForce += water.getFlow(centre);
   // The flow above counts even for a lesser water. With 0.5 stored, 0.4 stops here but another
   // 0.5 takes over.
   if (query.waterCoverage > coverage)
      return;
   query.waterCoverage = coverage;
   query.liquidType = water.getLiquidType();
   query.waterViscosity = water.getViscosity();
   query.waterDensity = water.getDensity();
   query.waterHeight = water.getSurfaceHeight(Point2F(centre.x, centre.y));
   query.waterObject = &water;
   query.waterSceneObject = object;
}

void addZone(const PhysicalZoneQueryBody& zone, WaterZoneQuery& query)
{
   if (!zone.isActive() || !zone.getZoneWorldBox().isOverlapped(query.box))
      return;
   query.gravityScale *= zone.getGravityMod();
   query.appliedForce += zone.getAppliedForce();
}
} // namespace

void waterAndZoneQueryCallback(SceneObject* object, void* query)
{
   WaterZoneQuery& into = *static_cast<WaterZoneQuery*>(query);
   const U32 type = object->getTypeMask();
   if (type & WaterObjectType)
   {
      if (const auto* water = dynamic_cast<const WaterQueryBody*>(object))
         addWater(*water, object, into);
   }
   else if (type & PhysicalZoneObjectType)
   {
      if (const auto* zone = dynamic_cast<const PhysicalZoneQueryBody*>(object))
         addZone(*zone, into);
   }
}
