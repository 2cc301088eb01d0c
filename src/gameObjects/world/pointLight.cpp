/*
 * Keeps a light's shape in its own fields and derives the rest from them: updateLightInfo copies
 * radius, range and cone into the LightInfo and fits a unit object box scaled to the light's
 * reach. setScale runs the other way, turning an editor scale into those fields and marking them
 * for sending. packUpdate and unpackUpdate carry them ahead of the base class's part.
 */
#include "gameObjects/world/pointLight.h"

#include "core/stream/bitStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxStructs.h"
#include "lighting/lightInfo.h"
#include "math/mMathFn.h"
#include "platform/moduleApi.h"

#include <algorithm>
#include <cmath>

namespace
{
/// Alpha-blended, depth-tested without writing, both sides.
GFXRenderStateDesc vizDesc()
{
   GFXRenderStateDesc desc;
   desc.zEnable = true;
   desc.zWriteEnable = false;
   desc.cullMode = GFXCullNone;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   return desc;
}

ColorI vizColor(const ColorF& color)
{
   // Adding 0.5 rounds to the nearest step, so 0.5 becomes 128; an alpha of 16 out of 255 leaves
   // the shape about 6% opaque.
   return ColorI(U8(color.red * 255.0f + 0.5f), U8(color.green * 255.0f + 0.5f),
                 U8(color.blue * 255.0f + 0.5f), 16);
}

void copyCommon(LightInfo* light, const ColorF& color, F32 brightness, bool castShadows, F32 priority)
{
   light->mColor = color;
   light->mBrightness = brightness;
   light->mCastShadows = castShadows;
   light->mPriority = priority;
}
} // namespace

KORVEX_MODULE_API PointLight::PointLight()
{
   mLight->setType(LightInfo::Point);
}

void PointLight::updateLightInfo()
{
   mLight->mOwner = this;
   mLight->mTransform = getRenderTransform();
   mLight->mRange.set(mRadius, mRadius, mRadius);
   copyCommon(mLight, mColor, mBrightness, mCastShadows, mPriority);
   // The radius goes into the scale, so the box stays a unit cube. The scale field is written
   // directly, since setScale would set the radius again and mark the light for another update.
   mObjBox = Box3F(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f));
   mObjScale.set(mRadius, mRadius, mRadius);
   setTransform(mObjToWorld);
}

void PointLight::setScale(const Point3F& scale)
{
   mRadius = (scale.x + scale.y + scale.z) / 3.0f;
   markDirtyBits(UpdateMask);
   SceneObject::setScale(Point3F(mRadius, mRadius, mRadius));
}

void PointLight::renderLightViz()
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   device->drawUtilOnDemand()->drawSphere(vizDesc(), mRadius, getRenderTransform().getPosition(),
                                          vizColor(mColor));
}

U32 PointLight::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   if (stream->putFlag(mask & UpdateMask))
      stream->writeF32(mRadius);
   return Parent::packUpdate(connection, mask, stream);
}

void PointLight::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   // Reads in packUpdate's order, flag, radius, then the parent's part; any other order would
   // misread the rest of the stream.
   if (stream->getFlag())
      stream->readF32(mRadius);
   Parent::unpackUpdate(connection, stream);
}

KORVEX_MODULE_API SpotLight::SpotLight()
{
   mLight->setType(LightInfo::Spot);
}

void SpotLight::updateLightInfo()
{
   mLight->mOwner = this;
   mLight->mTransform = mObjToWorld;
   mRange = std::max(mRange, 0.05f);
   mLight->mRange.set(mRange, mRange, mRange);
   copyCommon(mLight, mColor, mBrightness, mCastShadows, mPriority);
   // The outer angle gets its minimum first, so that the inner one is held to the final value.
   mOuterConeAngle = std::max(mOuterConeAngle, 0.01f);
   mInnerConeAngle = std::min(mInnerConeAngle, mOuterConeAngle);
   mLight->mInnerConeAngle = mInnerConeAngle;
   mLight->mOuterConeAngle = mOuterConeAngle;
   const F32 side = std::sin(mDegToRad(mOuterConeAngle / 2.0f)) * mRange;
   // The light sits on the box's near face and reaches only towards positive y. With range 10 and
   // outer angle 45, side is sin(22.5 degrees) * 10, about 3.8.
   mObjBox = Box3F(Point3F(-1.0f, 0.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f));
   mObjScale.set(side, mRange, side);
   setTransform(mObjToWorld);
}

void SpotLight::setScale(const Point3F& scale)
{
   mRange = std::max(scale.y, 0.05f);
   // A base above the range would give asin a value over 1 and so NaN; the 0.05 minimums keep the
   // divisor off zero. Scale (5, 10, 5) gives asin(0.5), 30 degrees, so an outer angle of 60,
   // which updateLightInfo turns back into a side of 5.
   F32 base = std::min((scale.z + scale.x) * 0.5f, mRange);
   base = std::max(base, 0.05f);
   mOuterConeAngle = mRadToDeg(std::asin(base / mRange)) * 2.0f;
   mInnerConeAngle = std::min(mInnerConeAngle, mOuterConeAngle);
   markDirtyBits(UpdateMask);
   SceneObject::setScale(Point3F(base, mRange, base));
}

void SpotLight::renderLightViz()
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   const MatrixF& transform = getRenderTransform();
   const Point3F tip = transform.getPosition();
   const Point3F base = tip + transform.getColumn(1) * mRange;
   const F32 radius = std::sin(mDegToRad(mOuterConeAngle / 2.0f)) * mRange;
   device->drawUtilOnDemand()->drawCone(vizDesc(), base, tip, radius, vizColor(mColor));
}

U32 SpotLight::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   if (stream->putFlag(mask & UpdateMask))
   {
      stream->writeF32(mRange);
      stream->writeF32(mInnerConeAngle);
      stream->writeF32(mOuterConeAngle);
   }
   return Parent::packUpdate(connection, mask, stream);
}

void SpotLight::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   if (stream->getFlag())
   {
      stream->readF32(mRange);
      stream->readF32(mInnerConeAngle);
      stream->readF32(mOuterConeAngle);
   }
   Parent::unpackUpdate(connection, stream);
}
