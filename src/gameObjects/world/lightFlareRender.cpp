// Drawing a light's flare: the visibility test with its fade history and the element quads,
// submitted as one particle render instance in device coordinates.

#include "gameObjects/world/lightFlareData.h"

#include "console/simEvents.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/lightInfo.h"
#include "math/mathUtils.h"
#include "renderBins/renderOcclusionMgr.h"
#include "renderBins/renderParticleMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Values closer to zero than this count as nothing to draw.
const F32 kEpsilon = 0.000001f;
const U32 kFadeInMs = 125;
const U32 kFadeOutMs = 20;

bool nearZero(F32 value)
{
   return value > -kEpsilon && value < kEpsilon;
}

/// The corners of an element quad and the texture corner each takes.
const Point3F kCorners[4] = {
    Point3F(-0.5f, 0.5f, 0.0f),
    Point3F(-0.5f, -0.5f, 0.0f),
    Point3F(0.5f, -0.5f, 0.0f),
    Point3F(0.5f, 0.5f, 0.0f),
};

// Adding 0.5 rounds to the nearest byte, so 0.5 becomes 128 and 1 becomes 255. Channels must lie
// between 0 and 1, as a float outside the range of a U8 has no defined conversion.
ColorI toBytes(const ColorF& color)
{
   return ColorI(U8(color.red * 255.0f + 0.5f), U8(color.green * 255.0f + 0.5f),
                 U8(color.blue * 255.0f + 0.5f), U8(color.alpha * 255.0f + 0.5f));
}

ColorF scaled(const ColorF& c, F32 f)
{
   return ColorF(c.red * f, c.green * f, c.blue * f, c.alpha * f);
}

ColorF modulated(const ColorF& a, const ColorF& b)
{
   return ColorF(a.red * b.red, a.green * b.green, a.blue * b.blue, a.alpha * b.alpha);
}

F32 clamp01(F32 value)
{
   return std::min(std::max(value, 0.0f), 1.0f);
}

/// The overlap of two rectangles; an empty extent when they do not overlap.
RectI intersect(const RectI& a, const RectI& b)
{
   const S32 x0 = std::max(a.point.x, b.point.x);
   const S32 y0 = std::max(a.point.y, b.point.y);
   const S32 x1 = std::min(a.point.x + a.extent.x, b.point.x + b.extent.x);
   const S32 y1 = std::min(a.point.y + a.extent.y, b.point.y + b.extent.y);
   // Without overlap the difference is negative and is raised to 0: the spans 0 to 10 and 20 to 30
   // give x0 = 20, x1 = 10 and a width of 0.
   return RectI(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
}
} // namespace

F32 LightFlareData::fadeOf(bool visible, U32 elapsedMs, F32 lastOcclusion)
{
   // 50 ms after the light appeared the factor is 50 / 125 = 0.4; from 125 ms on it stays at 1.
   if (visible)
      return (elapsedMs < kFadeInMs && lastOcclusion > 0.0f) ? F32(elapsedMs) / F32(kFadeInMs) : 1.0f;
   // 5 ms after the light vanished this gives 0.75. It reaches 0 at 20 ms and would go negative
   // later, but prepRender returns before that for a hidden light.
   return 1.0f - F32(elapsedMs) / F32(kFadeOutMs);
}

// Works in three steps: an occlusion query or a ray gives the unblocked share of the light, the
// part of its disc inside the viewport reduces that share, and the result goes into the fade
// history. The caller must have checked that there is a device.
bool LightFlareData::testVisibility(const SceneRenderState* state, LightFlareState* flareState,
                                    U32* outVisDelta, F32* outOcclusionFade, Point3F* outLightPosSS)
{
   // A reflection reuses what the last normal pass stored and leaves the history alone. Before any
   // normal pass the state is not visible and the time is 125 ms, so prepRender draws nothing.
   if (state->isReflectPass())
   {
      *outOcclusionFade = flareState->occlusion;
      *outVisDelta = flareState->firstFrame ? kFadeInMs : Sim::currentTime() - flareState->visChangedTime;
      return flareState->visible;
   }

   GFXDevice* device = GFXDevice::get();
   *outOcclusionFade = 0.0f;
   const Point3F lightPos = flareState->lightMat.getPosition();
   const RectI& viewport = device->viewport();
   // Reflection passes return above, so the device's projection is the unclipped one here.
   bool onScreen = MathUtils::projectToScreen(lightPos, outLightPosSS, viewport, device->worldMatrix(),
                                              device->projectionMatrix());

   const bool directional = flareState->lightInfo && flareState->lightInfo->mType == LightInfo::Vector;
   // The override starts at -1, so a directional light without one is tested by ray.
   const F32 queryRadius = directional ? flareState->occlusionRadiusOverride : mOcclusionRadius;
   bool needsRay = true;
   if (queryRadius > 0.0f)
   {
      // The queries are made once and kept in the state, because their results are read on a later
      // call.
      if (!flareState->occlusionQuery)
         flareState->occlusionQuery = device->newOcclusionQuery();
      if (!flareState->fullPixelQuery)
         flareState->fullPixelQuery = device->newOcclusionQuery();
      // Stays Unset when no query could be created, which leads to the ray cast below.
      GFXOcclusionQuery::OcclusionQueryStatus status = GFXOcclusionQuery::Unset;
      U32 pixels = 0, fullPixels = 0;
      // Read before this call adds its occluder, so the numbers come from one submitted earlier.
      if (flareState->occlusionQuery)
         status = flareState->occlusionQuery->resultStatus(true, &pixels);
      if (flareState->fullPixelQuery)
         flareState->fullPixelQuery->resultStatus(true, &fullPixels);
      // 30 of 120 pixels give a fade of 0.25. The test for zero guards the division; without a
      // count the fade stays 0.
      if (status != GFXOcclusionQuery::Occluded && fullPixels != 0)
         *outOcclusionFade = clamp01(F32(pixels) / F32(fullPixels));

      if (RenderPassManager* pass = state->getRenderPass())
      {
         // Submits the sphere whose pixel counts a later call will read: one query for the part
         // that shows, one for its full size.
         OccluderRenderInst* occluder = pass->allocInst<OccluderRenderInst>();
         occluder->type = RenderInstType::Occluder().key();
         occluder->query = flareState->occlusionQuery;
         occluder->pixelCountQuery = flareState->fullPixelQuery;
         occluder->position = lightPos;
         occluder->scale.set(queryRadius, queryRadius, queryRadius);
         occluder->orientation = pass->allocUniqueXform(
             flareState->lightInfo ? flareState->lightInfo->mTransform : flareState->lightMat);
         occluder->isSphere = true;
         pass->addInstance(occluder);
      }
      // The projected centre no longer decides, since part of the sphere can show while its centre
      // is off screen.
      onScreen = true;
      // Without a finished result the ray stands in, so the flare need not wait for the query.
      needsRay = status == GFXOcclusionQuery::Unset || status == GFXOcclusionQuery::Waiting;
   }

   if (needsRay)
   {
      // Without a connection the history stays as it was and the caller's time keeps its maximum,
      // so nothing is drawn.
      GameConnection* connection = GameConnection::getConnectionToServer();
      if (!connection)
         return false;
      // In first person the ray starts at the player's own object, which would block it. Its
      // collision is therefore off during the cast, and there must be no return before
      // resumeCollision.
      GameBase* control = connection->isFirstPerson() ? connection->getControlObject() : nullptr;
      if (control)
         control->suspendCollision();
      RayHitInfo hit;
      const U32 mask = ItemObjectType | ShapeBaseObjectType | StaticShapeObjectType;
      if (!SceneContainer::global().castRayNearestToPosition(state->getCameraPosition(), lightPos, mask,
                                                             &hit))
         *outOcclusionFade = 1.0f;
      if (control)
         control->resumeCollision();
   }

   bool visible;
   // Here a positive override wins for every type of light, not only for directional ones.
   const F32 areaRadius =
       flareState->occlusionRadiusOverride > 0.0f ? flareState->occlusionRadiusOverride : mOcclusionRadius;
   if (areaRadius > 0.0f)
   {
      // The lower bound keeps the division finite when the camera is at the light.
      const F32 distance = std::max((state->getCameraPosition() - lightPos).len(), 0.001f);
      // Half the size of the light's square on screen, in pixels: radius 1 at distance 10 with a
      // scale of 500 gives 50, a square of 100 by 100. If half of it lies outside the viewport,
      // the fade is halved.
      const F32 e = areaRadius / distance * state->getWorldToScreenScale().y;
      const RectI area(S32(outLightPosSS->x - e), S32(outLightPosSS->y - e), S32(2.0f * e), S32(2.0f * e));
      const F32 fullArea = F32(S32(2.0f * e)) * F32(S32(2.0f * e));
      const RectI inside = intersect(area, viewport);
      // When e is below 0.5 the square truncates to size 0 and fails this test, so fullArea is not
      // 0 in the division.
      if (inside.extent.x > 0 && inside.extent.y > 0)
      {
         *outOcclusionFade = (F32(inside.extent.x * inside.extent.y) / fullArea) * *outOcclusionFade;
         visible = *outOcclusionFade > 0.0f;
      }
      else
      {
         *outOcclusionFade = 0.0f;
         visible = false;
      }
   }
   else
      visible = onScreen && *outOcclusionFade > 0.0f;

   const U32 now = Sim::currentTime();
   // The time is set only when visibility changes, so it marks the start of the current fade.
   if (visible != flareState->visible)
   {
      flareState->visible = visible;
      flareState->visChangedTime = now;
   }
   if (flareState->firstFrame)
   {
      *outVisDelta = kFadeInMs;
      flareState->firstFrame = false;
      // The change is dated 125 ms back, so a light already in view at the start shows its flare
      // without fading in. The comparison keeps the unsigned subtraction from wrapping: at time
      // 100 the result is 0.
      flareState->visChangedTime = now > kFadeInMs - 1 ? now - kFadeInMs : 0;
   }
   else
      *outVisDelta = now - flareState->visChangedTime;
   // Kept for reflection passes and for fadeOf.
   flareState->occlusion = *outOcclusionFade;
   return visible;
}

// Needs room for four vertices per element in the output and a flareVector of length 1, or 0 when
// the light is at the centre.
U32 LightFlareData::writeVertices(const Frame& frame, GFXVertexPCT* out) const
{
   // The corners turned to point along the flare line.
   const F32 angle = std::acos(-frame.flareVector.x) * (frame.flareVector.y > 0.0f ? -1.0f : 1.0f);
   // With the light at the right the vector is (-1, 0) and the angle 0, so the corners keep their
   // place; with the light below the centre it is (0, 1) and they make a quarter turn.
   const F32 c = std::cos(angle), s = std::sin(angle);
   Point3F rotated[4];
   for (U32 k = 0; k < 4; k++)
      rotated[k].set(kCorners[k].x * c - kCorners[k].y * s, kCorners[k].x * s + kCorners[k].y * c, 0.0f);

   const F32 width = F32(mFlareTexture.getWidth());
   const F32 height = F32(mFlareTexture.getHeight());
   const F32 sx = mFlareTextureSize.x >= 1 ? width / F32(mFlareTextureSize.x) : 1.0f;
   const F32 sy = mFlareTextureSize.y >= 1 ? height / F32(mFlareTextureSize.y) : 1.0f;
   const F32 viewWidth = F32(frame.viewport.extent.x);
   const F32 viewHeight = F32(frame.viewport.extent.y);

   U32 written = 0;
   for (U32 i = 0; i < mElementCount; i++)
   {
      if (frame.reflectPass && mElementDist[i] > 0.0f)
         continue;
      const Point3F* corners = mElementRotate[i] ? rotated : kCorners;
      ColorF color = modulated(frame.baseColor, mElementTint[i]);
      if (mElementUseLightColor[i])
         color = modulated(color, frame.lightColor);
      // The brightness ratio and tints can exceed 1, so the colour is limited before it becomes
      // bytes.
      color = ColorF(clamp01(color.red), clamp01(color.green), clamp01(color.blue), clamp01(color.alpha));

      // As the vector points to the centre and flareLength is the way there, distance 1 lands on
      // (0, 0).
      const Point3F centre = frame.lightDevicePos + frame.flareVector * (frame.flareLength * mElementDist[i]);
      const RectF& rect = mElementRect[i];
      // With a basis of 256 and a texture 512 wide, x = 64 gives 64 * 2 / 512 = 0.25. A width of 0
      // would divide by zero.
      const F32 uLeft = width > 0.0f ? rect.point.x * sx / width : 0.0f;
      const F32 uRight = width > 0.0f ? (rect.point.x + rect.extent.x) * sx / width : 0.0f;
      const F32 vTop = height > 0.0f ? rect.point.y * sy / height : 0.0f;
      const F32 vBottom = height > 0.0f ? (rect.point.y + rect.extent.y) * sy / height : 0.0f;
      const Point2F texCoords[4] = {Point2F(uLeft, vBottom), Point2F(uRight, vBottom), Point2F(uRight, vTop),
                                    Point2F(uLeft, vTop)};

      const F32 size = mElementScale[i] * mScale * frame.strength;
      // A w of 50 leaves a quarter of the colour in the step below, and from 100 on the colour is
      // kept whole.
      const F32 w = size * rect.extent.x * sx;
      const F32 h = size * rect.extent.y * sy;
      // Small elements fade with their size.
      if (w < 100.0f)
         color = scaled(color, (w / 100.0f) * (w / 100.0f));
      // A w of 200 in a view 800 wide gives 0.25, an eighth of the two units that device space
      // spans. The lower bound keeps tiny elements from shrinking to nothing.
      const F32 a = std::max(w, 1.0f) / viewWidth;
      const F32 b = std::max(h, 1.0f) / viewHeight;

      const ColorI bytes = toBytes(color);
      for (U32 k = 0; k < 4; k++)
      {
         // Indexed by the elements written and not by i, so skipped elements leave no gap in the
         // buffer.
         GFXVertexPCT& vertex = out[4 * written + k];
         vertex.point = centre + Point3F(a * corners[k].x, b * corners[k].y, 0.0f);
         vertex.color.set(bytes);
         vertex.texCoord = texCoords[k];
      }
      written++;
   }
   return written;
}

void LightFlareData::prepRender(SceneRenderState* state, LightFlareState* flareState)
{
   GFXDevice* device = GFXDevice::get();
   LightInfo* light = flareState->lightInfo;
   // fullBrightness is also a divisor further down, so it must not be near zero.
   if (!device || !light || nearZero(flareState->fullBrightness) || nearZero(light->mBrightness))
      return;
   const bool reflect = state->isReflectPass();
   if (reflect)
   {
      bool anyAtLight = false;
      for (U32 i = 0; i < mElementCount; i++)
         anyAtLight = anyAtLight || nearZero(mElementDist[i]);
      if (!mRenderReflectPass || !anyAtLight)
         return;
   }
   else if (mElementCount == 0)
      return;

   U32 visDelta = std::numeric_limits<U32>::max();
   F32 occlusionFade = 1.0f;
   Point3F lightPosSS(0.0f, 0.0f, 0.0f);
   const bool visible = testVisibility(state, flareState, &visDelta, &occlusionFade, &lightPosSS);
   // This return comes after the test on purpose of order: the history and the next query must go
   // on while nothing is drawn.
   if (nearZero(occlusionFade) || (!visible && visDelta >= kFadeOutMs))
      return;

   Frame frame;
   frame.viewport = device->viewport();
   frame.reflectPass = reflect;
   // In a viewport of 800 by 600 at the origin, the pixel (600, 150) becomes (0.5, 0.5). y changes
   // sign because it grows downwards on screen and upwards in device space.
   frame.lightDevicePos.set(
       (lightPosSS.x - F32(frame.viewport.point.x)) / F32(frame.viewport.extent.x) * 2.0f - 1.0f,
       -((lightPosSS.y - F32(frame.viewport.point.y)) / F32(frame.viewport.extent.y) * 2.0f - 1.0f), 0.0f);
   frame.flareVector.set(-frame.lightDevicePos.x, -frame.lightDevicePos.y, 0.0f);
   frame.flareLength = frame.flareVector.len();
   // A light exactly at the centre keeps a zero vector, and all its elements lie on top of each
   // other.
   if (frame.flareLength > 0.0f)
      frame.flareVector /= frame.flareLength;

   const F32 lightDistance = (state->getCameraPosition() - flareState->lightMat.getPosition()).len();
   // At distance 20 the factor is 0.5, and from distance 1 inwards it stays at 10. Directional
   // lights do not shrink with distance.
   const F32 distanceFactor = (light->mType == LightInfo::Vector && lightDistance > 0.0f)
                                  ? 1.0f
                                  : std::min(10.0f, 10.0f / lightDistance);
   const F32 fade = fadeOf(visible, visDelta, flareState->occlusion);
   // 1 at the screen centre, 0.5 at a length of 0.75 and 0 from 1.5 on, just beyond the corners at
   // about 1.41.
   const F32 edgeFade = std::max((1.5f - frame.flareLength) / 1.5f, 0.0f);
   const F32 brightnessRatio = light->mBrightness / flareState->fullBrightness;
   frame.strength = distanceFactor * brightnessRatio * edgeFade * fade * flareState->scale * occlusionFade;
   if (nearZero(frame.strength))
      return;
   frame.baseColor = scaled(ColorF(1.0f, 1.0f, 1.0f, 1.0f), brightnessRatio * occlusionFade);
   frame.lightColor = light->mColor;

   // Sized for all elements even when a reflection writes fewer, so the buffer is not made anew
   // between passes.
   const U32 vertexCount = 4 * mElementCount;
   if (!flareState->vertBuffer || flareState->vertBuffer->vertexCount() != vertexCount)
      flareState->vertBuffer.allocate(device, vertexCount, GFXVertexPCT::format(), sizeof(GFXVertexPCT),
                                      GFXBufferKindDynamic);
   if (!flareState->vertBuffer)
      return;
   GFXVertexPCT* vertices = nullptr;
   flareState->vertBuffer->lock(0, vertexCount, reinterpret_cast<void**>(&vertices));
   if (!vertices)
      return;
   const U32 written = writeVertices(frame, vertices);
   flareState->vertBuffer->unlock();

   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return;
   ParticleRenderInst* inst = pass->allocInst<ParticleRenderInst>();
   inst->type = RenderInstType::Particle().key();
   inst->isTranslucent = true;
   inst->distanceSquared = (state->getCameraPosition() - flareState->lightMat.getPosition()).lenSquared();
   // The instance holds pointers to the state's and the datablock's buffer references, so both
   // must live until the pass has been drawn.
   inst->vertexBuffer = &flareState->vertBuffer;
   inst->primitiveBuffer = &mFlarePrimBuffer;
   // A reflection pass draws only the elements it wrote.
   inst->vertexCount = 4 * written;
   // Three elements written mean 12 vertices and 6 triangles. They fill the front of the buffer,
   // so the shared index buffer fits from its start.
   inst->primitiveCount = 2 * written;
   inst->startVertex = 0;
   inst->primitiveType = GFXTriangleList;
   // The vertices are already in device coordinates, so a default matrix serves for both
   // transforms.
   inst->modelViewProj = pass->allocUniqueXform(MatrixF());
   inst->producerMatrix = inst->modelViewProj;
   inst->blendStyle = ParticleRenderInst::BlendGreyscale;
   inst->systemState = ParticleRenderInst::DrawInPlace;
   inst->softnessDistance = 1.0f;
   inst->diffuseTexture = mFlareTexture.get();
   // Flares with the same texture get the same key; without a texture the light's own vertex
   // buffer gives it.
   inst->sortKey =
       reinterpret_cast<uintptr_t>(mFlareTexture.get() ? static_cast<void*>(mFlareTexture.get())
                                                       : static_cast<void*>(flareState->vertBuffer.get()));
   pass->addInstance(inst);
}
