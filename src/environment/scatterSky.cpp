/*
 * Works out the colour of daylight, ambient light and fog by sampling an atmospheric scattering
 * model, and draws the sky dome, moon and sun flare that go with it. Changes to the sun's angles
 * merely mark the object dirty; submitLights then recomputes the curves, the light vector and the
 * colours in that order and passes them to the light and the scene's fog. Rendering queues
 * delegates that run later and read the values of the last refresh. The dome and shader are made
 * at first draw, and the shader gets the same scattering constants as the sampling code.
 */
#include "environment/scatterSky.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/watchedSlot.h"
#include "environment/envMath.h"
#include "environment/localObject.h"
#include "environment/skyDome.h"
#include "environment/skySprite.h"
#include "environment/timeOfDay.h"
#include "gfx/cubemapData.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxStateBlockData.h"
#include "gfx/gfxVertexFormat.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/materialManager.h"
#include "materials/shaderData.h"
#include "math/mLazyMatrixSet.h"
#include "math/mPoint4.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"

#include <cmath>
#include <cstring>
#include <new>

const F32 ScatterSky::InnerRadius = 1.0f;
const F32 ScatterSky::OuterRadius = 1.025f;
// One over the thickness of the atmosphere shell: 1 / (1.025 - 1) is 40, or 40.00004 in single
// precision.
const F32 ScatterSky::Scale = 40.00004f;
const F32 ScatterSky::RayleighScaleDepth = 0.25f;
// These two set how fast light is attenuated, both in sampleSkyColor and in the shader. They are
// fixed, so mRayleighScattering and mMieScattering change the strength of scattered light but not
// its attenuation.
const F32 ScatterSky::Kr4Pi = 0.0439823f;
const F32 ScatterSky::Km4Pi = 0.0565487f;

namespace
{
// In meters; the two radii differ by 200000. sampleSkyColor divides by the planet's radius, which
// makes the ground lie at radius 1.
const F32 kPlanetRadius = 6378000.0f;
const F32 kAtmosphereRadius = 6578000.0f;
/// Position and normal as three floats, a packed colour; only positions are written. The device
/// strides vertices by their format, so they lie 28 bytes apart.
const U32 kVertexStride = 28;

const GFXVertFormat* domeFormat()
{
   // Made on the first call and kept for the life of the program, so the pointer stays valid for
   // buffers using it.
   static const GFXVertFormat* format = []
   {
      GFXVertFormat* made = new GFXVertFormat;
      made->appendElement("POSITION", GFXDeclTypeFloat3);
      made->appendElement("NORMAL", GFXDeclTypeFloat3);
      made->appendElement("COLOR", GFXDeclTypeColor);
      return made;
   }();
   return format;
}

// A polynomial fit of how much air a ray crosses, given the cosine of its angle to the vertical.
// Straight up (1) gives about 0.249, the horizon (0) about 3.86, which is why low light is
// attenuated far more.
F32 scaleFunction(F32 cosine)
{
   const F32 x = 1.0f - cosine;
   return 0.25f * std::exp(-0.00287f + x * (0.459f + x * (3.83f + x * (-6.80f + x * 5.25f))));
}

ColorF modulate(const ColorF& a, const ColorF& b)
{
   return ColorF(a.red * b.red, a.green * b.green, a.blue * b.blue, a.alpha * b.alpha);
}

ColorF blend(const ColorF& a, const ColorF& b, F32 t)
{
   return ColorF(a.red * (1.0f - t) + b.red * t, a.green * (1.0f - t) + b.green * t,
                 a.blue * (1.0f - t) + b.blue * t, a.alpha * (1.0f - t) + b.alpha * t);
}

/// A point given by its direction (azimuth, elevation in radians) without the orbit clamps.
VectorF direction(F32 azimuth, F32 elevation)
{
   return VectorF(std::sin(azimuth) * std::cos(elevation), std::cos(azimuth) * std::cos(elevation),
                  std::sin(elevation));
}

/// The device's projection of a copy of the state's frustum reaching the atmosphere's edge.
MatrixF skyProjection(const SceneRenderState* state)
{
   // Changed on a copy, so the scene keeps its own far distance; with that one the distant dome
   // could be clipped away.
   ViewFrustum frustum = state->getFrustum();
   frustum.setFarDistance(kAtmosphereRadius);
   MatrixF projection;
   frustum.buildProjectionMatrix(&projection, true);
   return projection;
}
} // namespace

ScatterSky::ScatterSky()
{
   LocalObject::makeLocal(this, StaticObjectType | EnvironmentObjectType | LightObjectType, true);
   mLight = LightManager::createLightInfo();
   mLight->mType = LightInfo::Vector;
   // Allocated with explicit 16-byte alignment, so the destructor has to call LazyMatrixSet's
   // destructor by hand and free it with the matching aligned delete.
   mMatrixSet = new (std::align_val_t(16)) LazyMatrixSet;
   mFlareState.lightInfo = mLight;

   // Rayleigh scattering goes with the inverse fourth power of wavelength, here in micrometers:
   // about 5.6 for red, 9.5 for green and 19.6 for blue, so blue scatters about 3.5 times as
   // strongly as red.
   const F32 wavelengths[3] = {0.65f, 0.57f, 0.475f};
   for (U32 i = 0; i < 3; i++)
      mInvWaveLength[i] = 1.0f / std::pow(wavelengths[i], 4.0f);
   // A small ring of sample points 1.5 degrees off the zenith for sampleAmbientColor. Steps of 18
   // degrees bring the last point, at 360, back onto the first, so that direction counts twice.
   const F32 ring = EnvMath::degreesToRadians(1.5f);
   for (U32 j = 0; j < 21; j++)
   {
      const F32 around = EnvMath::degreesToRadians(18.0f * F32(j));
      VectorF point(std::sin(around) * std::sin(ring), std::cos(around) * std::sin(ring), std::cos(ring));
      point.normalize();
      point *= kAtmosphereRadius;
      // Moves the origin from the planet's centre to its surface, the form sampleSkyColor expects.
      point.z -= kPlanetRadius;
      mAmbientRing[j] = point;
   }
}

ScatterSky::~ScatterSky()
{
   delete mMoonMatInst;
   mMatrixSet->~LazyMatrixSet();
   ::operator delete(mMatrixSet, std::align_val_t(16));
   delete mLight;
}

CubemapData* ScatterSky::getNightCubemap() const
{
   return mNightCubemap;
}

bool ScatterSky::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The matching removal in onRemove must stay, or the signal would keep calling an object that
   // has left the simulation.
   TimeOfDay::positionChangedSignal().insertByOrder(this, &ScatterSky::onTimeOfDayChanged, 0.5f);
   LocalObject::enterScene(this);
   loadMoonMaterial();
   // The name is resolved once, here; an empty name leaves the cubemap null and drawSky goes
   // without it.
   mNightCubemap =
       mNightCubemapName.hasNoChars() ? nullptr : Sim::lookupObjectOf<CubemapData>(mNightCubemapName.chars());
   return true;
}

void ScatterSky::onRemove()
{
   detachFromScene();
   TimeOfDay::positionChangedSignal().removeDelegate(this, &ScatterSky::onTimeOfDayChanged);
   Parent::onRemove();
}

void ScatterSky::inspectPostApply()
{
   // An edit may have touched values that feed the light, so it is recomputed at the next
   // submitLights and all state bits are marked for sending.
   mDirty = true;
   markDirtyBits(0xFFFFFFFFu);
}

void ScatterSky::setAzimuth(F32 degrees)
{
   mSunAzimuth = degrees;
   mDirty = true;
   markDirtyBits(TimeMask);
}

void ScatterSky::setElevation(F32 degrees)
{
   mSunElevation = degrees;
   // Maps the elevation onto the 0 to 2 range of the curves: 90 degrees gives 0.5, 180 gives 1 and
   // 270 gives 1.5.
   mSkyTime = EnvMath::wrapIntoCircle(degrees) / 180.0f;
   mDirty = true;
   markDirtyBits(TimeMask);
}

void ScatterSky::onTimeOfDayChanged(TimeOfDay* timeOfDay, F32)
{
   // The time of day works in radians and the setters in degrees. Both calls mark the sky dirty,
   // but the colours are recomputed once, in submitLights.
   setElevation(EnvMath::radiansToDegrees(timeOfDay->getLightElevation()));
   setAzimuth(EnvMath::radiansToDegrees(timeOfDay->getAzimuth()));
}

void ScatterSky::submitLights(LightManager* manager, bool)
{
   // However many setters ran since the last call, the costly sampling is done once. It is done
   // without a manager too, so the fog and drawing values stay current.
   if (mDirty)
   {
      refreshLighting();
      mDirty = false;
   }
   if (manager)
      manager->setSpecialLight(0, mLight);
}

// Keys are mSkyTime values from 0 to 2. The day curve is 1 from 0.1 to 0.9 and 0 from 1.1 to 1.9;
// the night colour curve is a separate one, already 1 at 1.0, so colours turn to night before the
// day curve reaches 0.
void ScatterSky::buildCurves()
{
   const F32 day[][2] = {{0, 0.5f}, {0.1f, 1}, {0.9f, 1}, {1.0f, 0.5f}, {1.1f, 0}, {1.9f, 0}, {2.0f, 0.5f}};
   const F32 light[][2] = {{0, 0.4f},     {0.25f, 1}, {0.5f, 1},  {0.75f, 0.9f}, {1.0f, 0.3f},
                           {1.02877f, 0}, {1.05f, 0}, {1.15f, 0}, {1.2f, 0},     {1.3f, 0.3f},
                           {1.85f, 0.4f}, {1.9f, 0},  {2.0f, 0}};
   const F32 night[][2] = {{0, 0.01f}, {0.05f, 0},    {0.1f, 0},  {0.6f, 0}, {0.98f, 0.75f},
                           {1.0f, 1},  {1.02877f, 1}, {1.05f, 1}, {1.2f, 1}, {1.3f, 1},
                           {1.85f, 1}, {1.9f, 1},     {2.0f, 1}};
   for (const auto& point : day)
      mDayFactor.AddPoint(point[0], point[1]);
   for (const auto& point : light)
      mLightBrightnessFactor.AddPoint(point[0], point[1]);
   for (const auto& point : night)
      mNightColorFactor.AddPoint(point[0], point[1]);
}

// The order matters: the night interpolant picks the sun or the moon as mSunVector, the colour
// sampling reads that vector, and the light and fog take the sampled colours.
void ScatterSky::refreshLighting()
{
   // The curves are filled once; calling buildCurves again would add every key a second time.
   if (mDayFactor.size() == 0)
      buildCurves();
   mNightInterpolant = 1.0f - mDayFactor.evaluate(mSkyTime);
   const VectorF sun = EnvMath::lightVector(mSunAzimuth, mSunElevation);
   // mLightDir and mMoonLightDir are the way the light travels; mSunVector below points the other
   // way, towards its source.
   mLightDir = -sun;
   const VectorF moon = EnvMath::lightVector(mMoonAzimuth, mMoonElevation);
   mMoonLightDir = -moon;
   const F32 brightness = mLightBrightnessFactor.evaluate(mSkyTime);
   // The moon takes over when the night is complete, as at sky times 1.1 to 1.9; until then the
   // sun stays the source, even below the horizon.
   mSunVector = mNightInterpolant >= 1.0f ? moon : sun;
   mLight->setDirection(-mSunVector);
   mLight->mBrightness = brightness * mBrightness;
   updateSkyColors();
   mLight->mOwner = this;
   mLight->mAmbient = mAmbientColor;
   mLight->mColor = mSunColor;
   mLight->mCastShadows = mCastShadows;
   // The fog colour belongs to the scene, so this changes it for everything drawn there.
   if (SceneManager* scene = getSceneManager())
      scene->fogData().color = mFogColor;
}

// Samples first, then scales, then blends towards night. The night colours are mixed in last and
// so are not touched by the scale fields: with a night factor of 1 they replace the sampled ones
// entirely.
void ScatterSky::updateSkyColors()
{
   mFogColor = sampleFogColor();
   mAmbientColor = sampleAmbientColor();
   mSunColor = sampleSunColor();
   mAmbientColor = modulate(mAmbientColor, mAmbientScale);
   mSunColor = modulate(mSunColor, mSunScale);
   mFogColor = modulate(mFogColor, mFogScale);
   const F32 night = mNightColorFactor.evaluate(mSkyTime);
   mFogColor = blend(mFogColor, mNightFogColor, night);
   // The scale and the night colour may both carry another alpha, so fog is set back to opaque.
   mFogColor.alpha = 1.0f;
   mAmbientColor = blend(mAmbientColor, mNightColor, night);
   mSunColor = blend(mSunColor, mMoonLightColor, night);
}

// Colour seen from the ground towards a position, in meters from the surface point below the
// viewer. It adds up light scattered along the ray in two steps, for red, green and blue
// separately. The result depends on mSunVector, mSkyBrightness and mMieScattering, which some
// callers change for the length of a call.
ColorF ScatterSky::sampleSkyColor(const Point3F& position) const
{
   const F32 krE = mSkyBrightness * mRayleighScattering;
   const F32 kmE = mSkyBrightness * mMieScattering;
   const F32 scaleOverDepth = Scale / RayleighScaleDepth;

   // The viewer stands on the surface, at radius 1 on the z axis; drawSky gives the shader the
   // same point.
   const Point3F eye(0.0f, 0.0f, 1.0f);
   const Point3F pos(position.x / kPlanetRadius, position.y / kPlanetRadius,
                     position.z / kPlanetRadius + InnerRadius);
   Point3F ray = pos - eye;
   const F32 far = ray.len();
   // A position at the viewer itself has no direction and gives NaN here, which the final check
   // turns into black.
   ray /= far;

   const F32 depth = std::exp(scaleOverDepth * (InnerRadius - 1.0f));
   const F32 startOffset = depth * scaleFunction(ray.z);
   const F32 length = far * 0.5f;
   const Point3F step = ray * length;
   // The ray is cut into two halves and sampled in the middle of each, at a quarter and three
   // quarters of its length.
   Point3F point = eye + step * 0.5f;
   const F32 scaledLength = length * Scale;

   F32 front[3] = {0.0f, 0.0f, 0.0f};
   for (U32 sample = 0; sample < 2; sample++)
   {
      const F32 height = point.len();
      const F32 lightAngle = mDot(mSunVector, point) / height;
      const F32 cameraAngle = mDot(ray, point) / height;
      const F32 scatter = startOffset + depth * (scaleFunction(lightAngle) - scaleFunction(cameraAngle));
      for (U32 c = 0; c < 3; c++)
      {
         // The factor on scatter is about 0.30 for red and 0.92 for blue, so a long path through
         // the air loses blue first and reddens.
         const F32 attenuation = std::exp(-scatter * (mInvWaveLength[c] * Kr4Pi + Km4Pi));
         front[c] += attenuation * depth * scaledLength;
      }
      point += step;
   }

   Point3F toEye = eye - pos;
   toEye.normalize();
   // Looking straight at the sun gives -1, as toEye points back from the sky. The denominator
   // below then falls to about 0.00008 before the power, which makes the bright glow round the
   // sun.
   const F32 cosine = mDot(mSunVector, toEye) / toEye.len();
   const F32 miePhase =
       0.009013339f * (1.0f + cosine * cosine) / std::pow(std::fabs(1.9820809f + 1.982f * cosine), 1.5f);

   F32 colour[3];
   for (U32 c = 0; c < 3; c++)
   {
      const F32 rayleigh = front[c] * mInvWaveLength[c] * krE;
      const F32 mie = front[c] * kmE;
      // Squeezes brightness of zero and up into 0 to 1, so strong light approaches white instead
      // of clipping; exposure sets how quickly.
      colour[c] = 1.0f - std::exp(-(rayleigh + mie * miePhase) * mExposure);
   }
   bool outside = false;
   // Written negated so that NaN counts as outside.
   for (F32 channel : colour)
      outside = outside || !(channel >= 0.0f && channel <= 1.0f);
   if (outside)
   {
      const F32 size = std::sqrt(colour[0] * colour[0] + colour[1] * colour[1] + colour[2] * colour[2]);
      if (size > 0.0f)
         for (F32& channel : colour)
            channel /= size;
   }
   // Fields that are no numbers (or overflow) give no colour rather than spreading into the light
   // and the scene's fog.
   for (F32& channel : colour)
      if (!std::isfinite(channel))
         channel = 0.0f;
   return ColorF(colour[0], colour[1], colour[2], 1.0f);
}

ColorF ScatterSky::sampleAmbientColor()
{
   // Ambient light is sampled without the Mie glow. sampleSkyColor reads the member, so it is
   // zeroed for the loop and has to be restored before anything else uses it.
   const F32 mie = mMieScattering;
   mMieScattering = 0.0f;
   ColorF sum(0, 0, 0, 0);
   for (const Point3F& point : mAmbientRing)
   {
      const ColorF c = sampleSkyColor(point);
      sum.set(sum.red + c.red, sum.green + c.green, sum.blue + c.blue, sum.alpha + c.alpha);
   }
   mMieScattering = mie;
   const F32 n = 1.0f / 21.0f;
   return ColorF(sum.red * n, sum.green * n, sum.blue * n, sum.alpha * n);
}

ColorF ScatterSky::sampleFogColor()
{
   const F32 brightness = mSkyBrightness;
   // Fog is sampled at a quarter of the sky's brightness, again by changing the member
   // sampleSkyColor reads and putting it back after the loop.
   mSkyBrightness *= 0.25f;
   const F32 azimuths[10] = {0, 5, 10, 15, 20, 25, 30, -5, -10, -15};
   const F32 elevation = EnvMath::degreesToRadians(10.0f);
   ColorF sum(0, 0, 0, 0);
   for (F32 azimuth : azimuths)
   {
      // fmod keeps the sign, so -5 degrees stays negative; sine and cosine accept that.
      const F32 wrapped = std::fmod(EnvMath::degreesToRadians(azimuth), 6.2831855f);
      const VectorF d = direction(wrapped, elevation);
      const ColorF c = sampleSkyColor(
          Point3F(d.x * kAtmosphereRadius, d.y * kAtmosphereRadius - kPlanetRadius, d.z * kAtmosphereRadius));
      sum.set(sum.red + c.red, sum.green + c.green, sum.blue + c.blue, sum.alpha + c.alpha);
   }
   mSkyBrightness = brightness;
   return ColorF(sum.red * 0.1f, sum.green * 0.1f, sum.blue * 0.1f, sum.alpha * 0.1f);
}

// Averages ten points, the first in the direction of mSunVector and the others moved along x in
// steps of half the atmosphere's radius. At full night that vector is the moon's.
ColorF ScatterSky::sampleSunColor() const
{
   Point3F point(mSunVector.x * kAtmosphereRadius, mSunVector.y * kAtmosphereRadius,
                 mSunVector.z * kAtmosphereRadius - 200000.0f);
   ColorF sum(0, 0, 0, 0);
   for (U32 i = 0; i < 10; i++)
   {
      const ColorF c = sampleSkyColor(point);
      sum.set(sum.red + c.red, sum.green + c.green, sum.blue + c.blue, sum.alpha + c.alpha);
      point.x += 3289000.0f;
   }
   return ColorF(sum.red * 0.1f, sum.green * 0.1f, sum.blue * 0.1f, sum.alpha * 0.1f);
}

// --- drawing -------------------------------------------------------------------------------------

void ScatterSky::buildSkyDome()
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   mVertexBuffer.allocate(device, SkyDome::VertexCount, domeFormat(), kVertexStride, GFXBufferKindStatic);
   if (!mVertexBuffer)
      return;
   void* locked = nullptr;
   mVertexBuffer->lock(0, SkyDome::VertexCount, &locked);
   // Leaving before the index buffer exists makes drawSky skip the dome, and call this again at
   // the next draw.
   if (!locked)
      return;
   U8* bytes = static_cast<U8*>(locked);
   for (U32 row = 0; row < SkyDome::Side; row++)
      for (U32 column = 0; column < SkyDome::Side; column++)
      {
         const Point2F grid = SkyDome::gridPoint(row, column);
         Point3F point(16.0f * grid.x, 16.0f * grid.y, 4.0f * SkyDome::curve(grid));
         // Normalizing keeps just the direction of the grid point, so the vertices lie on a sphere
         // of radius 200000 and the curve merely decides how they are spread over it.
         point.normalize();
         point *= 200000.0f;
         U8* vertex = bytes + (row * SkyDome::Side + column) * kVertexStride;
         memset(vertex, 0, kVertexStride);
         memcpy(vertex, &point, sizeof(Point3F));
      }
   mVertexBuffer->unlock();
   SkyDome::makeIndexBuffer(device, mPrimitiveBuffer, "ScatterSky");
}

bool ScatterSky::initSkyShader()
{
   // A set mShader means that everything here succeeded. It is assigned after the steps that can
   // fail, so a missing shader or state block is looked up again at the next draw, while a state
   // block already found is kept.
   if (mShader)
      return true;
   ShaderData* data = Sim::lookupObjectOf<ShaderData>("ScatterSkyShaderData");
   if (!data)
   {
      Con::errorPrintf("ScatterSky::_initShader - failed to locate shader ScatterSkyShaderData!");
      return false;
   }
   GFXShader* shader = data->shaderForMacros();
   if (!shader)
      return false;
   GFXDevice* device = GFXDevice::get();
   if (!mStateBlock)
   {
      if (GFXStateBlockData* states = Sim::lookupObjectOf<GFXStateBlockData>("ScatterSkySBData"))
         mStateBlock = device->stateBlockFor(states->state());
      else
         Con::errorPrintf("ScatterSky::_initShader - failed to locate ScatterSkySBData!");
      if (!mStateBlock)
         return false;
   }
   mShader = shader;
   mConstants = shader->newConstantBuffer();
   mModelViewHandle = shader->handleByName("$modelview");
   mMiscHandle = shader->handleByName("$misc");
   mSphereRadiiHandle = shader->handleByName("$sphereRadii");
   mScatteringCoeffsHandle = shader->handleByName("$scatteringCoeffs");
   mCamPosHandle = shader->handleByName("$camPos");
   mLightDirHandle = shader->handleByName("$lightDir");
   mSunDirHandle = shader->handleByName("$sunDir");
   mNightColorHandle = shader->handleByName("$nightColor");
   mInvWaveLengthHandle = shader->handleByName("$invWaveLength");
   mNightInterpHandle = shader->handleByName("$nightInterpAndExposure");
   mUseCubemapHandle = shader->handleByName("$useCubemap");
   return true;
}

void ScatterSky::loadMoonMaterial()
{
   // The old instance goes first, so the function can be called again for a new name; an empty
   // name or a failed lookup leaves no moon.
   delete mMoonMatInst;
   mMoonMatInst = nullptr;
   MaterialManager* materials = MaterialManager::get();
   if (mMoonMatName.hasNoChars() || !materials)
      return;
   mMoonMatInst = materials->instanceFromName(mMoonMatName);
   if (mMoonMatInst)
      mMoonMatInst->initFeatures(materials->defaultFeatures(), GFXVertexPCT::format());
}

void ScatterSky::submitRenderInstances(SceneRenderState* state)
{
   // Other passes, such as shadow passes, get no sky, moon or flare.
   if (!state || (!state->isDiffusePass() && !state->isReflectPass()))
      return;
   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return;
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->type = RenderInstType::Sky().key();
   // The sky's 10 and the moon's 5 order the two within the render type they share.
   inst->sortKey = 10;
   inst->sortKey2 = 0;
   inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &ScatterSky::drawSky);
   pass->addInstance(inst);

   const F32 farDistance = state->getFrustum().getFarDist();
   // At an interpolant of exactly 1 the light is the moon's, and it gets no flare.
   if (mFlareData && mNightInterpolant != 1.0f)
   {
      mFlareState.scale = mFlareScale;
      mFlareState.fullBrightness = mBrightness;
      mFlareState.lightInfo = mLight;
      mFlareState.lightMat = MatrixF();
      // The light has no position, so the flare is put towards its source at 0.9 of the far
      // distance: 900 meters from the camera when the far distance is 1000, which keeps it inside
      // the far plane.
      mFlareState.lightMat.setPosition(state->getCameraPosition() -
                                       mLight->getDirection() * farDistance * 0.9f);
      mFlareData->prepRender(state, &mFlareState);
   }

   GFXDevice* device = GFXDevice::get();
   // The moon appears as soon as the day curve drops below 1, so it shares the twilight with the
   // flare; drawMoon fades it in.
   if (mNightInterpolant > 0.0f && mMoonEnabled && mMoonMatInst && device)
   {
      // The delegate runs later, when the device may hold other matrices, so the current ones are
      // recorded here and restored in drawMoon.
      mMatrixSet->setSceneView(device->worldMatrix());
      mMatrixSet->setSceneProjection(device->projectionMatrix());
      mMatrixSet->setWorld(device->worldMatrix());
      ObjectRenderInst* moon = pass->allocInst<ObjectRenderInst>();
      moon->type = RenderInstType::Sky().key();
      moon->sortKey = 5;
      moon->sortKey2 = 0;
      moon->renderDelegate = ObjectRenderInst::RenderDelegate(this, &ScatterSky::drawMoon);
      pass->addInstance(moon);
   }
}

void ScatterSky::drawSky(ObjectRenderInst*, SceneRenderState* state, MatInstance* overrideMaterial)
{
   // An override material means the pass wants something other than the sky's own look, so nothing
   // is drawn.
   if (overrideMaterial || !initSkyShader())
      return;
   if (!mVertexBuffer || !mPrimitiveBuffer)
      buildSkyDome();
   GFXDevice* device = GFXDevice::get();
   if (!mVertexBuffer || !mPrimitiveBuffer || !device)
      return;

   GFXMatrixStateGuard savedMatrices;
   MatrixF world = device->worldMatrix();
   MatrixF toCamera;
   // The dome is moved with the camera, so it keeps its distance and cannot be walked towards.
   toCamera.setPosition(state->getCameraPosition());
   world.mul(toCamera);
   const MatrixF projection = skyProjection(state);
   MatrixF modelView = projection;
   modelView.mul(device->viewMatrix());
   modelView.mul(world);

   device->applyShader(mShader);
   device->bindShaderConstBuffer(mConstants);
   GFXShaderConstBuffer* constants = mConstants;
   constants->setMatrix(mModelViewHandle, modelView);
   constants->setFloat4(mMiscHandle, Point4F(1.0f, 1.0f, Scale, Scale / RayleighScaleDepth));
   constants->setFloat4(mSphereRadiiHandle, Point4F(OuterRadius, OuterRadius * OuterRadius, InnerRadius,
                                                    InnerRadius * InnerRadius));
   constants->setFloat4(mScatteringCoeffsHandle, Point4F(mSkyBrightness * mRayleighScattering, Kr4Pi,
                                                         mSkyBrightness * mMieScattering, Km4Pi));
   constants->setFloat3(mCamPosHandle, Point3F(0.0f, 0.0f, 1.0f));
   // $lightDir gets the vector towards the active source, sun or moon, while $sunDir gets the
   // direction sunlight travels, even at night. The two are opposite by day, so they must not be
   // swapped.
   constants->setFloat3(mLightDirHandle, mSunVector);
   constants->setFloat3(mSunDirHandle, mLightDir);
   constants->setFloat4(mNightColorHandle,
                        Point4F(mNightColor.red, mNightColor.green, mNightColor.blue, mNightColor.alpha));
   constants->setFloat4(mInvWaveLengthHandle,
                        Point4F(mInvWaveLength[0], mInvWaveLength[1], mInvWaveLength[2], 1.0f));
   // Exposure comes first and the interpolant second, the reverse of the order in the constant's
   // name.
   constants->setFloat2(mNightInterpHandle, Point2F(mExposure, mNightInterpolant));

   if (GFXDevice::smWireframe)
   {
      // The fill mode is changed on a copy of the description, so the shared state block stays
      // solid for later frames.
      GFXRenderStateDesc wire = mStateBlock->desc();
      wire.fillMode = GFXFillWireframe;
      device->applyStateBlock(device->stateBlockFor(wire));
   }
   else
      device->applyStateBlock(mStateBlock);

   CubemapData* night = mNightCubemap;
   if (mUseNightCubemap && night)
   {
      constants->setFloat(mUseCubemapHandle, 1.0f);
      // The cubemap is created on first use, when a device is certain to be there.
      if (!night->getCubemap())
         night->createMap();
      device->bindCubemap(0, night->getCubemap());
   }
   else
   {
      // Clears the slot so that a texture left by an earlier draw does not stay bound.
      device->bindTexture(0, nullptr);
      constants->setFloat(mUseCubemapHandle, 0.0f);
   }

   device->bindPrimitiveBuffer(mPrimitiveBuffer);
   device->bindVertexBuffer(mVertexBuffer);
   device->drawIndexedPrims(GFXTriangleList, 0, 0, SkyDome::VertexCount, 0, SkyDome::TriangleCount);
   device->applyShader(nullptr);
   device->bindShaderConstBuffer(nullptr);
}

void ScatterSky::drawMoon(ObjectRenderInst*, SceneRenderState* state, MatInstance*)
{
   if (!mMoonMatInst)
      return;
   // Minus the light's travel direction leads to the moon; 0.9 of the far distance keeps it in
   // front of the far plane.
   const Point3F position =
       state->getCameraPosition() - mMoonLightDir * state->getFrustum().getFarDist() * 0.9f;
   const F32 radius = SkySprite::worldRadius(state, position, mMoonScale);
   // Restoring comes first, since it would undo the projection chosen next for reflections. That
   // one leaves out the reflection's clip plane, which could otherwise cut the moon.
   mMatrixSet->restoreSceneViewProjection();
   if (state->isReflectPass())
      if (SceneManager* scene = state->getSceneManager())
         mMatrixSet->setProjectionSource(&scene->getNonClipProjection());
   // The sprite's position is in world space already, so the recorded world matrix is replaced by
   // identity.
   mMatrixSet->setWorld(MatrixF());
   // The interpolant becomes the alpha, so the moon is faint at dusk and opaque at full night.
   const ColorI color(255, 255, 255, EnvMath::channelToByte(mNightInterpolant));
   SkySprite::draw(mMoonMatInst, *mMatrixSet, state, position, radius, color);
}

void ScatterSky::onWatchedObjectDeleted(SimObject* object)
{
   // submitRenderInstances tests mFlareData before using it, so the pointer has to be cleared when
   // the flare it refers to is deleted.
   WatchedSlot::forget(mFlareData, object);
   Parent::onWatchedObjectDeleted(object);
}
