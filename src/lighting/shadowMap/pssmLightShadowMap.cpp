/*
 * Renders a directional light's shadow casters into one depth texture divided between camera-depth
 * splits, and hands the light shader the numbers to look them up. A render picks split count and
 * size, relays the texture if either changed, fits an orthographic light view over the nearby
 * casters, then crops that view to each split. The crops, split distances and box depth stay in
 * members, and setShaderParameters reads them afterwards, so it describes the last render. The
 * texture layout and the atlas constants are worked out separately and must keep the same
 * arrangement.
 */
#include "lighting/shadowMap/pssmLightShadowMap.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxFormat.h"
#include "gfx/gfxShader.h"
#include "gfx/sim/debugDrawer.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "lighting/shadowMap/shadowLightConstantSet.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "math/mBox.h"
#include "math/mFrustum.h"
#include "math/mathUtils.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
/// Static and dynamic shapes, and terrain alone for a last split that asks for it.
const U32 PssmCasterTypes = 0x600;
const U32 TerrainType = 4;
// Geometric spacing multiplies up from this distance, so it must stay above zero.
const F32 NearSplit = 0.01f;

// Keeps the fourth component of the product, which snapOffset divides by.
Point4F transform4(const MatrixF& m, const Point4F& p)
{
   return Point4F(m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3) * p.w,
                  m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3) * p.w,
                  m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3) * p.w,
                  m(3, 0) * p.x + m(3, 1) * p.y + m(3, 2) * p.z + m(3, 3) * p.w);
}

/// The axis-aligned box around a box taken through a transform.
Box3F transformedBox(const Box3F& box, const MatrixF& m)
{
   // The box starts inside out, so the first corner sets both extents.
   Box3F out(Point3F(FLT_MAX, FLT_MAX, FLT_MAX), Point3F(-FLT_MAX, -FLT_MAX, -FLT_MAX));
   // The low three bits of the index pick minimum or maximum on x, y and z: corner 5 is (max x,
   // min y, max z). All eight are needed because a rotation can make any of them the extreme one.
   // The result can be larger than the source: a unit cube turned 45 degrees about z becomes about
   // 1.41 wide in x and y.
   for (U32 corner = 0; corner < 8; corner++)
   {
      const Point3F p((corner & 1) ? box.maxExtents.x : box.minExtents.x,
                      (corner & 2) ? box.maxExtents.y : box.minExtents.y,
                      (corner & 4) ? box.maxExtents.z : box.minExtents.z);
      const Point3F q = m.mulP(p);
      out.minExtents.set(std::min(out.minExtents.x, q.x), std::min(out.minExtents.y, q.y),
                         std::min(out.minExtents.z, q.z));
      out.maxExtents.set(std::max(out.maxExtents.x, q.x), std::max(out.maxExtents.y, q.y),
                         std::max(out.maxExtents.z, q.z));
   }
   return out;
}

F32 gDetailAdjustScale = 0.85f;
F32 gSmallestVisiblePixelSize = 25.0f;
} // namespace

// The console holds the addresses of the two file-level variables, so a changed preference is
// picked up by the next render.
void PSSMLightShadowMap::registerConsoleVariables()
{
   Con::bindTypedVariable("$pref::PSSM::detailAdjustScale", TypeF32, &gDetailAdjustScale,
                          "Scales the model LOD when rendering into the PSSM shadow.");
   Con::bindTypedVariable(
       "$pref::PSSM::smallestVisiblePixelSize", TypeF32, &gSmallestVisiblePixelSize,
       "The smallest pixel size an object can be and still be rendered into the PSSM shadow.");
}

PSSMLightShadowMap::PSSMLightShadowMap(LightInfo* light) : LightShadowMap(light)
{
   // The map follows the camera, so its texture size is not scaled by the light's share of the
   // screen.
   mViewDependent = true;
   // Zero distances, unit scales and zero offsets give the accessors defined values before the
   // first render.
   for (U32 i = 0; i <= MaxSplits; i++)
      mSplitDist[i] = 0.0f;
   for (U32 i = 0; i < MaxSplits; i++)
   {
      mScaleProj[i].set(1.0f, 1.0f, 1.0f);
      mOffsetProj[i].set(0.0f, 0.0f, 0.0f);
      mFarPlaneScale[i] = 1.0f;
   }
}

// Tells getBestTexSize how many splits lie along the texture's longer side, so the whole atlas
// fits the card's limit. One to three splits form a row, so the count itself is returned; four
// form a 2 x 2 square, so 2 is enough.
U32 PSSMLightShadowMap::sizeMultiplier() const
{
   const ShadowMapParams* settings = params();
   const U32 splits = settings ? U32(settings->numSplits) : 1;
   return splits < 4 ? splits : 2;
}

// Geometric spacing packs splits near the camera and even spacing spreads them out. With 4 splits,
// weight 0.91 and a far distance of 100, the first cut blends 0.1 and 25.01 into about 2.34; the
// next two fall at about 5.41 and 15.85. The far distance must be positive for the power, and
// renderToTexture only calls this when it exceeds NearSplit.
void PSSMLightShadowMap::computeSplitDistances(U32 splits, F32 logWeight, F32 farDist, F32 out[MaxSplits + 1])
{
   splits = std::min(std::max<U32>(splits, 1), MaxSplits);
   const F32 weight = std::min(std::max(logWeight, 0.0f), 1.0f);
   out[0] = NearSplit;
   for (U32 i = 1; i < splits; i++)
   {
      const F32 fraction = F32(i) / F32(splits);
      const F32 geometric = NearSplit * powf(farDist / NearSplit, fraction);
      const F32 even = NearSplit + (farDist - NearSplit) * fraction;
      out[i] = weight * geometric + (1.0f - weight) * even;
   }
   // Written directly, so the last split ends exactly at the far distance without rounding.
   out[splits] = farDist;
}

Point2I PSSMLightShadowMap::layoutSplits(U32 splits, U32 size, RectI out[MaxSplits])
{
   const S32 s = S32(size);
   if (splits == 4)
   {
      // Split 1 lies to the right of split 0, split 2 below it and split 3 diagonally.
      // atlasConstants uses the same order.
      for (U32 i = 0; i < 4; i++)
         out[i] = RectI((i == 1 || i == 3) ? s : 0, (i == 2 || i == 3) ? s : 0, s, s);
      return Point2I(2 * s, 2 * s);
   }
   // All four rectangles are filled, but those past the split count lie outside the returned size.
   // Three splits of 512 need 1536 x 512, with the last one starting at x = 1024.
   for (U32 i = 0; i < MaxSplits; i++)
      out[i] = RectI(S32(i) * s, 0, s, s);
   return Point2I(s * S32(std::max<U32>(splits, 1)), s);
}

// Expresses layoutSplits as fractions of the texture, so a change to one needs the same change in
// the other. Three splits give x offsets 0, 1/3 and 2/3 and a scale of (1/3, 1).
void PSSMLightShadowMap::atlasConstants(U32 splits, F32 xOffset[MaxSplits], F32 yOffset[MaxSplits],
                                        Point2F* scale)
{
   if (splits == 4)
   {
      const F32 x[4] = {0.0f, 0.5f, 0.0f, 0.5f};
      const F32 y[4] = {0.0f, 0.0f, 0.5f, 0.5f};
      for (U32 i = 0; i < 4; i++)
      {
         xOffset[i] = x[i];
         yOffset[i] = y[i];
      }
      scale->set(0.5f, 0.5f);
      return;
   }
   const F32 count = F32(std::max<U32>(splits, 1));
   for (U32 i = 0; i < MaxSplits; i++)
   {
      xOffset[i] = F32(i) / count;
      yOffset[i] = 0.0f;
   }
   scale->set(1.0f / count, 1.0f);
}

// Needs at least one split, since it reads the distance before the last. With a last split from 20
// to 100 and no explicit start, the fade begins at 60 and the second value is 1/40 = 0.025.
Point2F PSSMLightShadowMap::fadeStartLength(F32 fadeStartDistance, const F32* distances, U32 splits)
{
   const F32 last = distances[splits];
   const F32 start = fadeStartDistance != 0.0f ? fadeStartDistance : (distances[splits - 1] + last) * 0.5f;
   return Point2F(start, 1.0f / (last - start));
}

Point3F PSSMLightShadowMap::snapOffset(const Point4F& origin, F32 halfWidth, F32 halfHeight,
                                       const Point3F& offset)
{
   // The origin's clip position becomes a texel count from the split's centre, is rounded to a
   // whole number, and the difference is turned back into clip units. With a half-width of 512, an
   // origin at 0.3 lies at 153.6 texels, so the offset grows by 0.4 / 512.
   const F32 x = origin.x / origin.w * halfWidth;
   const F32 y = origin.y / origin.w * halfHeight;
   return Point3F(offset.x + (floorf(x + 0.5f) - x) / halfWidth,
                  offset.y + (floorf(y + 0.5f) - y) / halfHeight, offset.z);
}

void PSSMLightShadowMap::setupSplits(U32 splits, U32 size)
{
   // The old texture is given up before the new one is created. The size and count stored next are
   // what renderToTexture compares to decide whether to come here again.
   releaseTextures();
   mNumSplits = splits;
   mSplitSize = size;
   const Point2I extent = layoutSplits(splits, size, mViewports);
   if (GFXDevice::get())
      mShadowTex.assignNew(U32(extent.x), U32(extent.y), GFXFormatR32F, &ShadowMapProfile,
                           "PSSMLightShadowMap", 1);
   // This is the side of one split, not the width of the whole texture.
   mTexSize = size;
}

bool PSSMLightShadowMap::getLightMatrices(ViewFrustum* frustum, Box3F* box, const SceneRenderState* state)
{
   const ShadowMapParams* settings = params();
   ShadowMapManager* manager = ShadowMapManager::get();
   if (!settings || !manager)
      return false;
   // Set before anything can fail on the box, so a false return for an empty box leaves the
   // light's own position and range here.
   mLightBoxPosition = mLight->getPosition();
   mLightBoxDepth = mLight->mRange.x;

   // The caster bounds are cut down to a box reaching the shadow distance on each side of the
   // camera. That box is turned with the camera and then boxed again along the world axes, so it
   // may reach further than the distance itself.
   const Box3F casters = manager->getCastersBounds();
   const F32 d = settings->shadowDistance;
   const Box3F view =
       transformedBox(Box3F(Point3F(-d, -d, -d), Point3F(d, d, d)), state->getCameraTransform());
   Box3F padded(Point3F(std::max(casters.minExtents.x, view.minExtents.x),
                        std::max(casters.minExtents.y, view.minExtents.y),
                        std::max(casters.minExtents.z, view.minExtents.z)),
                Point3F(std::min(casters.maxExtents.x, view.maxExtents.x),
                        std::min(casters.maxExtents.y, view.maxExtents.y),
                        std::min(casters.maxExtents.z, view.maxExtents.z)));
   // An empty or flat box has nothing to shadow (each extent is tested, so two negative ones
   // cannot make a positive volume).
   const Point3F size = padded.getExtents();
   // Written as negated comparisons so that a NaN extent is rejected too.
   if (!(size.x > 0.0f) || !(size.y > 0.0f) || !(size.z > 0.0f))
      return false;
   // The padding is a fraction of each side, half added at either end: 0.1 on a side of 100 adds 5
   // at each end.
   const F32 padding = LightManager::smShadowBoxPadding;
   const Point3F pad = size * (padding * 0.5f);
   padded.minExtents -= pad;
   padded.maxExtents += pad;

   MatrixF orientation;
   MathUtils::orientationFromDirection(&orientation, mLight->getDirection());
   static const MatrixF sTurn(EulerAnglesF(3.14159265f * 0.5f, 0.0f, 0.0f));
   const Box3F measure = transformedBox(padded, orientation * sTurn);
   const F32 depth = measure.maxExtents.z - measure.minExtents.z;
   // Half of the larger side serves both axes, which makes the light's view square like the splits
   // it is drawn into.
   const F32 width = std::max(measure.getExtents().x, measure.getExtents().y) * 0.5f;
   if (LightManager::smShowLightBoxes)
      if (DebugDrawer* drawer = DebugDrawer::instance())
      {
         drawer->drawBoxEdges(padded.minExtents, padded.maxExtents, ColorF(1.0f, 1.0f, 0.0f, 1.0f));
         drawer->drawBoxEdges(measure.minExtents, measure.maxExtents, ColorF(0.0f, 1.0f, 1.0f, 1.0f));
      }

   // The view's place and depth are the map's: written into the light they would make forward-lit
   // meshes see the sun as a point light of the box's depth.
   const Point3F position = padded.getCenter() - mLight->getDirection() * (depth * 0.5f - 1.0f);
   // These replace the fallback values set at the top; setShaderParameters later passes the depth
   // to the shader.
   mLightBoxPosition = position;
   mLightBoxDepth = depth;

   orientation.setPosition(position);
   frustum->setAll(true, -width, width, width, -width, 1.0f, depth, orientation);
   if (box)
      *box = padded;
   return true;
}

void PSSMLightShadowMap::renderToTexture(RenderPassManager* pass, const SceneRenderState* state)
{
   GFXDevice* device = GFXDevice::get();
   ShadowMapParams* settings = params();
   if (!device || !settings)
      return;

   // Held to 1 to 4 because the count indexes the fixed split arrays and divides the texture
   // width.
   const U32 splits = U32(std::min(std::max(settings->numSplits, 1), S32(MaxSplits)));
   const U32 size = getBestTexSize(sizeMultiplier());
   // The texture can also be missing because it was released as unused, in which case it is laid
   // out again at the same size.
   if (!mShadowTex || splits != mNumSplits || size != mSplitSize)
      setupSplits(splits, size);
   mLogWeight = settings->logWeight;

   GFXMatrixStateGuard saved;
   // Paired with endTarget, which pops the stack. beginTarget clears the whole atlas, so splits
   // skipped below keep the cleared depth.
   device->pushTargetStack();
   beginTarget(mShadowTex, mShadowTex.getWidth(), mShadowTex.getHeight());

   ViewFrustum lightFrustum(true, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 2.0f, MatrixF());
   Box3F box;
   if (getLightMatrices(&lightFrustum, &box, state))
   {
      // The frustum's transform places the light in the world, and its inverse takes world
      // positions into the light's view.
      MatrixF view = lightFrustum.getTransform();
      view.affineInverse();
      MatrixF projection;
      lightFrustum.buildProjectionMatrix(&projection, true);
      mWorldToLightProj = projection * view;
      device->setWorldMatrix(view);

      const MatrixF& camera = state->getCameraTransform();
      const Point3F eye = camera.getPosition();
      const Point3F forward = camera.getColumn(1);
      // The far distance is that of the caster box's furthest corner along the camera's forward
      // axis, so no split is spent on depth beyond the casters.
      F32 farDist = -FLT_MAX;
      for (U32 corner = 0; corner < 8; corner++)
      {
         const Point3F p((corner & 1) ? box.maxExtents.x : box.minExtents.x,
                         (corner & 2) ? box.maxExtents.y : box.minExtents.y,
                         (corner & 4) ? box.maxExtents.z : box.minExtents.z);
         farDist = std::max(farDist, mDot(p - eye, forward));
      }
      // A box wholly behind the near split has nothing for the splits: the map stays cleared.
      if (farDist > NearSplit)
      {
         ViewFrustum cameraFrustum = state->getFrustum();
         cameraFrustum.setTransformMatrix(camera);
         cameraFrustum.cropNearFar(NearSplit, farDist);
         computeSplitDistances(splits, mLogWeight, farDist, mSplitDist);

         // Mesh rendering reads these global preferences, so they are changed only while the
         // splits are drawn and put back after the loop. A new early exit in between must restore
         // them as well.
         const F32 savedDetail = Con::readFloatVariable("$pref::TS::detailAdjust", 1.0f);
         const F32 savedSmallest = Con::readFloatVariable("$pref::TS::smallestVisiblePixelSize", -1.0f);
         Con::writeFloatVariable("$pref::TS::detailAdjust", savedDetail * gDetailAdjustScale);
         Con::writeFloatVariable("$pref::TS::smallestVisiblePixelSize", gSmallestVisiblePixelSize);

         for (U32 split = 0; split < splits; split++)
         {
            mFarPlaneScale[split] = 1.0f;
            // A split without depth (two equal distances) renders nothing.
            if (!(mSplitDist[split + 1] > mSplitDist[split]))
            {
               // An offset this large moves any position in the light's -1 to 1 range far outside
               // it, so the split covers nothing.
               mScaleProj[split].set(1.0f, 1.0f, 1.0f);
               mOffsetProj[split].set(100000.0f, 100000.0f, 100000.0f);
               continue;
            }
            GFXMatrixStateGuard splitSaved;
            device->pushWorldMatrix();
            // Each split is cropped from a fresh copy, since cropping narrows the frustum itself.
            ViewFrustum splitFrustum = cameraFrustum;
            splitFrustum.cropNearFar(mSplitDist[split], mSplitDist[split + 1]);

            Point3F lo(FLT_MAX, FLT_MAX, FLT_MAX);
            Point3F hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
            const Point3F* corners = splitFrustum.getPoints();
            for (U32 i = 0; i < 8; i++)
            {
               // The light's projection is orthographic, so w stays 1 and the corners need no
               // division.
               const Point4F p =
                   transform4(mWorldToLightProj, Point4F(corners[i].x, corners[i].y, corners[i].z, 1.0f));
               lo.set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
               hi.set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            }
            // The split misses the light's clip volume, which runs from -1 to 1 in x and y and
            // from 0 to 1 in z.
            if (hi.x < -1.0f || lo.x > 1.0f || hi.y < -1.0f || lo.y > 1.0f || hi.z < 0.0f || lo.z > 1.0f)
            {
               mScaleProj[split].set(1.0f, 1.0f, 1.0f);
               mOffsetProj[split].set(100000.0f, 100000.0f, 100000.0f);
               // The continue skips the pop at the end of the loop body, so the matrix pushed
               // above is popped here.
               device->popWorldMatrix();
               continue;
            }
            // Parts of the split outside the light's box hold no wanted casters, so no texels are
            // spent on them.
            lo.x = std::max(lo.x, -1.0f);
            lo.y = std::max(lo.y, -1.0f);
            hi.x = std::min(hi.x, 1.0f);
            hi.y = std::min(hi.y, 1.0f);
            // The smaller scale is used on both axes, so the whole area fits and is not stretched.
            // For x from -0.5 to 0.5 and y from 0 to 0.5 the candidates are 2 and 4; k is 2, and
            // the offset (0, -0.5) centres the area.
            const F32 k = std::min(2.0f / (hi.x - lo.x), 2.0f / (hi.y - lo.y));
            Point3F offset(-(lo.x + hi.x) * 0.5f * k, -(lo.y + hi.y) * 0.5f * k, 0.0f);
            MatrixF crop;
            crop(0, 0) = k;
            crop(1, 1) = k;
            crop.setPosition(offset);

            const F32 splitWidth =
                splits == 4 ? F32(mShadowTex.getWidth()) * 0.5f : F32(mShadowTex.getWidth()) / F32(splits);
            const F32 splitHeight =
                splits == 4 ? F32(mShadowTex.getHeight()) * 0.5f : F32(mShadowTex.getHeight());
            // The origin is projected with the unsnapped crop to find how far it is off the texel
            // grid. Snapping holds the grid still against the world while the scale is unchanged,
            // which reduces crawling shadow edges as the camera moves.
            const Point4F origin = transform4(crop * mWorldToLightProj, Point4F(0.0f, 0.0f, 0.0f, 1.0f));
            offset = snapOffset(origin, splitWidth * 0.5f, splitHeight * 0.5f, offset);
            // The crop takes the snapped offset before it is used for drawing, and the same scale
            // and offset are stored for the shader. If the two differed, lookups would miss what
            // was drawn.
            crop.setPosition(offset);
            mScaleProj[split].set(k, k, 1.0f);
            mOffsetProj[split] = offset;

            // The world matrix already carries the light's view, so only crop and projection go in
            // here.
            device->setProjectionMatrix(crop * projection);
            device->applyViewport(mViewports[split]);

            // The light frustum cropped the same way, for culling.
            const F32 l = lightFrustum.getNearLeft(), r = lightFrustum.getNearRight();
            // The crop maps x to k * x + offset, so the visible range is (-1 - offset) / k to (1 -
            // offset) / k, scaled here to the frustum's half-size. With k = 2, offset 0.5, centre
            // 0 and half-width 100, it runs from -75 to 25. Near and far stay those of the whole
            // light view, so casters between the light and the split are kept.
            const F32 b = lightFrustum.getNearBottom(), t = lightFrustum.getNearTop();
            const F32 cx = (l + r) * 0.5f, hx = (r - l) * 0.5f;
            const F32 cy = (b + t) * 0.5f, hy = (t - b) * 0.5f;
            ViewFrustum culling(true, cx - hx / k - (offset.x / k) * hx, cx + hx / k - (offset.x / k) * hx,
                                cy + hy / k - (offset.y / k) * hy, cy - hy / k - (offset.y / k) * hy,
                                lightFrustum.getNearDist(), lightFrustum.getFarDist(),
                                lightFrustum.getTransform());
            const bool terrainOnly = split == splits - 1 && settings->lastSplitTerrainOnly;
            renderCasters(pass, state, culling, terrainOnly ? TerrainType : PssmCasterTypes);
            device->popWorldMatrix();
         }
         Con::writeFloatVariable("$pref::TS::detailAdjust", savedDetail);
         Con::writeFloatVariable("$pref::TS::smallestVisiblePixelSize", savedSmallest);
      }
   }
   // Reached even when nothing was drawn, so the target stack stays balanced and the cleared map
   // is still resolved.
   endTarget();
}

void PSSMLightShadowMap::setShaderParameters(GFXShaderConstBuffer* buffer, ShadowLightConstantSet* constants)
{
   if (!buffer || !constants)
      return;
   bindTapRotation(constants);

   // Splits not in use keep a scale and offset of zero.
   F32 scaleX[MaxSplits] = {0.0f, 0.0f, 0.0f, 0.0f};
   F32 scaleY[MaxSplits] = {0.0f, 0.0f, 0.0f, 0.0f};
   F32 offsetX[MaxSplits] = {0.0f, 0.0f, 0.0f, 0.0f};
   F32 offsetY[MaxSplits] = {0.0f, 0.0f, 0.0f, 0.0f};
   for (U32 i = 0; i < mNumSplits && i < MaxSplits; i++)
   {
      scaleX[i] = mScaleProj[i].x;
      scaleY[i] = mScaleProj[i].y;
      offsetX[i] = mOffsetProj[i].x;
      offsetY[i] = mOffsetProj[i].y;
   }
   auto four = [](const F32* values) { return Point4F(values[0], values[1], values[2], values[3]); };
   buffer->setFloat4(constants->scaleX, four(scaleX));
   buffer->setFloat4(constants->scaleY, four(scaleY));
   buffer->setFloat4(constants->offsetX, four(offsetX));
   buffer->setFloat4(constants->offsetY, four(offsetY));

   // At least one split is assumed, so the atlas constants are valid even before the first render.
   const U32 splits = std::max<U32>(1, std::min<U32>(mNumSplits, MaxSplits));
   F32 atlasX[MaxSplits];
   F32 atlasY[MaxSplits];
   Point2F atlasScale;
   atlasConstants(splits, atlasX, atlasY, &atlasScale);
   buffer->setFloat4(constants->atlasXOffset, four(atlasX));
   buffer->setFloat4(constants->atlasYOffset, four(atlasY));
   buffer->setFloat2(constants->atlasScale, atlasScale);

   const ShadowMapParams* settings = params();
   buffer->setFloat3(constants->lightParams,
                     Point3F(mLightBoxDepth, settings ? settings->overDarkFactor.x : 0.0f, 0.0f));
   buffer->setFloat4(constants->farPlaneScalePSSM, four(mFarPlaneScale));
   // Without a layout there is no split before the last for fadeStartLength to read.
   if (mNumSplits > 0)
      buffer->setFloat2(
          constants->fadeStartLength,
          fadeStartLength(settings ? settings->fadeStartDistance : 0.0f, mSplitDist, mNumSplits));
   if (settings)
   {
      buffer->setFloat4(constants->overDarkPSSM, settings->overDarkFactor);
      // Dividing by the split's size makes the softness relative to one split, not to the whole
      // atlas.
      if (mSplitSize > 0)
         buffer->setFloat(constants->shadowSoftness, settings->shadowSoftness / F32(mSplitSize));
   }
}
