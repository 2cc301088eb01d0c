#pragma once

// SceneRenderState: the description of one render of the scene: its kind, the object types it
// takes, the render pass that receives the instances, the culling state built from the view, and
// what objects and bins read while they submit and draw. It lives for one render.

#include "math/mColor.h"
#include "math/mPoint2.h"
#include "scene/sceneCullingState.h"

class MatInstance;
class RenderPassManager;
class SceneManager;
class SceneObject;

/// The kind of render a state describes.
enum ScenePassType : S32
{
   SPT_Diffuse = 0,
   SPT_Reflect = 1,
   SPT_Shadow = 2,
};

class SceneRenderState
{
public:
   /// Maps a material instance to the one to draw with.
   typedef MatInstance* (*MaterialOverride)(void* target, MatInstance* material);
   /// The minimap variant of a material instance; installed by the game's display.
   typedef MatInstance* (*MinimapVariant)(MatInstance* material);
   static void setMinimapVariantHook(MinimapVariant hook);

   /// A null pass means the manager's default render pass.
   SceneRenderState(SceneManager* manager, ScenePassType passType, const SceneViewState& view,
                    RenderPassManager* renderPass = nullptr, bool usePostEffects = true);
   SceneRenderState(const SceneRenderState&) = delete;
   SceneRenderState& operator=(const SceneRenderState&) = delete;

   SceneManager* getSceneManager() const { return mSceneManager; }
   ScenePassType getScenePassType() const { return mPassType; }
   bool isDiffusePass() const { return mPassType == SPT_Diffuse; }
   bool isReflectPass() const { return mPassType == SPT_Reflect; }
   bool isShadowPass() const { return mPassType == SPT_Shadow; }
   U32 getObjectMask() const { return mObjectMask; }
   void setObjectMask(U32 mask) { mObjectMask = mask; }
   RenderPassManager* getRenderPass() const { return mRenderPass; }
   SceneCullingVolumeState& getCullingState() { return mCullingState; }
   const SceneCullingVolumeState& getCullingState() const { return mCullingState; }
   const ViewFrustum& getFrustum() const { return mCullingState.getFrustum(); }
   const MatrixF& getCameraTransform() const { return mCameraTransform; }
   /// A render seen through a mirror keeps the view's own camera here.
   void setCameraTransform(const MatrixF& transform) { mCameraTransform = transform; }
   const Point3F& getCameraPosition() const { return getFrustum().getPosition(); }
   const Point2F& getWorldToScreenScale() const { return mWorldToScreenScale; }
   /// A shadow render sizes its shapes as the camera's view sees them, not as its light does.
   void setWorldToScreenScale(const Point2F& scale) { mWorldToScreenScale = scale; }
   /// The viewport of the view, in the target's pixels.
   const RectI& getViewport() const { return mViewport; }
   const Box3F& getCullingBox() const { return mCullingBox; }
   void setCullingBox(const Box3F& box) { mCullingBox = box; }
   const Point3F& getDepthVector() const { return mDepthVector; }
   const ColorF& getAmbientLightColor() const { return mAmbientLightColor; }
   void setAmbientLightColor(const ColorF& color) { mAmbientLightColor = color; }
   bool usePostEffects() const { return mUsePostEffects; }
   bool disableAdvancedLightingBins() const { return mDisableAdvancedLightingBins; }
   void setDisableAdvancedLightingBins(bool disable) { mDisableAdvancedLightingBins = disable; }
   bool renderLightmappedMeshes() const { return mRenderLightmappedMeshes; }
   void setRenderLightmappedMeshes(bool on) { mRenderLightmappedMeshes = on; }
   bool renderNonLightmappedMeshes() const { return mRenderNonLightmappedMeshes; }
   void setRenderNonLightmappedMeshes(bool on) { mRenderNonLightmappedMeshes = on; }
   bool isLitPass() const { return mLitPass; }
   void setLitPass(bool lit) { mLitPass = lit; }
   /// Whether the view is mirrored, so that front faces wind the other way and materials cull the
   /// other side; a reflection pass is unless its renderer says otherwise.
   bool invertsCulling() const { return mInvertCulling; }
   void setInvertCulling(bool invert) { mInvertCulling = invert; }
   void setMaterialOverride(void* target, MaterialOverride function)
   {
      mOverrideTarget = target;
      mOverrideFunction = function;
   }

   /// The pass's current world-to-camera and camera-to-screen matrices.
   const MatrixF& getWorldToCameraMatrix() const;
   const MatrixF& getCameraToScreenMatrix() const;

   /// The instance to draw with: the minimap variant in a minimap render outside reflections,
   /// then the override's choice when one is set.
   MatInstance* resolveMaterial(MatInstance* material) const;

   /// Every object submits its instances, then the deferred batches, then the pass runs.
   void renderObjects(SceneObject** objects, U32 count);

private:
   SceneManager* mSceneManager;
   ScenePassType mPassType;
   U32 mObjectMask = 0;
   RenderPassManager* mRenderPass;
   SceneCullingVolumeState mCullingState;
   void* mOverrideTarget = nullptr;
   MaterialOverride mOverrideFunction = nullptr;
   MatrixF mCameraTransform;
   Point2F mWorldToScreenScale;
   RectI mViewport;
   Box3F mCullingBox;
   Point3F mDepthVector;
   ColorF mAmbientLightColor;
   bool mUsePostEffects;
   bool mDisableAdvancedLightingBins = false;
   bool mRenderLightmappedMeshes = true;
   bool mRenderNonLightmappedMeshes = true;
   bool mLitPass = false;
   bool mInvertCulling;
};
