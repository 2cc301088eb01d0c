/*
 * Three generator features joined by shader variable names rather than by calls: one shifts the
 * texture coordinate, one turns the normal map into wsNormal, and one writes wsNormal as a colour.
 * They have to run in that order to see each other's results.
 */
#pragma once

// Features that give the pixel shader its surface normal: tangent-space normal maps, parallax
// offsets and the packed world-space normal output.

#include "shaderGeneration/shaderFeature.h"

// Replaces the interpolated vertex normal; features that read wsNormal need no change when it is
// active.
class BumpFeat : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   void bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                        U32& texIndex) override;
   BlendOp blendMode() override { return LerpAlpha; }
   String displayName() override { return "Bumpmap"; }
};

// Takes over counting and binding the shared normal map from BumpFeat.
class ParallaxFeat : public ShaderFeatureCommon
{
public:
   // The pixel code calls parallaxOffset without defining it, so it depends on this library.
   ParallaxFeat() { attachKorvexLibrary(); }
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   void bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                        U32& texIndex) override;
   String displayName() override { return "Parallax"; }
};

// Uses the default resource counts, although without a normal map it connects wsNormal.
class NormalsOutFeat : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   BlendOp blendMode() override { return LerpAlpha; }
   String displayName() override { return "NormalsOut"; }
};
