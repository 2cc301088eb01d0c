#pragma once

// PostEffectManager: the one object that decides when enabled post effects run. It files them by
// render time (before or after a named bin, after the diffuse pass, at the end of the frame), runs
// them from the render pass's bin signal, the scene's post-render signal and the device's events,
// keeps a lazily made copy of the active render target for "$backBuffer", and the camera matrices
// of the current and the previous frame.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mMatrix.h"

#include <string>
#include <unordered_map>

class PostEffect;

/// Told at the start of every frame, before the back-buffer copy is dropped (the visualiser sets it).
extern void (*gPostEffectFrameStartHook)();
class RenderBinManager;
class SceneManager;
class SceneRenderState;

class PostEffectManager
{
public:
   /// The camera matrices one frame rendered with.
   struct FrameState
   {
      MatrixF worldToCamera;
      MatrixF cameraToScreen;
   };

   enum Timing
   {
      BeforeBin = 0,
      AfterBin = 1,
      AfterDiffuse = 2,
      EndOfFrame = 3,
   };

   PostEffectManager();
   virtual ~PostEffectManager();
   PostEffectManager(const PostEffectManager&) = delete;
   PostEffectManager& operator=(const PostEffectManager&) = delete;

   /// The global instance, or null outside the "PostEffectManager" module's life.
   static PostEffectManager* get() { return smInstance; }
   static void createGlobal();
   static void destroyGlobal();

   /// Files an enabled effect under its render time, highest priority first; false for on-demand
   /// effects and unknown times.
   bool _addEffect(PostEffect* effect);
   /// Takes the effect from the list holding it; false when none does.
   bool _removeEffect(PostEffect* effect);

   /// The copy of the active render target, made again when the target changed or was drawn into.
   GFXTextureObject* getBackBufferTex();
   void invalidateBackBufferCopy() { mBackBufferDirty = true; }
   void releaseBackBufferTex();

   /// Stores the camera matrices of the view rendering now.
   void setFrameMatrices(const MatrixF& worldToCamera, const MatrixF& cameraToScreen);
   const FrameState& getFrameState() const { return mFrameState[mFrameStateSwitch]; }
   const FrameState& getLastFrameState() const { return mFrameState[1 - mFrameStateSwitch]; }

   /// Runs one list: the effects before or after the bin 'binName', after diffuse, or at the end of
   /// the frame; each sees the previous one's output as "$inTex".
   void renderEffects(const SceneRenderState* state, Timing timing, const String& binName = String());
   /// The list of a render time (and bin name for the bin times); for inspection.
   const Vector<PostEffect*>& effectList(Timing timing, const String& binName = String());

   /// "$pref::enablePostEffects".
   static bool smEnabled;

private:
   bool _handleDeviceEvent(GFXDeviceEventType event);
   void _handleBinEvent(RenderBinManager* bin, const SceneRenderState* state, bool starting);
   void _onPostRenderPass(SceneManager* manager, const SceneRenderState* state);
   Vector<PostEffect*>& listFor(Timing timing, const String& binName);
   void runList(const Vector<PostEffect*>& list, const SceneRenderState* state);

   static PostEffectManager* smInstance;

   Vector<PostEffect*> mEndOfFrameList;
   Vector<PostEffect*> mAfterDiffuseList;
   /// Keyed by the lower-cased bin name.
   std::unordered_map<std::string, Vector<PostEffect*>> mAfterBinMap;
   std::unordered_map<std::string, Vector<PostEffect*>> mBeforeBinMap;
   GFXTexHandle mBackBufferCopyTex;
   GFXTargetRef mLastBackBufferTarget;
   bool mBackBufferDirty = false;
   FrameState mFrameState[2];
   U32 mFrameStateSwitch = 0;
};
