/*
 * Records what the current OpenGL context says about its card and copies the frame into a bitmap
 * for screenshots. The profiler needs a current context with its functions loaded, since its
 * answers come from gGL. init() gathers the driver's strings and memory size before the base
 * class's init(), and setupCardCapabilities() stores limits and extension flags under names that
 * the device later queries. The capture works on its own and needs only an active render target.
 */
#include "gfx/gl/gfxGLCardProfiler.h"

#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTarget.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/gfxGLEnumTranslate.h"
#include "gfx/gl/glFunctions.h"

#include <string.h>
#include <strings.h>

// The length 7 recurs in present[] and both key loops of setupCardCapabilities(), so a new key
// means changing those too.
const char* const GFXGLCardProfiler::kExtensionKeys[7] = {
    "GL_ARB_buffer_storage", "GL_EXT_texture_filter_anisotropic",
    "GL_ARB_debug_output",   "GL_EXT_debug_marker",
    "GL_ATI_meminfo",        "GL_NVX_gpu_memory_info",
    "GL_ARB_copy_image",
};

namespace
{
String glText(GLenum name)
{
   // glGetString() answers null on an error; that becomes an empty String here.
   const GLubyte* text = gGL.glGetString(name);
   return text ? String(reinterpret_cast<const char*>(text)) : String();
}
} // namespace

String GFXGLCardProfiler::rendererFromVersion(const char* version)
{
   U32 end = 0;
   U32 tokens = 0;
   const U32 length = U32(strlen(version));
   while (end < length)
   {
      while (end < length && (version[end] == '.' || version[end] == ' '))
         end++;
      if (end >= length)
         break;
      while (end < length && version[end] != '.' && version[end] != ' ')
         end++;
      // Stopping after two tokens leaves end just past the second: for "3.3.0 NVIDIA" it is 3, so
      // the result is "GL3.3".
      if (++tokens == 2)
         break;
   }
   return String("GL") + String(version, end);
}

void GFXGLCardProfiler::init()
{
   mChipset = glText(GL_VENDOR);
   mCard = glText(GL_RENDERER);
   mVersion = glText(GL_VERSION);
   mRendererString = rendererFromVersion(mVersion.chars());
   const GFXGLDevice* device = GFXGLDevice::current();
   mVideoMemory = device ? device->videoMemoryMB() : 0;
   GFXCardProfiler::init();
}

void GFXGLCardProfiler::setupCardCapabilities()
{
   GLint maxTextureSize = 0;
   gGL.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
   setCapability("maxTextureWidth", U32(maxTextureSize));
   setCapability("maxTextureHeight", U32(maxTextureSize));
   setCapability("maxTextureSize", U32(maxTextureSize));

   // Presence is collected first and stored afterwards, so an extension the driver does not list
   // still gets a capability, with value 0.
   bool present[7] = {};
   GLint count = 0;
   gGL.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
   for (GLint i = 0; i < count; i++)
   {
      const char* name = reinterpret_cast<const char*>(gGL.glGetStringi(GL_EXTENSIONS, i));
      if (!name)
         continue;
      for (U32 key = 0; key < 7; key++)
         if (strcasecmp(name, kExtensionKeys[key]) == 0)
            present[key] = true;
   }
   for (U32 key = 0; key < 7; key++)
      setCapability(kExtensionKeys[key], present[key] ? 1 : 0);
   setCapability("GL::disableArbSync", 0);
   setCapability("GL::disableBufferStorage", 0);
   setCapability("GL::Workaround::noManualMips", 0);
   setCapability("GL::Workaround::noCompressedNPoTTextures", 0);
}

bool GFXGLCardProfiler::queryFormat(GFXFormat format, const GFXTexProfile* profile, bool& autoMipLevels)
{
   autoMipLevels = false;
   // The cast to U32 turns a negative format into a huge number, so one comparison guards both
   // ends of the table.
   return U32(format) < GFXFormat_COUNT && GFXGLTextureInternalFormat[format] != 0;
}

GBitmap* ScreenShotGL::captureBackBuffer()
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !device->activeRenderTarget())
      return nullptr;
   const Point2I size = device->activeRenderTarget()->targetSize();
   if (size.x <= 0 || size.y <= 0)
      return nullptr;
   const U32 width = U32(size.x);
   const U32 height = U32(size.y);
   Vector<U8> pixels(width * height * 3);
   // With GL's default alignment of 4, a row of 5 pixels would take 16 bytes instead of 15 and the
   // read would overrun pixels, which is sized for tight rows.
   gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
   gGL.glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.address());
   GBitmap* bitmap = new GBitmap(width, height, false, GFXFormatR8G8B8);
   const U32 rowBytes = width * 3;
   // OpenGL rows run bottom-up, bitmap rows top-down.
   for (U32 row = 0; row < height; row++)
      memcpy(bitmap->getBits(0) + row * rowBytes, pixels.address() + (height - row - 1) * rowBytes, rowBytes);
   return bitmap;
}
