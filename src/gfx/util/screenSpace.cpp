/*
 * Expresses a pixel rectangle as fractions of its target: in a 200 by 100 target, position (50,
 * 25) and size 100 by 50 give (0.25, 0.25, 0.5, 0.5). Both target dimensions must be above 0,
 * since they are divisors.
 */
#include "gfx/util/screenSpace.h"

#include "gfx/gfxDevice.h"

bool computeTargetParams(const Point2I& targetSize, const RectI& rect, Point4F& params)
{
   const F32 width = F32(targetSize.x);
   const F32 height = F32(targetSize.y);
   params.x = F32(rect.point.x) / width;
   params.y = F32(rect.point.y) / height;
   params.z = F32(rect.extent.x) / width;
   params.w = F32(rect.extent.y) / height;
   const bool halfTexel = GFXDevice::get()->needsHalfTexelOffset();
   if (halfTexel)
   {
      params.x += 0.5f / width;
      params.y += 0.5f / height;
   }
   return halfTexel;
}
