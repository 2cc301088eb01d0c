// Mesh draws through the scene at 640 x 360: 2,000 small quads, scene objects of their own, each
// submitting one mesh instance, drawn through `SceneManager::renderView` into a diffuse pass with a
// mesh bin under basic lighting, with one material for all and with 50 materials; beside a plain
// GL loop making the same draws with the same uniform updates (a matrix and a colour per draw, a
// program switch per material). Medians of 5 frames, glFinish at the end of each, the two taking
// turns. Goal: at most 1.5 times the plain loop's time. Run with SDL_VIDEODRIVER=offscreen.
//
// "--recording" draws the same scenes on the recording device instead (no driver, no window) and
// prints the draws made, for an instruction count a draw of the engine's own work:
//   valgrind --tool=callgrind --toggle-collect='SceneManager::renderView*' meshDraws --recording

#include "console/consoleTestSupport.h"
#include "console/sim.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/glFunctions.h"
#include "gfx/recordingDevice.h"
#include "gfx/screenshot.h"
#include "glBenchSupport.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/languageRegistration.h"
#include "shaderGeneration/shaderGen.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using GLBench::Clock;
using GLBench::median;
using GLBench::SavedBindings;
using GLBench::secondsSince;
const S32 kWidth = 640;
const S32 kHeight = 360;
const int kMeshes = 2000;
const int kFrames = 5;
/// Frames a scene draws on the recording device.
const int kRecordedFrames = 10;

/// Where mesh i stands: a grid of 50 x 40 quads across the view, 20 units ahead.
Point3F meshPosition(int i)
{
   return Point3F(-19.5f + F32(i % 50) * 0.8f, 20.0f, -10.8f + F32(i / 50) * 0.55f);
}

/// A scene object drawing one quad with its material.
class MeshObject : public SceneTest::BoxObject
{
public:
   MeshObject(GFXVertexBuffer* vertices, GFXPrimitiveBuffer* indices, GFXPrimitive* primitive,
              MatInstance* material)
       : mVertices(vertices), mIndices(indices), mPrimitive(primitive), mMaterial(material)
   {
   }

   void submitRenderInstances(SceneRenderState* state) override
   {
      RenderPassManager* pass = state->getRenderPass();
      MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
      inst->clear();
      inst->type = RenderInstType::Mesh().key();
      inst->vertexBuffer = mVertices;
      inst->primitiveBuffer = mIndices;
      inst->primitive = mPrimitive;
      inst->materialInstance = mMaterial;
      inst->objectToWorld = pass->allocUniqueXform(getRenderTransform());
      inst->worldToCamera = &pass->sceneMatrixRef(false);
      inst->projection = &pass->sceneMatrixRef(true);
      inst->distanceSquared = (getRenderTransform().getPosition() - state->getCameraPosition()).lenSquared();
      pass->addInstance(inst);
   }

private:
   GFXVertBufferRef mVertices;
   GFXPrimBufferRef mIndices;
   GFXPrimitive* mPrimitive;
   MatInstance* mMaterial;
};

/// The same draws in plain GL: per material a program, per mesh a matrix and a colour.
struct PlainDraws
{
   std::vector<GLuint> programs;
   std::vector<GLint> matrixLocations, colorLocations;
   GLuint vao = 0, vbo = 0, ibo = 0;
   std::vector<std::vector<float>> matrices;

   void setUp(int materials, const MatrixF& viewProjection)
   {
      SavedBindings saved;
      const char* vertex = "#version 150\nin vec3 vPosition;\nuniform mat4 modelViewProj;\n"
                           "void main() { gl_Position = modelViewProj * vec4(vPosition, 1.0); }\n";
      const char* pixel = "#version 150\nuniform vec4 diffuseMaterialColor;\nout vec4 OUT_col;\n"
                          "void main() { OUT_col = diffuseMaterialColor; }\n";
      for (int m = 0; m < materials; m++)
      {
         const GLuint program = GLBench::attachProgram(vertex, pixel);
         gGL.glBindAttribLocation(program, 0, "vPosition");
         gGL.glLinkProgram(program);
         programs.push_back(program);
         matrixLocations.push_back(gGL.glGetUniformLocation(program, "modelViewProj"));
         colorLocations.push_back(gGL.glGetUniformLocation(program, "diffuseMaterialColor"));
      }
      // The device's quad: position, normal and texture coordinate (32 bytes a vertex), drawn as an
      // indexed strip, as the engine draws it.
      const float quad[] = {-0.3f, 0, -0.2f, 0, -1, 0, 0, 0, 0.3f, 0, -0.2f, 0, -1, 0, 0, 0,
                            -0.3f, 0, 0.2f,  0, -1, 0, 0, 0, 0.3f, 0, 0.2f,  0, -1, 0, 0, 0};
      const GLushort strip[] = {0, 1, 2, 3};
      GLBench::makeStaticMesh(quad, sizeof(quad), strip, sizeof(strip), vao, vbo, ibo);
      gGL.glEnableVertexAttribArray(0);
      gGL.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
      for (int i = 0; i < kMeshes; i++)
      {
         MatrixF model;
         model.setPosition(meshPosition(i));
         MatrixF mvp = viewProjection;
         mvp.mul(model);
         // Row-major, handed over with GL's transpose flag as the device does.
         matrices.emplace_back(mvp.m, mvp.m + 16);
      }
   }

   [[gnu::noinline]] double frame(int materials)
   {
      SavedBindings saved;
      const Clock::time_point start = Clock::now();
      gGL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, saved.drawFramebuffer);
      gGL.glViewport(0, 0, kWidth, kHeight);
      gGL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      gGL.glEnable(GL_DEPTH_TEST);
      gGL.glBindVertexArray(vao);
      // Drawn material by material, as the mesh bin sorts them.
      const int perMaterial = kMeshes / materials;
      for (int m = 0; m < materials; m++)
      {
         gGL.glUseProgram(programs[m]);
         for (int i = m * perMaterial; i < (m + 1) * perMaterial; i++)
         {
            const GLfloat color[4] = {0.5f, F32(m) / 50.0f, 0.25f, 1.0f};
            gGL.glUniformMatrix4fv(matrixLocations[m], 1, GL_TRUE, matrices[i].data());
            gGL.glUniform4fv(colorLocations[m], 1, color);
            gGL.glDrawElementsBaseVertex(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, nullptr, 0);
         }
      }
      gGL.glFinish();
      return secondsSince(start);
   }
};

/// The device side: materials, quads and their scene objects.
struct SceneDraws
{
   GFXDevice* device;
   PlatformWindow* window;
   SceneTest::PrivateScene scene;
   BasicLightManager lighting;
   std::vector<std::unique_ptr<Material>> materials;
   std::vector<std::unique_ptr<MatInstance>> instances;
   std::vector<std::unique_ptr<MeshObject>> objects;
   GFXVertBufferRef vertices;
   GFXPrimBufferRef indices;
   GFXPrimitive primitive;

   SceneDraws(GFXDevice* drawingDevice, PlatformWindow* frame) : device(drawingDevice), window(frame) {}
   ~SceneDraws()
   {
      for (std::unique_ptr<MeshObject>& object : objects)
         scene.manager.extractObject(object.get());
      objects.clear();
      instances.clear();
      for (std::unique_ptr<Material>& material : materials)
         material->unregisterFromSim();
      if (lighting.isActive())
         lighting.deactivate();
   }

   bool setUp(int materialCount)
   {
      lighting.activate(&scene.manager);
      for (int m = 0; m < materialCount; m++)
      {
         materials.push_back(std::make_unique<Material>());
         materials.back()->mDiffuse[0] = ColorF(0.5f, F32(m) / 50.0f, 0.25f, 1.0f);
         materials.back()->mDoubleSided = true;
         // Registered, each with an id of its own, as the game's materials are: the mesh bin keeps
         // materials of one id and one set-up in one batch.
         materials.back()->registerWithSim();
         instances.push_back(std::make_unique<MatInstance>(*materials.back()));
         ShaderFeatureSet requested;
         requested.insert(MFT_VertTransform);
         requested.insert(MFT_DiffuseColor);
         if (!instances.back()->initFeatures(requested, GFXVertexPNT::format()))
            return false;
      }
      GLBench::makeQuad(device, -0.3f, 0.3f, 0.0f, -0.2f, 0.2f, vertices, indices, primitive);
      const int perMaterial = kMeshes / materialCount;
      for (int i = 0; i < kMeshes; i++)
      {
         objects.push_back(
             std::make_unique<MeshObject>(vertices, indices, &primitive, instances[i / perMaterial].get()));
         MeshObject* object = objects.back().get();
         object->setObjBox(Box3F(Point3F(-0.3f, -0.01f, -0.2f), Point3F(0.3f, 0.01f, 0.2f)));
         MatrixF at;
         at.setPosition(meshPosition(i));
         object->setTransform(at);
         scene.manager.insertObject(object);
      }
      return true;
   }

   double frame()
   {
      const Clock::time_point start = Clock::now();
      device->bindRenderTarget(window->gfxTarget());
      device->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f, 0);
      scene.manager.renderView(SPT_Diffuse, 0xFFFFFFFF);
      gGL.glFinish();
      return secondsSince(start);
   }
};

/// The diffuse pass of the scenes: a mesh bin alone; the session deletes it.
void makeDiffusePass()
{
   RenderPassManager* pass = new RenderPassManager;
   pass->registerWithSimNamed("DiffuseRenderPassManager");
   RenderMeshMgr* meshes = new RenderMeshMgr("Mesh", 0.5f, 0.5f);
   meshes->registerWithSim();
   pass->addManager(meshes);
}

/// The camera at the origin looking along +y, 640 x 360 over a 90 degree width.
void placeCamera(GFXDevice* device)
{
   device->setWorldMatrix(MatrixF());
   device->applyFrustumPlanes(-1.0f, 1.0f, -F32(kHeight) / kWidth, F32(kHeight) / kWidth, 1.0f, 100.0f, true);
}

/// Both scenes on the recording device, its records dropped after each frame.
int recordedRun()
{
   ConsoleTest::startConsole();
   // The generator keeps its files in memory.
   Con::writeVariable("$shaderGen::userCachePath", "");
   Con::writeVariable("$shaderGen::cachePath", "");
   GFXTest::RecordingDevice device;
   device.adapterType = OpenGL;
   device.setInitialized();
   int status = 0;
   {
      GLBench::MaterialSession session(false);
      makeDiffusePass();
      placeCamera(&device);
      for (int materialCount : {1, 50})
      {
         SceneDraws scene(&device, nullptr);
         if (!scene.setUp(materialCount))
         {
            fprintf(stderr, "meshDraws: the scene could not be made\n");
            status = 1;
            break;
         }
         size_t draws = 0;
         for (int i = 0; i < kRecordedFrames; i++)
         {
            scene.scene.manager.renderView(SPT_Diffuse, 0xFFFFFFFF);
            draws += device.draws.size();
            device.draws.clear();
            device.takeCalls();
         }
         printf("%d meshes of %d material%s on the recording device: %d frames, %zu draws\n", kMeshes,
                materialCount, materialCount == 1 ? "" : "s", kRecordedFrames, draws);
      }
   }
   return status;
}
} // namespace

int main(int argc, char** argv)
{
   if (argc > 1 && strcmp(argv[1], "--recording") == 0)
      return recordedRun();
   PlatformWindow* window = nullptr;
   GFXGLDevice* device = GLBench::openDevice("meshDraws", kWidth, kHeight, window);
   if (!device)
      return 1;
   device->bindRenderTarget(window->gfxTarget());
   device->applyViewport(RectI(0, 0, kWidth, kHeight));
   int status = 0;
   {
      GLBench::MaterialSession session(false);
      makeDiffusePass();
      placeCamera(device);
      MatrixF viewProjection = device->projectionMatrix();
      viewProjection.mul(device->worldMatrix());

      for (int materialCount : {1, 50})
      {
         SceneDraws scene(device, window);
         if (!scene.setUp(materialCount))
         {
            fprintf(stderr, "meshDraws: the scene could not be made\n");
            status = 1;
            break;
         }
         PlainDraws plain;
         plain.setUp(materialCount, viewProjection);
         scene.frame();
         // What the scene drew: the quads cover about a third of the frame.
         device->flushRenderTarget();
         std::unique_ptr<GBitmap> frame(gScreenShot->captureBackBuffer());
         U32 drawn = 0;
         for (U32 y = 0; frame && y < frame->getHeight(); y++)
            for (U32 x = 0; x < frame->getWidth(); x++)
               drawn += frame->getAddress(x, y)[0] != 0;
         plain.frame(materialCount);
         // The plain frame must show the scene's picture: a ratio is printed only when they agree.
         device->flushRenderTarget();
         const std::unique_ptr<GBitmap> plainFrame(gScreenShot->captureBackBuffer());
         const U32 differing = frame && plainFrame ? GLBench::compareFrames(*frame, *plainFrame, 1).pixels
                                                   : U32(kWidth * kHeight);
         std::vector<double> sceneRuns, plainRuns;
         for (int i = 0; i < kFrames; i++)
         {
            sceneRuns.push_back(scene.frame());
            plainRuns.push_back(plain.frame(materialCount));
         }
         const double sceneTime = median(sceneRuns), plainTime = median(plainRuns);
         if (differing == 0 && drawn > 0)
            printf("%d meshes of %d material%s (%u pixels drawn): %.2f ms a frame through the scene, %.2f ms "
                   "in plain GL, ratio %.2f (goal at most 1.5)\n",
                   kMeshes, materialCount, materialCount == 1 ? "" : "s", drawn, sceneTime * 1e3,
                   plainTime * 1e3, sceneTime / plainTime);
         else
         {
            printf("%d meshes of %d material%s (%u pixels drawn): %.2f ms a frame through the scene, %.2f ms "
                   "in plain GL, no ratio: %u pixels differ, not the same work\n",
                   kMeshes, materialCount, materialCount == 1 ? "" : "s", drawn, sceneTime * 1e3,
                   plainTime * 1e3, differing);
            status = 1;
         }
      }
   }
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return status;
}
