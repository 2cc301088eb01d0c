// Rules of the features that change the generated text, per feature family, in the language
// whose text the rule is about; and the texture slots features bind.

#include "shaderGeneration/shaderFeature.h"

#include "materials/matTextureTarget.h"
#include "materials/materialPassData.h"
#include "shaderGeneration/extrusionFeatures.h"
#include "shaderGeneration/generatorFixture.h"
#include "shaderGeneration/lightingFeatures.h"
#include "shaderGeneration/normalMapFeatures.h"
#include "shaderGeneration/reflectionFeatures.h"

#include <gtest/gtest.h>

using namespace ShaderGenTest;

namespace
{
// Matches are counted without overlap, because the search resumes behind the whole match: "aa" is
// found twice in "aaaa", not three times. The part must not be empty, since an empty one would be
// found at the same place again and the loop would not end.
size_t featureCountOf(const std::string& text, const std::string& part)
{
   size_t count = 0;
   for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
      count++;
   return count;
}

// One expectation about generated text: build a shader from the features and find the part exactly
// count times in one of its two files. Rows are written as aggregates, so the member order is the
// order of values in the tables, and the defaulted members at the end can be left off.
struct TextRule
{
   // Goes into the failure message. An empty string marks a row that carries on the rule of the
   // row above it, so such rows should stay together when the table is edited.
   const char* rule;
   // Chooses the generator, and with it the spelling the part must use: float4, OUT.col and tex2D
   // for D3D9, vec4, col and texture for OpenGL.
   GFXAdapterType language;
   // The set under test. Some rules depend on what else is in it, such as the eye-space depth that
   // becomes the colour only while MFT_PrePassConditioner is absent.
   std::vector<const MaterialFeatureType*> features;
   // The vertex layout generated for. Several rules turn on what the mesh lacks, for instance no
   // texture coordinate or no normal in PositionOnlyFormat.
   FormatKind format;
   /// Checked in the vertex file, else in the pixel file.
   bool vertex;
   // Compared character by character, including indentation, spaces and the "\r\n" line end. A
   // whole line pins the exact statement, while a fragment such as "isBack" is used to show that
   // no form of it appears.
   const char* part;
   /// How often the part occurs.
   size_t count;
   // Features of the stage, handed to the generator apart from the pass's own. The sky box rows
   // name MFT_SkyBox here and not in the features, so the rule is about a flag the stage carries.
   std::vector<const MaterialFeatureType*> stageFeatures = {};
   // Shader model the device reports while the row is generated. A row that changes it must first
   // fill stageFeatures, which is why those rows hold a bare {} before 2.0f.
   F32 shaderModel = 3.0f;
   // Whether the shader is generated as part of deferred lighting. To set it, a row has to spell
   // out the two defaults before it: {}, 3.0f, true.
   bool deferred = false;
};
} // namespace

// Walks a table in which neighbouring rows often share a feature set and look for different parts,
// so that one rule is pinned from several sides: what is written, what is left out and in which of
// the two files.
TEST(ShaderFeaturesTest, RulesThatChangeTheText)
{
   const MaterialFeatureType *vt = &MFT_VertTransform, *dm = &MFT_DiffuseMap, *dc = &MFT_DiffuseColor;
   // Rows are best read in groups. For two blend sets the loop header must occur twice while "int
   // i;" occurs once, which together show a shared counter. A count of 0 proves absence, and such
   // a row is usually paired with one where the same text does appear: "calculateWind" is missing
   // for PositionOnlyFormat, and "calculateWind(" occurs once for MeshFormat. The alpha test pair
   // works alike on shader model 2: no "clip(" at first, then one once MFT_DepthOut joins the set.
   const TextRule rules[] = {
       // Vertex transforms.
       {"two blend sets loop twice and share one counter",
        D3D9,
        {vt, &MFT_HardwareSkinning},
        TwiceSkinnedFormat,
        true,
        "   for (i=0; i<4; i++) {\r\n",
        2},
       {"", D3D9, {vt, &MFT_HardwareSkinning}, TwiceSkinnedFormat, true, "   int i;\r\n", 1},
       {"skinning declares the skinned position",
        OpenGL,
        {vt, &MFT_HardwareSkinning},
        SkinnedFormat,
        true,
        "   vec3 inPosition;\r\n",
        1},
       {"a sky box sits at the far plane",
        D3D9,
        {vt, dc},
        MeshFormat,
        true,
        "   OUT.hpos.w = OUT.hpos.z;\r\n",
        1,
        {vt, dc, &MFT_SkyBox}},
       {"",
        OpenGL,
        {vt, dc},
        MeshFormat,
        true,
        "   gl_Position.w = gl_Position.z;\r\n",
        1,
        {vt, dc, &MFT_SkyBox}},
       {"wind needs a texture coordinate",
        OpenGL,
        {vt, dc, &MFT_Wind},
        PositionOnlyFormat,
        true,
        "calculateWind",
        0},
       {"", OpenGL, {vt, dc, &MFT_Wind}, MeshFormat, true, "calculateWind(", 1},
       // Texture and colour.
       {"alpha test needs shader model 3 or a depth output",
        D3D9,
        {vt, dm, &MFT_AlphaTest},
        MeshFormat,
        false,
        "clip(",
        0,
        {},
        2.0f},
       {"",
        D3D9,
        {vt, dm, &MFT_AlphaTest, &MFT_DepthOut},
        MeshFormat,
        false,
        "   clip( OUT.col.a - alphaTestValue );\r\n",
        1,
        {},
        2.0f},
       {"", OpenGL, {vt, dm, &MFT_AlphaTest}, MeshFormat, false, "     discard;\r\n", 1},
       {"a cube map samples the base texture with tex2D in GLSL too",
        OpenGL,
        {vt, dm, &MFT_CubeMap},
        MeshFormat,
        false,
        "   vec4 diffuseMap_Color = tex2D(diffuseMap, IN_texCoord);\r\n",
        1},
       {"a base-texture atlas on shader model 2 takes whole-texel sizes and a plain sample",
        D3D9,
        {vt, dm, &MFT_DiffuseMapAtlas},
        MeshFormat,
        false,
        "   float2 mipSz = float2(1.0, 1.0);\r\n",
        1,
        {},
        2.0f},
       {"",
        D3D9,
        {vt, dm, &MFT_DiffuseMapAtlas},
        MeshFormat,
        false,
        "   float4 diffuseMap_Color = tex2D(diffuseMap, atlasedTexCoord);\r\n",
        1,
        {},
        2.0f},
       {"", D3D9, {vt, dm, &MFT_DiffuseMapAtlas}, MeshFormat, false, "mipLod", 0, {}, 2.0f},
       {"above shader model 2 the atlas picks its own level",
        D3D9,
        {vt, dm, &MFT_DiffuseMapAtlas},
        MeshFormat,
        false,
        "   mipLod = clamp(mipLod, 0.0, diffuseAtlasParams.w);\r\n",
        1},
       {"",
        OpenGL,
        {vt, dm, &MFT_DiffuseMapAtlas},
        MeshFormat,
        false,
        "   vec4 diffuseMap_Color = textureLod(diffuseMap, atlasedTexCoord, mipLod);\r\n",
        1},
       {"a cube map leaves the atlas out",
        D3D9,
        {vt, dm, &MFT_DiffuseMapAtlas, &MFT_CubeMap, &MFT_DiffuseMapAlphaScale},
        MeshFormat,
        false,
        "atlasedTexCoord",
        0},
       {"",
        D3D9,
        {vt, dm, &MFT_DiffuseMapAtlas, &MFT_CubeMap, &MFT_DiffuseMapAlphaScale},
        MeshFormat,
        false,
        "_diffuseAlphaScale",
        0},
       {"the alpha scale touches only the alpha, and two maps share its uniform",
        D3D9,
        {vt, dm, &MFT_IllumMap, &MFT_DiffuseMapAlphaScale},
        MeshFormat,
        false,
        "   diffuseMap_Color = float4(diffuseMap_Color.xyz, diffuseMap_Color.w * _diffuseAlphaScale);\r\n",
        1},
       {"",
        D3D9,
        {vt, dm, &MFT_IllumMap, &MFT_DiffuseMapAlphaScale},
        MeshFormat,
        false,
        "_diffuseAlphaScale :",
        1},
       {"GLSL spells the fraction fract",
        OpenGL,
        {vt, dm, &MFT_DiffuseMapAtlas},
        MeshFormat,
        false,
        "   vec2 atlasedTexCoord = fract(IN_texCoord);\r\n",
        1},
       {"vertex colour is handed on once",
        D3D9,
        {vt, dc, &MFT_DiffuseVertColor},
        MeshFormat,
        true,
        "   OUT.vertColor = IN.diffuse;\r\n",
        1},
       {"the second target's zero is a full colour in GLSL",
        OpenGL,
        {vt, dc, &MFT_RenderTarget1_Zero},
        MeshFormat,
        false,
        "   vec4 col1 = vec4(0.00001);\r\n",
        1},
       {"the second target's zero goes to col1",
        D3D9,
        {vt, dc, &MFT_RenderTarget1_Zero},
        MeshFormat,
        false,
        "   OUT.col1 = 0.00001;\r\n",
        1},
       {"", D3D9, {vt, dc, &MFT_RenderTarget1_Zero}, MeshFormat, false, "   float4 col1 : COLOR1;\r\n", 1},
       {"emission replaces the colour after an illumination map",
        D3D9,
        {vt, dm, &MFT_IllumMap, &MFT_EmissiveColor},
        MeshFormat,
        false,
        "   OUT.col = float4(emissiveColor.xyz * exp(_EmissionGain * 10.0), 1);\r\n",
        1},
       {"",
        D3D9,
        {vt, dm, &MFT_EmissiveColor},
        MeshFormat,
        false,
        "   OUT.col *= float4(emissiveColor.xyz * exp(_EmissionGain * 10.0), 1);\r\n",
        1},
       // Lighting.
       {"a light map under MRT writes col1",
        OpenGL,
        {vt, dm, &MFT_LightMap, &MFT_LightbufferMRT},
        MeshFormat,
        false,
        "   col1.a = 0.0001;\r\n",
        1},
       {"",
        OpenGL,
        {vt, dm, &MFT_LightMap, &MFT_LightbufferMRT},
        MeshFormat,
        false,
        "out vec4 OUT_col1;\r\n",
        1},
       {"real-time lighting leaves baked light alone",
        OpenGL,
        {vt, dm, &MFT_RTLighting, &MFT_LightMap},
        MeshFormat,
        false,
        "compute4Lights",
        0},
       {"the tone map's coordinate is an output member in GLSL",
        OpenGL,
        {vt, dm, &MFT_ToneMap},
        MeshFormat,
        true,
        "   OUT_texCoord2 = IN_texCoord2;\r\n",
        1},
       // Depth outputs.
       {"eye-space depth is the colour without the pre-pass conditioner",
        OpenGL,
        {vt, &MFT_EyeSpaceDepthOut},
        MeshFormat,
        false,
        "vec4(eyeSpaceDepth, eyeSpaceDepth, eyeSpaceDepth, eyeSpaceDepth)",
        1},
       {"the pre-pass conditioner takes eye-space depth by name, so no colour is written",
        OpenGL,
        {vt, &MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner},
        MeshFormat,
        false,
        "vec4(eyeSpaceDepth, eyeSpaceDepth, eyeSpaceDepth, eyeSpaceDepth)",
        0},
       {"",
        OpenGL,
        {vt, &MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner},
        MeshFormat,
        false,
        "eyeSpaceDepth = dot(",
        1},
       {"the pre-pass conditioner turns the vertex normal into view space",
        OpenGL,
        {vt, &MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner},
        MeshFormat,
        true,
        "vec4( normalize(",
        1,
        {},
        3.0f,
        true},
       {"with a normal map the pre-pass conditioner writes no vertex code",
        OpenGL,
        {vt, &MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner, &MFT_NormalMap},
        MeshFormat,
        true,
        "vec4( normalize(",
        0,
        {},
        3.0f,
        true},
       {"clip-space depth is divided per vertex and written as the colour",
        D3D9,
        {vt, &MFT_DepthOut},
        MeshFormat,
        true,
        "   OUT.depth = OUT.hpos.z / OUT.hpos.w;\r\n",
        1},
       {"", OpenGL, {vt, &MFT_DepthOut}, MeshFormat, true, "gl_Position.z / gl_Position.w;\r\n", 1},
       {"",
        D3D9,
        {vt, &MFT_DepthOut},
        MeshFormat,
        false,
        "float4( IN.outDepth, IN.outDepth * IN.outDepth, 0, 1 )",
        1},
       {"projected depth is divided per pixel into its own local",
        D3D9,
        {vt, &MFT_ProjectedDepthOut},
        MeshFormat,
        false,
        "   float depth = IN.projectedPosition.z / IN.projectedPosition.w;\r\n",
        1},
       {"", D3D9, {vt, &MFT_ProjectedDepthOut}, MeshFormat, false, "float4(depth, depth, depth, 1)", 1},
       {"", OpenGL, {vt, &MFT_ProjectedDepthOut}, MeshFormat, true, "= gl_Position;\r\n", 1},
       {"a single-pass paraboloid shifts each hemisphere to its half of the atlas",
        D3D9,
        {&MFT_ParaboloidVertTransform, &MFT_IsSinglePassParaboloid, dc},
        MeshFormat,
        true,
        "   OUT.hpos.x += isBackB ? 0.5 : -0.5;\r\n",
        1},
       {"a two-pass paraboloid takes its offset from a uniform",
        D3D9,
        {&MFT_ParaboloidVertTransform, dc},
        MeshFormat,
        true,
        "   OUT.hpos.xy += atlasXOffset;\r\n",
        1},
       {"only the single-pass paraboloid discards the other hemisphere",
        D3D9,
        {&MFT_ParaboloidVertTransform, &MFT_IsSinglePassParaboloid, dc},
        MeshFormat,
        false,
        "   clip( abs( IN.isBack ) - 0.999 );\r\n",
        1},
       {"", D3D9, {&MFT_ParaboloidVertTransform, dc}, MeshFormat, false, "isBack", 0},
       {"",
        OpenGL,
        {&MFT_ParaboloidVertTransform, &MFT_IsSinglePassParaboloid, dc},
        MeshFormat,
        false,
        "   if (abs(IN_isBack) < 0.999)\r\n   {\r\n     discard;\r\n   }\r\n",
        1},
       {"either paraboloid discards outside its disc",
        D3D9,
        {&MFT_ParaboloidVertTransform, dc},
        MeshFormat,
        false,
        "   clip( 1.0 - abs(IN.posXY.x) );\r\n",
        1},
       {"",
        OpenGL,
        {&MFT_ParaboloidVertTransform, &MFT_IsSinglePassParaboloid, dc},
        MeshFormat,
        false,
        "   if (1.0 - abs(IN_posXY.x) < 0.0f)\r\n   {\r\n     discard;\r\n   }\r\n",
        1},
       {"foliage fades by the vertex colour's alpha",
        OpenGL,
        {vt, &MFT_Foliage, dm, &MFT_Visibility},
        MeshFormat,
        true,
        "   OUT_foliageFade = IN_diffuse.a;\r\n",
        1},
       {"",
        OpenGL,
        {vt, &MFT_Foliage, dm, &MFT_Visibility},
        MeshFormat,
        true,
        "   vec3 T;\n   foliageProcessVert( IN_position, IN_diffuse, IN_texCoord, IN_normal, T, eyePosWorld "
        ");\r\n",
        1},
       {"", OpenGL, {vt, &MFT_Foliage, dm, &MFT_Visibility}, MeshFormat, false, "*= IN_foliageFade;\r\n", 1},
       {"an imposter fades by its parameters",
        D3D9,
        {vt, &MFT_ImposterVert, dm, &MFT_Visibility},
        ImposterFormat,
        true,
        "   OUT.imposterFade = IN.tcImposterParams.y;\r\n",
        1},
       {"",
        D3D9,
        {vt, &MFT_ImposterVert, dm, &MFT_Visibility},
        ImposterFormat,
        false,
        "* IN.imposterFade;\r\n",
        1},
       // Normals.
       {"a normal-map atlas samples at the atlased coordinate with an explicit level",
        OpenGL,
        {vt, &MFT_NormalMap, &MFT_NormalMapAtlas},
        MeshFormat,
        false,
        "textureLod(bumpMap, atlasedBumpCoord, mipLod_bump)",
        1},
       {"on shader model 2 the atlas samples at a constant mip size",
        D3D9,
        {vt, &MFT_NormalMap, &MFT_NormalMapAtlas},
        MeshFormat,
        false,
        "   float4 bumpNormal = tex2D(bumpMap, atlasedBumpCoord);\r\n",
        1,
        {},
        2.0f},
       {"", D3D9, {vt, &MFT_NormalMap, &MFT_NormalMapAtlas}, MeshFormat, false, "ddx(", 0, {}, 2.0f},
       {"the normal map is turned into the world normal",
        D3D9,
        {vt, &MFT_NormalMap},
        MeshFormat,
        false,
        "   float3 wsNormal = normalize( mul( bumpNormal.xyz, IN.worldToTangent ) );\r\n",
        1},
       {"",
        OpenGL,
        {vt, &MFT_NormalMap},
        MeshFormat,
        false,
        "   vec3 wsNormal = normalize( bumpNormal.xyz * mat3(IN_worldToTangent) );\r\n",
        1},
       {"a detail normal map adds its slope, scaled by its strength",
        OpenGL,
        {vt, &MFT_NormalMap, &MFT_DetailNormalMap},
        MeshFormat,
        false,
        "   bumpNormal.xy += detailBump.xy * detailBumpStrength;\r\n",
        1},
       {"parallax shifts the coordinate that every later read takes",
        D3D9,
        {vt, &MFT_NormalMap, &MFT_Parallax, dm},
        MeshFormat,
        false,
        "   IN.texCoord.xy += parallaxOffset( bumpMap, IN.texCoord.xy, negViewTS, parallaxInfo );\r\n",
        1},
       {"and shares the one normal-map sampler",
        D3D9,
        {vt, &MFT_NormalMap, &MFT_Parallax, dm},
        MeshFormat,
        false,
        "uniform sampler2D bumpMap ",
        1},
       {"the view direction goes into tangent space with y flipped",
        D3D9,
        {vt, &MFT_NormalMap, &MFT_Parallax, dm},
        MeshFormat,
        true,
        "   OUT.outNegViewTS = mul( objToTangentSpace, float3( IN.position.xyz - eyePos ) );\r\n"
        "   OUT.outNegViewTS.y = -OUT.outNegViewTS.y;\r\n",
        1},
       {"parallax reads its offset from the library",
        OpenGL,
        {vt, &MFT_NormalMap, &MFT_Parallax, dm},
        MeshFormat,
        false,
        "#include \"shaders/common/gl/korvex.glsl\"",
        1},
       {"the packed normal keeps the alpha written so far",
        D3D9,
        {vt, dm, &MFT_NormalMap, &MFT_NormalsOut},
        MeshFormat,
        false,
        "   OUT.col = float4( ( -wsNormal + 1 ) * 0.5, OUT.col.a );\r\n",
        1},
       {"a normal map leaves the world normal to the pixel shader",
        OpenGL,
        {vt, &MFT_NormalMap, &MFT_NormalsOut},
        MeshFormat,
        true,
        "wsNormal",
        0},
       {"geometry without normals writes a constant normal",
        OpenGL,
        {vt, &MFT_NormalsOut},
        PositionOnlyFormat,
        true,
        " = vec3( 0.0, 0.0, 1.0 );\r\n",
        1},
       {"an imposter's normal faces the eye",
        OpenGL,
        {&MFT_ImposterVert, vt, &MFT_RTLighting},
        ImposterFormat,
        true,
        "normalize( eyePosWorld - ",
        1},
       {"",
        OpenGL,
        {&MFT_ImposterVert, vt, &MFT_RTLighting, &MFT_NormalMap},
        ImposterFormat,
        true,
        "normalize( eyePosWorld - ",
        0},
       {"",
        OpenGL,
        {&MFT_ImposterVert, vt, &MFT_RTLighting, &MFT_NormalMap},
        ImposterFormat,
        true,
        "OUT_outWsPosition = ",
        1},
       // Baked light.
       {"a light map under a normal map only samples, for the specular term",
        D3D9,
        {vt, dm, &MFT_NormalMap, &MFT_LightMap},
        MeshFormat,
        false,
        "   float4 lmColor = tex2D(lightMap, IN.texCoord2);\r\n",
        1},
       {"vertex light under a base texture is tone-mapped",
        D3D9,
        {vt, dm, &MFT_VertLit},
        MeshFormat,
        false,
        "   float4 finalVertColor = -1.0f * log(1.0f - IN.vertColor);\r\n",
        1},
       // Game effects.
       {"the end zones light only deferred-lit passes",
        OpenGL,
        {vt, dc, &MFT_EndZone},
        MeshFormat,
        false,
        "endZoneInterpolator",
        0},
       {"a rim without a specular colour adds the rim colour alone",
        D3D9,
        {vt, dc, &MFT_RimLighting},
        MeshFormat,
        false,
        "float4(rimLightColor.rgb * rimLightStrength, 0.0f)",
        1},
       {"a rim over a specular map takes the specular colour in",
        D3D9,
        {vt, dc, &MFT_SpecularMap, &MFT_RimLighting},
        MeshFormat,
        false,
        "float4(rimLightColor.rgb * specularColor.rgb * rimLightStrength, 0.0f)",
        1},
       {"the rim's last vertex statement has no line end: what follows joins its line",
        D3D9,
        {vt, dc, &MFT_RimLighting},
        MeshFormat,
        true,
        "   OUT.affectingRimLightDir.xyz = lightDir.xyz;   \r\n",
        1},
       {"a lens flare keeps the colour where every channel passes the cut-off",
        D3D9,
        {vt, dc, &MFT_LensFlare},
        MeshFormat,
        false,
        "   float3 fragmentCutoff = OUT.col.xyz > lensFlareCutoff.xyz;\r\n",
        1},
       {"",
        D3D9,
        {vt, dc, &MFT_LensFlare},
        MeshFormat,
        false,
        "   OUT.col = (OUT.col * fragmentFactor);\r\n",
        1},
       {"",
        D3D9,
        {vt, dc, &MFT_LensFlare},
        MeshFormat,
        false,
        "   float fragmentFactor = 1.0 * fragmentCutoff.x * fragmentCutoff.y * fragmentCutoff.z;\r\n",
        1},
       {"",
        OpenGL,
        {vt, dc, &MFT_LensFlare},
        MeshFormat,
        false,
        "   vec3 fragmentCutoff = vec3(greaterThan(col.xyz, lensFlareCutoff.xyz));\r\n",
        1},
       {"a glowing lens flare without a reflection's colour cuts by the material colour",
        D3D9,
        {vt, dc, &MFT_LensFlareWithGlow},
        MeshFormat,
        false,
        "   float3 fragmentCutoff = diffuseMaterialColor.xyz > lensFlareCutoff.xyz;\r\n",
        1},
       {"a lens flare over a base texture shows the texture's colour",
        D3D9,
        {vt, dm, &MFT_LensFlare},
        MeshFormat,
        false,
        "(diffuseMap_Color * fragmentFactor)",
        1},
       {"gradient ambient lerps by world height unclamped",
        D3D9,
        {vt, dc, &MFT_GradientAmbient},
        MeshFormat,
        false,
        "   float4 gradientAmbient = lerp(gradientAmbientBottom, gradientAmbientTop, ambientLerpFactor);\r\n",
        1},
       // Extrusion and screen space.
       {"line extrusion without normals declares a placeholder normal",
        OpenGL,
        {&MFT_LineExtrude, vt, dc},
        PositionOnlyFormat,
        true,
        "   vec3 ph_normal;\r\n",
        1},
       {"particle normals keep the geometry's own normal",
        OpenGL,
        {&MFT_ParticleNormal, vt, dc},
        MeshFormat,
        true,
        "0.0, -0.97, 0.14",
        0},
       {"", OpenGL, {&MFT_ParticleNormal, vt, dc}, PositionOnlyFormat, true, "0.0, -0.97, 0.14", 1},
       {"normal extrusion fades from its start depth over its fade length",
        OpenGL,
        {&MFT_NormalExtrude, vt, dc},
        MeshFormat,
        true,
        "   float distanceScale = 1.0f - lerp(normalExtrudeMagnitude.x, normalExtrudeMagnitude.y, "
        "saturate((vsPos.z - normalExtrudeMagnitude.z) / normalExtrudeMagnitude.w));\r\n\n",
        1},
       {"its normalise statement ends without a line break",
        OpenGL,
        {&MFT_NormalExtrude, vt, dc},
        MeshFormat,
        true,
        "normalize(IN_normal);   // Calculate distance scale",
        1},
       {"soft edges fade the colour by the depth to the scene behind",
        OpenGL,
        {vt, dc, &MFT_ForwardShading, &MFT_SoftEdges},
        MeshFormat,
        false,
        "   float fragmentDepth = IN_projectedPosition.w * oneOverFarPlane.x;\r\n"
        "   float depthDifference = sceneDepth - fragmentDepth;\r\n"
        "   col *= saturate(depthDifference * oneOverSoftness);\r\n",
        1},
       {"the velocity is offset by a 256th before it is mapped to 0..1",
        D3D9,
        {vt, &MFT_MotionBlur},
        MeshFormat,
        false,
        "   velocity = velocity - float2(1.0f, 1.0f) / float2(256.0f, 256.0f);\r\n",
        1},
       // The additive layers.
       {"a screen-space layer has the vertex shader pass the screen position",
        OpenGL,
        {vt, &MFT_SoftAnimatedAditiveFeat, &MFT_ALMMap1SSUV},
        MeshFormat,
        true,
        "   OUT_screenSpacePos = gl_Position;\r\n",
        1},
       {"", OpenGL, {vt, &MFT_SoftAnimatedAditiveFeat}, MeshFormat, true, "screenSpacePos", 0},
       {"only the flagged layer samples at the screen position",
        OpenGL,
        {vt, &MFT_SoftAnimatedAditiveFeat, &MFT_ALMMap1SSUV},
        MeshFormat,
        false,
        "(ssUVPos + (_Time.x",
        1},
       {"",
        OpenGL,
        {vt, &MFT_SoftAnimatedAditiveFeat, &MFT_ALMMap1SSUV},
        MeshFormat,
        false,
        "(IN_texCoord + (_Time.x",
        2},
       {"with a decal coordinate every layer samples at it",
        OpenGL,
        {vt, &MFT_SSDecal, &MFT_SoftAnimatedAditiveFeat},
        MeshFormat,
        false,
        "(texC + (_Time.x",
        3},
       {"a lit pass only notes where the view normal would be passed",
        OpenGL,
        {vt, &MFT_RTLighting, &MFT_SoftAnimatedAditiveFeat},
        MeshFormat,
        true,
        "   // NOTE: WOOP WOOP WOOP\r\n",
        1,
        {},
        3.0f,
        true},
       {"",
        OpenGL,
        {vt, &MFT_RTLighting, &MFT_SoftAnimatedAditiveFeat},
        MeshFormat,
        true,
        "outViewNormal",
        0,
        {},
        3.0f,
        true},
       {"a lit pass decodes the normal and depth at the scene position",
        OpenGL,
        {vt, &MFT_RTLighting, &MFT_SoftAnimatedAditiveFeat},
        MeshFormat,
        false,
        "(prepassBuffer, uvScene).rgba;\r\n",
        1,
        {},
        3.0f,
        true},
       {"a lit pass declares its own normal and depth beside the end zone's",
        OpenGL,
        {vt, &MFT_RTLighting, &MFT_EndZone, &MFT_SoftAnimatedAditiveFeat},
        MeshFormat,
        false,
        "vec4 normalDepth = ",
        2,
        {},
        3.0f,
        true},
       {"team tint multiplies the emission",
        OpenGL,
        {vt, &MFT_SoftAnimatedAditiveFeat, &MFT_TeamTintable},
        MeshFormat,
        false,
        "   emissive *= teamColor.xyz;\r\n",
        1},
       // Fog, visibility, screen space.
       {"translucent fog is scaled by the colour's intensity",
        D3D9,
        {vt, dc, &MFT_Fog, &MFT_IsTranslucent},
        MeshFormat,
        false,
        "colorIntensity = min(dot(float3(1.0f, 1.0f, 1.0f), ",
        1},
       {"HDR output before any colour writes nothing",
        OpenGL,
        {vt, &MFT_HDROut},
        PositionOnlyFormat,
        false,
        "hdrEncode(",
        0},
       {"", OpenGL, {vt, dc, &MFT_HDROut}, MeshFormat, false, "hdrEncode(", 1},
       {"fog without a colour declares it in GLSL",
        OpenGL,
        {vt, &MFT_Fog},
        MeshFormat,
        false,
        "   vec4 col = vec4(0.0);\r\n",
        1},
       {"two screen-position readers share one uvScene",
        OpenGL,
        {vt, dc, &MFT_PlanarReflection, &MFT_ForwardShading, &MFT_SoftEdges},
        MeshFormat,
        false,
        "vec2 uvScene",
        1},
       {"opaque visibility fizzles",
        D3D9,
        {vt, dm, &MFT_Visibility},
        MeshFormat,
        false,
        "   fizzle( IN.vpos.xy",
        1},
       {"translucent visibility fades alpha",
        D3D9,
        {vt, dm, &MFT_Visibility, &MFT_IsTranslucent},
        MeshFormat,
        false,
        "   OUT.col.a *= visibility;\r\n",
        1},
       {"instanced transforms are built once",
        D3D9,
        {vt, &MFT_UseInstancing, dc, &MFT_RTLighting},
        MeshFormat,
        true,
        "// Instancing!",
        2},
       // Reflections.
       {"lit without gloss, the cube blends by the light",
        OpenGL,
        {vt, &MFT_RTLighting, &MFT_CubeMap},
        MeshFormat,
        false,
        "   col.rgb = lerp( col.rgb, (texture( cubeMap, IN_reflectVec )).rgb, (vec4(saturate( d_NL_Att ))).a "
        ");\r\n",
        1,
        {},
        3.0f,
        true},
       {"",
        D3D9,
        {vt, &MFT_RTLighting, &MFT_CubeMap},
        MeshFormat,
        false,
        "   OUT.col.rgb = lerp( OUT.col.rgb, (texCUBE( cubeMap, IN.reflectVec )).rgb, (saturate( d_NL_Att "
        ").xxxx).a );\r\n",
        1,
        {},
        3.0f,
        true},
       {"unlit without gloss, the cube multiplies the colour",
        OpenGL,
        {vt, dc, &MFT_CubeMap},
        MeshFormat,
        false,
        "   col *= texture( cubeMap, IN_reflectVec );\r\n",
        1},
       {"",
        D3D9,
        {vt, dc, &MFT_CubeMap},
        MeshFormat,
        false,
        "   OUT.col *= texCUBE( cubeMap, IN.reflectVec );\r\n",
        1},
       {"a lit deferred planar reflection reads the lighting's uvScene",
        OpenGL,
        {vt, dc, &MFT_RTLighting, &MFT_PlanarReflection},
        MeshFormat,
        false,
        "   vec4 reflectTexColor = texture(reflectTex, uvScene);\r\n   col += reflectTexColor;\r\n",
        1,
        {},
        3.0f,
        true},
       {"",
        OpenGL,
        {vt, dc, &MFT_RTLighting, &MFT_PlanarReflection},
        MeshFormat,
        false,
        "vec2 uvScene",
        1,
        {},
        3.0f,
        true},
   };
   for (const TextRule& rule : rules)
   {
      // Built anew for each row, so that a shader model of 2.0 set for one row does not carry over
      // to the next, and a file generated for an earlier row with the same set is not taken up
      // again.
      GeneratorFixture fixture(rule.language);
      // Has to come before generate, because features choose their code by this number. The same
      // base-texture atlas set must give a plain tex2D and no "mipLod" at 2.0, but a clamped
      // mipLod at 3.0.
      fixture.scope.device->storeShaderModelVersion(rule.shaderModel);
      GFXShader* shader = fixture.generate(rule.features, rule.format, rule.deferred, rule.stageFeatures);
      // An assertion and not an expectation, since the next line dereferences the shader. It ends
      // the whole test, so the rows after a failing one are not tried.
      ASSERT_NE(shader, nullptr) << rule.rule;
      // Each row looks in a single file. A statement that belongs in both shaders needs two rows.
      const std::string text = fixture.text(rule.vertex ? shader->vertexFile() : shader->pixelFile());
      // An expectation, so the other rows still run after a mismatch. The message carries the
      // rule, the part and the full text, because a bare count would not show how the line
      // differs.
      EXPECT_EQ(featureCountOf(text, rule.part), rule.count) << rule.rule << ": " << rule.part << "\n"
                                                             << text;
   }
}

namespace
{
// What a run of bindings left behind in the pass. The two lists run parallel and have one entry
// per slot, so comparing them with an expected list also checks how many slots were taken and in
// what order.
struct Bound
{
   // The index after the last feature has bound, which equals the number of slots taken because
   // bind starts it at 0.
   U32 slots;
   // The TexKind of each slot, in slot order.
   std::vector<U8> kinds;
   // The sampler name of each slot, in slot order; empty where the feature that took the slot set
   // no name.
   std::vector<std::string> samplers;
};

/// Binds as for a pass of the stage's features, or of 'passFeatures' when given.
Bound bind(const std::vector<ShaderFeature*>& features, const FeatureData& fd, MaterialStageData& stage,
           const FeatureData* passFeatures = nullptr)
{
   // A new pass for every call, so slots, kinds and names from an earlier bind cannot show up in
   // this result.
   PassData pass;
   // The pass and the stage may hold different features: fd still describes the stage when
   // passFeatures narrows the pass. The cube map's gloss depends on that difference, as it binds a
   // map that the stage has and the pass does not draw.
   pass.featureData.features.assignFrom((passFeatures ? *passFeatures : fd).features);
   // Shared by all the features and advanced by each one that takes a slot, so the order of the
   // list decides who gets which slot. With a normal map, the lighting and Minnaert in that order,
   // the slots are 0, 1 and 2.
   U32 index = 0;
   for (ShaderFeature* feature : features)
      feature->bindTextureData(stage, fd, pass, index);
   Bound bound{index, {}, {}};
   for (U32 i = 0; i < index; i++)
   {
      // Only slots below index are read; those above it were not taken by any feature in the list.
      bound.kinds.push_back(pass.texKinds[i]);
      bound.samplers.push_back(pass.samplerNames[i].chars());
   }
   return bound;
}
} // namespace

// Calls bindTextureData directly, without generating a shader. The cases separate features that
// reserve a slot whatever the stage holds from those that take one only when the stage has a
// texture.
TEST(ShaderFeaturesTest, TextureSlotsByKind)
{
   GeneratorFixture fixture(OpenGL);
   // Needed before the registry is asked, since this test generates nothing that would otherwise
   // put the features there.
   fixture.enrol(false);
   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   GFXTest::RecordingDevice& device = *fixture.scope.device;
   // Held for the whole test, since several stages below are given the same texture and cubemap.
   StrongRefPtr<GFXTest::RecordingTexture> texture = device.makeTexture("map");
   StrongRefPtr<GFXTest::RecordingCubemap> cube = device.makeCubemap("cube");

   FeatureData lit;
   lit.features.insert(MFT_LightMap);
   // A stage without textures, reused below wherever a feature's behaviour with nothing to bind is
   // checked.
   MaterialStageData empty;
   // A light map supplied at draw time still takes its slot.
   Bound lightMap = bind({registry.featureFor(MFT_LightMap)}, lit, empty);
   // One slot although the stage has no light map: leaving it out would move whatever is bound
   // after it one slot forward.
   EXPECT_EQ(lightMap.slots, 1u);
   EXPECT_EQ(lightMap.kinds, std::vector<U8>{TexKindLightmap});

   FeatureData cubeSet;
   cubeSet.features.insert(MFT_CubeMap);
   MaterialStageData withCube;
   withCube.setCubemap(cube);
   // The stage's own cubemap makes the slot a TexKindCube. The next check runs the same feature
   // over a stage without one: the slot is still taken, but its kind says that the scene's cube
   // belongs there.
   EXPECT_EQ(bind({registry.featureFor(MFT_CubeMap)}, cubeSet, withCube).kinds, std::vector<U8>{TexKindCube});
   EXPECT_EQ(bind({registry.featureFor(MFT_CubeMap)}, cubeSet, empty).kinds,
             std::vector<U8>{TexKindSceneCube});
   // A cube pass without the stage's diffuse or normal map binds that map first as its gloss.
   FeatureData glossStage;
   // Describes the stage, while cubeSet, passed as the last argument below, describes a pass that
   // draws the cube map alone. That gap is what makes the cube feature fetch a gloss map itself.
   glossStage.features.insert(MFT_DiffuseMap);
   glossStage.features.insert(MFT_NormalMap);
   glossStage.features.insert(MFT_CubeMap);
   MaterialStageData withGloss;
   withGloss.setCubemap(cube);
   withGloss.setTex(MFT_NormalMap, texture);
   // The stage lists both maps but has a texture only for the normal map, so that one serves as
   // gloss in slot 0 and pushes the cube to slot 1.
   EXPECT_EQ(bind({registry.featureFor(MFT_CubeMap)}, glossStage, withGloss, &cubeSet).samplers,
             (std::vector<std::string>{"bumpMap", "cubeMap"}));
   // Now both textures are there and the diffuse map is preferred. The normal map is not bound
   // beside it, so the count stays at two.
   withGloss.setTex(MFT_DiffuseMap, texture);
   EXPECT_EQ(bind({registry.featureFor(MFT_CubeMap)}, glossStage, withGloss, &cubeSet).samplers,
             (std::vector<std::string>{"diffuseMap", "cubeMap"}));
   // Without the last argument the pass holds the same features as the stage, diffuse map
   // included, so the cube takes one slot and not two.
   EXPECT_EQ(bind({registry.featureFor(MFT_CubeMap)}, glossStage, withGloss).samplers,
             std::vector<std::string>{"cubeMap"})
       << "a pass that draws the diffuse map itself has its gloss already";

   // A diffuse map without a texture binds nothing, so the next feature takes the same slot.
   FeatureData diffuse;
   diffuse.features.insert(MFT_DiffuseMap);
   // The light map above keeps its slot in the same situation. The diffuse map does not, so code
   // that derives slot numbers has to ask whether the texture exists.
   EXPECT_EQ(bind({registry.featureFor(MFT_DiffuseMap)}, diffuse, empty).slots, 0u);
   MaterialStageData withDiffuse;
   withDiffuse.setTex(MFT_DiffuseMap, texture);
   EXPECT_EQ(bind({registry.featureFor(MFT_DiffuseMap)}, diffuse, withDiffuse).samplers,
             std::vector<std::string>{"diffuseMap"});
   // The illumination and overlay maps bind their own textures under their own samplers.
   const struct
   {
      const MaterialFeatureType* type;
      const char* sampler;
   } ownMaps[] = {{&MFT_IllumMap, "illumMap"}, {&MFT_OverlayMap, "overlayMap"}};
   // Both maps must pass the same two checks: their own texture gives one slot under their own
   // sampler, and a stage with only a diffuse texture gives none.
   for (const auto& map : ownMaps)
   {
      SCOPED_TRACE(map.sampler);
      FeatureData set;
      set.features.insert(*map.type);
      MaterialStageData stage;
      stage.setTex(*map.type, texture);
      // The stage holds a texture under this type alone, so the slot can only have been filled
      // from there.
      EXPECT_EQ(bind({registry.featureFor(*map.type)}, set, stage).samplers,
                std::vector<std::string>{map.sampler});
      // withDiffuse has a texture, but under MFT_DiffuseMap. A feature that fell back to the base
      // texture would report one slot here.
      EXPECT_EQ(bind({registry.featureFor(*map.type)}, set, withDiffuse).slots, 0u)
          << "another map's texture is not bound";
   }
   // The detail map binds its texture and leaves the slot's sampler name as it was.
   FeatureData detail;
   detail.features.insert(MFT_DetailMap);
   MaterialStageData withDetail;
   withDetail.setTex(MFT_DetailMap, texture);
   EXPECT_EQ(bind({registry.featureFor(MFT_DetailMap)}, detail, withDetail).samplers,
             std::vector<std::string>{""});
   // Like the diffuse map, and unlike the light map, it leaves the index alone when the stage has
   // no texture for it.
   EXPECT_EQ(bind({registry.featureFor(MFT_DetailMap)}, detail, empty).slots, 0u);

   // The normal map is bound by parallax when the set has it (once, under the one sampler), else
   // by the normal map itself, with the detail normal map after it.
   ShaderFeature* bump = registry.featureFor(MFT_NormalMap);
   ShaderFeature* parallax = registry.featureFor(MFT_Parallax);
   MaterialStageData withNormals;
   withNormals.setTex(MFT_NormalMap, texture);
   withNormals.setTex(MFT_DetailNormalMap, texture);
   FeatureData parallaxSet;
   parallaxSet.features.insert(MFT_NormalMap);
   parallaxSet.features.insert(MFT_Parallax);
   // bump runs first and sees parallax in the set, so it leaves the map to it. parallax then takes
   // slot 0. If both bound it, the lists would have two entries.
   Bound shifted = bind({bump, parallax}, parallaxSet, withNormals);
   EXPECT_EQ(shifted.kinds, std::vector<U8>{TexKindNormalMap});
   EXPECT_EQ(shifted.samplers, std::vector<std::string>{"bumpMap"});
   // Here the set promises a normal map but the stage has none. In a set without parallax the
   // normal map would still reserve its slot, as the last check of this block shows.
   EXPECT_EQ(bind({parallax}, parallaxSet, empty).slots, 0u) << "parallax binds only a texture it has";
   FeatureData detailNormals;
   detailNormals.features.insert(MFT_NormalMap);
   detailNormals.features.insert(MFT_DetailNormalMap);
   // With no parallax in the set, the normal map feature binds both maps itself, the base map in
   // slot 0 and the detail normal map in slot 1.
   Bound bumped = bind({bump}, detailNormals, withNormals);
   EXPECT_EQ(bumped.kinds, (std::vector<U8>{TexKindNormalMap, TexKindDetailNormalMap}));
   EXPECT_EQ(bumped.samplers, (std::vector<std::string>{"bumpMap", "detailBumpMap"}));
   // The stage is empty, yet the index reaches 2: these slots follow from the features in the set
   // and not from the textures.
   EXPECT_EQ(bind({bump}, detailNormals, empty).slots, 2u)
       << "the normal maps take their slots, textures or not";

   // Two features that read the pre-pass buffer bind it once and share its slot.
   FeatureData screen;
   // Both features need the scene's depth from the same buffer. Neither has a texture of its own
   // in the stage, so everything bound here is the shared target.
   screen.features.insert(MFT_SoftEdges);
   screen.features.insert(MFT_SSDecal);
   Bound prepass =
       bind({registry.featureFor(MFT_SoftEdges), registry.featureFor(MFT_SSDecal)}, screen, empty);
   // The soft edges take slot 0 for the buffer. The decal finds it bound and adds nothing, so the
   // total is 1 and not 2.
   EXPECT_EQ(prepass.slots, 1u);
   EXPECT_EQ(prepass.samplers, std::vector<std::string>{"prepassBuffer"});
   // Binding also records in the decal which slot the buffer is in. The value is 0 because the
   // soft edges bound it there; the cast is needed to reach this member, which ShaderFeature does
   // not offer.
   EXPECT_EQ(static_cast<SSDecalFeat*>(registry.featureFor(MFT_SSDecal))->prepassSlot, 0u);

   // The additive layers fill their three slots after the pre-pass buffer, textures or not.
   FeatureData layers;
   layers.features.insert(MFT_SoftAnimatedAditiveFeat);
   // Four slots from one feature: the pre-pass buffer in slot 0, then the layers in 1 to 3. All
   // four are taken although the stage is empty, so each layer's position is fixed.
   Bound additive = bind({registry.featureFor(MFT_SoftAnimatedAditiveFeat)}, layers, empty);
   EXPECT_EQ(additive.kinds,
             (std::vector<U8>{TexKindNamedTarget, TexKindLayer1, TexKindLayer2, TexKindLayer3}));
}

// Several features in a set may need the same per-instance value. The instancing format must then
// hold it once, or the layout of the instance data would no longer match what is expected of it.
TEST(ShaderFeaturesTest, PerInstanceElementsAreAppendedOnce)
{
   // The counts tell one append from two: the object transform takes four elements, so a second
   // append by the lighting or the fog would give 8, and a repeated visibility would give 2 and
   // not 1.
   const struct
   {
      std::vector<const MaterialFeatureType*> features;
      const char* semantic;
      U32 count;
   } cases[] = {
       {{&MFT_VertTransform, &MFT_MotionBlur, &MFT_UseInstancing}, "prevObjTrans", 4},
       {{&MFT_VertTransform, &MFT_UseInstancing, &MFT_DiffuseColor, &MFT_Visibility}, "visibility", 1},
       {{&MFT_VertTransform, &MFT_UseInstancing, &MFT_RTLighting, &MFT_Fog}, "objTrans", 4},
   };
   for (const auto& c : cases)
   {
      GeneratorFixture fixture(D3D9);
      GFXShader* shader = fixture.generate(c.features, MeshFormat);
      ASSERT_NE(shader, nullptr);
      U32 count = 0;
      // All elements with the semantic are counted, not just the first, so a repeat anywhere in
      // the format is noticed.
      for (U32 i = 0; i < shader->instancingFormat().elementCount(); i++)
         count += shader->instancingFormat().element(i).semantic == String(c.semantic) ? 1 : 0;
      EXPECT_EQ(count, c.count) << c.semantic;
   }
}

// "$useVertexFog" moves the fog amount into the vertex shader; the pixel shader then only blends.
TEST(ShaderFeaturesTest, VertexFogComputesTheAmountPerVertex)
{
   // Generates the same set both ways. Checking the per-pixel case as well shows that the variable
   // is what moves the computation, and not the set.
   for (bool perVertex : {false, true})
   {
      SCOPED_TRACE(perVertex);
      GeneratorFixture fixture(OpenGL);
      // Read while the shader is generated, so it has to be set before generate is called.
      Con::writeBoolVariable("$useVertexFog", perVertex);
      GFXShader* shader = fixture.generate({&MFT_VertTransform, &MFT_DiffuseColor, &MFT_Fog}, MeshFormat);
      // Reset right after generation and before the assertion. ASSERT_NE leaves the test when it
      // fails, and a console variable left on would change the fog of tests that run later.
      Con::writeBoolVariable("$useVertexFog", false);
      ASSERT_NE(shader, nullptr);
      const std::string vertex = fixture.text(shader->vertexFile());
      const std::string pixel = fixture.text(shader->pixelFile());
      // In the vertex file the call is wrapped in saturate, and the part includes that. The pixel
      // check below looks for the bare call, so it would notice the computation in whatever form
      // it stayed there.
      EXPECT_EQ(featureCountOf(vertex, "saturate( computeSceneFog("), perVertex ? 1u : 0u) << vertex;
      EXPECT_EQ(featureCountOf(pixel, "computeSceneFog("), perVertex ? 0u : 1u) << pixel;
      // Expected in both rounds: moving the amount changes where it is computed, but the colour
      // can only be blended per pixel.
      EXPECT_EQ(featureCountOf(pixel, "// Perform a screen blend."), 1u) << pixel;
   }
}

// In a deferred-lit pass the decal reads the light pass's screen coordinate: its vertex shader
// passes no screen position and it counts no texture of its own.
TEST(ShaderFeaturesTest, LitDecalsTakeTheScreenPositionFromDeferredLighting)
{
   // The lit row expects nothing from the decal itself, neither an assignment nor a texture, and
   // the unlit row expects one of each. The same feature therefore has to be asked with the whole
   // set.
   const struct
   {
      bool deferred;
      std::vector<const MaterialFeatureType*> features;
      // Assignments to OUT_screenSpacePos within the decal's own lines, not in the whole vertex
      // file.
      size_t screenPositions;
      // The textures that resourceCounts reports for the decal in this set.
      U32 textures;
   } cases[] = {
       {true, {&MFT_VertTransform, &MFT_RTLighting, &MFT_SSDecal}, 0, 0},
       {false, {&MFT_VertTransform, &MFT_DiffuseColor, &MFT_SSDecal}, 1, 1},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.deferred);
      GeneratorFixture fixture(OpenGL);
      GFXShader* shader = fixture.generate(c.features, MeshFormat, c.deferred);
      ASSERT_NE(shader, nullptr);
      // The decal's own lines: from its comment line to the next feature's.
      const std::string vertex = fixture.text(shader->vertexFile());
      // Features head their code with a comment line, and that line is used as a landmark here.
      // Renaming the feature or changing its indentation would break the lookup, which the
      // assertion below reports.
      const size_t start = vertex.find("   // SS Decal\r\n");
      ASSERT_NE(start, std::string::npos) << vertex;
      // Cuts out the decal's lines, because deferred lighting writes OUT_screenSpacePos into the
      // same file and a count over the whole text would find it. The cut ends before the next
      // comment line. When the decal comes last, find gives npos, and the then huge length makes
      // substr run to the end of the text.
      const std::string decal = vertex.substr(start, vertex.find("\r\n   // ", start + 1) - start);
      EXPECT_EQ(featureCountOf(decal, "OUT_screenSpacePos = "), c.screenPositions) << vertex;
      FeatureData fd;
      for (const MaterialFeatureType* type : c.features)
         fd.features.insert(*type);
      // Asks the registered decal after generation, with a set rebuilt from the same features, so
      // text and budget are checked against the same input.
      EXPECT_EQ(ShaderGenFeatureMgr::get().featureFor(MFT_SSDecal)->resourceCounts(fd).numTex, c.textures);
   }
}

// In a deferred-lit pass the end zones decode the pre-pass buffer themselves, or read the decode an
// earlier feature made, never making a second one.
TEST(ShaderFeaturesTest, LitEndZonesDecodeThePrePassOnce)
{
   // In the first set the end zone is alone with the lighting and must decode for itself. In the
   // second the decal comes earlier in the text and has already declared normalDepth, which the
   // end zone then reads.
   const struct
   {
      std::vector<const MaterialFeatureType*> features;
      // The comment line that heads the code of the feature expected to contain the decode.
      const char* decodedBy;
   } cases[] = {
       {{&MFT_VertTransform, &MFT_RTLighting, &MFT_EndZone}, "   // End zone lighting\r\n"},
       {{&MFT_VertTransform, &MFT_RTLighting, &MFT_SSDecal, &MFT_EndZone}, "   // SS Decal\r\n"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.decodedBy);
      GeneratorFixture fixture(OpenGL);
      GFXShader* shader = fixture.generate(c.features, MeshFormat, true);
      ASSERT_NE(shader, nullptr);
      const std::string pixel = fixture.text(shader->pixelFile());
      // Two declarations of normalDepth in one scope would not compile, so the count guards more
      // than wasted work.
      EXPECT_EQ(featureCountOf(pixel, "vec4 normalDepth = "), 1u) << pixel;
      const size_t decode = pixel.find("vec4 normalDepth = ");
      const size_t owner = pixel.find(c.decodedBy);
      ASSERT_NE(owner, std::string::npos) << pixel;
      // The decode stands among the owner's own lines.
      const size_t nextFeature = pixel.find("\r\n   // ", owner + 1);
      // The decode must lie between its owner's comment line and the next one. If the owner is the
      // last feature, nextFeature is npos, the largest size_t, and the comparison still holds. If
      // the decode is missing, decode is npos and the check fails.
      EXPECT_TRUE(owner < decode && decode < nextFeature) << pixel;
      // Written in both cases, so reusing another feature's decode must not drop the end zone's
      // own result.
      EXPECT_EQ(featureCountOf(pixel, "endZoneInterpolator = "), 1u) << pixel;
   }
}

// The textures and registers each feature asks of a pass, by what else the set holds, and the
// blend it reports; the generator budgets the pass's slots and interpolators by them.
TEST(ShaderFeaturesTest, ResourceCountsAndBlendsFollowTheSet)
{
   // No shader is generated here. The features are asked directly, and the language should matter
   // little to the counts, but the fixture is needed to enrol them.
   GeneratorFixture fixture(OpenGL);
   fixture.enrol(false);
   using Blend = ShaderFeature::BlendOp;
   const MaterialFeatureType *nm = &MFT_NormalMap, *rt = &MFT_RTLighting;
   // Rows of one feature differ by the rest of the set. The normal map needs 4 registers alone and
   // 3 beside a diffuse map, which carries the coordinate. A detail normal map raises this to 2
   // textures and 5 registers, and a detail map brings the registers back to 3. Real-time lighting
   // goes from 2 registers to 1 with a normal map, and to 0 with a light map or vertex light.
   const struct
   {
      const MaterialFeatureType* feature;
      // What else the set holds. The counts depend on this, but the blend does not: blendMode
      // takes no set, so rows of one feature repeat the same blend.
      std::vector<const MaterialFeatureType*> others;
      // Expected numTex and numTexReg, in that order. The additive layers show both moving
      // together: 3 and 3 unlit, 4 and 4 once the set has real-time lighting.
      U32 textures, registers;
      Blend blend;
   } cases[] = {
       {&MFT_VertTransform, {}, 0, 0, ShaderFeature::Add},
       {&MFT_HardwareSkinning, {}, 0, 0, ShaderFeature::Add},
       {&MFT_ParaboloidVertTransform, {}, 0, 2, ShaderFeature::None},
       // The normal map carries the texture coordinate itself when no other map does.
       {nm, {}, 1, 4, ShaderFeature::LerpAlpha},
       {nm, {&MFT_DiffuseMap}, 1, 3, ShaderFeature::LerpAlpha},
       {nm, {&MFT_Parallax}, 0, 3, ShaderFeature::LerpAlpha},
       {nm, {&MFT_DetailNormalMap}, 2, 5, ShaderFeature::LerpAlpha},
       {nm, {&MFT_DetailNormalMap, &MFT_DetailMap}, 2, 3, ShaderFeature::LerpAlpha},
       {&MFT_Parallax, {}, 1, 1, ShaderFeature::Add},
       {&MFT_Parallax, {&MFT_PrePassConditioner}, 0, 1, ShaderFeature::Add},
       {&MFT_NormalsOut, {}, 0, 0, ShaderFeature::LerpAlpha},
       {&MFT_DepthOut, {}, 0, 1, ShaderFeature::None},
       {&MFT_EyeSpaceDepthOut, {}, 0, 1, ShaderFeature::None},
       {&MFT_ProjectedDepthOut, {}, 0, 1, ShaderFeature::None},
       {rt, {}, 0, 2, ShaderFeature::None},
       {rt, {nm}, 0, 1, ShaderFeature::None},
       {rt, {&MFT_LightMap}, 0, 0, ShaderFeature::None},
       {rt, {&MFT_VertLit}, 0, 0, ShaderFeature::None},
       {&MFT_PixSpecular, {}, 0, 1, ShaderFeature::Add},
       {&MFT_SpecularMap, {}, 1, 0, ShaderFeature::Add},
       {&MFT_LightMap, {}, 1, 1, ShaderFeature::LerpAlpha},
       {&MFT_ToneMap, {}, 1, 1, ShaderFeature::LerpAlpha},
       {&MFT_VertLit, {}, 0, 0, ShaderFeature::None},
       {&MFT_Fog, {}, 0, 1, ShaderFeature::LerpAlpha},
       {&MFT_Visibility, {}, 0, 1, ShaderFeature::None},
       {&MFT_Visibility, {&MFT_IsTranslucent}, 0, 0, ShaderFeature::None},
       {&MFT_HDROut, {}, 0, 0, ShaderFeature::None},
       {&MFT_EndZone, {rt}, 0, 0, ShaderFeature::Add},
       {&MFT_RimLighting, {}, 0, 0, ShaderFeature::Add},
       {&MFT_GradientAmbient, {}, 0, 0, ShaderFeature::Add},
       {&MFT_FragmentIntensity, {}, 0, 0, ShaderFeature::Add},
       {&MFT_LensFlare, {}, 0, 0, ShaderFeature::None},
       {&MFT_LensFlareWithGlow, {}, 0, 0, ShaderFeature::None},
       {&MFT_LineExtrude, {}, 0, 0, ShaderFeature::Add},
       {&MFT_NormalExtrude, {}, 0, 0, ShaderFeature::Add},
       {&MFT_SoftEdges, {}, 0, 0, ShaderFeature::Add},
       {&MFT_MotionBlur, {}, 0, 0, ShaderFeature::Add},
       {&MFT_SoftAnimatedAditiveFeat, {}, 3, 3, ShaderFeature::Add},
       {&MFT_SoftAnimatedAditiveFeat, {rt}, 4, 4, ShaderFeature::Add},
   };
   for (const auto& c : cases)
   {
      FeatureData fd;
      // The feature itself belongs in the set too, as it would in a real pass, and then the others
      // join it.
      fd.features.insert(*c.feature);
      for (const MaterialFeatureType* other : c.others)
         fd.features.insert(*other);
      // Names the whole set in a failure message. The feature alone would not identify the row, as
      // the normal map has five of them.
      SCOPED_TRACE(fd.features.description().chars());
      ShaderFeature* feature = ShaderGenFeatureMgr::get().featureFor(*c.feature);
      ASSERT_NE(feature, nullptr);
      const ShaderFeature::Resources counts = feature->resourceCounts(fd);
      EXPECT_EQ(counts.numTex, c.textures);
      EXPECT_EQ(counts.numTexReg, c.registers);
      EXPECT_EQ(feature->blendMode(), c.blend);
   }
}

// The layers need a vertex colour. When the mesh has none, a constant white takes its place and a
// console message says so; the shader is generated either way.
TEST(ShaderFeaturesTest, AdditiveLayersWarnWhenTheMeshHasNoVertexColours)
{
   // Has to match the console message letter for letter, including the spelling of the feature's
   // name. Otherwise the row that expects a warning fails.
   const char* dummy =
       "SoftAnimatedAditiveFeat is not using vertex colors. Dummy color is being used instead.";
   // The mesh with colours must stay quiet and the one without must warn. Testing both keeps a
   // warning that is printed every time from passing.
   const struct
   {
      FormatKind format;
      const char* assignment;
      bool warns;
   } cases[] = {
       {MeshFormat, "   OUT.vertColor = IN.diffuse;\r\n", false},
       {PositionOnlyFormat, "   OUT.vertColor = float4(1.0f,1.0f,1.0f,1.0f);\r\n", true},
   };
   for (const auto& c : cases)
   {
      GeneratorFixture fixture(D3D9);
      // Must exist before generate is called, because the warning is written while the vertex code
      // is being generated.
      VL2Test::ConsoleCapture console;
      GFXShader* shader = fixture.generate({&MFT_VertTransform, &MFT_SoftAnimatedAditiveFeat}, c.format);
      ASSERT_NE(shader, nullptr);
      const std::string text = fixture.text(shader->vertexFile());
      EXPECT_EQ(featureCountOf(text, c.assignment), 1u) << text;
      // Compares with the row's flag, so an unwanted warning for MeshFormat fails just as a
      // missing one for PositionOnlyFormat does.
      EXPECT_EQ(console.contains(dummy), c.warns) << c.assignment;
   }
}

// Without a decode for the "prepass" target a lit pass gets no additive layers at all, while an
// unlit one still draws them.
TEST(ShaderFeaturesTest, AdditiveLayersInALitPassNeedThePrepassDecode)
{
   // The sets differ only in MFT_RTLighting, so that feature is what makes the pass lit here and
   // the missing decode matter.
   const struct
   {
      std::vector<const MaterialFeatureType*> features;
      // Declarations of emissive4 in the pixel file, which stand for the whole additive block: 1
      // when it is written, 0 when it is skipped.
      size_t emissions;
   } cases[] = {
       {{&MFT_VertTransform, &MFT_RTLighting, &MFT_SoftAnimatedAditiveFeat}, 0},
       {{&MFT_VertTransform, &MFT_SoftAnimatedAditiveFeat}, 1},
   };
   for (const auto& c : cases)
   {
      GeneratorFixture fixture(OpenGL);
      // Takes away the target that the fixture set up. It has to happen after the fixture is built
      // and before generate, when the feature looks for the decode.
      fixture.prepass.unregister();
      GFXShader* shader = fixture.generate(c.features, MeshFormat);
      // The shader must still be produced in the lit case: leaving the layers out is not a failure
      // of the generation.
      ASSERT_NE(shader, nullptr);
      const std::string text = fixture.text(shader->pixelFile());
      EXPECT_EQ(featureCountOf(text, "vec4 emissive4 = "), c.emissions) << text;
   }
}

namespace
{
// Fills the two sets that FeatureData keeps apart, the pass's own features and those of its stage.
// The stage set stays empty unless given. The pointers are dereferenced, so none may be null.
FeatureData featuresOf(std::initializer_list<const MaterialFeatureType*> features,
                       std::initializer_list<const MaterialFeatureType*> stageFeatures = {})
{
   FeatureData fd;
   for (const MaterialFeatureType* type : features)
      fd.features.insert(*type);
   // Kept separate because some decisions look at the stage: "normals drawn out" below lists
   // MFT_NormalsOut only here, and the deferred normal map still acts as the forward one.
   for (const MaterialFeatureType* type : stageFeatures)
      fd.stageFeatures.insert(*type);
   return fd;
}
} // namespace

// The deferred normal map: the forward counts and slots where it draws as the forward feature
// (normals drawn out, forward or unlit passes); otherwise its map for the pre-pass or for deferred
// specular, and the detail normal map in the pre-pass.
TEST(ShaderFeaturesTest, DeferredNormalMapCountsAndSlots)
{
   GeneratorFixture fixture(OpenGL);
   // Enrols the deferred variants, so the registry answers MFT_NormalMap with the deferred
   // feature.
   fixture.enrol(true);
   ShaderFeature* bump = ShaderGenFeatureMgr::get().featureFor(MFT_NormalMap);
   // Makes sure the deferred variant is the one being tested. With the forward feature enrolled,
   // the rows marked asForward would compare it with itself and pass for nothing.
   ASSERT_EQ(bump->displayName(), String("Bumpmap [Deferred]"));
   // A forward feature outside the registry. It supplies the expected counts for the asForward
   // rows, so those follow the forward code when it changes.
   BumpFeat forwardBump;
   const MaterialFeatureType *nm = &MFT_NormalMap, *rt = &MFT_RTLighting, *pp = &MFT_PrePassConditioner;
   const MaterialFeatureType *dn = &MFT_DetailNormalMap, *ps = &MFT_PixSpecular;
   // Counting and binding are checked separately because they can differ: "lit without specular"
   // counts 1 texture but binds none. In the pre-pass a detail normal map gives 2 textures and 2
   // registers, and a detail map in the set lowers the registers to 1.
   const struct
   {
      const char* name;
      FeatureData fd;
      // When set, the expected counts come from forwardBump, and the two numbers after it are
      // placeholders that the test does not read.
      bool asForward;
      U32 textures, registers;
      // Expected sampler names in slot order. An empty list means that the feature took no slot at
      // all.
      std::vector<std::string> samplers;
   } cases[] = {
       {"deferred specular", featuresOf({nm, rt, ps}), false, 1, 1, {"bumpMap"}},
       {"lit without specular", featuresOf({nm, rt}), false, 1, 1, {}},
       {"specular map", featuresOf({nm, rt, ps, &MFT_SpecularMap}), false, 0, 0, {}},
       {"pre-pass with detail", featuresOf({nm, rt, pp, dn}), false, 2, 2, {"bumpMap", "detailBumpMap"}},
       {"pre-pass with detail and a detail map",
        featuresOf({nm, rt, pp, dn, &MFT_DetailMap}),
        false,
        2,
        1,
        {"bumpMap", "detailBumpMap"}},
       {"parallax counts as forward, binds nothing", featuresOf({nm, rt, ps, &MFT_Parallax}), true, 0, 0, {}},
       {"unlit", featuresOf({nm, ps}), true, 0, 0, {"bumpMap"}},
       {"forward shaded", featuresOf({nm, rt, ps, &MFT_ForwardShading}), true, 0, 0, {"bumpMap"}},
       {"normals drawn out", featuresOf({nm, rt, ps}, {&MFT_NormalsOut}), true, 0, 0, {"bumpMap"}},
   };
   // Left without textures on purpose: the expected slots come from the features alone, as with
   // the forward normal map.
   MaterialStageData stage;
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      const ShaderFeature::Resources counts = bump->resourceCounts(c.fd);
      // Forward rows ask the forward feature with the same set, the others take the numbers from
      // the row.
      const ShaderFeature::Resources expected =
          c.asForward ? forwardBump.resourceCounts(c.fd) : ShaderFeature::Resources{c.textures, c.registers};
      EXPECT_EQ(counts.numTex, expected.numTex);
      EXPECT_EQ(counts.numTexReg, expected.numTexReg);
      const Bound bound = bind({bump}, c.fd, stage);
      EXPECT_EQ(bound.samplers, c.samplers);
      // The rows with two samplers are those with a detail normal map, where the order of the
      // kinds matters as well as that of the names.
      if (c.samplers.size() == 2)
      {
         EXPECT_EQ(bound.kinds, (std::vector<U8>{TexKindNormalMap, TexKindDetailNormalMap}));
      }
   }
}

// The light buffer and the G-buffer are read through their named targets; the light buffer's slot
// is wherever binding reached.
TEST(ShaderFeaturesTest, DeferredLightingCountsAndSlots)
{
   GeneratorFixture fixture(OpenGL);
   fixture.enrol(true);
   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   // The cast gives access to lightBufferSlot. It relies on enrol(true) above, as the registry
   // would otherwise hold a feature of another type.
   DeferredRTLightingFeat* lighting =
       static_cast<DeferredRTLightingFeat*>(registry.featureFor(MFT_RTLighting));
   ShaderFeature* minnaert = registry.featureFor(MFT_MinnaertShading);
   ShaderFeature* specular = registry.featureFor(MFT_PixSpecular);
   ShaderFeature* bump = registry.featureFor(MFT_NormalMap);
   MaterialStageData stage;

   const FeatureData lit =
       featuresOf({&MFT_NormalMap, &MFT_RTLighting, &MFT_PixSpecular, &MFT_MinnaertShading});
   // The order of the list gives the slots: the normal map takes 0, the light buffer 1, and the
   // pre-pass buffer that Minnaert reads takes 2.
   const Bound bound = bind({bump, lighting, minnaert}, lit, stage);
   EXPECT_EQ(bound.samplers, (std::vector<std::string>{"bumpMap", "lightInfoBuffer", "prepassBuffer"}));
   EXPECT_EQ(bound.kinds, (std::vector<U8>{TexKindNormalMap, TexKindNamedTarget, TexKindNamedTarget}));
   // Remembered while binding, and 1 only because the normal map came first. This check has to
   // stand before the counts below, which set the slot back to 0.
   EXPECT_EQ(lighting->lightBufferSlot, 1u);
   // Expected counts for one and the same set. Specular is 0 and 0 because it reads what the
   // lighting has already fetched from the light buffer.
   const struct
   {
      const char* name;
      ShaderFeature* feature;
      U32 textures, registers;
   } litCounts[] = {{"lighting", lighting, 1, 1}, {"Minnaert", minnaert, 1, 1}, {"specular", specular, 0, 0}};
   for (const auto& c : litCounts)
   {
      EXPECT_EQ(c.feature->resourceCounts(lit).numTex, c.textures) << c.name;
      EXPECT_EQ(c.feature->resourceCounts(lit).numTexReg, c.registers) << c.name;
   }
   // resourceCounts has a side effect on this feature. Anyone who needs the slot must read it
   // after binding and before counting again.
   EXPECT_EQ(lighting->lightBufferSlot, 0u) << "counting starts the slot again";

   // Forward shaded: Minnaert has nothing to read; specular counts as the forward feature's.
   const FeatureData forward =
       featuresOf({&MFT_RTLighting, &MFT_PixSpecular, &MFT_MinnaertShading, &MFT_ForwardShading});
   EXPECT_TRUE(bind({minnaert}, forward, stage).samplers.empty());
   EXPECT_EQ(minnaert->resourceCounts(forward).numTex, 0u);
   // A forward feature made only for comparison, so the expected number is not written out here.
   PixelSpecular forwardSpecular;
   EXPECT_EQ(specular->resourceCounts(forward).numTexReg, forwardSpecular.resourceCounts(forward).numTexReg);

   // Without the light buffer's target nothing is bound for it.
   fixture.lightInfo.unregister();
   // The index stays at 0, so a feature bound after the lighting would get the slot the light
   // buffer had before.
   EXPECT_EQ(bind({lighting}, lit, stage).slots, 0u);
}

// Follows the deferred variants through registration and removal, including the conditioner that
// enrolling them leaves on the pre-pass target.
TEST(ShaderFeaturesTest, DeferredFeaturesComeAndGo)
{
   GeneratorFixture fixture(D3D9);
   fixture.enrol(true);
   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   // The name shows which variant the registry holds, as both are found under the same feature
   // type.
   EXPECT_EQ(registry.featureFor(MFT_RTLighting)->displayName(), String("Deferred RT Lighting"));
   EXPECT_NE(fixture.prepass.conditioner(), nullptr);
   // Has to undo both effects of enrolling, the entries in the registry and the conditioner on the
   // target.
   unregisterDeferredFeatures();
   // Removal leaves the type without any feature. The forward lighting does not come back by
   // itself, so whoever wants it has to register it again.
   EXPECT_EQ(registry.featureFor(MFT_RTLighting), nullptr);
   EXPECT_EQ(registry.featureFor(MFT_PrePassConditioner), nullptr);
   EXPECT_EQ(fixture.prepass.conditioner(), nullptr);
}

namespace
{
// What refractTargetHere hands out. A test points it at a target of its own, and null stands for
// having no refraction target.
NamedTexTarget* gRefractTarget = nullptr;
// The slots the texture was asked for, in order. The size shows how often it was asked, so an
// empty list means not at all.
std::vector<U32> gRefractSlotsAsked;

// Installed as the source of the refraction target. It takes no arguments, so the test passes its
// target through the global above.
NamedTexTarget* refractTargetHere()
{
   return gRefractTarget;
}

// Stands in for the target's texture and only notes the request. Returning null is enough, because
// the test looks at the asking and not at what is drawn.
GFXTextureObject* refractTextureOnDemand(U32 slot)
{
   gRefractSlotsAsked.push_back(slot);
   return nullptr;
}
} // namespace

// Generating a planar reflection has an effect outside the text: it asks the refraction target for
// its texture. The test checks that this happens once, and that it needs both the feature and a
// target.
TEST(ShaderFeaturesTest, PlanarReflectionAsksTheRefractionTargetForItsTextureWhenGenerated)
{
   NamedTexTarget refract;
   // Turns each request for the target's texture into an entry in gRefractSlotsAsked.
   refract.setTextureDelegate(NamedTexTarget::TexDelegate(&refractTextureOnDemand));
   gRefractTarget = &refract;
   // Replaces a setting shared by the whole program. The previous source is kept so that it can be
   // put back at the end.
   const RefractTargetQuery previous = setRefractTargetSource(&refractTargetHere);
   const MaterialFeatureType *vt = &MFT_VertTransform, *dc = &MFT_DiffuseColor;
   // Run for both languages, because each has its own generated code and the request must be made
   // in either.
   for (const GFXAdapterType language : {OpenGL, D3D9})
   {
      // Cleared per language, so that the expected list of one entry is not met with a request
      // left from the round before.
      gRefractSlotsAsked.clear();
      GeneratorFixture fixture(language);
      ASSERT_NE(fixture.generate({vt, dc, &MFT_PlanarReflection, &MFT_ForwardShading}, MeshFormat, false, {}),
                nullptr);
      // Exactly one request, for slot 0. A second request during the same generation would make
      // the list longer and fail.
      EXPECT_EQ(gRefractSlotsAsked, std::vector<U32>{0u}) << language;
   }
   // Without the feature the target is not asked; without a target nothing is.
   gRefractSlotsAsked.clear();
   {
      GeneratorFixture fixture(OpenGL);
      // The target is still in place here, so only the absence of MFT_PlanarReflection can keep
      // the list empty.
      ASSERT_NE(fixture.generate({vt, dc, &MFT_ForwardShading}, MeshFormat, false, {}), nullptr);
   }
   // Takes the target away for the last generation, which uses the same set as the loop above. It
   // also ends the global's hold on a local object.
   gRefractTarget = nullptr;
   {
      GeneratorFixture fixture(OpenGL);
      ASSERT_NE(fixture.generate({vt, dc, &MFT_PlanarReflection, &MFT_ForwardShading}, MeshFormat, false, {}),
                nullptr);
   }
   // One check covers the last two generations, as the list was cleared before the first of them.
   EXPECT_TRUE(gRefractSlotsAsked.empty());
   // Puts the earlier source back, so that later tests do not reach the functions of this one.
   setRefractTargetSource(previous);
}

// Checks the counts and the bound slots first without and then with the reflection target, as the
// feature looks for it by name each time it is asked.
TEST(ShaderFeaturesTest, PlanarReflectionSlotsFollowTheNamedTargets)
{
   GeneratorFixture fixture(OpenGL);
   fixture.enrol(false);
   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   ShaderFeature* planar = registry.featureFor(MFT_PlanarReflection);
   // The same object as planar, cast to reach prepassSlot, which binding sets.
   PlanarReflection* planarFeature = static_cast<PlanarReflection*>(planar);
   MaterialStageData empty;

   // Forward set. It includes the soft edges, which read the same pre-pass buffer and so allow the
   // sharing to be tested.
   FeatureData forward;
   forward.features.insert(MFT_PlanarReflection);
   forward.features.insert(MFT_ForwardShading);
   forward.features.insert(MFT_SoftEdges);
   // Deferred set. The cube map is there to take slot 0 ahead of the planar reflection in the last
   // check.
   FeatureData deferred;
   deferred.features.insert(MFT_PlanarReflection);
   deferred.features.insert(MFT_RTLighting);
   deferred.features.insert(MFT_CubeMap);

   // Without the reflection target: one texture, two with the forward pre-pass buffer, and only
   // the pre-pass buffer is bound; a buffer another feature bound is shared.
   EXPECT_EQ(planar->resourceCounts(deferred).numTex, 1u);
   EXPECT_EQ(planar->resourceCounts(forward).numTex, 2u);
   EXPECT_EQ(planar->resourceCounts(forward).numTexReg, 2u);
   // The soft edges come first and bind the buffer in slot 0. The planar reflection adds nothing,
   // as it shares that slot and has no reflection target to bind.
   Bound shared = bind({registry.featureFor(MFT_SoftEdges), planar}, forward, empty);
   EXPECT_EQ(shared.samplers, std::vector<std::string>{"prepassBuffer"});
   EXPECT_EQ(planarFeature->prepassSlot, 0u);

   NamedTexTarget reflect;
   // Registration under this name is what makes the target visible to the feature; nothing else
   // changes between the checks above and below.
   ASSERT_TRUE(reflect.registerName("reflectTextureRes"));
   // One texture more than before in each set: 1 becomes 2 for the deferred one, and 2 becomes 3
   // for the forward one, whose registers rise from 2 to 3 as well.
   EXPECT_EQ(planar->resourceCounts(deferred).numTex, 2u);
   EXPECT_EQ(planar->resourceCounts(forward).numTex, 3u);
   EXPECT_EQ(planar->resourceCounts(forward).numTexReg, 3u);
   shared = bind({registry.featureFor(MFT_SoftEdges), planar}, forward, empty);
   // Registering one target adds two slots, since refractTex is bound along with reflectTex. The
   // pre-pass buffer still occurs once, shared with the soft edges.
   EXPECT_EQ(shared.samplers, (std::vector<std::string>{"prepassBuffer", "reflectTex", "refractTex"}));
   EXPECT_EQ(shared.kinds, (std::vector<U8>{TexKindNamedTarget, TexKindNamedTarget, TexKindNamedTarget}));
   EXPECT_EQ(planarFeature->prepassSlot, 0u);
   // Bound after a slot of its own kind, the buffer takes the next slot.
   Bound own = bind({registry.featureFor(MFT_CubeMap), planar}, deferred, empty);
   EXPECT_EQ(own.samplers,
             (std::vector<std::string>{"cubeMap", "prepassBuffer", "reflectTex", "refractTex"}));
   // Changes from 0 to 1 with the order of binding, so the slot has to be read after each bind and
   // cannot be assumed.
   EXPECT_EQ(planarFeature->prepassSlot, 1u);
}

TEST(ShaderFeaturesTest, DeferredPassesReadTheLightBufferAsTheirSetAsks)
{
   const MaterialFeatureType *vt = &MFT_VertTransform, *dm = &MFT_DiffuseMap, *rt = &MFT_RTLighting;
   // Kept in a local because several rows use it. The rows store the pointer from c_str, so this
   // string and the next must outlive the table and stay unchanged.
   const std::string decode =
       "   lightinfoUncondition(texture(lightInfoBuffer, uvScene), d_lightcolor, d_NL_Att, d_specular);\r\n";
   // The plain way of applying the light. Its absence tells that another feature, such as the
   // light map or sub-surface, has taken over the blending.
   const std::string multiply = "   col *= vec4(d_lightcolor, 1.0);\r\n";
   // Decode and multiply are checked apart, because reading the light buffer does not imply
   // multiplying by it. The set with a light map must contain the decode once and the multiply 0
   // times: the light is read, then blended by the light map's own code.
   const TextRule rules[] = {
       {"the forward pass multiplies the colour by the decoded light",
        OpenGL,
        {vt, dm, rt},
        MeshFormat,
        false,
        multiply.c_str(),
        1},
       {"", OpenGL, {vt, dm, rt}, MeshFormat, false, decode.c_str(), 1},
       {"", OpenGL, {vt, dm, rt}, MeshFormat, true, "   OUT_screenSpacePos = gl_Position;\r\n", 1},
       {"a light map blends the light in itself",
        OpenGL,
        {vt, dm, rt, &MFT_LightMap},
        MeshFormat,
        false,
        multiply.c_str(),
        0},
       {"", OpenGL, {vt, dm, rt, &MFT_LightMap}, MeshFormat, false, decode.c_str(), 1},
       {"sub-surface wraps the light instead",
        OpenGL,
        {vt, dm, rt, &MFT_SubSurface},
        MeshFormat,
        false,
        multiply.c_str(),
        0},
       {"",
        OpenGL,
        {vt, dm, rt, &MFT_SubSurface},
        MeshFormat,
        false,
        "   subLamb = max(0.0, subLamb);\r\n",
        1},
       {"deferred specular reads the buffer's specular",
        OpenGL,
        {vt, dm, rt, &MFT_PixSpecular},
        MeshFormat,
        false,
        "   float specular = pow( d_specular, ceil(specularPower / AL_ConstantSpecularPower)) * "
        "d_NL_Att;\r\n",
        1},
       {"a normal map's alpha masks it",
        OpenGL,
        {vt, dm, &MFT_NormalMap, rt, &MFT_PixSpecular},
        MeshFormat,
        false,
        "   col += vec4( specularColor.rgb * normalize(d_lightcolor.rgb), 0 ) * specular * bumpSample.a;\r\n",
        1},
       {"without specular the forward pass samples no normal map",
        OpenGL,
        {vt, dm, &MFT_NormalMap, rt},
        MeshFormat,
        false,
        "bumpSample",
        0},
       {"Minnaert darkening decodes the G-buffer",
        OpenGL,
        {vt, dm, rt, &MFT_MinnaertShading},
        MeshFormat,
        false,
        "   vec4 normalDepth = prepassUncondition(prepassBuffer, uvScene);\r\n",
        1},
       {"forward shading keeps forward lighting",
        OpenGL,
        {vt, dm, rt, &MFT_ForwardShading},
        MeshFormat,
        false,
        "lightInfoBuffer",
        0},
       {"an interlaced pre-pass averages the row below in",
        OpenGL,
        {vt, dm, rt, &MFT_InterlacedPrePass},
        MeshFormat,
        false,
        "   d_lightcolor = lerp(d_lightcolor, id_lightcolor, 0.5);\r\n",
        1},
       {"a gloss map gives the specular power",
        OpenGL,
        {vt, dm, rt, &MFT_PixSpecular, &MFT_GlossMap},
        MeshFormat,
        false,
        "   float specularPower = specularColor.a * 255;\r\n",
        1},
       {"the pre-pass turns the map's normal into view space",
        OpenGL,
        {vt, &MFT_NormalMap, &MFT_PrePassConditioner},
        MeshFormat,
        false,
        "   vec3 gbNormal = bumpNormal.xyz * IN_viewToTangent;\r\n",
        1},
       {"",
        OpenGL,
        {vt, &MFT_NormalMap, &MFT_PrePassConditioner},
        MeshFormat,
        true,
        "OUT_out_texCoord = ",
        1},
       {"a detail normal map adds its strength in the pre-pass",
        OpenGL,
        {vt, &MFT_NormalMap, &MFT_DetailNormalMap, &MFT_PrePassConditioner},
        MeshFormat,
        false,
        "   bumpNormal.xy += detailBump.xy * detailBumpStrength;\r\n",
        1},
       {"Direct3D turns the normal with a multiply",
        D3D9,
        {vt, &MFT_NormalMap, &MFT_PrePassConditioner},
        MeshFormat,
        false,
        "   half3 gbNormal = (half3)mul( bumpNormal.xyz, IN.viewToTangent );\r\n",
        1},
   };
   for (const TextRule& rule : rules)
   {
      // One fixture per row, as several rows repeat a set and must not meet files from an earlier
      // generation.
      GeneratorFixture fixture(rule.language);
      // The last argument is true for the whole table. A row's own deferred, shaderModel and
      // stageFeatures are not read in this test, so setting them in this table has no effect.
      GFXShader* shader = fixture.generate(rule.features, rule.format, true);
      ASSERT_NE(shader, nullptr) << rule.rule;
      const std::string text = fixture.text(rule.vertex ? shader->vertexFile() : shader->pixelFile());
      EXPECT_EQ(featureCountOf(text, rule.part), rule.count) << rule.rule << ": " << rule.part << "\n"
                                                             << text;
   }
}

namespace
{
/// The code of a generated file: its comments (which name the features) and blank lines left out.
std::string codeLines(const std::string& text)
{
   std::string code;
   size_t start = 0;
   // Takes the text line by line, and start moves behind the line in each round, so the loop ends
   // even when the last line has no line break.
   while (start < text.size())
   {
      size_t end = text.find('\n', start);
      // Moved behind the '\n', so a kept line includes its line end and the result still has the
      // original line structure. A last line without a break ends at the end of the text.
      end = end == std::string::npos ? text.size() : end + 1;
      const std::string line = text.substr(start, end - start);
      const size_t first = line.find_first_not_of(" \t\r\n");
      // Only lines that begin with a comment are dropped: in "   // SS Decal\r\n" the first
      // character that counts is at 3 and starts "//". A comment behind a statement stays, because
      // its line begins with code. Blank lines have no such character and go as well.
      if (first != std::string::npos && line.compare(first, 2, "//") != 0)
         code += line;
      start = end;
   }
   return code;
}
} // namespace

// Generates one set with the forward and with the deferred features enrolled. MFT_ForwardShading
// must make the two agree line for line, whatever variant wrote the code.
TEST(ShaderFeaturesTest, DeferredFeaturesOfAForwardShadedSetWriteTheForwardCode)
{
   // Chosen to bring in features that have a deferred variant, such as the normal map, the
   // lighting and the specular, so that each of them has to fall back in the same shader.
   const std::vector<const MaterialFeatureType*> features = {
       &MFT_VertTransform, &MFT_DiffuseMap,      &MFT_NormalMap,      &MFT_RTLighting,
       &MFT_PixSpecular,   &MFT_MinnaertShading, &MFT_ForwardShading, &MFT_SubSurface};
   // Indexed first by deferred, with false as 0 and true as 1, and then by file: 0 for the vertex
   // code, 1 for the pixel code.
   std::string texts[2][2];
   for (bool deferred : {false, true})
   {
      // A fixture each: a generator reuses the file an earlier generation of the same set wrote.
      GeneratorFixture fixture(OpenGL);
      GFXShader* shader = fixture.generate(features, MeshFormat, deferred);
      ASSERT_NE(shader, nullptr) << deferred;
      // Comments are stripped before comparing because they carry the feature's name, and the
      // variants are named differently, as in "Bumpmap [Deferred]".
      texts[deferred][0] = codeLines(fixture.text(shader->vertexFile()));
      texts[deferred][1] = codeLines(fixture.text(shader->pixelFile()));
   }
   // Compared after the loop, when both rounds are stored. The vertex and pixel code are checked
   // apart, so a failure shows which of the two differs.
   EXPECT_EQ(texts[1][0], texts[0][0]);
   EXPECT_EQ(texts[1][1], texts[0][1]);
}

TEST(ShaderFeaturesTest, WithoutALightBufferTheDecodeIsCalledButNotProvided)
{
   GeneratorFixture fixture(OpenGL);
   // Must come before generate, since the decode is looked up through this target while the shader
   // is built.
   fixture.lightInfo.unregister();
   GFXShader* shader =
       fixture.generate({&MFT_VertTransform, &MFT_DiffuseMap, &MFT_RTLighting}, MeshFormat, true);
   ASSERT_NE(shader, nullptr);
   // The decode would reach the shader as a macro of this name, so the list is searched for it. A
   // shader without any macros passes too.
   for (const GFXShaderMacro& macro : shader->macros())
      EXPECT_NE(macro.name, String("lightinfoUncondition"));
   // The pixel code still contains the call, once. The text therefore does not depend on the
   // target; only the macro that gives the call its meaning does.
   EXPECT_EQ(
       featureCountOf(fixture.text(shader->pixelFile()), "lightinfoUncondition(texture(lightInfoBuffer"), 1u);
}

// The count has to agree with what the feature binds: when the pass draws no gloss source itself,
// the cube map brings one along and must ask for room for it.
TEST(ShaderFeaturesTest, ReflectCubeCountsTheGlossMapWhenItSamplesIt)
{
   GeneratorFixture fixture(OpenGL);
   fixture.enrol(false);
   ShaderFeature* cube = ShaderGenFeatureMgr::get().featureFor(MFT_CubeMap);
   // The diffuse map is part of the set and provides the gloss, so the cube map counts itself
   // alone: 1 texture and 1 register.
   FeatureData glossInStage;
   glossInStage.features.insert(MFT_DiffuseMap);
   glossInStage.features.insert(MFT_CubeMap);
   // With nothing else in the set, the gloss map is added to the cube, which raises both counts
   // from 1 to 2.
   FeatureData cubeOnly;
   cubeOnly.features.insert(MFT_CubeMap);
   EXPECT_EQ(cube->resourceCounts(glossInStage).numTex, 1u);
   EXPECT_EQ(cube->resourceCounts(glossInStage).numTexReg, 1u);
   EXPECT_EQ(cube->resourceCounts(cubeOnly).numTex, 2u);
   EXPECT_EQ(cube->resourceCounts(cubeOnly).numTexReg, 2u);
}
