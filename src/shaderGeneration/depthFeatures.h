/*
 * Declares three depth writers that differ in how depth is measured and in the stage that divides,
 * and that report no blending because their colour stands for itself.
 */
#pragma once

// Features that write scene depth as the output colour.

#include "shaderGeneration/shaderFeature.h"

class DepthOut : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   BlendOp blendMode() override { return None; }
   String displayName() override { return "Depth (Out)"; }
   // The pixel code spells this same name as a literal, so the two must change together.
   const char* outputVarName() const override { return "outDepth"; }
};

// Measures depth along the eye vector, and is the one feature here that can leave its result in a
// local without writing a colour.
class EyeSpaceDepthOut : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   BlendOp blendMode() override { return None; }
   String displayName() override { return "Eye Space Depth (Out)"; }
   const char* outputVarName() const override { return "eyeSpaceDepth"; }
};

// Carries the whole clip position across, so that z is divided by w per pixel.
class ProjectedDepthOut : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   BlendOp blendMode() override { return None; }
   String displayName() override { return "Projected depth Depth (Out)"; }
   const char* outputVarName() const override { return "eyeSpaceDepth"; }
};
