/*
 * Checks the declarations and register numbers that the HLSL and GLSL shader components give to
 * vertex inputs, stage connectors and parameter lists. Each test opens a DeviceScope for one
 * adapter type, makes its elements through a factory, elementFor or new Var, and compares the
 * output of printedComponent character for character, column padding and \r\n included. The second
 * argument of printedComponent picks the vertex side (true) or the pixel side (false); a third
 * argument of true asks for the copy statements inside main instead of the declarations. Vars made
 * with new are not handed to the component: it finds them in the shared element list, so they must
 * exist before the printing.
 */
#include "shaderGeneration/shaderComp.h"

#include "gfx/gfxVertexFormat.h"
#include "shaderGeneration/GLSL/shaderCompGLSL.h"
#include "shaderGeneration/HLSL/shaderCompHLSL.h"
#include "shaderGeneration/shaderGenTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ShaderGenTest;

TEST(ShaderCompTest, HlslInputKeepsStreamIndices)
{
   DeviceScope scope(D3D9);
   GFXVertFormat format;
   format.appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3);
   format.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 0);
   format.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 1);
   ShaderGenComponentFactoryHLSL factory;
   std::unique_ptr<ShaderConnector> input(static_cast<ShaderConnector*>(factory.makeVertexInput(format)));
   // Stops the test on a wrong count, because the checks below index elements 1 and 2 directly.
   ASSERT_EQ(input->elements().size(), 3u);
   EXPECT_STREQ(input->elements()[1]->name, "texCoord");
   EXPECT_STREQ(input->elements()[1]->semantic, "TEXCOORD0");
   // The semantic counts from zero while the name does not: stream index 0 gives texCoord with
   // TEXCOORD0, and index 1 gives texCoord2 with TEXCOORD1.
   EXPECT_STREQ(input->elements()[2]->name, "texCoord2");
   EXPECT_STREQ(input->elements()[2]->semantic, "TEXCOORD1");
   EXPECT_EQ(input->texCoordCount(), 2u);
   EXPECT_EQ(printedComponent(input.get(), true), "struct VertData\r\n{\r\n"
                                                  "   float3 position        : POSITION;\r\n"
                                                  "   float2 texCoord        : TEXCOORD0;\r\n"
                                                  "   float2 texCoord2       : TEXCOORD1;\r\n"
                                                  "};\r\n\r\n\r\n");
}

TEST(ShaderCompTest, HlslConnectorCountsRegisters)
{
   DeviceScope scope(D3D9);
   ShaderConnectorHLSL connector;
   // A request for three registers is named after its first one. It takes TEXCOORD0 to TEXCOORD2,
   // so the next single request lands on TEXCOORD3 and the count below is 3 + 1 = 4 registers, not
   // two elements.
   EXPECT_STREQ(connector.elementFor(RK_TexCoord, 3, -1)->semantic, "TEXCOORD0");
   EXPECT_STREQ(connector.elementFor(RK_TexCoord)->semantic, "TEXCOORD3");
   EXPECT_STREQ(connector.elementFor(RK_Position)->semantic, "POSITION");
   EXPECT_EQ(connector.texCoordCount(), 4u);
   // A kind the connector has no register for gives null, so a caller has to test the result
   // before using it.
   EXPECT_EQ(connector.elementFor(RK_TangentW), nullptr);
   // Asking twice for the same kind makes a second element with the next index; the first is not
   // returned again.
   EXPECT_STREQ(connector.elementFor(RK_BlendIndices)->semantic, "BLENDINDICES0");
   EXPECT_STREQ(connector.elementFor(RK_BlendIndices)->semantic, "BLENDINDICES1");
}

TEST(ShaderCompTest, HlslRegistersFollowSortPositions)
{
   DeviceScope scope(D3D9);
   Var* modelview = new Var("modelview", "float4x4");
   Var* eyePos = new Var("eyePos", "float3");
   Var* objTrans = new Var("objTrans", "float4x4");
   Var* sampler = new Var("diffuseMap", "sampler2D");
   for (Var* uniform : {modelview, eyePos, objTrans, sampler})
      uniform->isUniform = true;
   // The sort positions disagree with the creation order on purpose. By creation order eyePos
   // would follow modelview at C4; sorted, objTrans shares position 1 with modelview and comes
   // before it.
   modelview->sortPosition = 1;
   eyePos->sortPosition = 2;
   objTrans->sortPosition = 1;
   sampler->isSampler = true;
   // A sampler's index is set by the caller and comes out unchanged as S2; it takes no place among
   // the C registers.
   sampler->registerIndex = 2;

   PixelParamsDefHLSL params;
   const std::string text = printedComponent(&params, false);
   // A float4x4 fills four constant registers: modelview has C0 to C3, objTrans C4 to C7, and
   // eyePos starts at C8. The indices are read after the printing, once they have been assigned.
   EXPECT_EQ(modelview->registerIndex, 0);
   EXPECT_EQ(objTrans->registerIndex, 4);
   EXPECT_EQ(eyePos->registerIndex, 8);
   // The parameters are listed in creation order even though the registers follow the sort, so C8
   // stands before C4.
   EXPECT_EQ(text, "Fragout main( ConnectData IN,\r\n"
                   "              uniform float4x4  modelview       : register(C0),\r\n"
                   "              uniform float3    eyePos          : register(C8),\r\n"
                   "              uniform float4x4  objTrans        : register(C4),\r\n"
                   "              uniform sampler2D diffuseMap      : register(S2)\r\n"
                   ")\r\n{\r\n   Fragout OUT;\r\n\r\n");
}

TEST(ShaderCompTest, OldPixelShadersPutSampledCoordinatesFirst)
{
   DeviceScope scope(D3D9);
   scope.device->storeShaderModelVersion(1.4f);
   ShaderConnectorHLSL connector;
   Var* plain = connector.elementFor(RK_TexCoord);
   Var* sampled = connector.elementFor(RK_TexCoord);
   // Set on the later of the two coordinates, so that ordering has to swap them.
   sampled->feedsSampler = true;
   connector.orderTexCoords();
   EXPECT_STREQ(sampled->semantic, "TEXCOORD0");
   EXPECT_STREQ(plain->semantic, "TEXCOORD1");
   // The element list is reordered along with the semantics, so pointers stay valid but positions
   // in the list do not.
   EXPECT_EQ(connector.elements()[0], sampled);
   EXPECT_EQ(connector.elements()[1], plain);

   scope.device->storeShaderModelVersion(3.0f);
   // Ordering again under model 3.0 leaves the sampled coordinate in the first register, where the
   // earlier call put it.
   connector.orderTexCoords();
   EXPECT_STREQ(sampled->semantic, "TEXCOORD0");
}

TEST(ShaderCompTest, GlslInputNumbersAttributesInOrder)
{
   DeviceScope scope(OpenGL);
   GFXVertFormat format;
   format.appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3);
   // Stream index 1 without an index 0 separates the two numberings: the attribute is counted from
   // zero as vTexCoord0, while the local name keeps the stream index as IN_texCoord2.
   format.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 1);
   format.appendElement(GFXSemantic::BLENDINDICES, GFXDeclTypeUByte4, 0);
   format.appendElement(GFXSemantic::BLENDWEIGHT, GFXDeclTypeFloat4, 0);
   ShaderGenComponentFactoryGLSL factory;
   std::unique_ptr<ShaderComponent> input(factory.makeVertexInput(format));
   EXPECT_EQ(printedComponent(input.get(), true), "in vec3 vPosition;\r\n"
                                                  "in vec2 vTexCoord0;\r\n"
                                                  "in vec4 vTexCoord2;\r\n"
                                                  "in vec4 vTexCoord6;\r\n"
                                                  "\r\n");
   // The copies give the attributes the IN_ names. The blend indices, declared as UByte4, arrive
   // as a vec4 like the weights.
   EXPECT_EQ(printedComponent(input.get(), true, true), "\r\n   //-------------------------\r\n"
                                                        "   vec3 IN_position = vPosition;\r\n"
                                                        "   vec2 IN_texCoord2 = vTexCoord0;\r\n"
                                                        "   vec4 IN_vBlendIndex0 = vTexCoord2;\r\n"
                                                        "   vec4 IN_vBlendWeight0 = vTexCoord6;\r\n"
                                                        "   //-------------------------\r\n\r\n");
}

TEST(ShaderCompTest, GlslPixelOutputsFollowTheColourElements)
{
   DeviceScope scope(OpenGL);
   VertPixelConnectorGLSL connector;
   Var* uv = connector.elementFor(RK_TexCoord);
   uv->putName("out_texCoord");
   uv->putType("vec2");
   // Becomes the fragment output OUT_col in the pixel text; the vertex text below has no trace of
   // it.
   new Var("col", "vec4");
   EXPECT_EQ(printedComponent(&connector, false), "in vec2 _TEXCOORD0_; // out_texCoord\r\n"
                                                  "\r\n// Fragment out\r\n"
                                                  "out vec4 OUT_col;\r\n"
                                                  "// End fragment out\r\n\r\n"
                                                  "\r\n// Struct defines\r\n\r\n");
   // The vertex side reaches the varying through a define that puts OUT_ before the whole name,
   // hence OUT_out_texCoord for a variable already called out_texCoord.
   EXPECT_EQ(printedComponent(&connector, true), "out vec2 _TEXCOORD0_; // out_texCoord\r\n"
                                                 "\r\n// Struct defines\r\n"
                                                 "#define OUT_out_texCoord _TEXCOORD0_\r\n\r\n");
}

TEST(ShaderCompTest, GlslVaryingsPassOverTheBuiltInPosition)
{
   DeviceScope scope(OpenGL);
   VertPixelConnectorGLSL connector;
   Var* position = connector.elementFor(RK_Position);
   position->putName("gl_Position");
   position->putType("vec4");
   Var* normal = connector.elementFor(RK_Normal);
   normal->putName("wsNormal");
   normal->putType("vec3");
   EXPECT_EQ(connector.elementFor(RK_BlendWeight), nullptr);
   Var* fragCoord = connector.elementFor(RK_PixelPosition);
   EXPECT_STREQ(fragCoord->name, "gl_FragCoord");
   // Position and normal are the two elements. The refused blend weight adds nothing, and
   // gl_FragCoord, a GLSL built-in, is returned without joining the list.
   EXPECT_EQ(connector.elements().size(), 2u);

   // gl_Position is built into GLSL, so it gets neither a declaration nor a define although it is
   // an element.
   EXPECT_EQ(printedComponent(&connector, true), "out vec3 _NORMAL_; // wsNormal\r\n"
                                                 "\r\n// Struct defines\r\n"
                                                 "#define OUT_wsNormal _NORMAL_\r\n\r\n");
   // The vertex side writes varyings through the defines and needs no copies in main; the pixel
   // side reads them through IN_ locals.
   EXPECT_EQ(printedComponent(&connector, true, true), "");
   EXPECT_EQ(printedComponent(&connector, false, true), "\r\n   //-------------------------\r\n"
                                                        "   vec3 IN_wsNormal = _NORMAL_;\r\n"
                                                        "   //-------------------------\r\n\r\n");
}

TEST(ShaderCompTest, GlslPixelParamsCopyEveryUniformButSamplers)
{
   DeviceScope scope(OpenGL);
   Var* bones = new Var("bones", "mat4");
   bones->arraySize = 2;
   Var* tint = new Var("tint", "vec4");
   Var* sampler = new Var("diffuseMap", "sampler2D");
   sampler->isSampler = true;
   for (Var* uniform : {bones, tint, sampler})
      uniform->isUniform = true;
   // Must stay out of both texts below, since it is not marked as a uniform.
   new Var("notUniform", "vec4");

   PixelParamsDefGLSL params;
   // GLSL uniforms are read-only, so main gets local copies that can be written. In "vec4 tint =
   // tint" the new name comes into scope after its initialiser, so the right-hand side is still
   // the uniform. A sampler cannot be copied into a local, so diffuseMap is declared but not
   // copied.
   EXPECT_EQ(printedComponent(&params, false), "uniform mat4     bones          [2];\r\n"
                                               "uniform vec4     tint           ;\r\n"
                                               "uniform sampler2D diffuseMap     ;\r\n"
                                               "\r\nvoid main()\r\n{\r\n"
                                               "   mat4 bones[2] = bones;\r\n"
                                               "   vec4 tint = tint;\r\n");
   VertexParamsDefGLSL vertexParams;
   // The vertex side declares the same uniforms but opens main without copies.
   EXPECT_EQ(printedComponent(&vertexParams, true), "uniform mat4     bones          [2];\r\n"
                                                    "uniform vec4     tint           ;\r\n"
                                                    "uniform sampler2D diffuseMap     ;\r\n"
                                                    "\r\n\r\nvoid main()\r\n{\r\n");
}
