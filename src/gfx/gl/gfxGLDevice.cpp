/*
 * Runs the engine's graphics device on OpenGL through SDL: it finds an adapter, owns the context
 * and turns device calls into GL calls. enumerateAdapters() probes with a throwaway context; the
 * lasting one is made by init(), which newWindowTarget() calls. Most setters only record a change,
 * and the draw methods then apply states, vertex input and shader constants in that order. Members
 * mirror GL's bindings to skip repeated calls, so code that changes a binding directly must
 * correct the record as well. Volatile data lives in shared pools whose frame slots are guarded by
 * fences between beginScene() and closeScene().
 */
#include "gfx/gl/gfxGLDevice.h"

#include "console/console.h"
#include "core/util/swizzle.h"
#include "gfx/gfxInit.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gl/gfxGLBuffers.h"
#include "gfx/gl/gfxGLCardProfiler.h"
#include "gfx/gl/gfxGLEnumTranslate.h"
#include "gfx/gl/gfxGLShader.h"
#include "gfx/gl/gfxGLStateBlock.h"
#include "gfx/gl/gfxGLTarget.h"
#include "gfx/gl/gfxGLTextureObject.h"
#include "gfx/gl/glFunctions.h"
#include "gfx/gl/videoFrameGrabberGL.h"
#include "materials/shaderData.h"
#include "platformPOSIX/sdlLibrary.h"
#include "windowManager/platformWindow.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <algorithm>

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

// EGL, opened at the first renderer probe: a run that makes no graphics device never loads it.
#define KORVEX_EGL_FUNCTIONS(X)                                                                              \
   X(eglBindAPI)                                                                                             \
   X(eglChooseConfig)                                                                                        \
   X(eglCreateContext)                                                                                       \
   X(eglDestroyContext)                                                                                      \
   X(eglGetProcAddress)                                                                                      \
   X(eglInitialize)                                                                                          \
   X(eglMakeCurrent)                                                                                         \
   X(eglTerminate)

namespace
{
KORVEX_LIBRARY_TABLE(EGLLibrary, KORVEX_EGL_FUNCTIONS)
KORVEX_REQUIRED_LIBRARY(EGLLibrary, KORVEX_EGL_FUNCTIONS, egl, "libEGL.so.1")
} // namespace

namespace
{
const Swizzle<U8, 4> kIdentitySwizzle32({0, 1, 2, 3});

/// The internal names of the generic shaders' shader data and their files, by kind.
const struct
{
   // Null marks a kind without a shader: genericShader() skips that row but keeps its index, so
   // the kinds after it do not shift.
   const char* name;
   // Stem of a pair of files: "color" leads to colorV.glsl and colorP.glsl in
   // kGenericShaderFolder.
   const char* files;
} kGenericShaders[GFXGLDevice::GenericShaderCount] = {
    {"SCV", "color"},
    {"ST", "texture"},
    {"SMCT", "modColorTexture"},
    {"SACT", "addColorTexture"},
    {nullptr, nullptr},
    {"MR", "modRed"},
    {"AR", "addRed"},
};
const char* const kGenericShaderFolder = "shaders/common/fixedFunction/gl/";

/// Whether SDL's video runs (asking does not open SDL).
bool sdlVideoRuns()
{
   return sdlOpened() && sdl().SDL_WasInit(SDL_INIT_VIDEO);
}

/// The video driver SDL uses or will use; the dummy driver has no OpenGL.
bool videoDriverHasGL()
{
   // Before SDL's video runs, only the environment variable can tell the driver. When it is unset,
   // name is null and OpenGL is assumed to be possible.
   const char* name = sdlVideoRuns() ? sdl().SDL_GetCurrentVideoDriver() : getenv("SDL_VIDEODRIVER");
   return !(name && strcasecmp(name, "dummy") == 0);
}

void* sdlResolver(const char* name)
{
   return sdl().SDL_GL_GetProcAddress(name);
}

void* eglResolver(const char* name)
{
   return reinterpret_cast<void*>(egl().eglGetProcAddress(name));
}

/// Major * 10 + minor of the current context's version, 0 when it cannot be read.
U32 contextVersion()
{
   // The probes ignore what GLFunctions::load() returns, so the entry may be absent from the
   // table.
   if (!gGL.glGetIntegerv)
      return 0;
   // The zeros matter: contexts older than 3.0 reject these queries and leave the variables alone,
   // so the result is 0. Version 4.6 gives 46.
   GLint major = 0, minor = 0;
   gGL.glGetIntegerv(GL_MAJOR_VERSION, &major);
   gGL.glGetIntegerv(GL_MINOR_VERSION, &minor);
   return U32(major * 10 + minor);
}

/// Reads the renderer and version through a surfaceless EGL context: no display or window needed.
bool probeThroughEGL(String& renderer, U32& version)
{
   // This entry belongs to an EGL extension, so it is looked up by name at run time. Without it
   // the probe fails and enumerateAdapters() turns to SDL.
   PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
       reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(egl().eglGetProcAddress("eglGetPlatformDisplayEXT"));
   if (!getPlatformDisplay)
      return false;
   EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
   if (display == EGL_NO_DISPLAY || !egl().eglInitialize(display, nullptr, nullptr))
      return false;
   bool found = false;
   EGLConfig config = nullptr;
   EGLint configCount = 0;
   const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
   if (egl().eglBindAPI(EGL_OPENGL_API) &&
       egl().eglChooseConfig(display, configAttributes, &config, 1, &configCount))
   {
      // eglChooseConfig() can succeed with no matching config. The context is then requested
      // without one, which works only where the driver supports contexts without a config.
      EGLContext context =
          egl().eglCreateContext(display, configCount ? config : nullptr, EGL_NO_CONTEXT, nullptr);
      if (context != EGL_NO_CONTEXT)
      {
         if (egl().eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
         {
            GLFunctions::load(eglResolver);
            version = contextVersion();
            // The text belongs to the driver, so it is copied into a String while the context
            // still exists.
            const GLubyte* text = gGL.glGetString ? gGL.glGetString(GL_RENDERER) : nullptr;
            renderer = text ? String(reinterpret_cast<const char*>(text)) : String();
            // Success means only that a context became current. The version may still be 0, which
            // enumerateAdapters() rejects without trying SDL as well.
            found = true;
            // A context that is still current is not destroyed until it is released, so it is
            // unbound before eglDestroyContext().
            egl().eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
         }
         egl().eglDestroyContext(display, context);
      }
   }
   // Reached whether or not a context could be made, so each successful eglInitialize() above is
   // paired with a terminate.
   egl().eglTerminate(display);
   // Entries of that context must not be called later.
   GLFunctions::table() = GLFunctionTable();
   return found;
}

/// Without EGL: a hidden SDL window with a context.
bool probeThroughSDL(String& renderer, U32& version)
{
   // Video started here stays up after the probe, which lets collectVideoModes() ask SDL for the
   // display's modes afterwards.
   if (!sdlVideoRuns() && sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      return false;
   SDL_Window* window = sdl().SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
   if (!window)
      return false;
   bool found = false;
   SDL_GLContext context = sdl().SDL_GL_CreateContext(window);
   if (context)
   {
      GLFunctions::load(sdlResolver);
      version = contextVersion();
      const GLubyte* text = gGL.glGetString ? gGL.glGetString(GL_RENDERER) : nullptr;
      renderer = text ? String(reinterpret_cast<const char*>(text)) : String();
      found = true;
      // The context is released from the window before it is deleted, and the window goes last
      // because the context was made for it.
      sdl().SDL_GL_MakeCurrent(window, nullptr);
      sdl().SDL_GL_DeleteContext(context);
   }
   sdl().SDL_DestroyWindow(window);
   GLFunctions::table() = GLFunctionTable();
   return found;
}

/// The full-screen modes SDL lists for display 0 (at least 480 x 360, 16 or 32 bits, no
/// duplicates); the desktop mode when it lists none.
void collectVideoModes(Vector<GFXVideoMode>& modes, bool fullScreen)
{
   modes.clear();
   // After a successful EGL probe SDL's video may not be running. No mode is listed then, and the
   // desktop mode below fills in.
   if (sdlVideoRuns())
   {
      const int count = sdl().SDL_GetNumDisplayModes(0);
      for (int i = 0; i < count; i++)
      {
         SDL_DisplayMode displayMode;
         if (sdl().SDL_GetDisplayMode(0, i, &displayMode) != 0)
            continue;
         // SDL reports 24 bits for four-byte modes: the byte count tells the depth.
         const U32 bits = 8 * SDL_BYTESPERPIXEL(displayMode.format);
         if (displayMode.w < 480 || displayMode.h < 360 || (bits != 16 && bits != 32))
            continue;
         GFXVideoMode mode;
         mode.resolution.set(displayMode.w, displayMode.h);
         mode.bitDepth = bits;
         mode.refreshRate = displayMode.refresh_rate;
         mode.fullScreen = fullScreen;
         bool duplicate = false;
         for (const GFXVideoMode& other : modes)
            duplicate = duplicate || other == mode;
         if (!duplicate)
            modes.push_back(mode);
      }
   }
   if (modes.empty())
   {
      // Keeps the list from being empty, so callers can rely on at least one mode.
      GFXVideoMode mode = GFXInit::desktopMode();
      mode.fullScreen = fullScreen;
      modes.push_back(mode);
   }
}

/// Locations of the vertex inputs the shaders bind by name.
bool attributeFor(const GFXVertElement& element, U32& texCoordCounter, GFXGLVertexAttribute& attribute)
{
   const String& semantic = element.semantic;
   const U32 size = element.sizeInBytes();
   // These are the defaults for float data, overridden per semantic below: 12 bytes make 3
   // components. A semantic without a branch of its own keeps them and takes the next free texture
   // coordinate location.
   attribute.type = GL_FLOAT;
   attribute.normalized = false;
   attribute.components = GLint(size / 4);
   // False means only that no input is bound. newVertexDecl() still adds the element's size to the
   // running offset, so what follows the padding lands correctly.
   if (semantic == GFXSemantic::PADDING)
      return false;
   if (semantic == GFXSemantic::POSITION)
      attribute.location = 0;
   else if (semantic == GFXSemantic::NORMAL)
   {
      attribute.location = 1;
      attribute.components = 3;
   }
   else if (semantic == GFXSemantic::COLOR)
   {
      attribute.location = 2;
      // One component per byte, normalised: a 4-byte colour becomes four values from 0 to 1, with
      // 255 read as 1.0.
      attribute.components = GLint(size);
      attribute.type = GL_UNSIGNED_BYTE;
      attribute.normalized = true;
   }
   else if (semantic == GFXSemantic::TANGENT)
   {
      attribute.location = 3;
      attribute.components = 3;
   }
   else if (semantic == GFXSemantic::TANGENTW)
   {
      attribute.location = 4;
      attribute.components = 1;
   }
   else if (semantic == GFXSemantic::BINORMAL)
   {
      attribute.location = 5;
      attribute.components = 3;
   }
   else if (semantic == GFXSemantic::BLENDINDICES)
   {
      // Not normalised, so the shader receives the byte values themselves as floats: index 37
      // arrives as 37.0.
      attribute.location = 10 + element.semanticIndex;
      attribute.components = 4;
      attribute.type = GL_UNSIGNED_BYTE;
   }
   else if (semantic == GFXSemantic::BLENDWEIGHT)
   {
      // Indices 0 and 1 take locations 14 and 15. Index 2 would give 16, which newVertexDecl()
      // drops with a warning.
      attribute.location = 14 + element.semanticIndex;
      attribute.components = 4;
   }
   else
      attribute.location = texCoordCounter++;
   return true;
}

// Turns a primitive count into the vertex or index count GL expects. Two triangles need 6 elements
// as a list but 4 as a strip or fan, where each triangle after the first adds one. An unknown type
// gives 0, so nothing is drawn.
U32 elementCount(GFXPrimitiveType type, U32 primitives)
{
   switch (type)
   {
   case GFXPointList:
      return primitives;
   case GFXLineList:
      return primitives * 2;
   case GFXLineStrip:
      return primitives + 1;
   case GFXTriangleList:
      return primitives * 3;
   case GFXTriangleStrip:
   case GFXTriangleFan:
      return primitives + 2;
   default:
      return 0;
   }
}
} // namespace

/// Declarations by format description; few formats exist, so a list is enough.
struct GFXGLDevice::DeclCache
{
   struct Entry
   {
      String description;
      // Owned by the cache and deleted only in the device's destructor, so the raw pointers handed
      // out by newVertexDecl() stay valid as long as the device.
      GFXGLVertexDecl* decl;
   };
   Vector<Entry> entries;
};

// --- creation ----------------------------------------------------------------------------------------

GFXGLDevice::GFXGLDevice(U32 adapterIndex) : mAdapterIndex(adapterIndex), mClipRect(0, 0, 0, 0)
{
   mDeclCache = new DeclCache;
   GFXGLEnumTranslate::init();
   setDeviceSwizzle32(&kIdentitySwizzle32);
   mTextureManager = new GFXGLTextureManager;
   // The global screenshot object is replaced, not shared: whichever device is constructed last
   // owns the capture. The destructor checks for this before it deletes.
   delete gScreenShot;
   mScreenShot = new ScreenShotGL;
   gScreenShot = mScreenShot;
}

GFXGLDevice::~GFXGLDevice()
{
   if (mFrameGrabber)
   {
      // Another grabber may have been registered since; only this device's own is withdrawn, and
      // that before it is deleted.
      if (VideoCapture::instance().frameGrabber() == mFrameGrabber)
         VideoCapture::instance().setFrameGrabber(nullptr);
      delete mFrameGrabber;
      mFrameGrabber = nullptr;
   }
   if (mContext)
   {
      // Every GL object goes while the context is still current.
      for (U32 i = 0; i < FrameFenceCount; i++)
         if (mFrameFences[i])
         {
            // Waits until the GPU is done with the frame that used this slot, since the pool
            // buffers it may read are released next. The decRefCount() gives back the reference
            // taken in setupInitialState().
            mFrameFences[i]->block();
            mFrameFences[i]->decRefCount();
            mFrameFences[i] = nullptr;
         }
      mCurrentStateBlockRef = nullptr;
      mCurrentStateBlock = nullptr;
      // A volatile buffer held elsewhere keeps its pool's storage alive: its GL buffer goes now,
      // with this context.
      for (GFXGLVertexBuffer* pool : mVertexPools)
      {
         pool->storage()->releaseForReset();
         pool->decRefCount();
      }
      mVertexPools.clear();
      for (GFXGLPrimitiveBuffer* pool : mIndexPools)
      {
         pool->storage()->releaseForReset();
         pool->decRefCount();
      }
      mIndexPools.clear();
      for (U32 i = 0; i < TextureStageCount; i++)
      {
         // Dropping these references here lets objects held only by the device be destroyed while
         // their GL names can still be deleted.
         mTextureStages[i].appliedTexture = nullptr;
         mTextureStages[i].pendingTexture = nullptr;
         mTextureStages[i].appliedCubemap = nullptr;
         mTextureStages[i].pendingCubemap = nullptr;
      }
      for (U32 i = 0; i < VertexStreamCount; i++)
         mVertexStreams[i].buffer = nullptr;
      mCurrentPrimitiveBuffer = nullptr;
      mTargetStack.clear();
      mActiveTarget = nullptr;
      mTargetToDeactivate = nullptr;
      releaseGenericShaders();
      mWindowTargetRef = nullptr;
      if (mTextureManager)
         mTextureManager->kill();
      // Resources still referenced elsewhere outlive the device as objects. Their GL side is
      // released now, because it could not be deleted without the context.
      for (GFXResource* resource = mResourceListHead; resource; resource = resource->nextResource())
         resource->releaseForReset();
      // Deleted after the other resources, because forgetVertexArray() falls back to this array
      // when a bound one goes away.
      if (mDefaultVAO)
         gGL.glDeleteVertexArrays(1, &mDefaultVAO);
   }
   else
   {
      releaseGenericShaders();
      if (mTextureManager)
         mTextureManager->kill();
   }
   // Vertex arrays keep pointers to these declarations for comparison, so they go only after the
   // buffers have been released.
   for (DeclCache::Entry& entry : mDeclCache->entries)
      delete entry.decl;
   delete mDeclCache;
   delete mCardProfiler;
   mCardProfiler = nullptr;
   // If a later device was constructed, its constructor already deleted this device's object and
   // gScreenShot points to another. Comparing pointers avoids a second delete.
   if (gScreenShot == mScreenShot)
   {
      delete gScreenShot;
      gScreenShot = nullptr;
   }
   destroyContext();
}

void GFXGLDevice::destroyContext()
{
   if (mContext)
   {
      // The window may be gone already; releasing the context needs none.
      sdl().SDL_GL_MakeCurrent(nullptr, nullptr);
      sdl().SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
      releaseSDL();
   }
   mContext = nullptr;
   // The entries were resolved for the context just deleted. Emptying the table also makes tests
   // such as the one for glFenceSync in newFence() answer no.
   GLFunctions::table() = GLFunctionTable();
}

// Gives back the two holds init() takes on SDL, in reverse order. It must run once for each init()
// that got past both, which destroyContext() ensures by acting only while mContext is set.
void GFXGLDevice::releaseSDL()
{
   sdl().SDL_GL_UnloadLibrary();
   sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

GFXDevice* GFXGLDevice::createInstance(U32 adapterIndex)
{
   return new GFXGLDevice(adapterIndex);
}

GFXGLDevice* GFXGLDevice::current()
{
   GFXDevice* device = GFXDevice::get();
   // The adapter kind is checked before the cast, so the result is null both when there is no
   // device and when another kind of device is in use.
   return device && device->adapterKind() == OpenGL ? static_cast<GFXGLDevice*>(device) : nullptr;
}

// Adds at most one adapter, always with index 0. Without a usable driver, a context or OpenGL 3.2,
// the list is left as it was and no error is printed.
void GFXGLDevice::enumerateAdapters(Vector<GFXAdapter*>& adapters)
{
   if (!videoDriverHasGL())
      return;
   String renderer;
   U32 version = 0;
   // The order matters: the SDL probe runs only when the EGL one fails, so a machine with
   // surfaceless EGL needs no window here.
   if (!probeThroughEGL(renderer, version) && !probeThroughSDL(renderer, version))
      return;
   // The version is major * 10 + minor, so 32 stands for 3.2, the same floor that init() enforces.
   // An unreadable version counts as 0 and is refused too.
   if (version < 32)
      return;
   GFXAdapter* adapter = new GFXAdapter;
   // The joined text is a temporary that lives until the end of this statement, long enough for
   // setName() to read it.
   adapter->setName(renderer.hasNoChars() ? "OpenGL" : (renderer + " OpenGL").chars());
   adapter->type = OpenGL;
   adapter->index = 0;
   adapter->shaderModel = 0.0f;
   adapter->createDevice = GFXAdapter::CreateDeviceDelegate(&GFXGLDevice::createInstance);
   collectVideoModes(adapter->videoModes, true);
   adapters.push_back(adapter);
}

void GFXGLDevice::enumerateVideoModes()
{
   collectVideoModes(mVideoModes, false);
}

// Builds the lasting context in steps that depend on each other: hold SDL, create the context,
// make it current, load the functions, check the version, set the initial state. A failed step
// undoes the earlier ones and leaves mInitialized false, which makes most other methods return
// early.
void GFXGLDevice::init(const GFXVideoMode& mode, PlatformWindow* window)
{
   // newWindowTarget() calls this for each window. From the second window on it stops here, and
   // the first context goes on serving.
   if (mInitialized)
      return;
   SDL_Window* sdlWindow = window ? static_cast<SDL_Window*>(window->nativeHandle()) : nullptr;
   if (!sdlWindow)
   {
      Con::errorPrintf("GFXGLDevice::init - no window to draw into");
      return;
   }
   // SDL unloads its GL library with the last GL window and drops every window with its video,
   // after which deleting a context does nothing: the context holds a reference on both, so
   // that it is deleted whichever of the device and its window goes first.
   if (sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
   {
      Con::errorPrintf("GFXGLDevice::init - could not hold SDL's video: %s", sdl().SDL_GetError());
      return;
   }
   if (sdl().SDL_GL_LoadLibrary(nullptr) != 0)
   {
      Con::errorPrintf("GFXGLDevice::init - could not hold the OpenGL library: %s", sdl().SDL_GetError());
      // Only the video hold is undone: the library was not loaded, so releaseSDL() would give back
      // one reference too many.
      sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return;
   }
   SDL_GLContext context = sdl().SDL_GL_CreateContext(sdlWindow);
   if (!context)
   {
      Con::errorPrintf("GFXGLDevice::init - could not create an OpenGL context: %s", sdl().SDL_GetError());
      releaseSDL();
      return;
   }
   // Stored before the context is made current, because destroyContext() does its work only when
   // mContext is set and the failure paths below rely on it.
   mContext = context;
   if (sdl().SDL_GL_MakeCurrent(sdlWindow, context) != 0)
   {
      Con::errorPrintf("GFXGLDevice::init - could not make the OpenGL context current: %s",
                       sdl().SDL_GetError());
      destroyContext();
      return;
   }
   mSDLWindow = sdlWindow;
   // Needs the context to be current, since the entries are looked up for it. A non-null result
   // names a function the device cannot do without.
   if (const char* missing = GLFunctions::load(sdlResolver))
   {
      Con::errorPrintf("GFXGLDevice::init - the OpenGL driver lacks %s", missing);
      destroyContext();
      return;
   }
   mGLVersion = contextVersion();
   if (mGLVersion < 32)
   {
      Con::errorPrintf("GFXGLDevice::init - OpenGL %u.%u is below the 3.2 this device needs", mGLVersion / 10,
                       mGLVersion % 10);
      destroyContext();
      return;
   }
   setupInitialState();
   // Failing is harmless: some drivers refuse to change the interval.
   sdl().SDL_GL_SetSwapInterval(0);
   setProjectionMatrix(MatrixF());
   // Raised before completeInit(), so that factory methods such as newShader(), which return null
   // without the flag, already work during that call.
   mInitialized = true;
   completeInit();
}

// Compares with each extension in turn, ignoring case, so it suits set-up code rather than code
// run per draw. Before readExtensions() has filled the list it answers false.
bool GFXGLDevice::hasExtension(const char* name) const
{
   for (const String& extension : mExtensions)
      if (strcasecmp(extension.chars(), name) == 0)
         return true;
   return false;
}

void GFXGLDevice::readExtensions()
{
   mExtensions.clear();
   GLint count = 0;
   gGL.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
   // Extensions are asked for one by one by index, because core-profile contexts no longer offer
   // them as a single string. A null entry is skipped.
   for (GLint i = 0; i < count; i++)
      if (const GLubyte* name = gGL.glGetStringi(GL_EXTENSIONS, i))
         mExtensions.push_back(String(reinterpret_cast<const char*>(name)));
   // Debug events come many times a frame: look their extensions up once.
   mHasDebugMarker = hasExtension("GL_EXT_debug_marker");
   mHasKhrDebug = hasExtension("GL_KHR_debug");
}

U32 GFXGLDevice::videoMemoryMB() const
{
   // Each query is asked only of a driver that lists its extension: others answer with an error.
   GLint kilobytes[4] = {};
   if (hasExtension("GL_ATI_meminfo"))
      gGL.glGetIntegerv(GL_TEXTURE_FREE_MEMORY_ATI, kilobytes);
   else if (hasExtension("GL_NVX_gpu_memory_info"))
      gGL.glGetIntegerv(GL_GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX, kilobytes);
   // Both queries answer in kilobytes: 8388608 becomes 8192 megabytes. With neither extension the
   // first value stays 0, and so does the result.
   return kilobytes[0] > 0 ? U32(kilobytes[0]) / 1024 : 0;
}

void GFXGLDevice::setupInitialState()
{
   // Comes before the profiler, whose init() asks the current device for videoMemoryMB(), which
   // looks in the extension list.
   readExtensions();

   GFXGLCardProfiler* profiler = new GFXGLCardProfiler;
   delete mCardProfiler;
   mCardProfiler = profiler;
   profiler->init();
   GFXGLEnumTranslate::init();

   // From here on the members are brought into line with the GL state. A wrong start value would
   // make a bind method skip a call that is needed.
   mReadFramebuffer = mDrawFramebuffer = 0;
   mClearColor[0] = mClearColor[1] = mClearColor[2] = mClearColor[3] = 0;
   mClearDepth = 0.0f;
   mClearStencil = 0;
   gGL.glClearColor(0, 0, 0, 0);
   // GL starts with a clear depth of 1, so it is set to match the recorded 0. clearTargets() calls
   // glClearDepth() only when the value differs from the record.
   gGL.glClearDepth(0);
   gGL.glClearStencil(0);

   GLint value = 0;
   gGL.glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &value);
   mMaxShaderTextures = U32(value);
   gGL.glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &value);
   // Capped at 5 even when the driver allows more: with 8 colour attachments the count is still 5.
   mRenderTargetCount = std::min(U32(value), 5u);
   mSamplerCount = std::min(16u, mMaxShaderTextures);
   // Texture uploads then read tightly packed rows. With the default of 4, an image whose rows are
   // not a multiple of 4 bytes would be read skewed.
   gGL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   storeShaderModelVersion(3.0f);
   mSupportsAnisotropy = profiler->queryOrDefault("GL_EXT_texture_filter_anisotropic", 0) != 0;
   // Affects only writes to sRGB colour buffers, which then convert from linear values; other
   // buffers receive the values unchanged.
   gGL.glEnable(GL_FRAMEBUFFER_SRGB);

   mCurrentVAO = 0;
   // No texture unit has this value, so the first setActiveTextureUnit() is sure to reach GL.
   mActiveTextureUnit = GLenum(-1);
   mCurrentProgram = 0;
   mCurrentShader = nullptr;
   // The capability says "disable", so the 0 stored by setupCardCapabilities() leaves the feature
   // on.
   mUseArbSync = profiler->queryOrDefault("GL::disableArbSync", 0) == 0;
   mUseBufferStorage = profiler->queryOrDefault("GL::disableBufferStorage", 0) == 0;
   for (U32 i = 0; i < FrameFenceCount; i++)
   {
      // newFence() does not test mInitialized, which is still false at this point. The reference
      // taken by hand is dropped again in the destructor.
      mFrameFences[i] = newFence();
      mFrameFences[i]->incRefCount();
   }
   // Means that no frame has begun: beginScene() turns it into slot 0, and closeScene() does
   // nothing while it is negative.
   mFrameSlot = -1;

   gGL.glGenVertexArrays(1, &mDefaultVAO);
   mDefaultVertexArray.name = mDefaultVAO;
   // A core-profile context cannot draw without a vertex array bound. This one serves buffers that
   // have none of their own, and index uploads in bindIndexBuffer().
   bindVertexArray(mDefaultVAO);

   delete mFrameGrabber;
   mFrameGrabber = new VideoFrameGrabberGL;
   VideoCapture::instance().setFrameGrabber(mFrameGrabber);
}

// --- frames ------------------------------------------------------------------------------------------

bool GFXGLDevice::beginScene()
{
   if (!mInitialized)
      return false;
   if (mFrameSlot < 0 || mFrameSlot >= FrameFenceCount)
      mFrameSlot = 0;
   // At most four frames in flight: wait for the one that used this slot, whose volatile data
   // may then be written again.
   if (mUseBufferStorage)
      mFrameFences[mFrameSlot]->block();
   // The slot's space is handed back only after the wait above, as the GPU could otherwise still
   // be reading data that is about to be overwritten.
   for (GFXGLVertexBuffer* pool : mVertexPools)
      pool->freeFrameSlot(mFrameSlot);
   for (GFXGLPrimitiveBuffer* pool : mIndexPools)
      pool->freeFrameSlot(mFrameSlot);
   mInScene = true;
   return true;
}

void GFXGLDevice::closeScene()
{
   mInScene = false;
   if (!mInitialized || mFrameSlot < 0)
      return;
   for (GFXGLVertexBuffer* pool : mVertexPools)
   {
      // The frame's slot is closed before a cycle restart, so what this frame wrote is accounted
      // for first. poolFull was set by findVolatileVertexPool() when a request did not fit.
      pool->closeFrameSlot(mFrameSlot);
      if (pool->poolFull)
         pool->restartCycle();
      pool->poolFull = false;
   }
   for (GFXGLPrimitiveBuffer* pool : mIndexPools)
   {
      pool->closeFrameSlot(mFrameSlot);
      if (pool->poolFull)
         pool->restartCycle();
      pool->poolFull = false;
   }
   // Issued at the end, so the fence is reached only after the frame's draws. beginScene() blocks
   // on it when this slot comes round again.
   if (mUseBufferStorage)
      mFrameFences[mFrameSlot]->issue();
   // The slots form a ring: with four of them, 3 is followed by 0.
   mFrameSlot = (mFrameSlot + 1) % FrameFenceCount;
}

void GFXGLDevice::restoreClearColor()
{
   // The record holds bytes while GL takes floats from 0 to 1, so 255 becomes 1.0 and 51 becomes
   // 0.2.
   gGL.glClearColor(mClearColor[0] / 255.0f, mClearColor[1] / 255.0f, mClearColor[2] / 255.0f,
                    mClearColor[3] / 255.0f);
}

void GFXGLDevice::clearTargets(U32 flags, const ColorI& color, F32 z, U32 stencil)
{
   if (!mInitialized)
      return;
   // Draws still queued belong before the clear and would otherwise appear on top of it. The
   // target is applied next, so the clear reaches the one most recently set.
   flushQueuedDraws();
   flushRenderTarget();
   const GFXRenderStateDesc* desc = mCurrentStateBlock ? &mCurrentStateBlock->desc() : nullptr;
   // glClear() obeys the write masks: under a state block with depth writes off, the depth buffer
   // would keep its contents. Masks that would hold something back are opened for the clear and
   // put back below.
   if (desc)
   {
      if (!desc->colorWriteRed || !desc->colorWriteGreen || !desc->colorWriteBlue || !desc->colorWriteAlpha)
         gGL.glColorMask(true, true, true, true);
      if (!desc->zWriteEnable)
         gGL.glDepthMask(true);
      if (desc->stencilWriteMask != 0xFFFFFFFF)
         gGL.glStencilMask(0xFFFFFFFF);
   }
   const U8 bytes[4] = {color.red, color.green, color.blue, color.alpha};
   // Clear values are GL state that outlives the call, so each is sent only when it differs from
   // the last one recorded.
   if (memcmp(bytes, mClearColor, 4) != 0)
   {
      memcpy(mClearColor, bytes, 4);
      restoreClearColor();
   }
   if (z != mClearDepth || isnan(z) || isnan(mClearDepth))
   {
      mClearDepth = z;
      gGL.glClearDepth(z);
   }
   if (stencil != mClearStencil)
   {
      mClearStencil = stencil;
      gGL.glClearStencil(stencil);
   }
   GLbitfield bits = 0;
   if (flags & GFXClearTarget)
      bits |= GL_COLOR_BUFFER_BIT;
   if (flags & GFXClearZBuffer)
      bits |= GL_DEPTH_BUFFER_BIT;
   if (flags & GFXClearStencil)
      bits |= GL_STENCIL_BUFFER_BIT;
   gGL.glClear(bits);
   // The masks return to what the current state block describes. Later blocks are applied against
   // it, so a mask left open would go unnoticed.
   if (desc)
   {
      gGL.glColorMask(desc->colorWriteRed, desc->colorWriteGreen, desc->colorWriteBlue,
                      desc->colorWriteAlpha);
      gGL.glDepthMask(desc->zWriteEnable);
      gGL.glStencilMask(desc->stencilWriteMask);
   }
}

// Clips the rectangle to the target, then sets up 2D drawing in it: a projection mapping its
// pixels to the viewport, identity-style default view and world matrices, and the viewport itself.
// For a 100 x 50 rectangle at (10, 10) in a 640 x 480 target of scale 1, mClipRect equals the
// rectangle and the viewport becomes (10, 420, 100, 50).
void GFXGLDevice::applyClipRect(const RectI& rect)
{
   // Queued 2D draws lie inside the clip they were queued under: a new clip rectangle need not
   // draw them.
   mQueueFlushBlocks++;
   GFXTarget* target = activeRenderTarget();
   const Point2I size = target ? target->targetSize() : Point2I(0, 0);
   const F32 scale = target ? target->scale() : 1.0f;
   const S32 left = std::max(rect.point.x, 0);
   const S32 top = std::max(rect.point.y, 0);
   // right and bottom name the last pixel inside, hence the - 1 here and the + 1 in the sizes.
   // With left 10 and an extent of 100, right is 109 and the width is 100 again.
   const S32 right = std::min(S32(size.x * scale) - 1, rect.point.x + rect.extent.x - 1);
   const S32 bottom = std::min(S32(size.y * scale) - 1, rect.point.y + rect.extent.y - 1);
   // A rectangle outside the target clips to nothing: zero size, so nothing is drawn.
   const S32 width = std::max(right - left + 1, 0);
   const S32 height = std::max(bottom - top + 1, 0);
   mClipRect = RectI(left, top, width, height);

   MatrixF projection;
   // An empty rectangle keeps the default matrix, because the scale factors divide by width and
   // height.
   if (width > 0 && height > 0)
   {
      const F32 w = F32(width);
      const F32 h = F32(height);
      projection(0, 0) = 2.0f / w;
      // Moves the left edge to -1: with left 10 and width 100, x = 10 gives 0.2 - 0.2 - 1 = -1,
      // and x = 110 gives 2.2 - 0.2 - 1 = 1. The y row has the opposite sign, so the top edge
      // lands at +1.
      projection(0, 3) = -2.0f * F32(left) / w - 1.0f;
      projection(1, 1) = -2.0f / h;
      projection(1, 3) = 1.0f + 2.0f * F32(top) / h;
      projection(2, 2) = -2.0f;
      projection(2, 3) = -1.0f;
   }
   setProjectionMatrix(projection);
   setViewMatrix(MatrixF());
   setWorldMatrix(MatrixF());

   // The clip rectangle counts from the top and GL's viewport from the bottom, so y is flipped:
   // 480 - (10 + 50) = 420. Dividing by the scale turns scaled units back into the target's
   // pixels.
   const RectI viewportRect(S32(left / scale), S32(size.y - (top + height) / scale), S32(width / scale),
                            S32(height / scale));
   applyViewport(viewportRect);
   // The viewport keeps the clip size even when clipping made it empty.
   if (width == 0 || height == 0)
   {
      mViewport = RectI(viewportRect.point.x, viewportRect.point.y, 0, 0);
      mViewportDirty = true;
      mStateDirty = true;
   }
   mClipSpace = true;
   // Balances the increment at the top. An early return added in between would leave queue flushes
   // blocked.
   mQueueFlushBlocks--;
}

// Makes the recorded target and viewport real in GL. Setters only mark them dirty, so several
// changes between two draws cost one switch.
void GFXGLDevice::flushRenderTarget()
{
   if (!mInitialized)
      return;
   setActiveTextureUnit(GL_TEXTURE0);
   GFXTarget* active = mActiveTarget.get();
   // The same target needs activating again when its attachments changed since it was last
   // applied.
   if (mTargetDirty || (active && active->changedSinceApplied()))
   {
      // The old target is deactivated before the new one is activated, and not at all when the
      // same target is merely applied again.
      if (mTargetToDeactivate && mTargetToDeactivate.get() != active)
         mTargetToDeactivate->deactivate();
      mTargetToDeactivate = active;
      mStatistics.renderTargetChanges++;
      if (active)
         active->activate();
      mTargetDirty = false;
   }
   if (mViewportDirty)
   {
      gGL.glViewport(mViewport.point.x, mViewport.point.y, mViewport.extent.x, mViewport.extent.y);
      mViewportDirty = false;
   }
}

GFXFormat GFXGLDevice::pickSupportedFormat(GFXTexProfile* profile, const Vector<GFXFormat>& candidates,
                                           bool mustBeTexture, bool mustBlend, bool mustFilter)
{
   // Candidates are tried in order, so callers list the preferred format first.
   for (GFXFormat format : candidates)
   {
      // These alpha and luminance formats are passed over for render targets even when the table
      // has a GL format for them.
      if (profile && profile->isRenderTarget() &&
          (format == GFXFormatA8 || format == GFXFormatL8 || format == GFXFormatL16))
         continue;
      if (U32(format) < GFXFormat_COUNT && GFXGLTextureInternalFormat[format])
         return format;
   }
   // Also the answer when no candidate fits, so the returned format need not be one of those asked
   // for.
   return GFXFormatR8G8B8A8;
}

// --- debug events --------------------------------------------------------------------------------------

void GFXGLDevice::beginDebugEvent(const ColorI& color, const char* name)
{
   // Both tests are needed: a driver may hand out an entry point for an extension it does not
   // list. endDebugEvent() tests in the same order, which keeps a push and its pop in the same
   // API.
   if (gGL.glPushGroupMarkerEXT && mHasDebugMarker)
      gGL.glPushGroupMarkerEXT(GLsizei(strlen(name)), name);
   else if (gGL.glPushDebugGroup && mHasKhrDebug)
      gGL.glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, name);
}

void GFXGLDevice::endDebugEvent()
{
   if (gGL.glPopGroupMarkerEXT && mHasDebugMarker)
      gGL.glPopGroupMarkerEXT();
   else if (gGL.glPopDebugGroup && mHasKhrDebug)
      gGL.glPopDebugGroup();
}

void GFXGLDevice::markDebugEvent(const ColorI& color, const char* name)
{
   // A marker is a single point in the command stream, so unlike beginDebugEvent() it needs no
   // matching end.
   if (gGL.glInsertEventMarkerEXT && mHasDebugMarker)
      gGL.glInsertEventMarkerEXT(GLsizei(strlen(name)), name);
   else if (gGL.glDebugMessageInsert && mHasKhrDebug)
      gGL.glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 0,
                               GL_DEBUG_SEVERITY_NOTIFICATION, -1, name);
}

// --- resources ---------------------------------------------------------------------------------------

StrongRefPtr<GFXStateBlock> GFXGLDevice::newStateBlockObject(const GFXRenderStateDesc& desc)
{
   return new GFXGLStateBlock(desc);
}

GFXVertexBuffer* GFXGLDevice::newVertexBuffer(U32 vertexCount, const GFXVertFormat* format, U32 vertexSize,
                                              GFXBufferKind kind)
{
   if (!mInitialized)
      return nullptr;
   // Only volatile buffers are limited, as they take their space from the shared pools. The
   // request is refused before anything is allocated.
   if (kind == GFXBufferKindVolatile && vertexCount > MaxDynamicCount)
   {
      Con::errorPrintf("GFXGLDevice::newVertexBuffer - %u volatile vertices exceed the limit of %u",
                       vertexCount, U32(MaxDynamicCount));
      return nullptr;
   }
   GFXGLVertexBuffer* buffer = new GFXGLVertexBuffer(this, vertexCount, format, vertexSize, kind);
   buffer->attachToDevice(this);
   return buffer;
}

GFXPrimitiveBuffer* GFXGLDevice::newPrimitiveBuffer(U32 indexCount, U32 primitiveCount, GFXBufferKind kind)
{
   if (!mInitialized)
      return nullptr;
   if (kind == GFXBufferKindVolatile && indexCount > MaxDynamicCount)
   {
      Con::errorPrintf("GFXGLDevice::newPrimitiveBuffer - %u volatile indices exceed the limit of %u",
                       indexCount, U32(MaxDynamicCount));
      return nullptr;
   }
   GFXGLPrimitiveBuffer* buffer = new GFXGLPrimitiveBuffer(this, indexCount, primitiveCount, kind);
   buffer->attachToDevice(this);
   return buffer;
}

// Looks for a pool of the same layout with room for count vertices. Layouts are compared by vertex
// size and description text, so two format objects with equal text share a pool. Null tells the
// caller that no pool can serve the request.
GFXGLVertexBuffer* GFXGLDevice::findVolatileVertexPool(const GFXVertFormat* format, U32 vertexSize, U32 count)
{
   const String& description = format->descriptionText();
   for (GFXGLVertexBuffer* pool : mVertexPools)
   {
      if (pool->vertexSize() != vertexSize || pool->format().descriptionText() != description)
         continue;
      if (!pool->poolFull && pool->freeVertexCount() >= count)
         return pool;
      // The mark holds until closeScene(), even for smaller requests: a pool with 100 free
      // vertices that fails a request for 200 is passed over for one of 50 as well.
      pool->poolFull = true;
   }
   return nullptr;
}

GFXGLVertexBuffer* GFXGLDevice::newVolatileVertexPool(const GFXVertFormat* format, U32 vertexSize)
{
   GFXGLVertexBuffer* pool = new GFXGLVertexBuffer(this, 0, format, vertexSize, GFXBufferKindVolatile, true);
   pool->attachToDevice(this);
   // The device's own reference keeps the pool alive when no volatile buffer uses it; the
   // destructor gives it back.
   pool->incRefCount();
   mVertexPools.push_back(pool);
   // Puts the layout's declaration into the cache now, so that a later request with this format
   // finds it there.
   newVertexDecl(format);
   return pool;
}

GFXGLPrimitiveBuffer* GFXGLDevice::findVolatilePrimitivePool(U32 count)
{
   // Index pools have no layout to match, so the first one with room serves. One that lacks room
   // is marked full until closeScene(), as with vertices.
   for (GFXGLPrimitiveBuffer* pool : mIndexPools)
   {
      if (!pool->poolFull && pool->freeIndexCount() > count)
         return pool;
      pool->poolFull = true;
   }
   return nullptr;
}

GFXGLPrimitiveBuffer* GFXGLDevice::newVolatilePrimitivePool()
{
   GFXGLPrimitiveBuffer* pool = new GFXGLPrimitiveBuffer(this, 0, 0, GFXBufferKindVolatile, true);
   pool->attachToDevice(this);
   // Held by the device until its destructor, like the vertex pools.
   pool->incRefCount();
   mIndexPools.push_back(pool);
   return pool;
}

GFXCubemap* GFXGLDevice::newCubemap()
{
   GFXGLCubemap* cubemap = new GFXGLCubemap;
   cubemap->attachToDevice(this);
   return cubemap;
}

GFXTextureTarget* GFXGLDevice::newTextureTarget()
{
   if (!mInitialized)
      return nullptr;
   GFXGLTextureTarget* target = new GFXGLTextureTarget(this);
   target->attachToDevice(this);
   return target;
}

GFXWindowTarget* GFXGLDevice::newWindowTarget(PlatformWindow* window)
{
   // The first window brings the context into being. If that fails, a target is still returned,
   // while the device stays uninitialised.
   init(window ? window->videoMode() : GFXVideoMode(), window);
   GFXGLWindowTarget* target = new GFXGLWindowTarget(window, this);
   target->attachToDevice(this);
   // Only the first window target is remembered here; windowDepthStencilTexture() reads its depth
   // buffer whatever windows follow.
   if (!mWindowTarget)
      mWindowTarget = target;
   return target;
}

GFXTextureObject* GFXGLDevice::windowDepthStencilTexture() const
{
   return mWindowTarget ? mWindowTarget->depthStencil() : nullptr;
}

GFXShader* GFXGLDevice::newShader()
{
   if (!mInitialized)
      return nullptr;
   GFXGLShader* shader = new GFXGLShader;
   shader->attachToDevice(this);
   return shader;
}

GFXFence* GFXGLDevice::newFence()
{
   GFXFence* fence;
   // Tests the loaded entry rather than a version, so a table without sync objects leads to the
   // general fence.
   if (gGL.glFenceSync)
      fence = new GFXGLSyncFence;
   else
      fence = new GFXGeneralFence(this);
   fence->attachToDevice(this);
   return fence;
}

GFXOcclusionQuery* GFXGLDevice::newOcclusionQuery()
{
   if (!mInitialized)
      return nullptr;
   GFXGLOcclusionQuery* query = new GFXGLOcclusionQuery;
   query->attachToDevice(this);
   return query;
}

// --- vertex input ------------------------------------------------------------------------------------

GFXVertexDecl* GFXGLDevice::newVertexDecl(const GFXVertFormat* format)
{
   const String& key = format->descriptionText();
   for (const DeclCache::Entry& entry : mDeclCache->entries)
      if (entry.description == key)
         return entry.decl;
   GFXGLVertexDecl* decl = new GFXGLVertexDecl;
   U32 offsets[VertexStreamCount] = {};
   // Generic inputs are counted up from location 8, clear of the fixed locations 0 to 5 in
   // attributeFor().
   U32 texCoord = 8;
   for (U32 i = 0; i < format->elementCount(); i++)
   {
      const GFXVertElement& element = format->element(i);
      // A stream number out of range falls back to 0, which keeps the offset array's index valid.
      const U32 stream = element.stream < VertexStreamCount ? element.stream : 0;
      GFXGLVertexAttribute attribute;
      if (attributeFor(element, texCoord, attribute))
      {
         // Inputs past location 15 cannot be bound by any shader.
         if (attribute.location < 16)
         {
            attribute.offset = offsets[stream];
            attribute.stream = stream;
            decl->attributes.push_back(attribute);
         }
         else
            Con::warnPrintf("GFXGLDevice::newVertexDecl - element '%s' reaches location %u and is dropped",
                            element.semantic.chars(), attribute.location);
      }
      // Advances for padding and dropped elements as well, since their bytes are still present in
      // the vertex data.
      offsets[stream] += element.sizeInBytes();
   }
   // A stream's stride is known only once its last element has been added, so it is filled in
   // after the loop.
   for (GFXGLVertexAttribute& attribute : decl->attributes)
      attribute.stride = offsets[attribute.stream];
   mDeclCache->entries.push_back({key, decl});
   return decl;
}

void GFXGLDevice::applyVertexDecl(GFXVertexDecl* decl)
{
   mCurrentDecl = static_cast<GFXGLVertexDecl*>(decl);
   // Clearing the record defers the work: commitVertexInput() compares and sets what changed at
   // the next draw, so several setters in a row cost one commit.
   mCommittedArray = nullptr;
}

void GFXGLDevice::applyVertexBuffer(U32 stream, GFXVertexBuffer* buffer)
{
   mCommittedArray = nullptr;
}

void GFXGLDevice::applyStreamFrequency(U32 stream, U32 frequency)
{
   mCommittedArray = nullptr;
   // Stream 0's frequency is the number of instances to draw, with 0 for a plain draw. The
   // frequency of the other streams becomes their divisor in commitVertexInput().
   if (stream == 0)
      mInstanceCount = frequency;
}

void GFXGLDevice::bindVertexArray(GLuint name)
{
   if (mCurrentVAO == name)
      return;
   gGL.glBindVertexArray(name);
   mCurrentVAO = name;
}

// To be called while the array object still exists. A later array may be given the same GL name,
// and a record left behind would make bindVertexArray() skip the bind.
void GFXGLDevice::forgetVertexArray(GFXGLVertexArray* array)
{
   if (mCommittedArray == array)
      mCommittedArray = nullptr;
   if (mCurrentVAO == array->name)
      bindVertexArray(mDefaultVAO);
}

// Brings a vertex array into line with the declaration, streams and index buffer now set. Each
// array remembers what was last specified in it, so a static mesh drawn again costs little more
// than the bind. Without a stream 0 buffer or a declaration nothing is set up and mCommittedArray
// stays null.
void GFXGLDevice::commitVertexInput()
{
   mCommittedArray = nullptr;
   GFXGLVertexBuffer* buffer = static_cast<GFXGLVertexBuffer*>(mVertexStreams[0].buffer.get());
   if (!buffer || !mCurrentDecl)
      return;
   GFXGLVertexArray* array = buffer->vertexArray();
   if (!array)
      array = &mDefaultVertexArray;
   bindVertexArray(array->name);

   GLuint names[VertexStreamCount];
   U32 divisors[VertexStreamCount];
   U32 offsets[VertexStreamCount] = {};
   // The default array is shared by various buffers, so a commit into it is not remembered as
   // current.
   bool allStatic = array != &mDefaultVertexArray;
   for (U32 i = 0; i < VertexStreamCount; i++)
   {
      GFXGLVertexBuffer* streamBuffer = static_cast<GFXGLVertexBuffer*>(mVertexStreams[i].buffer.get());
      names[i] = streamBuffer ? streamBuffer->glName() : 0;
      // Stream 0 advances per vertex. For another stream a frequency of 1 means one step per
      // instance.
      divisors[i] = i == 0 ? 0 : mVertexStreams[i].frequency;
      // Stream 0's volatile start goes into the draw's first vertex; the other streams have none.
      if (streamBuffer && streamBuffer->kind() == GFXBufferKindVolatile)
      {
         allStatic = false;
         // The start is counted in vertices and the attribute pointer in bytes: a start of 100
         // with 16-byte vertices gives 1600.
         if (i > 0)
            offsets[i] = streamBuffer->volatileStart() * streamBuffer->vertexSize();
      }
   }
   bool respecify = array->stale || array->decl != mCurrentDecl;
   for (U32 i = 0; i < VertexStreamCount && !respecify; i++)
      respecify = array->streamBuffers[i] != names[i] || array->divisors[i] != divisors[i] ||
                  array->streamOffsets[i] != offsets[i];
   if (respecify)
   {
      // Collects one bit per location this declaration feeds; whatever is enabled beyond these
      // bits is switched off below.
      U32 used = 0;
      for (const GFXGLVertexAttribute& attribute : mCurrentDecl->attributes)
      {
         const U32 bit = 1u << attribute.location;
         // A stream without a buffer leaves its inputs out of the mask, so they are disabled
         // rather than read from address 0.
         if (!names[attribute.stream])
            continue;
         if (!(array->enabledMask & bit) || array->stale)
            gGL.glEnableVertexAttribArray(attribute.location);
         used |= bit;
         // glVertexAttribPointer() ties the attribute to the buffer bound at that moment, so the
         // stream's buffer has to be bound first.
         bindArrayBuffer(names[attribute.stream]);
         gGL.glVertexAttribPointer(
             attribute.location, attribute.components, attribute.type,
             attribute.normalized ? GL_TRUE : GL_FALSE, attribute.stride,
             reinterpret_cast<const void*>(uintptr_t(attribute.offset + offsets[attribute.stream])));
         gGL.glVertexAttribDivisor(attribute.location, divisors[attribute.stream]);
      }
      // An input left enabled from an earlier declaration could still read a buffer that is too
      // small or deleted. For a stale array the mask cannot be relied on, so unused locations are
      // disabled regardless.
      for (U32 location = 0; location < 16; location++)
      {
         const U32 bit = 1u << location;
         if (!(used & bit) && ((array->enabledMask & bit) || array->stale))
            gGL.glDisableVertexAttribArray(location);
      }
      array->enabledMask = used;
      array->decl = mCurrentDecl;
      for (U32 i = 0; i < VertexStreamCount; i++)
      {
         array->streamBuffers[i] = names[i];
         array->divisors[i] = divisors[i];
         array->streamOffsets[i] = offsets[i];
      }
   }
   const GFXGLPrimitiveBuffer* indices = static_cast<GFXGLPrimitiveBuffer*>(mCurrentPrimitiveBuffer.get());
   const GLuint elementBuffer = indices ? indices->glName() : 0;
   // The index buffer binding is part of the vertex array in GL. It is therefore recorded per
   // array and set only after the array is bound.
   if (array->elementBuffer != elementBuffer || array->stale)
   {
      gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBuffer);
      array->elementBuffer = elementBuffer;
   }
   array->stale = false;
   // Volatile buffers move to a new start as they are filled, so only an entirely static set-up
   // may skip the next commit.
   if (allStatic && (!indices || indices->kind() != GFXBufferKindVolatile))
      mCommittedArray = array;
}

// --- drawing -----------------------------------------------------------------------------------------

U32 GFXGLDevice::volatileStartVertex() const
{
   const GFXGLVertexBuffer* buffer = static_cast<GFXGLVertexBuffer*>(mVertexStreams[0].buffer.get());
   // Non-zero only for a volatile stream 0 buffer, whose vertices begin somewhere inside a shared
   // pool. The draw methods add it to the first vertex, so the attribute pointers need not change
   // for each fill.
   return buffer && buffer->kind() == GFXBufferKindVolatile ? buffer->volatileStart() : 0;
}

void GFXGLDevice::drawPrims(GFXPrimitiveType type, U32 startVertex, U32 primitiveCount)
{
   if (!mInitialized)
      return;
   // States come first, as applying them can change the bindings that the next two steps build on.
   // Constants come last, so they go to the shader that will draw.
   if (mStateDirty)
      applyPendingStates(false);
   if (!vertexInputCurrent())
      commitVertexInput();
   if (mCurrentConstBuffer)
      applyConstBuffer(mCurrentConstBuffer);
   startVertex += volatileStartVertex();
   const U32 count = elementCount(type, primitiveCount);
   // Zero means no instancing was set, and the plain call is used; a count of 1 takes the
   // instanced path.
   if (mInstanceCount)
      gGL.glDrawArraysInstanced(GFXGLPrimType[type], startVertex, count, mInstanceCount);
   else
      gGL.glDrawArrays(GFXGLPrimType[type], startVertex, count);
}

void GFXGLDevice::drawIndexedPrims(GFXPrimitiveType type, U32 startVertex, U32 minIndex, U32 vertexCount,
                                   U32 startIndex, U32 primitiveCount)
{
   if (!mInitialized)
      return;
   if (mStateDirty)
      applyPendingStates(false);
   if (!vertexInputCurrent())
      commitVertexInput();
   if (mCurrentConstBuffer)
      applyConstBuffer(mCurrentConstBuffer);
   // Added as the base vertex: GL adds it to each index it reads, so the indices themselves can
   // stay relative to the buffer's own first vertex.
   startVertex += volatileStartVertex();
   const GFXGLPrimitiveBuffer* indices = static_cast<GFXGLPrimitiveBuffer*>(mCurrentPrimitiveBuffer.get());
   // A volatile index buffer is also a stretch of a shared pool, so its start shifts the first
   // index read.
   if (indices && indices->kind() == GFXBufferKindVolatile)
      startIndex += indices->volatileStart();
   const U32 count = elementCount(type, primitiveCount);
   // GL takes this as a byte offset into the bound index buffer. Indices are 16 bits wide, so
   // index 300 lies at byte 600.
   const void* offset = reinterpret_cast<const void*>(uintptr_t(startIndex) * 2);
   if (mInstanceCount)
      gGL.glDrawElementsInstancedBaseVertex(GFXGLPrimType[type], count, GL_UNSIGNED_SHORT, offset,
                                            mInstanceCount, startVertex);
   else
      gGL.glDrawElementsBaseVertex(GFXGLPrimType[type], count, GL_UNSIGNED_SHORT, offset, startVertex);
   mStatistics.drawCalls++;
   // Counts primitives over all instances: 12 triangles drawn 50 times add 600. A frequency of 0
   // or 1 counts them once.
   mStatistics.polyCount +=
       primitiveCount * (mVertexStreams[0].frequency > 1 ? mVertexStreams[0].frequency : 1);
}

// --- bindings ----------------------------------------------------------------------------------------

void GFXGLDevice::setActiveTextureUnit(GLenum unit)
{
   // Works only while unit changes go through here. Code that calls glActiveTexture() itself must
   // reset the record, as releaseAllForReset() does.
   if (mActiveTextureUnit == unit)
      return;
   gGL.glActiveTexture(unit);
   mActiveTextureUnit = unit;
}

void GFXGLDevice::bindFramebuffer(GLuint name)
{
   // GL_FRAMEBUFFER sets the read and the draw binding together, so the call is skipped only when
   // both already match.
   if (mReadFramebuffer == name && mDrawFramebuffer == name)
      return;
   gGL.glBindFramebuffer(GL_FRAMEBUFFER, name);
   mReadFramebuffer = mDrawFramebuffer = name;
}

void GFXGLDevice::bindReadFramebuffer(GLuint name)
{
   // Reading and drawing are tracked apart, so a copy between two framebuffers can change one side
   // and leave the other bound.
   if (mReadFramebuffer == name)
      return;
   gGL.glBindFramebuffer(GL_READ_FRAMEBUFFER, name);
   mReadFramebuffer = name;
}

void GFXGLDevice::bindDrawFramebuffer(GLuint name)
{
   if (mDrawFramebuffer == name)
      return;
   gGL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
   mDrawFramebuffer = name;
}

void GFXGLDevice::bindArrayBuffer(GLuint name)
{
   // Unlike the index buffer, this binding does not belong to the vertex array, so a single record
   // serves whichever array is bound.
   if (mArrayBuffer == name)
      return;
   gGL.glBindBuffer(GL_ARRAY_BUFFER, name);
   mArrayBuffer = name;
}

void GFXGLDevice::forgetBuffer(GLuint name)
{
   // GL unbinds a deleted buffer from the current context's bindings; the records follow.
   if (mArrayBuffer == name)
      mArrayBuffer = 0;
   if (mDefaultVertexArray.elementBuffer == name)
      mDefaultVertexArray.elementBuffer = 0;
   // GL may hand the deleted name to a new buffer, and a comparison of names would then see no
   // change. Marking the array stale forces commitVertexInput() to specify it again.
   for (U32 i = 0; i < GFXGLVertexArray::StreamCount; i++)
      if (mDefaultVertexArray.streamBuffers[i] == name)
         mDefaultVertexArray.stale = true;
}

void GFXGLDevice::bindIndexBuffer(GLuint name)
{
   // Index data goes in through the default vertex array, so other arrays keep their binding.
   bindVertexArray(mDefaultVAO);
   if (mDefaultVertexArray.elementBuffer == name)
      return;
   gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
   mDefaultVertexArray.elementBuffer = name;
}

// Binds a texture to the active unit for uploads or parameter changes. It borrows whichever unit
// is active instead of switching, then marks that unit's stage so its own texture is restored.
void GFXGLDevice::bindTextureForUpdate(GLenum target, GLuint name)
{
   const U32 unit = mActiveTextureUnit >= GL_TEXTURE0 ? mActiveTextureUnit - GL_TEXTURE0 : 0;
   const U32 record = unit < TextureStageCount ? unit : 0;
   if (mActiveTextureUnit == GLenum(-1))
      setActiveTextureUnit(GL_TEXTURE0);
   // The texture is already there, so the stage is left undisturbed and need not be marked dirty.
   if (mUnitTarget[record] == target && mUnitTexture[record] == name)
      return;
   // A unit can hold one texture per target at the same time, while the record knows only one. The
   // old target is emptied so that the record stays complete.
   if (mUnitTarget[record] && mUnitTarget[record] != target)
      gGL.glBindTexture(mUnitTarget[record], 0);
   gGL.glBindTexture(target, name);
   mUnitTarget[record] = name ? target : 0;
   mUnitTexture[record] = name;
   // The stage that owns this unit must bind its own texture again before the next draw.
   mTextureStages[record].dirty = true;
   mTexturesDirty = true;
   mStateDirty = true;
}

void GFXGLDevice::applyTextureToStage(U32 stage, GFXTextureObject* texture)
{
   if (!mInitialized)
      return;
   GFXGLTextureObject* glTexture = static_cast<GFXGLTextureObject*>(texture);
   if (glTexture && glTexture->glName())
   {
      setActiveTextureUnit(GL_TEXTURE0 + stage);
      if (mUnitTarget[stage] && mUnitTarget[stage] != glTexture->glTarget())
         gGL.glBindTexture(mUnitTarget[stage], 0);
      // Skips the bind when the record matches, though the unit was made active above because the
      // sampler call may act on it.
      if (mUnitTarget[stage] != glTexture->glTarget() || mUnitTexture[stage] != glTexture->glName())
         gGL.glBindTexture(glTexture->glTarget(), glTexture->glName());
      mUnitTarget[stage] = glTexture->glTarget();
      mUnitTexture[stage] = glTexture->glName();
      // Runs even when the texture was already bound, since the state block may ask for other
      // filters or addressing than the last one did.
      if (mCurrentStateBlock)
         glTexture->applySampler(mCurrentStateBlock->desc().samplers[stage]);
      return;
   }
   // Reached for a null texture or one without a GL name. The unit is emptied so that the previous
   // texture is not sampled by mistake.
   if (mUnitTarget[stage])
   {
      setActiveTextureUnit(GL_TEXTURE0 + stage);
      gGL.glBindTexture(mUnitTarget[stage], 0);
      mUnitTarget[stage] = 0;
      mUnitTexture[stage] = 0;
   }
}

void GFXGLDevice::bindCubemapToUnit(U32 unit, GLenum target, GLuint name)
{
   if (unit >= TextureStageCount)
      return;
   setActiveTextureUnit(GL_TEXTURE0 + unit);
   if (mUnitTarget[unit] && mUnitTarget[unit] != target)
      gGL.glBindTexture(mUnitTarget[unit], 0);
   if (mUnitTarget[unit] != target || mUnitTexture[unit] != name)
      gGL.glBindTexture(target, name);
   // Binding name 0 empties the unit, which the record expresses as target 0.
   mUnitTarget[unit] = name ? target : 0;
   mUnitTexture[unit] = name;
   // glTexParameteri() acts on the texture bound to the active unit, so the unit and binding above
   // have to be in place first.
   if (name && mCurrentStateBlock)
   {
      const GFXSamplerDesc& sampler = mCurrentStateBlock->desc().samplers[unit];
      // Cube maps carry one level: the mip-mapped forms sample it like the plain ones.
      const GLenum minFilter = GFXGLMinificationFilter(sampler.minFilter, sampler.mipFilter, true);
      gGL.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
      gGL.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GFXGLTextureFilter[sampler.magFilter]);
      gGL.glTexParameteri(target, GL_TEXTURE_WRAP_S, GFXGLTextureAddress[sampler.addressModeU]);
      gGL.glTexParameteri(target, GL_TEXTURE_WRAP_T, GFXGLTextureAddress[sampler.addressModeV]);
      gGL.glTexParameteri(target, GL_TEXTURE_WRAP_R, GFXGLTextureAddress[sampler.addressModeW]);
   }
}

GFXTextureObject* GFXGLDevice::stageTexture(U32 stage) const
{
   const TextureStage& slot = mTextureStages[stage];
   // A stage that holds a cube map or another kind of texture answers null, so the caller does not
   // mistake it for a plain one.
   return slot.kind == StagePlainTexture ? slot.appliedTexture.get() : nullptr;
}

// --- shaders and state blocks ------------------------------------------------------------------------

void GFXGLDevice::applyStateBlockObject(GFXStateBlock* block, bool force)
{
   if (!mInitialized || !block)
      return;
   GFXGLStateBlock* glBlock = static_cast<GFXGLStateBlock*>(block);
   // Passing the previous block lets the new one be applied against it; force passes null, for
   // when GL's actual state is not to be relied on.
   glBlock->activate(this, force ? nullptr : mCurrentStateBlock);
   // Replaced only after activate(), because this reference may be what keeps the previous block
   // alive while the two are compared. The raw pointer beside it serves quick reads.
   mCurrentStateBlockRef = glBlock;
   mCurrentStateBlock = glBlock;
}

void GFXGLDevice::applyShader(GFXShader* shader)
{
   GFXGLShader* glShader = static_cast<GFXGLShader*>(shader);
   // A null shader stands for program 0, which leaves no program in use.
   const GLuint program = glShader ? glShader->program() : 0;
   if (program == mCurrentProgram)
      return;
   gGL.glUseProgram(program);
   mCurrentProgram = program;
   mCurrentShader = glShader;
}

void GFXGLDevice::forgetProgram()
{
   // No real program has this name, so the next applyShader() calls glUseProgram() even when the
   // new program has the same name as the old one.
   mCurrentProgram = GLuint(-1);
   mCurrentShader = nullptr;
}

void GFXGLDevice::clearShaders()
{
   useGenericShader(0);
}

void GFXGLDevice::applyConstBuffer(GFXShaderConstBuffer* buffer)
{
   GFXGLShaderConstBuffer* glBuffer = static_cast<GFXGLShaderConstBuffer*>(buffer);
   GFXShader* shader = glBuffer->shader();
   // The buffer can outlast its shader; there is then no program to receive the values.
   if (!shader)
      return;
   // The uniforms go to the program in use: it must be the buffer's.
   applyShader(shader);
   glBuffer->activate();
}

void GFXGLDevice::releaseGenericShaders()
{
   for (U32 i = 0; i < GenericShaderCount; i++)
   {
      // Buffers are dropped before the shader they were made from, and the handle pointer is
      // cleared along with it.
      mGenericConstBuffers[i] = nullptr;
      mGenericShaders[i] = nullptr;
      mGenericModelview[i] = nullptr;
      ShaderData::releaseGeneric(mGenericShaderData[i]);
   }
   // Lets the next genericShader() call build the set again.
   mGenericShadersBuilt = false;
}

// Builds the whole set on the first request and afterwards only looks it up. Null covers a kind
// out of range, a row without a shader, and a shader that has no program.
GFXGLShader* GFXGLDevice::genericShader(U32 kind)
{
   if (kind >= GenericShaderCount)
      return nullptr;
   if (!mGenericShadersBuilt)
   {
      // Set before the loop, so a shader that fails to build is not tried again on each call.
      mGenericShadersBuilt = true;
      for (U32 i = 0; i < GenericShaderCount; i++)
      {
         if (!kGenericShaders[i].name)
            continue;
         const String base = String(kGenericShaderFolder) + kGenericShaders[i].files;
         ShaderData* data = ShaderData::makeGeneric(kGenericShaders[i].name,
                                                    {{"OGLVertexShaderFile", (base + "V.glsl").chars()},
                                                     {"OGLPixelShaderFile", (base + "P.glsl").chars()}});
         // Kind 0 draws plain colour and samples nothing; the others read their texture through
         // this sampler name.
         if (i != 0)
            data->mSamplerNames[0] = "$diffuseMap";
         mGenericShaderData[i] = data;
         // A shader whose files do not build leaves its kind without one.
         GFXShader* shader = data->shaderForMacros();
         if (!shader)
            continue;
         mGenericShaders[i] = shader;
         mGenericConstBuffers[i] = shader->newConstantBuffer();
         mGenericModelview[i] = shader->handleByName("$modelview");
      }
   }
   GFXGLShader* shader = static_cast<GFXGLShader*>(mGenericShaders[kind].get());
   return shader && shader->program() ? shader : nullptr;
}

void GFXGLDevice::useGenericShader(U32 kind)
{
   GFXGLShader* shader = genericShader(kind);
   if (!shader)
   {
      // Only a kind that cannot exist is reported here. A known kind whose files did not build
      // returns quietly and leaves the previous shader in place.
      if (kind == 4 || kind >= GenericShaderCount)
         Con::errorPrintf("GFXGLDevice::useGenericShader - there is no generic shader of kind %u", kind);
      return;
   }
   GFXGLShaderConstBuffer* buffer = static_cast<GFXGLShaderConstBuffer*>(mGenericConstBuffers[kind].get());
   // Multiplied as projection * view * world, so a vertex is transformed by world first. The
   // matrices are read now; a matrix changed later does not reach this buffer until the next call.
   MatrixF modelview = projectionMatrix();
   modelview.mul(viewMatrix());
   modelview.mul(worldMatrix());
   GFXShaderConstHandle* handle = mGenericModelview[kind];
   // A shader that does not use the matrix may have no valid handle, and it is then drawn without
   // one.
   if (buffer && handle && handle->isValid())
      buffer->setMatrix(handle, modelview, GFXConstFloat4x4);
   applyShader(shader);
   bindShaderConstBuffer(buffer);
}

// --- resets ------------------------------------------------------------------------------------------

void GFXGLDevice::releaseAllForReset()
{
   if (mTextureManager)
      mTextureManager->zombify();
   if (mReadFramebuffer || mDrawFramebuffer)
   {
      gGL.glBindFramebuffer(GL_FRAMEBUFFER, 0);
      mReadFramebuffer = mDrawFramebuffer = 0;
   }
   // The real unit is set to 0 but the record to unknown, so the next setActiveTextureUnit()
   // reaches GL whatever unit it asks for.
   if (mActiveTextureUnit != GL_TEXTURE0)
      gGL.glActiveTexture(GL_TEXTURE0);
   mActiveTextureUnit = GLenum(-1);
   // Done before the resources are released, so that no vertex array about to be deleted is the
   // bound one.
   bindVertexArray(mDefaultVAO);
   mArrayBuffer = 0;
   gGL.glBindBuffer(GL_ARRAY_BUFFER, 0);
   for (GFXResource* resource = mResourceListHead; resource; resource = resource->nextResource())
      resource->releaseForReset();
   // Acts on the default array bound above. Its record is replaced just below, so the inputs it
   // had enabled must be off in GL as well.
   for (U32 location = 0; location < 16; location++)
      gGL.glDisableVertexAttribArray(location);
   mCommittedArray = nullptr;
   mDefaultVertexArray = GFXGLVertexArray();
   // The fresh record has lost the GL name, though the array object itself survives the reset and
   // is used again.
   mDefaultVertexArray.name = mDefaultVAO;
}

void GFXGLDevice::resurrectAll()
{
   for (GFXResource* resource = mResourceListHead; resource; resource = resource->nextResource())
      resource->resurrect();
   if (mTextureManager)
      mTextureManager->resurrect();
   // Comes after the textures are remade and before states are applied, so that the binds made
   // next are not skipped.
   forgetTextureUnits();
   bindVertexArray(mDefaultVAO);
   mTargetDirty = true;
   // Forces the full state out at once instead of leaving it to the next draw, because the release
   // changed bindings without the state records knowing.
   applyPendingStates(true);
}

void GFXGLDevice::cycleResources()
{
   if (!mInitialized)
      return;
   // Releases and remakes the GL side of the resources in one go while the context stays. The two
   // calls belong together: between them the resources have nothing to draw with.
   releaseAllForReset();
   resurrectAll();
}

void GFXGLDevice::releaseTexturesAndTargets()
{
   if (mTextureManager)
      mTextureManager->zombify();
   // Only texture targets are released with the textures. Buffers, shaders and queries keep their
   // GL objects, which makes this lighter than releaseAllForReset().
   for (GFXResource* resource = mResourceListHead; resource; resource = resource->nextResource())
      if (dynamic_cast<GFXTextureTarget*>(resource))
         resource->releaseForReset();
}

void GFXGLDevice::resurrectTexturesAndTargets()
{
   if (mTextureManager)
      mTextureManager->resurrect();
   for (GFXResource* resource = mResourceListHead; resource; resource = resource->nextResource())
      if (dynamic_cast<GFXTextureTarget*>(resource))
         resource->resurrect();
   forgetTextureUnits();
   // Unlike resurrectAll(), this only marks the target and states dirty, so they are applied at
   // the next draw.
   mTargetDirty = true;
   mStateDirty = true;
}

void GFXGLDevice::forgetTextureUnits()
{
   // Remade textures may carry the names of deleted ones; a unit's record must not pass for them.
   for (U32 i = 0; i < TextureStageCount; i++)
   {
      // No texture target is 0, so the next bind on this unit differs from the record and goes
      // through to GL.
      mUnitTarget[i] = 0;
      mUnitTexture[i] = 0;
   }
}
