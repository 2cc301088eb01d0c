#pragma once

// The shader features of deferred (advanced) lighting: the forward pass reads the light buffer,
// normal maps feed the pre-pass, specular, Minnaert and sub-surface terms come from the buffers.
// The advanced light manager enrols them on activation and withdraws them on deactivation.

#include "gfx/gfxFormat.h"
#include "shaderGeneration/lightingFeatures.h"
#include "shaderGeneration/normalMapFeatures.h"

class DeferredRTLightingFeat : public RTLightingFeat
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   void addPixelMacros(Vector<GFXShaderMacro>& macros, const FeatureData& fd) override;
   void bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                        U32& texIndex) override;
   String displayName() override { return "Deferred RT Lighting"; }

   U32 lightBufferSlot = 0;
};

class DeferredBumpFeat : public BumpFeat
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   void bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                        U32& texIndex) override;
   String displayName() override { return "Bumpmap [Deferred]"; }
};

class DeferredPixelSpecular : public PixelSpecular
{
public:
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   String displayName() override { return "Pixel Specular [Deferred]"; }
};

class DeferredMinnaert : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   void addPixelMacros(Vector<GFXShaderMacro>& macros, const FeatureData& fd) override;
   void bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                        U32& texIndex) override;
   String displayName() override { return "Minnaert Shading [Deferred]"; }
};

class DeferredSubSurface : public ShaderFeatureCommon
{
public:
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return "Sub-Surface Approximation [Deferred]"; }
};

/// Enrols the deferred features and a G-buffer conditioner for the pre-pass format; the
/// "prepass" target takes the conditioner.
void registerDeferredFeatures(GFXFormat prepassFormat, GFXFormat lightBufferFormat);
/// Withdraws them; the "prepass" target forgets its conditioner.
void unregisterDeferredFeatures();
