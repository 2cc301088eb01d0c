#pragma once

// Small steps both languages' terrain features take.

#include "core/util/str.h"
#include "gfx/gfxDevice.h"
#include "shaderGeneration/featureSet.h"
#include "shaderGeneration/featureType.h"

namespace TerrFeature
{
/// The blend guards need dynamic branching, which shader model 3 brings.
inline bool pixelShaderHasBranches()
{
   GFXDevice* device = GFXDevice::get();
   return device && device->shaderModelVersion() >= 3.0f;
}

inline bool isPrePass(const FeatureData& fd)
{
   return fd.features.contains(MFT_PrePassConditioner);
}

/// "name<index>".
inline String indexed(const char* name, S32 index)
{
   return String::formatted("%s%d", name, index);
}

/// Layer k is the first of a run of layers with the feature (k is 0 or layer k - 1 lacks it).
inline bool firstOfRun(const FeatureData& fd, const MaterialFeatureType& type, S32 k)
{
   return k == 0 || !fd.features.contains(type, k - 1);
}
} // namespace TerrFeature
