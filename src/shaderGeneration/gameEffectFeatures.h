#pragma once

// The game's own looks: end-zone tints, rim lighting, gradient ambient, fragment intensity and
// the lens-flare cut-off.

#include "shaderGeneration/shaderFeature.h"

/// Features that read the pre-pass buffer in lit passes: they attach its decode method and bind
/// the buffer once per pass.
class PrepassReaderFeature : public ShaderFeatureCommon
{
public:
   void addPixelMacros(Vector<GFXShaderMacro>& macros, const FeatureData& fd) override;
   void bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                        U32& texIndex) override;
};

class EndZone : public PrepassReaderFeature
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return "End zone lighting"; }
};

class RimLighting : public PrepassReaderFeature
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return "Rim lighting"; }
};

class GradientAmbient : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return "Gradient ambient"; }
};

class FragmentIntensity : public ShaderFeatureCommon
{
public:
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return "Fragment intensity"; }
};

class LensFlare : public ShaderFeatureCommon
{
public:
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   BlendOp blendMode() override { return None; }
   String displayName() override { return "Lens flare"; }
   virtual void writeFlareCode(Vector<ShaderComponent*>& components, const FeatureData& fd,
                               const char* colorName);
};

class LensFlareWithGlow : public LensFlare
{
public:
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
};

/// Whether deferred lighting lights the pass (it supplies the pre-pass buffer and "uvScene").
bool deferredLitPass(const ShaderFeatureSet& set);
