#pragma once

// Ring-shaped render helpers whose shape comes from dynamic fields of their CustomMaterials
// ("segmentCount", "radius", "height", "pulseSpeed", "pulseSize"): the waypoint ring (a standing
// band around a point with a short arc of a second band spinning around it) and the unit radius
// ring (a flat annulus). Main thread only.

#include "console/simObject.h"
#include "core/util/vector.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "math/mPoint3.h"

class CustomMaterial;
class MatInstance;
class SceneRenderState;
struct MaterialParameterHandle;

/// The band: 2 × segments + 2 vertices from the start angle to the end angle, bottom and top.
void buildBandVertices(Vector<GFXVertexPT>& out, S32 segments, F32 radius, F32 height, F32 startAngle,
                       F32 endAngle);
/// The strip indices 0 .. 2 × segments + 1 (2 × segments triangles).
void buildBandIndices(Vector<U16>& out, S32 segments);
/// The annulus: 2 × segments vertices, inner then outer at each step.
void buildAnnulusVertices(Vector<GFXVertexPT>& out, S32 segments, F32 innerRadius, F32 outerRadius);
/// 0 .. 2 × segments - 1, then 0 and 1 to close the strip.
void buildAnnulusIndices(Vector<U16>& out, S32 segments);

/// A material's "segmentCount": 32 when absent; with 'validate' a count not above 2 is reported
/// and becomes 32. Counts are capped where 16-bit indices end.
S32 ringSegmentCount(SimObject* material, bool validate);

/// One triangle strip in a static vertex and primitive buffer.
struct RingGeometry
{
   GFXVertBufferRef vertices;
   GFXPrimBufferRef primitives;
   U32 vertexCount = 0;
   U32 triangleCount = 0;
   bool upload(const Vector<GFXVertexPT>& points, const Vector<U16>& indices);
};

class WaypointRingRender
{
public:
   WaypointRingRender() = default;
   ~WaypointRingRender();
   WaypointRingRender(const WaypointRingRender&) = delete;
   WaypointRingRender& operator=(const WaypointRingRender&) = delete;

   void setMaterials(const char* bandName, const char* pulseName);
   /// Submits the band at the position and the pulse turned by time × pulse speed (radians).
   void render(SceneRenderState* state, const Point3F& position, F32 time, const F32 colour[4]);

   F32 pulseSpeed() const { return mPulseSpeed; }
   const RingGeometry& band() const { return mBand; }
   const RingGeometry& pulse() const { return mPulse; }

private:
   void releaseMaterials();
   /// One mesh instance of the part, typed "Translucent" when its material is.
   void submit(SceneRenderState* state, const RingGeometry& part, MatInstance* instance,
               const MatrixF& transform);

   StringTableEntry mBandName = nullptr;
   MatInstance* mBandInstance = nullptr;
   SimObjectPtr<CustomMaterial> mBandMaterial;
   MaterialParameterHandle* mBandColour = nullptr;
   StringTableEntry mPulseName = nullptr;
   MatInstance* mPulseInstance = nullptr;
   SimObjectPtr<CustomMaterial> mPulseMaterial;
   MaterialParameterHandle* mPulseColour = nullptr;
   RingGeometry mBand;
   RingGeometry mPulse;
   F32 mPulseSpeed = 1.0f;
};

class UnitRadiusRing
{
public:
   UnitRadiusRing() = default;
   ~UnitRadiusRing();
   UnitRadiusRing(const UnitRadiusRing&) = delete;
   UnitRadiusRing& operator=(const UnitRadiusRing&) = delete;

   void setMaterial(const char* name);
   /// The pulse phase moves on by seconds × pulse speed, wrapped once when it passes 1.
   void advancePulse(F32 seconds);
   const RingGeometry& geometry() const { return mGeometry; }
   F32 pulseSpeed() const { return mPulseSpeed; }
   StringTableEntry materialName() const { return mName; }
   /// Whether the material was found and its instance made.
   bool hasMaterial() const { return mInstance != nullptr; }
   F32 pulsePhase = 0.0f;

private:
   StringTableEntry mName = nullptr;
   MatInstance* mInstance = nullptr;
   SimObjectPtr<CustomMaterial> mMaterial;
   RingGeometry mGeometry;
   F32 mPulseSpeed = 1.0f;
   MaterialParameterHandle* mRadius = nullptr;
   MaterialParameterHandle* mColour = nullptr;
   MaterialParameterHandle* mPulseOffsetScale = nullptr;
};
