#include "lighting/common/decalManager.h"

#include "gfx/gfxVertexTypes.h"

#include <cfloat>
#include <cmath>

DecalManager* DecalManager::instance = nullptr;
U32 DecalManager::addDecalAtCalls = 0;
F32 DecalManager::smDecalBias = 0.0015f;

DecalInstance* DecalManager::addDecalAt(const Point3F& position, const Point3F& normal, F32 rotation,
                                        DecalData* data, F32 size, U32 lifetimeMS, U32 flags)
{
   addDecalAtCalls++;
   if (!instance || !data || (!data->material && !data->matInstance))
      return nullptr;
   // Any direction across the normal will do: the rotation turns the decal about the normal.
   Point3F tangent = std::fabs(normal.z) < 0.9f ? mCross(normal, Point3F(0.0f, 0.0f, 1.0f))
                                                : mCross(normal, Point3F(1.0f, 0.0f, 0.0f));
   tangent.normalize();
   (void)lifetimeMS;
   return instance->addDecalInstance(position, normal, tangent, data, size, rotation, flags);
}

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
