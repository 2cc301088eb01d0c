// Texture uploads through the OpenGL device beside a plain GL loop doing the same: a 1024 x 1024
// RGBA bitmap loaded into its texture (the texture manager's bitmap load, mip chain regenerated),
// and a 512 x 512 rectangle of one written through a lock and an unlock, each followed by glFinish.
// The plain side hands the same pixels to glTexSubImage2D (and glGenerateMipmap) on a texture of its
// own. The two sides take turns; medians of 41 runs. Both textures are read back and compared
// first. Run with SDL_VIDEODRIVER=offscreen; compare runs with equal LP_NUM_THREADS.

#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/gfxGLTextureObject.h"
#include "gfx/gl/glFunctions.h"
#include "glBenchSupport.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
using GLBench::Clock;
using GLBench::median;
using GLBench::SavedBindings;
using GLBench::secondsSince;
const U32 kSize = 1024;
const U32 kLockSize = 512;
const int kRuns = 41;

/// The plain side's texture: level 0 of kSize with its chain, as the device makes it.
GLuint plainTexture()
{
   SavedBindings saved;
   GLuint name = 0;
   gGL.glGenTextures(1, &name);
   gGL.glBindTexture(GL_TEXTURE_2D, name);
   gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
   gGL.glGenerateMipmap(GL_TEXTURE_2D);
   return name;
}

double plainLoad(GLuint texture, const U8* pixels)
{
   SavedBindings saved;
   const Clock::time_point start = Clock::now();
   gGL.glBindTexture(GL_TEXTURE_2D, texture);
   gGL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   gGL.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
   gGL.glGenerateMipmap(GL_TEXTURE_2D);
   gGL.glFinish();
   return secondsSince(start);
}

double plainLock(GLuint texture, const U8* pixels, std::vector<U8>& scratch)
{
   SavedBindings saved;
   const Clock::time_point start = Clock::now();
   std::memcpy(scratch.data(), pixels, scratch.size());
   gGL.glBindTexture(GL_TEXTURE_2D, texture);
   gGL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   gGL.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kLockSize, kLockSize, GL_RGBA, GL_UNSIGNED_BYTE,
                       scratch.data());
   gGL.glFinish();
   return secondsSince(start);
}

double deviceLoad(GFXGLTextureManager* manager, GFXTextureObject* texture, GBitmap* bitmap)
{
   const Clock::time_point start = Clock::now();
   manager->loadFromBitmap(texture, bitmap);
   gGL.glFinish();
   return secondsSince(start);
}

double deviceLock(GFXTextureObject* texture, const U8* pixels)
{
   const Clock::time_point start = Clock::now();
   RectI rect(0, 0, kLockSize, kLockSize);
   GFXLockedRect* locked = texture->lock(0, &rect);
   if (locked)
   {
      std::memcpy(locked->bits, pixels, kLockSize * kLockSize * 4);
      texture->unlockLevel(0);
   }
   gGL.glFinish();
   return secondsSince(start);
}

/// Level 0 of a GL texture read back as RGBA.
std::vector<U8> readLevel0(GLuint name)
{
   SavedBindings saved;
   std::vector<U8> pixels(kSize * kSize * 4);
   gGL.glBindTexture(GL_TEXTURE_2D, name);
   gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
   gGL.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
   return pixels;
}
} // namespace

int main()
{
   PlatformWindow* window = nullptr;
   GFXGLDevice* device = GLBench::openDevice("textureUploadBench", 64, 64, window);
   if (!device)
      return 1;
   GBitmap* bitmap = new GBitmap(kSize, kSize, false, GFXFormatR8G8B8A8);
   for (U32 y = 0; y < kSize; y++)
      for (U32 x = 0; x < kSize; x++)
      {
         U8* pixel = bitmap->getAddress(x, y);
         pixel[0] = U8(x);
         pixel[1] = U8(y);
         pixel[2] = U8(x ^ y);
         pixel[3] = 255;
      }
   GFXGLTextureManager* manager = static_cast<GFXGLTextureManager*>(device->getTextureManager());
   GFXTexHandle texture(
       manager->createTexture(kSize, kSize, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, 0, 0));
   const GLuint plain = plainTexture();
   const U8* pixels = bitmap->getBits(0);
   std::vector<U8> scratch(kLockSize * kLockSize * 4);

   deviceLoad(manager, texture, bitmap);
   plainLoad(plain, pixels);
   const std::vector<U8> deviceRead = readLevel0(static_cast<GFXGLTextureObject*>(texture.get())->glName());
   const bool same = deviceRead == readLevel0(plain);
   std::vector<double> deviceLoads, plainLoads, deviceLocks, plainLocks;
   for (int run = 0; run < kRuns; run++)
   {
      deviceLoads.push_back(deviceLoad(manager, texture, bitmap));
      plainLoads.push_back(plainLoad(plain, pixels));
      deviceLocks.push_back(deviceLock(texture, pixels));
      plainLocks.push_back(plainLock(plain, pixels, scratch));
   }
   int result = 0;
   if (!same)
   {
      printf("no ratio: the two textures hold other pixels\n");
      result = 1;
   }
   else
   {
      const double loadDevice = median(deviceLoads), loadPlain = median(plainLoads);
      const double lockDevice = median(deviceLocks), lockPlain = median(plainLocks);
      printf("bitmap load %u x %u: device %.2f ms, plain GL %.2f ms, ratio %.2f\n", kSize, kSize,
             loadDevice * 1e3, loadPlain * 1e3, loadDevice / loadPlain);
      printf("lock and unlock %u x %u: device %.2f ms, plain GL %.2f ms, ratio %.2f\n", kLockSize, kLockSize,
             lockDevice * 1e3, lockPlain * 1e3, lockDevice / lockPlain);
   }
   gGL.glDeleteTextures(1, &plain);
   texture = nullptr;
   delete bitmap;
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return result;
}
