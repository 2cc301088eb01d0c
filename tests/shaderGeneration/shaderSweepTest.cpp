// Generated shaders checked by real compilers: every feature alone and a table of realistic sets,
// generated in GLSL and compiled and linked in Mesa, and generated in HLSL and validated by
// glslang's HLSL front end.

#include "shaderGeneration/shaderGen.h"

#include "console/consoleTestSupport.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "lighting/advanced/advancedLightBufferConditioner.h"
#include "lighting/advanced/deferredShadingFeatures.h"
#include "materials/matTextureTarget.h"
#include "platformPOSIX/posixVolume.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/generatorFixture.h"
#include "shaderGeneration/glslTestContext.h"
#include "shaderGeneration/languageRegistration.h"
#include "shaderGeneration/shaderGenTestSupport.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

using namespace ShaderGenTest;

namespace
{
/// The validator's full path from PATH, or empty.
std::string validatorPath()
{
   const char* path = getenv("PATH");
   std::string folders = path ? path : "/usr/bin";
   size_t start = 0;
   while (start <= folders.size())
   {
      const size_t end = folders.find(':', start);
      const std::string folder =
          folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
      const std::string candidate = folder + "/glslangValidator";
      if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
         return candidate;
      if (end == std::string::npos)
         break;
      start = end + 1;
   }
   return std::string();
}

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
      std::string error;
      const std::string vertex = GLSLContext::assemble(shader->vertexFile(), shader->macros(), true, error);
      const std::string pixel = GLSLContext::assemble(shader->pixelFile(), shader->macros(), false, error);
      std::string log;
      GLuint program = error.empty() ? gl.build(vertex, pixel, log) : 0;
      if (!program)
         failures.push_back(c.name + ": " + error + log + "\n----\n" +
                            (log.rfind("vertex", 0) == 0 ? vertex : pixel));
      else
         gl.deleteProgram(program);
   }
   for (const std::string& failure : failures)
      ADD_FAILURE() << failure;
}

TEST(ShaderSweepTest, HlslValidatesWithGlslang)
{
   const std::string validator = validatorPath();
   if (validator.empty())
      GTEST_SKIP() << "glslangValidator is not installed";
   GeneratorFixture fixture(D3D9);
   std::vector<std::string> failures;
   // The additive layers call transformTex, which only another feature's library include brings:
   // alone they do not compile, by design of the feature.
   const std::string expectedFailure = "alone MFT_SoftAnimatedAditiveFeat (frag)";
   bool expectedFailureSeen = false;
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
         std::vector<std::string> command = {
             validator, "-V",       "-D",        "--hlsl-dx9-compatible", "-e",
             "main",    "-S",       stage.stage, "-DKORVEX_SM=30",        "-I" VL2_SOURCE_DIR "/game",
             "-o",      "/dev/null"};
         for (const GFXShaderMacro& macro : shader->macros())
         {
            std::string define = "-D";
            define += macro.name.chars();
            if (macro.value.byteLength())
            {
               define += "=";
               define += macro.value.chars();
            }
            command.push_back(define);
         }
         command.push_back(nativeFile(fixture.folder, stage.path));
         std::string output;
         const bool valid = VL2Test::runProgram(command, &output) == 0;
         const std::string label = c.name + " (" + stage.stage + ")";
         if (label == expectedFailure)
            expectedFailureSeen = !valid && output.find("transformTex") != std::string::npos;
         else if (!valid)
            failures.push_back(label + ": " + output);
      }
   }
   // Hand-written shaders of the game folder: every HLSL file with a main, its stage by the
   // "_V" or "_P" ending of its name.
   std::error_code ignored;
   for (const auto& entry :
        std::filesystem::recursive_directory_iterator(VL2_SOURCE_DIR "/game/shaders", ignored))
   {
      const std::string path = entry.path().string();
      if (entry.path().extension() != ".hlsl")
         continue;
      std::ifstream in(path);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (text.find("main(") == std::string::npos)
         continue;
      const std::string stem = entry.path().stem().string();
      const char* stage = stem.size() > 1 && stem.substr(stem.size() - 2) == "_V" ? "vert" : "frag";
      std::string output;
      if (VL2Test::runProgram({validator, "-V", "-D", "--hlsl-dx9-compatible", "-e", "main", "-S", stage,
                               "-DKORVEX_SM=30", "-I" VL2_SOURCE_DIR "/game", "-o", "/dev/null", path},
                              &output) != 0)
         failures.push_back(path + ": " + output);
   }
   for (const std::string& failure : failures)
      ADD_FAILURE() << failure;
   EXPECT_TRUE(expectedFailureSeen) << expectedFailure << " compiled or failed for another reason";
}
