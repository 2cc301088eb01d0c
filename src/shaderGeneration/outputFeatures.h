/*
 * Declares three shader features whose constructors attach the common Korvex library, so that the
 * code they write can rely on that include. Fog and visibility each have a vertex and a pixel part
 * and report their own resource counts, while the HDR feature overrides just the pixel part.
 */
#pragma once

// Features that finish a pass's colour: scene fog, visibility fades and HDR encoding.

#include "shaderGeneration/shaderFeature.h"

class FogFeat : public ShaderFeatureCommon
{
public:
   FogFeat() { attachKorvexLibrary(); }
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   // With LerpAlpha, colorAssignment mixes the target's rgb by the weight source's alpha instead
   // of overwriting it.
   BlendOp blendMode() override { return LerpAlpha; }
   String displayName() override { return "Fog"; }
};

class VisibilityFeat : public ShaderFeatureCommon
{
public:
   VisibilityFeat() { attachKorvexLibrary(); }
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   BlendOp blendMode() override { return None; }
   String displayName() override { return "Visibility"; }
};

class HDROut : public ShaderFeatureCommon
{
public:
   HDROut() { attachKorvexLibrary(); }
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   BlendOp blendMode() override { return None; }
   String displayName() override { return "HDR Output"; }
};
