#include "lighting/common/decalManager.h"

#include "gfx/gfxVertexTypes.h"

#include <cfloat>

DecalManager* DecalManager::instance = nullptr;

F32 DecalInstance::pixelSize(U32 viewportHeight, const Point3F& cameraPosition, F32 worldToScreenScaleY) const
{
   if (!data || data->fadeStartPixelSize < 0.0f)
      return FLT_MAX;
   const F32 distance = (position - cameraPosition).len() - size * 0.5f;
   if (distance <= 0.0f)
      return FLT_MAX;
   return size / distance * worldToScreenScaleY * F32(viewportHeight) / 300.0f;
}

const GFXVertFormat* DecalVertex::format()
{
   return GFXVertexPNTT::format();
}
