/*
 * Runs a render pass: it hands submitted instances to bins by type, then has the bins sort, draw
 * in order and empty themselves. addInstance raises the signal kept for the instance's type key,
 * and runPass later drives the bins through the remaining steps. The bins are held in a list
 * sorted by render order and mirrored in the object set, and addManager and removeManager keep
 * both in step with each bin's back pointer. A table of custom bins, shared by all passes, lets
 * chooseMeshRenderType redirect a mesh before it is submitted. Data placed in the pass's storage
 * lasts only until removeAllObjects.
 */
#include "renderBins/renderPassManager.h"

#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTarget.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "math/mLazyMatrixSet.h"
#include "renderBins/renderBinManager.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

// --- render instances ------------------------------------------------------------------------------

#define DEFINE_RENDER_INST_TYPE(name)                                                                        \
   const RenderInstType& RenderInstType::name()                                                              \
   {                                                                                                         \
      static const RenderInstType type(#name);                                                               \
      return type;                                                                                           \
   }

// Each type is built from its own name on first use, so static initialisers elsewhere can ask for
// one without depending on start-up order.
DEFINE_RENDER_INST_TYPE(Begin)
DEFINE_RENDER_INST_TYPE(Custom)
DEFINE_RENDER_INST_TYPE(Decal)
DEFINE_RENDER_INST_TYPE(Editor)
DEFINE_RENDER_INST_TYPE(Foliage)
DEFINE_RENDER_INST_TYPE(Interior)
DEFINE_RENDER_INST_TYPE(Mesh)
DEFINE_RENDER_INST_TYPE(Object)
DEFINE_RENDER_INST_TYPE(ObjectTranslucent)
DEFINE_RENDER_INST_TYPE(ObjectUIOverlay)
DEFINE_RENDER_INST_TYPE(Occluder)
DEFINE_RENDER_INST_TYPE(Particle)
DEFINE_RENDER_INST_TYPE(Shadow)
DEFINE_RENDER_INST_TYPE(Sky)
DEFINE_RENDER_INST_TYPE(Terrain)
DEFINE_RENDER_INST_TYPE(Translucent)
DEFINE_RENDER_INST_TYPE(UIOverlay)
DEFINE_RENDER_INST_TYPE(Water)

#undef DEFINE_RENDER_INST_TYPE

void RenderInst::clear()
{
   // Reaches only the base fields, so a derived record has to reset its own.
   std::memset(static_cast<void*>(this), 0, sizeof(RenderInst));
}

void MeshRenderInst::clear()
{
   std::memset(static_cast<void*>(this), 0, sizeof(MeshRenderInst));
   // Set after the wipe because their neutral value is 1, not 0.
   visibility = 1.0f;
   boneMatrixCount = 1;
}

void ObjectRenderInst::clear()
{
   RenderInst::clear();
   // The delegate is an object, so it is reset by assignment instead of by zeroing its bytes.
   renderDelegate = RenderDelegate();
}

// --- the custom-bin table --------------------------------------------------------------------------

namespace
{
// One custom slot. The type is the word from the setup list and stays readable when no bin of that
// name exists.
struct CustomBinEntry
{
   SimObjectPtr<RenderBinManager> bin;
   String type;
};

CustomBinEntry* customBins()
{
   static CustomBinEntry table[RenderPassManager::CustomBinCount];
   return table;
}
} // namespace

// Splits the list at white space and gives each word the slot of its position: "A B" puts A in
// slot 1 and B in slot 2. A null list counts as empty and unsets every bin.
void RenderPassManager::setupRenderTypes(const char* list)
{
   Vector<String> words;
   const char* at = list ? list : "";
   while (*at)
   {
      while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r')
         at++;
      const char* start = at;
      while (*at && *at != ' ' && *at != '\t' && *at != '\n' && *at != '\r')
         at++;
      // White space at the end of the list leaves an empty word, which must not use up a slot.
      if (at != start)
         words.push_back(String(start, at));
   }

   CustomBinEntry* table = customBins();
   // Every pointer is cleared first, so a list shorter than the last one leaves no old bins in the
   // slots past its end.
   for (U32 i = 0; i < CustomBinCount; i++)
      table[i].bin = nullptr;
   if (words.size() > CustomBinCount)
      Con::warnPrintf("RenderPassManager::setupRenderTypes - only %u custom bins exist; %u names ignored",
                      CustomBinCount, words.size() - CustomBinCount);
   for (U32 i = 0; i < words.size() && i < CustomBinCount; i++)
   {
      table[i].type = words[i];
      table[i].bin = Sim::lookupObjectOf<RenderBinManager>(words[i].chars());
   }
}

U8 RenderPassManager::customBinIndex(StringTableEntry name)
{
   if (!name)
      return 0;
   CustomBinEntry* table = customBins();
   // Names are compared by pointer, so the argument has to come from the string table. Slots count
   // from 1, which leaves 0 to mean no custom bin: a match at index 2 returns 3.
   for (U32 i = 0; i < CustomBinCount; i++)
      if (RenderBinManager* bin = table[i].bin.get(); bin && bin->getName() == name)
         return U8(i + 1);
   return 0;
}

const char* RenderPassManager::customBinName(U8 slot)
{
   if (slot == 0 || slot > CustomBinCount)
      return "";
   RenderBinManager* bin = customBins()[slot - 1].bin.get();
   return bin && bin->getName() ? bin->getName() : "";
}

const String& RenderPassManager::customBinType(U8 slot)
{
   // Gives the returned reference something that outlives the call when the slot is out of range.
   static const String none;
   if (slot == 0 || slot > CustomBinCount)
      return none;
   return customBins()[slot - 1].type;
}

void chooseMeshRenderType(U8 customBin, const MeshMaterialTraits* material, RenderInst* inst,
                          bool* translucent, bool* custom)
{
   const bool isTranslucent = material && material->translucent;
   const bool isOverlay = material && material->uiOverlay;
   *translucent = isTranslucent || isOverlay;
   // The material's own choice of bin beats the one the caller passed in.
   if (material && material->overrideBin != 0)
      customBin = material->overrideBin;

   if (customBin != 0)
   {
      // The slot's word becomes the instance type, so bins that listen for that type receive it.
      // The translucent result set above still stands for custom bins.
      inst->type = RenderInstType(RenderPassManager::customBinType(customBin)).key();
      *custom = true;
      return;
   }
   *custom = false;
   // Overlay wins over translucency: a material with both flags gets the UIOverlay type and is
   // still reported as translucent.
   if (isOverlay)
      inst->type = RenderInstType::UIOverlay().key();
   else
      inst->type = isTranslucent ? RenderInstType::Translucent().key() : RenderInstType::Mesh().key();
}

void chooseMeshRenderType(U8 customBin, MatInstance* material, RenderInst* inst)
{
   MeshMaterialTraits traits;
   // Without a material the traits keep their defaults, and the choice then rests on those and the
   // caller's bin.
   if (Material* source = material ? material->getMaterial() : nullptr)
   {
      traits.translucent = source->isTranslucent();
      traits.uiOverlay = source->isUIOverlay();
      traits.overrideBin = source->renderBinOverride();
   }
   bool translucent = false;
   bool custom = false;
   chooseMeshRenderType(customBin, &traits, inst, &translucent, &custom);
   inst->isTranslucent = translucent;
   inst->custom = custom;
}

// --- the pass --------------------------------------------------------------------------------------

IMPLEMENT_CONOBJECT(RenderPassManager);

struct RenderPassManager::TypeMap
{
   // The map owns its signals, so a reference from signalFor is valid only as long as the pass.
   std::unordered_map<U32, InstanceSignal*> signals;

   ~TypeMap()
   {
      for (auto& entry : signals)
         delete entry.second;
   }
};

RenderPassManager::RenderPassManager()
    : mStorage(DataChunker::DefaultChunkSize), mTypeMap(new TypeMap), mMatrixSet(new LazyMatrixSet)
{
}

RenderPassManager::~RenderPassManager()
{
   // A pass that was never registered still holds its bins here.
   destroyBins();
   // Deleted after the bins, so the map still exists while removeManager detaches them.
   delete mTypeMap;
   delete mMatrixSet;
}

void RenderPassManager::onRemove()
{
   destroyBins();
   Parent::onRemove();
}

void RenderPassManager::destroyBins()
{
   // Deleting a pass destroys its bins.
   while (!mBins.empty())
   {
      // Detaching comes before deletion so that the pass never holds a pointer to a dead bin, and
      // it shortens the list so that the loop ends. Registered bins go through deleteObject; the
      // rest are plain memory.
      RenderBinManager* bin = mBins.last();
      removeManager(bin);
      if (bin->isProperlyAdded())
         bin->deleteObject();
      else
         delete bin;
   }
}

bool RenderPassManager::binPrecedes(const RenderBinManager* a, const RenderBinManager* b)
{
   if (a->getRenderOrder() != b->getRenderOrder())
      return a->getRenderOrder() < b->getRenderOrder();
   // Equal orders fall back to the id, which gives bins with the same order a fixed sequence.
   return a->getId() < b->getId();
}

void RenderPassManager::sortMembers()
{
   mObjectList.sortStable(
       [](SimObject* a, SimObject* b)
       { return binPrecedes(static_cast<RenderBinManager*>(a), static_cast<RenderBinManager*>(b)); });
}

void RenderPassManager::addManager(RenderBinManager* bin)
{
   if (!bin)
      return;
   // Registration comes first because the ordering below may compare ids. If it fails, the bin is
   // left out of the pass and the caller still has it.
   if (!bin->isProperlyAdded() && !bin->registerWithSim())
      return;
   // A bin belongs to one pass: taking it from another keeps that pass from drawing a bin it no
   // longer feeds.
   if (RenderPassManager* other = bin->getRenderPass())
      other->removeManager(bin);

   // By now the bin is in no pass, even if it was already in this one, so the insert cannot list
   // it twice.
   bin->setRenderPass(this);
   U32 at = 0;
   // Stops at the first bin that has to come later. With orders 0.1, 0.5 and 0.9, a new bin of 0.5
   // and a higher id goes in at index 2. This relies on the list being sorted already.
   while (at < mBins.size() && !binPrecedes(bin, mBins[at]))
      at++;
   mBins.insert(at, bin);
   addObject(bin);
   sortMembers();
}

void RenderPassManager::removeManager(RenderBinManager* bin)
{
   if (!bin)
      return;
   S32 index = -1;
   for (U32 i = 0; i < mBins.size(); i++)
      if (mBins[i] == bin)
      {
         index = S32(i);
         break;
      }
   if (index < 0)
      return;
   bin->setRenderPass(nullptr);
   mBins.erase(U32(index));
   if (isMember(bin))
      dropObject(bin);
}

RenderBinManager* RenderPassManager::getManager(S32 index) const
{
   if (index < 0 || index >= S32(mBins.size()))
      return nullptr;
   return mBins[U32(index)];
}

RenderBinManager* RenderPassManager::firstManagerOfType(const char* binType) const
{
   const String wanted(binType);
   for (RenderBinManager* bin : mBins)
      if (bin && bin->getBinType() == wanted)
         return bin;
   return nullptr;
}

MatrixF* RenderPassManager::allocUniqueXform(const MatrixF& matrix)
{
   // The copy lives in the pass's storage: callers must not delete it or keep it past
   // removeAllObjects.
   return new (allocBytes(sizeof(MatrixF))) MatrixF(matrix);
}

RenderPassManager::InstanceSignal& RenderPassManager::signalFor(U32 typeKey)
{
   // The lookup inserts a null entry for a new key, and the reference lets the line below fill it
   // in place.
   InstanceSignal*& signal = mTypeMap->signals[typeKey];
   if (!signal)
      signal = new InstanceSignal;
   return *signal;
}

RenderPassManager::InstanceSignal* RenderPassManager::findSignal(U32 typeKey) const
{
   // Uses find instead of the index operator, so asking about a type nobody listens for adds no
   // entry.
   auto found = mTypeMap->signals.find(typeKey);
   return found == mTypeMap->signals.end() ? nullptr : found->second;
}

void RenderPassManager::addInstance(RenderInst* inst)
{
   // An instance whose type has no signal is dropped without a message.
   if (InstanceSignal* signal = findSignal(inst->type))
      signal->raise(inst);
}

void RenderPassManager::removeAllObjects()
{
   // The next frame fills the same blocks: freeing them would hand the pages back and fault them
   // in again every frame.
   mStorage.recycleBlocks();
   // Bins may hold pointers to instances in the recycled storage, so they are emptied before
   // anything new is written there.
   for (RenderBinManager* bin : mBins)
      bin->clearElements();
}

RenderPassManager::RenderBinSignal& RenderPassManager::renderBinSignal()
{
   static RenderBinSignal signal;
   return signal;
}

void RenderPassManager::runPass(SceneRenderState* state)
{
   // All bins are sorted before the first one draws.
   for (RenderBinManager* bin : mBins)
      bin->sortElements();
   renderBins(state);
   removeAllObjects();
}

void RenderPassManager::renderBins(SceneRenderState* state)
{
   GFXDevice* device = GFXDevice::get();
   MatrixF savedProjection;
   if (device)
   {
      device->pushWorldMatrix();
      // The world matrix has a stack, but the projection is kept as a copy here and put back after
      // the last bin.
      savedProjection = device->projectionMatrix();
   }

   // A bin may remove itself while it renders; walk a copy.
   Vector<RenderBinManager*> bins = mBins;
   // A bin removed by an earlier one still gets its turn from the copy, so it must not be
   // destroyed until the loop is over.
   for (RenderBinManager* bin : bins)
   {
      renderBinSignal().raise(bin, state, true);
      bin->renderElements(state);
      renderBinSignal().raise(bin, state, false);
   }

   if (device)
   {
      device->popWorldMatrix();
      device->setProjectionMatrix(savedProjection);
      // Unbinds every stage, so a texture used in this pass is not still bound when later drawing
      // renders into it.
      for (U32 stage = 0; stage < device->samplerCount(); stage++)
         device->bindTexture(stage, nullptr);
   }
}

void RenderPassManager::storeSceneMatrix(bool projection, const MatrixF& matrix)
{
   if (projection)
   {
      // The working matrix and the scene copy are written together, so they agree after this call.
      mProjection = matrix;
      mSceneProjection = matrix;
   }
   else
   {
      mView = matrix;
      mSceneView = matrix;
   }
}

void RenderPassManager::setDepthTargetTexture(GFXTextureObject* texture)
{
   if (mDepthTexture.get() != texture)
      mDepthTexture = texture;
}

GFXTextureObject* RenderPassManager::depthTargetTexture() const
{
   if (!mDepthTexture)
      return GFXDevice::defaultDepthStencilHandle().get();
   GFXDevice* device = GFXDevice::get();
   // On OpenGL the texture is used only with an active target of exactly its size: a 1920 by 1080
   // depth texture with a 480 by 270 target gives the default handle. Without an active target, or
   // on other adapters, the texture is returned as it is.
   if (device && device->adapterKind() == OpenGL && !GFXTextureTarget::isDefaultDepthStencil(mDepthTexture))
   {
      const GFXTarget* target = device->activeRenderTarget();
      if (target && target->targetSize() != Point2I(mDepthTexture.getWidth(), mDepthTexture.getHeight()))
         return GFXDevice::defaultDepthStencilHandle().get();
   }
   return mDepthTexture.get();
}
