#pragma once

// Doubles for tests that watch what a shape instance hands its render pass without compiling any
// material: ready material instances, a list of them, and a bin that keeps every instance.

#include "materials/matInstance.h"
#include "materials/material.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderInst.h"
#include "ts/tsMaterialList.h"

#include <vector>

namespace TSShapeTest
{
/// A material instance that counts as compiled without compiling anything.
class ReadyInstance : public MatInstance
{
public:
   explicit ReadyInstance(Material& material) : MatInstance(material) { mIsValid = true; }
};

/// A material list whose entries are ready instances.
class ReadyList : public TSMaterialList
{
public:
   ReadyList(const TSMaterialList& other, Material& material) : TSMaterialList(other)
   {
      for (U32 i = 0; i < mMatInstList.size(); i++)
      {
         delete mMatInstList[i];
         mMatInstList[i] = new ReadyInstance(material);
      }
   }
};

/// Keeps every mesh, translucent and imposter instance it is handed.
class KeepingBin : public RenderBinManager
{
public:
   KeepingBin() : RenderBinManager("Mesh")
   {
      addRenderInstType("Translucent");
      addRenderInstType("Imposter");
   }
   void submitInstance(RenderInst* inst) override { kept.push_back(static_cast<MeshRenderInst*>(inst)); }
   std::vector<MeshRenderInst*> kept;
};
} // namespace TSShapeTest
