#pragma once

// PSSMLightShadowMap: the shadow map of a directional light. The view within the shadow distance
// is cut along the view direction into 1 to 4 splits; each split renders its own crop of the
// light's orthographic view into its own square of one shared texture.

#include "lighting/shadowMap/lightShadowMap.h"
#include "math/mPoint3.h"
#include "math/mPoint4.h"
#include "math/mRect.h"

class PSSMLightShadowMap : public LightShadowMap
{
public:
   static constexpr U32 MaxSplits = 4;

   explicit PSSMLightShadowMap(LightInfo* light);
   /// Binds the split render's level-of-detail preferences; once per run.
   static void registerConsoleVariables();
   ShadowType getShadowType() const override { return ShadowType_PSSM; }
   U32 sizeMultiplier() const override;
   void renderToTexture(RenderPassManager* pass, const SceneRenderState* state) override;
   /// The split crops, the atlas, the fade and the darkening of the splits.
   void setShaderParameters(GFXShaderConstBuffer* buffer, ShadowLightConstantSet* constants) override;
   /// The box of casters within the shadow distance around the camera, and the light's
   /// orthographic frustum over it; false when that box is empty. The frustum's place and depth
   /// stay with the map: the light keeps its own position and range, which forward-lit meshes read
   /// as a directional light's.
   bool getLightMatrices(ViewFrustum* frustum, Box3F* box, const SceneRenderState* state) override;
   /// Where the last light box placed the light's view, and its depth (the light's own range
   /// before the first box or when there was nothing to shadow).
   const Point3F& lightBoxPosition() const { return mLightBoxPosition; }
   F32 lightBoxDepth() const { return mLightBoxDepth; }

   U32 splitCount() const { return mNumSplits; }
   const F32* splitDistances() const { return mSplitDist; }
   const RectI& splitViewport(U32 split) const { return mViewports[split]; }
   const Point3F& cropScale(U32 split) const { return mScaleProj[split]; }
   const Point3F& cropOffset(U32 split) const { return mOffsetProj[split]; }

   /// Distances from 0.01 to 'farDist' cutting n splits: a blend by 'logWeight' (held to 0-1) of
   /// geometric and even spacing.
   static void computeSplitDistances(U32 splits, F32 logWeight, F32 farDist, F32 out[MaxSplits + 1]);
   /// Split viewports for splits of s texels and the texture size they need: a 2 x 2 atlas for 4
   /// splits, a row otherwise.
   static Point2I layoutSplits(U32 splits, U32 size, RectI out[MaxSplits]);
   /// The shader's atlas offsets and scale of each split.
   static void atlasConstants(U32 splits, F32 xOffset[MaxSplits], F32 yOffset[MaxSplits], Point2F* scale);
   /// (fade start, 1 / (last distance - fade start)); a fade start of 0 means the middle of the
   /// last split.
   static Point2F fadeStartLength(F32 fadeStartDistance, const F32* distances, U32 splits);
   /// The crop offset moved so that the world origin falls on a texel centre of a split of
   /// half-size (halfWidth, halfHeight) texels; 'origin' is the origin through crop, projection and
   /// view.
   static Point3F snapOffset(const Point4F& origin, F32 halfWidth, F32 halfHeight, const Point3F& offset);

private:
   /// Lays the texture out again when the split count or size changed.
   void setupSplits(U32 splits, U32 size);

   U32 mNumSplits = 0;
   U32 mSplitSize = 0;
   F32 mSplitDist[MaxSplits + 1];
   RectI mViewports[MaxSplits];
   Point3F mScaleProj[MaxSplits];
   Point3F mOffsetProj[MaxSplits];
   F32 mFarPlaneScale[MaxSplits];
   F32 mLogWeight = 0.91f;
   Point3F mLightBoxPosition = Point3F(0.0f, 0.0f, 0.0f);
   F32 mLightBoxDepth = 0.0f;
};
