/*
 * Tests whether a spot on the map can take a placement, filters received floats, and draws and
 * turns the bands that show a placement area. findGround reports its result through the caller's
 * hit record, which also carries the point and normal for placing the object. The ring code keeps
 * no state of its own: render changes the angle its caller owns.
 */
#include "environment/fxReplication.h"

#include "core/stream/bitStream.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxStructs.h"
#include "gfx/primBuilder.h"
#include "scene/sceneManager.h"

#include <cmath>

namespace FxReplication
{
bool findGround(SceneContainer& container, F32 x, F32 y, const Allowed& allowed, RayHitInfo* hit)
{
   const Point3F start(x, y, 2000.0f);
   const Point3F end(x, y, -2000.0f);
   const U32 ground = TerrainObjectType | WallObjectType | StaticShapeObjectType;
   hit->clear();
   // Water is in the mask even when it is not allowed, so that a spot under water is refused
   // instead of passing as dry ground.
   if (!container.traceRay(start, end, ground | WaterObjectType, hit) || !hit->object)
      return false;
   const U32 type = hit->object->getTypeMask();
   if ((type & TerrainObjectType) && !allowed.terrain)
      return false;
   if ((type & WallObjectType) && !allowed.interiors)
      return false;
   if ((type & StaticShapeObjectType) && !allowed.statics)
      return false;
   if (type & WaterObjectType)
   {
      if (!allowed.water)
         return false;
      if (!allowed.waterSurface)
      {
         RayHitInfo below;
         if (!container.traceRay(start, end, ground, &below))
            return false;
         *hit = below;
      }
   }
   // The sine of 90 - slope is the cosine of the slope, which is the z of a unit normal tilted by
   // that angle. A slope of 30 asks for z >= sin(60) = 0.866. After the second ray this is the
   // normal of the ground below the water.
   return hit->normal.z >= std::sin(F32(90 - allowed.slope) * 3.1415927f / 180.0f);
}

void readFinite(BitStream* stream, F32* field)
{
   F32 value = 0.0f;
   stream->readF32(value);
   if (std::isfinite(value))
      *field = value;
}
bool isFinite(const MatrixF& matrix)
{
   for (U32 i = 0; i < 16; i++)
      if (!std::isfinite(matrix[i]))
         return false;
   return true;
}
} // namespace FxReplication

namespace FxPlacementRings
{
namespace
{
void ring(F32 radiusX, F32 radiusY, F32 height, const ColorF& colour, U32 angle)
{
   // 360 steps of one degree, each the band's bottom and top vertex, centred on the replicator.
   ImmediatePrim::start(GFXTriangleStrip, 720);
   for (U32 step = 0; step < 360; step++)
   {
      // The minus sign runs the strip clockwise seen from +z: at angle 90, step 0 lies at (0,
      // -radiusY).
      const F32 radians = -F32(step + angle) * 3.1415927f / 180.0f;
      const F32 x = std::cos(radians) * radiusX;
      const F32 y = std::sin(radians) * radiusY;
      ImmediatePrim::setColor4f(colour.red, colour.green, colour.blue, F32(step) / 360.0f);
      ImmediatePrim::addVertex3f(x, y, -height * 0.5f);
      ImmediatePrim::addVertex3f(x, y, height * 0.5f);
   }
   ImmediatePrim::finish();
}
} // namespace

void render(const MatrixF& transform, const Area& area, const ColorF& colour, U32& angle, F32 dt)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !SceneManager::isEditorEnabled())
      return;
   GFXRenderStateDesc desc;
   desc.setCulling(GFXCullNone);
   desc.setDepthTest(true, false);
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   device->applyStateBlock(device->stateBlockFor(desc));
   device->pushWorldMatrix();
   device->multiplyWorld(transform);
   if (area.outerX != 0.0f || area.outerY != 0.0f)
      ring(area.outerX, area.outerY, area.height, colour, angle);
   if (area.innerX != 0.0f || area.innerY != 0.0f)
      ring(area.innerX, area.innerY, area.height, colour, angle);
   device->popWorldMatrix();
   // Turned only after drawing, so both bands of a frame share one angle.
   angle = advance(angle, dt);
}

U32 advance(U32 angle, F32 dt)
{
   const F32 degrees = dt * 1000.0f;
   // With angle 350 and dt 0.25 the step is 250, and 600 modulo 360 gives 240.
   const U32 step = degrees > 0.0f && degrees < 4.0e9f ? U32(degrees) : 0u;
   return (angle + step % 360u) % 360u;
}
} // namespace FxPlacementRings
