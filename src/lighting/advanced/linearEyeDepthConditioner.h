#pragma once

// The pre-pass's own g-buffer encoding: linear eye-space depth, packed into the four 8-bit
// channels of an RGBA8 target, read from the red channel of a float target, and stored unchanged
// in any other format. The advanced light manager's g-buffer conditioner replaces it.

#include "shaderGeneration/conditionerFeature.h"

class LinearEyeDepthConditioner : public ConditionerFeature
{
public:
   explicit LinearEyeDepthConditioner(GFXFormat format) : ConditionerFeature(format) {}

   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return "Linear Eye-Space Depth Conditioner"; }

protected:
   LangElement* conditionValue(LangElement* value, MultiLine* meta) override;
   LangElement* unconditionValue(LangElement* value, MultiLine* meta) override;
   Var* writeMethodHead(U32 kind, const String& name, Stream& stream, MultiLine* meta) override;
};
