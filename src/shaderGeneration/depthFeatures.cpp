/*
 * Builds the shader text of three features that pass one interpolated value from the vertex to the
 * pixel stage and turn it into a depth. DepthOut and ProjectedDepthOut both use clip-space z over
 * w, but divide at different stages, while EyeSpaceDepthOut measures along the eye vector. The
 * colour is assigned without blending, so it replaces what was there.
 */
#include "shaderGeneration/depthFeatures.h"

#include "shaderGeneration/featureType.h"
#include "shaderGeneration/langElement.h"

namespace
{
ShaderFeature::Resources oneRegister()
{
   // One register covers the single value passed between the stages; the other counts keep their
   // defaults.
   ShaderFeature::Resources counts;
   counts.numTexReg = 1;
   return counts;
}

} // namespace

ShaderFeature::Resources DepthOut::resourceCounts(const FeatureData&)
{
   return oneRegister();
}

ShaderFeature::Resources EyeSpaceDepthOut::resourceCounts(const FeatureData&)
{
   return oneRegister();
}

ShaderFeature::Resources ProjectedDepthOut::resourceCounts(const FeatureData&)
{
   return oneRegister();
}

void DepthOut::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   Var* depth = connectElement(components, "depth", "OUT", "float");
   // The division happens per vertex and the quotient is interpolated. The clip position must
   // already be written when this statement runs.
   if (shaderGenWritesGLSL())
      output = new GenOp("   @ = gl_Position.z / gl_Position.w;\r\n", depth);
   else
   {
      Var* hpos = ShaderFeatureCommon::clipPositionVar();
      output = new GenOp("   @ = @.z / @.w;\r\n", depth, hpos, hpos);
   }
}

void DepthOut::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   Var* depth = connectElement(components, "outDepth", "IN", "float");
   // Red takes the depth and green its square: a depth of 0.5 gives (0.5, 0.25, 0, 1).
   LangElement* color = new GenOp(String::formatted("%s( @, @ * @, 0, 1 )", ShaderTypeNames::float4).chars(),
                                  depth, depth, depth);
   output = new GenOp("   @;\r\n", colorAssignment(color, None));
}

void EyeSpaceDepthOut::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   Var* eyeVec = connectElement(components, "outWSEyeVec", "OUT", "float4");
   Var* depthPos = new Var("depthPos", ShaderTypeNames::float3);
   // Passing a DecOp makes the world position statement declare depthPos as it assigns it.
   writeWorldPosition(components, fd.features.contains(MFT_UseInstancing), meta, new DecOp(depthPos));
   Var* eyePos = findOrCreateUniform("eyePosWorld", ShaderTypeNames::float3, 3);
   meta->appendOp(new GenOp("   @ = @( @.xyz - @, 1 );\r\n", eyeVec, typeNameElement(ShaderTypeNames::float4),
                            depthPos, eyePos));
   output = meta;
}

void EyeSpaceDepthOut::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   Var* eyeVec = connectElement(components, "outWSEyeVec", "IN", ShaderTypeNames::float4);
   Var* vEye = findOrCreateUniform("vEye", ShaderTypeNames::float3, 3);
   Var* depth = new Var(outputVarName(), "float");
   // The dot product measures the offset along vEye, scaled by the length of vEye: an offset of
   // (3, 50, 0) with vEye at (0, 0.01, 0) gives 0.5.
   meta->appendOp(new GenOp("   @ = dot(@, (@.xyz / @.w));\r\n", new DecOp(depth), vEye, eyeVec, eyeVec));
   // With a prepass conditioner among the features no colour is written here; the depth stays in
   // the local named by outputVarName.
   if (!fd.features.contains(MFT_PrePassConditioner))
   {
      LangElement* color =
          new GenOp("@(@, @, @, @)", typeNameElement(ShaderTypeNames::float4), depth, depth, depth, depth);
      meta->appendOp(new GenOp("   @;\r\n", colorAssignment(color, None)));
   }
   output = meta;
}

void ProjectedDepthOut::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   Var* projected = findOrConnectElement(components, "projectedPosition", "OUT", ShaderTypeNames::float4);
   if (shaderGenWritesGLSL())
      output = new GenOp("   @ = gl_Position;\r\n", projected);
   else
      output = new GenOp("   @ = @;\r\n", projected, ShaderFeatureCommon::clipPositionVar());
}

void ProjectedDepthOut::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   MultiLine* meta = new MultiLine;
   Var* projected = findOrConnectElement(components, "projectedPosition", "IN", ShaderTypeNames::float4);
   findOrCreateUniform("vEye", ShaderTypeNames::float3, 3);
   // Dividing after interpolation gives the quotient for this very pixel, not a blend of vertex
   // quotients: z 5 and w 10 give 0.5.
   Var* depth = new Var("depth", "float");
   meta->appendOp(new GenOp("   @ = @.z / @.w;\r\n", new DecOp(depth), projected, projected));
   LangElement* color =
       new GenOp(String::formatted("%s(@, @, @, 1)", ShaderTypeNames::float4).chars(), depth, depth, depth);
   meta->appendOp(new GenOp("   @;\r\n", colorAssignment(color, None)));
   output = meta;
}
