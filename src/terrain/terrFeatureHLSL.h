#pragma once

// The terrain's shader features in HLSL: the base texture, the detail layers with their blend
// weights from the packed layer texture, pre-pass normal maps, the light map and the additive
// coverage of later passes. They share variables by name: "texCoord" from the base map,
// "layerSample", "detailBlend<k>" and "blendTotal" from the detail layers.

#include "shaderGeneration/shaderFeature.h"

class TerrainFeatHLSL : public ShaderFeatureCommon
{
protected:
   /// The pixel input "detCoord<k>" of the current layer.
   Var* detailCoordVar(Vector<ShaderComponent*>& components);
   /// The uniform "detailIdStrengthParallax<k>" of the current layer.
   Var* detailInfoUniform();
   /// The sampler "normalMap<k>" of the current layer.
   Var* normalMapSampler();
};

class TerrainBaseMapFeatHLSL : public TerrainFeatHLSL
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   String displayName() override { return "Terrain Base Texture"; }
};

class TerrainDetailMapFeatHLSL : public TerrainFeatHLSL
{
public:
   TerrainDetailMapFeatHLSL();
   ~TerrainDetailMapFeatHLSL() override;
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   String displayName() override { return "Terrain Detail Texture"; }

private:
   ShaderIncludeDependency* mKorvexInclude;
   ShaderIncludeDependency* mTerrainInclude;
};

class TerrainNormalMapFeatHLSL : public TerrainFeatHLSL
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   String displayName() override { return "Terrain Normal Texture"; }
};

class TerrainLightMapFeatHLSL : public TerrainFeatHLSL
{
public:
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   String displayName() override { return "Terrain Lightmap Texture"; }
};

class TerrainAdditiveFeatHLSL : public TerrainFeatHLSL
{
public:
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return "Terrain Additive"; }
};

/// Enrols the seven HLSL terrain features in the feature registry.
void enrolTerrainFeaturesHLSL();
