#pragma once

// RenderPrePassMgr: the z-and-normals pre-pass. It gathers the opaque meshes, decals, terrain and
// object instances of the diffuse pass and draws them, before any lit bin, into its g-buffer,
// published as the named target "prepass". Every mesh draws through a pre-pass variant of its own
// material, kept on the material instance by a hook; object callbacks get the bin's default
// pre-pass material ("AL_DefaultPrePassMaterial") as their override.

#include "core/util/signal.h"
#include "materials/matInstance.h"
#include "renderBins/renderTexTargetBinManager.h"

class PrePassMatInstance;

class RenderPrePassMgr : public RenderTexTargetBinManager
{
   typedef RenderTexTargetBinManager Parent;

public:
   DECLARE_CONOBJECT(RenderPrePassMgr);

   typedef SignalBaseT<void(const SceneRenderState*, RenderPrePassMgr*, bool)> RenderSignal;

   explicit RenderPrePassMgr(bool gatherDepth = true, GFXFormat format = GFXFormatR16G16B16A16);
   ~RenderPrePassMgr() override;

   void submitInstance(RenderInst* inst) override;
   void sortElements() override;
   void renderElements(SceneRenderState* state) override;
   void clearElements() override;
   bool resizeTarget(const Point2I& size) override;

   /// Takes ownership of the material, deleting the one before.
   void setDefaultPrePassMaterial(PrePassMatInstance* material);
   PrePassMatInstance* defaultPrePassMaterial() const { return mPrePassMatInstance; }
   void registerConditioner();
   void unregisterConditioner();
   /// An instance of "AL_DefaultPrePassMaterial" for the PNTTB format; none (reported once)
   /// without that material.
   void createDefaultPrePassMaterial();

   const Vector<MainSortElem>& terrainElements() const { return mTerrainElementList; }
   const Vector<MainSortElem>& objectElements() const { return mObjectElementList; }

   /// The instance's pre-pass variant for the bin, made and hooked on first request; null when
   /// it cannot be made.
   static PrePassMatInstance* prePassMaterialFor(MatInstance* material, RenderPrePassMgr* bin);
   static RenderSignal& renderSignal();
   /// Says once per bin that "AL_DefaultPrePassMaterial" does not exist.
   void reportMissingDefaultMaterial(const char* operation);

protected:
   bool _updateTargets() override;

private:
   Vector<MainSortElem> mTerrainElementList;
   Vector<MainSortElem> mObjectElementList;
   PrePassMatInstance* mPrePassMatInstance = nullptr;
   ConditionerFeature* mConditioner = nullptr;
   bool mMissingMaterialReported = false;
};

/// Keeps a material instance's pre-pass variant; the instance owns the hook.
class PrePassMatInstanceHook : public MatInstanceHook
{
public:
   PrePassMatInstanceHook(MatInstance* source, RenderPrePassMgr* bin);
   ~PrePassMatInstanceHook() override;
   const MatHookTypeId& getHookType() const override { return Type; }
   PrePassMatInstance* prePassMatInstance() const { return mPrePassMatInstance; }

   static const MatHookTypeId Type;

private:
   PrePassMatInstance* mPrePassMatInstance = nullptr;
   RenderPrePassMgr* mPrePassManager;
};
