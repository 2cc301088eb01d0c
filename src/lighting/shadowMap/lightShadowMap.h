#pragma once

// LightShadowMap: the shadow map of one light. It renders the shadow casters around the light into
// a floating-point depth texture, publishes that texture under a name for the light shaders, and
// keeps what the light shader needs to read it. The kind follows the light: a single map for spot
// lights, cube, paraboloid or dual-paraboloid maps for point lights, and the split map of
// pssmLightShadowMap.h for directional lights.

#include "core/util/refBase.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "lighting/shadowMap/shadowType.h"
#include "materials/matTextureTarget.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"

class LightInfo;
class MatInstance;
class RenderPassManager;
class GFXShaderConstBuffer;
class SceneRenderState;
class ShadowLightConstantSet;
class ShadowMapParams;
class ViewFrustum;
struct Box3F;

class LightShadowMap
{
public:
   explicit LightShadowMap(LightInfo* light);
   virtual ~LightShadowMap();
   LightShadowMap(const LightShadowMap&) = delete;
   LightShadowMap& operator=(const LightShadowMap&) = delete;

   virtual bool hasShadowTex() const { return mShadowTex.get() != nullptr; }
   virtual ShadowType getShadowType() const = 0;
   virtual void releaseTextures();
   /// Renders the casters into the map for the camera's render.
   virtual void renderToTexture(RenderPassManager* pass, const SceneRenderState* state) = 0;
   /// The multiplier of getBestTexSize for this kind.
   virtual U32 sizeMultiplier() const { return 1; }
   /// Binds the shadow texture (kind 14) or the cookie (kind 15) at the light shader's sampler;
   /// false for other kinds.
   virtual bool setTextureStage(U32 kind, ShadowLightConstantSet* constants);
   /// Binds the light's cookie at the light shader's "$cookieMap" sampler.
   static void bindCookie(ShadowMapParams* settings, ShadowLightConstantSet* constants);
   /// The light shader's parameters of this map: the tap-rotation texture, "$lightParams" and
   /// "$shadowSoftness", and the atlas of paraboloid kinds.
   virtual void setShaderParameters(GFXShaderConstBuffer* buffer, ShadowLightConstantSet* constants);
   /// Brackets the drawing of the light; the end waits for the answer and notes whether no pixel
   /// of the light was drawn.
   void beginOcclusionQuery();
   void endOcclusionQuery();

   /// The texture size to render at: the light's size, scaled by the map's share of the screen
   /// unless it is view dependent and by "$pref::Shadows::textureScalar", raised to a power of two,
   /// limited by the card (shifted down by multiplier - 1) and by the light's own limit; at least 16.
   U32 getBestTexSize(U32 multiplier = 1) const;
   /// Screen size and priority for the camera's render at sim time 'now'.
   void updatePriority(const SceneRenderState* state, U32 now);
   /// Renders, publishes the texture and notes the time.
   void render(RenderPassManager* pass, const SceneRenderState* state);
   /// Publishes the texture under the name (for the light shaders and debugging).
   void setTargetName(const String& name);
   /// The spot frustum; the directional branch belongs to the split map.
   virtual bool getLightMatrices(ViewFrustum* frustum, Box3F* box, const SceneRenderState* state);

   LightInfo* getLightInfo() const { return mLight; }
   ShadowMapParams* params() const;
   const GFXTexHandle& getTexture() const { return mShadowTex; }
   U32 getTexSize() const { return mTexSize; }
   const MatrixF& getWorldToLightProj() const { return mWorldToLightProj; }
   bool isViewDependent() const { return mViewDependent; }
   bool isOccluded() const { return mOccluded; }
   void setOccluded(bool occluded) { mOccluded = occluded; }
   F32 getScreenSize() const { return mScreenSize; }
   F32 getPriority() const { return mPriority; }
   U32 getLastUpdate() const { return mLastUpdate; }
   U32 getLastCheck() const { return mLastCheck; }
   NamedTexTarget& getTarget() { return mTarget; }
   const Point2F& atlasScale() const { return mAtlasScale; }
   const Point2F& atlasOffset() const { return mAtlasOffset; }

   /// Releases the textures of every map.
   static void releaseAllTextures();
   /// Releases the textures of maps whose priority was not updated for 1000 ms of sim time.
   static void releaseUnusedTextures();
   static const Vector<LightShadowMap*>& allShadowMaps();
   static const Vector<LightShadowMap*>& mapsWithTextures();

   /// The shadow variant of a mesh's material for the map being rendered.
   static MatInstance* shadowMaterialFor(void* map, MatInstance* material);

protected:
   /// (Re)creates the floating-point texture, width x size texels, when missing or of another size.
   void fitTexture(U32 size, U32 width, const char* description);
   /// Makes the light's view current for the casters: the device's view and world matrices.
   static void setLightView(const MatrixF& view);
   /// Attaches the colour texture (or cube face) and a pooled depth texture of its size, makes the
   /// target active and clears to white, depth 1 and stencil 0.
   void beginTarget(GFXTextureObject* color, U32 width, U32 height, GFXCubemap* cube = nullptr, U32 face = 0);
   /// Resolves the target drawn into and pops the device's target stack.
   void endTarget();
   /// Binds the shadow manager's tap-rotation texture at the light shader's sampler.
   static void bindTapRotation(ShadowLightConstantSet* constants);
   /// Renders the casters of the object types through a shadow state of the frustum.
   void renderCasters(RenderPassManager* pass, const SceneRenderState* camera, const ViewFrustum& frustum,
                      U32 objectMask);
   /// The shadow type of the light's settings (point lights choose theirs), else the fallback.
   ShadowType settingsShadowType(ShadowType fallback) const;
   /// Whether lightmapped geometry goes into the map.
   bool includesLightmapped() const;

   LightInfo* mLight;
   NamedTexTarget mTarget;
   GFXTexHandle mShadowTex;
   U32 mTexSize = 0;
   StrongRefPtr<GFXTextureTarget> mRenderTarget;
   StrongRefPtr<GFXOcclusionQuery> mQuery;
   bool mQueryRunning = false;
   MatrixF mWorldToLightProj;
   bool mViewDependent = false;
   bool mOccluded = false;
   U32 mLastUpdate = 0;
   U32 mLastCheck = 0;
   F32 mScreenSize = 0.0f;
   F32 mPriority = 0.0f;
   Point2F mAtlasScale = Point2F(1.0f, 1.0f);
   Point2F mAtlasOffset = Point2F(0.0f, 0.0f);
};

/// The map of a spot light.
class SingleLightShadowMap : public LightShadowMap
{
public:
   explicit SingleLightShadowMap(LightInfo* light) : LightShadowMap(light) {}
   ShadowType getShadowType() const override { return ShadowType_Spot; }
   void renderToTexture(RenderPassManager* pass, const SceneRenderState* state) override;
};

/// Six perspective faces around a point light.
class CubeLightShadowMap : public LightShadowMap
{
public:
   explicit CubeLightShadowMap(LightInfo* light) : LightShadowMap(light) {}
   bool hasShadowTex() const override { return mCubemap.get() != nullptr; }
   /// Only the cube texture (kind 14).
   bool setTextureStage(U32 kind, ShadowLightConstantSet* constants) override;
   ShadowType getShadowType() const override { return ShadowType_CubeMap; }
   void releaseTextures() override;
   void renderToTexture(RenderPassManager* pass, const SceneRenderState* state) override;
   GFXCubemap* getCubemap() const { return mCubemap.get(); }

private:
   StrongRefPtr<GFXCubemap> mCubemap;
};

/// One paraboloid facing along the light.
class ParaboloidLightShadowMap : public LightShadowMap
{
public:
   explicit ParaboloidLightShadowMap(LightInfo* light) : LightShadowMap(light) {}
   ShadowType getShadowType() const override;
   void renderToTexture(RenderPassManager* pass, const SceneRenderState* state) override;
};

/// Two paraboloids side by side in a 2s x s texture, or one that sees both halves.
class DualParaboloidLightShadowMap : public LightShadowMap
{
public:
   explicit DualParaboloidLightShadowMap(LightInfo* light) : LightShadowMap(light) {}
   ShadowType getShadowType() const override;
   U32 sizeMultiplier() const override { return 2; }
   void renderToTexture(RenderPassManager* pass, const SceneRenderState* state) override;
};
