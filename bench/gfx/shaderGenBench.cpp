// Shader generation against what the GPU driver spends on the same files: for every set of the
// shader sweep, the time to generate its two GLSL files (into the memory store, so the figure is
// the generator's own work) beside the time a plain GL program needs to compile, link and first
// draw them (goal: generation at most 10% of that); the same generation written to a disk folder
// for the first time; the time of a memory cache hit (goal under 2 us); and how many shader files
// a second process writes when the files exist already (goal 0).
//
//   shaderGenBench [runs]     default 5 runs per set; needs an OpenGL context (SDL offscreen)

#include "console/consoleTestSupport.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "gfx/recordingDevice.h"
#include "lighting/advanced/advancedLightBufferConditioner.h"
#include "lighting/advanced/deferredShadingFeatures.h"
#include "materials/matTextureTarget.h"
#include "platformPOSIX/posixVolume.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/glslTestContext.h"
#include "shaderGeneration/langElement.h"
#include "shaderGeneration/languageRegistration.h"
#include "shaderGeneration/shaderGen.h"
#include "shaderGeneration/sweepCases.h"
#include "support/testPaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

void glFinishThroughLoader();

namespace
{
typedef std::chrono::steady_clock Clock;
using namespace ShaderGenTest;

F64 secondsSince(Clock::time_point start)
{
   return std::chrono::duration<F64>(Clock::now() - start).count();
}

F64 median(std::vector<F64> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}

/// The generator of one process: GLSL on a recording device, the folder as the user cache.
struct Generator
{
   explicit Generator(const std::string& folder)
   {
      Con::writeVariable("$shaderGen::userCachePath", folder.c_str());
      Con::writeVariable("$shaderGen::cachePath", "");
      generator.reset(new ShaderGen);
      generator->registerLanguage(OpenGL, registerGLSLFeatures);
      generator->initialise();
      prepass.registerName("prepass");
      lightInfo.registerName("lightinfo");
      lightBuffer.reset(
          new AdvancedLightBufferConditioner(GFXFormatR8G8B8A8, AdvancedLightBufferConditioner::RGB));
      lightInfo.setConditioner(lightBuffer.get());
   }
   ~Generator()
   {
      prepass.setConditioner(nullptr);
      lightInfo.setConditioner(nullptr);
      ShaderGenFeatureMgr::get().clear();
      forward.reset();
      lightBuffer.reset();
      generator.reset();
      Korvex::FS::unmount("shadergen");
   }

   void enrol(bool deferred)
   {
      ShaderGenFeatureMgr::get().clear();
      forward.reset();
      registerGLSLFeatures(generator.get());
      if (deferred)
         registerDeferredFeatures(GFXFormatR16G16B16A16F, GFXFormatR8G8B8A8);
      else
      {
         forward.reset(new GBufferConditioner(GFXFormatR16G16B16A16F, true));
         prepass.setConditioner(forward.get());
      }
   }

   std::unique_ptr<ShaderGen> generator;
   NamedTexTarget prepass;
   NamedTexTarget lightInfo;
   std::unique_ptr<ConditionerFeature> lightBuffer;
   std::unique_ptr<ConditionerFeature> forward;
};

FeatureData featureDataOf(const SweepCase& c)
{
   FeatureData fd;
   for (const MaterialFeatureType* type : c.features)
      fd.features.insert(*type);
   for (const MaterialFeatureType* type : c.stageFeatures)
      fd.stageFeatures.insert(*type);
   if (c.stageFeatures.empty())
      fd.stageFeatures.assignFrom(fd.features);
   return fd;
}

/// Compile, link and one draw of a triangle into a small target, finished.
F64 compileAndDraw(GLSLContext& gl, const std::string& vertex, const std::string& pixel)
{
   const Clock::time_point start = Clock::now();
   std::string log;
   GLuint program = gl.build(vertex, pixel, log);
   if (!program)
      return -1.0;
   gl.useProgram(program);
   GLuint array = 0;
   gl.genVertexArrays(1, &array);
   gl.bindVertexArray(array);
   gl.drawArrays(GL_TRIANGLES, 0, 3);
   glFinishThroughLoader();
   const F64 seconds = secondsSince(start);
   gl.deleteVertexArrays(1, &array);
   gl.deleteProgram(program);
   return seconds;
}
} // namespace

void glFinishThroughLoader()
{
   static decltype(&glFinish) finish =
       reinterpret_cast<decltype(&glFinish)>(SDL_GL_GetProcAddress("glFinish"));
   if (finish)
      finish();
}

int main(int argc, char** argv)
{
   const U32 runs = argc > 1 ? U32(std::strtoul(argv[1], nullptr, 10)) : 5;
   ConsoleTest::startConsole();
   Korvex::Win32::mountDrives();
   const std::string gameFolder = VL2Test::sourcePath("/game/");
   Korvex::FS::setWorkingPath(Korvex::Path(String(gameFolder.c_str())));
   char folderTemplate[] = "/tmp/shaderGenBench.XXXXXX";
   const std::string folder = mkdtemp(folderTemplate);

   GLSLContext gl;
   if (!gl.ready())
   {
      std::printf("no OpenGL context: compile times are not measured\n");
   }
   GFXTest::RecordingDevice device;
   device.adapterType = OpenGL;

   int status = 0;
   std::vector<F64> ratios;
   F64 totalGeneration = 0;
   F64 totalDriver = 0;
   {
      // No user folder: the generator writes into its memory store.
      Generator process("");
      Con::writeVariable("Platform::isDevMode", "1");
      std::printf("%-44s %12s %14s %8s\n", "set", "generate", "compile+draw", "ratio");
      for (const SweepCase& c : sweepCases())
      {
         if (c.name.rfind("alone ", 0) == 0)
            continue;
         process.enrol(c.deferred);
         const FeatureData fd = featureDataOf(c);
         const GFXVertFormat format = makeFormat(c.format);
         std::vector<F64> generation;
         GFXShader* shader = nullptr;
         for (U32 run = 0; run < runs; run++)
         {
            process.generator->flushShaders();
            const Clock::time_point start = Clock::now();
            shader = process.generator->shaderFor(fd, &format, nullptr, Vector<String>());
            generation.push_back(secondsSince(start));
         }
         if (!shader)
         {
            std::printf("%-44s not generated\n", c.name.c_str());
            continue;
         }
         F64 driver = -1;
         if (gl.ready())
         {
            std::string error;
            const std::string vertex =
                GLSLContext::assemble(shader->vertexFile(), shader->macros(), true, error);
            const std::string pixel =
                GLSLContext::assemble(shader->pixelFile(), shader->macros(), false, error);
            std::vector<F64> compile;
            for (U32 run = 0; run < runs; run++)
               compile.push_back(compileAndDraw(gl, vertex, pixel));
            // Every run must have built and drawn the generated files; a run that failed compiled less.
            driver = *std::min_element(compile.begin(), compile.end()) > 0 ? median(compile) : -1.0;
         }
         const F64 generated = median(generation);
         totalGeneration += generated;
         if (driver > 0)
         {
            totalDriver += driver;
            ratios.push_back(generated / driver);
            std::printf("%-44s %9.3f ms %11.3f ms %7.1f%%\n", c.name.c_str(), generated * 1e3, driver * 1e3,
                        100.0 * generated / driver);
         }
         else if (gl.ready())
         {
            std::printf("%-44s %9.3f ms, no ratio: the driver did not build the files\n", c.name.c_str(),
                        generated * 1e3);
            status = 1;
         }
         else
            std::printf("%-44s %9.3f ms\n", c.name.c_str(), generated * 1e3);
      }
      Con::writeVariable("Platform::isDevMode", "0");

      // Cache hits: the same request again, answered from memory.
      const SweepCase first = sweepCases().back();
      process.enrol(first.deferred);
      const FeatureData fd = featureDataOf(first);
      const GFXVertFormat format = makeFormat(first.format);
      process.generator->shaderFor(fd, &format, nullptr, Vector<String>());
      const U32 hits = 200000;
      const Clock::time_point start = Clock::now();
      for (U32 i = 0; i < hits; i++)
         process.generator->shaderFor(fd, &format, nullptr, Vector<String>());
      std::printf("\nmemory cache hit: %.3f us (goal under 2 us)\n", secondsSince(start) / hits * 1e6);
   }

   if (!ratios.empty())
      std::printf(
          "generation against compile, link and first draw: median %.1f%%, total %.1f%% (goal at most "
          "10%%)\n",
          100.0 * median(ratios), 100.0 * totalGeneration / totalDriver);

   // The first writing of every set's files into a disk folder.
   {
      Generator process(folder);
      std::vector<F64> firstWrites;
      for (const SweepCase& c : sweepCases())
      {
         if (c.name.rfind("alone ", 0) == 0)
            continue;
         process.enrol(c.deferred);
         const FeatureData fd = featureDataOf(c);
         const GFXVertFormat format = makeFormat(c.format);
         const Clock::time_point start = Clock::now();
         process.generator->shaderFor(fd, &format, nullptr, Vector<String>());
         firstWrites.push_back(secondsSince(start));
      }
      std::printf("generation written to disk the first time: median %.3f ms per set\n",
                  median(firstWrites) * 1e3);
   }

   // A second process finds every shader file and writes none. The conditioner include is
   // written afresh by every process.
   std::vector<std::pair<std::string, struct timespec>> before;
   for (const auto& entry : std::filesystem::directory_iterator(folder))
   {
      if (entry.path().extension() != ".glsl150")
         continue;
      struct stat info;
      stat(entry.path().c_str(), &info);
      before.push_back({entry.path().string(), info.st_mtim});
   }
   U32 written = 0;
   {
      Generator second(folder);
      for (const SweepCase& c : sweepCases())
      {
         if (c.name.rfind("alone ", 0) == 0)
            continue;
         second.enrol(c.deferred);
         const FeatureData fd = featureDataOf(c);
         const GFXVertFormat format = makeFormat(c.format);
         second.generator->shaderFor(fd, &format, nullptr, Vector<String>());
      }
   }
   for (const auto& file : before)
   {
      struct stat info;
      stat(file.first.c_str(), &info);
      written +=
          info.st_mtim.tv_sec != file.second.tv_sec || info.st_mtim.tv_nsec != file.second.tv_nsec ? 1 : 0;
   }
   U32 count = 0;
   for (const auto& entry : std::filesystem::directory_iterator(folder))
      count += entry.path().extension() == ".glsl150" ? 1 : 0;
   written += count - U32(before.size());
   std::printf("second process: %u shader files written of %u (goal 0)\n", written, count);
   std::filesystem::remove_all(folder);
   return status;
}
