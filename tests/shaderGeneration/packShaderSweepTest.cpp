// The game folder's hand-written GLSL shaders compiled as the OpenGL back-end assembles them, for
// every macro set of the table: each program compiles and links in Mesa, and each assembled stage
// passes glslangValidator.

#include "gfx/gfxShader.h"
#include "shaderGeneration/conditionerFeature.h"
#include "shaderGeneration/generatorFixture.h"
#include "shaderGeneration/glslTestContext.h"
#include "shaderGeneration/packShaderCases.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

using namespace ShaderGenTest;

namespace
{
Vector<GFXShaderMacro> macrosOf(const PackShaderCase& c, GeneratorFixture& fixture)
{
   Vector<GFXShaderMacro> macros;
   for (const std::string& macro : c.macros)
   {
      const size_t equals = macro.find('=');
      if (equals == std::string::npos)
         macros.push_back(GFXShaderMacro(macro.c_str(), ""));
      else
         macros.push_back(GFXShaderMacro(macro.substr(0, equals).c_str(), macro.substr(equals + 1).c_str()));
   }
   if (c.conditioners)
   {
      fixture.prepass.getShaderMacros(&macros);
      fixture.lightInfo.getShaderMacros(&macros);
   }
   return macros;
}

/// Runs glslangValidator once over many files; the messages of each failing file. Empty when all
/// pass or the validator is not installed.
std::vector<std::string> validateAll(const std::string& validator, const std::vector<std::string>& files)
{
   std::vector<std::string> failures;
   if (validator.empty() || files.empty())
      return failures;
   std::vector<std::string> command = {validator};
   command.insert(command.end(), files.begin(), files.end());
   std::string output;
   if (VL2Test::runProgram(command, &output) == 0)
      return failures;
   // The validator prints each file's name on a line of its own, followed by its messages.
   std::istringstream lines(output);
   std::string line;
   std::string current;
   std::string messages;
   auto flush = [&]()
   {
      if (!current.empty() && messages.find("ERROR") != std::string::npos)
         failures.push_back(current + ":\n" + messages);
      messages.clear();
   };
   while (std::getline(lines, line))
   {
      if (std::find(files.begin(), files.end(), line) != files.end())
      {
         flush();
         current = line;
      }
      else
         messages += line + "\n";
   }
   flush();
   if (failures.empty())
      failures.push_back("glslangValidator failed: " + output);
   return failures;
}
} // namespace

TEST(PackShaderSweepTest, GlslCompilesLinksAndValidates)
{
   GLSLContext gl;
   VL2_REQUIRE_GL_CONTEXT(gl.ready());
   GeneratorFixture fixture(OpenGL);
   // The deferred features and both conditioners, and their methods in the generator's folder.
   fixture.enrol(true);
   ConditionerFeature::writeConditionerFile();

   std::vector<std::string> failures;
   // Stages repeat across macro sets: each distinct text is written once for the validator, named
   // after its first case.
   std::set<std::string> written;
   std::vector<std::string> stageFiles;
   for (const PackShaderCase& c : packShaderCases())
   {
      const Vector<GFXShaderMacro> macros = macrosOf(c, fixture);
      std::string error;
      const std::string vertex =
          GLSLContext::assemble(Korvex::Path(packGlslPath(c.vertex).c_str()), macros, true, error);
      const std::string pixel =
          GLSLContext::assemble(Korvex::Path(packGlslPath(c.pixel).c_str()), macros, false, error);
      if (!error.empty())
      {
         failures.push_back(c.name + ": " + error);
         continue;
      }
      std::string log;
      const GLuint program = gl.build(vertex, pixel, log);
      if (!program)
         failures.push_back(c.name + ": " + log);
      else
         gl.deleteProgram(program);
      for (const auto& stage : {std::make_pair(&vertex, ".vert"), std::make_pair(&pixel, ".frag")})
      {
         if (!written.insert(*stage.first).second)
            continue;
         std::string name = c.name + stage.second;
         std::replace(name.begin(), name.end(), ' ', '_');
         stageFiles.push_back(fixture.folder.file(name));
         std::ofstream(stageFiles.back(), std::ios::binary) << *stage.first;
      }
   }
   for (const std::string& failure : validateAll(glslangValidatorPath(), stageFiles))
      failures.push_back(failure);
   for (const std::string& failure : failures)
      ADD_FAILURE() << failure;
}
