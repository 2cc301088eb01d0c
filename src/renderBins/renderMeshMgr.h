#pragma once

// RenderMeshMgr: the bin of opaque mesh instances. It draws them pass by pass of their materials,
// one pass set-up for each run of instances sharing a material pass, buffers and lights.
// ForcedMaterialMeshMgr draws all its instances with one material named by script instead.

#include "console/simObjectTypes.h"
#include "gfx/gfxStateBlock.h"
#include "renderBins/renderBinManager.h"

class Material;

class RenderMeshMgr : public RenderBinManager
{
   typedef RenderBinManager Parent;

public:
   DECLARE_CONOBJECT(RenderMeshMgr);

   RenderMeshMgr();
   RenderMeshMgr(const char* type, F32 renderOrder, F32 processAddOrder);

   /// Keeps opaque instances only.
   void submitInstance(RenderInst* inst) override;
   void renderElements(SceneRenderState* state) override;
   virtual void setupStateBlocks();

protected:
   GFXStateBlockRef mNormalStateBlock;
   GFXStateBlockRef mReflectStateBlock;
};

class ForcedMaterialMeshMgr : public RenderMeshMgr
{
   typedef RenderMeshMgr Parent;

public:
   DECLARE_CONOBJECT(ForcedMaterialMeshMgr);

   ForcedMaterialMeshMgr();
   ~ForcedMaterialMeshMgr() override;
   static void initPersistFields();

   void renderElements(SceneRenderState* state) override;
   /// Drops the instance, so the next render builds one for the material now set.
   void setMaterial(Material* material);
   Material* getMaterial() const;
   MatInstance* matInstance() const { return mMatInstance; }

private:
   static bool setMaterialField(void* object, void* field, const char* index, const char* data);
   static const char* getMaterialField(void* object, void* field, const char* data);

   MatInstance* mMatInstance = nullptr;
   SimObjectPtr<Material> mMaterial;
   /// The field's storage; reads and writes go through the accessors.
   Material* mMaterialField = nullptr;
};
