#pragma once

// RenderMotionBlurMgr: drives one of two motion-blur post effects. In camera mode
// "MotionBlurCameraFX" blurs by the camera's motion alone and gets only the previous frame's
// world-to-screen matrix. In object mode "MotionBlurObjectFX" reads the velocity buffer this bin
// draws: every opaque mesh whose material asks for motion blur, drawn into "velocityBuffer" with a
// stripped variant of its material, fed with the object's transform of the frame before. The bin is
// named "MotionBlurMgr" so that scripts and game code reach it by name.

#include "console/simObject.h"
#include "materials/matInstance.h"
#include "renderBins/renderGlowMgr.h"
#include "renderBins/renderTexTargetBinManager.h"

#include <unordered_map>

class PostEffect;
class RenderPrePassMgr;

class RenderMotionBlurMgr : public RenderTexTargetBinManager
{
   typedef RenderTexTargetBinManager Parent;

public:
   DECLARE_CONOBJECT(RenderMotionBlurMgr);

   enum BlurType : S32
   {
      Camera = 0,
      Object = 1,
      Unset = 2,
   };

   RenderMotionBlurMgr();

   void submitInstance(RenderInst* inst) override;
   void renderElements(SceneRenderState* state) override;

   /// Switches the blur type, carrying an enabled effect over; false (the type unchanged) for a
   /// type other than camera and object or a type whose effect is missing.
   bool changeBlurType(S32 type);
   /// "Camera" or "Object" (exact); any other text is refused with a message.
   bool setMotionBlurType(const char* type);
   /// "Camera", "Object", or "Unknown" with a message.
   const char* getMotionBlurType() const;
   bool isMotionBlurEnabled();
   /// Runs the active effect's enable or disable sequence; nothing without the effect.
   void setActiveEffectEnabled(bool enable);
   /// The active effect skips its next run.
   void skipActiveEffectOnce();
   S32 blurType() const { return mBlurType; }

   PostEffect* cameraEffect();
   PostEffect* objectEffect();
   /// The effect of the current type, or null.
   PostEffect* activeEffect();

   const MatrixF& prevWorldToScreen() const { return mPrevWorldToScreen; }
   /// The object-to-world matrices of the last frame each motion key was drawn; never pruned.
   const std::unordered_map<U64, MatrixF>& previousTransforms() const { return mPrevTransforms; }

   /// Attaches a motion-blur hook to an instance that asks for motion blur and has none.
   static void ensureMotionBlurHook(MatInstance* material);
   /// The first "PrePass" bin of the scene manager's default render pass, or null.
   static RenderPrePassMgr* findInDiffusePass();

   /// Set by a material preview control while it draws its preview: no velocity buffer then.
   static bool smMaterialPreviewDrawing;

   /// Keeps a material instance's velocity variant; the instance owns the hook.
   class MotionBlurMaterialHook : public VariantMatInstanceHook
   {
   public:
      explicit MotionBlurMaterialHook(MatInstance* source);
      const MatHookTypeId& getHookType() const override { return Type; }
      static const MatHookTypeId Type;

   private:
      void adjustFeatures(ProcessedMaterial* processed, U32 stage, ShaderFeatureSet& features,
                          const ShaderFeatureSet& requested);
   };

private:
   /// The instance's velocity variant, its hook made (and reported) when missing.
   MatInstance* motionMaterialFor(MeshRenderInst* inst);
   /// Gives the matrix set the element's previous and current transforms and remembers the current.
   void applyMotionMatrices(LazyMatrixSet& matrices, MeshRenderInst* inst);

   S32 mBlurType = Unset;
   SimObjectPtr<PostEffect> mCameraEffect;
   SimObjectPtr<PostEffect> mObjectEffect;
   MatrixF mPrevWorldToScreen;
   SimObjectPtr<RenderBinManager> mPrePassBin;
   std::unordered_map<U64, MatrixF> mPrevTransforms;
};
