#pragma once

// RenderBinManager: the base of every render bin. While a bin belongs to a render pass it receives
// every instance of its types added to the pass, keeps them as elements with two sort keys, sorts
// them, draws them when the pass renders it and forgets them when the pass clears. The base draws
// nothing. RenderObjectMgr is the bin through which objects draw themselves with a delegate.

#include "console/simObject.h"
#include "core/util/signal.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "math/mColor.h"
#include "math/mMatrix.h"

class GFXCubemap;
class GFXTextureObject;
class LightInfo;
class LazyMatrixSet;
class MatInstance;
class RenderPassManager;
class SceneRenderState;
struct MeshRenderInst;
struct RenderInst;

/// The per-draw record mesh-drawing bins give to material instances.
struct SceneData
{
   enum BinType : U32
   {
      RegularBin = 0,
      GlowBin = 1,
      LensFlareBin = 2,
      PrePassBin = 3,
   };

   U32 binType;
   GFXTextureObject* lightmap;
   GFXTextureObject* backBuffer;
   GFXTextureObject* reflectionTexture;
   GFXTextureObject* miscTexture;
   LightInfo* lights[8];
   ColorF ambient;
   F32 fogDensity;
   F32 fogDensityOffset;
   F32 fogInverseHeight;
   ColorF fogColor;
   const MatrixF* objectToWorld;
   GFXCubemap* cubemap;
   F32 visibility;
   bool wireframe;
   void* customData;

   /// Zeroed, then fog from the scene manager, "$gfx::wireframe", an identity transform,
   /// visibility 1 and the state's ambient colour.
   void init(const SceneRenderState* state, U32 type = RegularBin);
};

class RenderBinManager : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(RenderBinManager);

   /// One collected instance and its two keys.
   struct MainSortElem
   {
      RenderInst* inst;
      U32 key;
      U32 key2;
   };

   RenderBinManager(const char* type = "", F32 renderOrder = 1.0f, F32 processAddOrder = 1.0f);
   ~RenderBinManager() override;

   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;

   // --- the bin's operations ------------------------------------------------------------------
   /// Called by the pass's type signals; the base stores every instance.
   virtual void submitInstance(RenderInst* inst) { storeElement(inst); }
   virtual void sortElements();
   virtual void renderElements(SceneRenderState* state) {}
   virtual void clearElements() { mElementList.clear(); }
   virtual void setupSceneData(MeshRenderInst* inst, SceneData* data);
   virtual void storeElement(RenderInst* inst);

   /// Detaches from the current pass's type signals and attaches to those of 'pass' (or none).
   void setRenderPass(RenderPassManager* pass);
   RenderPassManager* getRenderPass() const { return mRenderPass; }
   /// Adds a further type; ignored when empty, the bin type or already listed.
   void addRenderInstType(const String& type);

   const String& getBinType() const { return mBinType; }
   const Vector<String>& otherTypes() const { return mOtherTypes; }
   F32 getRenderOrder() const { return mRenderOrder; }
   void setRenderOrder(F32 order) { mRenderOrder = order; }
   F32 getProcessAddOrder() const { return mProcessAddOrder; }
   void setProcessAddOrder(F32 order) { mProcessAddOrder = order; }
   F32 getDepthOffset() const { return mDepthOffset; }
   const Vector<MainSortElem>& elements() const { return mElementList; }

   /// Maps an instance's material to the one to draw with; null skips the instance.
   typedef Delegate<MatInstance*(MatInstance*)> MaterialOverride;
   void setMatOverrideDelegate(const MaterialOverride& value) { mMatOverrideDelegate = value; }
   const MaterialOverride& getMatOverrideDelegate() const { return mMatOverrideDelegate; }

   /// Whether 'b' needs its own pass set-up after 'a': another material pass state, "gForceNewPass"
   /// (read by the caller through forceNewPass(), once a render), other buffers or primitive, or
   /// other lights. With 'joinSameSetup' an instance set up alike whose override object differs
   /// stays in the batch: the caller then writes that instance's own override values.
   static bool needsNewBatch(const MeshRenderInst* a, const MeshRenderInst* b, U32 pass, bool forceNewPass,
                             bool joinSameSetup = false);
   /// Whether both records carry first-pass set-ups noted for their own materials that let 'b' join
   /// 'a''s batch: one material, or with 'joinSameSetup' one set-up number and shader. False when
   /// either was not noted, or for a later pass: then the materials' keys decide.
   static bool sameNotedSetup(const MeshRenderInst* a, const MeshRenderInst* b, U32 pass, bool joinSameSetup);
   /// "gForceNewPass": a console lookup, costlier than the rest of the batch test.
   static bool forceNewPass();

   /// Larger primary key first, then larger secondary key; unsigned.
   static bool elementPrecedes(const MainSortElem& a, const MainSortElem& b)
   {
      if (a.key != b.key)
         return a.key > b.key;
      return a.key2 > b.key2;
   }

protected:
   /// With a depth offset, stores a projection biased by it as the pass's scene projection and keeps
   /// the one it replaced in 'saved'; false without an offset (nothing changes).
   bool applyDepthOffset(SceneRenderState* state, MatrixF& saved);
   void restoreDepthOffset(MatrixF& saved);
   /// Gives the element the sort key of its material's state key of the next pass and queues it in the
   /// next list; 'fallback' stands in for an instance without material.
   void requeue(const MainSortElem& element, MatInstance* fallback, U32 nextPass);
   /// Draws the instance's primitive record, else its primitive of the bound buffer.
   static void drawInstance(const MeshRenderInst* inst);
   /// The material's skinning transforms and the instance's buffers, then its draw.
   static void drawWithMaterial(MatInstance* material, const MeshRenderInst* inst);
   /// Points the matrix set at the instance's world, view and projection.
   static void setInstanceMatrices(LazyMatrixSet& matrices, const MeshRenderInst* inst);
   /// Points the pass's matrix set at the stored scene view and projection.
   void resetMatrixSet();
   /// The post-effect manager's copy of the active target, for materials sampling the back buffer.
   static GFXTextureObject* backBufferCopy();
   /// This bin drew into the target: the next copy request copies again.
   static void invalidateBackBufferCopy();

   /// Inserts or removes this bin's delegate on the signal of one type of the current pass.
   void attachType(const String& type, bool attach);

   Vector<MainSortElem> mCurrentList;
   Vector<MainSortElem> mNextList;
   Vector<MainSortElem> mElementList;
   F32 mProcessAddOrder;
   F32 mRenderOrder;
   String mBinType;
   String mOtherBinTypes;
   Vector<String> mOtherTypes;
   F32 mDepthOffset = 0.0f;
   RenderPassManager* mRenderPass = nullptr;
   MaterialOverride mMatOverrideDelegate;
};

/// Draws object instances through their delegates.
class RenderObjectMgr : public RenderBinManager
{
   typedef RenderBinManager Parent;

public:
   DECLARE_CONOBJECT(RenderObjectMgr);

   RenderObjectMgr();
   RenderObjectMgr(const char* type, F32 renderOrder, F32 processAddOrder);

   void renderElements(SceneRenderState* state) override;
   virtual void setOverrideMaterial(MatInstance* material) { mOverrideMaterial = material; }
   MatInstance* overrideMaterial() const { return mOverrideMaterial; }

protected:
   MatInstance* mOverrideMaterial = nullptr;
};
