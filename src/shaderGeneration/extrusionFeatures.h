#pragma once

// Geometry and screen-space features: line ribbons, normal extrusion, particle normals, soft
// edges against the scene depth, screen-space decals and the velocity output of motion blur.

#include "shaderGeneration/shaderFeature.h"

class LineExtrude : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>&, const FeatureData&) override { output = nullptr; }
   String displayName() override { return "LineExtrude"; }
};

class NormalExtrude : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return "PosScaleHLSL"; }
};

class ParticleNormalFeature : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return "Particle Normal Generation Feature"; }
};

/// Features that decode the pre-pass buffer in every pass, forward shaded or not.
class ScreenDepthFeature : public ShaderFeatureCommon
{
public:
   void addPixelMacros(Vector<GFXShaderMacro>& macros, const FeatureData& fd) override;
   void bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                        U32& texIndex) override;

   U32 prepassSlot = 0;
};

class SoftEdges : public ScreenDepthFeature
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return "Soft edges"; }
};

class SSDecalFeat : public ScreenDepthFeature
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   String displayName() override { return "SS Decal"; }
};

class MotionBlur : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return "MotionBlur"; }

protected:
   Var* prevModelViewVar(Vector<ShaderComponent*>& components, bool instanced, MultiLine* meta);
   Var* prevObjectTransformVar(Vector<ShaderComponent*>& components, MultiLine* meta);
};
