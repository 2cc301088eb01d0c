/*
 * Builds the vertex-stage source of generated shaders as text: a writer collects GenOp statements
 * in a MultiLine, where each @ takes the next operand, and leaves the result in output. The
 * features cooperate through variable names. Skinning, imposters and wind put their position in
 * inPosition, and the projections look that name up along with the raw position, so a feature that
 * moves vertices has to run before the one that projects them. Values for the pixel stage go
 * through connectors opened as OUT in the vertex writer and as IN, under the same name, in the
 * pixel writer. Statements are chosen for GLSL or HLSL where the two differ.
 */
#include "shaderGeneration/vertTransformFeatures.h"

#include "environment/groundCover.h"
#include "environment/groundCoverShaderConstHandles.h"
#include "gfx/gfxVertexFormat.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/langElement.h"

namespace
{
/// A new local of the type, declared on its own line.
Var* declareLocal(MultiLine* meta, const char* name, const char* type, const char* format = "   @;\r\n")
{
   Var* local = new Var(name, type);
   // DecOp prints the variable with its type, whereas a bare Var operand prints as a name. The
   // declaration therefore has to be appended before any statement that uses the local.
   meta->appendOp(new GenOp(format, new DecOp(local)));
   return local;
}
} // namespace

// --- VertPosition --------------------------------------------------------------------------------

void VertPosition::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   Var* position = findVar("inPosition", "position");
   const bool glsl = shaderGenWritesGLSL();
   // GLSL has the built-in gl_Position for the result, while HLSL needs an output connector bound
   // to the position register.
   Var* out = glsl ? new Var("gl_Position", ShaderTypeNames::float4)
                   : connectElement(components, "hpos", "OUT", ShaderTypeNames::float4, RK_Position);
   // modelViewVar receives meta, so anything it appends lands ahead of the multiplication that
   // uses the matrix.
   Var* modelView = modelViewVar(components, fd.features.contains(MFT_UseInstancing), meta);
   meta->appendOp(new GenOp(glsl ? "   @ = (@ * vec4(@.xyz,1));\r\n" : "   @ = mul(@, float4(@.xyz,1));\r\n",
                            out, modelView, position));
   // After the divide by w the depth is z / z = 1, whether z was 50 or 5000, so the sky has one
   // constant depth. The flag is read from stageFeatures, unlike the instancing flag above.
   if (fd.stageFeatures.contains(MFT_SkyBox))
      meta->appendOp(new GenOp("   @.w = @.z;\r\n", out, out));
   output = meta;
}

void VertPosition::chooseFeature(Material*, const GFXVertFormat*, U32, const MaterialFeatureType& ownType,
                                 const ShaderFeatureSet&, ShaderFeatureSet& outFeatures)
{
   // Inserted without a test: every call adds the feature, whatever the material or vertex format.
   outFeatures.insert(ownType);
}

// --- HardwareSkinningFeat ------------------------------------------------------------------------

void HardwareSkinningFeat::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   const bool glsl = shaderGenWritesGLSL();

   // When an earlier feature has already made inPosition, it is both source and destination.
   // Otherwise the raw position is read and a new inPosition local receives the result. The normal
   // below follows the same scheme.
   Var* positionSource = findVar("inPosition");
   Var* positionDest = positionSource;
   if (!positionSource)
   {
      positionSource = findVar("position");
      positionDest = declareLocal(meta, "inPosition", ShaderTypeNames::float3);
   }
   Var* normalSource = findVar("inNormal");
   Var* normalDest = normalSource;
   if (!normalSource)
   {
      normalSource = findVar("normal");
      normalDest = declareLocal(meta, "inNormal", ShaderTypeNames::float3);
   }

   // The sums are kept apart from the destination because the source is read again for every bone.
   // Writing straight to inPosition would feed a half-finished result into the next iteration.
   Var* posePos = new Var("posePos", ShaderTypeNames::float3);
   Var* poseNormal = new Var("poseNormal", ShaderTypeNames::float3);
   Var* poseMat = new Var("poseMat", ShaderTypeNames::float4x3);
   Var* poseRotMat = new Var("poseRotMat", ShaderTypeNames::float3x3);
   Var* nodeTransforms = findOrCreateUniform("nodeTransforms", ShaderTypeNames::float4x3, 1, 70);

   // One BLENDINDICES element carries four bone indices, so a format with two of them gives two
   // emitted loops and up to eight bones per vertex. A null vertexFormat leaves the count at 0.
   U32 blendSets = 0;
   if (vertexFormat)
   {
      for (U32 i = 0; i < vertexFormat->elementCount(); i++)
      {
         if (vertexFormat->element(i).semantic == GFXSemantic::BLENDINDICES)
            blendSets++;
      }
   }

   // The sums are built with +=, so they must start at zero. GLSL does not convert a scalar to a
   // vector implicitly and needs the constructor, while HLSL spreads 0.0 over the components.
   const String zero =
       glsl ? String::formatted("   @ = %s(0.0);\r\n", ShaderTypeNames::float3) : String("   @ = 0.0;\r\n");
   meta->appendOp(new GenOp(zero.chars(), new DecOp(posePos)));
   meta->appendOp(new GenOp(zero.chars(), new DecOp(poseNormal)));
   meta->appendOp(new GenOp("   @;\r\n", new DecOp(poseMat)));
   // The loop counter is declared once here because the loop of every blend set reuses it. poseIdx
   // and poseWeight are declared inside the loop braces, so repeating them per set does not clash.
   meta->appendOp(new GenOp("   @;\r\n   int i;\r\n", new DecOp(poseRotMat)));

   for (U32 k = 0; k < blendSets; k++)
   {
      // The attribute names are numbered from 0 in step with the set, so set 1 reads vBlendIndex1
      // and vBlendWeight1 in GLSL, blendIndices1 and blendWeight1 in HLSL.
      const String indicesName = String::formatted(glsl ? "vBlendIndex%u" : "blendIndices%u", k);
      const String weightsName = String::formatted(glsl ? "vBlendWeight%u" : "blendWeight%u", k);
      Var* indices = findVar(indicesName.chars());
      Var* weights = findVar(weightsName.chars());
      meta->appendOp(new GenOp("   for (i=0; i<4; i++) {\r\n"));
      meta->appendOp(new GenOp("      int poseIdx = int(@[i]);\r\n", indices));
      meta->appendOp(new GenOp("      float poseWeight = @[i];\r\n", weights));
      meta->appendOp(new GenOp("      @ = @[poseIdx];\r\n", poseMat, nodeTransforms));
      if (glsl)
      {
         meta->appendOp(
             new GenOp(String::formatted("      @ = %s(@);\r\n", ShaderTypeNames::float3x3).chars(),
                       poseRotMat, poseMat));
         // The 1 appended to the position lets the bone's translation take part. The weights are
         // expected to add up to 1, as the sum is not divided afterwards: weights 0.75 and 0.25 on
         // transformed x values 2 and 6 give 1.5 + 1.5 = 3.
         meta->appendOp(new GenOp(
             String::formatted("      @ += (@ * %s(@, 1)).xyz * poseWeight;\r\n", ShaderTypeNames::float4)
                 .chars(),
             posePos, poseMat, positionSource));
         // The normal goes through the 3x3 part alone, since a direction must not pick up the
         // translation.
         meta->appendOp(
             new GenOp("      @ += ((@ * @) * poseWeight);\r\n", poseNormal, poseRotMat, normalSource));
      }
      else
      {
         meta->appendOp(
             new GenOp(String::formatted("      @ = (%s)@;\r\n", ShaderTypeNames::float3x3).chars(),
                       poseRotMat, poseMat));
         // The vector stands on the left of mul here, the reverse of the order VertPosition uses,
         // so the bone matrix is applied in its transposed sense. Swapping the arguments would
         // change the result.
         meta->appendOp(new GenOp("      @ += (mul(float4(@, 1), @)).xyz * poseWeight;\r\n", posePos,
                                  positionSource, poseMat));
         meta->appendOp(
             new GenOp("      @ += (mul(@,@) * poseWeight);\r\n", poseNormal, normalSource, poseRotMat));
      }
      meta->appendOp(new GenOp("   }\r\n"));
   }

   meta->appendOp(new GenOp("   @ = @;\r\n", positionDest, posePos));
   // A weighted sum of unit normals is usually shorter than 1: two perpendicular ones at weight
   // 0.5 each give a length of about 0.71. Normalizing restores unit length.
   meta->appendOp(new GenOp("   @ = normalize(@);\r\n", normalDest, poseNormal));
   output = meta;
}

// --- ImposterVertFeature -------------------------------------------------------------------------

void ImposterVertFeature::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   MultiLine* meta = new MultiLine;
   Var* position = findVar("position");
   Var* params = findVar("tcImposterParams");
   Var* upVec = findVar("tcImposterUpVec");
   Var* rightVec = findVar("tcImposterRightVec");

   Var* limits = findOrCreateUniform("imposterLimits", ShaderTypeNames::float4, 2);
   Var* uvs = findOrCreateUniform("imposterUVs", ShaderTypeNames::float4, 2, 64);
   Var* eyePos = findOrCreateUniform("eyePosWorld", ShaderTypeNames::float3, 3);

   // These three locals have no value before the imposter_v call, which has to fill them. The
   // statements after it read inPosition and worldToTangent.
   Var* inPosition = declareLocal(meta, "inPosition", ShaderTypeNames::float3);
   Var* texCoord = declareLocal(meta, "texCoord", ShaderTypeNames::float2);
   Var* worldToTangent = declareLocal(meta, "worldToTangent", ShaderTypeNames::float3x3);

   Var* fade = connectElement(components, "imposterFade", "OUT", "float");
   meta->appendOp(new GenOp("   @ = @.y;\r\n", fade, params));

   // The list must match the placeholders one for one, including repeated operands. The w of
   // position is passed as a separate argument, and the length of rightVec scales params.x, so 2
   // with a vector of length 3 passes 6. The limits go in the order y, x, z, w, not x first.
   Vector<LangElement*> operands;
   LangElement* list[] = {position, position, params, rightVec, upVec,      rightVec, limits,        limits,
                          limits,   limits,   eyePos, uvs,      inPosition, texCoord, worldToTangent};
   for (LangElement* operand : list)
      operands.push_back(operand);
   meta->appendOp(
       new GenOp("   imposter_v( @.xyz, @.w, @.x * length(@), normalize(@), normalize(@), @.y, @.x, @.z, "
                 "@.w, @, @, @, @, @ );\r\n",
                 operands));

   // The results are also published under the names wsPosition and viewToTangent, so they must be
   // emitted after the call that computes them.
   Var* wsPosition = new Var("wsPosition", ShaderTypeNames::float3);
   meta->appendOp(new GenOp("   @ = @.xyz;\r\n", new DecOp(wsPosition), inPosition));
   Var* viewToTangent = new Var("viewToTangent", ShaderTypeNames::float3x3);
   meta->appendOp(new GenOp("   @ = @;\r\n", new DecOp(viewToTangent), worldToTangent));
   output = meta;
}

namespace
{
// Returns one statement that scales visibility by the interpolated fade. In HLSL with a uniform
// visibility, the first caller declares fadedVisibility and a later one multiplies into it:
// visibility 0.8 with fades of 0.5 and 0.5 gives 0.4, then 0.2. Declaring it again would be a
// redefinition, hence the lookup before the new Var.
LangElement* fadeVisibility(Vector<ShaderComponent*>& components, const char* fadeName)
{
   Var* fade = ShaderFeatureCommon::connectElement(components, fadeName, "IN", "float");
   Var* visibility = ShaderFeatureCommon::findOrCreateUniform("visibility", "float", 2);
   if (shaderGenWritesGLSL() || !visibility->isUniform)
      return new GenOp("   @ *= @;\r\n", visibility, fade);
   // HLSL parameters of main are read-only: the faded value goes into a local that the
   // visibility feature reads in place of the uniform.
   if (Var* faded = ShaderFeatureCommon::findVar("fadedVisibility"))
      return new GenOp("   @ *= @;\r\n", faded, fade);
   Var* faded = new Var("fadedVisibility", "float");
   return new GenOp("   @ = @ * @;\r\n", new DecOp(faded), visibility, fade);
}
} // namespace

void ImposterVertFeature::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   output = fadeVisibility(components, "imposterFade");
}

void ImposterVertFeature::chooseFeature(Material*, const GFXVertFormat*, U32, const MaterialFeatureType&,
                                        const ShaderFeatureSet& stageFeatures, ShaderFeatureSet& outFeatures)
{
   // Inserts the fixed MFT_ImposterVert and ignores the type passed in, whereas FoliageFeature
   // inserts its ownType.
   if (stageFeatures.contains(MFT_ImposterVert))
      outFeatures.insert(MFT_ImposterVert);
}

// --- FoliageFeature ------------------------------------------------------------------------------

void FoliageFeature::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   MultiLine* meta = new MultiLine;
   Var* position = findVar("inPosition", "position");
   Var* diffuse = findVar("diffuse");
   Var* texCoord = findVar("texCoord");
   Var* normal = findVar("inNormal", "normal");
   // Declared without a value and handed to foliageProcessVert, which has to supply the tangent.
   Var* tangent = declareLocal(meta, "T", ShaderTypeNames::float3, "   @;\n");
   Var* fade = connectElement(components, "foliageFade", "OUT", "float");
   Var* eyePos = findOrCreateUniform("eyePosWorld", ShaderTypeNames::float3, 3);
   meta->appendOp(new GenOp("   foliageProcessVert( @, @, @, @, @, @ );\r\n", position, diffuse, texCoord,
                            normal, tangent, eyePos));
   // The alpha is read after the call, so whatever foliageProcessVert leaves in diffuse.a is what
   // reaches the pixel stage as the fade.
   meta->appendOp(new GenOp("   @ = @.a;\r\n", fade, diffuse));
   output = meta;
}

void FoliageFeature::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   output = fadeVisibility(components, "foliageFade");
}

void FoliageFeature::chooseFeature(Material*, const GFXVertFormat*, U32, const MaterialFeatureType& ownType,
                                   const ShaderFeatureSet& stageFeatures, ShaderFeatureSet& outFeatures)
{
   if (stageFeatures.contains(MFT_Foliage))
      outFeatures.insert(ownType);
}

ShaderFeatureConstHandles* FoliageFeature::newConstHandles(GFXShader* shader, SimObject* userObject)
{
   GroundCoverShaderConstHandles* handles = new GroundCoverShaderConstHandles;
   // The cast yields null when the user object is null or of another type. The handles are still
   // initialized and returned in that case, so users of mGroundCover must allow for null.
   handles->mGroundCover = dynamic_cast<GroundCover*>(userObject);
   handles->init(shader);
   return handles;
}

// --- WindFeat ------------------------------------------------------------------------------------

void WindFeat::writeVertexCode(Vector<ShaderComponent*>&, const FeatureData&)
{
   // The source must be looked up before inPosition is declared further down. Looked up
   // afterwards, it could find the new local, which has no value yet.
   Var* source = findVar("inPosition", "position");
   Var* texCoord = findVar("texCoord");
   if (!texCoord)
   {
      // Wind needs a texture coordinate. Without one, output is cleared so that no statement from
      // an earlier call stays in it, and the return comes before any uniform is requested.
      output = nullptr;
      return;
   }
   MultiLine* meta = new MultiLine;
   Var* direction = findOrCreateUniform("_WindDirection", ShaderTypeNames::float4, 2);
   Var* value = findOrCreateUniform("_WindValue", "float", 2);
   Var* time = timeVar();
   Var* destination = findVar("inPosition");
   if (!destination)
      destination = declareLocal(meta, "inPosition", ShaderTypeNames::float3);
   // One float4 carries two arguments, its xyz and its w. Source and destination are the same
   // variable if inPosition already existed.
   meta->appendOp(new GenOp("   @ = calculateWind(@, @.xy, @, @.xyz, @.w, @);\r\n", destination, source,
                            texCoord, time, direction, direction, value));
   output = meta;
}

// --- ParaboloidVertTransform ---------------------------------------------------------------------

void ParaboloidVertTransform::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   const bool singlePass = fd.features.contains(MFT_IsSinglePassParaboloid);
   const bool glsl = shaderGenWritesGLSL();
   Var* position = findVar("inPosition", "position");

   // A position output that is already registered under this name is reused, so a second connector
   // is not opened for it.
   Var* out = findVar(glsl ? "gl_Position" : "hpos");
   if (!out)
      out = glsl ? new Var("gl_Position", ShaderTypeNames::float4)
                 : connectElement(components, "hpos", "OUT", ShaderTypeNames::float4, RK_Position);

   Var* atlasScale = findOrCreateUniform("atlasScale", ShaderTypeNames::float2, 3);
   Var* worldView = worldViewOnlyVar(components, fd.features.contains(MFT_UseInstancing), meta);
   // The xzyw swizzle exchanges y and z, which makes the view-space y axis the axis of the
   // paraboloid. No projection matrix is involved: the steps below do the projection.
   if (glsl)
      meta->appendOp(new GenOp("   @ = (@ * vec4(@.xyz,1)).xzyw;\r\n", out, worldView, position));
   else
      meta->appendOp(new GenOp(
          String::formatted("   @ = mul(@, %s(@.xyz,1)).xzyw;\r\n", ShaderTypeNames::float4).chars(), out,
          worldView, position));
   // L has to be taken before the vector is normalized, since it supplies the depth later. View
   // position (3, 4, 0) becomes (3, 0, 4) after the swizzle, with L = 5.
   meta->appendOp(new GenOp("   float L = length(@.xyz);\r\n", out));

   if (singlePass)
   {
      // Points behind the light are mirrored to positive z so that one formula serves both halves.
      // isBack carries -1 or 1 to the pixel stage, while the bool stays in the vertex shader to
      // pick the atlas half.
      Var* isBack = connectElement(components, "isBack", "OUT", "float");
      meta->appendOp(new GenOp("   bool isBackB = @.z < 0.0;\r\n", out));
      meta->appendOp(new GenOp("   @ = isBackB ? -1.0 : 1.0;\r\n", isBack));
      meta->appendOp(new GenOp("   if ( isBackB ) @.z = -@.z;\r\n", out, out));
   }

   // The example continues: dividing by L gives (0.6, 0, 0.8), adding 1 makes z 1.8, and x becomes
   // 0.6 / 1.8, about 0.33. The addition must come before the division of xy.
   meta->appendOp(new GenOp("   @ /= L;\r\n", out));
   meta->appendOp(new GenOp("   @.z = @.z + 1.0;\r\n", out, out));
   meta->appendOp(new GenOp("   @.xy /= @.z;\r\n", out, out));

   Var* lightParams = findOrCreateUniform("lightParams", ShaderTypeNames::float4, 3);
   // Depth is linear in distance and reaches 1 where L equals lightParams.x: 5 with a value of 10
   // gives 0.5. Setting w to 1 keeps the hardware divide from altering the finished coordinates.
   meta->appendOp(new GenOp("   @.z = L / @.x;\r\n", out, lightParams));
   meta->appendOp(new GenOp("   @.w = 1.0;\r\n", out));

   // Taken before the atlas scale and offset, because the pixel test needs coordinates whose edge
   // is still at 1.
   Var* posXY = connectElement(components, "posXY", "OUT", ShaderTypeNames::float2);
   meta->appendOp(new GenOp("   @ = @.xy;\r\n", posXY, out));
   meta->appendOp(new GenOp("   @.xy *= @.xy;\r\n", out, atlasScale));

   // With an atlasScale.x of 0.5, front points land in x from -1 to 0 and back points in 0 to 1.
   // The x of 0.33 from above becomes 0.17, then -0.33 in front or 0.67 behind.
   if (singlePass)
      meta->appendOp(new GenOp("   @.x += isBackB ? 0.5 : -0.5;\r\n", out));
   else
   {
      Var* atlasXOffset = findOrCreateUniform("atlasXOffset", ShaderTypeNames::float2, 3);
      meta->appendOp(new GenOp("   @.xy += @;\r\n", out, atlasXOffset));
   }
   output = meta;
}

void ParaboloidVertTransform::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   const bool glsl = shaderGenWritesGLSL();
   if (fd.features.contains(MFT_IsSinglePassParaboloid))
   {
      // A triangle with vertices on both sides would stretch across both halves. Its isBack is
      // interpolated between -1 and 1, so a pixel at -0.5 fails the 0.999 test and is dropped,
      // while triangles wholly on one side keep an absolute value of 1.
      Var* isBack = connectElement(components, "isBack", "IN", "float");
      meta->appendOp(new GenOp(glsl ? "   if (abs(@) < 0.999)\r\n   {\r\n     discard;\r\n   }\r\n"
                                    : "   clip( abs( @ ) - 0.999 );\r\n",
                               isBack));
   }
   Var* posXY = connectElement(components, "posXY", "IN", "float2");
   // Drops pixels beyond the edge in x, where they would spill into the neighbouring part of the
   // atlas: 1.2 gives -0.2 and is discarded. A value of exactly 1 is kept in both languages.
   meta->appendOp(new GenOp(glsl ? "   if (1.0 - abs(@.x) < 0.0f)\r\n   {\r\n     discard;\r\n   }\r\n"
                                 : "   clip( 1.0 - abs(@.x) );\r\n",
                            posXY));
   output = meta;
}
