#pragma once

// The reference scene: a ground quad, a box, a textured, a translucent and an alpha-tested quad,
// lit by a sun, a point and a spot light, drawn at 128 x 128 through the game folder's diffuse pass
// with the materials and light materials of the game's core scripts. The scene's objects are its
// own render instances; the ground and the box also stand in the scene as shadow casters, so that a
// manager with shadow maps draws the sun's shadow of the box on the ground. Shared by the reference-scene
// program and its pixel test, which also computes from here what the lighting should give.
//
// The camera sits at the origin looking along +y (x right, z up) with a 90 degree view; the ground
// lies across the view at y = 10, the other meshes in front of it, one in each quarter of the frame.

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "core/stream/fileStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/screenshot.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "lighting/shadowCasterSupport.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "platformPOSIX/posixVolume.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"
#include "shaderGeneration/featureType.h"
#include "support/testPaths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ReferenceScene
{
const S32 kSize = 128;
const F32 kFar = 100.0f;
const F32 kGroundY = 10.0f;
const F32 kQuadY = 8.0f;

/// Runs the game folder's core scripts as main.cs runs them: materials, shader data, light
/// materials, post effects, then the diffuse pass.
inline void loadPack()
{
   const std::string scripts = VL2Test::sourcePath("/game/core/scripts/");
   for (const char* script :
        {"defaultMaterials.cs", "shaders.cs", "lighting.cs", "postFx.cs", "renderPass.cs"})
      Con::evaluateScript(ConsoleTest::readFile(scripts + script).c_str());
   Con::evaluateScript("initRenderPass();");
}

/// A colour without alpha, in 0..1.
struct Rgb
{
   double r, g, b;
};

/// A light as the scene sets it up and as the expected values are computed from it.
struct LightSetting
{
   LightInfo::Type type;
   Rgb color;
   Point3F position;
   VectorF direction;
   F32 range;
   F32 innerCone;
   F32 outerCone;
};

inline const Rgb& ambient()
{
   static const Rgb value{0.15, 0.15, 0.15};
   return value;
}

inline const std::vector<LightSetting>& lights()
{
   static const std::vector<LightSetting> settings = {
       {LightInfo::Vector, {0.55, 0.5, 0.45}, Point3F(0, 0, 0), VectorF(0.3f, 1.0f, -0.5f), 0, 0, 0},
       {LightInfo::Point, {0.9, 0.35, 0.1}, Point3F(0.0f, 9.0f, 4.0f), VectorF(0, 0, -1), 3.5f, 0, 0},
       {LightInfo::Spot, {0.1, 0.4, 0.9}, Point3F(0.0f, 6.5f, -4.0f), VectorF(0, 1, 0), 6.0f, 30.0f, 60.0f}};
   return settings;
}

inline double clamp01(double v)
{
   return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

/// The forward lighting model: the material's diffuse colour times the ambient light plus, per light,
/// its colour by n.l, the range falloff 1 - d^2/r^2 (none for the sun) and the spot cone between
/// the cosines of the half outer and half inner angles. A point in the sun's shadow gets no sun.
inline Rgb litColor(const Rgb& diffuse, Point3F at, VectorF normal, bool inSunShadow = false)
{
   Rgb light = ambient();
   for (const LightSetting& setting : lights())
   {
      if (inSunShadow && setting.type == LightInfo::Vector)
         continue;
      VectorF toLight = setting.type == LightInfo::Vector ? -setting.direction : setting.position - at;
      const double distanceSquared = mDot(toLight, toLight);
      toLight.normalize();
      double factor = clamp01(mDot(normal, toLight));
      if (setting.type != LightInfo::Vector)
         factor *= clamp01(1.0 - distanceSquared / (setting.range * setting.range));
      if (setting.type == LightInfo::Spot)
      {
         const double outer = std::cos(setting.outerCone * 0.5 * M_PI / 180.0);
         const double inner = std::cos(setting.innerCone * 0.5 * M_PI / 180.0);
         VectorF direction = setting.direction;
         direction.normalize();
         factor *= clamp01((-mDot(toLight, direction) - outer) / (inner - outer));
      }
      light.r += setting.color.r * factor;
      light.g += setting.color.g * factor;
      light.b += setting.color.b * factor;
   }
   return {clamp01(diffuse.r * light.r), clamp01(diffuse.g * light.g), clamp01(diffuse.b * light.b)};
}

/// The window pixel whose centre shows the point at x, z of the plane at depth y (top row first).
inline Point2I pixelOf(F32 x, F32 y, F32 z)
{
   return Point2I(S32(std::floor((x / y + 1.0f) * 0.5f * kSize)),
                  S32(std::floor((1.0f - z / y) * 0.5f * kSize)));
}

/// The point of the plane at depth y seen through the centre of pixel (px, py).
inline Point3F pointAt(S32 px, S32 py, F32 y)
{
   const F32 ndcX = (F32(px) + 0.5f) / (kSize * 0.5f) - 1.0f;
   const F32 ndcZ = 1.0f - (F32(py) + 0.5f) / (kSize * 0.5f);
   return Point3F(ndcX * y, y, ndcZ * y);
}

/// Material colours and extents of the meshes.
const Rgb kGroundColor{0.6, 0.6, 0.6};
const Rgb kBoxColor{0.8, 0.3, 0.25};
const Rgb kTranslucentColor{0.2, 0.5, 0.9};
const double kTranslucentAlpha = 0.5;
/// The box: x and z from -4 to -1.6, y from 6 to 8.
const Box3F kBox(Point3F(-4.0f, 6.0f, 1.6f), Point3F(-1.6f, 8.0f, 4.0f));
/// Two points of the ground lit by the sun alone: the first in the middle of the box's shadow (the
/// ray towards the sun passes through the box's middle), the second beside the shadow, in the open.
const Point3F kShadowedGround(-1.5f, kGroundY, 1.0f);
const Point3F kGroundBesideShadow(-4.5f, kGroundY, 1.0f);
/// The quads at y = 8: textured upper right, translucent lower left, alpha-tested lower right.
const Box3F kTexturedQuad(Point3F(2.0f, kQuadY, 2.0f), Point3F(6.0f, kQuadY, 6.0f));
const Box3F kTranslucentQuad(Point3F(-6.0f, kQuadY, -6.0f), Point3F(-2.0f, kQuadY, -2.0f));
const Box3F kCutoutQuad(Point3F(2.0f, kQuadY, -6.0f), Point3F(6.0f, kQuadY, -2.0f));
/// The quads' texture: 4 x 4 cells of 8 x 8 texels, white and opaque where (cell x + cell y) is even,
/// black and transparent elsewhere; v runs up the quad.
const S32 kCells = 4;
const S32 kCellTexels = 8;

/// Whether the texture's cell at quad coordinates (u, v) in 0..1 is the white one.
inline bool whiteCellAt(F32 u, F32 v)
{
   const S32 cx = std::min(kCells - 1, S32(u * kCells));
   const S32 cy = std::min(kCells - 1, S32((1.0f - v) * kCells));
   return (cx + cy) % 2 == 0;
}

/// A mesh of the scene as a scene object that takes part in shadow renders only: the frame draws the
/// mesh itself, the shadow maps find it through the scene.
class ShadowCaster : public ShadowCasterTest::MeshObject
{
public:
   using MeshObject::MeshObject;
   /// The scene material whose instance the caster draws with.
   Material* material = nullptr;
   void submitRenderInstances(SceneRenderState* state) override
   {
      if (state->isShadowPass())
         MeshObject::submitRenderInstances(state);
   }
};

/// One frame's objects, materials and lights.
class Scene
{
public:
   explicit Scene(GFXDevice* device) : mDevice(device) {}
   ~Scene()
   {
      removeCasters();
      for (Mesh& mesh : mMeshes)
         mesh.instance.reset();
      if (mArt)
         Korvex::FS::mountSystem().unmount(mArt.get());
      if (!mArtFolder.empty())
      {
         std::error_code ignored;
         std::filesystem::remove_all(mArtFolder, ignored);
      }
   }

   /// Writes the texture, makes the meshes and lights; false when something could not be made.
   bool setUp()
   {
      if (!writeTexture())
         return false;
      mDevice->setWorldMatrix(MatrixF());
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, kFar, true);
      mView = mDevice->worldMatrix();
      mProjection = mDevice->projectionMatrix();

      std::vector<GFXVertexPNT> vertices;
      addQuad(vertices, Box3F(Point3F(-12.0f, kGroundY, -12.0f), Point3F(12.0f, kGroundY, 12.0f)));
      const U32 groundEnd = vertices.size();
      addBox(vertices, kBox);
      const U32 boxEnd = vertices.size();
      addQuad(vertices, kTexturedQuad);
      addQuad(vertices, kTranslucentQuad);
      addQuad(vertices, kCutoutQuad);
      mVertices.allocate(mDevice, vertices.size(), GFXVertexPNT::format(), sizeof(GFXVertexPNT),
                         GFXBufferKindStatic);
      GFXVertexPNT* v = nullptr;
      mVertices->lock(0, vertices.size(), reinterpret_cast<void**>(&v));
      std::copy(vertices.begin(), vertices.end(), v);
      mVertices->unlock();
      mIndices.allocate(mDevice, vertices.size(), 0, GFXBufferKindStatic);
      U16* index = nullptr;
      mIndices->lock(0, vertices.size(), &index);
      for (U32 i = 0; i < vertices.size(); i++)
         index[i] = U16(i);
      mIndices->unlock();

      // The sun's split map covers what the casters span: the ground casts too, so the map reaches it.
      Material* ground = addMaterial(kGroundColor, 1.0);
      ground->mCastShadows = true;
      Material* box = addMaterial(kBoxColor, 1.0);
      box->mCastShadows = true;
      Material* textured = addMaterial({1.0, 1.0, 1.0}, 1.0);
      textured->mDiffuseMapFilename[0] = mTexturePath;
      Material* translucent = addMaterial(kTranslucentColor, kTranslucentAlpha);
      translucent->mTranslucent = true;
      translucent->mTranslucentBlendOp = Material::LerpAlpha;
      Material* cutout = addMaterial({1.0, 1.0, 1.0}, 1.0);
      cutout->mDiffuseMapFilename[0] = mTexturePath;
      cutout->mAlphaTest = true;
      cutout->mAlphaRef = 128;

      // Each mesh a run of the one index list; the quads' distances sort the translucent one.
      const struct
      {
         Material* material;
         U32 first, end;
         bool translucent;
         F32 distanceSquared;
      } meshes[] = {{ground, 0, groundEnd, false, 100.0f},
                    {box, groundEnd, boxEnd, false, 49.0f},
                    {textured, boxEnd, boxEnd + 6, false, 64.0f},
                    {translucent, boxEnd + 6, boxEnd + 12, true, 64.0f},
                    {cutout, boxEnd + 12, boxEnd + 18, false, 64.0f}};
      mMeshes.resize(std::size(meshes));
      for (size_t i = 0; i < mMeshes.size(); i++)
      {
         Mesh& mesh = mMeshes[i];
         mesh.material = meshes[i].material;
         mesh.translucent = meshes[i].translucent;
         mesh.distanceSquared = meshes[i].distanceSquared;
         mesh.primitive.type = GFXTriangleList;
         mesh.primitive.startIndex = meshes[i].first;
         mesh.primitive.numPrimitives = (meshes[i].end - meshes[i].first) / 3;
         mesh.primitive.minIndex = 0;
         mesh.primitive.numVertices = vertices.size();
      }
      mCasterMeshes = {{ground, ShadowCasterTest::Mesh()},
                       {box, ShadowCasterTest::boxMesh(kBox.minExtents, kBox.maxExtents)}};
      const F32 g = 12.0f;
      mCasterMeshes[0].second.addQuad(Point3F(-g, kGroundY, -g), Point3F(g, kGroundY, -g),
                                      Point3F(g, kGroundY, g), Point3F(-g, kGroundY, g),
                                      Point3F(0.0f, -1.0f, 0.0f));

      for (const LightSetting& setting : lights())
      {
         std::unique_ptr<LightInfo> light(LightManager::createLightInfo());
         light->mType = setting.type;
         light->mColor = ColorF(F32(setting.color.r), F32(setting.color.g), F32(setting.color.b), 1.0f);
         light->mAmbient = ColorF(F32(ambient().r), F32(ambient().g), F32(ambient().b), 1.0f);
         light->mRange.set(setting.range, setting.range, setting.range);
         light->mInnerConeAngle = setting.innerCone;
         light->mOuterConeAngle = setting.outerCone;
         light->setDirection(setting.direction);
         light->setPosition(setting.position);
         light->mCastShadows = setting.type == LightInfo::Vector;
         mLights.push_back(std::move(light));
      }
      return true;
   }

   /// Builds the meshes' material instances under the active light manager.
   bool buildMaterials()
   {
      for (Mesh& mesh : mMeshes)
      {
         mesh.instance = std::make_unique<MatInstance>(*mesh.material);
         ShaderFeatureSet requested;
         requested.addDefaults();
         requested.erase(MFT_UseInstancing);
         if (!mesh.instance->initFeatures(requested, GFXVertexPNT::format()))
            return false;
         for (ShadowCaster* caster : mCasters)
            if (caster->material == mesh.material)
               caster->setMaterial(mesh.instance.get());
      }
      return true;
   }

   void dropMaterials()
   {
      for (ShadowCaster* caster : mCasters)
         caster->setMaterial(nullptr);
      for (Mesh& mesh : mMeshes)
         mesh.instance.reset();
   }

   /// Places the shadow casters in the scene of the frames to come, once.
   void placeCasters(SceneManager& sceneManager)
   {
      if (!mCasters.empty())
         return;
      mCasterScene = &sceneManager;
      for (const auto& [material, shape] : mCasterMeshes)
      {
         MatInstance* instance = nullptr;
         for (const Mesh& mesh : mMeshes)
            if (mesh.material == material)
               instance = mesh.instance.get();
         ShadowCaster* caster = new ShadowCaster(mDevice, shape, instance);
         caster->material = material;
         mCasters.push_back(caster);
         sceneManager.insertObject(caster);
         if (ShadowMapManager* shadows = ShadowMapManager::get())
            shadows->addShadowCaster(caster);
      }
   }

   /// Draws one frame into the target through the pass under the active manager. The frame's
   /// shadow maps render first, as a scene render starts them; a manager with shadow maps shows a
   /// light's shadow from the frame after the light first got its map, so a caller wanting the
   /// shadows draws twice.
   void draw(LightManager& manager, SceneManager& sceneManager, RenderPassManager* pass, GFXTarget* target)
   {
      placeCasters(sceneManager);
      mDevice->bindRenderTarget(target);
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f,
                            0);
      registerLights(manager);

      SceneRenderState state(&sceneManager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      const ColorF ambientColor(F32(ambient().r), F32(ambient().g), F32(ambient().b), 1.0f);
      state.setAmbientLightColor(ambientColor);
      SceneManager::getSceneRenderSignal().raise(&sceneManager, &state);
      mDevice->bindRenderTarget(target);
      submit(pass, &mView, &mProjection);
      pass->runPass(&state);
      manager.unregisterAllLights();
   }

   /// The sun as the manager's special light, the point and spot lights as global lights.
   void registerLights(LightManager& manager)
   {
      manager.setSpecialLight(0, mLights[0].get());
      for (size_t i = 1; i < mLights.size(); i++)
         manager.registerGlobalLight(mLights[i].get(), nullptr);
   }

   /// Adds the meshes' render instances to the pass, seen through the matrices given (which must
   /// outlive the pass's run).
   void submit(RenderPassManager* pass, const MatrixF* worldToCamera, const MatrixF* projection)
   {
      for (Mesh& mesh : mMeshes)
      {
         MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
         inst->clear();
         inst->type = mesh.translucent ? RenderInstType::Translucent().key() : RenderInstType::Mesh().key();
         inst->isTranslucent = mesh.translucent;
         inst->vertexBuffer = mVertices;
         inst->primitiveBuffer = mIndices;
         inst->primitive = &mesh.primitive;
         inst->materialInstance = mesh.instance.get();
         inst->objectToWorld = &mIdentity;
         inst->worldToCamera = worldToCamera;
         inst->projection = projection;
         inst->distanceSquared = mesh.distanceSquared;
         for (size_t i = 0; i < mLights.size() && i < 4; i++)
            inst->lights[i] = mLights[i].get();
         pass->addInstance(inst);
      }
   }

   /// Draws the ground alone, as a mesh without material.
   void drawGroundWithoutMaterial(RenderPassManager* pass, GFXTarget* target, SceneManager& sceneManager)
   {
      mDevice->bindRenderTarget(target);
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 255, 255), 1.0f,
                            0);
      SceneRenderState state(&sceneManager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
      inst->clear();
      inst->type = RenderInstType::Mesh().key();
      inst->vertexBuffer = mVertices;
      inst->primitiveBuffer = mIndices;
      inst->primitive = &mMeshes[0].primitive;
      inst->objectToWorld = &mIdentity;
      inst->worldToCamera = &mView;
      inst->projection = &mProjection;
      pass->addInstance(inst);
      pass->runPass(&state);
   }

   /// The target's frame, top row first.
   GBitmap* read(GFXTarget* target)
   {
      mDevice->bindRenderTarget(target);
      mDevice->flushRenderTarget();
      return gScreenShot->captureBackBuffer();
   }

private:
   void removeCasters()
   {
      for (ShadowCaster* caster : mCasters)
      {
         if (ShadowMapManager* shadows = ShadowMapManager::get())
            shadows->removeShadowCaster(caster);
         if (caster->getContainer())
            mCasterScene->extractObject(caster);
         delete caster;
      }
      mCasters.clear();
   }

   struct Mesh
   {
      Material* material = nullptr;
      bool translucent = false;
      F32 distanceSquared = 0.0f;
      std::unique_ptr<MatInstance> instance;
      GFXPrimitive primitive;
   };

   Material* addMaterial(const Rgb& color, double alpha)
   {
      mMaterials.push_back(std::make_unique<Material>());
      Material* material = mMaterials.back().get();
      material->mDiffuse[0] = ColorF(F32(color.r), F32(color.g), F32(color.b), F32(alpha));
      material->mDoubleSided = true;
      return material;
   }

   /// A quad across a flat box (zero depth in y), facing the camera; v runs up.
   static void addQuad(std::vector<GFXVertexPNT>& out, const Box3F& box)
   {
      const F32 y = box.minExtents.y;
      const Point3F corners[4] = {
          Point3F(box.minExtents.x, y, box.minExtents.z), Point3F(box.maxExtents.x, y, box.minExtents.z),
          Point3F(box.maxExtents.x, y, box.maxExtents.z), Point3F(box.minExtents.x, y, box.maxExtents.z)};
      const Point2F uv[4] = {Point2F(0, 0), Point2F(1, 0), Point2F(1, 1), Point2F(0, 1)};
      for (U32 i : {0u, 1u, 2u, 0u, 2u, 3u})
      {
         GFXVertexPNT v;
         v.point = corners[i];
         v.normal.set(0.0f, -1.0f, 0.0f);
         // Texture rows run down the image; v = 0 at the quad's bottom reads the last row.
         v.texCoord.set(uv[i].x, 1.0f - uv[i].y);
         out.push_back(v);
      }
   }

   /// The six faces of the box with their outward normals.
   static void addBox(std::vector<GFXVertexPNT>& out, const Box3F& box)
   {
      for (U32 axis = 0; axis < 3; axis++)
         for (F32 sign : {-1.0f, 1.0f})
         {
            const U32 a = (axis + 1) % 3, b = (axis + 2) % 3;
            Point3F normal(0, 0, 0);
            normal[axis] = sign;
            Point3F corners[4];
            const F32 lows[4] = {0, 1, 1, 0}, highs[4] = {0, 0, 1, 1};
            for (U32 i = 0; i < 4; i++)
            {
               corners[i][axis] = sign < 0 ? box.minExtents[axis] : box.maxExtents[axis];
               corners[i][a] = lows[i] ? box.maxExtents[a] : box.minExtents[a];
               corners[i][b] = highs[i] ? box.maxExtents[b] : box.minExtents[b];
            }
            for (U32 i : {0u, 1u, 2u, 0u, 2u, 3u})
            {
               GFXVertexPNT v;
               v.point = corners[i];
               v.normal = normal;
               v.texCoord.set(0.0f, 0.0f);
               out.push_back(v);
            }
         }
   }

   /// Writes the quads' texture as a PNG into a temporary folder mounted as "referenceScene".
   bool writeTexture()
   {
      char folder[] = "/tmp/vl2ReferenceSceneXXXXXX";
      if (!mkdtemp(folder))
         return false;
      mArtFolder = folder;
      GBitmap texture(kCells * kCellTexels, kCells * kCellTexels, false, GFXFormatR8G8B8A8);
      for (S32 y = 0; y < kCells * kCellTexels; y++)
         for (S32 x = 0; x < kCells * kCellTexels; x++)
         {
            const bool white = (x / kCellTexels + y / kCellTexels) % 2 == 0;
            U8* texel = texture.getAddress(x, y);
            texel[0] = texel[1] = texel[2] = texel[3] = white ? 255 : 0;
         }
      mArt = Korvex::Win32::createNativeFileSystem(mArtFolder.c_str());
      if (!Korvex::FS::mount("referenceScene", mArt.get()))
         return false;
      FileStream stream;
      if (!stream.openPath("referenceScene:/cells.png", Korvex::FS::File::Write) ||
          !texture.writeBitmap("png", stream))
         return false;
      stream.closeFile();
      mTexturePath = "referenceScene:/cells";
      return true;
   }

   GFXDevice* mDevice;
   std::string mArtFolder;
   Korvex::FS::FileSystemRef mArt;
   String mTexturePath;
   std::vector<std::unique_ptr<Material>> mMaterials;
   std::vector<Mesh> mMeshes;
   std::vector<std::unique_ptr<LightInfo>> mLights;
   GFXVertBufferRef mVertices;
   GFXPrimBufferRef mIndices;
   /// The casting meshes with their materials, and the scene objects made of them.
   std::vector<std::pair<Material*, ShadowCasterTest::Mesh>> mCasterMeshes;
   std::vector<ShadowCaster*> mCasters;
   SceneManager* mCasterScene = nullptr;
   MatrixF mView;
   MatrixF mProjection;
   const MatrixF mIdentity;
};
} // namespace ReferenceScene
