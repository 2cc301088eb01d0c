#pragma once

// What the material tests on the OpenGL device (SDL's offscreen driver on Mesa) share: a fixture with
// a GLSL shader generator caching into a temporary folder and a material manager, and a quad drawn
// over the left half of the window through every pass of a processed material.

#include "console/simSet.h"
#include "gfx/gl/gfxGLShader.h"
#include "gfx/gl/glTestSupport.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "materials/materialPassData.h"
#include "materials/processedMaterial.h"
#include "renderBins/renderBinManager.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/languageRegistration.h"
#include "shaderGeneration/shaderGen.h"

#include <SDL.h>
#include <memory>

namespace MaterialGLTest
{
/// Reads a uniform of the first pass's program as the pass's constant buffer sets it. The
/// back-end's table has no read-back, so the values come from the context. False when the
/// program does not use the uniform.
inline bool readPassUniform(ProcessedMaterial& processed, const char* uniform, F32* values)
{
   PassData* pass = processed.getPass(0);
   if (!pass || !pass->shader)
      return false;
   const GLuint program = static_cast<GFXGLShader*>(pass->shader.get())->program();
   gGL.glUseProgram(program);
   static_cast<GFXGLShaderConstBuffer*>(processed.constBuffer(0))->activate();
   typedef void (*GetUniform)(GLuint, GLint, GLfloat*);
   GetUniform getUniform = reinterpret_cast<GetUniform>(SDL_GL_GetProcAddress("glGetUniformfv"));
   const GLint location = gGL.glGetUniformLocation(program, uniform);
   if (!getUniform || location < 0)
      return false;
   getUniform(program, location, values);
   return true;
}

/// Draws a quad over the left half of the window (clip space, depth 0.5, normal (0, 0, normalZ),
/// texture coordinates spanning the quad) through every pass of the material.
inline void drawLeftHalf(GFXDevice* device, ProcessedMaterial& processed, const SceneData& data,
                         F32 normalZ = -1.0f, MatInstance* instance = nullptr)
{
   GFXVertBufferRef buffer;
   buffer.allocate(device, 4, GFXVertexPNT::format(), sizeof(GFXVertexPNT), GFXBufferKindVolatile);
   GFXVertexPNT* vertices = nullptr;
   buffer->lock(0, 4, reinterpret_cast<void**>(&vertices));
   const F32 xs[4] = {-1.0f, 0.0f, -1.0f, 0.0f};
   const F32 ys[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
   for (U32 i = 0; i < 4; i++)
   {
      vertices[i].point.set(xs[i], ys[i], 0.5f);
      vertices[i].normal.set(0.0f, 0.0f, normalZ);
      vertices[i].texCoord.set(xs[i] + 1.0f, ys[i] * 0.5f + 0.5f);
   }
   buffer->unlock();
   const MatrixF identity;
   // Through the instance when one is given, so that its overrides are written as well.
   for (U32 pass = 0;
        instance ? instance->preparePass(nullptr, data, pass) : processed.preparePass(nullptr, data, pass);
        pass++)
   {
      processed.applyTransforms(identity, identity, identity, pass);
      if (instance)
         instance->applySceneConstants(nullptr, data);
      else
         processed.applySceneConstants(nullptr, data, pass);
      device->bindVertexBuffer(buffer);
      device->drawPrims(GFXTriangleStrip, 0, 2);
   }
}

/// The default scene data: no lights, no fog.
inline SceneData plainSceneData()
{
   SceneData data;
   data.init(nullptr);
   return data;
}

/// A double-sided material that shows one flat colour whatever the light, registered under the
/// name in the root group (which the sim's shutdown deletes) and bound to the shape target 'mapTo'.
inline Material* registerFlatColourMaterial(const char* name, const char* mapTo, const ColorF& colour)
{
   Material* material = new Material();
   material->mDoubleSided = true;
   material->mEmissive[0] = true;
   material->mDiffuse[0] = colour;
   if (!material->registerWithSimNamed(name))
   {
      delete material;
      return nullptr;
   }
   Sim::rootGroup()->addObject(material);
   material->mMapTo = mapTo;
   MaterialManager::get()->bindTextureToMaterial(mapTo, name);
   return material;
}

/// A GL device with a GLSL shader generator (cache in a temporary folder) and a material manager.
class ShaderGenFixture : public GLTest::GLFixture
{
protected:
   void SetUp() override
   {
      GLTest::GLFixture::SetUp();
      if (HasFatalFailure() || IsSkipped())
         return;
      Con::writeVariable("$shaderGen::userCachePath", mCache.path().c_str());
      Con::writeVariable("$shaderGen::cachePath", "");
      mGenerator.reset(new ShaderGen);
      mGenerator->registerLanguage(OpenGL, registerGLSLFeatures);
      mGenerator->initialise();
      mOwnsManager = MaterialManager::get() == nullptr;
      if (mOwnsManager)
         MaterialManager::createGlobal();
   }
   void TearDown() override
   {
      if (mOwnsManager)
         MaterialManager::destroyGlobal();
      ShaderGenFeatureMgr::get().clear();
      mGenerator.reset();
      Korvex::FS::unmount("shadergen");
      GLTest::GLFixture::TearDown();
   }

   void drawLeftHalf(ProcessedMaterial& processed, const SceneData& data = plainSceneData(),
                     F32 normalZ = -1.0f)
   {
      MaterialGLTest::drawLeftHalf(mDevice, processed, data, normalZ);
   }

   VL2Test::TempFolder mCache;
   std::unique_ptr<ShaderGen> mGenerator;
   bool mOwnsManager = false;
};
} // namespace MaterialGLTest
