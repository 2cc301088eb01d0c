/*
 * Declares generator features that turn the lights, maps and vertex colours of a pass into shader
 * text. A feature writes a vertex and a pixel half, and its register and texture counts have to
 * match what those halves use. Three of the classes share a base that reports the render target,
 * so their target choice changes in one place. The pre-pass switch is global and affects those
 * same three.
 */
#pragma once

// Forward lighting features: per-pixel lighting from four lights, its specular term, specular
// maps, light maps, tone maps and per-vertex light.

#include "shaderGeneration/shaderFeature.h"

/// Whether light maps go into the pre-pass (the light bin's setting); off until a light bin says.
/// Answers the source it replaces.
using LightmapsInPrePassSource = bool (*)();
// The replaced source may be null, which can be passed back in to switch light maps off in the
// pre-pass again.
LightmapsInPrePassSource setLightmapsInPrePassSource(LightmapsInPrePassSource source);
bool lightmapsInPrePass();

// Supplies the specular variable that PixelSpecular consumes, and steps aside when a light map,
// tone map or vertex light is present.
class RTLightingFeat : public ShaderFeatureCommon
{
public:
   // The generated pixel code calls compute4Lights without defining it, so the library has to be
   // attached before that code is used.
   RTLightingFeat() { attachLightingLibrary(); }
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   // Separate from the blend in the pixel code, which passes Mul to colorAssignment itself.
   BlendOp blendMode() override { return None; }
   String displayName() override { return "RT Lighting"; }
};

// Works on what other features declared: it has no vertex code and adds its term to col, so it
// needs a colour to be there already.
class PixelSpecular : public ShaderFeatureCommon
{
public:
   PixelSpecular() { attachLightingLibrary(); }
   void writeVertexCode(Vector<ShaderComponent*>&, const FeatureData&) override {}
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   String displayName() override { return "Pixel Specular"; }
};

// Only samples the map into specularColor; PixelSpecular applies it to the highlight.
class SpecularMap : public ShaderFeatureCommon
{
public:
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   void bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                        U32& texIndex) override;
   String displayName() override { return "Specular Map"; }
};

/// The light-map, tone-map and vertex-lit features write the second target under MRT.
class LightOutputFeature : public ShaderFeatureCommon
{
public:
   U32 outputTargets(const FeatureData& fd) const override;
};

// With a normal map it stores its sample and leaves the colour alone; otherwise it writes the
// light itself.
class LightmapFeat : public LightOutputFeature
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   void bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                        U32& texIndex) override;
   BlendOp blendMode() override { return LerpAlpha; }
   String displayName() override { return "Lightmap"; }
};

// Switches from a multiply to the ToneMap blend when the pass has a diffuse map.
class TonemapFeat : public LightOutputFeature
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   void bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                        U32& texIndex) override;
   BlendOp blendMode() override { return LerpAlpha; }
   String displayName() override { return "Tonemap"; }
};

// Yields to light and tone maps in both stages, so with either flag set it contributes no code.
class VertLit : public LightOutputFeature
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   BlendOp blendMode() override { return None; }
   String displayName() override { return "Vert Lit"; }
};
