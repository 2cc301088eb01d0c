#pragma once

// What the deferred lighting tests on the OpenGL device share: a GLSL shader generator, the sim, the
// shadow manager, the light bin's variables, the pack's shader and lighting scripts read from the
// source tree, a "DiffuseRenderPassManager" with a mesh bin and a private scene; and a grey wall
// 5 ahead of a camera at the origin looking along +y, for the tests that light it.

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "materials/material.h"
#include "materials/materialGLSupport.h"
#include "platformPOSIX/posixVolume.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneTestSupport.h"
#include "support/testPaths.h"

#include <memory>
#include <string>

namespace LightingGLTest
{
class DeferredSceneFixture : public MaterialGLTest::ShaderGenFixture
{
protected:
   void SetUp() override
   {
      ShaderGenFixture::SetUp();
      if (HasFatalFailure() || IsSkipped())
         return;
      mRoot = Korvex::Win32::createNativeFileSystem("/");
      Korvex::FS::mount("/", mRoot.get());
      Sim::startUp();
      mSimStarted = true;
      ShadowMapManager::registerConsoleVariables();
      ShadowMapManager::createGlobal();
      AdvancedLightBinManager::registerConsoleVariables();
      for (const char* script : {"shaders.cs", "lighting.cs"})
         Con::evaluateScript(
             ConsoleTest::readFile(VL2Test::sourcePath("/game/core/scripts/") + script).c_str());
      pass = new RenderPassManager;
      ASSERT_TRUE(pass->registerWithSimNamed("DiffuseRenderPassManager"));
      RenderMeshMgr* meshes = new RenderMeshMgr("Mesh", 0.5f, 0.5f);
      ASSERT_TRUE(meshes->registerWithSim());
      pass->addManager(meshes);
      scene = std::make_unique<SceneTest::PrivateScene>();
   }
   /// Subclasses drop their lights, materials and managers first.
   void TearDown() override
   {
      mWall.reset();
      scene.reset();
      if (mSimStarted)
      {
         ShadowMapManager::destroyGlobal();
         Sim::shutDown();
      }
      if (mRoot)
         Korvex::FS::mountSystem().unmount(mRoot.get());
      ShaderGenFixture::TearDown();
   }

   /// The camera at the origin looking along +y with a 90 degree view; the wall 5 ahead, from -6 to 6
   /// in x and z, facing the camera.
   void makeWall()
   {
      mDevice->setWorldMatrix(MatrixF());
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
      mView = mDevice->worldMatrix();
      mProjection = mDevice->projectionMatrix();
      mWall = std::make_unique<Material>();
      mWall->mDiffuse[0] = ColorF(0.6f, 0.6f, 0.6f, 1.0f);
      mWall->mDoubleSided = true;
      mVertices.allocate(mDevice, 4, GFXVertexPNT::format(), sizeof(GFXVertexPNT), GFXBufferKindStatic);
      GFXVertexPNT* v = nullptr;
      mVertices->lock(0, 4, reinterpret_cast<void**>(&v));
      const F32 xs[4] = {-6.0f, 6.0f, -6.0f, 6.0f};
      const F32 zs[4] = {-6.0f, -6.0f, 6.0f, 6.0f};
      for (U32 i = 0; i < 4; i++)
      {
         v[i].point.set(xs[i], 5.0f, zs[i]);
         v[i].normal.set(0.0f, -1.0f, 0.0f);
         v[i].texCoord.set(0.0f, 0.0f);
      }
      mVertices->unlock();
      mIndices.allocate(mDevice, 4, 1, GFXBufferKindStatic);
      U16* index = nullptr;
      mIndices->lock(0, 4, &index);
      for (U16 i = 0; i < 4; i++)
         index[i] = i;
      mIndices->unlock();
      mPrimitive.type = GFXTriangleStrip;
      mPrimitive.numPrimitives = 2;
      mPrimitive.numVertices = 4;
   }

   /// The wall's mesh instance drawn with 'material', added to the pass; the caller sets its lights.
   MeshRenderInst* addWall(MatInstance* material)
   {
      MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
      inst->clear();
      inst->type = RenderInstType::Mesh().key();
      inst->vertexBuffer = mVertices;
      inst->primitiveBuffer = mIndices;
      inst->primitive = &mPrimitive;
      inst->materialInstance = material;
      inst->objectToWorld = &MatrixF::Identity;
      inst->worldToCamera = &mView;
      inst->projection = &mProjection;
      inst->distanceSquared = 25.0f;
      return inst;
   }

   RenderPassManager* pass = nullptr;
   std::unique_ptr<SceneTest::PrivateScene> scene;
   std::unique_ptr<Material> mWall;
   GFXVertBufferRef mVertices;
   GFXPrimBufferRef mIndices;
   GFXPrimitive mPrimitive;
   MatrixF mView;
   MatrixF mProjection;
   bool mSimStarted = false;
   Korvex::FS::FileSystemRef mRoot;
};
} // namespace LightingGLTest
