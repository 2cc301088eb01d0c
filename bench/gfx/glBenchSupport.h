#pragma once

// Helpers of the OpenGL benchmarks: the device's start-up, a clock, medians of runs, and the GL
// bindings the device caches, saved and put back around a plain GL loop so that device and plain
// frames can take turns.

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/glFunctions.h"
#include "gfx/screenshot.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "platformPOSIX/posixVolume.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/languageRegistration.h"
#include "shaderGeneration/shaderGen.h"
#include "support/testPaths.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace GLBench
{
using Clock = std::chrono::steady_clock;

/// Starts the console in the game folder and opens an OpenGL device with a window of the size (the
/// default mode for 0 x 0), on SDL's offscreen driver unless another is set. Null, after a line
/// naming the benchmark, when no context opens.
inline GFXGLDevice* openDevice(const char* name, S32 width, S32 height, PlatformWindow*& window)
{
   if (!getenv("SDL_VIDEODRIVER"))
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
   ConsoleTest::startConsole();
   Korvex::Win32::mountDrives();
   Korvex::FS::setWorkingPath(Korvex::Path(String(VL2Test::sourcePath("/game/").c_str())));
   GFXGLDevice* device = new GFXGLDevice(0);
   GFXVideoMode mode;
   if (width > 0 && height > 0)
      mode.resolution.set(width, height);
   window = PlatformWindowManager::singleton()->createWindow(device, mode, false);
   if (!window || !device->isInitialized())
   {
      std::fprintf(stderr, "%s: no OpenGL context\n", name);
      return nullptr;
   }
   return device;
}

/// Runs one of the game's core scripts (game/core/scripts/).
inline void runCoreScript(const char* name)
{
   Con::evaluateScript(ConsoleTest::readFile(VL2Test::sourcePath("/game/core/scripts/") + name).c_str());
}

/// The game's render pass as the game sets it up: the scene, the material features, the named core
/// scripts and "initRenderPass"; gives the diffuse pass (null when the scripts made none).
inline RenderPassManager* initGamePass(std::initializer_list<const char*> scripts)
{
   SceneManager::createGlobal();
   MaterialManager::get()->updateFeatureSets();
   for (const char* script : scripts)
      runCoreScript(script);
   Con::evaluateScript("initRenderPass();");
   return Sim::lookupObjectOf<RenderPassManager>("DiffuseRenderPassManager");
}

/// The window's back buffer read back (RGB), null when it cannot be read.
inline std::unique_ptr<GBitmap> backBuffer(GFXDevice* device, PlatformWindow* window)
{
   device->bindRenderTarget(window->gfxTarget());
   device->flushRenderTarget();
   return std::unique_ptr<GBitmap>(gScreenShot->captureBackBuffer());
}

/// The pixels of a frame with any red: what it drew on black.
inline U32 litPixels(const GBitmap* frame)
{
   U32 count = 0;
   for (U32 y = 0; frame && y < frame->getHeight(); y++)
      for (U32 x = 0; x < frame->getWidth(); x++)
         count += frame->getAddress(x, y)[0] > 0 ? 1 : 0;
   return count;
}

inline U32 litPixels(GFXDevice* device, PlatformWindow* window)
{
   return litPixels(backBuffer(device, window).get());
}

/// How two frames of one size differ: the pixels with a channel further apart than the tolerance,
/// and the largest difference of any channel.
struct FrameDifference
{
   U32 pixels = 0;
   U32 largest = 0;
};

inline FrameDifference compareFrames(const GBitmap& a, const GBitmap& b, U32 tolerance)
{
   FrameDifference difference;
   if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
   {
      difference.pixels = a.getWidth() * a.getHeight();
      difference.largest = 255;
      return difference;
   }
   for (U32 y = 0; y < a.getHeight(); y++)
      for (U32 x = 0; x < a.getWidth(); x++)
      {
         const U8* p = a.getAddress(x, y);
         const U8* q = b.getAddress(x, y);
         U32 far = 0;
         for (U32 c = 0; c < 3; c++)
            far = std::max(far, U32(std::abs(int(p[c]) - int(q[c]))));
         difference.largest = std::max(difference.largest, far);
         difference.pixels += far > tolerance ? 1 : 0;
      }
   return difference;
}

/// A plain GL framebuffer's colour read back as RGBA, its rows bottom-up as GL gives them (as a
/// device texture's rows read back); the read binding is put back.
inline GBitmap readFramebuffer(GLuint framebuffer, U32 width, U32 height)
{
   GLint before = 0;
   gGL.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &before);
   GBitmap frame(width, height, false, GFXFormatR8G8B8A8);
   gGL.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
   gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
   gGL.glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, frame.getAddress(0, 0));
   gGL.glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(before));
   return frame;
}

/// A static quad facing -y at depth y, from (x0, z0) to (x1, z1), as a four-vertex strip with its
/// index buffer and primitive.
inline void makeQuad(GFXDevice* device, F32 x0, F32 x1, F32 y, F32 z0, F32 z1, GFXVertBufferRef& vertices,
                     GFXPrimBufferRef& indices, GFXPrimitive& primitive)
{
   vertices.allocate(device, 4, GFXVertexPNT::format(), sizeof(GFXVertexPNT), GFXBufferKindStatic);
   GFXVertexPNT* v = nullptr;
   vertices->lock(0, 4, reinterpret_cast<void**>(&v));
   const F32 xs[4] = {x0, x1, x0, x1};
   const F32 zs[4] = {z0, z0, z1, z1};
   for (U32 i = 0; i < 4; i++)
   {
      v[i].point.set(xs[i], y, zs[i]);
      v[i].normal.set(0.0f, -1.0f, 0.0f);
      v[i].texCoord.set(0.0f, 0.0f);
   }
   vertices->unlock();
   indices.allocate(device, 4, 1, GFXBufferKindStatic);
   U16* index = nullptr;
   indices->lock(0, 4, &index);
   for (U16 i = 0; i < 4; i++)
      index[i] = i;
   indices->unlock();
   primitive.type = GFXTriangleStrip;
   primitive.numPrimitives = 2;
   primitive.numVertices = 4;
}

/// What a benchmark drawing materials on the GL device runs on: the GLSL shader generator, the sim,
/// the material manager and, when asked, the shadow-map manager; taken down again in reverse.
class MaterialSession
{
public:
   explicit MaterialSession(bool shadowMaps) : mShadowMaps(shadowMaps)
   {
      mGenerator.registerLanguage(OpenGL, registerGLSLFeatures);
      mGenerator.initialise();
      Sim::startUp();
      MaterialManager::createGlobal();
      if (mShadowMaps)
      {
         ShadowMapManager::registerConsoleVariables();
         ShadowMapManager::createGlobal();
      }
   }
   ~MaterialSession()
   {
      if (mShadowMaps)
         ShadowMapManager::destroyGlobal();
      Sim::shutDown();
      MaterialManager::destroyGlobal();
      ShaderGenFeatureMgr::get().clear();
   }
   MaterialSession(const MaterialSession&) = delete;
   MaterialSession& operator=(const MaterialSession&) = delete;

private:
   ShaderGen mGenerator;
   bool mShadowMaps;
};

/// An emissive, double-sided material of one colour, registered under the name, which the shape
/// material name 'mapTo' maps to.
inline Material* flatMaterial(const char* name, const char* mapTo, const ColorF& colour)
{
   Material* material = new Material();
   material->mDoubleSided = true;
   material->mEmissive[0] = true;
   material->mDiffuse[0] = colour;
   material->registerWithSimNamed(name);
   MaterialManager::get()->bindTextureToMaterial(mapTo, name);
   return material;
}

/// The render pass "DiffuseRenderPassManager" with a mesh bin, the camera at the origin looking
/// along +y over a frustum of the window's aspect out to 200 units, and the view-projection a plain
/// loop draws with.
inline RenderPassManager* meshPass(GFXDevice* device, S32 width, S32 height, MatrixF& viewProjection)
{
   RenderPassManager* pass = new RenderPassManager();
   pass->registerWithSimNamed("DiffuseRenderPassManager");
   pass->addManager(new RenderMeshMgr());
   device->setWorldMatrix(MatrixF());
   device->applyFrustumPlanes(-1.0f, 1.0f, -F32(height) / F32(width), F32(height) / F32(width), 1.0f, 200.0f,
                              true);
   viewProjection = device->projectionMatrix();
   viewProjection.mul(device->worldMatrix());
   return pass;
}

inline double secondsSince(Clock::time_point start)
{
   return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}

/// A program with the two shaders attached, not linked yet, so attribute locations can be bound.
inline GLuint attachProgram(const char* vertex, const char* pixel)
{
   GLuint program = gGL.glCreateProgram();
   const char* sources[2] = {vertex, pixel};
   const GLenum stages[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
   for (int i = 0; i < 2; i++)
   {
      GLuint shader = gGL.glCreateShader(stages[i]);
      gGL.glShaderSource(shader, 1, &sources[i], nullptr);
      gGL.glCompileShader(shader);
      gGL.glAttachShader(program, shader);
   }
   return program;
}

/// The GL bindings the device caches, restored when the scope ends.
struct SavedBindings
{
   GLint vertexArray = 0, program = 0, drawFramebuffer = 0, readFramebuffer = 0, arrayBuffer = 0, texture = 0;
   GLint activeUnit = GL_TEXTURE0;
   GLint viewport[4] = {};
   GLfloat clearColor[4] = {};

   SavedBindings()
   {
      gGL.glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
      gGL.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
      gGL.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
      gGL.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
      gGL.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
      // The plain loops draw with unit 0: its texture is kept, and the unit the device left active.
      gGL.glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
      gGL.glActiveTexture(GL_TEXTURE0);
      gGL.glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
      gGL.glActiveTexture(GLenum(activeUnit));
      gGL.glGetIntegerv(GL_VIEWPORT, viewport);
      gGL.glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
   }
   ~SavedBindings()
   {
      gGL.glBindVertexArray(vertexArray);
      gGL.glUseProgram(program);
      gGL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
      gGL.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
      gGL.glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
      gGL.glActiveTexture(GL_TEXTURE0);
      gGL.glBindTexture(GL_TEXTURE_2D, texture);
      gGL.glActiveTexture(GLenum(activeUnit));
      gGL.glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
      gGL.glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
   }
};

/// A linked program drawing GFXVertexPCT vertices (attributes 0, 1 and 2: position, colour and
/// texture coordinate) through the uniform "modelViewProj": the texture "diffuseMap" times the
/// vertex colour.
inline GLuint texturedColourProgram()
{
   const char* vertex = "#version 150\nin vec3 vPosition;\nin vec4 vColor;\nin vec2 vTexCoord;\n"
                        "uniform mat4 modelViewProj;\nout vec4 color;\nout vec2 uv0;\n"
                        "void main() { gl_Position = modelViewProj * vec4(vPosition, 1.0); color = vColor; "
                        "uv0 = vTexCoord; }\n";
   const char* pixel = "#version 150\nin vec4 color;\nin vec2 uv0;\nuniform sampler2D diffuseMap;\n"
                       "out vec4 OUT_col;\nvoid main() { OUT_col = texture(diffuseMap, uv0) * color; }\n";
   const GLuint program = attachProgram(vertex, pixel);
   gGL.glBindAttribLocation(program, 0, "vPosition");
   gGL.glBindAttribLocation(program, 1, "vColor");
   gGL.glBindAttribLocation(program, 2, "vTexCoord");
   gGL.glLinkProgram(program);
   return program;
}

/// Points attributes 0, 1 and 2 of the bound vertex array at the GFXVertexPCT vertices of the bound
/// array buffer.
inline void pointAtTexturedColourVertices()
{
   const GLsizei stride = sizeof(GFXVertexPCT);
   gGL.glEnableVertexAttribArray(0);
   gGL.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                             reinterpret_cast<const void*>(offsetof(GFXVertexPCT, point)));
   gGL.glEnableVertexAttribArray(1);
   gGL.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                             reinterpret_cast<const void*>(offsetof(GFXVertexPCT, color)));
   gGL.glEnableVertexAttribArray(2);
   gGL.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                             reinterpret_cast<const void*>(offsetof(GFXVertexPCT, texCoord)));
}

/// A new texture of RGBA texels with its chain of smaller levels, sampled as a material samples its
/// diffuse map: linear within and between levels, wrapping. Left bound.
inline GLuint mippedRepeatTexture(GLsizei width, GLsizei height, const void* texels)
{
   GLuint texture = 0;
   gGL.glGenTextures(1, &texture);
   gGL.glBindTexture(GL_TEXTURE_2D, texture);
   gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
   gGL.glGenerateMipmap(GL_TEXTURE_2D);
   gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
   gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
   gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
   gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
   return texture;
}

/// A new vertex array over a static buffer of the vertex bytes and a static buffer of the index
/// bytes (of whatever width the draws name); left bound, so the caller points its attributes.
inline void makeStaticMesh(const void* vertices, size_t vertexBytes, const void* indices, size_t indexBytes,
                           GLuint& vao, GLuint& vbo, GLuint& ibo)
{
   gGL.glGenVertexArrays(1, &vao);
   gGL.glBindVertexArray(vao);
   gGL.glGenBuffers(1, &vbo);
   gGL.glBindBuffer(GL_ARRAY_BUFFER, vbo);
   gGL.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBytes), vertices, GL_STATIC_DRAW);
   gGL.glGenBuffers(1, &ibo);
   gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
   gGL.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexBytes), indices, GL_STATIC_DRAW);
}

/// The same over 32-bit indices.
inline void makeStaticMesh(const void* vertices, size_t vertexBytes, const std::vector<GLuint>& indices,
                           GLuint& vao, GLuint& vbo, GLuint& ibo)
{
   makeStaticMesh(vertices, vertexBytes, indices.data(), indices.size() * sizeof(GLuint), vao, vbo, ibo);
}

/// Binds a plain textured draw: the vertex array, the program with its row-major matrix, and the
/// texture in unit 0 for the sampler.
inline void bindTexturedDraw(GLuint vao, GLuint program, GLint matrixLocation,
                             const std::vector<float>& matrix, GLuint texture, GLint samplerLocation)
{
   gGL.glBindVertexArray(vao);
   gGL.glUseProgram(program);
   gGL.glUniformMatrix4fv(matrixLocation, 1, GL_TRUE, matrix.data());
   gGL.glActiveTexture(GL_TEXTURE0);
   gGL.glBindTexture(GL_TEXTURE_2D, texture);
   gGL.glUniform1i(samplerLocation, 0);
}

/// Starts a plain frame into the framebuffer the device had bound: a square viewport of 'size',
/// cleared to black with depth writes on and the given buffers cleared.
inline void startPlainFrame(const SavedBindings& saved, GLsizei size, GLbitfield clearBits)
{
   gGL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, saved.drawFramebuffer);
   gGL.glViewport(0, 0, size, size);
   gGL.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
   gGL.glDepthMask(GL_TRUE);
   gGL.glClear(clearBits);
}

/// The blending, depth, culling and scissor state and the active texture unit, which the device
/// keeps its own record of, restored when the scope ends.
struct SavedDrawState
{
   GLint blend = 0, depthTest = 0, cull = 0, blendSource = 0, blendDestination = 0, depthMask = 1,
         depthFunc = GL_LESS, activeTexture = 0, scissor = 0;

   SavedDrawState()
   {
      gGL.glGetIntegerv(GL_BLEND, &blend);
      gGL.glGetIntegerv(GL_DEPTH_TEST, &depthTest);
      gGL.glGetIntegerv(GL_CULL_FACE, &cull);
      gGL.glGetIntegerv(GL_BLEND_SRC_RGB, &blendSource);
      gGL.glGetIntegerv(GL_BLEND_DST_RGB, &blendDestination);
      gGL.glGetIntegerv(GL_DEPTH_WRITEMASK, &depthMask);
      gGL.glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
      gGL.glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
      gGL.glGetIntegerv(GL_SCISSOR_TEST, &scissor);
   }
   ~SavedDrawState()
   {
      (blend ? gGL.glEnable : gGL.glDisable)(GL_BLEND);
      (depthTest ? gGL.glEnable : gGL.glDisable)(GL_DEPTH_TEST);
      (cull ? gGL.glEnable : gGL.glDisable)(GL_CULL_FACE);
      gGL.glBlendFunc(GLenum(blendSource), GLenum(blendDestination));
      gGL.glDepthMask(GLboolean(depthMask));
      gGL.glDepthFunc(GLenum(depthFunc));
      gGL.glActiveTexture(GLenum(activeTexture));
      (scissor ? gGL.glEnable : gGL.glDisable)(GL_SCISSOR_TEST);
   }
};
} // namespace GLBench
