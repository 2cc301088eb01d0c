/*
 * Declares the classes through which a generated shader gets its colour: each hands the generator
 * some of its source text, a blend operation for joining it to what came before, or a display
 * name. Features with a texture of their own also report resource counts and bind that texture for
 * a pass, and these two answers have to stay in step with the samplers their pixel code declares.
 * The FeatureData argument is const throughout, so results travel through the component list, the
 * pass data and the texture index.
 */
#pragma once

// Texture and colour features: the flat diffuse colour, the base texture with its atlas, animated
// and screen-space forms, vertex colour, detail and overlay maps, illumination and emission,
// alpha test, glow mask and the zero write into the second target.

#include "shaderGeneration/shaderFeature.h"

class DiffuseFeature : public ShaderFeatureCommon
{
public:
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   BlendOp blendMode() override { return None; }
   String displayName() override { return "Diffuse Color"; }
};

class DiffuseMapFeat : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   // passData and texIndex are non-const references, so a slot filled here and an advance of the
   // index are both visible to the caller.
   void bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                        U32& texIndex) override;
   BlendOp blendMode() override { return LerpAlpha; }
   String displayName() override { return "Base Texture"; }
   /// Declares the sampler, samples it and returns "<sampler>_Color".
   virtual Var* sampleTexture(const char* samplerName, Vector<ShaderComponent*>& components,
                              const FeatureData& fd, MultiLine* meta, bool screenSpace);
};

// Vertex code, resource counts, blend operation and sampleTexture are inherited from
// DiffuseMapFeat, so a change to any of them there also changes this feature. The binding is
// replaced here while the counts are not, so both classes have to fit the same counts.
class IllumMapFeat : public DiffuseMapFeat
{
public:
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                        U32& texIndex) override;
   String displayName() override { return "Illum Texture"; }
};

class DiffuseVertColorFeature : public ShaderFeatureCommon
{
public:
   // Both stages are overridden because a vertex attribute reaches the pixel shader only if the
   // vertex shader passes it on.
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   BlendOp blendMode() override { return None; }
   String displayName() override { return "Diffuse Vertex Color"; }
};

class DetailFeat : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   void bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                        U32& texIndex) override;
   BlendOp blendMode() override { return Mul; }
   String displayName() override { return "Detail"; }
};

class OverlayTexFeat : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   void bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                        U32& texIndex) override;
   BlendOp blendMode() override { return LerpAlpha; }
   String displayName() override { return "Overlay Texture"; }
};

class EmissiveFeature : public ShaderFeatureCommon
{
public:
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   BlendOp blendMode() override { return None; }
   String displayName() override { return "Emissive Color"; }
};

class AlphaTest : public ShaderFeatureCommon
{
public:
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   BlendOp blendMode() override { return None; }
   String displayName() override { return "Alpha Test"; }
};

class GlowMask : public ShaderFeatureCommon
{
public:
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   BlendOp blendMode() override { return None; }
   String displayName() override { return "Glow Mask"; }
};

// Neither code writer is overridden, so this class supplies just a blend operation and a name of
// its own.
class TexAnim : public ShaderFeatureCommon
{
public:
   BlendOp blendMode() override { return None; }
   String displayName() override { return "Texture Animation"; }
};

class RenderTargetZero : public ShaderFeatureCommon
{
public:
   // Explicit, so a plain integer mask cannot turn into a feature by implicit conversion.
   explicit RenderTargetZero(S32 outputMask);
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return mName; }
   // The cast keeps the bit pattern of the signed mask: -1 would come out as 0xFFFFFFFF.
   U32 outputTargets(const FeatureData& fd) const override { return U32(mOutputMask); }

private:
   S32 mOutputMask;
   // A member rather than a literal, since displayName returns it and instances may differ in
   // their mask.
   String mName;
};
