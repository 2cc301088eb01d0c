/*
 * Holds one light's shadow settings, fits them to the light's type, and builds the shadow map and
 * cookie textures on demand. The constructor, set and unpackUpdate all end in validate, so the
 * choice of map that follows sees a kind that suits the light. The map is owned here and is made
 * by the first getOrCreateShadowMap that finds the light casting shadows. packUpdate and
 * unpackUpdate are the two halves of one format and must handle the same fields in the same order.
 */
#include "lighting/shadowMap/shadowMapParams.h"

#include "console/console.h"
#include "core/stream/bitStream.h"
#include "core/util/path.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/pssmLightShadowMap.h"

#include <cmath>

const LightInfoExType& ShadowMapParams::Type = ShadowMapParamsType;

namespace
{
/// The next power of two above a size that is not one; 0 and below give 4.
S64 nextPowerOfTwo(S64 size)
{
   if (size <= 0)
      return 4;
   // A power of two has a single bit set, so 512 & 511 is 0 and 512 is returned as it is, while
   // 500 goes on to the loop and also gives 512. S64 leaves room for sizes near the S32 maximum,
   // whose next power is 2^31.
   if ((size & (size - 1)) == 0)
      return size;
   S64 power = 1;
   while (power <= size)
      power <<= 1;
   return power;
}
} // namespace

ShadowMapParams::ShadowMapParams(LightInfo* light) : mLight(light)
{
   // The member defaults are a spot type with 4 splits; for a point light this turns them into a
   // single-pass dual paraboloid with 1 split.
   validate();
}

ShadowMapParams::~ShadowMapParams()
{
   delete mShadowMap;
}

void ShadowMapParams::set(const LightInfoEx* other)
{
   // Null or another kind of extension leaves the settings untouched.
   const ShadowMapParams* params = dynamic_cast<const ShadowMapParams*>(other);
   if (!params)
      return;
   // Only settings are copied. The light, the map and the loaded cookies stay this object's own,
   // and the cookie getters notice a new name at their next call.
   texSize = params->texSize;
   cookie = params->cookie;
   attenuationRatio = params->attenuationRatio;
   shadowType = params->shadowType;
   overDarkFactor = params->overDarkFactor;
   shadowDistance = params->shadowDistance;
   shadowSoftness = params->shadowSoftness;
   numSplits = params->numSplits;
   logWeight = params->logWeight;
   fadeStartDistance = params->fadeStartDistance;
   lastSplitTerrainOnly = params->lastSplitTerrainOnly;
   validate();
}

S32 ShadowMapParams::sizeLimit() const
{
   if (!mLight || mLight->mType != LightInfo::Vector)
      return 4096;
   if (numSplits == 1)
      return 4096;
   return numSplits == 3 ? 1024 : 2048;
}

void ShadowMapParams::validate()
{
   // Settings without a light are treated as a point light's.
   const S32 lightType = mLight ? mLight->mType : LightInfo::Point;
   switch (lightType)
   {
   case LightInfo::Point:
      // Point lights take the paraboloid and cube kinds only; anything else (a spot or PSSM type,
      // or a value from the wire that names no kind) renders a single-pass dual paraboloid.
      if (shadowType < ShadowType_Paraboloid || shadowType > ShadowType_CubeMap)
         shadowType = ShadowType_DualParaboloidSinglePass;
      break;
   case LightInfo::Spot:
      shadowType = ShadowType_Spot;
      break;
   case LightInfo::Vector:
      shadowType = ShadowType_PSSM;
      break;
   default:
      break;
   }

   // Has to come before the size is fitted, because sizeLimit reads numSplits.
   if (lightType == LightInfo::Vector)
      numSplits = numSplits < 1 ? 1 : (numSplits > 4 ? 4 : numSplits);
   else
      numSplits = 1;

   // Rounds up, then clamps. A directional light with 3 splits and a size of 1500 goes to 2048 and
   // then down to 1024; a size of 0 becomes 4 and then 32. The bounds are powers of two
   // themselves, so the result is one too.
   const S64 size = nextPowerOfTwo(texSize);
   const S64 limit = sizeLimit();
   texSize = S32(size < 32 ? 32 : (size > limit ? limit : size));
}

LightShadowMap* ShadowMapParams::getOrCreateShadowMap()
{
   // An existing map is returned even if the light has stopped casting shadows; that flag only
   // decides whether a new one is made.
   if (mShadowMap || !mLight || !mLight->mCastShadows)
      return mShadowMap;
   switch (mLight->mType)
   {
   case LightInfo::Spot:
      mShadowMap = new SingleLightShadowMap(mLight);
      break;
   case LightInfo::Vector:
      mShadowMap = new PSSMLightShadowMap(mLight);
      break;
   case LightInfo::Point:
      if (shadowType == ShadowType_CubeMap)
         mShadowMap = new CubeLightShadowMap(mLight);
      else if (shadowType == ShadowType_Paraboloid)
         mShadowMap = new ParaboloidLightShadowMap(mLight);
      else
         mShadowMap = new DualParaboloidLightShadowMap(mLight);
      break;
   default:
      break;
   }
   return mShadowMap;
}

GFXTexHandle ShadowMapParams::getCookieTex()
{
   if (cookie.chars()[0] == 0)
   {
      mCookieTex.free();
      mCookieTexName = String();
      return mCookieTex;
   }
   // Loads on a changed name, and also whenever the handle is empty, so a texture that failed to
   // load is tried again at the next call.
   if (!mCookieTex || mCookieTexName != cookie)
   {
      mCookieTex.assignFromFile(cookie, &GFXDefaultStaticDiffuseProfile, "ShadowMapParams::getCookieTex()");
      mCookieTexName = cookie;
   }
   return mCookieTex;
}

GFXCubemap* ShadowMapParams::getCookieCubeTex()
{
   if (cookie.chars()[0] == 0)
   {
      mCookieCubeTex = nullptr;
      mCookieCubeName = String();
      return nullptr;
   }
   // A missing file is reported once per name, not at every draw.
   if (mCookieCubeName != cookie)
   {
      // Cube maps come only from DDS files: a name without an extension means the DDS one.
      const Korvex::Path path(cookie);
      if (!mCookieCubeTex.load(path.extensionPart().hasNoChars() ? cookie + ".dds" : cookie))
         Con::errorPrintf("ShadowMapParams::getCookieCubeTex - no cube map in \"%s\"", cookie.chars());
      // Remembered after a failure as well, and without the added extension, so that the
      // comparison with cookie above holds next time.
      mCookieCubeName = cookie;
   }
   return mCookieCubeTex.get();
}

void ShadowMapParams::packUpdate(BitStream* stream) const
{
   stream->writeIntBits(U32(shadowType) & 0xFF, 8);
   stream->writeF32(attenuationRatio.x);
   stream->writeF32(attenuationRatio.y);
   stream->writeF32(attenuationRatio.z);
   stream->writeU32(U32(texSize));
   stream->writeStringObject(cookie);
   stream->writeU32(U32(numSplits));
   stream->writeF32(logWeight);
   stream->writeF32(overDarkFactor.x);
   stream->writeF32(overDarkFactor.y);
   stream->writeF32(overDarkFactor.z);
   stream->writeF32(overDarkFactor.w);
   stream->writeF32(fadeStartDistance);
   stream->putFlag(lastSplitTerrainOnly);
   stream->writeF32(shadowDistance);
   stream->writeF32(shadowSoftness);
}

void ShadowMapParams::unpackUpdate(BitStream* stream)
{
   const S32 type = S32(stream->readIntBits(8));
   // The class of the map was chosen from the old type, so the map is deleted here and the next
   // getOrCreateShadowMap builds one that fits.
   if (type != shadowType && mShadowMap)
   {
      delete mShadowMap;
      mShadowMap = nullptr;
   }
   shadowType = type;
   stream->readF32(attenuationRatio.x);
   stream->readF32(attenuationRatio.y);
   stream->readF32(attenuationRatio.z);
   stream->readU32(texSize);
   stream->readStringObject(&cookie);
   stream->readU32(numSplits);
   stream->readF32(logWeight);
   stream->readF32(overDarkFactor.x);
   stream->readF32(overDarkFactor.y);
   stream->readF32(overDarkFactor.z);
   stream->readF32(overDarkFactor.w);
   stream->readF32(fadeStartDistance);
   lastSplitTerrainOnly = stream->getFlag();
   stream->readF32(shadowDistance);
   stream->readF32(shadowSoftness);
   // A peer's values are fitted like a script's before anything uses them.
   validate();
}
