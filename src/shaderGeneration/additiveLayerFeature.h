#pragma once

// The additive layered material: two tinted texture layers scrolling over time, weighted by the
// vertex colour and a scrolling mask, shaped by a Fresnel-like term and raised by an emission
// gain; the result replaces the colour.

#include "shaderGeneration/gameEffectFeatures.h"

class SoftAnimatedAditiveFeat : public PrepassReaderFeature
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   void bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                        U32& texIndex) override;
   String displayName() override { return "Additive Layered Material"; }

   U32 prepassSlot = 0;
};
