#pragma once

// Reflections: a cube map reflected along the view ray, and the screen-space planar reflection
// that the scene's reflectors render.

#include "shaderGeneration/shaderFeature.h"

/// The reflection manager's refraction target, once the scene provides one; returns the source
/// it replaces.
using RefractTargetQuery = NamedTexTarget* (*)();
RefractTargetQuery setRefractTargetSource(RefractTargetQuery source);
NamedTexTarget* refractTexTarget();

class ReflectCubeFeat : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   void bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                        U32& texIndex) override;
   String displayName() override { return "Reflect Cube"; }
};

class PlanarReflection : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   void bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                        U32& texIndex) override;
   String displayName() override { return "Planar reflection"; }

   U32 prepassSlot = 0;
};
