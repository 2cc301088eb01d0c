// The common operations every shader feature shares: output-colour assignment, include
// dependencies, texture-coordinate lookup and the per-language type names.

#include "shaderGeneration/shaderFeature.h"

#include "shaderGeneration/GLSL/shaderCompGLSL.h"
#include "shaderGeneration/shaderGenTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace ShaderGenTest;

namespace
{
class PlainFeature : public ShaderFeatureCommon
{
public:
   String displayName() override { return "Plain"; }
   using ShaderFeatureCommon::inTexCoordVar;
   using ShaderFeatureCommon::outTexCoordVar;
};
} // namespace

// The first write to an output target is a plain assignment whatever the blend; later writes to
// the same target blend, and a lerp without its own source takes the colour's alpha.
TEST(ShaderFeatureCommonTest, TheFirstWriteToATargetIsPlainAndLaterOnesBlend)
{
   const struct
   {
      GFXAdapterType kind;
      const char* first;
      const char* multiplied;
      const char* lerped;
      const char* lerpedFromSource;
      const char* secondTarget;
   } cases[] = {
       {D3D9, "OUT.col = c", "OUT.col *= c", "OUT.col.rgb = lerp( OUT.col.rgb, (c).rgb, (c).a )",
        "OUT.col.rgb = lerp( OUT.col.rgb, (c).rgb, (s).a )", "OUT.col1 = c"},
       {OpenGL, "vec4 col = c", "col *= c", "col.rgb = lerp( col.rgb, (c).rgb, (c).a )",
        "col.rgb = lerp( col.rgb, (c).rgb, (s).a )", "vec4 col1 = c"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.kind == D3D9 ? "HLSL" : "GLSL");
      DeviceScope scope(c.kind);
      PlainFeature feature;
      Var* color = new Var("c", ShaderTypeNames::float4);
      Var* source = new Var("s", ShaderTypeNames::float4);
      EXPECT_EQ(printed(feature.colorAssignment(color, ShaderFeature::Mul)), c.first);
      EXPECT_EQ(printed(feature.colorAssignment(color, ShaderFeature::Mul)), c.multiplied);
      EXPECT_EQ(printed(feature.colorAssignment(color, ShaderFeature::LerpAlpha)), c.lerped);
      EXPECT_EQ(printed(feature.colorAssignment(color, ShaderFeature::LerpAlpha, source)),
                c.lerpedFromSource);
      EXPECT_EQ(printed(feature.colorAssignment(color, ShaderFeature::LerpAlpha, nullptr,
                                                ShaderFeature::RenderTarget1)),
                c.secondTarget);
   }
}

// An include of a path already attached (by another object) is not attached again.
TEST(ShaderFeatureCommonTest, AnIncludeOfAnAttachedPathIsAttachedOnce)
{
   PlainFeature feature;
   ShaderIncludeDependency first(Korvex::Path("shaders/common/korvex.hlsl"));
   ShaderIncludeDependency same(Korvex::Path("shaders/common/korvex.hlsl"));
   ShaderIncludeDependency other(Korvex::Path("shaders/common/lighting.hlsl"));
   for (ShaderDependency* dependency :
        {static_cast<ShaderDependency*>(&first), static_cast<ShaderDependency*>(&same),
         static_cast<ShaderDependency*>(&other), static_cast<ShaderDependency*>(&first)})
      feature.attachDependency(dependency);
   ASSERT_EQ(feature.dependencies().size(), 2u);
   EXPECT_EQ(feature.dependencies()[0], &first);
   EXPECT_EQ(feature.dependencies()[1], &other);
}

// A texture coordinate is found by its exact name among the variables; an element of another kind
// that shares the name is passed over.
TEST(ShaderFeatureCommonTest, TextureCoordinatesAreFoundAmongTheVariablesOnly)
{
   DeviceScope scope(D3D9);
   PlainFeature feature;
   GenOp* statement = new GenOp("texCoord");
   std::strcpy(statement->name, "texCoord");
   Var* coordinate = new Var("texCoord", ShaderTypeNames::float2);
   EXPECT_EQ(feature.findTexCoordVar("texCoord"), coordinate);
   EXPECT_EQ(feature.findTexCoordVar("texcoord"), nullptr);
}

// Selecting a language switches every type name; selecting it again changes nothing.
TEST(ShaderFeatureCommonTest, TypeNamesFollowTheSelectedLanguage)
{
   selectShaderTypeNames(D3D9);
   EXPECT_STREQ(ShaderTypeNames::float3x3, "float3x3");
   EXPECT_STREQ(ShaderTypeNames::half, "half");
   selectShaderTypeNames(OpenGL);
   const char* const glsl[] = {
       ShaderTypeNames::half,     ShaderTypeNames::half2,    ShaderTypeNames::half3,
       ShaderTypeNames::half4,    ShaderTypeNames::float2,   ShaderTypeNames::float3,
       ShaderTypeNames::float4,   ShaderTypeNames::float3x3, ShaderTypeNames::float4x3,
       ShaderTypeNames::float4x4, ShaderTypeNames::tex2D,    ShaderTypeNames::tex2DLod,
       ShaderTypeNames::texCUBE};
   const char* const expected[] = {"float", "vec2",   "vec3", "vec4",    "vec2",       "vec3",   "vec4",
                                   "mat3",  "mat4x3", "mat4", "texture", "textureLod", "texture"};
   for (U32 i = 0; i < 13; i++)
      EXPECT_STREQ(glsl[i], expected[i]) << i;
   ShaderTypeNames::float4 = "changed";
   selectShaderTypeNames(OpenGL);
   EXPECT_STREQ(ShaderTypeNames::float4, "changed");
   selectShaderTypeNames(D3D9);
   EXPECT_STREQ(ShaderTypeNames::float4, "float4");
}

// A texture coordinate asked for again in the same shader is written once: a second declaration
// would not compile. A later screen-space request on the vertex side adds only the clip position,
// and the pixel side's screen coordinate is made once and shared.
TEST(ShaderFeatureCommonTest, CoordinatesAskedForAgainAreWrittenOnce)
{
   DeviceScope scope(OpenGL);
   PlainFeature feature;
   AppVertConnectorGLSL input;
   VertPixelConnectorGLSL varyings;
   Vector<ShaderComponent*> components;
   components.push_back(&input);
   components.push_back(&varyings);
   new Var("texCoord", ShaderTypeNames::float2);
   new Var("gl_Position", ShaderTypeNames::float4);

   MultiLine* vertex = new MultiLine;
   auto request = [&](bool screenSpace)
   {
      return feature.outTexCoordVar("texCoord", "texCoord", ShaderTypeNames::float2, true, false, "", vertex,
                                    components, screenSpace);
   };
   Var* first = request(false);
   EXPECT_EQ(request(false), first);
   const std::string once = printed(vertex);
   request(true);
   request(true);
   EXPECT_EQ(printed(vertex), once + "   OUT_screenSpacePos = gl_Position;\r\n");

   LangElement::clearAll();
   varyings.clearElements();
   MultiLine* pixel = new MultiLine;
   Var* uv = feature.inTexCoordVar("texCoord", ShaderTypeNames::float2, true, pixel, components, true);
   const std::string made = printed(pixel);
   EXPECT_EQ(feature.inTexCoordVar("texCoord", ShaderTypeNames::float2, true, pixel, components, true), uv);
   EXPECT_STREQ(uv->name, "ssUVPos");
   EXPECT_EQ(printed(pixel), made);
   EXPECT_EQ(made.find("vec2 ssUVPos"), made.rfind("vec2 ssUVPos")) << made;
}
