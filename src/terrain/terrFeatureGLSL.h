#pragma once

// The terrain's shader features in GLSL. They write what the HLSL set writes in GLSL syntax, with
// the differences of this language's set: the blend total is a sum, the pre-pass writes detail
// code only for normal-mapped layers, and parallax is a feature of its own that offsets a layer's
// detail coordinate before the layer samples it.

#include "shaderGeneration/shaderFeature.h"

class TerrainFeatGLSL : public ShaderFeatureCommon
{
protected:
   /// The pixel input "outDetCoord<k>" of the current layer.
   Var* detailCoordVar(Vector<ShaderComponent*>& components);
   /// The uniform "detailIdStrengthParallax<k>" of the current layer.
   Var* detailInfoUniform();
   /// The sampler "normalMap<k>" of the current layer.
   Var* normalMapSampler();
};

class TerrainBaseMapFeatGLSL : public TerrainFeatGLSL
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   String displayName() override { return "Terrain Base Texture"; }
};

class TerrainParallaxMapFeatGLSL : public TerrainFeatGLSL
{
public:
   TerrainParallaxMapFeatGLSL();
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   String displayName() override { return "Terrain Parallax Texture"; }
};

class TerrainDetailMapFeatGLSL : public TerrainFeatGLSL
{
public:
   TerrainDetailMapFeatGLSL();
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   String displayName() override { return "Terrain Detail Texture"; }
};

class TerrainNormalMapFeatGLSL : public TerrainFeatGLSL
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   String displayName() override { return "Terrain Normal Texture"; }
};

class TerrainLightMapFeatGLSL : public TerrainFeatGLSL
{
public:
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   String displayName() override { return "Terrain Lightmap Texture"; }
};

class TerrainAdditiveFeatGLSL : public TerrainFeatGLSL
{
public:
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return "Terrain Additive"; }
};

/// Enrols the seven GLSL terrain features in the feature registry.
void enrolTerrainFeaturesGLSL();
