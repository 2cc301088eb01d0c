// Fuzz target: a light's extension updates from a server, read by a client. The first byte picks
// the light's type (point, spot, directional, or one no light has); the rest is the update of its
// light-map and shadow settings. Whatever arrives, the shadow settings end validated: a shadow type
// that fits the light, 1 to 4 splits, a power-of-two texture size within the light's limit, and a
// shadow map whose best texture size stays within that limit.

#include "core/stream/bitStream.h"
#include "core/util/frameScratch.h"
#include "lighting/lightInfo.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/shadowMapParams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
void check(bool condition)
{
   if (!condition)
      abort();
}

void checkValidated(const LightInfo& light, const ShadowMapParams& params)
{
   switch (light.mType)
   {
   case LightInfo::Point:
      check(params.shadowType >= ShadowType_Paraboloid && params.shadowType <= ShadowType_CubeMap);
      check(params.numSplits == 1);
      break;
   case LightInfo::Spot:
      check(params.shadowType == ShadowType_Spot);
      check(params.numSplits == 1);
      break;
   case LightInfo::Vector:
      check(params.shadowType == ShadowType_PSSM);
      check(params.numSplits >= 1 && params.numSplits <= 4);
      break;
   default:
      break;
   }
   const S32 size = params.texSize;
   check(size >= 32 && size <= params.sizeLimit() && (size & (size - 1)) == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   // Strings read from the stream (the cookie texture name) take their buffer from the scratch.
   if (!FrameScratch::isInitialized())
      FrameScratch::init(1u << 20);
   if (size < 1 || size > 512)
      return 0;
   LightInfo light;
   light.mType = S32(data[0] % 4);
   light.mCastShadows = true;
   light.mRange.set(10.0f, 10.0f, 10.0f);
   light.addExtension(new LightMapParams);
   ShadowMapParams* params = new ShadowMapParams(&light);
   light.addExtension(params);

   std::vector<U8> body(data + 1, data + size);
   body.resize(body.size() + 64, 0);
   BitStream stream(body.data(), S32(body.size()));
   light.unpackExtensions(&stream);
   checkValidated(light, *params);

   // A second update on top of the first, as the next packet would bring.
   BitStream again(body.data(), S32(body.size()));
   light.unpackExtensions(&again);
   checkValidated(light, *params);

   if (LightShadowMap* map = params->getOrCreateShadowMap())
   {
      const U32 best = map->getBestTexSize(map->sizeMultiplier());
      check(best >= 16 && best <= U32(params->sizeLimit()));
   }
   return 0;
}
