#pragma once

// The container query that gathers what water bodies and physical zones do to an object's box: the
// water covering it most (with its surface, density, viscosity and liquid), the water flows and zone
// forces pushing it, and the zones' gravity factors. Objects updating their container information run
// it with SceneContainer::visitObjectsInBox over their world box.

#include "core/util/str.h"
#include "math/mBox.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "scene/objectTypes.h"

class SceneObject;
class WaterObject;

/// What the query asks of a water body; water objects implement it.
class WaterQueryBody
{
public:
   virtual ~WaterQueryBody() = default;
   /// How much of the box the water covers, 0 to 1.
   virtual F32 getWaterCoverage(const Box3F& box) const = 0;
   /// The water's flow at a point.
   virtual Point3F getFlow(const Point3F& point) const = 0;
   /// The height of the surface above a point of the ground plane.
   virtual F32 getSurfaceHeight(const Point2F& point) const = 0;
   virtual const String& getLiquidType() const = 0;
   virtual F32 getViscosity() const = 0;
   virtual F32 getDensity() const = 0;
   /// Whether a world point is in the water.
   virtual bool isUnderwater(const Point3F& point) const = 0;
   /// The water body as the object game objects remember standing in; null for others.
   virtual WaterObject* asWaterObject() const { return nullptr; }
};

/// What the query asks of a physical zone; physical zones implement it.
class PhysicalZoneQueryBody
{
public:
   virtual ~PhysicalZoneQueryBody() = default;
   virtual bool isActive() const = 0;
   virtual const Box3F& getZoneWorldBox() const = 0;
   virtual F32 getGravityMod() const = 0;
   virtual const Point3F& getAppliedForce() const = 0;
};

/// The query's user data: the caller fills the box and mass and starts the rest at these values.
struct WaterZoneQuery
{
   Box3F box;
   F32 mass = 0.0f;
   F32 waterCoverage = 0.0f;
   F32 waterHeight = 0.0f;
   F32 waterDensity = 0.0f;
   F32 waterViscosity = 0.0f;
   String liquidType;
   F32 gravityScale = 1.0f;
   Point3F appliedForce = Point3F(0.0f, 0.0f, 0.0f);
   const WaterQueryBody* waterObject = nullptr;
   /// The same water as the scene object it is.
   SceneObject* waterSceneObject = nullptr;
};

/// The type mask the query visits: water and physical zones.
constexpr U32 WaterZoneQueryMask = WaterObjectType | PhysicalZoneObjectType;

/// The container callback: 'query' is a WaterZoneQuery. Water bodies and physical zones add their
/// part; other objects are ignored.
void waterAndZoneQueryCallback(SceneObject* object, void* query);
