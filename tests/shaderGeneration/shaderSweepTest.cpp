// Generated shaders checked by real compilers: every feature alone and a table of realistic sets,
// generated in GLSL and compiled and linked in Mesa, and generated in HLSL and validated by
// glslang's HLSL front end.

#include "shaderGeneration/shaderGen.h"
#include "support/outsideReaders.h"
#include "support/testPaths.h"

#include "console/consoleTestSupport.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "lighting/advanced/advancedLightBufferConditioner.h"
#include "lighting/advanced/deferredShadingFeatures.h"
#include "materials/matTextureTarget.h"
#include "platformPOSIX/posixVolume.h"
#include "shaderGeneration/conditionerFeature.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/generatorFixture.h"
#include "shaderGeneration/glslTestContext.h"
#include "shaderGeneration/languageRegistration.h"
#include "shaderGeneration/packShaderCases.h"
#include "shaderGeneration/shaderGenTestSupport.h"
#include "shaderGeneration/validationJobs.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

using namespace ShaderGenTest;

namespace
{
std::string nativeFile(const VL2Test::TempFolder& folder, const Korvex::Path& path)
{
   return folder.file(std::string(path.fileNameString().chars()));
}
} // namespace

TEST(ShaderSweepTest, GlslCompilesAndLinksInMesa)
{
   GLSLContext gl;
   VL2_REQUIRE_GL_CONTEXT(gl.ready());
   GeneratorFixture fixture(OpenGL);
   std::vector<std::string> failures;
   for (const SweepCase& c : sweepCases())
   {
      GFXShader* shader = fixture.generate(c.features, c.format, c.deferred, c.stageFeatures);
      if (!shader)
      {
         failures.push_back(c.name + ": not generated");
         continue;
      }
      const std::string failure = gl.checkGenerated(*shader);
      if (!failure.empty())
         failures.push_back(c.name + ": " + failure);
   }
   for (const std::string& failure : failures)
      ADD_FAILURE() << failure;
}

TEST(ShaderSweepTest, HlslValidatesWithGlslang)
{
   const std::string validator = glslangValidatorPath();
   VL2_REQUIRE_PEER(!validator.empty(), "glslangValidator (glslang-tools)");
   GeneratorFixture fixture(D3D9);
   std::vector<std::string> failures;
   // The additive layers call transformTex, which only another feature's library include brings:
   // alone they do not compile, by design of the feature.
   const std::string expectedFailure = "alone MFT_SoftAnimatedAditiveFeat (frag)";
   bool expectedFailureSeen = false;
   std::vector<ValidationJob> jobs;
   for (const SweepCase& c : sweepCases())
   {
      GFXShader* shader = fixture.generate(c.features, c.format, c.deferred, c.stageFeatures);
      if (!shader)
      {
         failures.push_back(c.name + ": not generated");
         continue;
      }
      const struct
      {
         Korvex::Path path;
         const char* stage;
      } stages[] = {{shader->vertexFile(), "vert"}, {shader->pixelFile(), "frag"}};
      for (const auto& stage : stages)
      {
         jobs.push_back({c.name + " (" + stage.stage + ")",
                         generatedStageCommand(validator, stage.stage, shader->macros(),
                                               nativeFile(fixture.folder, stage.path)),
                         0, std::string()});
      }
   }
   // Generated files include the conditioner methods of their own generation: validated before the
   // hand-written shaders' conditioners replace the file.
   runJobs(jobs);
   for (const ValidationJob& job : jobs)
   {
      if (job.label == expectedFailure)
         expectedFailureSeen = job.status != 0 && job.output.find("transformTex") != std::string::npos;
      else if (job.status != 0)
         failures.push_back(job.label + ": " + job.output);
   }
   jobs.clear();
   // Hand-written shaders of the game folder with their macro sets; the conditioner methods they
   // include come from the generator's folder, reached as "shadergen:/" under the include path.
   fixture.enrol(true);
   ConditionerFeature::writeConditionerFile();
   const std::string includeFolder = fixture.folder.path();
   std::filesystem::create_directory(includeFolder + "/shadergen:");
   std::filesystem::copy_file(fixture.folder.file("autogenConditioners.h"),
                              includeFolder + "/shadergen:/autogenConditioners.h",
                              std::filesystem::copy_options::overwrite_existing);
   std::set<std::string> tabled;
   std::set<std::string> validatedSets;
   auto validate = [&](const std::string& path, const char* stage, const std::vector<std::string>& macros,
                       const std::string& label)
   {
      std::vector<std::string> command = {validator,
                                          "-V",
                                          "-D",
                                          "--hlsl-dx9-compatible",
                                          "-e",
                                          "main",
                                          "-S",
                                          stage,
                                          "-DKORVEX_SM=30",
                                          "-I" + VL2Test::sourcePath("/game"),
                                          "-I" + includeFolder,
                                          "-o",
                                          "/dev/null"};
      std::string key = path;
      for (const std::string& macro : macros)
      {
         command.push_back("-D" + macro);
         key += " " + macro;
      }
      command.push_back(path);
      if (!validatedSets.insert(key).second)
         return;
      jobs.push_back({label, command, 0, std::string()});
   };
   for (const PackShaderCase& c : packShaderCases())
   {
      std::vector<std::string> macros = c.macros;
      if (c.conditioners)
      {
         Vector<GFXShaderMacro> targetMacros;
         fixture.prepass.getShaderMacros(&targetMacros);
         fixture.lightInfo.getShaderMacros(&targetMacros);
         for (const GFXShaderMacro& macro : targetMacros)
            macros.push_back(std::string(macro.name.chars()) + "=" + macro.value.chars());
      }
      const std::string vertex = VL2Test::sourcePath("/game/") + c.vertex;
      const std::string pixel = VL2Test::sourcePath("/game/") + c.pixel;
      tabled.insert(vertex);
      tabled.insert(pixel);
      // The vertex stages take no macros.
      validate(vertex, "vert", {}, c.name + " (vert)");
      validate(pixel, "frag", macros, c.name + " (frag)");
   }
   // Every other HLSL stage file with a main, its stage by the "V" or "P" ending of its name.
   std::error_code ignored;
   for (const auto& entry :
        std::filesystem::recursive_directory_iterator(VL2Test::sourcePath("/game/shaders"), ignored))
   {
      const std::string path = entry.path().string();
      if (entry.path().extension() != ".hlsl" || tabled.count(path))
         continue;
      std::ifstream in(path);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (text.find("main(") == std::string::npos)
         continue;
      // Files without the ending are bodies that stage files include.
      const std::string stem = entry.path().stem().string();
      if (stem.empty() || (stem.back() != 'V' && stem.back() != 'P'))
         continue;
      validate(path, stem.back() == 'V' ? "vert" : "frag", {}, path);
   }
   runJobs(jobs);
   for (const ValidationJob& job : jobs)
   {
      if (job.status != 0)
         failures.push_back(job.label + ": " + job.output);
   }
   for (const std::string& failure : failures)
      ADD_FAILURE() << failure;
   EXPECT_TRUE(expectedFailureSeen) << expectedFailure << " compiled or failed for another reason";
}
