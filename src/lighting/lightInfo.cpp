/*
 * Keeps each light's extensions in an array indexed by small type ids, which are handed out by
 * name as the type objects are constructed, and derives the light's transform and projection from
 * its direction, range and cone. Packing and unpacking walk that array in id order and write no
 * tag or length of their own, so both ends of a stream must hold the same extensions under the
 * same order of ids.
 */
#include "lighting/lightInfo.h"

#include "core/stream/bitStream.h"
#include "materials/matInstance.h"
#include "math/mFrustum.h"
#include "math/mMathFn.h"
#include "math/mathUtils.h"

#include <cmath>
#include <string>
#include <unordered_map>

namespace
{
std::unordered_map<std::string, U32>& extensionTypes()
{
   // Local to the function so that it exists on first use: type objects are constructed during
   // static initialisation, possibly from several source files in an unspecified order.
   static std::unordered_map<std::string, U32> types;
   return types;
}
} // namespace

LightInfoExType::LightInfoExType(const char* name)
{
   std::unordered_map<std::string, U32>& types = extensionTypes();
   auto found = types.find(name);
   if (found != types.end())
   {
      mTypeIndex = found->second;
      return;
   }
   // Names are never removed, so the map's size is the next free id: with two names stored, a
   // third new one gets 2. The size must be read before the insertion.
   mTypeIndex = U32(types.size());
   types.emplace(name, mTypeIndex);
}

// The light-map parameters take their id before the shadow parameters.
const LightInfoExType LightMapParams::Type("LightMapParams");
const LightInfoExType ShadowMapParamsType("ShadowMapParams");

// Shadow materials keep their hooks under this type.
static const MatHookTypeId sShadowMapHookType("ShadowMap");

GFX_ImplementTextureProfile(ShadowMapProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::Pooled | GFXTexProfile::RenderTarget | GFXTexProfile::NoDownscale,
                            GFXTexProfile::NONE);
GFX_ImplementTextureProfile(ShadowMapZProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::Pooled | GFXTexProfile::ZTarget | GFXTexProfile::NoMipmap |
                                GFXTexProfile::NoDownscale,
                            GFXTexProfile::NONE);
GFX_ImplementTextureProfile(ShadowMapTexProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::Dynamic | GFXTexProfile::NoDownscale, GFXTexProfile::NONE);
GFX_ImplementTextureProfile(BLProjectedShadowProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::Pooled | GFXTexProfile::RenderTarget | GFXTexProfile::NoDownscale,
                            GFXTexProfile::NONE);
GFX_ImplementTextureProfile(BLProjectedShadowZProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::Pooled | GFXTexProfile::ZTarget | GFXTexProfile::NoDownscale,
                            GFXTexProfile::NONE);

LightInfo::~LightInfo()
{
   deleteAllLightInfoEx();
}

void LightInfo::addExtension(LightInfoEx* extension)
{
   const U32 index = extension->getType();
   // Ids may arrive in any order. Adding id 1 to an empty light leaves a null in slot 0, which is
   // why the loops over the array test each entry.
   while (mExtended.size() <= index)
      mExtended.push_back(nullptr);
   delete mExtended[index];
   mExtended[index] = extension;
}

LightInfoEx* LightInfo::getExtension(U32 typeId) const
{
   return typeId < mExtended.size() ? mExtended[typeId] : nullptr;
}

void LightInfo::setType(S32 type)
{
   mType = type;
   for (LightInfoEx* extension : mExtended)
      if (extension)
         extension->lightTypeChanged();
}

void LightInfo::deleteAllLightInfoEx()
{
   for (LightInfoEx* extension : mExtended)
      delete extension;
   mExtended.clear();
}

void LightInfo::setDirection(const VectorF& direction)
{
   VectorF unit = direction;
   unit.normalize();
   // The position is saved before the basis is written into the transform and put back afterwards,
   // so turning a light never moves it.
   const Point3F position = mTransform.getPosition();
   MathUtils::basisFromVectorAsY(unit, &mTransform);
   mTransform.setPosition(position);
}

void LightInfo::getWorldToLightProj(MatrixF* out) const
{
   MatrixF inverse = mTransform;
   inverse.inverse();
   if (mType != Spot)
   {
      *out = inverse;
      return;
   }
   // The outer cone angle is the full opening in degrees. A range of 50 gives a near plane at 0.5
   // and a far plane at 50; the inverse transform applies first, then the projection.
   const F32 fov = mDegToRad(mOuterConeAngle);
   MatrixF projection;
   makePerspectiveProjectionFov(&projection, fov, 1.0f, mRange.x / 100.0f, mRange.x, true);
   *out = projection * inverse;
}

void LightInfo::packExtensions(BitStream* stream) const
{
   for (LightInfoEx* extension : mExtended)
      if (extension)
         extension->packUpdate(stream);
}

void LightInfo::unpackExtensions(BitStream* stream)
{
   for (LightInfoEx* extension : mExtended)
      if (extension)
         extension->unpackUpdate(stream);
}

void LightInfoList::removeLight(LightInfo* light)
{
   // The index stays put after a removal because the entry moved in may match too. Removing A from
   // A, B, A first moves the last A into slot 0, then B, leaving just B; the order of the list is
   // not kept.
   for (U32 i = 0; i < size();)
   {
      if ((*this)[i] == light)
      {
         (*this)[i] = back();
         pop_back();
      }
      else
         i++;
   }
}

void LightMapParams::packUpdate(BitStream* stream) const
{
   stream->putFlag(representedInLightmap);
   stream->putFlag(includeLightmappedGeometryInShadow);
   stream->writeColorF(shadowDarkenColor);
}

void LightMapParams::unpackUpdate(BitStream* stream)
{
   representedInLightmap = stream->getFlag();
   includeLightmappedGeometryInShadow = stream->getFlag();
   stream->readColorF(shadowDarkenColor);
   shadowDarkenColor.alpha = -1.0f;
}
