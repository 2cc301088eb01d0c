/*
 * Carries what water surfaces share: textures, materials, the planar reflection, the underwater
 * fog effect and the constants handed to the shaders. A frame starts in submitWater, which notes
 * whether the camera is under water, stores the scene's matrices and the water plane and queues a
 * render instance. The render pass later calls renderObject, which runs the subclass's
 * innerRender; that is expected to call setupSceneData and renderPasses, which in turn call back
 * for shader constants and geometry. Materials are created at their first use, one for each mix of
 * lighting kind and camera side.
 */
#include "environment/waterObject.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simEvents.h"
#include "core/strings/stringFunctions.h"
#include "environment/skyDome.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/world/watchedAmbience.h"
#include "gfx/cubemapData.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexFormat.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "materials/customMaterial.h"
#include "materials/matInstance.h"
#include "materials/matTextureTarget.h"
#include "materials/materialManager.h"
#include "materials/processedMaterial.h"
#include "math/mLazyMatrixSet.h"
#include "postEffects/postEffect.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/reflectionManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <new>

bool WaterObject::smWireframe = false;
// Read in updateReflector, so a change takes hold on an object only when that runs again, as it
// does from onReflectionsSwitched.
bool WaterObject::smDisableTrueReflections = false;

// The order has to be that of ConstantName: initMaterial looks up name i and files its handle
// under i, and the setters fetch it by the enum value. An entry added to one list alone would
// shift every constant after it.
const char* const WaterObject::kConstantNames[ConstantCount] = {
    "$rippleMat",     "$rippleDir",        "$rippleTexScale",  "$rippleSpeed",   "$rippleMagnitude",
    "$foamDir",       "$foamTexScale",     "$foamOpacity",     "$foamSpeed",     "$waveDir",
    "$waveData",      "$reflectTexSize",   "$baseColor",       "$miscParams",    "$reflectParams",
    "$reflectNormal", "$horizonPos",       "$fogParams",       "$moreFogParams", "$farPlaneDist",
    "$wetnessParams", "$distortionParams", "$undulateMaxDist", "$ambientColor",  "$inLightVec",
    "$foamParams",    "$gridElementSize",  "$elapsedTime",     "$modelMat",      "$foamMap",
    "$bumpMap",       "$skyMap",           "$specularParams",  "$depthGradMax",  "$reflectivity",
};

// Three floats each for point and normal, 4 bytes of colour, then two and four floats: 12 + 12 + 4
// + 8 + 16 = 52. Padding or a new member would put the vertices out of step with the format below.
static_assert(sizeof(WaterVertex) == 52, "water vertices are laid out in 52 bytes");

const GFXVertFormat* WaterVertex::format()
{
   // Built on the first call and kept for the life of the program, so the returned pointer stays
   // good. The elements follow the order of the vertex's members.
   static const GFXVertFormat format = []
   {
      GFXVertFormat built;
      built.appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3);
      built.appendElement(GFXSemantic::NORMAL, GFXDeclTypeFloat3);
      built.appendElement(GFXSemantic::COLOR, GFXDeclTypeColor);
      built.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 0);
      built.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat4, 1);
      return built;
   }();
   return &format;
}

bool WaterObject::HandleSet::isValid(ConstantName name) const
{
   return handles[name] && handles[name]->isValid();
}

namespace
{
/// Each component replaced by its reciprocal when greater than 0.
Point2F reciprocalWherePositive(const Point2F& value)
{
   // A component of zero or below is passed on as it is, which avoids a division by zero: (4, 0)
   // gives (0.25, 0).
   return Point2F(value.x > 0.0f ? 1.0f / value.x : value.x, value.y > 0.0f ? 1.0f / value.y : value.y);
}

/// Writes the named constant when its handle is valid.
template<typename T>
void setConstant(ProcessedMaterial* processed, const WaterObject::HandleSet& handles,
                 WaterObject::ConstantName name, const T& value)
{
   // A shader need not declare every constant; those it lacks are skipped, which lets one set of
   // calls serve all the water materials.
   if (handles.isValid(name))
      processed->parameters().set(*handles.handles[name], value);
}

void setConstantArray(ProcessedMaterial* processed, const WaterObject::HandleSet& handles,
                      WaterObject::ConstantName name, const Point4F* values, U32 count)
{
   if (handles.isValid(name))
      processed->parameters().setArray(*handles.handles[name], values, count);
}

LightInfo* sunLight()
{
   LightManager* lights = LightManager::getActiveLM();
   return lights ? lights->getSpecialLight(0, true) : nullptr;
}
} // namespace

WaterObject::WaterObject()
{
   setTypeMask(getTypeMask() | StaticObjectType | WaterObjectType);
   // The set is created with 16-byte alignment, so the destructor has to end it by hand and give
   // the memory back with the same alignment; a plain delete would not match.
   mMatrixSet = new (std::align_val_t(16)) LazyMatrixSet;
   mDepthGradientTarget = new NamedTexTarget;
}

WaterObject::~WaterObject()
{
   mMatrixSet->~LazyMatrixSet();
   ::operator delete(mMatrixSet, std::align_val_t(16));
   // onRemove has already deleted and cleared these for an object that was added, so this finds
   // only what is left and nothing is deleted twice.
   for (MatInstance*& instance : mMatInstances)
   {
      delete instance;
      instance = nullptr;
   }
   mPlaneReflector.unregisterReflector();
   delete mDepthGradientTarget;
}

bool WaterObject::processArguments(S32 argc, const char** argv)
{
   // Only the base class itself is refused, by its exact name; subclasses pass on to the parent.
   if (std::strcmp(getClassName(), "WaterObject") == 0)
   {
      Con::errorPrintf("WaterObject is an abstract class, only its child classes may be allocated.");
      return false;
   }
   return Parent::processArguments(argc, argv);
}

bool WaterObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Paired with the unwatch in onRemove, which has to name the same delegate; otherwise a change
   // of the variable would call into an object that is gone.
   Con::watchVariable("$pref::Water::disableTrueReflections",
                      Con::NotifyDelegate(this, &WaterObject::onReflectionsSwitched));
   if (GFXDevice* device = GFXDevice::get())
   {
      // States for the tint drawn over the screen by drawUnderwaterFilter: blended by alpha, seen
      // from both sides and without regard to depth. Without a device they stay unset and the
      // filter is skipped.
      GFXRenderStateDesc desc;
      desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
      desc.setCulling(GFXCullNone);
      desc.setDepthTest(false, false);
      mFilterStates = device->stateBlockFor(desc);
   }
   initTextures();
   // Has to follow the parent's onAdd, because a reflector is wanted only for an object that is
   // properly added. A setFullReflect made earlier takes effect here.
   updateReflector();
   return true;
}

void WaterObject::onRemove()
{
   Con::unwatchVariable("$pref::Water::disableTrueReflections",
                        Con::NotifyDelegate(this, &WaterObject::onReflectionsSwitched));
   mPlaneReflector.unregisterReflector();
   setHasPlaneReflector(false);
   for (U32 i = 0; i < MaterialKindCount; i++)
   {
      delete mMatInstances[i];
      mMatInstances[i] = nullptr;
      // The handles came from the instance just deleted, so they are dropped with it.
      mHandles[i] = HandleSet();
   }
   Parent::onRemove();
}

void WaterObject::inspectPostApply()
{
   Parent::inspectPostApply();
}

void WaterObject::setSoundAmbience(SFXAmbience* ambience)
{
   if (WatchedAmbience::hold(this, mSoundAmbience, ambience))
      WatchedAmbience::tellSoundWorld(this);
}

void WaterObject::onWatchedObjectDeleted(SimObject* object)
{
   // The sound world is told before the parent's turn, once the ambience being deleted is no
   // longer held.
   if (WatchedAmbience::forget(mSoundAmbience, object))
      WatchedAmbience::tellSoundWorld(this);
   Parent::onWatchedObjectDeleted(object);
}

bool WaterObject::pointInside(const Point3F& point) const
{
   return isUnderwater(point);
}

// Keeps the density within 0..1000: -3 gives 0 and 5000 gives 1000.
void WaterObject::setDensity(F32 density)
{
   // A value that is no number would make every buoyancy computation NaN: it counts as none.
   if (!(density > 0.0f))
      mDensity = 0.0f;
   else
      mDensity = density > 1000.0f ? 1000.0f : density;
}

void WaterObject::setFullReflect(bool value)
{
   mFullReflect = value;
   if (isProperlyAdded())
      updateReflector();
}

void WaterObject::updateReflector()
{
   // Compares what is wanted with what is registered and acts only on a difference, so it can be
   // called after any change and repeated calls do nothing. The plane reflector flag is switched
   // along with it.
   const bool wanted = isProperlyAdded() && mFullReflect && !smDisableTrueReflections;
   if (wanted && !mPlaneReflector.isEnabled())
   {
      mPlaneReflector.attachToObject(this, &mReflectorDesc);
      setHasPlaneReflector(true);
   }
   else if (!wanted && mPlaneReflector.isEnabled())
   {
      mPlaneReflector.unregisterReflector();
      setHasPlaneReflector(false);
   }
}

void WaterObject::onReflectionsSwitched()
{
   updateReflector();
}

CubemapData* WaterObject::getCubemapData() const
{
   // The held reference is to a more general type, so the cast gives null both when there is no
   // cubemap and when the object is of another kind.
   return dynamic_cast<CubemapData*>(mCubemap.get());
}

void WaterObject::initTextures()
{
   // Without a device there is nothing to load into.
   if (!GFXDevice::get())
      return;
   mRippleTex = SkyDome::loadCloudTexture(mRippleTexName, "WaterObject::mRippleTex");
   mDepthGradientTex = SkyDome::loadCloudTexture(mDepthGradientTexName, "WaterObject::mDepthGradientTex");
   // Once the underwater effect has registered the target, a newly loaded gradient has to be put
   // there too, or the target would keep the old one until the next underwater frame.
   if (mDepthGradientTarget->isRegistered())
      mDepthGradientTarget->putTexture(0, mDepthGradientTex);
   mFoamTex = SkyDome::loadCloudTexture(mFoamTexName, "WaterObject::mFoamTex");
   // Cleared first, so that a name that is empty or finds no object leaves no cubemap instead of
   // the previous one.
   mCubemap = nullptr;
   if (!mCubemapName.hasNoChars())
      if (CubemapData* cubemap = Sim::lookupObjectOf<CubemapData>(mCubemapName.chars()))
      {
         mCubemap = cubemap;
         cubemap->createMap();
      }
}

bool WaterObject::basicLightingActive()
{
   LightManager* lights = LightManager::getActiveLM();
   // With no active light manager the answer is false, which selects the materials for the other
   // lighting.
   return lights && compareTextNoCase(lights->getId().chars(), "BLM") == 0;
}

U32 WaterObject::getMaterialIndex(const Point3F& cameraPosition) const
{
   // Worked out from the given camera position, not from mUnderwater, so the choice fits the view
   // being drawn.
   const bool under = isUnderwater(cameraPosition);
   const bool basic = basicLightingActive();
   if (under)
      return basic ? UnderBasicWaterMat : UnderWaterMat;
   return basic ? BasicWaterMat : WaterMat;
}

bool WaterObject::initMaterial(U32 index)
{
   if (index >= MaterialKindCount)
      return false;
   // Cheap to call on every draw: a valid instance is kept. An unnamed material gives false, and
   // renderPasses then draws nothing.
   if (mMatInstances[index] && mMatInstances[index]->isValid())
      return true;
   if (mMaterialNames[index].hasNoChars())
      return false;
   // An instance that is no longer valid goes together with its handles before a new one is tried,
   // so a failure further down leaves the slot empty and the next draw tries again.
   delete mMatInstances[index];
   mMatInstances[index] = nullptr;
   mHandles[index] = HandleSet();
   MaterialManager* materials = MaterialManager::get();
   if (!materials)
      return false;

   MatInstance* instance = nullptr;
   CustomMaterial* custom = Sim::lookupObjectOf<CustomMaterial>(mMaterialNames[index].chars());
   // A custom material that has shader data makes its own instance; any other name is left to the
   // material manager.
   if (custom && custom->shaderData())
      instance = custom->newMatInstance();
   else
      instance = materials->instanceFromName(mMaterialNames[index]);
   if (!instance)
      return false;
   if (!instance->initFeatures(materials->defaultFeatures(), GFXVertexPC::format()))
   {
      delete instance;
      return false;
   }
   mMatInstances[index] = instance;
   // Names are resolved once for each instance; after that, drawing reaches the constants by
   // index.
   for (U32 i = 0; i < ConstantCount; i++)
      mHandles[index].handles[i] = instance->getMaterialParameterHandle(kConstantNames[i]);
   return true;
}

PostEffect* WaterObject::getUnderwaterPostEffect() const
{
   return dynamic_cast<PostEffect*>(mUnderwaterEffect.get());
}

F32 WaterObject::reflectionUnavailable() const
{
   // Answers 1 when the shader should not count on the reflection: there is no reflector, the
   // camera is under water, or the surface is occluded and its reflector missed the latest update.
   // An occluded surface whose update time equals the manager's still gives 0.
   if (!mPlaneReflector.isEnabled() || mUnderwater)
      return 1.0f;
   const bool refreshed = mPlaneReflector.lastUpdateMs == ReflectionManager::get().lastUpdateMs();
   return !refreshed && mPlaneReflector.isOccluded() ? 1.0f : 0.0f;
}

void WaterObject::warnAboutSelf(const char* format, ...) const
{
   va_list args;
   va_start(args, format);
   const String message = formatDebugName(format, args);
   va_end(args);
   // The finished message is passed as an argument and not as the format, since a percent sign in
   // it would be read as a conversion.
   Con::warnPrintf("%s", message.chars());
}

void WaterObject::submitRenderInstances(SceneRenderState* state)
{
   submitWater(state, 1.0f);
}

void WaterObject::submitWater(SceneRenderState* state, F32 firstSortKey)
{
   if (!state)
      return;
   // Done ahead of the test for the diffuse pass, so the underwater and lighting flags follow the
   // camera of the other passes too.
   updateCameraState(state->getCameraPosition());
   if (!state->isDiffusePass())
      return;
   GFXDevice* device = GFXDevice::get();
   RenderPassManager* pass = state->getRenderPass();
   if (!device || !pass)
      return;
   // The instance queued below is drawn later, when the device may hold other matrices;
   // renderPasses restores the scene's view and projection from this copy.
   mMatrixSet->setSceneView(device->worldMatrix());
   mMatrixSet->setSceneProjection(device->projectionMatrix());
   // One plane feeds the fog and the reflector, and the position goes to the shader. It has to be
   // set before updateUnderwaterEffect, which copies the fog plane to the scene.
   getWaterPlane(state->getCameraPosition(), mWaterPlane, mWaterPos);
   mFogData.plane = mWaterPlane;
   mPlaneReflector.refplane = mWaterPlane;
   updateUnderwaterEffect(state);

   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->type = RenderInstType::Water().key();
   inst->sortKey = U32(firstSortKey);
   inst->sortKey2 = 0;
   // The delegate points back at this object, so it has to live until the render pass has drawn
   // its instances.
   inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &WaterObject::renderObject);
   pass->addInstance(inst);
}

void WaterObject::updateCameraState(const Point3F& cameraPosition)
{
   mBasicLighting = basicLightingActive();
   mUnderwater = isUnderwater(cameraPosition);
}

void WaterObject::renderObject(ObjectRenderInst*, SceneRenderState* state, MatInstance* overrideMaterial)
{
   if (overrideMaterial)
      return;
   GFXOcclusionQuery* query = mPlaneReflector.occlusionQuery;
   // A query whose last result is still pending is not begun again; the water is then drawn
   // without one, and stop is called only after a successful begin.
   const bool querying = query && mReflectorDesc.useOcclusionQuery &&
                         query->resultStatus(false) != GFXOcclusionQuery::Waiting && query->begin();
   innerRender(state);
   if (querying)
      query->stop();
   // Basic lighting gets its underwater look from this tint; otherwise the post effect in
   // updateUnderwaterEffect provides it.
   if (mUnderwater && mBasicLighting)
      drawUnderwaterFilter();
}

void WaterObject::updateUnderwaterEffect(SceneRenderState*)
{
   // As long as no effect is held the name is looked up on every call, so one created after the
   // water is still picked up.
   if (!mLookedForEffect || !mUnderwaterEffect)
   {
      mLookedForEffect = true;
      mUnderwaterEffect = Sim::lookupObjectOf<PostEffect>("UnderwaterFogPostFx");
   }
   PostEffect* effect = getUnderwaterPostEffect();
   if (!effect)
      return;
   if (mBasicLighting)
   {
      effect->disable();
      return;
   }
   GameConnection* connection = GameConnection::getConnectionToServer();
   GameBase* control = connection ? connection->getControlObject() : nullptr;
   if (!control)
      return;
   WaterObject* water = control->currentWaterObject();
   // All water objects share one effect. If the control object is in other water, that water
   // decides, and this one must not switch the effect off again.
   if (water && water != this)
      return;
   if (water == this && mUnderwater)
   {
      effect->enable();
      effect->mOnThisFrame = true;
      // Copied first, because the scene's fog data below is filled from mFogData.
      mFogData.depthGradMax = mDepthGradientMax;
      if (SceneManager* scene = getSceneManager() ? getSceneManager() : SceneManager::global())
      {
         SceneManager::WaterFogData& fog = scene->waterFogData();
         fog.density = mFogData.density;
         fog.densityOffset = mFogData.densityOffset;
         fog.wetDepth = mFogData.wetDepth;
         fog.wetDarkening = mFogData.wetDarkening;
         fog.color = mFogData.color;
         fog.plane = mFogData.plane;
         fog.depthGradMax = mFogData.depthGradMax;
      }
      // The name is registered when the camera is first under this water, while the texture is put
      // there on each such frame.
      if (!mDepthGradientTarget->isRegistered())
         mDepthGradientTarget->registerName("waterDepthGradMap");
      mDepthGradientTarget->putTexture(0, mDepthGradientTex);
      return;
   }
   // Reached when the control object is in no water, or is in this one with the camera above the
   // surface.
   effect->disable();
}

void WaterObject::drawUnderwaterFilter()
{
   GFXDevice* device = GFXDevice::get();
   GFXTarget* target = device ? device->activeRenderTarget() : nullptr;
   if (!target || !mFilterStates)
      return;
   const Point2I size = target->targetSize();
   // An empty target would make the divisions below fail.
   if (size.x <= 0 || size.y <= 0)
      return;
   GFXVertBufferRef buffer;
   buffer.allocate(device, 4, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindVolatile);
   if (!buffer)
      return;
   GFXVertexPC* vertices = nullptr;
   buffer->lock(0, 4, reinterpret_cast<void**>(&vertices));
   if (!vertices)
      return;
   // One over the size is half a pixel in the -1..1 range, and the corners are moved by that much
   // to the left and up: at a width of 800, x runs from -1.00125 to 0.99875.
   const F32 w = 1.0f / F32(size.x), h = 1.0f / F32(size.y);
   const Point3F corners[4] = {Point3F(-1.0f - w, h - 1.0f, 0.0f), Point3F(-1.0f - w, 1.0f + h, 0.0f),
                               Point3F(1.0f - w, 1.0f + h, 0.0f), Point3F(1.0f - w, h - 1.0f, 0.0f)};
   for (U32 i = 0; i < 4; i++)
   {
      vertices[i].point = corners[i];
      vertices[i].color.set(mUnderwaterColor);
   }
   buffer->unlock();

   // The projection is saved by hand and the world matrix on the device's stack; both are put back
   // after the draw, so that later draws find the scene's own.
   const MatrixF savedProjection = device->projectionMatrix();
   device->setProjectionMatrix(MatrixF());
   device->pushWorldMatrix();
   device->setWorldMatrix(MatrixF());
   device->useGenericShader(0);
   device->applyStateBlock(mFilterStates);
   device->bindVertexBuffer(buffer);
   device->drawPrims(GFXTriangleFan, 0, 2);
   device->setProjectionMatrix(savedProjection);
   device->popWorldMatrix();
   mFilterDraws++;
}

void WaterObject::setupSceneData(SceneRenderState* state, SceneData& data, const MatrixF* objectToWorld) const
{
   data.init(state, SceneData::RegularBin);
   data.visibility = 1.0f;
   // Only the pointer is kept, so the matrix has to outlive every use of data, through
   // renderPasses in WaterBlock.
   data.objectToWorld = objectToWorld;
   LightManager* lights = LightManager::getActiveLM();
   data.lights[0] = lights ? lights->getSpecialLight(0, true) : nullptr;
   data.backBuffer = ReflectionManager::get().getRefractTex();
   data.reflectionTexture = mPlaneReflector.reflectTex.get();
   data.wireframe = data.wireframe || smWireframe;
}

bool WaterObject::renderPasses(SceneRenderState* state, const SceneData& data, const MatrixF& world)
{
   const U32 index = getMaterialIndex(state->getCameraPosition());
   if (!initMaterial(index))
      return false;
   MatInstance* material = mMatInstances[index];
   const HandleSet handles = mHandles[index];
   // The scene's matrices come back before the world matrix and the constants are set, since
   // applyTransforms reads them in every pass. The constants are set once for all passes; the
   // textures and the geometry follow in each.
   mMatrixSet->restoreSceneViewProjection();
   mMatrixSet->setWorld(world);
   setShaderParams(state, material, handles);
   for (U32 pass = 0; material->preparePass(state, data, pass); pass++)
   {
      material->applySceneConstants(state, data);
      material->applyTransforms(*mMatrixSet, state);
      setCustomTextures(S32(index), pass, handles);
      drawGeometry();
   }
   return true;
}

void WaterObject::setCustomTextures(S32 matIndex, U32, const HandleSet&)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   device->bindTexture(0, mRippleTex);
   CubemapData* cubemapData = getCubemapData();
   GFXCubemap* cubemap = cubemapData ? cubemapData->getCubemap() : nullptr;
   // Unit 0 has the ripples in every case. Above water, unit 4 takes the cubemap, and the full
   // material adds foam on 5 and the depth gradient on 6. Under water, unit 4 is emptied so that
   // no cubemap from an earlier draw stays bound. The units have to agree with the shaders'
   // samplers.
   if (matIndex == WaterMat)
   {
      device->bindTexture(5, mFoamTex);
      device->bindTexture(6, mDepthGradientTex);
      device->bindCubemap(4, cubemap);
   }
   else if (matIndex == BasicWaterMat)
      device->bindCubemap(4, cubemap);
   else
      device->bindTexture(4, nullptr);
}

void WaterObject::setShaderParams(SceneRenderState* state, MatInstance* material, const HandleSet& handles)
{
   ProcessedMaterial* processed = material ? material->processedMaterial() : nullptr;
   if (!processed)
      return;
   // Milliseconds to seconds: 2500 gives 2.5.
   setConstant(processed, handles, ElapsedTime, F32(Sim::currentTime()) / 1000.0f);
   GFXTextureObject* reflection = mPlaneReflector.reflectTex.get();
   setConstant(processed, handles, ReflectTexSize,
               reflection ? Point2F(F32(reflection->getWidth()), F32(reflection->getHeight()))
                          : Point2F(0.0f, 0.0f));

   // Arrays go as rows of four: the pairs in x and y, the 2 x 2 matrices row after row.
   Point4F rippleDir[WaveCount], rippleTexScale[WaveCount], rippleMat[WaveCount], waveDir[WaveCount],
       waveData[WaveCount];
   for (U32 i = 0; i < WaveCount; i++)
   {
      // Directions are sent negated, both here and for the waves, while the foam's go out as they
      // are.
      rippleDir[i].set(-mRippleDir[i].x, -mRippleDir[i].y, 0.0f, 0.0f);
      const Point2F scale = reciprocalWherePositive(mRippleTexScale[i]);
      rippleTexScale[i].set(scale.x, scale.y, 0.0f, 0.0f);
      // The ripple texture is turned to its direction: (0, -1) gives angle 0 and the rows (1, 0)
      // and (0, 1), while (1, 0) gives a quarter turn with the rows (0, 1) and (-1, 0).
      const F32 angle = std::atan2(mRippleDir[i].x, -mRippleDir[i].y);
      rippleMat[i].set(std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle));
      waveDir[i].set(-mWaveDir[i].x, -mWaveDir[i].y, 0.0f, 0.0f);
      // The overall magnitude is multiplied in here for the waves; for the ripples it travels as
      // the fourth component of RippleMagnitude.
      waveData[i].set(mWaveSpeed[i], mWaveMagnitude[i] * mOverallWaveMagnitude, 0.0f, 0.0f);
   }
   setConstantArray(processed, handles, RippleDir, rippleDir, WaveCount);
   // Speeds and ripple magnitudes are packed by hand for three waves and do not follow WaveCount.
   setConstant(processed, handles, RippleSpeed, Point3F(mRippleSpeed[0], mRippleSpeed[1], mRippleSpeed[2]));
   setConstant(
       processed, handles, RippleMagnitude,
       Point4F(mRippleMagnitude[0], mRippleMagnitude[1], mRippleMagnitude[2], mOverallRippleMagnitude));
   setConstantArray(processed, handles, RippleTexScale, rippleTexScale, WaveCount);
   setConstantArray(processed, handles, RippleMat, rippleMat, WaveCount);
   setConstantArray(processed, handles, WaveDir, waveDir, WaveCount);
   setConstantArray(processed, handles, WaveData, waveData, WaveCount);

   // Two foam layers share one constant, the first in x and y, the second in z and w; the texture
   // scales are packed the same way.
   setConstant(processed, handles, FoamDir,
               Point4F(mFoamDir[0].x, mFoamDir[0].y, mFoamDir[1].x, mFoamDir[1].y));
   setConstant(processed, handles, FoamSpeed, Point2F(mFoamSpeed[0], mFoamSpeed[1]));
   const Point2F foam0 = reciprocalWherePositive(mFoamTexScale[0]);
   const Point2F foam1 = reciprocalWherePositive(mFoamTexScale[1]);
   setConstant(processed, handles, FoamTexScale, Point4F(foam0.x, foam0.y, foam1.x, foam1.y));
   setConstant(processed, handles, FoamOpacity, Point2F(mFoamOpacity[0], mFoamOpacity[1]));

   // A subclass that wants its own limit has to set the member before calling this method, as
   // WaterBlock does.
   setConstant(processed, handles, UndulateMaxDist, mUndulateMaxDist);
   setConstant(processed, handles, FogParams, Point2F(mFogData.density, mFogData.densityOffset));
   setConstant(processed, handles, FarPlaneDist, state ? state->getFrustum().getFarDist() : 0.0f);
   setConstant(processed, handles, WetnessParams, Point2F(mFogData.wetDepth, mFogData.wetDarkening));
   setConstant(processed, handles, DistortionParams,
               Point3F(mDistortStartDist, mDistortEndDist, mDistortFullDepth));
   // Emissive water takes white as its ambient light, so the scene's light does not darken it; a
   // missing state is treated alike.
   const ColorF ambient =
       mEmissive || !state ? ColorF(1.0f, 1.0f, 1.0f, 1.0f) : state->getAmbientLightColor();
   setConstant(processed, handles, AmbientColor, Point3F(ambient.red, ambient.green, ambient.blue));
   LightInfo* sun = sunLight();
   // With no sun the light is taken to fall straight down.
   setConstant(processed, handles, InLightVec, sun ? sun->getDirection() : VectorF(0.0f, 0.0f, -1.0f));
   setConstant(processed, handles, FoamParams,
               Point4F(mOverallFoamOpacity, mFoamMaxDepth, mFoamAmbientLerp, mFoamRippleInfluence));
   setConstant(processed, handles, MiscParams, Point4F(mFresnelBias, mFresnelPower, mClarity, mMiscParamW));
   Point4F specular(mSpecularColor.red, mSpecularColor.green, mSpecularColor.blue, mSpecularPower);
   // The sun tints the highlight but leaves the power in w alone: red 0.5 under brightness 2 and
   // sun red 0.8 gives 0.8. Emissive water keeps its own colour.
   if (!mEmissive && sun)
   {
      specular.x *= sun->mBrightness * sun->mColor.red;
      specular.y *= sun->mBrightness * sun->mColor.green;
      specular.z *= sun->mBrightness * sun->mColor.blue;
   }
   setConstant(processed, handles, SpecularParams, specular);
   setConstant(processed, handles, DepthGradMax, mDepthGradientMax);
   setConstant(processed, handles, Reflectivity, mReflectivity);
}

void WaterObject::setSurfaceParams(MatInstance* material, const HandleSet& handles, const MatrixF& model,
                                   F32 gridElementSize, const Point4F& reflectParams,
                                   const Point3F& reflectNormal)
{
   // These constants depend on the particular surface, so the subclass passes them in from its own
   // setShaderParams, next to the shared ones. A missing material is passed over, as it is there.
   ProcessedMaterial* processed = material ? material->processedMaterial() : nullptr;
   if (!processed)
      return;
   if (handles.isValid(ModelMat))
      processed->parameters().setMatrix(handles.handles[ModelMat], model);
   setConstant(processed, handles, GridElementSize, gridElementSize);
   const ColorI& base = mFogData.color;
   // Bytes become 0..1: an alpha of 127 gives about 0.498. The float divisor matters, since an
   // integer one would turn everything below 255 into 0.
   setConstant(processed, handles, BaseColor,
               Point4F(base.red / 255.0f, base.green / 255.0f, base.blue / 255.0f, base.alpha / 255.0f));
   setConstant(processed, handles, ReflectParams, reflectParams);
   setConstant(processed, handles, ReflectNormal, reflectNormal);
}
