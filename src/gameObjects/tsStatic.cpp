/*
 * Places a shape file in the scene as an object and handles its skin, collision, ambient animation
 * and drawing. createShape does the loading: it replaces shape and instance, applies the skin,
 * then calls prepCollision, which collects the collision details and has updatePhysics build the
 * body. It runs from onAdd and again when the shape's file changes. Convex, ray and poly list
 * queries choose between bounding box and mesh by the collision or decal type, and give nothing
 * without an instance. Ticks and frames advance the same ambient thread.
 */
#include "gameObjects/tsStatic.h"

#include "collision/abstractPolyList.h"
#include "collision/boxConvex.h"
#include "console/console.h"
#include "console/sim.h"
#include "console/simEvents.h"
#include "console/simFieldDictionary.h"
#include "console/simSet.h"
#include "core/resourceManager.h"
#include "core/strings/internTable.h"
#include "gameObjects/skinPieces.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "materials/materialOverrideUniform.h"
#include "math/mConvexPlaneList.h"
#include "math/mFrustum.h"
#include "math/mScaledTransform.h"
#include "renderBins/renderMotionBlurMgr.h"
#include "scene/physicsPlugin.h"
#include "scene/reflector.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsStaticPolysoupConvex.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

// Optional hooks, null until the program sets them and tested before each call here. The one that
// clears team colours is called while mShapeInstance still exists, so it can undo what was done to
// the instance.
bool (*TSStatic::smDrivesSceneTimeHook)() = nullptr;
GFXCubemap* (*TSStatic::smSkyCubemapHook)() = nullptr;
void (*TSStatic::smApplyTeamColorsHook)(TSStatic* object, S32 instanceType) = nullptr;
void (*TSStatic::smClearTeamColorsHook)(TSStatic* object) = nullptr;

namespace
{
// One tick in both units: the ambient thread is stepped in seconds and mMoveToTarget in
// milliseconds. The two must describe the same length, or movement and animation would drift
// apart.
const F32 TickSeconds = 0.032f;
const F32 TickMilliseconds = 32.0f;

/// A text read as true: "true" in any case, or a number other than 0.
bool isTrueText(const char* text)
{
   if (!text)
      return false;
   if (strcasecmp(text, "true") == 0)
      return true;
   return std::atof(text) != 0.0;
}
} // namespace

// --- life ------------------------------------------------------------------------------------------

TSStatic::TSStatic() : mConvexList(new Convex)
{
   mTypeMask |= StaticObjectType | StaticShapeObjectType;
   mDefaultTypeMask |= StaticObjectType | StaticShapeObjectType;
   // Never ghosted: a client object on whichever side made it.
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);
}

TSStatic::~TSStatic()
{
   // The convex list belongs to the object from constructor to destructor; onRemove empties it but
   // keeps its head. The shape instance is already null after onRemove, so deleting it here
   // matters for an object that was not removed that way, such as one whose onAdd failed.
   delete mConvexList;
   mConvexList = nullptr;
   delete mShapeInstance;
}

MaterialOverrideUniform* TSStatic::materialOverride() const
{
   return mOverride.get();
}

bool TSStatic::onAdd()
{
   // An old level's "usePolysoup" asks for the visible mesh.
   StringTableEntry polysoup = gInternTable->intern("usePolysoup");
   // This has to happen before createShape, whose prepCollision already reads mCollisionType.
   if (getFieldDictionary() && getFieldDictionary()->findEntry(polysoup))
   {
      if (isTrueText(lookupFieldValue(polysoup, nullptr)))
         mCollisionType = TSMeshVisible;
      storeFieldValue(polysoup, nullptr, "");
   }

   if (!Parent::onAdd())
      return false;
   if (!createShape())
   {
      Con::errorPrintf("%s::onAdd() - Shape creation failed!", shapeErrorPrefix());
      return false;
   }
   // Runs after createShape, so that the physics body just built gets the object's placement
   // through setTransform, and the render transform is set along with it.
   setTransform(mObjToWorld);
   ResourceManager::instance().changedSignal().insertByOrder(this, &TSStatic::onResourceChanged, 0.5f);
   // Tells onRemove whether there is a delegate to take off, as onAdd can fail before reaching
   // this line.
   mListeningForChanges = true;
   attachToScene();
   updateTicking();
   onApplyTeamColors();
   return true;
}

void TSStatic::onRemove()
{
   // The physics body and the convexes refer to this object, so they go first. The team colour
   // hook still needs the instance and therefore comes before its deletion.
   mPhysicsRep.reset();
   mConvexList->deleteAllLinked();
   detachFromScene();
   if (mListeningForChanges)
      ResourceManager::instance().changedSignal().removeDelegate(this, &TSStatic::onResourceChanged);
   mListeningForChanges = false;
   if (smClearTeamColorsHook && mShapeInstance)
      smClearTeamColorsHook(this);
   delete mShapeInstance;
   mShapeInstance = nullptr;
   mAmbientThread = nullptr;
   releaseMaterialOverride(mOverride, this);
   Parent::onRemove();
}

void TSStatic::inspectPostApply()
{
   Parent::inspectPostApply();
   prepCollision();
   updateTicking();
}

void TSStatic::releaseShape()
{
   if (smClearTeamColorsHook && mShapeInstance)
      smClearTeamColorsHook(this);
   mCollisionDetails.clear();
   mLOSDetails.clear();
   mPhysicsRep.reset();
   // The ambient thread was created by the instance, so its pointer is dropped with it; the shape
   // goes last because the instance was built from it.
   delete mShapeInstance;
   mShapeInstance = nullptr;
   mAmbientThread = nullptr;
   mShape = Resource<TSShape>();
}

bool TSStatic::createShape()
{
   releaseShape();
   if (!mShapeName || !mShapeName[0])
   {
      Con::errorPrintf("%s::_createShape() - No shape name!", shapeErrorPrefix());
      return false;
   }
   // Set before the load, so the name is remembered even if loading fails: after a failed reload,
   // the next change of the same file still matches in onResourceChanged and is tried again. An
   // edit of mShapeName in the meantime does not affect the match.
   mLoadedName = gInternTable->intern(mShapeName);
   mShape = ResourceManager::instance().loadResource(Korvex::Path(mShapeName));
   if (!mShape.getPointer())
   {
      Con::errorPrintf("%s::_createShape() - Unable to load shape: %s", shapeErrorPrefix(), mShapeName);
      return false;
   }
   TSShape* shape = mShape.getPointer();
   if (shape->materialList)
      shape->materialList->setTextureLookupPath(Korvex::Path(mShapeName).rootAndPath());
   shape->prepareCollision();

   mObjBox = shape->bounds;
   updateWorldBounds();

   mShapeInstance = new TSShapeInstance(mShape, true);
   // A new instance wears the file's own materials, so the record of applied names starts afresh
   // before reSkin.
   mAppliedSkin = String();
   if (takesScriptSkin())
      reSkin();
   prepCollision();

   // A shape without this sequence gives a negative index and gets no thread, and updateTicking
   // then leaves ticking off.
   const S32 ambient = shape->findSequence("ambient");
   if (ambient >= 0)
   {
      mAmbientThread = mShapeInstance->newThread();
      mShapeInstance->startSequence(mAmbientThread, ambient, 0.0f);
   }
   return true;
}

// Renames from what the instance wears now, which mAppliedSkin records. If that is "red" and
// mSkinText is "blue", the swap goes from red to blue and mAppliedSkin ends as "blue", ready for
// the next change. The material override follows the swaps, so that it lands on the materials they
// leave in place.
void TSStatic::reSkin()
{
   if (!mShapeInstance)
      return;
   if (!mSkinText.hasNoChars())
      forEachSkinPiece(mSkinText, mAppliedSkin,
                       [this](const String& to, const String& from) { mShapeInstance->swapSkin(to, from); });
   if (mOverride)
      applyMaterialOverride(mOverride, mShapeInstance);
}

void TSStatic::prepCollision()
{
   mCollisionDetails.clear();
   mLOSDetails.clear();
   // Existing convexes were built for the former geometry or collision type, so they are dropped
   // even when there is no instance to build new ones from.
   mConvexList->deleteAllLinked();
   if (!mShapeInstance)
      return;
   mShapeInstance->setCurrentDetail(0);
   // Other collision types leave both lists empty. The shape is valid here, because an instance is
   // created only after the shape has loaded.
   if (mCollisionType == TSMeshCollision || mCollisionType == TSMeshVisible)
      mShape->findColDetails(mCollisionType == TSMeshVisible, &mCollisionDetails, &mLOSDetails);
   updatePhysics();
}

void TSStatic::updatePhysics()
{
   mPhysicsRep.reset();
   PhysicsPlugin* plugin = PhysicsPlugin::current();
   if (!plugin || mCollisionType == TSMeshNone)
      return;
   std::shared_ptr<PhysicsCollision> collision;
   if (mCollisionType == TSMeshBounds)
   {
      collision.reset(plugin->createCollision());
      if (!collision)
         return;
      MatrixF centre;
      centre.setPosition(mShape.getPointer() ? mShape->center : mObjBox.getCenter());
      // The box is given by half sizes, with the scale worked in by hand: extents 2, 4, 6 and
      // scale 1, 1, 2 give 1, 2, 6.
      const Point3F extents = mObjBox.getExtents();
      collision->addBox(
          Point3F(extents.x * mObjScale.x, extents.y * mObjScale.y, extents.z * mObjScale.z) * 0.5f, centre);
   }
   else if (mShape.getPointer())
      collision.reset(mShape->buildColShape(mCollisionType == TSMeshVisible, mObjScale));
   // A shape without collision meshes gives the plug-in nothing to hold.
   mPhysicsRep.reset(PhysicsPlugin::createStaticBody(collision, this));
}

void TSStatic::updateTicking()
{
   enableTicking(mPlayAmbient && mAmbientThread);
}

void TSStatic::onResourceChanged(const Korvex::Path& path)
{
   if (!mLoadedName ||
       !path.fullPathString().equalsWithMode(Korvex::Path(mLoadedName).fullPathString(), String::IgnoreCase))
      return;
   createShape();
   // The reload may bring or take away the ambient sequence, so ticking is decided again.
   updateTicking();
}

// --- placement -------------------------------------------------------------------------------------

void TSStatic::setTransform(const MatrixF& matrix)
{
   Parent::setTransform(matrix);
   if (mPhysicsRep)
      mPhysicsRep->setTransform(transformRef());
   applyRenderTransform(matrix);
}

/// Rebuilds a static shape's body once a scale change in the editor has rested.
class TSStaticPhysicsRebuildEvent : public SimEvent
{
public:
   void fire(SimObject* target) override
   {
      TSStatic* shape = static_cast<TSStatic*>(target);
      // Cleared first: this event is no longer queued, so a later scale change must not try to
      // drop it.
      shape->mPhysicsRebuildEvent = 0;
      shape->updatePhysics();
   }
};

void TSStatic::afterScaleChange()
{
   // The body's collision was built at the old scale.
   if (!mPhysicsRep)
      return;
   // Dragging a scale handle changes the scale on every move: the editor's rebuild waits until the
   // scale has rested for half a second.
   if (SceneManager::isEditorEnabled())
   {
      // Restarts the wait: changes at 0 and 300 ms leave a single event, due at 800 ms.
      if (mPhysicsRebuildEvent)
         Sim::dropQueuedEvent(mPhysicsRebuildEvent);
      mPhysicsRebuildEvent = Sim::queueEvent(this, new TSStaticPhysicsRebuildEvent, Sim::currentTime() + 500);
      return;
   }
   updatePhysics();
}

bool TSStatic::afterSceneAdd()
{
   if (!mShapeInstance || !mShapeInstance->getMaterialList())
      return true;
   TSMaterialList* list = mShapeInstance->getMaterialList();
   for (U32 i = 0; i < list->size(); i++)
   {
      MatInstance* instance = list->getMaterialInst(i);
      if (!instance || !instance->getMaterial() || !instance->getMaterial()->hasPlanarReflection())
         continue;
      mReflector = std::make_unique<PlanarReflectionOwner>();
      // One reflector serves the whole object, so the search ends at the first planar material
      // even if attaching fails. A failure does not keep the object out of the scene.
      if (!mReflector->attach(this))
         mReflector.reset();
      break;
   }
   return true;
}

void TSStatic::beforeSceneRemove()
{
   if (mReflector)
      mReflector->detach();
   mReflector.reset();
}

// --- ticks and animation ---------------------------------------------------------------------------

void TSStatic::advanceAmbient(F32 seconds)
{
   if (mShapeInstance && mAmbientThread)
      mShapeInstance->stepThread(seconds, mAmbientThread);
}

void TSStatic::tickStep(const Move*)
{
   mMoveToTarget.advance(*this, TickMilliseconds);
   if (!ambientHeld())
      advanceAmbient(TickSeconds);
}

void TSStatic::advanceFrame(F32 seconds)
{
   if (followsMatchClock() && !drivesSceneTime())
      advanceAmbient(seconds);
}

void TSStatic::moveToTargetInXMs(const Point3F& target, F32 milliseconds)
{
   mMoveToTarget.start(*this, target, milliseconds);
}

// --- materials -------------------------------------------------------------------------------------

bool TSStatic::changeMaterial(const char* mapTo, Material* oldMaterial, Material* newMaterial)
{
   if (!newMaterial)
   {
      Con::errorPrintf("TSShape::changeMaterial failed: New material does not exist!");
      return false;
   }
   if (!mShape.getPointer())
   {
      Con::errorPrintf("TSShape::changeMaterial failed: Invalid mapTo name '%s'", mapTo ? mapTo : "");
      return false;
   }
   // Acts on the loaded shape resource, not on this object's instance alone.
   return mShape->changeMaterial(mapTo, oldMaterial, newMaterial, changedMaterialFormat());
}

const GFXVertFormat* TSStatic::changedMaterialFormat() const
{
   return GFXVertexPNT::format();
}

S32 TSStatic::targetCount() const
{
   return mShapeInstance ? mShapeInstance->targetCount() : -1;
}

const char* TSStatic::targetName(S32 index) const
{
   if (mShapeInstance)
      return mShapeInstance->targetName(index);
   // Without an instance the name comes from the shape's material list, if a shape is loaded; an
   // index outside that list gives an empty text, not null.
   const String* name = nullptr;
   const MaterialList* list = mShape.getPointer() ? mShape->materialList.get() : nullptr;
   if (list && index >= 0 && U32(index) < list->size())
      name = &list->getMaterialName(U32(index));
   return name ? name->chars() : "";
}

void TSStatic::setPlanOverlay(bool overlay)
{
   const U32 overlayBit = 0x4000000u;
   U32 mask = getTypeMask();
   if (overlay)
      mask = (mask & ~U32(StaticShapeObjectType)) | overlayBit;
   else
      mask = (mask | StaticShapeObjectType) & ~overlayBit;
   // Exactly one of the two bits is set by now. The default mask gets the same value, so going
   // back to the default keeps the choice.
   setTypeMask(mask);
   setDefaultTypeMask(mask);
}

void TSStatic::setupMaterialOverride(MaterialOverrideUniform* uniform)
{
   ensureMaterialOverride(mOverride, this, mShapeInstance, uniform, true);
}

void TSStatic::attachMaterialHooks()
{
   if (!mShapeInstance || !mShapeInstance->getMaterialList())
      return;
   // The diffuse pass's pre-pass bin gets its variants now too, not on the first frame drawn.
   RenderPrePassMgr* prePass = RenderMotionBlurMgr::findInDiffusePass();
   const TSMaterialList* list = mShapeInstance->getMaterialList();
   for (U32 i = 0; i < list->size(); i++)
      if (MatInstance* instance = list->getMaterialInst(i))
         MaterialList::attachRendererHooks(instance, prePass);
}

void TSStatic::attachMaterialHooksIn(SimGroup* group)
{
   // A null group ends the loop at once. Nested groups are walked recursively, and objects of
   // other kinds are passed over.
   for (U32 i = 0; group && i < group->size(); i++)
   {
      SimObject* child = group->at(i);
      if (TSStatic* shape = dynamic_cast<TSStatic*>(child))
         shape->attachMaterialHooks();
      else if (SimGroup* inner = dynamic_cast<SimGroup*>(child))
         attachMaterialHooksIn(inner);
   }
}

bool TSStatic::needsShadowRegistration() const
{
   return mShapeInstance && mShapeInstance->anyMaterialCastsShadows();
}

void TSStatic::collectMaterialInstances(Vector<MatInstance*>& out)
{
   if (mShapeInstance)
      mShapeInstance->collectMaterialInstances(out);
}

void TSStatic::onApplyTeamColors()
{
   S32 instanceType = 0;
   S32 unused = 0;
   const char* field = lookupFieldValue(gInternTable->intern("teamPlanElement"), nullptr);
   // Both numbers must be present, though only the first is used: "3 0" gives type 3, while "3"
   // alone makes sscanf return 1 and nothing is applied.
   if (!field || std::sscanf(field, "%i %i", &instanceType, &unused) != 2)
      return;
   if (smApplyTeamColorsHook && mShapeInstance)
      smApplyTeamColorsHook(this, instanceType);
}

void TSStatic::onClearTeamColors()
{
   if (smClearTeamColorsHook && mShapeInstance)
      smClearTeamColorsHook(this);
}

// --- collision -------------------------------------------------------------------------------------

void TSStatic::collectConvexes(const Box3F& box, Convex* convex)
{
   if (mCollisionType == TSMeshNone || !mShapeInstance)
      return;
   mConvexList->deleteUnreferenced();
   if (mCollisionType == TSMeshBounds)
   {
      // One box per working list is enough, so a caller that already holds this object's box gets
      // no second one.
      if (convex->findInWorkingList(BoxConvexKind, this))
         return;
      BoxConvex* piece = new BoxConvex;
      piece->mObject = this;
      piece->mCenter = mObjBox.getCenter();
      // Half the extents: a side from -1 to 3 has its centre at 1 and a size of 2.
      piece->mSize = (mObjBox.maxExtents - mObjBox.minExtents) * 0.5f;
      mConvexList->insertInRing(piece);
      convex->linkToWorkingList(piece);
      return;
   }
   // Set for the length of the build and cleared after it, so the loop must not be left by an
   // early return.
   TSStaticPolysoupConvex::smCurrentStatic = this;
   for (S32 detail : mCollisionDetails)
      mShapeInstance->buildConvexOpcode(mObjToWorld, mObjScale, detail, box, convex, mConvexList);
   TSStaticPolysoupConvex::smCurrentStatic = nullptr;
}

TSMeshType TSStatic::polyListType(U32 context) const
{
   return context == 1 ? mDecalType : mCollisionType;
}

bool TSStatic::fillPolyList(U32 context, AbstractPolyList* list, const Box3F& box, const SphereF&)
{
   if (!mShapeInstance)
      return false;
   list->setObjectTransform(mObjToWorld, mObjScale);
   list->setCurrentObject(this);
   // Context 3 asks for the visible mesh at detail 0, context 2 at the detail being drawn.
   if (context == 3 || context == 2)
   {
      mShapeInstance->buildPolyList(list, context == 3 ? 0 : mShapeInstance->getCurrentDetail());
      return true;
   }
   const TSMeshType type = polyListType(context);
   if (type == TSMeshNone)
      return false;
   if (type == TSMeshBounds)
   {
      list->insertBox(mObjBox, nullptr);
      return true;
   }
   // The query box is in world space; the trees are asked in object space.
   Box3F local = box;
   getWorldTransform().mul(local);
   for (U32 axis = 0; axis < 3; axis++)
   {
      // The meshes are stored unscaled, so the box is divided by the scale: with a scale of 2, a
      // side from -4 to 4 becomes -2 to 2. The absolute value keeps a mirrored axis from swapping
      // minimum and maximum, and the lower limit prevents a division by zero on a flattened one.
      const F32 scale = std::max(std::fabs(mObjScale[axis]), MinScaleComponent);
      local.minExtents[axis] /= scale;
      local.maxExtents[axis] /= scale;
   }
   for (S32 detail : mCollisionDetails)
      mShapeInstance->buildPolyListOpcode(detail, list, local);
   return true;
}

bool TSStatic::intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info)
{
   if (mCollisionType == TSMeshNone || !mShapeInstance)
      return false;
   if (mCollisionType == TSMeshBounds)
   {
      F32 t;
      Point3F normal;
      if (!mObjBox.intersectSegment(start, end, &t, &normal))
         return false;
      info->t = t;
      info->object = this;
      info->point = start + (end - start) * t;
      Point3F facing = start - end;
      facing.normalize();
      info->normal = mObjToWorld.mulV(facing);
      return true;
   }
   RayHitInfo best;
   // A start value far beyond any hit on the segment, where t runs from 0 to 1. With hits at 0.6
   // and 0.4 from two details, the one at 0.4 is kept.
   best.t = 1e8f;
   bool hit = false;
   for (S32 detail : mLOSDetails)
   {
      mShapeInstance->refreshDetail(detail);
      RayHitInfo local;
      if (mShapeInstance->castRayOpcode(detail, start, end, &local) && local.t < best.t)
      {
         best = local;
         hit = true;
      }
   }
   if (!hit)
      return false;
   *info = best;
   info->object = this;
   return true;
}

bool TSStatic::intersectRayRendered(const Point3F& start, const Point3F& end, RayHitInfo* info)
{
   if (!mShapeInstance)
      return false;
   // Tests the detail being drawn instead of the collision details, so a shape whose collision
   // type is None can still be hit.
   const S32 detail = mShapeInstance->getCurrentDetail();
   mShapeInstance->refreshDetail(detail);
   if (!mShapeInstance->castRayRendered(start, end, info, detail))
      return false;
   info->object = this;
   return true;
}

// --- drawing ---------------------------------------------------------------------------------------

bool TSStatic::cullingSpace(const MatrixF& world, const ViewFrustum& frustum, PlaneF* out)
{
   // A flattened object has no object space to move the view into.
   for (U32 axis = 0; axis < 3; axis++)
      if (!(world.getColumn(axis).lenSquared() > 0.0f))
         return false;
   // The world matrix passed in already carries the scale, so its inverse takes the scale out too
   // and the mapping below needs a scale of 1.
   MatrixF toObject = world;
   toObject.inverse();
   ScaledTransform mapping;
   mapping.setTransformWithScale(toObject, Point3F(1.0f, 1.0f, 1.0f));
   const PlaneF* planes = frustum.getPlanes();
   for (U32 i = 0; i < ViewFrustum::PlaneCount; i++)
      mapping.transformPlane(planes[i], &out[i]);
   return true;
}

void TSStatic::submitRenderInstances(SceneRenderState* state)
{
   if (!mShapeInstance)
      return;
   if (mForceDetail == -1)
   {
      const F32 distance =
          std::max(0.01f, (state->getCameraPosition() - getRenderTransform().getPosition()).len());
      // Dividing by the largest scale makes a big object keep its finer details for longer: at
      // distance 50 with a scale of 2, the detail is picked as for 25. The distance has a floor of
      // 0.01 for a camera standing at the object's origin.
      const F32 scale = std::max({mObjScale.x, mObjScale.y, mObjScale.z});
      mShapeInstance->pickDetailForDistance(state, distance / scale);
   }
   else
      mShapeInstance->setCurrentDetail(mForceDetail);
   if (mShapeInstance->getCurrentDetail() < 0)
      return;

   TSRenderOptions options;
   options.sceneState = state;
   options.sortByOrigin = mOriginSort;
   // The owner in the upper half: the shape instance writes the object index into the lower.
   options.objectKey = U64(getId()) << 32;
   // Forward-lit materials take the (up to) four lights that reach the object.
   LightQuery lights(4);
   lights.init(getWorldSphere().center, getWorldSphere().radius);
   options.lightQuery = &lights;
   // Reflective materials show the level's sky.
   options.cubemap = smSkyCubemapHook ? smSkyCubemapHook() : nullptr;

   GFXDevice* device = GFXDevice::get();
   MatrixF world = getRenderTransform();
   world.scale(renderScale());
   // With mesh culling, each mesh is tested against the view moved into the object's scaled space.
   PlaneF localPlanes[ViewFrustum::PlaneCount];
   // Declared outside the block because options keeps a pointer to it until draw. When
   // cullingSpace refuses a flattened object, options.culler is left alone and the drawing goes on
   // without this test.
   ConvexPlaneList culler;
   if (mMeshCulling && cullingSpace(world, state->getFrustum(), localPlanes))
   {
      culler = ConvexPlaneList(localPlanes, ViewFrustum::PlaneCount);
      options.culler = &culler;
   }
   // There is no return between here and popWorldMatrix, which keeps the device's matrix stack
   // balanced.
   device->pushWorldMatrix();
   device->setWorldMatrix(world);
   mShapeInstance->refreshDetail(mShapeInstance->getCurrentDetail());
   mShapeInstance->draw(options);
   if (mRenderNormals > 0.0f)
      mShapeInstance->drawNormals(mShapeInstance->getCurrentDetail(), mRenderNormals);
   device->popWorldMatrix();
}
