#pragma once

// ProjectedShadow: a soft blob of shadow under one dynamic object. Each frame it weighs the
// shadow-casting lights around the object into one direction, places a decal of the decal manager
// along it, and, when the shadow budget allows, renders the object from that direction into a small
// texture that the decal then draws.

#include "core/util/refBase.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "lighting/common/shadowBase.h"
#include "math/mMatrix.h"

class MatInstance;
class RenderPassManager;
class SceneObject;
class DecalData;
struct MaterialParameterHandle;
struct DecalInstance;

class ProjectedShadow : public ShadowBase
{
public:
   /// The shadow settings of a shape's datablock.
   struct ShapeSettings
   {
      /// Texture size.
      F32 shadowSize = 0.0f;
      /// Shadow length before scaling.
      F32 projectionDistance = 10.0f;
      /// Radius factor.
      F32 sphereAdjust = 1.0f;
      /// The shape's fade value; below 0.0001 the shape is faded out.
      F32 fadeValue = 1.0f;
   };
   /// Fills the settings of a parent that is a shape with a datablock; false for other objects.
   /// Installed by the shape classes.
   typedef bool (*ShapeSettingsQuery)(SceneObject* object, ShapeSettings* out);
   static void setShapeSettingsQuery(ShapeSettingsQuery query);
   /// The parent's shape settings; false when it is no shape with a datablock.
   bool shapeSettings(ShapeSettings* out) const;

   /// Runs the named post effect over a texture, in and out; false when no such effect exists.
   /// Installed by the post effects, which sit above lighting.
   typedef bool (*TextureFilter)(const char* effectName, const SceneRenderState* state,
                                 GFXTexHandle& texture);
   static void setTextureFilter(TextureFilter filter);

   explicit ProjectedShadow(SceneObject* parent);
   ~ProjectedShadow() override;
   ProjectedShadow(const ProjectedShadow&) = delete;
   ProjectedShadow& operator=(const ProjectedShadow&) = delete;

   bool wantsRender(const SceneRenderState* state) override;
   void refresh(const SceneRenderState* state) override;
   void draw(F32 cameraDistance, const SceneRenderState* state) override;
   U32 lastDrawTime() const override { return mLastDrawTime; }
   F32 priority() const override { return mScore; }

   /// The render pass "BL_ProjectedShadowRPM", or null (with an error line).
   static RenderPassManager* init();

   /// The texture size for a requested size: truncated, raised to the next power of two (0 gives 4),
   /// then held within 4 and the device's largest texture size (2048 when unknown).
   static U32 textureSizeFor(F32 requested);

   bool isValid() const { return mValid; }
   F32 score() const { return mScore; }
   F32 radius() const { return mRadius; }
   F32 shadowLength() const { return mShadowLength; }
   const MatrixF& lightSpace() const { return mLightSpace; }
   DecalInstance* decal() const { return mDecal; }
   DecalData* decalData() const { return mDecalData; }
   const GFXTexHandle& texture() const { return mTexture; }

   // Settings bound to console variables by the basic light manager's module.
   static F32 smShadowFilterDistance;
   static F32 smFadeStartPixelSize;
   static F32 smFadeEndPixelSize;

private:
   bool placeDecal(const SceneRenderState* state);
   /// The caster's position and a quarter of the shadow's length to the decal material's shader.
   void setDecalParameters();
   void computeScore(const SceneRenderState* state);
   void renderToTexture(F32 cameraDistance, const SceneRenderState* state);
   /// The texture size this render asks for.
   U32 wantedTextureSize() const;
   static MatInstance* shadowMaterialFor(void* target, MatInstance* material);

   F32 mRadius = 0.0f;
   MatrixF mLightSpace;
   U32 mLastDrawTime = 0;
   F32 mShadowLength = 10.0f;
   F32 mScore = 0.0f;
   bool mValid = false;
   Point3F mLastScale;
   Point3F mLastPosition;
   Point3F mLastLightDirection = Point3F(0.0f, 0.0f, 0.0f);
   DecalData* mDecalData = nullptr;
   /// Handles of the decal material instance (owned by it), fetched on first use.
   MaterialParameterHandle* mCasterPositionHandle = nullptr;
   MaterialParameterHandle* mShadowLengthHandle = nullptr;
   DecalInstance* mDecal = nullptr;
   SceneObject* mParent;
   GFXTexHandle mTexture;
   StrongRefPtr<GFXTextureTarget> mRenderTarget;
};
