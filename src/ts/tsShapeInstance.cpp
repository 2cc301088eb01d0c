/*
 * Builds the per-use state of a shared shape and turns it into mesh draw calls. Construction
 * installs materials, sizes the node transforms, makes one mesh object per shape object and poses
 * every subshape. For a frame, a detail pick stores a level and an intra value, draw turns these
 * into one or two faded renderDetail calls, and each mesh object then submits its mesh under its
 * node transform. The fade members carry the blend from draw to renderDetail, so draw restores
 * them before it returns. Material changes copy the list first, because other instances may share
 * it.
 */
#include "ts/tsShapeInstance.h"

#include "console/simEvents.h"
#include "gfx/gfxDevice.h"
#include "gfx/primBuilder.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "math/mConvexPlaneList.h"
#include "scene/sceneRenderState.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// One set of values for all instances. A pick writes just what it works out: a shape too small to
// be visible updates the distance but leaves the pixel size of an earlier pick.
F32 TSShapeInstance::smLastDistance = 0.0f;
F32 TSShapeInstance::smLastPixelSize = 0.0f;
F32 TSShapeInstance::smLastScreenError = 0.0f;

// --- mesh objects ------------------------------------------------------------------------------------------

TSShapeInstance::MeshObjectInstance::MeshObjectInstance(TSShapeInstance* instance, S32 object)
    : owner(instance), objectIndex(object)
{
   // Copied once, so a later change to the shape's object table shows here only after
   // initMeshObjects has run again.
   nodeIndex = instance->getShape()->objects[object].nodeIndex;
}

TSMesh* TSShapeInstance::MeshObjectInstance::getMesh(S32 objectDetail) const
{
   const TSShape& shape = *owner->getShape();
   const TSShape::Object& object = shape.objects[objectIndex];
   // The negated comparison also hides an object whose visibility is NaN. The detail is relative
   // to the object: with firstMesh 10, detail 2 reads mesh slot 12.
   if (objectDetail < 0 || objectDetail >= object.meshCount || forceHidden || !(visible > 0.01f))
      return nullptr;
   return shape.meshes[object.firstMesh + objectDetail];
}

const MatrixF& TSShapeInstance::MeshObjectInstance::transform() const
{
   // The sign is tested before the unsigned cast. The result refers into the instance's transform
   // array, so it must not be kept across resizeNodeTransforms.
   if (nodeIndex < 0 || U32(nodeIndex) >= owner->mNodeTransforms.size())
      return MatrixF::Identity;
   return owner->mNodeTransforms[nodeIndex];
}

bool TSShapeInstance::MeshObjectInstance::bufferNeedsUpdate(S32 objectDetail)
{
   // skinUpdated is needed beside the time stamp: the stamp starts at 0, so at sim time 0 a skin
   // that was never computed would look current. Both are written by render, so an object culled
   // there keeps asking for an update.
   TSMesh* mesh = getMesh(objectDetail);
   return mesh && mesh->kind() == TSMesh::SkinKind &&
          (!skinUpdated || lastSkinUpdateTime != Sim::currentTime());
}

void TSShapeInstance::MeshObjectInstance::updateVertexBuffer(S32 objectDetail, U8* vertices)
{
   TSMesh* mesh = getMesh(objectDetail);
   if (mesh && mesh->kind() == TSMesh::SkinKind)
      static_cast<TSSkinMesh*>(mesh)->skinVertices(owner->mNodeTransforms, vertices);
}

void TSShapeInstance::MeshObjectInstance::render(S32 objectDetail, GFXVertexBuffer* vertexBuffer,
                                                 TSMaterialList* materials, TSRenderOptions& options,
                                                 F32 fade, const char* name)
{
   TSMesh* mesh = getMesh(objectDetail);
   const F32 visibility = fade * visible;
   // getMesh tested the object's visibility alone; this tests the product. Fade 0.1 with
   // visibility 0.05 gives 0.005, and nothing is drawn.
   if (!mesh || !(visibility > 0.01f))
      return;
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   const MatrixF& nodeTransform = transform();
   // The node transform takes the mesh's bounds into the shape's space, so the culler must be
   // given in that space. A box classified as -1 ends the call before the matrix push, so no pop
   // is owed.
   if (options.culler)
   {
      Box3F box = mesh->bounds;
      nodeTransform.mul(box);
      if (options.culler->classifyBox(box) == -1)
         return;
   }
   // Most objects hang on an unmoved node: their world is the instance's, and the device's
   // transform stack is left alone.
   const bool placed = !nodeTransform.isIdentity();
   if (placed)
   {
      // From here every path must reach the matching pop at the end; a return in between would
      // leave the node's matrix on the stack for later objects.
      device->pushWorldMatrix();
      device->multiplyWorld(nodeTransform);
   }
   // The mesh belongs to the shape and is shared by its instances, so the fade has to be written
   // before each submit.
   mesh->drawFade = visibility;

   bool skinChanged = false;
   if (mesh->kind() == TSMesh::SkinKind)
   {
      const U32 now = Sim::currentTime();
      // Bone matrices are computed once per sim time stamp.
      if (!skinUpdated || lastSkinUpdateTime != now)
      {
         static_cast<TSSkinMesh*>(mesh)->computeSkinMatrices(owner->mNodeTransforms, skinTransforms);
         // Tells submitRender that the matrices are new; a second draw at the same sim time passes
         // false and reuses them.
         skinChanged = true;
         skinUpdated = true;
      }
      options.skinMatrices = skinTransforms.address();
      options.skinMatrixCount = skinTransforms.size();
   }
   mesh->submitRender(materials, options, skinChanged, &owner->mNodeTransforms, vertexBuffer, name);
   lastSkinUpdateTime = Sim::currentTime();
   // The pointer leads into this object's own matrices, so it is taken out of the options once the
   // submit is over.
   options.skinMatrices = nullptr;
   options.skinMatrixCount = 0;
   if (placed)
      device->popWorldMatrix();
}

// --- construction ------------------------------------------------------------------------------------------

TSShapeInstance::TSShapeInstance(const Resource<TSShape>& resource, bool loadMaterials)
    : mShape(resource.getPointer()), mShapeResource(resource)
{
   initialise(loadMaterials);
}

// Holds no resource: the caller must keep the shape alive as long as the instance. Without a
// resource there is no path, so no texture lookup path is set and no imposter details are set up.
TSShapeInstance::TSShapeInstance(TSShape* shape, bool loadMaterials) : mShape(shape)
{
   initialise(loadMaterials);
}

TSShapeInstance::~TSShapeInstance()
{
   mMeshObjects.clear();
   // The loop relies on removeThread taking the thread off mThreadList.
   while (!mThreadList.empty())
      removeThread(mThreadList.last());
   mMaterialList.reset();
}

void TSShapeInstance::initialise(bool loadMaterials)
{
   mCurrentDetailLevel = 0;
   mTriggerStates = 0;
   mFadeActive = false;
   mCurrentIntraDetailLevel = 1.0f;
   mFadeValue = 1.0f;
   // Cleared first, so an instance made without loadMaterials stays without a list and the
   // material methods do nothing.
   mMaterialList.reset();
   mOwnMaterialList = false;
   useOwnVertexBuffer = false;
   if (loadMaterials && mShape->materialList)
      replaceMaterialList(mShape->materialList);
   // Order matters: the transforms, mesh objects and dirty words must have their sizes before
   // animateSubtrees writes the first pose into them.
   resizeNodeTransforms();
   initMeshObjects();
   mDirtyFlags.setSize(mShape->subShapeNodeStart.size());
   noteDirtyWords();
   mGroundThread = nullptr;
   animateSubtrees(true);

   GFXDevice* device = GFXDevice::get();
   // Imposter setup needs a shape path and a real graphics device, so it is left out for a raw
   // shape pointer and for the null device.
   if (loadMaterials && !mShapeResource.isNull() && device && device->adapterKind() != NullDevice)
      mShape->setupImposterDetails(mShapeResource.path().fullPathString());
}

void TSShapeInstance::resizeNodeTransforms()
{
   mNodeTransforms.setSize(mShape->nodes.size());
}

void TSShapeInstance::initMeshObjects()
{
   // Discards per-object state such as forced hiding and skin stamps. Index o here matches index o
   // in the shape's objects, and each object has its own allocation, so its address stays the same
   // while the list grows.
   mMeshObjects.clear();
   for (U32 o = 0; o < mShape->objects.size(); o++)
      mMeshObjects.push_back(std::make_unique<MeshObjectInstance>(this, S32(o)));
}

void TSShapeInstance::setMeshForceHidden(S32 objectIndex, bool hidden)
{
   if (objectIndex >= 0 && U32(objectIndex) < mMeshObjects.size())
      mMeshObjects[objectIndex]->forceHidden = hidden;
}

// --- materials
// -----------------------------------------------------------------------------------------------

namespace
{
const ShaderFeatureSet* defaultFeatures()
{
   MaterialManager* manager = MaterialManager::get();
   return manager ? &manager->defaultFeatures() : nullptr;
}

/// Raises the material system's "shape materials being prepared" flag for its life.
class PreparingShapeMaterials
{
public:
   // The earlier value is saved rather than assumed false, so a nested guard restores true and the
   // outer one stays in force.
   PreparingShapeMaterials() : mSaved(MaterialList::smPreparingShapeMaterials)
   {
      MaterialList::smPreparingShapeMaterials = true;
   }
   ~PreparingShapeMaterials() { MaterialList::smPreparingShapeMaterials = mSaved; }

private:
   bool mSaved;
};
} // namespace

void TSShapeInstance::prepareMaterials(const ShaderFeatureSet* features)
{
   if (!mMaterialList)
      return;
   if (!features)
      features = defaultFeatures();
   // Without a material manager there are no default features, and the list is left unprepared.
   if (!features)
      return;
   // Must be a named local: a temporary would lower the flag again before initMatInstances runs.
   PreparingShapeMaterials preparing;
   mMaterialList->initMatInstances(*features, &mShape->vertexFormat);
}

void TSShapeInstance::replaceMaterialList(const std::shared_ptr<TSMaterialList>& list)
{
   mMaterialList = list;
   mOwnMaterialList = false;
   // The empty test also keeps size() - 1 below from wrapping around.
   if (!list || list->size() == 0)
      return;
   // An instance on the last entry marks the whole list as prepared. A list shared by several uses
   // of a shape is therefore mapped by the first one and just adopted by the others.
   if (list->getMaterialInst(list->size() - 1))
      return;
   if (!mShapeResource.isNull())
      list->setTextureLookupPath(mShapeResource.path().rootAndPath());
   list->mapMaterials();
   prepareMaterials(nullptr);
}

void TSShapeInstance::cloneMaterialList(const ShaderFeatureSet* features)
{
   // With an own copy present the features argument is ignored; call prepareMaterials to prepare
   // that copy for other features.
   if (mOwnMaterialList || !mMaterialList)
      return;
   mMaterialList = std::make_shared<TSMaterialList>(*mMaterialList);
   mOwnMaterialList = true;
   prepareMaterials(features);
}

// Replaces a name prefix and keeps the rest: from "base" to "red", "base_torso" becomes
// "red_torso". Names without the prefix stay as they are.
void TSShapeInstance::swapSkin(const String& newSkin, const String& oldSkin)
{
   const String newText = newSkin.hasNoChars() ? String("base") : newSkin;
   const String oldText = oldSkin.hasNoChars() ? String("base") : oldSkin;
   // Equal skins, compared without case, return before the list is copied; an empty text and
   // "BASE" count as equal.
   if (newText.equalsWithMode(oldText, String::IgnoreCase) || !mMaterialList)
      return;
   // Copied before the renaming, so instances on the shared list keep their names.
   cloneMaterialList(nullptr);
   if (!mShapeResource.isNull())
      mMaterialList->setTextureLookupPath(mShapeResource.path().rootAndPath());
   const U32 length = oldText.byteLength();
   for (U32 i = 0; i < mMaterialList->size(); i++)
   {
      const String& name = mMaterialList->getMaterialName(i);
      // The length test comes first, so a name shorter than the old skin can't match on part of
      // it.
      if (name.byteLength() < length ||
          name.compareWithText(oldText.chars(), length, String::IgnoreCase) != 0)
         continue;
      String renamed = newText + name.subString(length);
      mMaterialList->renameMaterial(i, renamed);
   }
   // Any preparation done by the clone used the old names, so the list is prepared again after the
   // renaming.
   prepareMaterials(nullptr);
}

void TSShapeInstance::applyMaterialOverride(MaterialOverrideUniform* overrides)
{
   if (!mMaterialList)
      return;
   // Unlike cloneMaterialList, this copies even a list the instance already owns.
   mMaterialList = std::make_shared<TSMaterialList>(*mMaterialList);
   mOwnMaterialList = true;
   // Prepared before the loop, because the override is set on the copy's material instances.
   prepareMaterials(nullptr);
   for (U32 i = 0; i < mMaterialList->size(); i++)
   {
      MatInstance* instance = mMaterialList->getMaterialInst(i);
      if (!instance || !instance->getMaterial())
         continue;
      if (overrides)
         instance->setUserObject(overrides);
      else
         instance->clearUserObject();
   }
}

// --- detail choice
// -------------------------------------------------------------------------------------------

void TSShapeInstance::chooseDetail(S32 level, F32 intra)
{
   // With smallestDetail 3, level 7 becomes 3 and level -5 becomes -1, which draws nothing.
   mCurrentDetailLevel = std::max(-1, std::min(level, mShape->smallestDetail));
   // The argument order turns a NaN into 0, since the comparison inside std::max is then false.
   mCurrentIntraDetailLevel = intra > 1.0f ? 1.0f : std::max(0.0f, intra);
   if (TSPreferences::skipRenderDLs > 0 && mCurrentDetailLevel >= 0)
   {
      // The floor stops at the last drawable detail: skipping 5 with smallestDetail 3 gives 3. A
      // level of -1 never gets here and stays undrawn.
      const S32 limit = std::min(TSPreferences::skipRenderDLs, mShape->smallestDetail);
      if (mCurrentDetailLevel < limit)
      {
         mCurrentDetailLevel = limit;
         mCurrentIntraDetailLevel = 1.0f;
      }
   }
}

S32 TSShapeInstance::pickDetailForDistance(const SceneRenderState* state, F32 distance)
{
   smLastDistance = distance;
   const TSShape& shape = *mShape;
   // Zero, negative and NaN distances take lookup entry 0, which avoids the division below.
   if (!(distance > 0.0f))
   {
      S32 level = -1;
      F32 intra = 0.0f;
      shape.detailLookupEntry(0, level, intra);
      mCurrentDetailLevel = level;
      mCurrentIntraDetailLevel = intra;
      return level;
   }
   const RectI& viewport = state->getViewport();
   const F32 aspect = viewport.extent.y > 0 ? F32(viewport.extent.x / viewport.extent.y) : 0.0f;
   const F32 screenScale = state->getWorldToScreenScale().y;

   if (shape.useErrorMetric)
   {
      // The tolerated error grows with distance: at scale 500, aspect 1 and distance 100 it is 5 /
      // 5 = 1.
      const F32 error = 5.0f / ((1.0f / distance) * screenScale * aspect);
      smLastScreenError = error;
      S32 i = shape.smallestDetail;
      F32 limit = i < 0 ? 0.0f : shape.detailLevels[i].errorValue * 10.0f * 20.0f;
      if (i < 0 || error > limit)
      {
         mCurrentDetailLevel = i;
         mCurrentIntraDetailLevel = 0.0f;
         return i;
      }
      // Walks from the coarsest level to finer ones with error never above limit, so a match has
      // limit above current and the division is sound. Scaled errors 0, 0.5 and 2 with error 1:
      // level 2 fails and limit becomes 2, then level 1 matches with intra 1 - 0.5 / 1.5, about
      // 0.67.
      for (; i >= 0; i--)
      {
         const F32 current = shape.detailLevels[i].errorValue * 10.0f;
         if (error > current)
         {
            mCurrentDetailLevel = i;
            mCurrentIntraDetailLevel = 1.0f - (error - current) / (limit - current);
            return i;
         }
         limit = current;
      }
      mCurrentDetailLevel = 0;
      mCurrentIntraDetailLevel = 1.0f;
      return 0;
   }

   // Radius 2 at distance 50 with scale 500, aspect 1 and adjust 1 gives 20 pixels.
   F32 pixels = shape.radius / distance * screenScale * aspect * TSPreferences::detailAdjust;
   if (TSPreferences::smallestVisiblePixelSize > pixels)
   {
      // The intra value keeps its old content here; draw returns on a negative level before using
      // it.
      mCurrentDetailLevel = -1;
      return -1;
   }
   // A visible shape at or under the smallest size is lifted just above it, so it keeps a detail
   // instead of dropping out: 4 pixels with smallest size 10 become 10.01.
   if (pixels > TSPreferences::smallestVisiblePixelSize && pixels <= shape.smallestSize)
      pixels = shape.smallestSize + 0.01f;
   smLastPixelSize = pixels;
   const F32 last = F32(shape.detailLookupSize() - 1);
   // Infinity and NaN take the last entry, since converting them to an integer is undefined.
   // Finite sizes are clamped and then truncated: 20.7 reads entry 20. The table needs at least
   // one entry.
   const F32 clamped = std::isfinite(pixels) ? std::clamp(pixels, 0.0f, last) : last;
   S32 level = -1;
   F32 intra = 0.0f;
   shape.detailLookupEntry(S32(clamped), level, intra);
   mCurrentDetailLevel = level;
   mCurrentIntraDetailLevel = intra;
   // The same floor as in chooseDetail, applied after the lookup so that the returned level
   // includes it.
   if (TSPreferences::skipRenderDLs > 0 && mCurrentDetailLevel >= 0)
   {
      const S32 limit = std::min(TSPreferences::skipRenderDLs, shape.smallestDetail);
      if (mCurrentDetailLevel < limit)
      {
         mCurrentDetailLevel = limit;
         mCurrentIntraDetailLevel = 1.0f;
      }
   }
   return mCurrentDetailLevel;
}

S32 TSShapeInstance::pickDetailForPoint(const SceneRenderState* state, const Point3F& point,
                                        const Point3F& scale)
{
   const F32 distance = (point - state->getCameraPosition()).len();
   const F32 largest = std::max(std::max(std::fabs(scale.x), std::fabs(scale.y)), std::fabs(scale.z));
   // Dividing the distance by the largest scale equals enlarging the radius: a shape scaled by 2
   // at distance 100 is treated like an unscaled one at 50. A scale of zero leaves the distance
   // unchanged.
   return pickDetailForDistance(state, largest > 0.0f ? distance / largest : distance);
}

// --- drawing
// -------------------------------------------------------------------------------------------------

GFXVertexBuffer* TSShapeInstance::drawBuffer()
{
   mShape->ensureSharedBuffers();
   return mShape->sharedVertexBuffer;
}

GFXVertexBuffer* TSShapeInstance::ownDrawBuffer(S32 objectDetail, S32 first, S32 end)
{
   if (mOwnVertexBuffer.isNull())
      mShape->createVertexBuffer(mOwnVertexBuffer, GFXBufferKindDynamic);
   if (mOwnVertexBuffer.isNull())
      return nullptr;
   bool due = false;
   // One object that is due is enough, as the whole buffer is then refilled.
   for (S32 o = first; o < end && U32(o) < mMeshObjects.size() && !due; o++)
      due = mMeshObjects[o]->bufferNeedsUpdate(objectDetail);
   if (!due)
      return mOwnVertexBuffer;
   const U32 count = mOwnVertexBuffer->vertexCount();
   void* target = nullptr;
   mOwnVertexBuffer->lock(0, count, &target);
   // A lock without memory is still paired with an unlock, and null tells renderDetail to skip the
   // detail.
   if (!target)
   {
      mOwnVertexBuffer->unlock();
      return nullptr;
   }
   // The smaller of the two sizes, so the copy overruns neither the buffer nor the packed array.
   const size_t bytes = std::min<size_t>(size_t(count) * mShape->vertexSize, mShape->vertexArray.size());
   std::memcpy(target, mShape->vertexArray.bytes(), bytes);
   // The copy above overwrote earlier skinning with the packed vertices, so every object in the
   // range is skinned again, not just the one that was due.
   for (S32 o = first; o < end && U32(o) < mMeshObjects.size(); o++)
      mMeshObjects[o]->updateVertexBuffer(objectDetail, static_cast<U8*>(target));
   mOwnVertexBuffer->unlock();
   return mOwnVertexBuffer;
}

void TSShapeInstance::prefetchDrawState(U32 step) const
{
   // Each step reads what the one before it fetched, so running them out of order costs speed but
   // changes no result. Prefetching a null address is harmless; the material list is tested in
   // step 2 because a method is called on it.
   if (step == 0)
      __builtin_prefetch(this);
   else if (step == 1)
   {
      __builtin_prefetch(mNodeTransforms.address());
      __builtin_prefetch(mMeshObjects.address());
      __builtin_prefetch(mMaterialList.get());
   }
   else if (step == 2)
   {
      for (const std::unique_ptr<MeshObjectInstance>& object : mMeshObjects)
         __builtin_prefetch(object.get());
      if (mMaterialList)
         mMaterialList->prefetchInstances();
   }
}

// The intra value picks one of three cases. With windows in 0.2 and out 0.3, intra 0.6 draws this
// level alone; 0.4 draws this level fully and the next at (0.5 - 0.4) / 0.2 = 0.5; 0.15 draws the
// next fully and this one at 0.15 / 0.3 = 0.5.
void TSShapeInstance::draw(const TSRenderOptions& options)
{
   const S32 level = mCurrentDetailLevel;
   if (level < 0 || U32(level) >= mShape->detailLevels.size())
      return;
   // The fade in force on entry scales both levels, so an instance already fading keeps its fade
   // through the blend.
   const F32 base = mFadeActive ? mFadeValue : 1.0f;
   const F32 in = mShape->detailBlendIn[level];
   const F32 out = mShape->detailBlendOut[level];
   const F32 intra = mCurrentIntraDetailLevel;
   const bool hasNext =
       U32(level + 1) < mShape->detailLevels.size() && mShape->detailLevels[level + 1].size > 0.0f;
   auto setFade = [this](F32 value)
   {
      mFadeValue = value;
      // Fades from 0.99 up count as none, so restoring a base of 1 also switches the fade off.
      mFadeActive = value < 0.99f;
   };

   if (intra > in + out)
   {
      renderDetail(options, level, intra);
      return;
   }
   if (intra > out)
   {
      if (hasNext)
      {
         // Here intra lies above out and at most at in + out, so the divisor is above zero.
         setFade(base * (in + out - intra) / in);
         renderDetail(options, level + 1, 0.0f);
      }
      setFade(base);
      renderDetail(options, level, intra);
      return;
   }
   if (hasNext)
      renderDetail(options, level + 1, 0.0f);
   setFade(base * intra / out);
   renderDetail(options, level, intra);
   // Without this the next draw would take the reduced fade as its base and grow fainter each
   // time.
   setFade(base);
}

void TSShapeInstance::renderDetail(const TSRenderOptions& options, S32 detail, F32 intra)
{
   (void)intra;
   const TSShape& shape = *mShape;
   if (detail < 0 || U32(detail) >= shape.detailLevels.size())
      return;
   const TSShape::Detail& level = shape.detailLevels[detail];
   const F32 fade = currentFade();
   // A level without a subshape is an imposter. It is drawn in passes that are not opaque-only,
   // and an empty imposter slot draws nothing.
   if (level.subShape < 0)
   {
      if (options.opaqueOnly)
         return;
      if (options.sceneState && options.sceneState->isShadowPass() && !TSPreferences::imposterCanShadow)
         return;
      if (U32(detail) < shape.imposterDetails.size() && shape.imposterDetails[detail])
         shape.imposterDetails[detail]->render(options, fade);
      return;
   }
   const S32 subShape = level.subShape;
   // A subshape's opaque objects come before its translucent ones. With start 4, count 6 and first
   // translucent 8, an opaque pass covers 4 to 7, a translucent pass 8 to 9, and a pass with
   // neither flag 4 to 9.
   const S32 first = options.translucentOnly ? shape.subShapeFirstTranslucent[subShape]
                                             : shape.subShapeObjectStart[subShape];
   const S32 end = options.opaqueOnly
                       ? shape.subShapeFirstTranslucent[subShape]
                       : shape.subShapeObjectStart[subShape] + shape.subShapeObjectCount[subShape];
   GFXVertexBuffer* buffer = drawBuffer();
   if (useOwnVertexBuffer || !TSShape::smUseSharedVertexBuffer)
   {
      buffer = ownDrawBuffer(level.objectDetail, first, end);
      if (!buffer)
         return;
   }
   for (S32 o = first; o < end && U32(o) < mMeshObjects.size(); o++)
   {
      // A fresh copy for each object, because render writes skin fields into it and the caller's
      // options are const.
      TSRenderOptions copy(options);
      // Keeps the caller's upper 32 bits and puts the object index in the lower ones: 0x700000000
      // with object 5 becomes 0x700000005.
      copy.objectKey = (options.objectKey & 0xFFFFFFFF00000000ull) | U64(U32(o));
      copy.meshObject = mMeshObjects[o].get();
      mMeshObjects[o]->render(level.objectDetail, buffer, mMaterialList.get(), copy, fade,
                              shape.nameAt(shape.objects[o].nameIndex));
   }
}

// The points are emitted in the shape's space, so the device's world matrix must already be the
// instance's.
void TSShapeInstance::drawNormals(S32 detail, F32 length)
{
   GFXDevice* device = GFXDevice::get();
   const TSShape& shape = *mShape;
   if (!device || detail < 0 || U32(detail) >= shape.detailLevels.size())
      return;
   const TSShape::Detail& level = shape.detailLevels[detail];
   if (level.subShape < 0 || U32(level.subShape) >= shape.subShapeObjectStart.size())
      return;

   // Lines seen from both sides, hidden by what lies in front of them; the device keeps the block.
   GFXRenderStateDesc desc;
   desc.setCulling(GFXCullNone);
   desc.setDepthTest(true, true);
   device->applyStateBlock(device->stateBlockFor(desc));

   const S32 first = shape.subShapeObjectStart[level.subShape];
   const S32 end = first + shape.subShapeObjectCount[level.subShape];
   Vector<Point3F> points;
   Vector<Point3F> normals;
   for (S32 o = first; o < end && U32(o) < mMeshObjects.size(); o++)
   {
      const MeshObjectInstance& object = *mMeshObjects[o];
      const TSMesh* mesh = object.getMesh(level.objectDetail);
      if (!mesh)
         continue;
      mesh->readPointsAndNormals(points, normals);
      if (points.empty())
         continue;
      const MatrixF& transform = object.transform();
      // Two vertices for each line, matching the two added per point below.
      ImmediatePrim::start(GFXLineList, points.size() * 2);
      for (U32 i = 0; i < points.size(); i++)
      {
         const Point3F from = transform.mulP(points[i]);
         // mulV leaves out the translation, which must not affect a direction.
         const Point3F normal = transform.mulV(normals[i]);
         ImmediatePrim::setColor4f(std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z), 1.0f);
         ImmediatePrim::addVertex3fv(from);
         ImmediatePrim::addVertex3fv(from + normal * length);
      }
      ImmediatePrim::finish();
   }
}

S32 TSShapeInstance::targetCount() const
{
   if (mOwnMaterialList && mMaterialList)
      return S32(mMaterialList->size());
   return TSShape::targetCount(mShape);
}

const char* TSShapeInstance::targetName(S32 index) const
{
   // An instance on a shared list answers from the shape's list, even if replaceMaterialList gave
   // it another one.
   const MaterialList* list = mOwnMaterialList && mMaterialList ? mMaterialList.get() : nullptr;
   if (!list && mShape)
      list = mShape->materialList.get();
   if (!list || index < 0 || U32(index) >= list->size())
      return "";
   return list->getMaterialName(U32(index)).chars();
}

bool TSShapeInstance::anyMaterialCastsShadows() const
{
   const TSMaterialList* list = mMaterialList.get();
   for (U32 i = 0; list && i < list->size(); i++)
   {
      // Entries without an instance are passed over, so a list that was never prepared reports no
      // shadows.
      const MatInstance* instance = list->getMaterialInst(i);
      if (instance && instance->getMaterial() && instance->getMaterial()->castsShadows())
         return true;
   }
   return false;
}

void TSShapeInstance::collectMaterialInstances(Vector<MatInstance*>& out) const
{
   const TSMaterialList* list = mMaterialList.get();
   for (U32 i = 0; list && i < list->size(); i++)
      if (MatInstance* instance = list->getMaterialInst(i))
         out.push_back(instance);
}
