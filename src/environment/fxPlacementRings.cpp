/*
 * Draws up to two elliptic bands as triangle strips whose alpha climbs along the strip, and works
 * out the angle they start at. Nothing is kept between calls: the caller holds the angle, hands it
 * to draw and gets the next one from advance.
 */
#include "environment/fxPlacementRings.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxStructs.h"
#include "gfx/primBuilder.h"
#include "scene/sceneManager.h"

#include <cmath>

namespace FxPlacementRings
{
namespace
{
void ring(F32 radiusX, F32 radiusY, F32 height, const ColorF& colour, U32 angle)
{
   // 360 steps of one degree, two vertices each (bottom and top of the band).
   ImmediatePrim::start(GFXTriangleStrip, 720);
   for (U32 step = 0; step < 360; step++)
   {
      // The angle moves the start of the strip, and the transparent end with it: at angle 90, step
      // 0 lies at (0, radiusY) with alpha 0 and step 359 at 89 degrees with alpha 1.
      const F32 radians = F32((step + angle) % 360) * 3.1415927f / 180.0f;
      const F32 x = std::cos(radians) * radiusX;
      const F32 y = std::sin(radians) * radiusY;
      ImmediatePrim::setColor4f(colour.red, colour.green, colour.blue, F32(step) / 359.0f);
      ImmediatePrim::addVertex3f(x, y, 0.0f);
      ImmediatePrim::addVertex3f(x, y, height);
   }
   ImmediatePrim::finish();
}
} // namespace

void draw(const MatrixF& transform, const Area& area, const ColorF& colour, U32 angle)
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
}

U32 advance(U32 angle, F32 dt)
{
   const F32 degrees = dt * 1000.0f;
   // The bounds keep the cast inside the range of U32; a negative or NaN dt gives a step of 0.
   const U32 step = degrees > 0.0f && degrees < 4.0e9f ? U32(degrees) : 0u;
   return (angle + step % 360u) % 360u;
}
} // namespace FxPlacementRings
