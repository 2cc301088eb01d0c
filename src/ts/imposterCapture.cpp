/*
 * Draws a shape through a private render pass into offscreen targets, reads the results back to
 * the CPU and turns them into colour and normal bitmaps. begin builds the targets, the pass with
 * its mesh bin and the scene state, and replaces the device's view; capture reuses them for as
 * many directions as wanted; end gives the view back and frees them. Within capture the mesh bin's
 * material override picks the variant to draw with, which a hook on the material instance makes
 * once and keeps. Three renders feed one capture: two go to composeColor, the third becomes the
 * normal picture after a channel shuffle.
 */
#include "ts/imposterCapture.h"

#include "console/sim.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "materials/customMaterial.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "shaderGeneration/featureType.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
/// The two variants of a material instance the capture draws with: flat diffuse colour and normals.
class ImposterCaptureMaterialHook : public MatInstanceHook
{
public:
   // The hook owns both variants; either may be null, which delete accepts.
   ~ImposterCaptureMaterialHook() override
   {
      delete mDiffuse;
      delete mNormal;
   }
   const MatHookTypeId& getHookType() const override { return hookType(); }
   static const MatHookTypeId& hookType()
   {
      // A function-local static gives all hooks of this class one id, built on first use.
      // forInstance finds a hook by this id and casts the result without a check, so no other hook
      // class may use the same name.
      static const MatHookTypeId id("ImposterCapture");
      return id;
   }

   /// The hook of an instance, made and attached on first use.
   static ImposterCaptureMaterialHook* forInstance(MatInstance* instance)
   {
      if (auto* hook = static_cast<ImposterCaptureMaterialHook*>(instance->findHook(hookType())))
         return hook;
      auto* hook = new ImposterCaptureMaterialHook();
      instance->attachHook(hook);
      // The hook is attached even if init ends up making no variant. Later calls then find it and
      // return the same null variants instead of trying to build them again for each draw.
      hook->init(instance);
      return hook;
   }

   MatInstance* diffuse() const { return mDiffuse; }
   MatInstance* normal() const { return mNormal; }

private:
   // Works on the feature set while a variant's features are chosen: a request for normal output
   // is carried into the result, and forward shading is added to both variants.
   static void adjustFeatures(ProcessedMaterial*, U32, ShaderFeatureSet& out,
                              const ShaderFeatureSet& requested)
   {
      if (requested.contains(MFT_NormalsOut))
         out.insert(MFT_NormalsOut);
      out.insert(MFT_ForwardShading);
   }

   // Returns a new instance of the source's material with the given features, or null when there
   // is no material or manager, or when the features cannot be set up. The source's vertex format
   // is reused because the variant draws the same vertex data. The caller owns the result.
   static MatInstance* makeVariant(MatInstance* source, const ShaderFeatureSet& features)
   {
      Material* material = source->getMaterial();
      MaterialManager* manager = MaterialManager::get();
      if (!material || !manager)
         return nullptr;
      MatInstance* variant = manager->instanceFromName(material->getName() ? material->getName() : "");
      // An unnamed material is looked up as "", and a lookup may give nothing; the instance then
      // comes from the material itself.
      if (!variant)
         variant = material->newMatInstance();
      if (!variant)
         return nullptr;
      // Set before initFeatures, so that the adjustment is in place when the features are worked
      // out.
      variant->setFeatureAdjust(ProcessedMaterial::FeatureAdjust(&adjustFeatures));
      if (!variant->initFeatures(features, source->builtVertexFormat()))
      {
         delete variant;
         return nullptr;
      }
      return variant;
   }

   void init(MatInstance* instance)
   {
      // Custom materials get no variants: both pointers stay null, and the override functions
      // return null for them.
      if (dynamic_cast<CustomMaterial*>(instance->getMaterial()))
         return;
      ShaderFeatureSet features;
      for (const MaterialFeatureType* type :
           {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_OverlayMap, &MFT_DetailMap, &MFT_DiffuseColor,
            &MFT_AlphaTest, &MFT_IsTranslucent})
         features.insert(*type);
      mDiffuse = makeVariant(instance, features);
      // The same set is extended, so the normal variant has all the features of the diffuse one
      // plus these three. The diffuse variant must therefore be made before these inserts.
      features.insert(MFT_IsDXTnm);
      features.insert(MFT_NormalMap);
      features.insert(MFT_NormalsOut);
      mNormal = makeVariant(instance, features);
   }

   MatInstance* mDiffuse = nullptr;
   MatInstance* mNormal = nullptr;
};

// Given to the mesh bin as its material override for the black and white renders. The result is
// null for a null instance and also for one whose variant could not be made.
MatInstance* diffuseOverride(MatInstance* instance)
{
   return instance ? ImposterCaptureMaterialHook::forInstance(instance)->diffuse() : nullptr;
}

MatInstance* normalOverride(MatInstance* instance)
{
   return instance ? ImposterCaptureMaterialHook::forInstance(instance)->normal() : nullptr;
}

// The first mesh bin of the pass, or null if it has none; begin adds exactly one.
RenderMeshMgr* meshBinOf(RenderPassManager* pass)
{
   for (S32 i = 0; i < pass->getManagerCount(); i++)
      if (auto* bin = dynamic_cast<RenderMeshMgr*>(pass->getManager(i)))
         return bin;
   return nullptr;
}
} // namespace

ImposterCapture::ImposterCapture() = default;

ImposterCapture::~ImposterCapture()
{
   if (mBegun)
      end();
}

// Fails before touching the device or any member, so a false result needs no end. After a true
// result the device keeps the capture's viewport and projection until end, which must run before
// another begin.
bool ImposterCapture::begin(TSShapeInstance* instance, S32 detail, U32 size, F32 radius,
                            const Point3F& center)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !instance || size == 0)
      return false;
   mInstance = instance;
   mDetail = detail;
   mSize = size;
   mRadius = radius;
   mCenter = center;

   const char* where = "%s() - (line %d)";
   mBlackTarget.assignNew(size, size, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile,
                          String::formatted(where, "ImposterCapture::begin", 356));
   mWhiteTarget.assignNew(size, size, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile,
                          String::formatted(where, "ImposterCapture::begin", 357));
   mNormalTarget.assignNew(size, size, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile,
                           String::formatted(where, "ImposterCapture::begin", 358));
   // A depth surface of the pictures' size: a framebuffer cannot pair the window's depth buffer
   // with colour textures of another size.
   mDepth.assignNew(size, size, GFXFormatD24S8, &GFXDefaultZTargetProfile,
                    String::formatted(where, "ImposterCapture::begin", 359));
   // Three bytes a pixel are enough, since composeColor reads red, green and blue alone. Both
   // images are reused by later captures.
   mBlackImage = std::make_unique<GBitmap>(size, size, false, GFXFormatR8G8B8);
   mWhiteImage = std::make_unique<GBitmap>(size, size, false, GFXFormatR8G8B8);

   // The caller's view comes back at end: pictures are often taken in the middle of a frame.
   mSavedViewport = device->viewport();
   mSavedFrustum = device->frustumCopy();
   mSavedProjection = device->projectionMatrix();
   device->applyViewport(RectI(0, 0, S32(size), S32(size)));
   // Planes at plus and minus radius make the picture span exactly 2 × radius. capture puts the
   // centre 10 radii from the camera, so a shape of radius 2 lies at depths 18 to 22, between the
   // planes at 1 and 40.
   device->applyOrthoPlanes(-radius, radius, -radius, radius, 1.0f, 20.0f * radius, false);
   // Read back after the planes are applied; capture hands this matrix to the render pass for each
   // direction.
   mProjection = device->projectionMatrix();

   mRenderPass = new RenderPassManager();
   mRenderPass->registerWithSimNamed("DiffuseRenderPass");
   auto* bin = new RenderMeshMgr();
   bin->registerWithSim();
   mRenderPass->addManager(bin);
   // renderToTexture binds targets on top of this level, and the single pop in end brings the
   // caller's target back.
   device->pushTargetStack();
   mTarget = device->newTextureTarget();
   // Copies the frustum and viewport from the device, so it has to follow the two apply calls
   // above.
   const SceneViewState view(device->frustumCopy(), device->viewport(), MatrixF(), mProjection);
   mState = std::make_unique<SceneRenderState>(nullptr, SPT_Diffuse, view, mRenderPass, false);
   mOptions = TSRenderOptions();
   mOptions.sceneState = mState.get();
   mBegun = true;
   return true;
}

// Both output pointers are set before the check for a running capture, so the caller receives two
// bitmaps to free even when nothing is drawn.
void ImposterCapture::capture(const MatrixF& rotation, GBitmap** colorOut, GBitmap** normalOut)
{
   GFXDevice* device = GFXDevice::get();
   *colorOut = new GBitmap(mSize, mSize, false, GFXFormatR8G8B8A8);
   *normalOut = new GBitmap(mSize, mSize, false, GFXFormatR8G8B8A8);
   if (!mBegun || !device)
      return;
   const RectI savedViewport = device->viewport();
   const MatrixF savedView = device->viewMatrix();
   const MatrixF savedProjection = device->projectionMatrix();
   device->pushWorldMatrix();

   MatrixF world = rotation;
   MatrixF offset;
   // The offset applies first: it moves the shape's centre to the origin, and the rotation then
   // turns the shape about that centre. The other order would swing an off-centre shape out of the
   // picture.
   offset.setPosition(-mCenter);
   world.mul(offset);
   device->setWorldMatrix(world);
   // The camera stands 10 radii away, looking at the shape's centre.
   const MatrixF camera(EulerAnglesF(F32(M_PI) / 2.0f, 0.0f, F32(M_PI)),
                        Point3F(0.0f, 0.0f, -10.0f * mRadius));
   mRenderPass->storeSceneMatrix(false, camera);
   mRenderPass->storeSceneMatrix(true, mProjection);

   RenderMeshMgr* bin = meshBinOf(mRenderPass);
   mRenderPass->removeAllObjects();
   if (bin)
      bin->setMatOverrideDelegate(RenderBinManager::MaterialOverride(&diffuseOverride));
   renderToTexture(mBlackTarget, mBlackImage.get(), ColorI(0, 0, 0, 0), false);
   renderToTexture(mWhiteTarget, mWhiteImage.get(), ColorI(255, 255, 255, 255), false);
   // Drops what the colour renders queued before the bin switches to the normal variant.
   mRenderPass->removeAllObjects();
   if (bin)
      bin->setMatOverrideDelegate(RenderBinManager::MaterialOverride(&normalOverride));
   renderToTexture(mNormalTarget, *normalOut, ColorI(0, 0, 0, 0), true);
   // An empty delegate removes the override, so the bin no longer refers to the capture's
   // variants.
   if (bin)
      bin->setMatOverrideDelegate(RenderBinManager::MaterialOverride());

   composeColor(*mBlackImage, *mWhiteImage, **colorOut);
   U8* normals = (*normalOut)->getBits(0);
   for (U32 i = 0; i < mSize * mSize; i++)
   {
      // Blue moves to alpha and is then cleared, so the copy must come first. A pixel (10, 20,
      // 200, 255) becomes (10, 20, 0, 200).
      normals[i * 4 + 3] = normals[i * 4 + 2];
      normals[i * 4 + 2] = 0;
   }

   device->popWorldMatrix();
   device->applyViewport(savedViewport);
   device->setViewMatrix(savedView);
   device->setProjectionMatrix(savedProjection);
}

// One render: attach the colour texture and the shared depth surface, clear, queue the shape's
// detail, run the pass and read the pixels back. Without a texture the image is left as it was.
// Clearing depth to 1 lets the next render draw over the same geometry again.
void ImposterCapture::renderToTexture(GFXTexHandle& target, GBitmap* image, const ColorI& clear, bool normals)
{
   (void)normals;
   GFXDevice* device = GFXDevice::get();
   device->beginDebugEvent(ColorI(0, 255, 0), "ImposterCapture_RenderToTexture");
   mTarget->attachTexture(GFXTextureTarget::Color0, target);
   mTarget->attachTexture(GFXTextureTarget::DepthStencil, mDepth);
   device->bindRenderTarget(mTarget);
   device->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, clear, 1.0f, 0);
   mInstance->renderDetail(mOptions, mDetail, 1.0f);
   mRenderPass->runPass(mState.get());
   device->flushRenderTarget();
   if (target.get())
      target->readIntoBitmap(image);
   device->endDebugEvent();
}

void ImposterCapture::end()
{
   if (!mBegun)
      return;
   // Cleared first, so a second end, or the destructor after an explicit end, does nothing.
   mBegun = false;
   if (GFXDevice* device = GFXDevice::get())
   {
      device->popTargetStack();
      device->applyViewport(mSavedViewport);
      if (mSavedFrustum)
         device->applyFrustum(*mSavedFrustum, false);
      // Comes last because applying a frustum also changes the device's projection; the saved
      // matrix then has the final word.
      device->setProjectionMatrix(mSavedProjection);
   }
   mBlackTarget = nullptr;
   mWhiteTarget = nullptr;
   mNormalTarget = nullptr;
   mDepth = nullptr;
   // The scene state was built with a pointer to the render pass, so it goes before the pass is
   // deleted.
   mState.reset();
   if (mRenderPass)
   {
      // Runs backwards because removing a bin shortens the list. Each bin leaves the pass before
      // it is deleted, so the pass does not keep a pointer to it.
      for (S32 i = mRenderPass->getManagerCount() - 1; i >= 0; i--)
         if (RenderBinManager* bin = mRenderPass->getManager(i))
         {
            mRenderPass->removeManager(bin);
            bin->deleteObject();
         }
      mRenderPass->deleteObject();
      mRenderPass = nullptr;
   }
   mBlackImage.reset();
   mWhiteImage.reset();
   mInstance = nullptr;
   mTarget = nullptr;
}

// Both inputs must have the same size and be square, as the width serves for both sides; out needs
// four bytes a pixel.
void ImposterCapture::composeColor(const GBitmap& black, const GBitmap& white, GBitmap& out)
{
   const U32 size = black.getWidth();
   const U32 blackBytes = black.getBytesPerPixel();
   const U32 whiteBytes = white.getBytesPerPixel();
   std::vector<U8> composed(size_t(size) * size * 4, 0);
   for (U32 i = 0; i < size * size; i++)
   {
      const U8* b = black.getBits(0) + i * blackBytes;
      const U8* w = white.getBits(0) + i * whiteBytes;
      // An opaque pixel looks the same over both backgrounds and gives 765 (3 × 255); an empty one
      // gives 0 - 765 + 765 = 0. For black (100, 50, 0) and white (228, 178, 128) the sum is 150 -
      // 534 + 765 = 381, so alpha is 127 and the colour, divided by 0.498, becomes (200, 100, 0).
      const S32 s = (S32(b[0]) + b[1] + b[2]) - (S32(w[0]) + w[1] + w[2]) + 765;
      U8* c = &composed[size_t(i) * 4];
      if (s <= 0)
         continue;
      const F32 a = F32(s) / 765.0f;
      // The render over black holds colour already multiplied by alpha; dividing undoes that. The
      // clamp catches results that rounding pushes above 255.
      for (U32 k = 0; k < 3; k++)
         c[k] = U8(std::min(255.0f, F32(b[k]) / a));
      c[3] = U8(std::min(255, s / 3));
   }

   // Transparent pixels take the mean colour of the opaque ones within six rows and columns, so
   // filtering at the picture's edge does not pull in black.
   U8* target = out.getBits(0);
   for (U32 y = 0; y < size; y++)
      for (U32 x = 0; x < size; x++)
      {
         const U8* c = &composed[(size_t(y) * size + x) * 4];
         U8* o = target + (size_t(y) * size + x) * 4;
         // 84 is the cut between transparent and opaque: alpha 85 and up is kept unchanged,
         // anything lower ends as 0.
         if (c[3] > 84)
         {
            std::memcpy(o, c, 4);
            continue;
         }
         U32 sum[3] = {0, 0, 0};
         U32 count = 0;
         const S32 last = S32(size) - 2;
         for (S32 yy = std::max(0, S32(y) - 6); yy <= std::min(last, S32(y) + 6); yy++)
            for (S32 xx = std::max(0, S32(x) - 6); xx <= std::min(last, S32(x) + 6); xx++)
            {
               // Neighbours are read from the separate composed buffer, not from out, so pixels
               // already filled in do not spread further.
               const U8* n = &composed[(size_t(yy) * size + U32(xx)) * 4];
               if (n[3] <= 84)
                  continue;
               sum[0] += n[0];
               sum[1] += n[1];
               sum[2] += n[2];
               count++;
            }
         // With opaque neighbours of red 200 and 100 the pixel gets red 150. Without any it
         // becomes black; alpha is 0 in both cases.
         for (U32 k = 0; k < 3; k++)
            o[k] = count ? U8(sum[k] / count) : 0;
         o[3] = 0;
      }
}
