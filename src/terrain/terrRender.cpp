// TerrainBlock's drawing: the cell tree, the per-layer and layer textures, the base texture and
// its cache beside the terrain file, and the render submission that picks each cell's material.

#include "terrain/terrainBlock.h"

#include "console/console.h"
#include "console/sim.h"
#include "core/stream/fileStream.h"
#include "core/stream/replacementFileStream.h"
#include "core/volume.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/materialManager.h"
#include "materials/shaderData.h"
#include "math/mLazyMatrixSet.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderTerrainMgr.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/zones/sceneZoneSpaceManager.h"
#include "terrain/terrCell.h"
#include "terrain/terrCellMaterial.h"
#include "terrain/terrMaterial.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The texels hold layer indices, not colours, so a reduced copy would give wrong layers. The
// profile is dynamic because rebuildLayerTexture locks the texture and refills it.
GFX_ImplementTextureProfile(TerrainLayerTexProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::NoDownscale | GFXTexProfile::Dynamic, GFXTexProfile::NONE);

// Everything that exists only while the block can be drawn. setUpRendering creates it and
// tearDownRendering deletes it; a null mRender means that rendering is not set up.
struct TerrainBlock::RenderData
{
   ~RenderData()
   {
      // The cell tree and the two materials are owned here. The shader comes from ShaderData and
      // is not deleted.
      delete root;
      delete baseMaterial;
      delete defaultMaterial;
   }

   TerrCell* root = nullptr;
   GFXPrimBufferRef sharedIndices;
   // One entry per layer, at the layer's index. A null entry is a layer without a material or
   // diffuse map, and base texture painting skips it.
   Vector<GFXTexHandle> layerTextures;
   GFXShader* baseShader = nullptr;
   StrongRefPtr<GFXShaderConstBuffer> baseConsts;
   GFXShaderConstHandle* texScaleHandle = nullptr;
   GFXShaderConstHandle* texIdHandle = nullptr;
   GFXShaderConstHandle* layerSizeHandle = nullptr;
   GFXTextureTargetRef baseTarget;
   GFXStateBlockRef baseState;
   // The largest detail distance among the layers that have a detail map, 0 when none has one.
   // submitRenderInstances uses it to choose between detailed and base materials.
   F32 largestDetailDistance = 0.0f;
   // Borrowed pointers into the tree under root, so the list has to be emptied whenever that tree
   // is replaced.
   Vector<TerrCell*> debugCells;
   MatInstance* defaultMaterial = nullptr;
   TerrainCellMaterial* baseMaterial = nullptr;
};

namespace
{
/// The cells the current submission draws (main thread only).
Vector<TerrCell*> gVisibleCells;

// Gives the smallest power of two that is not below the size, capped by the card's limit. 1000
// becomes 1024, 0 becomes 4, and 3000 becomes 4096 and then 2048 on a card limited to 2048.
U32 roundedBaseSize(U32 size)
{
   U32 raised = 4;
   if (size != 0)
   {
      raised = 1;
      // The second test stops at the highest bit. One more shift would make the value 0, and for
      // sizes above 0x80000000 the loop would never end.
      while (raised < size && raised < 0x80000000u)
         raised <<= 1;
   }
   U32 limit = 1024;
   if (GFXDevice::get() && GFXDevice::get()->cardProfiler())
      limit = GFXDevice::get()->cardProfiler()->queryOrDefault("maxTextureSize", 1024);
   return std::min(raised, limit);
}

/// The painted texture as a DXT1 DDS file with mip levels, written so that a failure keeps the
/// old file.
void writeBaseTexCache(GFXTextureObject* texture, U32 size, const String& path)
{
   GBitmap bitmap(size, size, false, GFXFormatR8G8B8A8);
   // When the texture cannot be read back nothing has been opened yet, so an existing cache file
   // is untouched.
   if (!texture->readIntoBitmap(&bitmap))
      return;
   bitmap.extrudeMipLevels();
   DDSFile* dds = DDSFile::createFromBitmap(&bitmap);
   if (!dds)
      return;
   // The conditions below run in order: the file is opened only after compression has worked, and
   // commit is reached only after a complete write.
   ReplacementFileStream stream;
   // A cache that cannot be written is skipped: the texture is then painted in memory.
   if (dds->compressToDXT(GFXFormatDXT1) && stream.openReplacing(path.chars()) && dds->write(stream))
   {
      if (!stream.commit())
         Con::errorPrintf("TerrainBlock::regenerateBaseTexture - could not write '%s'", path.chars());
   }
   delete dds;
}

/// The cache read afresh (never through the texture cache, which may hold an older file): a file
/// that does not read whole as a square DXT1 texture is not used.
GFXTexHandle readBaseTexCache(const String& path)
{
   FileStream stream;
   if (!stream.openPath(path.chars(), Korvex::FS::File::Read))
      return GFXTexHandle();
   DDSFile* dds = new DDSFile;
   // Format and size are looked at only after the read has succeeded. Any failed test leads to the
   // branch that deletes the DDS object and returns an empty handle.
   const bool whole =
       dds->read(stream, 0) && dds->getFormat() == GFXFormatDXT1 && dds->getWidth() == dds->getHeight();
   GFXTextureManager* textures = GFXDevice::get() ? GFXDevice::get()->getTextureManager() : nullptr;
   if (!whole || !textures)
   {
      delete dds;
      return GFXTexHandle();
   }
   return GFXTexHandle(textures->createTexture(dds, &GFXDefaultStaticDiffuseProfile, true));
}

/// The terrain bin draws shadow passes through the block's override material instance.
bool prepareOverridePass(MatInstance* material, const SceneRenderState* state, const SceneData& data,
                         U32 pass)
{
   // The hook receives a const state while preparePass takes a mutable one, hence the cast.
   return material->preparePass(const_cast<SceneRenderState*>(state), data, pass);
}

void applyOverrideDraw(MatInstance* material, const SceneRenderState* state, const SceneData& data,
                       const MatrixF& objectToWorld)
{
   SceneRenderState* current = const_cast<SceneRenderState*>(state);
   RenderPassManager* pass = current ? current->getRenderPass() : nullptr;
   if (!pass)
      return;
   LazyMatrixSet& matrices = pass->matrixSet();
   // The object transform has to be in the matrix set before applyTransforms, which takes its
   // matrices from there.
   matrices.setSource(LazyMatrixSet::M0, objectToWorld);
   material->applyTransforms(matrices, current);
   material->applySceneConstants(current, data);
}

// Its constructor hands the two functions above to RenderTerrainMgr. The global below runs it
// during static initialisation, so no set-up call is needed.
struct OverrideOpsInstaller
{
   OverrideOpsInstaller()
   {
      RenderTerrainMgr::OverrideMaterialOps ops;
      ops.preparePass = &prepareOverridePass;
      ops.applyDraw = &applyOverrideDraw;
      RenderTerrainMgr::setOverrideMaterialOps(ops);
   }
};
OverrideOpsInstaller gOverrideOpsInstaller;

// Constants the shader does not have are skipped, so callers need not test their handles first.
void setConst(GFXShaderConstBuffer* buffer, GFXShaderConstHandle* handle, F32 value)
{
   if (buffer && handle && handle->isValid())
      buffer->setFloat(handle, value);
}
} // namespace

TerrCell* TerrainBlock::rootCell() const
{
   return mRender ? mRender->root : nullptr;
}

F32 TerrainBlock::largestDetailDistance() const
{
   return mRender ? mRender->largestDetailDistance : 0.0f;
}

const Vector<TerrCell*>& TerrainBlock::debugCells() const
{
   // The function returns a reference, so it needs an empty list that outlives the call when there
   // is no render data.
   static const Vector<TerrCell*> none;
   return mRender ? mRender->debugCells : none;
}

String TerrainBlock::baseTexCachePath() const
{
   // The cache sits beside the terrain file: "levels/hill.ter" gives "levels/hill_basetex.dds".
   Korvex::Path path(mTerrainFileName);
   path.setFileNamePart(path.fileNamePart() + "_basetex");
   path.setExtensionPart("dds");
   return path.fullPathString();
}

// --- set-up --------------------------------------------------------------------------------------

void TerrainBlock::setUpRendering()
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !file())
      return;
   // Dropping earlier render data first lets this be called again without connecting the signals
   // twice or leaking the old tree.
   tearDownRendering();
   mRender = new RenderData;
   // Maps of 64 samples or fewer have no cells below the root, and so draw nothing.
   mRender->root = TerrCell::buildTree(this);
   TerrCell::buildSharedIndices(mRender->sharedIndices);
   // Each signal connected in this method is disconnected in tearDownRendering; a new connection
   // needs its counterpart there.
   GFXTextureManager::eventSignal().insertByOrder(this, &TerrainBlock::onTextureEvent);
   if (MaterialManager* materials = MaterialManager::get())
      materials->flushSignal().insertByOrder(this, &TerrainBlock::onMaterialsFlushed);

   // These two calls come before any painting: the first loads the diffuse textures and the second
   // fills the layer index texture, and regenerateBaseTexture draws from both.
   updateMaterials();
   rebuildLayerTexture();

   // The cache is trusted only when it is newer than the terrain file and loads.
   const Korvex::Path cache(baseTexCachePath());
   const Korvex::Path terrain(mTerrainFileName);
   // The times are compared only when the cache exists. A result of 0 passes too, so equal times
   // count as fresh.
   const bool fresh = Korvex::FS::fileExists(cache) && Korvex::FS::compareModifiedTimes(terrain, cache) <= 0;
   if (!fresh || !loadBaseTexCache(cache.fullPathString()))
   {
      // With true the painted texture goes to the file and not into mBaseTex, so it is loaded from
      // there afterwards. If that fails mBaseTex stays null, and the next submission that gets as
      // far as its base texture step paints it in memory.
      regenerateBaseTexture(true);
      loadBaseTexCache(cache.fullPathString());
   }
   // This follows updateMaterials, which drops the cells' materials; warming them earlier would be
   // wasted.
   mRender->root->warmMaterials();
   mTerrainZoningDirty = true;
   SceneZoneSpaceManager::zoningChangedSignal().insertByOrder(this, &TerrainBlock::onZoningChanged, 0.5f);
}

// Only a flag is set here; the zones are refreshed at the next submission. Signals from the zone
// manager of another scene are ignored.
void TerrainBlock::onZoningChanged(SceneZoneSpaceManager* zoneManager)
{
   SceneManager* scene = getSceneManager();
   if (rootCell() && scene && scene->getZoneManager() == zoneManager)
      mTerrainZoningDirty = true;
}

void TerrainBlock::rebuildCells()
{
   if (!mRender || !file())
      return;
   delete mRender->root;
   mRender->root = TerrCell::buildTree(this);
   // The list may still point at cells of the deleted tree, and renderDebugCells would follow
   // those pointers.
   mRender->debugCells.clear();
   mTerrainZoningDirty = true;
   mRender->root->warmMaterials();
}

void TerrainBlock::tearDownRendering()
{
   if (!mRender)
      return;
   // The handlers are disconnected before the data goes, so no signal reaches the block through a
   // connection made by setUpRendering.
   SceneZoneSpaceManager::zoningChangedSignal().removeDelegate(this, &TerrainBlock::onZoningChanged);
   GFXTextureManager::eventSignal().removeDelegate(this, &TerrainBlock::onTextureEvent);
   if (MaterialManager* materials = MaterialManager::get())
      materials->flushSignal().removeDelegate(this, &TerrainBlock::onMaterialsFlushed);
   delete mRender;
   mRender = nullptr;
   mBaseTex = nullptr;
   mLayerTex = nullptr;
}

bool TerrainBlock::loadBaseTexCache(const String& path)
{
   // The result is held in a local handle first, so a failed load leaves the current mBaseTex in
   // place.
   GFXTexHandle loaded = readBaseTexCache(path);
   if (!loaded)
      return false;
   mBaseTex = loaded;
   return true;
}

void TerrainBlock::updateMaterials()
{
   if (!mRender)
      return;
   const U32 count = materialCount();
   // The list is sized to the layer count so that an index means the same layer here, in the layer
   // texture and in the painting loop.
   mRender->layerTextures.setSize(count);
   mRender->largestDetailDistance = 0.0f;
   for (U32 i = 0; i < count; i++)
   {
      TerrainMaterial* material = materialAt(i);
      GFXTexHandle& texture = mRender->layerTextures[i];
      if (!material || material->getDiffuseMap().byteLength() == 0)
         texture = nullptr;
      else
         texture.assignFromFile(material->getDiffuseMap(), &GFXDefaultStaticDiffuseProfile,
                                "TerrainBlock::_updateMaterials() - DiffuseMap");
      // A layer without a detail map does not extend the range. With detail maps at distances 50
      // and 200 and a third layer at 900 without one, the result is 200.
      if (material && material->getDetailMap().byteLength() != 0)
         mRender->largestDetailDistance =
             std::max(mRender->largestDetailDistance, material->getDetailDistance());
   }
   // The cells' materials were made for the previous layer settings, so they are dropped along
   // with them.
   if (mRender->root)
      mRender->root->dropMaterials();
}

// Packs four layer indices into each texel: the point itself, the next one in x, the next one in y
// and the diagonal one. The existing texture is reused while its size still matches the grid.
void TerrainBlock::rebuildLayerTexture()
{
   const TerrainFile* data = file();
   if (!data || !GFXDevice::get())
      return;
   const U32 n = data->getSize();
   if (!mLayerTex || mLayerTex->getWidth() != n || mLayerTex->getHeight() != n)
      mLayerTex = GFXTexHandle::fromSize(n, n, GFXFormatR8G8B8A8, &TerrainLayerTexProfile,
                                         "TerrainBlock::mLayerTex", 1);
   if (!mLayerTex)
      return;
   GFXLockedRect* locked = mLayerTex->lock(0);
   if (!locked || !locked->bits)
      return;
   const U32 total = n * n;
   // Indices past the last point give the fallback, which is the point's own layer.
   auto layerAt = [&](U32 i, U32 fallback)
   { return i < total ? data->getLayerIndex(i % n, i / n) : fallback; };
   U8* out = locked->bits;
   // With n = 256, i = 300 is point (44, 1). Its texel takes the layers at 300, 301, 556 and 557,
   // which are the points (44, 1), (45, 1), (44, 2) and (45, 2).
   for (U32 i = 0; i < total; i++)
   {
      const U8 here = data->getLayerIndex(i % n, i / n);
      out[i * 4 + 0] = here;
      out[i * 4 + 1] = U8(layerAt(i + 1, here));
      out[i * 4 + 2] = U8(layerAt(i + n, here));
      out[i * 4 + 3] = U8(layerAt(i + n + 1, here));
   }
   mLayerTex->unlockLevel(0);
   // Cleared only after a complete refill; the early returns above leave the flag as it was.
   mLayerTextureDirty = false;
}

// --- base texture --------------------------------------------------------------------------------

bool TerrainBlock::initBaseShader()
{
   // Runs on the first painting, and again on later ones as long as no shader has been obtained.
   // False means that nothing can be painted yet.
   ShaderData* data = Sim::lookupObjectOf<ShaderData>("TerrainBlendShader");
   GFXDevice* device = GFXDevice::get();
   if (!data || !device || !mRender)
      return false;
   mRender->baseShader = data->shaderForMacros();
   if (!mRender->baseShader)
      return false;
   mRender->baseConsts = mRender->baseShader->newConstantBuffer();
   mRender->texScaleHandle = mRender->baseShader->handleByName("$texScale");
   mRender->texIdHandle = mRender->baseShader->handleByName("$texId");
   mRender->layerSizeHandle = mRender->baseShader->handleByName("$layerSize");
   mRender->baseTarget = device->newTextureTarget();

   GFXRenderStateDesc desc;
   desc.samplersDefined = true;
   // Sampler 0 reads the layer index texture. Filtering would blend indices, and halfway between
   // layers 2 and 4 it would report layer 3.
   desc.samplers[0] = GFXSamplerDesc::clampPoint();
   desc.samplers[1] = GFXSamplerDesc();
   desc.setDepthTest(false, false);
   // The layers are drawn one after another into the same target, so each is blended by its alpha
   // over those already there.
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.setCulling(GFXCullNone);
   mRender->baseState = device->stateBlockFor(desc);
   return true;
}

// Paints all layers into one square texture, one full quad per layer. With writeCache the result
// goes only to the cache file; otherwise it becomes mBaseTex.
void TerrainBlock::regenerateBaseTexture(bool writeCache)
{
   if (!mRender || (!mRender->baseShader && !initBaseShader()) || !mRender->baseTarget)
      return;
   GFXDevice* device = GFXDevice::get();
   // This can be called during set-up or in the middle of a frame, so a frame is started, and
   // finished at the end, only when none is running.
   const bool startedFrame = !device->isInScene();
   if (startedFrame)
      device->startRender();
   device->beginDebugEvent(ColorI(255, 0, 0, 255), "TerrainBlock_UpdateBaseTexture");
   {
      GFXMatrixStateGuard matrices;
      const U32 size = roundedBaseSize(mBaseTexSize);

      GFXVertBufferRef quad;
      quad.allocate(device, 4, GFXVertexPT::format(), sizeof(GFXVertexPT), GFXBufferKindVolatile);
      if (quad)
      {
         void* locked = nullptr;
         quad->lock(0, 4, &locked);
         GFXVertexPT* corners = static_cast<GFXVertexPT*>(locked);
         // Clip space runs from -1 to 1 over the target, so one pixel is 2 / size wide. A pixel
         // centre offset of 0.5 at size 1024 shifts the quad by about 0.00098, which lines texels
         // up with pixels.
         const F32 o = 2.0f * device->pixelCenterOffset() / F32(size);
         const Point3F positions[4] = {Point3F(-1.0f - o, -1.0f + o, 0.0f),
                                       Point3F(-1.0f - o, 1.0f + o, 0.0f), Point3F(1.0f - o, 1.0f + o, 0.0f),
                                       Point3F(1.0f - o, -1.0f + o, 0.0f)};
         // The v coordinate runs the other way under OpenGL, so the two coordinate sets mirror
         // each other vertically.
         const bool openGL = device->adapterKind() == OpenGL;
         const Point2F coords[4] = {
             openGL ? Point2F(0, 0) : Point2F(0, 1), openGL ? Point2F(0, 1) : Point2F(0, 0),
             openGL ? Point2F(1, 1) : Point2F(1, 0), openGL ? Point2F(1, 0) : Point2F(1, 1)};
         for (U32 i = 0; i < 4; i++)
            corners[i].point = positions[i], corners[i].texCoord = coords[i];
         quad->unlock();
      }

      GFXTexHandle target = mBaseTex;
      GFXTextureObject* current = mBaseTex.get();
      // Only a render target of the right format and size can be painted again. A texture loaded
      // from the DXT1 cache does not qualify and is replaced by a new target.
      const bool reusable = current && current->getProfile() && current->getProfile()->isRenderTarget() &&
                            current->getFormat() == GFXFormatR8G8B8A8 && current->getWidth() == size &&
                            current->getHeight() == size;
      if (!reusable)
         target = GFXTexHandle::fromSize(size, size, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile,
                                         "TerrainBlock::regenerateBaseTexture", 1);

      if (quad && target)
      {
         // The caller's render target is saved here and comes back with popTargetStack, which
         // matters when painting happens during a submission.
         device->pushTargetStack();
         device->applyShader(mRender->baseShader);
         device->bindShaderConstBuffer(mRender->baseConsts);
         device->applyStateBlock(mRender->baseState);
         device->bindVertexBuffer(quad);
         mRender->baseTarget->attachTexture(GFXTextureTarget::Color0, target);
         mRender->baseTarget->attachTexture(GFXTextureTarget::DepthStencil, nullptr);
         device->bindRenderTarget(mRender->baseTarget);
         device->applyViewport(RectI(0, 0, S32(size), S32(size)));
         device->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 0), 1.0f, 0);
         device->bindTexture(0, mLayerTex);
         setConst(mRender->baseConsts, mRender->layerSizeHandle,
                  mLayerTex ? F32(mLayerTex->getWidth()) : 0.0f);

         for (U32 i = 0; i < mRender->layerTextures.size(); i++)
         {
            // The loop index is also the layer number given to the shader, so empty layers are
            // skipped without renumbering the rest.
            if (!mRender->layerTextures[i])
               continue;
            TerrainMaterial* material = materialAt(i);
            const F32 diffuseSize = material ? material->getDiffuseSize() : 0.0f;
            // The scale is how often the diffuse map repeats across the block: a block 2048 units
            // wide with a diffuse size of 500 gives 4.096. A size near zero gives 1 instead of a
            // division by zero.
            const F32 scale = std::fabs(diffuseSize) < 1e-6f ? 1.0f : worldBlockSize() / diffuseSize;
            device->bindTexture(1, mRender->layerTextures[i]);
            if (mRender->baseConsts && mRender->texScaleHandle && mRender->texScaleHandle->isValid())
               mRender->baseConsts->setFloat2(mRender->texScaleHandle, Point2F(scale, -scale));
            setConst(mRender->baseConsts, mRender->texIdHandle, F32(i));
            device->drawPrims(GFXTriangleFan, 0, 2);
         }
         device->applyShader(nullptr);
         device->bindShaderConstBuffer(nullptr);
         device->bindVertexBuffer(nullptr);
         device->popTargetStack();
      }

      // This comes after the target stack is popped, so the texture is no longer the bound target
      // when it is read back.
      if (writeCache && target)
         writeBaseTexCache(target, size, baseTexCachePath());
      else if (target)
         mBaseTex = target;
   }
   device->endDebugEvent();
   if (startedFrame)
      device->finishRender();
}

// --- submission ----------------------------------------------------------------------------------

void TerrainBlock::submitRenderInstances(SceneRenderState* state)
{
   if (!mRender || !mRender->root || !state)
      return;
   // Zones are refreshed before the shadow test below, so a shadow pass also brings them up to
   // date for a block that casts no shadow.
   if (mTerrainZoningDirty)
   {
      mTerrainZoningDirty = false;
      if (SceneManager* scene = getSceneManager())
         mRender->root->refreshZones(scene->getZoneManager());
   }
   if (state->isShadowPass() && !mCastShadows)
      return;

   // The camera is brought into the block's own space, where the cell bounds are kept, so the
   // distances below need no transform per cell.
   const Point3F camera = getRenderWorldTransform().mulP(state->getCameraPosition());

   if (!mRender->defaultMaterial)
      mRender->defaultMaterial = TerrainCellMaterial::shadowInstance();
   // onMaterialsFlushed deletes this material, so it is made again here on the next submission.
   if (!mRender->baseMaterial)
   {
      mRender->baseMaterial = new TerrainCellMaterial;
      mRender->baseMaterial->init(this, 0, false, false, true);
   }
   // Details come before the base texture because updateMaterials reloads the diffuse textures
   // that painting uses.
   if (mDetailsDirty)
   {
      updateMaterials();
      mDetailsDirty = false;
   }
   // The flag is copied first because rebuildLayerTexture clears it, and the base texture still
   // has to follow a layer change.
   const bool layersChanged = mLayerTextureDirty;
   if (!mLayerTex || mLayerTextureDirty)
      rebuildLayerTexture();
   if (layersChanged || !mBaseTex)
   {
      // False keeps the result in memory, so editing layers does not write the cache file on each
      // change.
      regenerateBaseTexture(false);
      mLayerTextureDirty = false;
   }

   // The list is shared by all terrain blocks and keeps its contents between calls, so it has to
   // be emptied before collecting.
   gVisibleCells.clear();
   mRender->root->collectVisibleCells(state, camera, gVisibleCells);
   RenderPassManager* pass = state->getRenderPass();
   if (!pass || gVisibleCells.empty())
      return;

   // One transform serves all cells of this submission; each instance below stores the same
   // pointer.
   MatrixF* objectToWorld = pass->allocUniqueXform(getRenderTransform());
   MatInstance* material = state->resolveMaterial(mRender->defaultMaterial);
   const bool colourPass = state->isDiffusePass() || state->isReflectPass();
   LightManager* lights = LightManager::getActiveLM();
   const F32 detailScale = TerrainBlock::detailScale();

   for (TerrCell* cell : gVisibleCells)
   {
      TerrainRenderInst* inst = pass->allocInst<TerrainRenderInst>();
      inst->type = RenderInstType::Terrain().key();
      if (colourPass && lights)
      {
         LightQuery query;
         // Lights are searched for in world space, so the cell's centre is transformed first. At
         // most four are taken per cell.
         query.init(getRenderTransform().mulP(cell->getBounds().getCenter()),
                    std::max(cell->getRadius(), 0.0f));
         LightInfo* found[4] = {};
         const U32 count = query.getLights(found, 4);
         for (U32 i = 0; i < count; i++)
            inst->lights[i] = found[i];
      }
      GFXVertBufferRef vertices;
      GFXPrimBufferRef indices = mRender->sharedIndices;
      cell->fillDrawPrimitive(inst->primitive, vertices, indices);
      inst->vertexBuffer = vertices.get();
      inst->primitiveBuffer = indices.get();
      inst->overrideMaterial = material;
      inst->objectToWorld = objectToWorld;
      if (colourPass)
      {
         if (state->isReflectPass())
            inst->cellMaterial = mRender->baseMaterial->reflectVariant();
         else
         {
            // A cell gets its own detailed material while the camera is within this reach. With
            // radius 30, detail distance 50 and scale 1 the reach is 80: a camera 70 away gives
            // 4900 < 6400 and the detailed material, one 90 away gives 8100 and the base material.
            const F32 reach =
                (std::max(cell->getRadius(), 0.0f) + mRender->largestDetailDistance) * detailScale;
            const F32 distanceSq = (camera - cell->getBounds().getCenter()).lenSquared();
            inst->cellMaterial = distanceSq < reach * reach ? cell->cellMaterial() : mRender->baseMaterial;
         }
      }
      // The low 32 bits of the material's address serve as the key, so cells that share a material
      // get equal keys and can be sorted together.
      inst->sortKey = U64(uintptr_t(inst->cellMaterial)) & 0xFFFFFFFFu;
      pass->addInstance(inst);
   }
   if (state->isDiffusePass() && Con::readBoolVariable("$TerrainBlock::debugRender", false))
   {
      // The cells are copied because the debug instance is drawn later, when another submission
      // may have refilled the shared list.
      mRender->debugCells = gVisibleCells;
      ObjectRenderInst* debug = pass->allocInst<ObjectRenderInst>();
      debug->type = RenderInstType::Editor().key();
      debug->renderDelegate = ObjectRenderInst::RenderDelegate(this, &TerrainBlock::renderDebugInstance);
      pass->addInstance(debug);
   }
}

void TerrainBlock::renderDebugInstance(ObjectRenderInst*, SceneRenderState*, MatInstance*)
{
   renderDebugCells();
}

void TerrainBlock::renderDebugCells()
{
   if (!mRender)
      return;
   GFXDevice* device = GFXDevice::get();
   device->pushWorldMatrix();
   // Cell bounds are in the block's space, so its transform is applied around the drawing and
   // removed again afterwards.
   device->multiplyWorld(getRenderTransform());
   for (TerrCell* cell : mRender->debugCells)
      cell->drawBoundsDebug();
   // Emptied after drawing, so the pointers are not kept longer than needed; the next debug
   // submission fills the list again.
   mRender->debugCells.clear();
   device->popWorldMatrix();
}

void TerrainBlock::onTextureEvent(GFXTexCallbackCode code)
{
   if (code != GFXTexZombify)
      return;
   // Only a painted base texture is dropped; one loaded from the cache file stays. The next
   // submission finds the null handles and rebuilds the layer texture and the base texture.
   if (mBaseTex && mBaseTex->getProfile() && mBaseTex->getProfile()->isRenderTarget())
      mBaseTex = nullptr;
   mLayerTex = nullptr;
   mLightMapTex = nullptr;
}

void TerrainBlock::onMaterialsFlushed()
{
   if (!mRender)
      return;
   // The cells' materials and the base material are dropped together. The block keeps its tree and
   // textures, and submitRenderInstances makes a new base material.
   if (mRender->root)
      mRender->root->dropMaterials();
   delete mRender->baseMaterial;
   mRender->baseMaterial = nullptr;
}
