// The terrain's shader features: generated passes compile and link in Mesa (GLSL) and validate
// with glslang's HLSL front end; the texts that the cell materials and the include files rely on;
// resource counts; enrolment through the generator's language extensions.

#include "support/outsideReaders.h"
#include "terrain/terrCellMaterial.h"
#include "terrain/terrFeatureGLSL.h"
#include "terrain/terrFeatureHLSL.h"
#include "terrain/terrVertex.h"

#include "shaderGeneration/generatorFixture.h"
#include "shaderGeneration/glslTestContext.h"
#include "shaderGeneration/packShaderCases.h"
#include "shaderGeneration/validationJobs.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace ShaderGenTest;

namespace
{
/// How a pass is lit: the four kinds of pass a cell material makes.
enum PassKind
{
   // The order matters: terrainPasses() loops from the first value to the last and uses each value
   // as an index into its table of names, so a new kind needs a name at the same position.
   AdvancedColour,
   PrePass,
   Reflection,
   BasicColour,
};

/// What one layer of a pass carries.
struct LayerOptions
{
   // Adds a normal map for the layer, except in a BasicColour pass, where featuresFor() ignores
   // it.
   bool normal = false;
   // Takes effect only together with normal and without side; featuresFor() drops it silently
   // otherwise.
   bool parallax = false;
   // Adds side projection in each kind of pass, and rules out parallax for the same layer.
   bool side = false;
};

// Describes one pass to generate. The position of an entry in layers becomes the index its
// features are inserted with, so the first entry is the one the shader text calls detailBlend0 and
// detailMap0.
struct TerrainPass
{
   // Only labels failures; generation does not read it, and onePass() leaves it empty.
   std::string name;
   PassKind kind = AdvancedColour;
   // False adds the additive feature, which weights the output by the blend total.
   bool first = true;
   std::vector<LayerOptions> layers;
};

/// The feature list a cell material makes for the pass.
FeatureData featuresFor(const TerrainPass& pass)
{
   // The choices here decide which shader code the tests see. For example, a layer with normal and
   // parallax set gives detail, normal and parallax features in an AdvancedColour pass, but the
   // detail feature alone in a BasicColour pass.
   FeatureData fd;
   ShaderFeatureSet& set = fd.features;
   set.insert(MFT_VertTransform);
   set.insert(MFT_TerrainBaseMap);
   if (pass.kind == PrePass)
   {
      // The pre-pass writes depth and conditioned output in place of lit colour, so it takes
      // neither the lighting nor the HDR feature.
      set.insert(MFT_EyeSpaceDepthOut);
      set.insert(MFT_PrePassConditioner);
   }
   else
   {
      set.insert(MFT_RTLighting);
      set.insert(MFT_HDROut);
   }
   // These two kinds are lit in the pass itself, so they carry forward shading and fog; an
   // AdvancedColour pass gets neither.
   if (pass.kind == Reflection || pass.kind == BasicColour)
   {
      set.insert(MFT_Fog);
      set.insert(MFT_ForwardShading);
   }
   if (pass.kind == BasicColour)
      set.insert(MFT_TerrainLightMap);
   if (!pass.first)
      set.insert(MFT_TerrainAdditive);
   for (S32 k = 0; k < S32(pass.layers.size()); k++)
   {
      // The same feature types are inserted again for each layer, and the index k is what tells
      // one layer's entry from another's.
      const LayerOptions& layer = pass.layers[k];
      set.insert(MFT_TerrainDetailMap, k);
      // Parallax is nested under this test, so a layer without a normal map can never end up with
      // a parallax feature.
      if (layer.normal && pass.kind != BasicColour)
      {
         set.insert(MFT_TerrainNormalMap, k);
         if (layer.parallax && !layer.side)
            set.insert(MFT_TerrainParallaxMap, k);
      }
      if (layer.side)
         set.insert(MFT_TerrainSideProject, k);
   }
   // This copy has to follow the last insert, or the stage would lack the features added after it.
   fd.stageFeatures.assignFrom(fd.features);
   return fd;
}

/// Every layer count with every layer option (each layer of a pass takes the next option, so
/// passes mix them), in each kind of pass, first and additive.
std::vector<TerrainPass> terrainPasses()
{
   // Parallax with side projection is left out because featuresFor() would reduce it to the last
   // entry, normal with side.
   const LayerOptions options[] = {
       {false, false, false}, {true, false, false}, {true, true, false},
       {false, false, true},  {true, false, true},
   };
   const char* kindNames[] = {"advanced", "prepass", "reflect", "basic"};
   std::vector<TerrainPass> passes;
   for (S32 kind = AdvancedColour; kind <= BasicColour; kind++)
      for (U32 layers = 0; layers <= 3; layers++)
         for (U32 option = 0; option < 5; option++)
            for (bool first : {true, false})
            {
               // With no layers the option has nothing to act on, so one first pass per kind is
               // enough. That gives 1 + 3 * 5 * 2 = 31 passes per kind and 124 in all.
               if (layers == 0 && (option > 0 || !first))
                  continue;
               TerrainPass pass;
               pass.kind = PassKind(kind);
               pass.first = first;
               // The index wraps round the five options: option 3 with three layers takes entries
               // 3, 4 and 0, which are side, normal with side, and plain.
               for (U32 k = 0; k < layers; k++)
                  pass.layers.push_back(options[(option + k) % 5]);
               pass.name = std::string(kindNames[kind]) + " layers " + std::to_string(layers) + " option " +
                           std::to_string(option) + (first ? " first" : " additive");
               passes.push_back(pass);
            }
   return passes;
}

/// A generator of one language with the terrain's features enrolled after the language's own.
class TerrainGenerator
{
public:
   explicit TerrainGenerator(GFXAdapterType kind) : fixture(kind) {}

   GFXShader* generate(const TerrainPass& pass)
   {
      // Enrolment is repeated for each pass because its argument depends on the kind: false for
      // BasicColour, true for the other three. The terrain's features are added after it.
      fixture.enrol(pass.kind != BasicColour);
      if (fixture.scope.device->adapterType == OpenGL)
         enrolTerrainFeaturesGLSL();
      else
         enrolTerrainFeaturesHLSL();
      // Flushing comes after enrolment and before the request, so the shader is asked for under
      // the features just enrolled. Callers read what they need from one shader before they
      // generate the next.
      fixture.generator->flushShaders();
      return fixture.generator->shaderFor(featuresFor(pass), terrVertexFormat(), nullptr,
                                          TerrainCellMaterial::terrainSamplerNames());
   }

   std::string vertexText(GFXShader* shader) { return fixture.text(shader->vertexFile()); }
   std::string pixelText(GFXShader* shader) { return fixture.text(shader->pixelFile()); }

   // Public so that tests can reach the device, to set its shader model, and the folder that holds
   // the generated files.
   GeneratorFixture fixture;
};

TerrainPass onePass(PassKind kind, std::vector<LayerOptions> layers, bool first = true)
{
   TerrainPass pass;
   pass.kind = kind;
   pass.first = first;
   pass.layers = std::move(layers);
   return pass;
}

bool has(const std::string& text, const std::string& piece)
{
   return text.find(piece) != std::string::npos;
}

size_t occurrences(const std::string& text, const std::string& piece)
{
   // The search resumes one character after each match, so overlapping matches count too: "aa"
   // occurs twice in "aaa".
   size_t count = 0;
   for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
      count++;
   return count;
}
} // namespace

TEST(TerrFeatureTest, GlslPassesCompileAndLinkInMesa)
{
   GLSLContext gl;
   VL2_REQUIRE_GL_CONTEXT(gl.ready());
   TerrainGenerator generator(OpenGL);
   // Failures are gathered and reported at the end, so one run names each failing pass instead of
   // stopping at the first.
   std::vector<std::string> failures;
   for (const TerrainPass& pass : terrainPasses())
   {
      GFXShader* shader = generator.generate(pass);
      if (!shader)
      {
         failures.push_back(pass.name + ": not generated");
         continue;
      }
      // An empty string means the shader compiled and linked; otherwise it holds the message to
      // report.
      const std::string failure = gl.checkGenerated(*shader);
      if (!failure.empty())
         failures.push_back(pass.name + ": " + failure);
   }
   for (const std::string& failure : failures)
      ADD_FAILURE() << failure;
}

TEST(TerrFeatureTest, HlslPassesValidateWithGlslang)
{
   const std::string validator = glslangValidatorPath();
   VL2_REQUIRE_PEER(!validator.empty(), "glslangValidator (glslang-tools)");
   TerrainGenerator generator(D3D9);
   std::vector<std::string> failures;
   std::vector<ValidationJob> jobs;
   // Paths that already have a job. A shared file is validated once, under the name of the first
   // pass that produced it.
   std::set<std::string> files;
   for (const TerrainPass& pass : terrainPasses())
   {
      GFXShader* shader = generator.generate(pass);
      if (!shader)
      {
         failures.push_back(pass.name + ": not generated");
         continue;
      }
      const struct
      {
         Korvex::Path path;
         const char* stage;
      } stages[] = {{shader->vertexFile(), "vert"}, {shader->pixelFile(), "frag"}};
      for (const auto& stage : stages)
      {
         const std::string file =
             generator.fixture.folder.file(std::string(stage.path.fileNameString().chars()));
         // Passes with equal features share their files.
         if (!files.insert(file).second)
            continue;
         jobs.push_back({pass.name + " (" + stage.stage + ")",
                         generatedStageCommand(validator, stage.stage, shader->macros(), file), 0,
                         std::string()});
      }
   }
   // Jobs run only after the last pass is generated, so the files of earlier passes must still be
   // on disk by then. The status and output read below are the ones filled in here.
   runJobs(jobs);
   for (const ValidationJob& job : jobs)
   {
      if (job.status != 0)
         failures.push_back(job.label + ": " + job.output);
   }
   for (const std::string& failure : failures)
      ADD_FAILURE() << failure;
}

TEST(TerrFeatureTest, OneLayerDeclaresTheBlendChainAndThePrePassOnlyWhatItNeeds)
{
   const LayerOptions plain;
   for (GFXAdapterType kind : {OpenGL, D3D9})
   {
      SCOPED_TRACE(kind == OpenGL ? "GLSL" : "HLSL");
      TerrainGenerator generator(kind);
      GFXShader* colour = generator.generate(onePass(AdvancedColour, {plain}));
      ASSERT_TRUE(colour);
      // The text is taken before the pre-pass is generated, since that call flushes the
      // generator's shaders.
      const std::string pixel = generator.pixelText(colour);
      for (const char* name :
           {"layerTex", "layerSample", "detailBlend0", "blendTotal", "detailColor", "detailMap0"})
         EXPECT_TRUE(has(pixel, name)) << name;
      EXPECT_TRUE(has(pixel, "calcBlend( detailIdStrengthParallax0.x"));
      // The guard appears only from shader model 3 on, so this line relies on the device's
      // starting version.
      EXPECT_TRUE(has(pixel, "if ( detailBlend0 > 0.0f )"));

      GFXShader* prePass = generator.generate(onePass(PrePass, {plain}));
      ASSERT_TRUE(prePass);
      const std::string prePixel = generator.pixelText(prePass);
      // A plain layer has no normal map, so its pre-pass has no use for either the detail or the
      // base texture.
      EXPECT_FALSE(has(prePixel, "detailMap0"));
      EXPECT_FALSE(has(prePixel, "baseTexMap"));
      // HLSL computes the blend of every layer in the pre-pass; GLSL only of normal-mapped ones.
      EXPECT_EQ(has(prePixel, "detailBlend0"), kind == D3D9);
   }
}

TEST(TerrFeatureTest, BlendTotalIsAMaximumInHlslAndASumInGlsl)
{
   // Two layers are the least that show the difference, as the second is combined with the first.
   // Weights of 0.6 and 0.5 total 1.1 in GLSL but 0.6 in HLSL.
   const LayerOptions plain;
   {
      TerrainGenerator glsl(OpenGL);
      const std::string pixel = glsl.pixelText(glsl.generate(onePass(AdvancedColour, {plain, plain})));
      EXPECT_TRUE(has(pixel, "blendTotal += detailBlend1;"));
   }
   TerrainGenerator hlsl(D3D9);
   const std::string pixel = hlsl.pixelText(hlsl.generate(onePass(AdvancedColour, {plain, plain})));
   EXPECT_TRUE(has(pixel, "blendTotal = max( blendTotal, detailBlend1 );"));
}

TEST(TerrFeatureTest, SideProjectionOnOneLayerSamplesThatLayerTwice)
{
   LayerOptions side;
   side.side = true;
   for (GFXAdapterType kind : {OpenGL, D3D9})
   {
      SCOPED_TRACE(kind == OpenGL ? "GLSL" : "HLSL");
      TerrainGenerator generator(kind);
      // The plain layer 0 is the control: its single sample shows that side projection on layer 1
      // leaves its neighbour alone.
      GFXShader* shader = generator.generate(onePass(AdvancedColour, {LayerOptions(), side}));
      ASSERT_TRUE(shader);
      const std::string vertex = generator.vertexText(shader);
      EXPECT_TRUE(has(vertex, "), 10.0 );")) << vertex;
      EXPECT_FALSE(has(vertex, ".z = 0;"));
      const std::string pixel = generator.pixelText(shader);
      // The layer's digit is appended below, giving for example "texture( detailMap1", so
      // declarations and other uses of the name are not counted.
      const char* sample = kind == OpenGL ? "texture( detailMap" : "tex2D( detailMap";
      EXPECT_EQ(occurrences(pixel, std::string(sample) + "0"), 1u);
      EXPECT_EQ(occurrences(pixel, std::string(sample) + "1"), 2u);
   }
}

TEST(TerrFeatureTest, BlendGuardsNeedShaderModelThree)
{
   TerrainGenerator generator(OpenGL);
   // The version has to be set before generating, as the guard is decided while the text is
   // written.
   generator.fixture.scope.device->storeShaderModelVersion(2.0f);
   const std::string pixel =
       generator.pixelText(generator.generate(onePass(AdvancedColour, {LayerOptions()})));
   EXPECT_FALSE(has(pixel, "if ( detailBlend0"));
   // Without the guard the layer's block still opens with a bare brace. The generated text ends
   // its lines with CRLF, which the searched piece must match.
   EXPECT_TRUE(has(pixel, "   {\r\n"));
}

TEST(TerrFeatureTest, AdditivePassesCoverOnlyWhereTheirLayersWeigh)
{
   for (GFXAdapterType kind : {OpenGL, D3D9})
   {
      SCOPED_TRACE(kind == OpenGL ? "GLSL" : "HLSL");
      TerrainGenerator generator(kind);
      const std::string layered =
          generator.pixelText(generator.generate(onePass(AdvancedColour, {LayerOptions()}, false)));
      // A pixel whose total is 0 gives -0.0001 and is dropped, while a total of 0.5 passes and
      // goes into alpha as the pass's weight.
      EXPECT_TRUE(has(layered, kind == OpenGL ? "if ( blendTotal - 0.0001 < 0.0 ) discard;"
                                              : "clip( blendTotal - 0.0001 );"));
      EXPECT_TRUE(has(layered, ".a = blendTotal;"));
      // Without detail layers nothing declares the blend total, and the feature writes nothing.
      const std::string bare = generator.pixelText(generator.generate(onePass(AdvancedColour, {}, false)));
      EXPECT_FALSE(has(bare, "blendTotal"));
   }
}

TEST(TerrFeatureTest, ResourceCountsFollowTheLayers)
{
   struct Row
   {
      const char* name;
      GFXAdapterType kind;
      TerrainPass pass;
      U32 textures;
      U32 registers;
   };
   LayerOptions normal;
   normal.normal = true;
   // Copied from normal because parallax alone would add no feature.
   LayerOptions parallax = normal;
   parallax.parallax = true;
   // The sums can be checked by hand: three layers need 1 base + 1 layer + 3 detail textures = 5,
   // and 1 base + 3 coordinate registers = 4.
   const Row rows[] = {
       // base (1 texture, 1 register) + layer texture + detail map + detail coordinate.
       {"hlsl one layer", D3D9, onePass(AdvancedColour, {LayerOptions()}), 3, 2},
       {"glsl one layer", OpenGL, onePass(AdvancedColour, {LayerOptions()}), 3, 2},
       {"hlsl three layers", D3D9, onePass(AdvancedColour, {LayerOptions(), LayerOptions(), LayerOptions()}),
        5, 4},
       {"glsl three layers", OpenGL,
        onePass(AdvancedColour, {LayerOptions(), LayerOptions(), LayerOptions()}), 5, 4},
       // Parallax: the normal map's texture and the tangent frame's registers.
       {"hlsl parallax", D3D9, onePass(AdvancedColour, {parallax}), 4, 6},
       {"glsl parallax", OpenGL, onePass(AdvancedColour, {parallax}), 4, 6},
       // Pre-pass: no base or detail textures; normal maps bring theirs and the view-to-tangent.
       {"hlsl pre-pass normal", D3D9, onePass(PrePass, {normal}), 2, 5},
       {"glsl pre-pass normal", OpenGL, onePass(PrePass, {normal}), 2, 5},
       {"glsl pre-pass plain", OpenGL, onePass(PrePass, {LayerOptions()}), 0, 1},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.name);
      // No shader is generated here. A device of the row's language and the enrolled terrain
      // features are enough to ask for counts.
      DeviceScope scope(row.kind);
      if (row.kind == OpenGL)
         enrolTerrainFeaturesGLSL();
      else
         enrolTerrainFeaturesHLSL();
      const FeatureData fd = featuresFor(row.pass);
      U32 textures = 0;
      U32 registers = 0;
      for (U32 i = 0; i < fd.features.count(); i++)
      {
         S32 index = -1;
         const MaterialFeatureType* type = fd.features.entryAt(i, &index);
         ShaderFeature* feature = ShaderGenFeatureMgr::get().featureFor(*type);
         // Features that are not enrolled or belong to another group are skipped, so a row's
         // totals cover group 4 alone and not, say, the transform or fog.
         if (!feature || type->group != 4)
            continue;
         // One feature object serves each layer of its type, so it must be told which layer it
         // stands for before it is asked for its counts.
         feature->processIndex = index;
         const ShaderFeature::Resources counts = feature->resourceCounts(fd);
         textures += counts.numTex;
         registers += counts.numTexReg;
      }
      EXPECT_EQ(textures, row.textures);
      EXPECT_EQ(registers, row.registers);
   }
}

TEST(TerrFeatureTest, TheGeneratorEnrolsTheTerrainFeaturesOfItsLanguage)
{
   for (GFXAdapterType kind : {OpenGL, D3D9})
   {
      GeneratorFixture fixture(kind);
      // Clearing removes what was enrolled before, so the lookups below can only find what the
      // language extensions add.
      ShaderGenFeatureMgr::get().clear();
      ShaderGen& generator = *fixture.generator;
      // Both extensions are registered whichever language is under test; runLanguageInit() must
      // then run only the matching one, which the two casts check from both sides.
      generator.addLanguageExtension(OpenGL, [](ShaderGen*) { enrolTerrainFeaturesGLSL(); });
      generator.addLanguageExtension(D3D9, [](ShaderGen*) { enrolTerrainFeaturesHLSL(); });
      generator.runLanguageInit(kind);
      ShaderFeature* base = ShaderGenFeatureMgr::get().featureFor(MFT_TerrainBaseMap);
      ASSERT_TRUE(base);
      EXPECT_EQ(dynamic_cast<TerrainBaseMapFeatGLSL*>(base) != nullptr, kind == OpenGL);
      EXPECT_EQ(dynamic_cast<TerrainBaseMapFeatHLSL*>(base) != nullptr, kind == D3D9);
      ShaderFeature* parallax = ShaderGenFeatureMgr::get().featureFor(MFT_TerrainParallaxMap);
      ASSERT_TRUE(parallax);
      EXPECT_EQ(parallax->displayName(), String("Terrain Parallax Texture"));
      EXPECT_EQ(dynamic_cast<TerrainParallaxMapFeatGLSL*>(parallax) != nullptr, kind == OpenGL);
   }
}
