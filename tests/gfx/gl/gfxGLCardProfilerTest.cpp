// What the OpenGL device learns of its card on Mesa: the renderer string, the extension
// capabilities, and the video memory a driver with a memory extension reports (faked here, since
// Mesa lists neither).

#include "gfx/gl/glTestSupport.h"

#include "gfx/gl/gfxGLCardProfiler.h"

#include <cstring>

using namespace GLTest;

namespace
{
class GLCardProfiler : public GLFixture
{
};

/// A driver that lists the given extensions after its own and reports texture memory for them.
struct FakeMemoryDriver
{
   static inline std::vector<std::string> extra;
   static inline GLint realCount = 0;
   static inline decltype(GLFunctionTable::glGetStringi) realStringi = nullptr;
   static inline decltype(GLFunctionTable::glGetIntegerv) realIntegerv = nullptr;

   static const GLubyte* stringi(GLenum name, GLuint index)
   {
      if (name == GL_EXTENSIONS && GLint(index) >= realCount)
         return reinterpret_cast<const GLubyte*>(extra[index - realCount].c_str());
      return realStringi(name, index);
   }
   static void integerv(GLenum name, GLint* out)
   {
      switch (name)
      {
      case GL_NUM_EXTENSIONS:
         *out = realCount + GLint(extra.size());
         return;
      case GL_TEXTURE_FREE_MEMORY_ATI:
         // Free memory of the VBO, texture and render-buffer pools, then the largest blocks.
         out[0] = 512 * 1024;
         out[1] = out[2] = out[3] = 1;
         return;
      case GL_GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX:
         *out = 2048 * 1024;
         return;
      default:
         realIntegerv(name, out);
      }
   }

   explicit FakeMemoryDriver(std::vector<std::string> extensions)
   {
      extra = std::move(extensions);
      realStringi = GLFunctions::table().glGetStringi;
      realIntegerv = GLFunctions::table().glGetIntegerv;
      realIntegerv(GL_NUM_EXTENSIONS, &realCount);
      GLFunctions::table().glGetStringi = &stringi;
      GLFunctions::table().glGetIntegerv = &integerv;
   }
   ~FakeMemoryDriver()
   {
      GLFunctions::table().glGetStringi = realStringi;
      GLFunctions::table().glGetIntegerv = realIntegerv;
   }
};
} // namespace

TEST_F(GLCardProfiler, TheRendererStringEndsAfterTheVersionsSecondToken)
{
   struct Case
   {
      const char* version;
      const char* renderer;
   };
   const Case cases[] = {
       {"3.3.0", "GL3.3"},
       {"4.5.0 NVIDIA 460.1", "GL4.5"},
       {"4.5 (Core Profile) Mesa 22.3.6", "GL4.5"},
       {"4", "GL4"},
   };
   for (const Case& test : cases)
      EXPECT_STREQ(GFXGLCardProfiler::rendererFromVersion(test.version).chars(), test.renderer)
          << test.version;
   EXPECT_STREQ(
       device()->cardProfiler()->rendererString().chars(),
       GFXGLCardProfiler::rendererFromVersion(reinterpret_cast<const char*>(gGL.glGetString(GL_VERSION)))
           .chars());
}

TEST_F(GLCardProfiler, VideoMemoryComesFromTheDriversMemoryExtension)
{
   // Mesa lists no memory extension: nothing is asked, and nothing is known.
   EXPECT_EQ(device()->videoMemoryMB(), 0u);
   EXPECT_EQ(device()->cardProfiler()->videoMemory(), 0u);

   struct Case
   {
      std::vector<std::string> extensions;
      U32 megabytes;
   };
   const Case cases[] = {
       {{"GL_NVX_gpu_memory_info"}, 2048},
       // Extension names are matched without regard to case.
       {{"gl_ati_meminfo"}, 512},
       // With both, the free texture memory of the first wins.
       {{"GL_NVX_gpu_memory_info", "GL_ATI_meminfo"}, 512},
       {{"GL_ATI_something_else"}, 0},
   };
   for (const Case& test : cases)
   {
      SCOPED_TRACE(test.extensions.front());
      {
         FakeMemoryDriver driver(test.extensions);
         device()->readExtensions();
         EXPECT_EQ(device()->videoMemoryMB(), test.megabytes);
         // A profiler made for this driver records what the device reports.
         GFXGLCardProfiler profiler;
         profiler.init();
         EXPECT_EQ(profiler.videoMemory(), test.megabytes);
         EXPECT_EQ(profiler.queryOrDefault("GL_ATI_meminfo", 7) != 0,
                   test.extensions.back() == "gl_ati_meminfo" || test.extensions.back() == "GL_ATI_meminfo");
      }
      device()->readExtensions();
   }
}
