#pragma once

// A generator of one language for tests: a recording device of that kind, a test folder as the
// user cache, the game folder as the working folder (where shader includes resolve) and the
// "prepass" and "lightinfo" targets with their conditioners. Each generation enrols the
// language's features afresh, and advanced lighting's on request.

#include "console/consoleTestSupport.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "gfx/gfxVertexFormat.h"
#include "lighting/advanced/advancedLightBufferConditioner.h"
#include "lighting/advanced/deferredShadingFeatures.h"
#include "materials/matTextureTarget.h"
#include "platformPOSIX/posixVolume.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/languageRegistration.h"
#include "shaderGeneration/shaderGen.h"
#include "shaderGeneration/shaderGenTestSupport.h"
#include "shaderGeneration/sweepCases.h"
#include "support/machineRootMount.h"
#include "support/testPaths.h"
#include "support/testSupport.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace ShaderGenTest
{
using VL2Test::MachineRootMount;

/// The text of a file the generator wrote into the test folder.
inline std::string generatedText(const VL2Test::TempFolder& folder, const Korvex::Path& path)
{
   std::ifstream in(folder.file(std::string(path.fileNameString().chars())), std::ios::binary);
   std::stringstream content;
   content << in.rdbuf();
   return content.str();
}

class GeneratorFixture
{
public:
   explicit GeneratorFixture(GFXAdapterType kind) : scope(kind)
   {
      ConsoleTest::startConsole();
      Korvex::FS::setWorkingPath(Korvex::Path(VL2Test::sourcePath("/game/").c_str()));
      Con::writeVariable("$shaderGen::userCachePath", folder.path().c_str());
      Con::writeVariable("$shaderGen::cachePath", "");
      generator.reset(new ShaderGen);
      generator->registerLanguage(OpenGL, registerGLSLFeatures);
      generator->registerLanguage(D3D9, registerHLSLFeatures);
      generator->initialise();
      prepass.registerName("prepass");
      lightInfo.registerName("lightinfo");
      lightBuffer.reset(
          new AdvancedLightBufferConditioner(GFXFormatR8G8B8A8, AdvancedLightBufferConditioner::RGB));
      lightInfo.setConditioner(lightBuffer.get());
   }

   ~GeneratorFixture()
   {
      prepass.setConditioner(nullptr);
      lightInfo.setConditioner(nullptr);
      ShaderGenFeatureMgr::get().clear();
      forwardConditioner.reset();
      lightBuffer.reset();
      generator.reset();
      Korvex::FS::unmount("shadergen");
   }

   /// Enrols the language's features (and advanced lighting's when asked).
   void enrol(bool deferred)
   {
      ShaderGenFeatureMgr::get().clear();
      forwardConditioner.reset();
      if (scope.device->adapterType == OpenGL)
         registerGLSLFeatures(generator.get());
      else
         registerHLSLFeatures(generator.get());
      if (deferred)
         registerDeferredFeatures(GFXFormatR16G16B16A16F, GFXFormatR8G8B8A8);
      else
      {
         forwardConditioner.reset(new GBufferConditioner(GFXFormatR16G16B16A16F, true));
         prepass.setConditioner(forwardConditioner.get());
      }
   }

   /// Generates a pass; the stage set is the pass's own unless given. Null when generation failed.
   GFXShader* generate(const std::vector<const MaterialFeatureType*>& features, FormatKind formatKind,
                       bool deferred = false,
                       const std::vector<const MaterialFeatureType*>& stageFeatures = {})
   {
      enrol(deferred);
      FeatureData fd;
      for (const MaterialFeatureType* type : features)
         fd.features.insert(*type);
      for (const MaterialFeatureType* type : stageFeatures)
         fd.stageFeatures.insert(*type);
      if (stageFeatures.empty())
         fd.stageFeatures.assignFrom(fd.features);
      format = makeFormat(formatKind);
      generator->flushShaders();
      return generator->shaderFor(fd, &format, nullptr, Vector<String>());
   }

   /// The text of a generated file.
   std::string text(const Korvex::Path& path) const { return generatedText(folder, path); }

   MachineRootMount rootMount;
   VL2Test::TempFolder folder;
   DeviceScope scope;
   std::unique_ptr<ShaderGen> generator;
   NamedTexTarget prepass;
   NamedTexTarget lightInfo;
   std::unique_ptr<ConditionerFeature> lightBuffer;
   std::unique_ptr<ConditionerFeature> forwardConditioner;
   GFXVertFormat format;
};
} // namespace ShaderGenTest
