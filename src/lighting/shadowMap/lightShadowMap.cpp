/*
 * Renders the shadow texture of a light and hands it, with its constants, to the light shaders.
 * updatePriority measures how large and how overdue a map is, render calls the renderToTexture of
 * the map's kind, and setTextureStage and setShaderParameters pass on the result. Each
 * renderToTexture saves the device matrices, pushes the target stack, binds and clears its target,
 * sets view and projection, draws the casters and pops the stack; that order matters because
 * renderCasters reads its view back from the device. Two file-wide lists, of existing maps and of
 * rendered ones, let textures be released in bulk.
 */
#include "lighting/shadowMap/lightShadowMap.h"

#include "console/simEvents.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxFormat.h"
#include "lighting/lightInfo.h"
#include "lighting/shadowMap/shadowLightConstantSet.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "lighting/shadowMap/shadowMatHook.h"
#include "materials/materialPassData.h"
#include "math/mFrustum.h"
#include "math/mathUtils.h"
#include "scene/objectTypes.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Every map from its constructor to its destructor. The list is a function-local static, so it is
// built on first use, whatever the order of static initialization.
Vector<LightShadowMap*>& registry()
{
   static Vector<LightShadowMap*> maps;
   return maps;
}

// The maps rendered since their textures were last released. render adds to it and releaseTextures
// removes from it.
Vector<LightShadowMap*>& withTextures()
{
   static Vector<LightShadowMap*> maps;
   return maps;
}

// Removes the first match only and does nothing when the map is absent, so a map must not be
// listed twice.
void removeFrom(Vector<LightShadowMap*>& list, LightShadowMap* map)
{
   for (U32 i = 0; i < list.size(); i++)
   {
      if (list[i] == map)
      {
         list.erase(i);
         return;
      }
   }
}

const F32 DegreesToRadians = 3.14159265f / 180.0f;
/// Static and dynamic shapes.
const U32 CasterTypes = 0x600;

// Zero does not count as a power. 512 & 511 is 0, so 512 passes; 768 & 767 is 512, so 768 fails.
bool isPowerOfTwo(U64 value)
{
   return value != 0 && (value & (value - 1)) == 0;
}
} // namespace

// Without a device the map still registers. beginTarget makes the missing render target later, but
// the query stays null, and such a map is never reported as occluded.
LightShadowMap::LightShadowMap(LightInfo* light) : mLight(light)
{
   registry().push_back(this);
   if (GFXDevice* device = GFXDevice::get())
   {
      mRenderTarget = device->newTextureTarget();
      mQuery = device->newOcclusionQuery();
   }
}

// Inside a destructor the virtual call reaches this class's releaseTextures, not an override; it
// also takes the map off the list of rendered maps. The manager's current map is cleared last so
// that it does not keep a pointer to a destroyed object.
LightShadowMap::~LightShadowMap()
{
   releaseTextures();
   mTarget.unregister();
   removeFrom(registry(), this);
   if (ShadowMapManager* manager = ShadowMapManager::get())
      if (manager->currentShadowMap() == this)
         manager->setCurrentShadowMap(nullptr);
}

// Null without a light or without the extension; callers fall back to defaults or skip the
// settings.
ShadowMapParams* LightShadowMap::params() const
{
   return mLight ? mLight->getExtension<ShadowMapParams>() : nullptr;
}

const Vector<LightShadowMap*>& LightShadowMap::allShadowMaps()
{
   return registry();
}

const Vector<LightShadowMap*>& LightShadowMap::mapsWithTextures()
{
   return withTextures();
}

// True means the map answers for this kind of slot, even when the shader has no sampler for it and
// nothing was bound. False leaves the slot to the caller.
bool LightShadowMap::setTextureStage(U32 kind, ShadowLightConstantSet* constants)
{
   if (!constants)
      return false;
   GFXDevice* device = GFXDevice::get();
   if (kind == TexKindDynamicLight)
   {
      if (ShadowLightConstantSet::valid(constants->shadowMap) && constants->shadowMap->samplerRegister() >= 0)
         device->bindTexture(U32(constants->shadowMap->samplerRegister()), mShadowTex.get());
      return true;
   }
   if (kind == TexKindDynamicLightMask)
   {
      bindCookie(params(), constants);
      return true;
   }
   return false;
}

void LightShadowMap::bindCookie(ShadowMapParams* settings, ShadowLightConstantSet* constants)
{
   if (!settings || !ShadowLightConstantSet::valid(constants->cookieMap) ||
       constants->cookieMap->samplerRegister() < 0)
      return;
   const U32 reg = U32(constants->cookieMap->samplerRegister());
   // The sampler type declared by the shader, not the light type, decides whether the cube or the
   // flat cookie is bound.
   if (constants->cookieMap->constType() == GFXConstSamplerCube)
      GFXDevice::get()->bindCubemap(reg, settings->getCookieCubeTex());
   else
      GFXDevice::get()->bindTexture(reg, settings->getCookieTex().get());
}

void LightShadowMap::bindTapRotation(ShadowLightConstantSet* constants)
{
   if (ShadowLightConstantSet::valid(constants->tapRotationTex) &&
       constants->tapRotationTex->samplerRegister() >= 0)
      if (ShadowMapManager* manager = ShadowMapManager::get())
         GFXDevice::get()->bindTexture(U32(constants->tapRotationTex->samplerRegister()),
                                       manager->getTapRotationTex().get());
}

// The range and the darkening factor are sent even without settings, as zeros where there is no
// light or no settings.
void LightShadowMap::setShaderParameters(GFXShaderConstBuffer* buffer, ShadowLightConstantSet* constants)
{
   if (!buffer || !constants)
      return;
   bindTapRotation(constants);
   const ShadowMapParams* settings = params();
   const F32 range = mLight ? mLight->mRange.x : 0.0f;
   const F32 overDark = settings ? settings->overDarkFactor.x : 0.0f;
   buffer->setFloat3(constants->lightParams, Point3F(range, overDark, 0.0f));
   // Dividing by the texture size turns a softness in texels into texture coordinates: 2 on a 512
   // map gives 2/512. With no texture the size is 0, so the constant is skipped rather than
   // divided by zero.
   if (mTexSize > 0 && settings)
      buffer->setFloat(constants->shadowSoftness, settings->shadowSoftness / F32(mTexSize));
   const ShadowType type = getShadowType();
   if (type == ShadowType_Paraboloid || type == ShadowType_DualParaboloid ||
       type == ShadowType_DualParaboloidSinglePass)
   {
      buffer->setFloat2(constants->atlasScale, mAtlasScale);
      buffer->setFloat2(constants->atlasXOffset, mAtlasOffset);
   }
}

// The flag is cleared first, so a light whose query is missing or fails to start counts as
// visible.
void LightShadowMap::beginOcclusionQuery()
{
   mOccluded = false;
   mQueryRunning = mQuery && mQuery->begin();
}

void LightShadowMap::endOcclusionQuery()
{
   if (!mQueryRunning)
      return;
   mQuery->stop();
   mQueryRunning = false;
   mOccluded = mQuery->resultStatus(true) == GFXOcclusionQuery::Occluded;
}

// Scales the configured size by the light's share of the screen and the user's factor, rounds up
// to a power of two, then applies the limits. With size 1024, screen size 0.3 and factor 1, 307
// becomes 512. View-dependent maps skip the screen share. The result is never below 16.
U32 LightShadowMap::getBestTexSize(U32 multiplier) const
{
   const ShadowMapParams* settings = params();
   const S32 texSize = settings ? settings->texSize : 512;
   F64 size = mViewDependent ? F64(texSize) : F64(S32(F32(texSize) * std::min(mScreenSize, 1.0f)));

   // A user preference that sizes an allocation: held to (0, 4].
   F32 scalar = ShadowMapManager::smTextureScalar;
   // Written as a negated comparison so that NaN, as well as zero and negative values, takes the
   // fallback.
   if (!(scalar > 0.0f))
      scalar = 1.0f / 64.0f;
   scalar = std::min(scalar, 4.0f);
   size = std::max(0.0, std::floor(size * scalar));
   // The cap bounds the doubling loop below: 1e9 rounds up to 2^30, which fits easily in 64 bits.
   U64 scaled = size >= 1e9 ? U64(1e9) : U64(size);
   // Exact powers skip the loop, which would otherwise double them, 512 becoming 1024. Zero
   // becomes 1 and is raised to 16 at the end.
   if (!isPowerOfTwo(scaled))
   {
      U64 power = 1;
      while (power <= scaled)
         power <<= 1;
      scaled = power;
   }

   U32 limit = 2048;
   if (GFXDevice* device = GFXDevice::get())
      if (GFXCardProfiler* profiler = device->cardProfiler())
         if (U32 reported = profiler->queryOrDefault("maxTextureSize", 0))
            limit = reported;
   // A multiplier of 2 halves the device limit, so that two halves side by side still fit: 2048
   // allows 1024 per half. The shift stops at 31 because shifting a 32-bit value by 32 or more is
   // undefined.
   if (multiplier > 1)
      limit >>= std::min<U32>(multiplier - 1, 31);
   if (settings)
      limit = std::min<U32>(limit, U32(settings->sizeLimit()));
   return U32(std::max<U64>(16, std::min<U64>(limit, scaled)));
}

// Estimates the light's size on screen, then ranks the map by its age plus the square of 50 times
// that size, times the light's own priority. A screen size of 0.5 adds 625, as much as 625 units
// of age.
void LightShadowMap::updatePriority(const SceneRenderState* state, U32 now)
{
   // Set before the early return, since releaseUnusedTextures judges view-dependent maps by it as
   // well.
   mLastCheck = now;
   if (mViewDependent)
   {
      mScreenSize = 1.0f;
      mPriority = FLT_MAX;
      return;
   }
   const Point3F camera = state->getCameraPosition();
   const Point3F position = mLight->getPosition();
   const F32 range = mLight->mRange.x;
   F32 distance;
   if (mLight->mType == LightInfo::Spot)
   {
      Point3F nearest;
      MathUtils::nearestPointOnSegment(&nearest, position, position + mLight->getDirection() * range, camera);
      // The distance runs from the camera to the nearest point on the cone's axis, less the sine
      // of half the cone angle times the range, a rough allowance for the cone's width.
      distance = (nearest - camera).len() - sinf(mLight->mOuterConeAngle * 0.5f * DegreesToRadians) * range;
   }
   else
      distance = (position - camera).len() - std::max(range, 0.0f);
   // Zero or less means the camera is within the light's reach. The tiny distance avoids a
   // division by zero and gives a very large screen size.
   if (distance <= 0.0f)
      distance = 0.001f;
   const S32 height = state->getCullingState().viewState().viewport.extent.y;
   // For range 10, distance 20, a scale of 600 and a viewport 600 high, this gives 10 / 20 * 600 /
   // 600 = 0.5.
   mScreenSize = height > 0 ? range / distance * state->getWorldToScreenScale().y / F32(height) : 0.0f;
   // Releasing the textures resets the last update to 0, so a released map counts as old as the
   // simulation itself and moves up the ranking.
   const F32 age = F32(now - mLastUpdate);
   const F32 share = 50.0f * mScreenSize;
   mPriority = (age + share * share) * mLight->mPriority;
}

// The named target gives up its texture while that texture is being drawn into. It gets the handle
// back afterwards, which may by then be a new texture if the size changed.
void LightShadowMap::render(RenderPassManager* pass, const SceneRenderState* state)
{
   mTarget.putTexture(0, nullptr);
   renderToTexture(pass, state);
   mTarget.putTexture(0, mShadowTex.get());
   // Listed once: a render at sim time 0 leaves the last update at 0, which cannot tell whether
   // the map is listed already.
   Vector<LightShadowMap*>& listed = withTextures();
   if (std::find(listed.begin(), listed.end(), this) == listed.end())
      listed.push_back(this);
   mLastUpdate = Sim::currentTime();
}

// The old name is dropped first. A texture rendered earlier is published under the new name at
// once, without waiting for the next render.
void LightShadowMap::setTargetName(const String& name)
{
   mTarget.unregister();
   mTarget.registerName(name);
   mTarget.putTexture(0, mShadowTex.get());
}

// The zeroed size makes the next render allocate again and keeps setShaderParameters from sending
// a softness meanwhile. This changes the list of rendered maps, so callers must not loop over that
// list while calling it.
void LightShadowMap::releaseTextures()
{
   mShadowTex.free();
   mTexSize = 0;
   mTarget.putTexture(0, nullptr);
   mLastUpdate = 0;
   removeFrom(withTextures(), this);
}

// Looping over the registry directly works because releaseTextures removes from the other list
// only.
void LightShadowMap::releaseAllTextures()
{
   for (LightShadowMap* map : registry())
      map->releaseTextures();
}

// Releases maps whose priority has not been updated for more than 1000 units of sim time: one last
// checked at 5000 is kept at 6000 and goes at 6001. Stale maps are collected first because
// releasing them shrinks the list being read.
void LightShadowMap::releaseUnusedTextures()
{
   const U32 now = Sim::currentTime();
   Vector<LightShadowMap*> stale;
   for (LightShadowMap* map : withTextures())
      if (map->mLastCheck + 1000 < now)
         stale.push_back(map);
   for (LightShadowMap* map : stale)
      map->releaseTextures();
}

// Fits a square perspective frustum to the spot cone, with the near plane at one hundredth of the
// range: range 20 gives 0.2 to 20. The box and the render state are not used here.
bool LightShadowMap::getLightMatrices(ViewFrustum* frustum, Box3F*, const SceneRenderState*)
{
   const F32 range = mLight->mRange.x;
   frustum->setFromFov(false, mLight->mOuterConeAngle * DegreesToRadians, 1.0f, 0.01f * range, range,
                       mLight->mTransform);
   return true;
}

ShadowType LightShadowMap::settingsShadowType(ShadowType fallback) const
{
   const ShadowMapParams* settings = params();
   return settings ? ShadowType(settings->shadowType) : fallback;
}

// Leaves lightmapped meshes out only when the light is already represented in the lightmap and its
// settings do not ask for them. A light without that extension includes them.
bool LightShadowMap::includesLightmapped() const
{
   const LightMapParams* lightMap = mLight->getExtension<LightMapParams>();
   return !(lightMap && lightMap->representedInLightmap && !lightMap->includeLightmappedGeometryInShadow);
}

// Callback given to the casters' render state. The pointer must be the LightShadowMap that
// renderCasters passed in; its shadow type selects the material that replaces each caster's own.
MatInstance* LightShadowMap::shadowMaterialFor(void* map, MatInstance* material)
{
   return ShadowMaterialHook::shadowMaterialFor(material, static_cast<LightShadowMap*>(map)->getShadowType());
}

// Only the height is compared, so a map must always derive its width from the size in the same
// ratio, as the callers do with size or size * 2.
void LightShadowMap::fitTexture(U32 size, U32 width, const char* description)
{
   if (mShadowTex && mTexSize == size)
      return;
   mShadowTex.assignNew(width, size, GFXFormatR32F, &ShadowMapProfile, description, 1);
   mTexSize = size;
}

void LightShadowMap::setLightView(const MatrixF& view)
{
   // The casters' render state takes its world-to-camera matrix from the device's world matrix.
   GFXDevice* device = GFXDevice::get();
   device->setViewMatrix(view);
   device->setWorldMatrix(view);
}

// Expects the caller to have pushed the target stack; endTarget pops it. With a cube map, the
// given face is attached and the colour texture is ignored. Depth always matches the colour size.
void LightShadowMap::beginTarget(GFXTextureObject* color, U32 width, U32 height, GFXCubemap* cube, U32 face)
{
   GFXDevice* device = GFXDevice::get();
   if (!mRenderTarget)
      mRenderTarget = device->newTextureTarget();
   GFXTexHandle depth = GFXTexHandle::fromSize(width, height, GFXFormatD24S8, &ShadowMapZProfile,
                                               "LightShadowMap::_getDepthTarget()", 1);
   mRenderTarget->attachTexture(GFXTextureTarget::DepthStencil, depth);
   if (cube)
      mRenderTarget->attachCubeFace(GFXTextureTarget::Color0, cube, face);
   else
      mRenderTarget->attachTexture(GFXTextureTarget::Color0, color);
   device->bindRenderTarget(mRenderTarget);
   // White leaves 1.0 in every texel that no caster covers.
   device->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(255, 255, 255, 255), 1.0f,
                        0);
}

void LightShadowMap::endTarget()
{
   if (mRenderTarget)
      mRenderTarget->resolve();
   GFXDevice::get()->popTargetStack();
}

// The viewport, world and projection matrices come from the device, so the caller must have set
// them for the light before this call. Without a scene nothing is drawn and the target keeps its
// clear value.
void LightShadowMap::renderCasters(RenderPassManager* pass, const SceneRenderState* camera,
                                   const ViewFrustum& frustum, U32 objectMask)
{
   SceneManager* scene = camera->getSceneManager();
   if (!scene)
      return;
   GFXDevice* device = GFXDevice::get();
   SceneViewState view(frustum, device->viewport(), device->worldMatrix(), device->projectionMatrix());
   SceneRenderState state(scene, SPT_Shadow, view, pass);
   state.setMaterialOverride(this, &LightShadowMap::shadowMaterialFor);
   state.setRenderNonLightmappedMeshes(true);
   state.setRenderLightmappedMeshes(includesLightmapped());
   // The casters pick their detail as the camera sees them.
   state.setCameraTransform(camera->getCameraTransform());
   state.setWorldToScreenScale(camera->getWorldToScreenScale());
   scene->renderSceneNoLights(&state, objectMask);
}

void SingleLightShadowMap::renderToTexture(RenderPassManager* pass, const SceneRenderState* state)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   const U32 size = getBestTexSize(1);
   fitTexture(size, size, "SingleLightShadowMap");
   GFXMatrixStateGuard saved;
   device->pushTargetStack();
   beginTarget(mShadowTex, size, size);

   // Placeholder planes; getLightMatrices replaces them.
   ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1.0f, MatrixF());
   getLightMatrices(&frustum, nullptr, state);
   const MatrixF& projection = device->applyFrustum(frustum, true);
   MatrixF view = mLight->mTransform;
   view.affineInverse();
   setLightView(view);
   // The view applies first, then the projection, so one matrix takes a world position to the
   // light's clip space.
   mWorldToLightProj = projection * view;
   device->applyViewport(RectI(0, 0, S32(size), S32(size)));

   renderCasters(pass, state, frustum, CasterTypes);
   endTarget();
}

// Answers only for the shadow map slot, with the cube map in place of the flat texture. The cookie
// slot gets false.
bool CubeLightShadowMap::setTextureStage(U32 kind, ShadowLightConstantSet* constants)
{
   if (kind != TexKindDynamicLight || !constants || !ShadowLightConstantSet::valid(constants->shadowMap))
      return false;
   const S32 reg = constants->shadowMap->samplerRegister();
   if (reg >= 0)
      GFXDevice::get()->bindCubemap(U32(reg), mCubemap.get());
   return true;
}

void CubeLightShadowMap::releaseTextures()
{
   mCubemap = nullptr;
   LightShadowMap::releaseTextures();
}

void CubeLightShadowMap::renderToTexture(RenderPassManager* pass, const SceneRenderState* state)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   const U32 size = getBestTexSize(1);
   // The cube map is not held in mShadowTex, so fitTexture cannot serve here and the size check is
   // made separately.
   if (!mCubemap || mTexSize != size)
   {
      mCubemap = device->newCubemap();
      mCubemap->initDynamic(size, GFXFormatR32F);
      mTexSize = size;
   }
   MatrixF inverse = mLight->mTransform;
   inverse.affineInverse();
   // World to light space without a projection, as a cube map is looked up by direction.
   mWorldToLightProj = inverse;

   // Each face looks along one world axis from the light: (forward, up).
   static const Point3F kFaces[6][2] = {
       {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},  {{-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
       {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}}, {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
       {{0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}},  {{0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}},
   };
   const F32 range = mLight->mRange.x;
   const Point3F origin = mLight->getPosition();
   // OpenGL reads cube faces bottom row first: its light shader mirrors the look-up's y axis, which
   // trades the +y and -y faces.
   const bool mirrored = device->adapterKind() == OpenGL;
   GFXMatrixStateGuard saved;
   device->pushTargetStack();
   for (U32 face = 0; face < 6; face++)
   {
      GFXDebugEventScope event(ColorF(1.0f, 0.0f, 0.0f, 1.0f), "CubeLightShadowMap_Render_Face");
      // The faces turn with the light, as the light shader looks them up in the light's space.
      const Point3F forward = mLight->mTransform.mulV(kFaces[face][0]);
      const Point3F up = mLight->mTransform.mulV(kFaces[face][1]);
      // Up cross forward gives a mirrored basis, as cube faces need: for the +x face, (0,1,0) x
      // (1,0,0) = (0,0,-1), so the image's right is -z.
      Point3F right = mCross(up, forward);
      right.normalize();
      MatrixF placed;
      placed.setColumn(0, right);
      placed.setColumn(1, forward);
      placed.setColumn(2, up);
      placed.setPosition(origin);
      // On OpenGL, face ^ 1 swaps 2 with 3 and the other faces stay. The target is bound anew for
      // each face, but the stack was pushed once and is popped once after the loop.
      beginTarget(nullptr, size, size, mCubemap, mirrored && (face == 2 || face == 3) ? face ^ 1 : face);
      ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1.0f, MatrixF());
      // Six square views of 90 degrees meet at their edges and cover every direction around the
      // light.
      frustum.setFromFov(false, 3.14159265f * 0.5f, 1.0f, 0.1f, range, placed);
      device->applyFrustum(frustum, true);
      MatrixF view = placed;
      view.affineInverse();
      setLightView(view);
      device->applyViewport(RectI(0, 0, S32(size), S32(size)));
      renderCasters(pass, state, frustum, CasterTypes);
   }
   endTarget();
}

ShadowType ParaboloidLightShadowMap::getShadowType() const
{
   return settingsShadowType(ShadowType_Paraboloid);
}

void ParaboloidLightShadowMap::renderToTexture(RenderPassManager* pass, const SceneRenderState* state)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   const U32 size = getBestTexSize(1);
   fitTexture(size, size, "ParaboloidLightShadowMap");
   GFXMatrixStateGuard saved;
   device->pushTargetStack();
   beginTarget(mShadowTex, size, size);
   const F32 range = mLight->mRange.x;
   MatrixF view = mLight->mTransform;
   view.affineInverse();
   // No projection is included: the matrix only brings positions into the light's space.
   mWorldToLightProj = view;
   setLightView(view);
   // An orthographic box as wide and high as twice the range, reaching forward from the light
   // only. The culling frustum below uses the same planes.
   device->applyOrthoPlanes(-range, range, -range, range, 1.0f, range, true);
   device->applyViewport(RectI(0, 0, S32(size), S32(size)));
   ViewFrustum frustum(true, -range, range, range, -range, 1.0f, range, mLight->mTransform);
   renderCasters(pass, state, frustum, CasterTypes);
   endTarget();
}

ShadowType DualParaboloidLightShadowMap::getShadowType() const
{
   return settingsShadowType(ShadowType_DualParaboloidSinglePass);
}

// Draws both hemispheres into one texture twice as wide as high, such as 1024 by 512 for a size of
// 512. The single pass draws the casters once for both halves; otherwise each half gets its own
// pass.
void DualParaboloidLightShadowMap::renderToTexture(RenderPassManager* pass, const SceneRenderState* state)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   const U32 size = getBestTexSize(2);
   fitTexture(size, size * 2, "DualParaboloidLightShadowMap");
   const bool singlePass = getShadowType() == ShadowType_DualParaboloidSinglePass;
   const F32 range = mLight->mRange.x;
   MatrixF inverse = mLight->mTransform;
   inverse.affineInverse();
   mWorldToLightProj = inverse;

   GFXMatrixStateGuard saved;
   device->pushTargetStack();
   beginTarget(mShadowTex, size * 2, size);
   device->applyViewport(RectI(0, 0, S32(size * 2), S32(size)));

   // The paraboloid shaders measure from the light itself, as the light shaders read the map: the
   // view stays at the light and only the culling volume is moved back (by the range for the single
   // pass, so that it spans both halves).
   auto renderHalf = [&](const MatrixF& lightTransform, F32 backOff, F32 farDist, U32 objectMask)
   {
      MatrixF view = lightTransform;
      view.affineInverse();
      setLightView(view);
      MatrixF placed = lightTransform;
      // Column 1 is the light's forward axis, so subtracting it moves the culling volume
      // backwards.
      placed.setPosition(lightTransform.getPosition() - lightTransform.getColumn(1) * backOff);
      device->applyOrthoPlanes(-range, range, -range, range, 0.01f, farDist, true);
      ViewFrustum frustum(true, -range, range, range, -range, 0.01f, farDist, placed);
      renderCasters(pass, state, frustum, objectMask);
   };

   {
      GFXDebugEventScope event(ColorF(1.0f, 0.0f, 0.0f, 1.0f),
                               "DualParaboloidLightShadowMap_Render_FrontFacingParaboloid");
      // Scale 0.5 with offset -0.5 maps x from [-1, 1] to [-1, 0], the left half; the back pass
      // uses +0.5 for [0, 1], the right half.
      mAtlasScale.set(0.5f, 1.0f);
      mAtlasOffset.set(-0.5f, 0.0f);
      // For range 10 the single pass starts 10.01 behind the light and culls from 0.01 to 20,
      // which spans -10 to 9.99 along the axis. The front pass alone spans 0 to 9.99.
      renderHalf(mLight->mTransform, singlePass ? range + 0.01f : 0.01f, singlePass ? 2.0f * range : range,
                 CasterTypes);
   }
   if (!singlePass)
   {
      GFXDebugEventScope event(ColorF(1.0f, 0.0f, 0.0f, 1.0f),
                               "DualParaboloidLightShadowMap_Render_BackFacingParaboloid");
      mAtlasScale.set(0.5f, 1.0f);
      mAtlasOffset.set(0.5f, 0.0f);
      MatrixF back = mLight->mTransform;
      // Negating both right and forward is a half turn about the up axis. Negating forward alone
      // would mirror the image.
      back.setColumn(0, -back.getColumn(0));
      back.setColumn(1, -back.getColumn(1));
      renderHalf(back, 0.01f, range, 0x4000E96);
   }
   endTarget();
}
