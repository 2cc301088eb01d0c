/*
 * Builds a cube and a fog band in camera-relative units and draws them in two steps. Adding the
 * box fills the buffers, creates the materials and makes the box the active one. For a render
 * pass, submitRenderInstances stores the device's matrices in mMatrixSet and queues a delegate;
 * drawSkyBox runs later from that queue and relies on those stored matrices. When the scene's fog
 * colour has changed, drawSkyBox calls buildGeometry again before it draws the band, so the band's
 * buffer and material can change in the middle of a draw.
 */
#include "environment/skyBox.h"
#include "environment/localObject.h"

#include "console/console.h"
#include "console/sim.h"
#include "core/strings/stringFunctions.h"
#include "gameObjects/tsStatic.h"
#include "gfx/cubemapData.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexTypes.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "math/mLazyMatrixSet.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "shaderGeneration/featureType.h"

#include <cmath>
#include <limits>
#include <new>

// A plain pointer that owns nothing, so both onRemove and the destructor clear it. Removing the
// active box leaves null; a box added earlier does not take its place.
SkyBox* SkyBox::activeSkyBox = nullptr;

namespace
{
GFXCubemap* activeSkyCubemap()
{
   return SkyBox::activeSkyBox ? SkyBox::activeSkyBox->getSkyCubemap() : nullptr;
}

/// Static shapes sit below the sky: they reach its cube map through their hook.
struct SkyCubemapForStatics
{
   // Runs during static initialisation and stores only a function address, so no sky box has to
   // exist yet. The active box is looked up at each call of the hook.
   SkyCubemapForStatics() { TSStatic::smSkyCubemapHook = &activeSkyCubemap; }
} sSkyCubemapForStatics;
} // namespace

namespace
{
struct CubeCorner
{
   F32 x, y, z, u, v;
};

// Six vertices a face; the bottom face last, left out without drawBottom.
const CubeCorner kCube[36] = {
    // y = -1
    {-1, -1, 1, 0, 0},
    {1, -1, 1, 1, 0},
    {1, -1, -1, 1, 1},
    {-1, -1, 1, 0, 0},
    {1, -1, -1, 1, 1},
    {-1, -1, -1, 0, 1},
    // x = +1
    {1, -1, 1, 0, 0},
    {1, 1, 1, 1, 0},
    {1, 1, -1, 1, 1},
    {1, -1, 1, 0, 0},
    {1, 1, -1, 1, 1},
    {1, -1, -1, 0, 1},
    // x = -1
    {-1, 1, 1, 0, 0},
    {-1, -1, 1, 1, 0},
    {-1, -1, -1, 1, 1},
    {-1, 1, 1, 0, 0},
    {-1, -1, -1, 1, 1},
    {-1, 1, -1, 0, 1},
    // y = +1
    {1, 1, 1, 0, 0},
    {-1, 1, 1, 1, 0},
    {-1, 1, -1, 1, 1},
    {1, 1, 1, 0, 0},
    {-1, 1, -1, 1, 1},
    {1, 1, -1, 0, 1},
    // z = +1
    {-1, -1, 1, 0, 0},
    {-1, 1, 1, 1, 0},
    {1, 1, 1, 1, 1},
    {-1, -1, 1, 0, 0},
    {1, 1, 1, 1, 1},
    {1, -1, 1, 0, 1},
    // z = -1
    {1, 1, -1, 1, 1},
    {-1, 1, -1, 1, 0},
    {-1, -1, -1, 0, 0},
    {1, -1, -1, 0, 1},
    {1, 1, -1, 1, 1},
    {-1, -1, -1, 0, 0},
};

/// The corners of the four sides in the order y = -1, x = +1, x = -1, y = +1: each side runs from
/// its first corner to its second.
const Point2F kSides[4][2] = {{Point2F(-1, -1), Point2F(1, -1)},
                              {Point2F(1, -1), Point2F(1, 1)},
                              {Point2F(-1, 1), Point2F(-1, -1)},
                              {Point2F(1, 1), Point2F(-1, 1)}};

/// The fog colour's channel as the band stores it: truncated, saturated.
U8 bandChannel(F32 channel)
{
   // 0.5 gives 127.5 and is stored as 127; 1.2 gives 306 and is stored as 255. Negative values and
   // NaN fail the first comparison and become 0, so a value outside the range of U8 is never
   // converted, which would be undefined.
   const F32 scaled = channel * 255.0f;
   return scaled > 0.0f ? (scaled < 255.0f ? U8(scaled) : U8(255)) : U8(0);
}

// Draws the buffer once per material pass, until preparePass returns false. Transforms and scene
// constants are applied again for each pass, after it has been prepared. The count is in
// triangles, three unindexed vertices each.
void draw(MatInstance* material, LazyMatrixSet& matrices, SceneRenderState* state, const SceneData& data,
          GFXVertexBuffer* buffer, U32 triangles)
{
   GFXDevice* device = GFXDevice::get();
   for (U32 pass = 0; material->preparePass(state, data, pass); pass++)
   {
      material->applyTransforms(matrices, state);
      material->applySceneConstants(state, data);
      device->bindVertexBuffer(buffer);
      device->drawPrims(GFXTriangleList, 0, triangles);
   }
}
} // namespace

SkyBox::SkyBox()
{
   LocalObject::makeLocal(this, StaticObjectType | EnvironmentObjectType, true);
   // NaN is unequal to every number, itself included, so the first comparison with the scene's fog
   // colour finds a difference and the band is rebuilt with the real colour.
   const F32 unset = std::numeric_limits<F32>::quiet_NaN();
   mLastFogColor = ColorF(unset, unset, unset, unset);
   mMatrixSet = new (std::align_val_t(16)) LazyMatrixSet;
}

SkyBox::~SkyBox()
{
   if (activeSkyBox == this)
      activeSkyBox = nullptr;
   // The set was allocated with an explicit alignment of 16, so it is destroyed by hand and
   // released with the same alignment; a plain delete might not match that allocation.
   mMatrixSet->~LazyMatrixSet();
   ::operator delete(mMatrixSet, std::align_val_t(16));
   // The two instances belong to the box and go before the band material that one of them was made
   // from. mMaterial is left alone, because it was only found by name.
   delete mMatInstance;
   delete mFogBandMatInstance;
   if (Material* band = mFogBandMaterial)
      band->deleteObject();
}

bool SkyBox::onAdd()
{
   // A box refused by the base class never becomes active. updateMaterial comes later because it
   // takes a material up only on a properly added object.
   if (!Parent::onAdd())
      return false;
   LocalObject::enterScene(this);
   buildGeometry();
   updateMaterial();
   activeSkyBox = this;
   return true;
}

void SkyBox::onRemove()
{
   if (activeSkyBox == this)
      activeSkyBox = nullptr;
   detachFromScene();
   Parent::onRemove();
}

void SkyBox::onStaticFieldModified(const char* fieldName, const char* value)
{
   Parent::onStaticFieldModified(fieldName, value);
   if (fieldName && compareTextNoCase(fieldName, "material") == 0)
      markDirtyBits(0xFFFFFFFFu);
}

void SkyBox::inspectPostApply()
{
   markDirtyBits(0xFFFFFFFFu);
   updateMaterial();
}

GFXCubemap* SkyBox::getSkyCubemap() const
{
   Material* material = mMaterial;
   CubemapData* cubemap = material ? material->cubemapData() : nullptr;
   if (!cubemap)
      return nullptr;
   if (!cubemap->getCubemap())
      cubemap->createMap();
   return cubemap->getCubemap();
}

void SkyBox::updateMaterial()
{
   // An empty or unknown name leaves the current material and its instance in use.
   if (mMatName.hasNoChars())
      return;
   Material* material = Sim::lookupObjectOf<Material>(mMatName.chars());
   if (!material)
   {
      Con::errorPrintf("SkyBox::_updateMaterial, failed to find Material of name %s!", mMatName.chars());
      return;
   }
   if (isProperlyAdded())
   {
      mMaterial = material;
      initSkyMaterial();
   }
}

void SkyBox::initSkyMaterial()
{
   delete mMatInstance;
   mMatInstance = nullptr;
   MaterialManager* materials = MaterialManager::get();
   if (!materials)
      return;
   Material* material = mMaterial;
   mMatInstance = material ? material->newMatInstance() : materials->instanceFromName("WarningMaterial");
   if (!mMatInstance)
      return;
   GFXRenderStateDesc desc;
   // The camera sits inside the cube, so culling is off and the winding of the faces does not
   // matter. Depth is tested but not written, so the sky stays behind nearer geometry and hides
   // nothing drawn later.
   desc.setCulling(GFXCullNone);
   desc.setDepthTest(true, false);
   mMatInstance->applyUserStateDesc(desc);
   // The cube texture must exist for the material to take up its cubemap feature.
   getSkyCubemap();
   ShaderFeatureSet features = materials->defaultFeatures();
   features.erase(MFT_RTLighting);
   features.erase(MFT_Visibility);
   // The cube's faces look the cubemap up along their own direction, at the far plane.
   features.insert(MFT_SkyBox);
   // The format has to match the vertices that buildGeometry writes into the cube's buffer.
   mMatInstance->initFeatures(features, GFXVertexPNTT::format());
}

void SkyBox::buildGeometry()
{
   GFXDevice* device = GFXDevice::get();
   mGeometryBuilds++;
   // 36 vertices make 12 triangles; without the bottom face the last six are dropped, leaving 30
   // and 10. This works only while that face stays last in kCube.
   const U32 vertexCount = mDrawBottom ? CubeVertexCountWithBottom : CubeVertexCountWithBottom - 6;
   mPrimCount = vertexCount / 3;
   if (!device)
      return;
   if (!mVertexBuffer || mVertexBuffer->vertexCount() != vertexCount)
      mVertexBuffer.allocate(device, vertexCount, GFXVertexPNTT::format(), sizeof(GFXVertexPNTT),
                             GFXBufferKindStatic);
   if (mVertexBuffer)
   {
      GFXVertexPNTT* vertices = nullptr;
      mVertexBuffer->lock(0, vertexCount, reinterpret_cast<void**>(&vertices));
      if (vertices)
      {
         for (U32 i = 0; i < vertexCount; i++)
         {
            vertices[i].point.set(kCube[i].x, kCube[i].y, kCube[i].z);
            vertices[i].normal.set(0.0f, 0.0f, 0.0f);
            vertices[i].tangent.set(0.0f, 0.0f, 0.0f);
            vertices[i].texCoord.set(kCube[i].u, kCube[i].v);
         }
         mVertexBuffer->unlock();
      }
   }

   if (!mFogBandVertexBuffer)
      mFogBandVertexBuffer.allocate(device, FogBandVertexCount, GFXVertexPC::format(), sizeof(GFXVertexPC),
                                    GFXBufferKindStatic);
   if (mFogBandVertexBuffer)
   {
      GFXVertexPC* vertices = nullptr;
      mFogBandVertexBuffer->lock(0, FogBandVertexCount, reinterpret_cast<void**>(&vertices));
      if (vertices)
      {
         const ColorF& fog = mLastFogColor;
         const ColorI solid(bandChannel(fog.red), bandChannel(fog.green), bandChannel(fog.blue), 255);
         // Same colour with zero alpha, so only the opacity changes across the gradient. A black
         // clear colour would darken the blend.
         const ColorI clear(solid.red, solid.green, solid.blue, 0);
         // The height is in cube units, with the sides at distance 1: 0.25 reaches about 14
         // degrees above the horizon at the middle of a side and about 10 at a corner.
         const F32 top = mFogBandHeight;
         // Both loops write 4 sides of 6 vertices, 48 in all. FogBandVertexCount and the 16
         // triangles drawn in drawSkyBox must follow any change here.
         U32 at = 0;
         auto put = [&](const Point2F& corner, F32 z, const ColorI& color)
         {
            vertices[at].point.set(corner.x, corner.y, z);
            vertices[at].color.set(color);
            at++;
         };
         // Above the horizon: clear at the band's top, solid at the horizon.
         for (const auto& side : kSides)
         {
            put(side[0], top, clear);
            put(side[1], top, clear);
            put(side[1], 0.0f, solid);
            put(side[0], top, clear);
            put(side[1], 0.0f, solid);
            put(side[0], 0.0f, solid);
         }
         // Below it: solid down to the bottom.
         for (const auto& side : kSides)
         {
            put(side[0], 0.0f, solid);
            put(side[1], 0.0f, solid);
            put(side[1], -1.0f, solid);
            put(side[0], 0.0f, solid);
            put(side[1], -1.0f, solid);
            put(side[0], -1.0f, solid);
         }
         mFogBandVertexBuffer->unlock();
      }
   }

   delete mFogBandMatInstance;
   mFogBandMatInstance = nullptr;
   // Null if something else has already deleted the material, so it is not deleted twice.
   if (Material* band = mFogBandMaterial)
      band->deleteObject();
   mFogBandMaterial = nullptr;
   MaterialManager* materials = MaterialManager::get();
   if (!materials)
      return;
   Material* band = materials->allocateMaterial(String(), String());
   mFogBandMaterial = band;
   if (!band)
      return;
   band->setAutoGenerated(true);
   // Translucency makes the vertex alpha blend, double-sided drawing shows the band from inside,
   // and the emissive flag keeps scene lights from tinting the fog colour.
   band->mTranslucent = true;
   band->mDoubleSided = true;
   band->mVertColor[0] = true;
   band->mEmissive[0] = true;
   mFogBandMatInstance = band->newMatInstance();
   if (mFogBandMatInstance)
      mFogBandMatInstance->initFeatures(materials->defaultFeatures(), GFXVertexPC::format());
}

void SkyBox::submitRenderInstances(SceneRenderState* state)
{
   if (!state || state->isShadowPass() || !mVertexBuffer || !mFogBandVertexBuffer || !mMatInstance)
      return;
   GFXDevice* device = GFXDevice::get();
   RenderPassManager* pass = state->getRenderPass();
   if (!device || !pass)
      return;
   // Captured now because the delegate runs later, when the device may hold other matrices.
   mMatrixSet->setSceneView(device->worldMatrix());
   mMatrixSet->setSceneProjection(device->projectionMatrix());
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->type = RenderInstType::Sky().key();
   inst->sortKey = 10;
   inst->sortKey2 = 0;
   inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &SkyBox::drawSkyBox);
   pass->addInstance(inst);
}

void SkyBox::drawSkyBox(ObjectRenderInst*, SceneRenderState* state, MatInstance*)
{
   GFXDebugEventScope event(ColorF(1.0f, 1.0f, 1.0f, 1.0f), "SkyBox_RenderObject");
   Material* material = mMaterial;
   if (state->isReflectPass() && material && !material->isIncludedInReflections())
      return;

   GFXMatrixStateGuard savedMatrices;
   MatrixF world;
   // Only the camera's position is set, so the cube moves with the viewer but does not turn with
   // the view. SceneData keeps a pointer to this local matrix, which must outlive both draws.
   world.setPosition(state->getCameraPosition());
   SceneData data;
   data.init(state);
   data.objectToWorld = &world;

   mMatrixSet->restoreSceneViewProjection();
   mMatrixSet->setWorld(world);
   if (state->isReflectPass())
      if (SceneManager* scene = state->getSceneManager())
         mMatrixSet->setProjectionSource(&scene->getNonClipProjection());
   // The cube goes first, so that the translucent band blends over it.
   draw(mMatInstance, *mMatrixSet, state, data, mVertexBuffer, mPrimCount);

   if (mFogBandHeight > 0.0f && mFogBandMatInstance)
   {
      const SceneManager* scene = state->getSceneManager() ? state->getSceneManager() : getSceneManager();
      const ColorF fog = scene ? scene->getFogData().color : ColorF(0, 0, 0, 1);
      if (fog != mLastFogColor)
      {
         mLastFogColor = fog;
         buildGeometry();
      }
      // Tested again because buildGeometry has just replaced the instance if the colour changed,
      // and may have left it null.
      if (mFogBandMatInstance && mFogBandVertexBuffer)
         draw(mFogBandMatInstance, *mMatrixSet, state, data, mFogBandVertexBuffer, 16);
   }
}
