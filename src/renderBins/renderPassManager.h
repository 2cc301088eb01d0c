#pragma once

// RenderPassManager: one render pass, an ordered set of render bins that together draw a scene.
// Objects allocate render instances from the pass's per-frame storage and add them; the pass
// routes each instance by its type to every bin registered for that type. Running the pass sorts
// every bin, renders the bins in order with the bin signal raised around each, and clears the pass
// for the next use. The scene manager renders every view through the pass named
// "DiffuseRenderPassManager".

#include "console/simSet.h"
#include "core/util/dataChunker.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mMatrix.h"
#include "renderBins/renderInst.h"

class LazyMatrixSet;
class MatInstance;
class RenderBinManager;
class SceneRenderState;

class RenderPassManager : public SimSet
{
   typedef SimSet Parent;

public:
   DECLARE_CONOBJECT(RenderPassManager);

   typedef SignalBaseT<void(RenderInst*)> InstanceSignal;
   typedef SignalBaseT<void(RenderBinManager*, const SceneRenderState*, bool)> RenderBinSignal;

   /// Entries of the process-wide custom-bin table.
   static constexpr U32 CustomBinCount = 16;

   RenderPassManager();
   ~RenderPassManager() override;

   void onRemove() override;

   // --- bins ----------------------------------------------------------------------------------
   /// Registers the bin when needed, attaches it to this pass (taking it from any other pass
   /// first) and inserts it by render order, equal orders by object id.
   void addManager(RenderBinManager* bin);
   /// Detaches the bin and takes it out of the list; the bin is not destroyed.
   void removeManager(RenderBinManager* bin);
   S32 getManagerCount() const { return mBins.size(); }
   /// Null for an index outside the list.
   RenderBinManager* getManager(S32 index) const;
   /// The first bin of that bin type in render order; null when there is none.
   RenderBinManager* firstManagerOfType(const char* binType) const;

   // --- instances -----------------------------------------------------------------------------
   /// Bytes from the per-frame storage, valid until the pass clears.
   void* allocBytes(U32 size) { return mStorage.allocBytes(size); }
   /// A cleared instance of a kind from the per-frame storage.
   template<class T> T* allocInst()
   {
      T* inst = new (allocBytes(sizeof(T))) T;
      inst->clear();
      return inst;
   }
   /// A copy of an instance in the per-frame storage, written once rather than cleared first.
   template<class T> T* allocInstCopy(const T& source) { return new (allocBytes(sizeof(T))) T(source); }
   /// A copy of the matrix in the per-frame storage.
   MatrixF* allocUniqueXform(const MatrixF& matrix);
   /// Hands the instance to every bin registered for its type; dropped when there is none.
   virtual void addInstance(RenderInst* inst);

   // --- running -------------------------------------------------------------------------------
   /// The pass's "clear": empties the per-frame storage (keeping its first chunk) and every bin.
   /// Members and bins stay.
   void removeAllObjects() override;
   /// Sort, render, clear.
   void runPass(SceneRenderState* state);
   /// Renders the bins in order between the bin signal's start and end.
   void renderBins(SceneRenderState* state);
   /// Raised before (true) and after (false) every bin renders.
   static RenderBinSignal& renderBinSignal();

   // --- matrices ------------------------------------------------------------------------------
   /// The current view (false) or projection (true) matrix of the pass.
   MatrixF& sceneMatrixRef(bool projection) { return projection ? mProjection : mView; }
   /// Makes the matrix current and keeps it as the stored scene view or projection.
   void storeSceneMatrix(bool projection, const MatrixF& matrix);
   const MatrixF& storedSceneMatrix(bool projection) const
   {
      return projection ? mSceneProjection : mSceneView;
   }
   /// The matrix set shared by the bins; they point its view and projection at the pass's.
   LazyMatrixSet& matrixSet() { return *mMatrixSet; }

   // --- depth target --------------------------------------------------------------------------
   void setDepthTargetTexture(GFXTextureObject* texture);
   /// The depth texture bins attach to their own targets: the set one, or the device's default
   /// depth-stencil value when none is set (and, on OpenGL, when its size differs from the active
   /// target's, which a framebuffer cannot mix).
   GFXTextureObject* depthTargetTexture() const;

   // --- bins joining type signals (used by RenderBinManager) ------------------------------------
   /// The signal of a type key, made empty on first need.
   InstanceSignal& signalFor(U32 typeKey);
   /// The signal of a type key, or null.
   InstanceSignal* findSignal(U32 typeKey) const;

   // --- custom bins ---------------------------------------------------------------------------
   /// Fills the custom-bin table from a blank-separated list of bin names; words after the 16th
   /// are ignored with a warning.
   static void setupRenderTypes(const char* list);
   /// The 1-based slot of the entry whose bin has that interned name; 0 for none.
   static U8 customBinIndex(StringTableEntry name);
   /// The bin's object name for a slot; "" for 0, an empty slot or a deleted bin.
   static const char* customBinName(U8 slot);
   /// The type name stored under a 1-based slot; "" for 0 or an unused slot.
   static const String& customBinType(U8 slot);

private:
   struct TypeMap;

   /// Render order ascending, equal orders by ascending object id.
   static bool binPrecedes(const RenderBinManager* a, const RenderBinManager* b);
   void sortMembers();
   /// Detaches and destroys every bin.
   void destroyBins();

   DataChunker mStorage;
   Vector<RenderBinManager*> mBins;
   TypeMap* mTypeMap;
   GFXTexHandle mDepthTexture;
   LazyMatrixSet* mMatrixSet;
   MatrixF mView;
   MatrixF mProjection;
   MatrixF mSceneView;
   MatrixF mSceneProjection;
};

/// What the mesh type rule reads of a mesh's material.
struct MeshMaterialTraits
{
   /// "translucent" set and "translucentBlendOp" not "None".
   bool translucent = false;
   /// "UIOverlay" set.
   bool uiOverlay = false;
   /// The custom-bin slot of "overrideRenderType"; 0 for none.
   U8 overrideBin = 0;
};

/// The mesh type rule: picks the instance's type from the custom bin and the material (null for
/// none) and sets the translucent and custom outputs.
void chooseMeshRenderType(U8 customBin, const MeshMaterialTraits* material, RenderInst* inst,
                          bool* translucent, bool* custom);
/// The mesh type rule for an instance drawn with a material instance: its material's traits (none
/// without a material) decide the instance's type and its translucent and custom flags.
void chooseMeshRenderType(U8 customBin, MatInstance* material, RenderInst* inst);
