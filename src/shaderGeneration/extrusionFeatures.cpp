/*
 * Emits shader text for effects that push vertices along their normals, read the scene depth
 * stored by the prepass, or compare a vertex's current and previous positions. Variables are found
 * by name and made when missing, so the order in which features run decides whether a value is
 * declared or updated. The extrusions leave their result in inPosition, which the motion blur code
 * prefers to position. The depth readers fetch the prepass through the decode method of its
 * conditioner, and the soft edge code emits no pixel text when there is none.
 */
#include "shaderGeneration/extrusionFeatures.h"

#include "gfx/gfxVertexFormat.h"
#include "materials/materialPassData.h"
#include "shaderGeneration/conditionerFeature.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/langElement.h"

// --- LineExtrude ---------------------------------------------------------------------------------

void LineExtrude::writeVertexCode(Vector<ShaderComponent*>&, const FeatureData&)
{
   MultiLine* meta = new MultiLine;
   const char* f3 = ShaderTypeNames::float3;
   Var* position = findVar("position");
   Var* normal = findVar("normal", "ph_normal");
   if (!normal)
   {
      normal = new Var("ph_normal", f3);
      meta->appendOp(new GenOp("   @;\r\n", new DecOp(normal)));
   }
   Var* inNormal = findVar("inNormal");
   if (!inNormal)
   {
      inNormal = new Var("inNormal", f3);
      meta->appendOp(new GenOp("   @;\r\n", new DecOp(inNormal)));
   }
   Var* eye = findOrCreateUniform("vEye", f3, 2);
   Var* width = ShaderFeatureCommon::newUniform("lineWidth", "float", 3);
   Var* normalised = new Var("normalisedNormal", f3);
   // A plain copy: the normal keeps its length, and that length scales the offset below.
   meta->appendOp(new GenOp("   @ = (@);\r\n", new DecOp(normalised), normal));
   // From here on inNormal points against vEye. The offset below does not depend on it, because it
   // uses the copy taken from normal.
   meta->appendOp(new GenOp("   @ = normalize(-@);\r\n", inNormal, eye));
   meta->appendOp(new GenOp("   // Extrude the world position along the normal\n"));
   Var* inPosition = new Var("inPosition", f3);
   // Half the width goes to each side: with lineWidth 0.2 and a normal of (0, 0, 1) the vertex
   // moves 0.1 along z. Two vertices at one point with opposite normals therefore end up 0.2
   // apart.
   meta->appendOp(new GenOp("   @ = @.xyz + (@.xyz * (@/2) * 1);\r\n", new DecOp(inPosition), position,
                            normalised, width));
   output = meta;
}

// --- NormalExtrude -------------------------------------------------------------------------------

void NormalExtrude::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   const char* f3 = ShaderTypeNames::float3;
   Var* inPosition = findVar("inPosition");
   Var* inNormal = findVar("inNormal");
   Var* viewPos = new Var("vsPos", f3);
   writeViewPosition(components, fd.features.contains(MFT_UseInstancing), meta, new DecOp(viewPos));

   // Locals made here are declared where they are first written: an assignment to an undeclared
   // name does not compile.
   Var* positionSource = inPosition;
   // Source and target are kept apart: an existing inPosition is read and updated in place, while
   // a new one is declared through its DecOp and filled from position.
   LangElement* positionTarget = inPosition;
   if (!inPosition)
   {
      positionSource = findVar("position");
      inPosition = new Var("inPosition", f3);
      positionTarget = new DecOp(inPosition);
   }
   Var* normalSource = inNormal;
   LangElement* normalTarget = inNormal;
   if (!inNormal)
   {
      normalSource = findVar("normal");
      inNormal = new Var("inNormal", f3);
      normalTarget = new DecOp(inNormal);
   }
   meta->appendOp(new GenOp("   @ = normalize(@);", normalTarget, normalSource));
   Var* magnitude = ShaderFeatureCommon::newUniform("normalExtrudeMagnitude", ShaderTypeNames::float4, 3);
   Var* distanceScale = new Var("distanceScale", "float");
   meta->appendOp(
       new GenOp("   // Calculate distance scale which is a linear fade from the start distance.\n"));
   // The operands go in as a list, and their order must follow the @ marks in the format below.
   Vector<LangElement*> operands;
   for (LangElement* operand :
        {static_cast<LangElement*>(new DecOp(distanceScale)), static_cast<LangElement*>(magnitude),
         static_cast<LangElement*>(magnitude), static_cast<LangElement*>(viewPos),
         static_cast<LangElement*>(magnitude), static_cast<LangElement*>(magnitude)})
      operands.push_back(operand);
   // x and y are the ends of the fade, z its start distance and w its length. With (0.2, 1, 10,
   // 40) and a view z of 30, the fraction is 20 / 40 = 0.5, the lerp gives 0.6 and the scale is
   // 0.4. From a view z of 50 onwards the scale is 0 and the vertex is not moved.
   meta->appendOp(new GenOp("   @ = 1.0f - lerp(@.x, @.y, saturate((@.z - @.z) / @.w));\r\n\n", operands));
   meta->appendOp(new GenOp("   // Extrude the world position along the normal\n"));
   // x is used a second time here, as the size of the offset, so changing it alters the fade as
   // well. With x at 0.2 and a scale of 0.4, the vertex moves by 0.08 times the normal.
   meta->appendOp(new GenOp("   @ = @.xyz + @.xyz * @.x * @;\r\n", positionTarget, positionSource,
                            normalSource, magnitude, distanceScale));
   output = meta;
}

// --- ParticleNormalFeature -----------------------------------------------------------------------

void ParticleNormalFeature::writeVertexCode(Vector<ShaderComponent*>&, const FeatureData&)
{
   // Supplies a constant for whichever of normal and T is missing. An existing one is left alone,
   // since declaring the name again would not compile; with both present the emitted text is
   // empty.
   MultiLine* meta = new MultiLine;
   const char* f3 = ShaderTypeNames::float3;
   if (!findVar("normal"))
      meta->appendOp(new GenOp(String::formatted("   @ = %s(0.0, -0.97, 0.14);\r\n", f3).chars(),
                               new DecOp(new Var("normal", f3))));
   if (!findVar("T"))
      meta->appendOp(new GenOp(String::formatted("   @ = %s(0.0, 0.0, -1.0);\r\n", f3).chars(),
                               new DecOp(new Var("T", f3))));
   output = meta;
}

// --- pre-pass depth readers ----------------------------------------------------------------------

void ScreenDepthFeature::addPixelMacros(Vector<GFXShaderMacro>&, const FeatureData&)
{
   // Adds no macro, only the decode method, so that its definition is in the shader for the pixel
   // code to call by name. The conditioner's destructor detaches the dependency again, so the
   // pointer does not outlive its owner.
   if (ConditionerFeature* conditioner = namedTargetConditioner("prepass"))
      attachDependency(conditioner->methodDependency(ConditionerFeature::UnconditionMethod));
}

void ScreenDepthFeature::bindTextureData(MaterialStageData&, const FeatureData&, PassData& passData,
                                         U32& texIndex)
{
   // prepassSlot ties this binding to the pixel code, which passes the same member to sceneUVVar.
   bindPrepassBuffer(passData, texIndex, prepassSlot);
}

// --- SoftEdges -----------------------------------------------------------------------------------

void SoftEdges::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   Var* projected = connectElement(components, "projectedPosition", "OUT", ShaderTypeNames::float4);
   // The clip position travels whole, because the pixel code needs its w as the fragment's depth
   // as well as the screen position.
   output = new GenOp("   @ = @;\r\n", projected, ShaderFeatureCommon::clipPositionVar());
}

void SoftEdges::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   // Cleared first, so that the early return below leaves no text from an earlier build in output.
   output = nullptr;
   MultiLine* meta = new MultiLine;
   Var* projected = findOrConnectElement(components, "projectedPosition", "IN", ShaderTypeNames::float4,
                                         RK_TexCoord, 1, -1, true);
   Var* uv = sceneUVVar(S32(prepassSlot), projected, meta);
   const String decode = namedTargetUnconditionName("prepass");
   if (decode.byteLength() == 0)
      return;
   Var* prepass = samplerVar("prepassBuffer");
   // Another feature may have decoded the prepass already. Its normalDepth is then reused, which
   // saves a second sample and avoids declaring the name twice.
   Var* normalDepth = findVar("normalDepth");
   if (!normalDepth)
   {
      normalDepth = new Var("normalDepth", ShaderTypeNames::float4);
      meta->appendOp(new GenOp(String::formatted("   @ = %s(@, @);\r\n", decode.chars()).chars(),
                               new DecOp(normalDepth), prepass, uv));
   }
   Var* farPlane = findOrCreateUniform("oneOverFarPlane", ShaderTypeNames::float4, 3);
   Var* sceneDepth = new Var("sceneDepth", "float");
   meta->appendOp(new GenOp("   @ = @.w;\r\n", new DecOp(sceneDepth), normalDepth));
   Var* fragmentDepth = new Var("fragmentDepth", "float");
   // The stored depth is a fraction of the far distance, so the fragment's w is scaled by
   // oneOverFarPlane.x to the same unit before the two are subtracted.
   meta->appendOp(new GenOp("   @ = @.w * @.x;\r\n", new DecOp(fragmentDepth), projected, farPlane));
   Var* difference = new Var("depthDifference", "float");
   meta->appendOp(new GenOp("   @ = @ - @;\r\n", new DecOp(difference), sceneDepth, fragmentDepth));
   Var* softness = findOrCreateUniform("oneOverSoftness", "float", 3);
   // The colour is multiplied by the clamped gap. With a scene depth of 0.06, a fragment depth of
   // 0.05 and oneOverSoftness at 50, the factor is 0.01 * 50 = 0.5. A fragment touching or behind
   // the scene gets 0, and one far in front of it keeps its full colour.
   meta->appendOp(
       new GenOp("   @;\r\n", colorAssignment(new GenOp("saturate(@ * @)", difference, softness), Mul)));
   output = meta;
}

// --- SSDecalFeat ---------------------------------------------------------------------------------

void SSDecalFeat::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   output = meta;
   outViewPositionVar(components, fd.features.contains(MFT_UseInstancing), meta);
   if (forwardOrUnlitPass(fd.features) && !findVar("screenSpacePos"))
   {
      Var* position = connectElement(components, "screenSpacePos", "OUT", ShaderTypeNames::float4);
      meta->appendOp(new GenOp("   @ = @;\r\n", position, ShaderFeatureCommon::clipPositionVar()));
   }
   if (!findVar("viewRay"))
   {
      Var* ray = connectElement(components, "viewRay", "OUT", ShaderTypeNames::float3);
      // The ray is the view-space position with its sign flipped. worldViewOnly is looked up, not
      // created, so it must exist by this point.
      const char* format = shaderGenWritesGLSL() ? "   @ = ( @ * %s(@, 1) ).xyz * %s(-1,-1,-1);\r\n"
                                                 : "   @ = mul( @, %s(@, 1) ).xyz * %s(-1,-1,-1);\r\n";
      meta->appendOp(
          new GenOp(String::formatted(format, ShaderTypeNames::float4, ShaderTypeNames::float3).chars(), ray,
                    findVar("worldViewOnly"), findVar("position")));
   }
}

void SSDecalFeat::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   // Reset for the same reason as in SoftEdges: the return on a missing decode method must leave
   // output null.
   output = nullptr;
   MultiLine* meta = new MultiLine;
   Var* prepass = samplerVar("prepassBuffer");
   inViewPositionVar(components);
   Var* normalDepth = findVar("normalDepth");
   if (!normalDepth)
   {
      // Screen position and scene coordinates are needed only to sample the prepass, so they are
      // skipped when normalDepth is already there.
      Var* position = findVar("screenSpacePos");
      if (!position)
      {
         position = connectElement(components, "screenSpacePos", "IN", ShaderTypeNames::float4);
         sceneUVVar(S32(prepassSlot), position, meta);
      }
      Var* uv = findVar("uvScene");
      if (!uv)
         uv = sceneUVVar(S32(prepassSlot), position, meta);
      const String decode = namedTargetUnconditionName("prepass");
      if (decode.byteLength() == 0)
         return;
      normalDepth = new Var("normalDepth", ShaderTypeNames::float4);
      meta->appendOp(new GenOp(String::formatted("   @ = %s(@, @).rgba;\r\n", decode.chars()).chars(),
                               new DecOp(normalDepth), prepass, uv));
   }
   Var* ray = findOrConnectElement(components, "viewRay", "IN", ShaderTypeNames::float3);
   Var* viewToObj = findVar("viewToObj");
   if (!viewToObj)
      viewToObj = findOrCreateUniform("viewToObj", ShaderTypeNames::float4x4, 1);
   Var* projection = ShaderFeatureCommon::newUniform("_ProjectionParams", ShaderTypeNames::float4, 1);
   const char* f3 = ShaderTypeNames::float3;
   Var* pixelRay = new Var("pixelViewRay", f3);
   // Stretches the ray until its y equals _ProjectionParams.z. The sign flipped in the vertex code
   // cancels in the division: a ray of (-2, -10, -4) with z at 1000 is scaled by -100 to (200,
   // 1000, 400).
   meta->appendOp(new GenOp(" @ = @ * (@.z / @.y);\r\n", new DecOp(pixelRay), ray, projection, ray));
   Var* viewPosition = new Var("viewPosition", f3);
   // The stored depth is the fraction of that stretched ray at which the scene surface lies: 0.05
   // turns (200, 1000, 400) into (10, 50, 20).
   meta->appendOp(new GenOp(" @ = @ * @.w;\r\n", new DecOp(viewPosition), pixelRay, normalDepth));
   Var* objectPosition = new Var("objectPosition", ShaderTypeNames::float4);
   const bool glsl = shaderGenWritesGLSL();
   meta->appendOp(
       new GenOp(String::formatted(glsl ? " @ = (@ * %s(@, 1));\r\n" : " @ = mul(@, %s(@, 1));\r\n",
                                   ShaderTypeNames::float4)
                     .chars(),
                 new DecOp(objectPosition), viewToObj, viewPosition));
   // Keeps only surface points inside the unit box centred on the object's origin. An object
   // position of (0.2, -0.4, 0.1) leaves (0.3, 0.1, 0.4) and stays, while an x of 0.6 leaves -0.1
   // and is discarded. HLSL's clip tests all components at once; GLSL has no such call, so the
   // test is spelled out.
   if (glsl)
      meta->appendOp(new GenOp(
          " vec3 clipcheck123 = vec3(0.5,0.5,0.5) - abs(@.xyz); if (clipcheck123.x < 0) discard; if "
          "(clipcheck123.x < 0 || clipcheck123.y < 0 || clipcheck123.z < 0) discard;\r\n",
          objectPosition));
   else
      meta->appendOp(new GenOp(" clip(0.5 - abs(@.xyz));\r\n", objectPosition));
   Var* texC = new Var("texC", ShaderTypeNames::float2);
   // The box test above limits x and z to -0.5 to 0.5, so the coordinates fall in 0 to 1: (0.2,
   // -0.4, 0.1) gives (0.7, 0.6). The decal is projected along the object's y axis.
   meta->appendOp(new GenOp(" @ = @.xz + 0.5;\r\n", new DecOp(texC), objectPosition));
   output = meta;
}

ShaderFeature::Resources SSDecalFeat::resourceCounts(const FeatureData& fd)
{
   Resources counts;
   // The same pass test guards screenSpacePos in the vertex code, so the two conditions should
   // stay in step.
   if (forwardOrUnlitPass(fd.features))
   {
      counts.numTex = 1;
      counts.numTexReg = 1;
   }
   return counts;
}

// --- MotionBlur ----------------------------------------------------------------------------------

Var* MotionBlur::prevObjectTransformVar(Vector<ShaderComponent*>& components, MultiLine* meta)
{
   // Returning the existing matrix keeps the register request and the instancing elements below
   // from being made twice in one shader.
   if (Var* found = findVar("prevObjTrans"))
      return found;
   // The cast is unchecked, so the first component must be the vertex input connector.
   Var* instance = static_cast<ShaderConnector*>(components[0])->elementFor(RK_TexCoord, 4, 4);
   instance->putName("inst_prevObjectTrans");
   instance->putStructName("IN");
   if (instancingFormat)
   {
      // A matrix does not fit one vertex element, so it is declared as four float4 elements in
      // consecutive registers: a registerIndex of 4 gives 4, 5, 6 and 7. The shader text below
      // reads them back in the same order.
      for (S32 i = 0; i < 4; i++)
         instancingFormat->appendElement("prevObjTrans", GFXDeclTypeFloat4, U32(instance->registerIndex + i),
                                         0);
   }
   Var* prevObjTrans = new Var("prevObjTrans", ShaderTypeNames::float4x4);
   const bool glsl = shaderGenWritesGLSL();
   meta->appendOp(new GenOp(glsl ? "   @ = mat4x4( // Instancing!\r\n" : "   @ = { // Instancing!\r\n",
                            new DecOp(prevObjTrans)));
   meta->appendOp(new GenOp("      @[0],\r\n", instance));
   meta->appendOp(new GenOp("      @[1],\r\n", instance));
   meta->appendOp(new GenOp("      @[2],\r\n", instance));
   meta->appendOp(new GenOp(glsl ? "      @[3] );\r\n" : "      @[3] };\r\n", instance));
   return prevObjTrans;
}

Var* MotionBlur::prevModelViewVar(Vector<ShaderComponent*>& components, bool instanced, MultiLine* meta)
{
   if (Var* found = findVar("prevModelview"))
      return found;
   // Without instancing the whole matrix comes in as a uniform. With it, the matrix differs per
   // instance and has to be built in the shader.
   if (!instanced)
      return ShaderFeatureCommon::newUniform("prevModelview", ShaderTypeNames::float4x4, 1);
   Var* prevObjTrans = prevObjectTransformVar(components, meta);
   Var* viewProj = findOrCreateUniform("viewProj", ShaderTypeNames::float4x4, 3);
   Var* prevModelview = new Var("prevModelview", ShaderTypeNames::float4x4);
   // The object transform is on the right, so it is applied to the vertex first. Despite its name,
   // the product goes all the way to clip space, which the divide by w in the pixel code relies
   // on.
   meta->appendOp(new GenOp(shaderGenWritesGLSL() ? "   @ = ( @ * @ ); // Instancing!\r\n"
                                                  : "   @ = mul( @, @ ); // Instancing!\r\n",
                            new DecOp(prevModelview), viewProj, prevObjTrans));
   return prevModelview;
}

void MotionBlur::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   const bool glsl = shaderGenWritesGLSL();
   Var* projected = connectElement(components, "projectedPosition", "OUT", ShaderTypeNames::float4);
   meta->appendOp(new GenOp("   @ = @;\r\n", projected, ShaderFeatureCommon::clipPositionVar()));
   Var* previous = connectElement(components, "prevProjectedPosition", "OUT", ShaderTypeNames::float4);
   Var* prevModelview = prevModelViewVar(components, fd.features.contains(MFT_UseInstancing), meta);
   // inPosition is preferred because it includes any extrusion. Using the raw position for the
   // previous frame alone would show the extrusion itself as motion.
   Var* position = findVar("inPosition", "position");
   meta->appendOp(
       new GenOp(glsl ? "   @ = (@ * vec4(@.xyz, 1.0f));\r\n" : "   @ = mul(@, float4(@.xyz, 1.0f));\r\n",
                 previous, prevModelview, position));
   output = meta;
}

void MotionBlur::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   MultiLine* meta = new MultiLine;
   const char* f2 = ShaderTypeNames::float2;
   Var* projected = findOrConnectElement(components, "projectedPosition", "IN", ShaderTypeNames::float4,
                                         RK_TexCoord, 1, -1, true);
   Var* previous =
       findOrConnectElement(components, "prevHpos", "IN", ShaderTypeNames::float4, RK_TexCoord, 1, -1, true);
   Var* ssPos = new Var("ssPos", f2);
   // The division is done per pixel, after interpolation, and puts both positions in the -1 to 1
   // screen range.
   meta->appendOp(new GenOp("   @ = @.xy / @.w;\r\n", new DecOp(ssPos), projected, projected));
   Var* prevSSPos = new Var("prevSSPos", f2);
   meta->appendOp(new GenOp("   @ = @.xy / @.w;\r\n\n", new DecOp(prevSSPos), previous, previous));
   Var* velocity = new Var("velocity", f2);
   meta->appendOp(new GenOp("   @ = (@ - @);\r\n\n", new DecOp(velocity), ssPos, prevSSPos));
   meta->appendOp(
       new GenOp("   // When the velocity buffer is cleared it's cleared to 127,127 in chars which is the "
                 "closest we can get to, 0.5, 0.5\r\n"));
   meta->appendOp(
       new GenOp("   // This is compensated for in the postFX. We need to apply the inverse of this "
                 "compensation for each fragment written into the velocity buffer must \r\n"));
   // The bias makes a still pixel match the cleared buffer: a velocity of 0 becomes -1/256, the
   // next step maps that to 255/512, or about 0.498, and 0.498 * 255 rounds to 127. It must come
   // before the remapping, which halves it.
   meta->appendOp(
       new GenOp(String::formatted("   @ = @ - %s(1.0f, 1.0f) / %s(256.0f, 256.0f);\r\n\n", f2, f2).chars(),
                 velocity, velocity));
   meta->appendOp(new GenOp("   // output buffer only supports 0 - 1. Convert from -1,1 to 0,1\r\n"));
   // A move of 0.2 gives about (0.196 + 1) * 0.5 = 0.598. The difference of two on-screen
   // positions can reach 2, so moves beyond 1 fall outside 0 to 1, where the buffer cannot tell
   // them apart.
   meta->appendOp(
       new GenOp(String::formatted("   @ = (@ + %s(1.0f, 1.0f)) * %s(0.5f, 0.5f);\r\n", f2, f2).chars(),
                 velocity, velocity));
   LangElement* color = new GenOp(
       String::formatted("   %s(@.xy, 0.0f, 1.0f);\r\n", ShaderTypeNames::float4).chars(), velocity);
   meta->appendOp(new GenOp("   @;\r\n", colorAssignment(color, None)));
   output = meta;
}
