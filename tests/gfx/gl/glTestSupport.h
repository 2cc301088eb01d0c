#pragma once

// Helpers of the OpenGL device tests: a real device on a window of SDL's offscreen video driver
// (Mesa's software rasteriser), a GL debug callback that fails the test on any GL error, counting
// wrappers for entries of the GL table, and pixel comparison that writes the actual and expected
// images as PNG files when they differ. Without a GL context a test is skipped, unless
// VL2_REQUIRE_GL=1 is set (as CI does): then it fails.

#include "console/consoleTestSupport.h"
#include "core/gameVolume.h"
#include "core/stream/fileStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/glFunctions.h"
#include "gfx/screenshot.h"
#include "platformPOSIX/posixVolume.h"
#include "support/testPaths.h"
#include "support/testSupport.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace GLTest
{
/// What puts counted GL table entries back; run when a GL test ends, since a test's counters live
/// in its body and the device's teardown still makes GL calls.
inline std::vector<std::function<void()>>& countedEntryRestorers()
{
   static std::vector<std::function<void()>> restorers;
   return restorers;
}

inline void restoreCountedEntries()
{
   auto& restorers = countedEntryRestorers();
   for (auto it = restorers.rbegin(); it != restorers.rend(); ++it)
      (*it)();
   restorers.clear();
}

/// Counts calls of one GL table entry and forwards them.
template<auto Member, typename F> struct CountedEntry;
template<auto Member, typename R, typename... A> struct CountedEntry<Member, R (*)(A...)>
{
   static inline R (*real)(A...) = nullptr;
   static inline int* counter = nullptr;
   static R call(A... args)
   {
      ++*counter;
      return real(args...);
   }
   static void install(int& count)
   {
      R (*previous)(A...) = GLFunctions::table().*Member;
      real = previous;
      counter = &count;
      GLFunctions::table().*Member = &call;
      countedEntryRestorers().push_back([previous] { GLFunctions::table().*Member = previous; });
   }
};
#define GLTEST_COUNT(name, counter)                                                                          \
   GLTest::CountedEntry<&GLFunctionTable::name, decltype(GLFunctionTable::name)>::install(counter)

inline std::vector<std::string>& glErrors()
{
   static std::vector<std::string> errors;
   return errors;
}

inline void GLAPIENTRY debugCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                     const GLchar* message, const void* user)
{
   // Compile errors are the shader tests' business; every other error fails the test.
   if (type == GL_DEBUG_TYPE_ERROR && source != GL_DEBUG_SOURCE_SHADER_COMPILER)
      glErrors().push_back(message);
}

/// Expected colour of a pixel.
struct Rgb
{
   int r, g, b;
};

/// Mounts the folder of a file at a native path as a volume of its own for as long as it lives, so
/// that file streams, which open only volume paths, can reach the file.
class NativeFolderMount
{
public:
   explicit NativeFolderMount(const std::string& nativePath)
       : mFile(std::filesystem::path(nativePath).filename().string()),
         mFolder(
             Korvex::Win32::createNativeFileSystem(std::filesystem::path(nativePath).parent_path().c_str()))
   {
      Korvex::FS::mount(kRoot, mFolder.get());
   }
   ~NativeFolderMount() { Korvex::FS::mountSystem().unmount(mFolder.get()); }
   NativeFolderMount(const NativeFolderMount&) = delete;
   NativeFolderMount& operator=(const NativeFolderMount&) = delete;

   /// The file's path through the mounted volume.
   std::string fileInVolume() const { return std::string(kRoot) + ":/" + mFile; }

private:
   static constexpr const char* kRoot = "glTestFiles";
   std::string mFile;
   Korvex::FS::FileSystemRef mFolder;
};

/// A device on a window of the offscreen driver, with the game's shaders on the working path.
class GLFixture : public ::testing::Test
{
protected:
   void SetUp() override
   {
      setenv("SDL_VIDEODRIVER", videoDriver(), 1);
      ConsoleTest::startConsole();
      mGame = std::make_unique<GameVolume>(false);
      std::filesystem::copy(VL2Test::sourcePath("/game/shaders"), mGame->native("shaders"),
                            std::filesystem::copy_options::recursive);
      beforeDevice();
      makeDevice();
      VL2_REQUIRE_GL_CONTEXT(mWindow && mDevice->isInitialized());
      startDevice();
   }

   /// Makes the device and its window; see whether it has a context before starting it.
   void makeDevice()
   {
      mDevice = new GFXGLDevice(0);
      GFXVideoMode mode;
      mode.resolution.set(windowWidth(), windowHeight());
      mWindow = PlatformWindowManager::singleton()->createWindow(mDevice, mode, false);
   }

   /// Reports the context's errors to glErrors() and draws into the whole window.
   void startDevice()
   {
      glErrors().clear();
      gGL.glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
      gGL.glEnable(GL_DEBUG_OUTPUT);
      gGL.glDebugMessageCallback(debugCallback, nullptr);
      mDevice->bindRenderTarget(mWindow->gfxTarget());
      mDevice->applyViewport(RectI(0, 0, windowWidth(), windowHeight()));
   }

   /// Destroys the window and the device.
   void destroyDevice()
   {
      // The window's target goes while its device still exists.
      PlatformWindowManager::destroySingleton();
      GFXDevice::destroyCurrent();
      mDevice = nullptr;
      mWindow = nullptr;
   }

   void TearDown() override
   {
      restoreCountedEntries();
      if (mDevice && mDevice->isInitialized())
      {
         gGL.glFinish();
         EXPECT_TRUE(glErrors().empty()) << (glErrors().empty() ? "" : glErrors().front());
         EXPECT_EQ(gGL.glGetError(), GLenum(GL_NO_ERROR));
      }
      destroyDevice();
      mGame.reset();
   }

   /// Runs after the console starts and before the device is made.
   virtual void beforeDevice() {}
   virtual const char* videoDriver() const { return "offscreen"; }
   virtual S32 windowWidth() const { return 64; }
   virtual S32 windowHeight() const { return 48; }

   GFXGLDevice* device() { return mDevice; }
   GFXWindowTarget* windowTarget() { return mWindow->gfxTarget(); }

   /// Applies the pending state and reads the window target's frame, top row first.
   std::unique_ptr<GBitmap> readFrame()
   {
      mDevice->bindRenderTarget(mWindow->gfxTarget());
      mDevice->flushRenderTarget();
      return std::unique_ptr<GBitmap>(gScreenShot->captureBackBuffer());
   }

   /// Reads the frame and expects 'colour' over its left half and black over its right half.
   void expectLeftHalfColour(const Rgb& colour, int tolerance)
   {
      const U32 half = U32(windowWidth() / 2);
      expectFrame(
          readFrame(),
          [half, colour](U32 x, U32) {
             return x < half ? colour : Rgb{0, 0, 0};
          },
          tolerance);
   }

   /// Compares every pixel with the expectation (within 'tolerance' per channel); on a difference
   /// writes actual.png and expected.png under the test's output folder and fails.
   static void expectFrame(const std::unique_ptr<GBitmap>& actual,
                           const std::function<Rgb(U32 x, U32 y)>& expected, int tolerance = 2)
   {
      ASSERT_NE(actual, nullptr);
      GBitmap wanted(actual->getWidth(), actual->getHeight(), false, GFXFormatR8G8B8);
      U32 bad = 0;
      std::string first;
      for (U32 y = 0; y < actual->getHeight(); y++)
         for (U32 x = 0; x < actual->getWidth(); x++)
         {
            const Rgb e = expected(x, y);
            const U8* a = actual->getAddress(x, y);
            U8* w = wanted.getAddress(x, y);
            w[0] = U8(e.r);
            w[1] = U8(e.g);
            w[2] = U8(e.b);
            if (abs(a[0] - e.r) > tolerance || abs(a[1] - e.g) > tolerance || abs(a[2] - e.b) > tolerance)
            {
               if (!bad)
               {
                  std::ostringstream text;
                  text << "(" << x << "," << y << ") is " << int(a[0]) << " " << int(a[1]) << " " << int(a[2])
                       << ", expected " << e.r << " " << e.g << " " << e.b;
                  first = text.str();
               }
               bad++;
            }
         }
      if (bad)
      {
         const std::string folder = outputFolder();
         writePng(actual.get(), folder + "/actual.png");
         writePng(&wanted, folder + "/expected.png");
         ADD_FAILURE() << bad << " pixels differ; first " << first << "; images in " << folder;
      }
   }

   static std::string outputFolder()
   {
      const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
      std::ostringstream folder;
      folder << std::filesystem::current_path().string() << "/glTestOutput/" << info->test_suite_name() << "."
             << info->name();
      std::filesystem::create_directories(folder.str());
      return folder.str();
   }

   /// Writes the bitmap as a PNG at a native path (its folder must exist).
   static void writePng(GBitmap* bitmap, const std::string& path)
   {
      NativeFolderMount folder(path);
      FileStream stream;
      if (stream.openPath(folder.fileInVolume().c_str(), Korvex::FS::File::Write))
      {
         bitmap->writeBitmap("png", stream);
         stream.closeFile();
      }
   }

   /// A volatile buffer of coloured vertices.
   GFXVertexBuffer* colorVertices(const std::vector<GFXVertexPC>& vertices)
   {
      GFXVertBufferRef buffer;
      buffer.allocate(mDevice, vertices.size(), GFXVertexPC::format(), sizeof(GFXVertexPC),
                      GFXBufferKindVolatile);
      void* memory = nullptr;
      buffer->lock(0, vertices.size(), &memory);
      memcpy(memory, vertices.data(), vertices.size() * sizeof(GFXVertexPC));
      buffer->unlock();
      buffer->incRefCount();
      return buffer;
   }

   /// Draws the rectangle [x0, x1) x [y0, y1) in window pixels in one colour with generic kind 0.
   void fillRect(F32 x0, F32 y0, F32 x1, F32 y1, ColorI color)
   {
      std::vector<GFXVertexPC> vertices(4);
      const F32 xs[4] = {x0, x1, x0, x1};
      const F32 ys[4] = {y0, y0, y1, y1};
      for (U32 i = 0; i < 4; i++)
      {
         vertices[i].point.set(xs[i], ys[i], 0);
         vertices[i].color = color;
      }
      GFXVertexBuffer* buffer = colorVertices(vertices);
      mDevice->bindVertexBuffer(buffer);
      mDevice->useGenericShader(0);
      mDevice->drawPrims(GFXTriangleStrip, 0, 2);
      buffer->decRefCount();
   }

   /// An orthographic mapping of window pixels (top-left origin) for the generic shaders.
   void pixelProjection() { mDevice->applyClipRect(RectI(0, 0, windowWidth(), windowHeight())); }

   GFXStateBlockRef block(const std::function<void(GFXRenderStateDesc&)>& edit)
   {
      GFXRenderStateDesc desc;
      edit(desc);
      return mDevice->stateBlockFor(desc);
   }

   std::unique_ptr<GameVolume> mGame;
   GFXGLDevice* mDevice = nullptr;
   PlatformWindow* mWindow = nullptr;
};
} // namespace GLTest
