/*
 * Gives one scene object a soft shadow, in two stages. refresh() comes first: it places the decal,
 * scores the shadow and passes shader values to the decal's material, and the mValid it leaves
 * decides whether draw() does anything. draw() renders the parent from the light's side into
 * mTexture and hands that texture to the decal. The stages share mRadius, mLightSpace and mDecal,
 * so a draw uses the placement of the last refresh. Shape settings and the filter effect arrive
 * through two function pointers installed from outside; without them, fixed values and an
 * unfiltered texture are used.
 */
#include "lighting/common/projectedShadow.h"

#include "console/console.h"
#include "console/sim.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxFormat.h"
#include "lighting/common/decalManager.h"
#include "lighting/lightManager.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMatHook.h"
#include "materials/customMaterial.h"
#include "materials/matInstance.h"
#include "materials/materialManager.h"
#include "materials/processedMaterial.h"
#include "math/mFrustum.h"
#include "platform/platformTime.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneObject.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

F32 ProjectedShadow::smShadowFilterDistance = 40.0f;
F32 ProjectedShadow::smFadeStartPixelSize = 200.0f;
F32 ProjectedShadow::smFadeEndPixelSize = 35.0f;

namespace
{
ProjectedShadow::ShapeSettingsQuery gShapeSettingsQuery = nullptr;
ProjectedShadow::TextureFilter gTextureFilter = nullptr;

/// Decals of projected shadows do not fade by age.
const U8 ShadowDecalFlags = DECAL_PERMANENT | DECAL_NEEDS_CLIP | DECAL_OWNER_MANAGED;
/// Far plane of the texture render in radii, twice this.
const F32 DepthFactor = 10.0f;
/// Components closer than this count as unchanged.
const F32 ChangeTolerance = 0.0001f;

/// The unit axis least aligned with v, as the tangent and rotation choices share it.
Point3F helperAxis(const Point3F& v)
{
   const F32 x = fabsf(v.x);
   const F32 y = fabsf(v.y);
   const F32 z = fabsf(v.z);
   // For (0, 0, -1) x and y tie at 0, so this test fails and the next one picks the y axis. The
   // chosen axis is never parallel to a non-zero v, so the callers' cross products do not vanish.
   if (y > x && z > x)
      return Point3F(1.0f, 0.0f, 0.0f);
   if (y <= x && z > y)
      return Point3F(0.0f, 1.0f, 0.0f);
   return Point3F(0.0f, 0.0f, 1.0f);
}

Point3F normalised(Point3F v)
{
   // A zero vector comes back unchanged instead of being divided by zero, so a caller that needs a
   // unit vector must handle that case itself.
   const F32 length = v.len();
   return length > 0.0f ? v * (1.0f / length) : v;
}

/// Rotation whose second column is the unit vector 'forward'; the translation stays.
void rotationFromForward(const Point3F& forward, MatrixF* out)
{
   // Two cross products make all three columns perpendicular. Forward (0, 0, -1) gives p (1, 0,
   // 0), right (0, -1, 0) and third column (1, 0, 0).
   const Point3F p = normalised(mCross(forward, helperAxis(forward)));
   const Point3F right = normalised(mCross(forward, p));
   out->setColumn(0, right);
   out->setColumn(1, forward);
   out->setColumn(2, normalised(mCross(right, forward)));
}

bool movedFrom(const Point3F& now, const Point3F& before)
{
   return fabsf(now.x - before.x) >= ChangeTolerance || fabsf(now.y - before.y) >= ChangeTolerance ||
          fabsf(now.z - before.z) >= ChangeTolerance;
}

F32 clampTo(F32 value, F32 low, F32 high)
{
   return std::min(std::max(value, low), high);
}

/// The profile of a name, or null.
GFXTexProfile* profileNamed(const char* name)
{
   for (GFXTexProfile* profile = GFXTexProfile::getHead(); profile; profile = profile->getNext())
      if (profile->getName() == name)
         return profile;
   return nullptr;
}

U32 viewportHeight(const SceneRenderState* state)
{
   // The extent is signed; a negative height becomes 0 here rather than a huge unsigned number.
   const S32 height = state->getCullingState().viewState().viewport.extent.y;
   return height > 0 ? U32(height) : 0;
}
} // namespace

void ProjectedShadow::setShapeSettingsQuery(ShapeSettingsQuery query)
{
   gShapeSettingsQuery = query;
}

void ProjectedShadow::setTextureFilter(TextureFilter filter)
{
   gTextureFilter = filter;
}

ProjectedShadow::ProjectedShadow(SceneObject* parent) : mParent(parent)
{
   // Position and scale start at their present values, but mLastLightDirection starts at zero. The
   // first unit direction therefore always differs from it, which makes the first placement count
   // as a change and get its clipping.
   mLastPosition = parent->getDrawPosition();
   mLastScale = parent->getScale();
   // Owned by this object and deleted in the destructor; the decal only points at it.
   mDecalData = new DecalData;
   mDecalData->skipNormalGeneration = true;

   MatInstance* instance = nullptr;
   if (CustomMaterial* material = Sim::lookupObjectOf<CustomMaterial>("BL_ProjectedShadowMaterial"))
   {
      mDecalData->materialRef = material;
      instance = material->newMatInstance();
   }
   else if (MaterialManager* materials = MaterialManager::get())
      instance = materials->instanceFromName("WarningMaterial");
   // May be null when neither material is found; setDecalParameters() then does nothing.
   mDecalData->materialInstance = instance;
   if (instance && MaterialManager::get())
      instance->initFeatures(MaterialManager::get()->defaultFeatures(), DecalVertex::format());
}

ProjectedShadow::~ProjectedShadow()
{
   // The decal goes before its data block, because its dataBlock points at mDecalData.
   if (mDecal && DecalManager::instance)
      DecalManager::instance->removeDecalInstance(mDecal);
   delete mDecalData;
   mTexture.free();
   mRenderTarget = nullptr;
}

bool ProjectedShadow::shapeSettings(ShapeSettings* out) const
{
   // Without an installed query the answer is false and the settings keep their defaults, so the
   // caller treats the parent as a non-shape.
   return gShapeSettingsQuery && gShapeSettingsQuery(mParent, out);
}

U32 ProjectedShadow::textureSizeFor(F32 requested)
{
   U32 limit = 2048;
   if (GFXDevice* device = GFXDevice::get())
      if (GFXCardProfiler* profiler = device->cardProfiler())
         if (U32 reported = profiler->queryOrDefault("maxTextureSize", 0))
            limit = reported;
   limit = std::max<U32>(limit, 4);
   // A size from a preference or a server's datablock: nothing below 4 or above the card's limit.
   if (!(requested >= 1.0f))
      return 4;
   // Tested before the conversion below, since converting a float beyond the range of U32 is
   // undefined. The negated test above likewise catches NaN.
   if (requested >= F32(limit))
      return limit;
   U32 size = U32(requested);
   // 300 is no power of two: floor(log2(300)) is 8, so the size becomes 1 << 9 = 512. 256 has a
   // single bit set and stays.
   if ((size & (size - 1)) != 0)
      size = 1u << (U32(floorf(log2f(F32(size)))) + 1);
   return std::min(std::max<U32>(size, 4), limit);
}

U32 ProjectedShadow::wantedTextureSize() const
{
   ShapeSettings settings;
   if (shapeSettings(&settings))
      return textureSizeFor(settings.shadowSize);
   // Objects without shape settings scale a base of 256: a scalar of 0.5 asks for 128.
   return textureSizeFor(ShadowMapManager::smTextureScalar * 256.0f);
}

// Tells whether a new texture is worth rendering. A missing decal means yes, as there is nothing
// to measure until placeDecal() has made one. This is more than a query: when the shape is faded
// out or the decal is smaller on screen than fadeEndPixelSize (30 pixels against 35, say), it also
// frees the texture. A parent outside a scene gives false but keeps the texture.
bool ProjectedShadow::wantsRender(const SceneRenderState* state)
{
   if (!mParent->getSceneManager())
      return false;
   ShapeSettings settings;
   const bool isShape = shapeSettings(&settings);
   if ((!isShape || settings.fadeValue >= 0.0001f) && mDecalData)
   {
      if (!mDecal)
         return true;
      const F32 size = mDecal->pixelSize(viewportHeight(state), state->getCameraPosition(),
                                         state->getWorldToScreenScale().y);
      if (size >= mDecalData->fadeEndPixelSize)
         return true;
   }
   mTexture.free();
   return false;
}

void ProjectedShadow::refresh(const SceneRenderState* state)
{
   mValid = true;
   // Copied at every refresh and before placeDecal(), because wantsRender() and computeScore()
   // read these limits from the data block, not from the static settings.
   mDecalData->fadeStartPixelSize = smFadeStartPixelSize;
   mDecalData->fadeEndPixelSize = smFadeEndPixelSize;
   if (!placeDecal(state))
   {
      // After a failed placement draw() does nothing until a later refresh succeeds; the score and
      // the shader values stay as they were.
      mTexture.free();
      mValid = false;
      return;
   }
   computeScore(state);
   setDecalParameters();
}

void ProjectedShadow::setDecalParameters()
{
   MatInstance* instance = mDecalData->materialInstance;
   if (!instance)
      return;
   if (!mCasterPositionHandle || !mCasterPositionHandle->isValid())
      mCasterPositionHandle = instance->getMaterialParameterHandle("$shadowCasterPosition");
   if (!mShadowLengthHandle || !mShadowLengthHandle->isValid())
      mShadowLengthHandle = instance->getMaterialParameterHandle("$shadowLength");
   ProcessedMaterial* processed = instance->processedMaterial();
   if (!processed)
      return;
   // Each handle is tested on its own, so one value can be set when the other handle is invalid.
   if (mCasterPositionHandle->isValid())
      processed->parameters().set(*mCasterPositionHandle, mParent->getDrawPosition());
   if (mShadowLengthHandle->isValid())
      processed->parameters().set(*mShadowLengthHandle, mShadowLength * 0.25f);
}

// Creates or updates the decal; false means no shadow this time. The early exits are ordered with
// care: those before the last direction, position and scale are stored leave a change pending for
// a later call, while those after it do not.
bool ProjectedShadow::placeDecal(const SceneRenderState* state)
{
   if (!LightManager::getActiveLM())
      return false;

   const MatrixF& render = mParent->getRenderTransform();
   MatrixF upright = render;
   // Only the up column is replaced, so the height of the box centre is applied along world z even
   // when the object leans.
   upright.setColumn(2, Point3F(0.0f, 0.0f, 1.0f));
   const Box3F& box = mParent->getObjBox();
   const Point3F center = upright.mulP(box.getCenter());

   if (mDecal)
   {
      // Moved first, so that wantsRender() measures the decal at the object's present place.
      mDecal->position = center;
      if (!wantsRender(state))
         return false;
   }

   LightQuery query(4);
   query.init(mParent->getWorldSphere().center, mParent->getWorldSphere().radius);
   LightInfo* lights[4] = {nullptr, nullptr, nullptr, nullptr};
   const U32 found = query.getLights(lights, 4);

   const Point3F parentPosition = render.getPosition();
   Point3F direction(0.0f, 0.0f, 0.0f);
   F32 strength = 0.0f;
   for (U32 i = 0; i < 4 && lights[i]; i++)
   {
      const LightInfo* light = lights[i];
      // Skipped lights still count in 'found', so a scene with only such lights goes on past the
      // test for zero lights below.
      if (!light->mCastShadows)
         continue;
      // For a point light this is the vector from the light to the parent, and q its squared
      // distance. Other types give their direction, whose length has nothing to do with distance.
      const Point3F d =
          light->mType == LightInfo::Point ? parentPosition - light->getPosition() : light->getDirection();
      const F32 range = light->mRange.x;
      const F32 q = d.lenSquared();
      // With range 10 and a point light 5 units away, q is 25: the weight is 1 - 25/100 = 0.75,
      // and the strength below is 1 - 25/50 = 0.5. The lower bound keeps a tiny share for lights
      // beyond the range.
      const F32 weight = clampTo(1.0f - q / (range * range), 0.00001f, 1.0f);
      // The strongest light sets the decal's visibility; strengths are not added up. A vector
      // light always gives full strength.
      if (light->mType == LightInfo::Vector)
         strength = std::max(strength, 1.0f);
      else
         strength = std::max(strength, clampTo(1.0f - q / (0.5f * range * range), 0.00001f, 1.0f));
      direction += d * weight;
   }
   // The sum is zero when no light casts shadows or when they cancel out. The fixed axis then
   // keeps the vector maths below valid; with no casting light, strength stays 0 as well.
   direction = direction.lenSquared() > 0.0f ? normalised(direction) : Point3F(0.0f, 0.0f, 1.0f);
   if (found == 0)
      return false;

   const Point3F drawPosition = mParent->getDrawPosition();
   const Point3F scale = mParent->getScale();
   const bool changed = movedFrom(direction, mLastLightDirection) || movedFrom(drawPosition, mLastPosition) ||
                        movedFrom(scale, mLastScale);
   mLastLightDirection = direction;
   mLastPosition = drawPosition;
   mLastScale = scale;

   const Point3F tangent = normalised(mCross(helperAxis(direction), direction));

   // A quarter turn about y, built once. Multiplying it on the right applies it in the light's own
   // axes.
   static const MatrixF sTurn(EulerAnglesF(0.0f, -3.14159265f * 0.5f, 0.0f));
   MatrixF light;
   rotationFromForward(direction, &light);
   light.setPosition(parentPosition + box.getCenter() - direction * (DepthFactor * mRadius + 0.001f));
   light = light * sTurn;
   // Until here the matrix leads from light space to the world; its inverse is what
   // renderToTexture() sets as the world matrix.
   light.affineInverse();
   mLightSpace = light;

   ShapeSettings settings;
   const bool isShape = shapeSettings(&settings);
   const Point3F extents = box.getExtents();
   // Half the diagonal of the scaled box: extents of 2, 2 and 1 at scale 1 have a diagonal of 3,
   // so the radius is 1.5 and the decal size 3.
   mRadius = 0.5f * Point3F(extents.x * scale.x, extents.y * scale.y, extents.z * scale.z).len();
   if (isShape)
      mRadius *= settings.sphereAdjust;

   DecalManager* decals = DecalManager::instance;
   if (!decals)
      return false;
   if (!mDecal)
   {
      // The first successful pass creates the decal. Its normal, tangent, size and data block are
      // only provisional, as the lines below write them on each pass.
      mDecal = decals->addDecalInstance(center, direction, tangent, mDecalData, 1.0f, 0, ShadowDecalFlags);
      if (!mDecal)
         return false;
   }
   mDecal->visibility = strength;
   mDecal->size = 2.0f * mRadius;
   // The normal points back against the light. The tangent is negated along with it, which leaves
   // their cross product unchanged.
   mDecal->normal = -direction;
   mDecal->tangent = -tangent;
   mDecal->position = center;
   mDecal->dataBlock = mDecalData;

   const PlaneF* planes = state->getFrustum().getPlanes();
   const F32 outside = -(mDecal->size * mDecal->size);
   for (U32 i = 0; i < ViewFrustum::PlaneCount; i++)
   {
      if (planes[i].distToPlane(mDecal->position) < outside)
      {
         // The stored last values already hold this change, so the next call would not see it
         // again. A changed decal must therefore be clipped now, even out of view; an unchanged
         // one can stop here.
         if (!changed)
            return false;
         break;
      }
   }

   mShadowLength = (isShape ? settings.projectionDistance : 10.0f) * scale.z;

   bool placed = true;
   // Clipping is repeated only after a change; otherwise the decal keeps its geometry and the
   // placement counts as good.
   if (changed)
   {
      // The second value is half the mean of the x and y extents: 2 and 4 give 0.25 * 6 = 1.5.
      // Object scale enters the first value only.
      const Point2F depthAndExtent(mShadowLength, 0.25f * (extents.x + extents.y));
      placed = decals->clipDecal(mDecal, nullptr, &depthAndExtent);
   }
   // Reported even without a new clip, since visibility and other fields were written above.
   decals->decalChanged(mDecal);
   return placed;
}

void ProjectedShadow::computeScore(const SceneRenderState* state)
{
   if (!mDecal)
      return;
   // Unsigned subtraction stays right when the millisecond clock wraps. A shadow that was never
   // drawn has time 0, so its age is the whole clock value and its score is high.
   const U32 age = Platform::realMillis() - mLastDrawTime;
   const F32 size =
       mDecal->pixelSize(viewportHeight(state), state->getCameraPosition(), state->getWorldToScreenScale().y);
   // Whole seconds of age plus relative screen size: 2500 ms and 100 pixels against a fade start
   // of 200 give 2 + 0.5 = 2.5.
   mScore = F32(age / 1000) + size / mDecalData->fadeStartPixelSize;
}

void ProjectedShadow::draw(F32 cameraDistance, const SceneRenderState* state)
{
   if (mValid)
      renderToTexture(cameraDistance, state);
}

RenderPassManager* ProjectedShadow::init()
{
   RenderPassManager* pass = Sim::lookupObjectOf<RenderPassManager>("BL_ProjectedShadowRPM");
   if (!pass)
      Con::errorPrintf("ProjectedShadow::init() - 'BL_ProjectedShadowRPM' not initialized");
   return pass;
}

// Static, with an unused first argument, to fit the override callback that renderToTexture()
// installs on its render state.
MatInstance* ProjectedShadow::shadowMaterialFor(void*, MatInstance* material)
{
   return ShadowMaterialHook::projectedShadowMaterial(material);
}

void ProjectedShadow::renderToTexture(F32 cameraDistance, const SceneRenderState* state)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDebugEventScope event(ColorF(1.0f, 0.0f, 0.0f, 1.0f), "ProjectedShadow_RenderToTexture");
   RenderPassManager* pass = init();
   if (!pass)
      return;

   GFXMatrixStateGuard saved;
   // The frustum is copied by hand and put back near the end; the early returns above come before
   // any of this state is changed.
   const ViewFrustum frustum = device->frustumCopy();

   // A radius of 2 gives a view 4 units wide and high, with depth from 0.001 to 40.
   device->applyOrthoPlanes(-mRadius, mRadius, -mRadius, mRadius, 0.001f, mRadius * 2.0f * DepthFactor, true);
   device->setWorldMatrix(mLightSpace);

   ShapeSettings settings;
   const bool isShape = shapeSettings(&settings);
   const U32 size = wantedTextureSize();
   // Only shapes are checked against the wanted size. Other objects keep their texture until it is
   // freed, even if the global scalar changes meanwhile.
   if (!mTexture || (isShape && mTexture.getWidth() != size))
   {
      GFXTexProfile* profile = profileNamed("PostFxTargetProfile");
      mTexture.assignNew(size, size, GFXFormatR8G8B8A8, profile ? profile : &BLProjectedShadowProfile,
                         "BLShadow", 1);
   }

   // Must be matched by the pop below, which brings back the caller's render target.
   device->pushTargetStack();
   if (!mRenderTarget)
      mRenderTarget = device->newTextureTarget();
   {
      // The texture manager keeps pooled depth textures after the handle goes.
      GFXTexHandle depth =
          GFXTexHandle::fromSize(mTexture.getWidth(), mTexture.getHeight(), GFXFormatD24S8,
                                 &BLProjectedShadowZProfile, "ProjectedShadow::_getDepthTarget()", 1);
      // Sized from mTexture rather than from 'size', because a kept texture may differ from the
      // size wanted now and both attachments have to match.
      mRenderTarget->attachTexture(GFXTextureTarget::DepthStencil, depth);
   }
   mRenderTarget->attachTexture(GFXTextureTarget::Color0, mTexture);
   device->bindRenderTarget(mRenderTarget);
   device->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 0), 1.0f, 0);

   {
      SceneRenderState shadowState(state->getSceneManager(), SPT_Shadow, state->getCullingState().viewState(),
                                   pass);
      // Each material the parent submits is swapped for its projected-shadow version through this
      // callback.
      shadowState.setMaterialOverride(this, &ProjectedShadow::shadowMaterialFor);
      // The parent picks its detail for the caller's camera; zones never hide it from its own light.
      shadowState.setCameraTransform(state->getCameraTransform());
      shadowState.setWorldToScreenScale(state->getWorldToScreenScale());
      shadowState.getCullingState().setDisableZoneCulling(true);
      // Submitting only queues the parent's instances in the pass; runPass() draws them, so it has
      // to run while the shadow target is still bound.
      mParent->submitRenderInstances(&shadowState);
      pass->runPass(&shadowState);
   }
   // Resolved before the filter below reads the texture.
   mRenderTarget->resolve();
   device->popTargetStack();

   if (cameraDistance < smShadowFilterDistance)
   {
      // The filter works on a second handle, so mTexture is replaced only by a successful result
      // that is not empty.
      GFXTexHandle filtered = mTexture;
      if (!gTextureFilter || !gTextureFilter("BL_ShadowFilterPostFx", state, filtered))
         Con::errorPrintf("ProjectedShadow::_renderToTexture() - 'BL_ShadowFilterPostFx' not found!");
      // An effect that yields no texture leaves the shadow unfiltered rather than without one.
      else if (filtered)
         mTexture = filtered;
   }

   // The copied frustum is put back by the call that fits its kind, as orthographic and
   // perspective planes are set differently.
   if (frustum.isOrtho())
      device->applyOrthoPlanes(frustum.getNearLeft(), frustum.getNearRight(), frustum.getNearBottom(),
                               frustum.getNearTop(), frustum.getNearDist(), frustum.getFarDist(), false);
   else
      device->applyFrustumPlanes(frustum.getNearLeft(), frustum.getNearRight(), frustum.getNearBottom(),
                                 frustum.getNearTop(), frustum.getNearDist(), frustum.getFarDist(), true);

   // Resets the age used by computeScore(), so a shadow just drawn scores lower at its next
   // refresh.
   mLastDrawTime = Platform::realMillis();
   // Assigned after every render, because a new allocation or the filter may have put another
   // texture in mTexture.
   if (mDecal)
      mDecal->customTexture = mTexture;
}
