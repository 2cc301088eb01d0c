/*
 * Keeps one shape instance and one animation thread for a scene object, and draws them with the
 * object's scale, lights and team materials. A shape name arrives from a setter, an edit or the
 * network and ends in createShape, which loads the resource, builds the instance and resets the
 * thread; destroyShape undoes the instance and thread, and most other methods do nothing while
 * there is none. Animation calls move the thread, and drawShape refreshes the pose before drawing.
 * The ball at the end reuses all this but is ghosted, with its ghosts drawing the server's object.
 */
#include "game/display/ostrimSceneObject.h"

#include "console/console.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "core/stream/fileStream.h"
#include "core/strings/internTable.h"
#include "core/volume.h"
#include "environment/skyBox.h"
#include "game/display/debugDumpPaths.h"
#include "game/display/displayReplication.h"
#include "game/display/teamMaterialManager.h"
#include "game/display/teamPlanElement.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/dedavudeZozoroz.h"
#include "gameObjects/tsStatic.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/lightManager.h"
#include "scene/sceneRenderState.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
// Looked up afresh on each call and null while no match manager exists, so callers test the result
// before use.
TeamMaterialManager* teamMaterials()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->teamMaterials() : nullptr;
}

Point3F scaled(const Point3F& a, const Point3F& b)
{
   return Point3F(a.x * b.x, a.y * b.y, a.z * b.z);
}

/// Two names of one file: equal ignoring case as given, or once completed against the working path.
bool samePath(const Korvex::Path& a, const Korvex::Path& b)
{
   // The plain comparison comes first, so names that already agree skip the normalising of both
   // paths.
   if (a.fullPathString().equalsWithMode(b.fullPathString(), String::IgnoreCase))
      return true;
   const Korvex::FS::MountSystem& mounts = Korvex::FS::mountSystem();
   return mounts.normalizePath(a).fullPathString().equalsWithMode(mounts.normalizePath(b).fullPathString(),
                                                                  String::IgnoreCase);
}

bool endsWith(const char* text, size_t length, const char* suffix)
{
   // The length test must come before the pointer arithmetic, which would otherwise start ahead of
   // the text. For "a.dts" and ".dts" it compares from index 5 - 4 = 1.
   const size_t suffixLength = std::strlen(suffix);
   return length >= suffixLength && strcasecmp(text + length - suffixLength, suffix) == 0;
}
} // namespace

// --- life -----------------------------------------------------------------------------------------

OstrimSceneObject::OstrimSceneObject()
{
   // A client-side object on whichever side made it: never sent to connections.
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);
   // The default mask is a copy, so a subclass that widens mTypeMask has to copy it again, as the
   // ball does.
   mTypeMask = DynamicShapeObjectType | DisplayObjectType;
   mDefaultTypeMask = mTypeMask;
}

OstrimSceneObject::~OstrimSceneObject()
{
   // In a destructor the call reaches this class's destroyShape, not a subclass's override, so a
   // subclass has to free its own parts itself. After onRemove the instance is already null and
   // this does nothing.
   destroyShape();
}

bool OstrimSceneObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A unit cube around the origin serves as bounds until a shape is loaded. createShape replaces
   // it, but its result is not checked: an object without a shape still enters the scene and keeps
   // the cube.
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   updateWorldBounds();
   createShape();
   ResourceManager::instance().changedSignal().insertByOrder(this, &OstrimSceneObject::onShapeFileChanged,
                                                             0.5f);
   mListeningForChanges = true;
   applyRenderTransform(mObjToWorld);
   attachToScene();
   enableTicking(true);
   return true;
}

void OstrimSceneObject::onRemove()
{
   // The object leaves the scene and stops listening before its shape goes, so neither drawing nor
   // a file change finds it half torn down. The flag keeps the delegate's removal paired with the
   // insertion in onAdd.
   detachFromScene();
   if (mListeningForChanges)
      ResourceManager::instance().changedSignal().removeDelegate(this,
                                                                 &OstrimSceneObject::onShapeFileChanged);
   mListeningForChanges = false;
   enableTicking(false);
   destroyShape();
   Parent::onRemove();
}

void OstrimSceneObject::inspectPostApply()
{
   Parent::inspectPostApply();
   // The name is marked for sending after each applied edit, whichever field was changed.
   markDirtyBits(ShapeFileMask);
}

void OstrimSceneObject::setTransform(const MatrixF& matrix)
{
   Parent::setTransform(matrix);
   markDirtyBits(TransformMask);
}

// --- the shape ------------------------------------------------------------------------------------

void OstrimSceneObject::copyShapeFrom(SimObject* object)
{
   if (TSStatic* shape = dynamic_cast<TSStatic*>(object))
      setShapeFile(shape->shapeName());
}

bool OstrimSceneObject::setShapeFile(const char* name)
{
   // Interned names are unique, so comparing pointers is enough to see that the name is unchanged.
   // A null name counts as the empty one, which drops the current shape and returns false.
   StringTableEntry interned = gInternTable->intern(name ? name : "");
   if (interned == mShapeFile)
      return true;
   mShapeFile = interned;
   destroyShape();
   return createShape();
}

bool OstrimSceneObject::createShape()
{
   const String file(mShapeFile ? mShapeFile : "");
   if (file.hasNoChars())
      return false;
   const Korvex::Path path(file);
   // An instance already made from this file is kept along with its thread and animation, and just
   // its bounds are renewed. A caller who wants a real reload must therefore destroy the instance
   // first, as onShapeFileChanged does.
   if (mShapeInstance && !mShape.isNull() && samePath(path, mShape.path()))
   {
      updateBounds(false);
      return true;
   }
   destroyShape();
   mShape = Resource<TSShape>();
   mShape = ResourceManager::instance().loadResource(path);
   if (!mShape.getPointer())
   {
      // On failure the old instance is already gone, so the object stays in the scene with nothing
      // to draw.
      Con::errorPrintf("OstrimSceneObject::createShape() - Unable to load shape: %s", mShapeFile);
      return false;
   }
   mShape->setMaterialListPath(path);
   mShapeInstance = new TSShapeInstance(mShape, true);
   mShapeInstance->setCurrentDetail(0, 1.0f);
   // A thread belongs to the instance that made it. The pointer must be null before
   // resetAnimationThread, which would otherwise ask the new instance to remove a foreign thread.
   mThread = nullptr;
   updateBounds(false);
   // A virtual call: a subclass that overrides it sets up its own threads here for each newly
   // built instance.
   resetAnimationThread();
   // A shape given after the object entered the scene casts its shadow from now on.
   refreshShadowRegistration();
   return true;
}

void OstrimSceneObject::onShapeFileChanged(const Korvex::Path& path)
{
   if (!mShapeFile || !mShapeFile[0])
      return;
   if (samePath(Korvex::Path(mShapeFile), path))
   {
      // The changed file is loaded again, not the copy the resource manager still holds.
      destroyShape();
      mShape = Resource<TSShape>();
      createShape();
   }
}

void OstrimSceneObject::resetAnimationThread()
{
   if (!mShapeInstance)
      return;
   // The old thread is handed back before a new one is made, so repeated resets don't pile up
   // threads on the instance.
   if (mThread)
      mShapeInstance->removeThread(mThread);
   mThread = mShapeInstance->newThread();
   clearAnimationTriggers();
}

void OstrimSceneObject::destroyShape()
{
   if (!mShapeInstance)
      return;
   // The material list is released while the instance still exists, since the manager is given the
   // instance to find it. The thread goes next for the same reason, and the delete comes last.
   if (TeamMaterialManager* manager = teamMaterials())
      manager->releaseMaterialList(mShapeInstance);
   if (mThread)
      mShapeInstance->removeThread(mThread);
   delete mShapeInstance;
   mShapeInstance = nullptr;
   mThread = nullptr;
   // Must follow the clearing of mShapeInstance: needsShadowRegistration looks at that pointer,
   // and now answers false.
   refreshShadowRegistration();
}

void OstrimSceneObject::clearAnimationTriggers()
{
   if (mShapeInstance)
      mShapeInstance->setTriggerState(0xFFFFFFFFu, false);
}

// --- animation ------------------------------------------------------------------------------------

bool OstrimSceneObject::playAnimation(const char* name, F32 startPosition, F32 transitionTime)
{
   if (!mShapeInstance)
   {
      Con::normalPrintf("OstrimSceneObject::playAnimation() - Cannot play animation without valid shape!");
      return false;
   }
   if (!mThread)
   {
      Con::normalPrintf(
          "OstrimSceneObject::playAnimation() - Cannot play animation; shape has no animations!");
      return false;
   }
   // The sequence is looked up by name, and an unknown one leaves the running animation and
   // mCurrentAnimation untouched.
   const TSShape* shape = mShapeInstance->getShape();
   const S32 sequence = shape->findSequence(name ? name : "");
   if (sequence < 0)
   {
      Con::warnPrintf("OstrimSceneObject::playAnimationName() - Attempt to play invalid sequence name '%s'.",
                      name ? name : "");
      return false;
   }
   F32 position = startPosition;
   // A cyclic sequence is held just below its end: a start of 1.0 becomes 0.9999. A sequence that
   // isn't cyclic may start at 1.0, showing its last pose.
   if (position > 0.9999f && shape->sequences()[U32(sequence)].isCyclic())
   {
      Con::normalPrintf(
          "OstrimSceneObject::playAnimation() - Cannot set start-time to >1 on cyclic animations!");
      position = 0.9999f;
   }
   else if (position < 0.0f)
   {
      Con::normalPrintf("OstrimSceneObject::playAnimation() - Cannot set start-time to <0!");
      position = 0.0f;
   }
   // A positive transition time blends from the present pose; zero or less switches at once.
   if (transitionTime > 0.0f)
      mShapeInstance->blendToSequence(mThread, sequence, position, transitionTime, true);
   else
      mShapeInstance->startSequence(mThread, sequence, position);
   mCurrentAnimation = gInternTable->intern(name);
   return true;
}

// The quiet counterpart of playAnimation: it takes an index, clamps without logging and returns
// false for an index outside the shape's list. It also clears the triggers first and leaves
// mCurrentAnimation as it was.
bool OstrimSceneObject::setSequencePosition(S32 sequenceIndex, F32 position, F32 transitionTime)
{
   if (!mShapeInstance || !mThread)
      return false;
   const TSShape* shape = mShapeInstance->getShape();
   if (sequenceIndex < 0 || U32(sequenceIndex) >= shape->sequences().size())
      return false;
   F32 at = std::max(position, 0.0f);
   if (at > 0.9999f && shape->sequences()[U32(sequenceIndex)].isCyclic())
      at = 0.9999f;
   clearAnimationTriggers();
   if (transitionTime > 0.0f)
      mShapeInstance->blendToSequence(mThread, sequenceIndex, at, transitionTime, true);
   else
      mShapeInstance->startSequence(mThread, sequenceIndex, at);
   return true;
}

void OstrimSceneObject::advanceAnimation(F32 seconds)
{
   if (!mShapeInstance || !mThread)
      return;
   // Time moves on with each call, but the nodes are refreshed just on the main thread's real
   // tick. Between those, node transforms can lag behind the thread's time.
   mShapeInstance->setThreadTime(mThread, mShapeInstance->threadTime(mThread) + seconds);
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && manager->isMainThreadRealTick() && mShapeInstance->getCurrentDetail() >= 0)
      mShapeInstance->refreshDetail(mShapeInstance->getCurrentDetail());
}

void OstrimSceneObject::tickStep(const Move*)
{
   // A fixed step of 32 ms that leaves the nodes alone; drawShape refreshes them before it draws.
   if (mShapeInstance && mThread)
      mShapeInstance->stepThread(0.032f, mThread);
}

void OstrimSceneObject::advanceFrame(F32 seconds)
{
   if (!mShapeInstance)
      return;
   if (mThread)
      mShapeInstance->stepThread(seconds, mThread);
   // Runs even without a thread, so the nodes are still brought up to date. A negative detail
   // means that none is chosen and there is nothing to refresh.
   if (mShapeInstance->getCurrentDetail() >= 0)
      mShapeInstance->refreshDetail(mShapeInstance->getCurrentDetail());
}

MatrixF OstrimSceneObject::getNodeTransform(const char* nodeName) const
{
   if (!mShapeInstance)
      return MatrixF();
   const TSShape* shape = mShapeInstance->getShape();
   // Two lookups: the text gives a name index, and that gives the node index. The transform
   // returned is the instance's own, without the object's position or render scale.
   const S32 node = shape->lookupNode(shape->findName(nodeName ? nodeName : ""));
   if (node < 0 || U32(node) >= mShapeInstance->nodeTransforms().size())
      return MatrixF();
   return mShapeInstance->nodeTransforms()[U32(node)];
}

// --- bounds and drawing ---------------------------------------------------------------------------

Point3F OstrimSceneObject::getRenderScale() const
{
   // The encounter scale multiplies mScaleUp axis by axis: with mScaleUp 2 and an encounter scale
   // of (1, 1, 0.5) the result is (2, 2, 1).
   if (!mUseEncounterScale)
      return Point3F(mScaleUp, mScaleUp, mScaleUp);
   const Point3F encounter = getEncounterRenderScale();
   return Point3F(mScaleUp * encounter.x, mScaleUp * encounter.y, mScaleUp * encounter.z);
}

void OstrimSceneObject::updateBounds(bool fromNodes)
{
   if (!mShapeInstance)
      return;
   Box3F box;
   // The box comes from detail 0 of the instance, or with fromNodes from the nodes;
   // mUseShapeBounds matters just in the latter case and takes the shape's stored box instead.
   if (!fromNodes)
      mShapeInstance->computeBounds(0, box);
   else if (mUseShapeBounds)
      box = mShapeInstance->getShape()->bounds;
   else
      mShapeInstance->computeNodeBounds(0, box);
   // Only the render scale goes into the box. mObjScale is left out here, though drawShape
   // multiplies it in.
   const Point3F scale = getRenderScale();
   box.minExtents = scaled(box.minExtents, scale);
   box.maxExtents = scaled(box.maxExtents, scale);
   mObjBox = box;
   updateWorldBounds();
   applyRenderTransform(mObjToWorld);
}

void OstrimSceneObject::drawShape(SceneRenderState* state)
{
   if (!mShapeInstance)
      return;
   const F32 distance =
       std::max(0.01f, (getRenderTransform().getPosition() - state->getCameraPosition()).len());
   // Dividing by the largest axis makes a scaled-up object pick its detail as if it were nearer:
   // at distance 20 with a scale of 2 it is judged at 10. The floor of 0.01 covers a camera
   // standing on the object.
   const F32 largest = std::max({mObjScale.x, mObjScale.y, mObjScale.z});
   mShapeInstance->pickDetailForDistance(state, distance / largest);
   if (mShapeInstance->getCurrentDetail() < 0)
      return;

   TSRenderOptions options;
   options.sceneState = state;
   options.customBin = getRenderType();
   options.fade = 1.0f;
   // The owner in the upper half: the shape instance writes the mesh object's index into the lower.
   options.objectKey = U64(getId()) << 32;
   // Forward-lit materials take the (up to) four lights that reach the object.
   LightQuery lights(4);
   // The options keep a pointer to this local query, so it has to live until draw returns.
   lights.init(getWorldSphere().center, getWorldSphere().radius);
   options.lightQuery = &lights;
   // Reflective materials show the level's sky.
   options.cubemap = SkyBox::activeSkyBox ? SkyBox::activeSkyBox->getSkyCubemap() : nullptr;

   GFXDevice* device = GFXDevice::get();
   const Point3F scale = scaled(getRenderScale(), mObjScale);
   MatrixF world = getRenderTransform();
   world.scale(scale);
   device->pushWorldMatrix();
   device->setWorldMatrix(world);
   // The detail may have just changed in pickDetailForDistance, so the nodes are refreshed for the
   // one about to be drawn.
   mShapeInstance->refreshDetail(mShapeInstance->getCurrentDetail());
   mShapeInstance->draw(options);
   device->popWorldMatrix();
}

void OstrimSceneObject::submitRenderInstances(SceneRenderState* state)
{
   drawShape(state);
}

// Step 0 fetches the object's own data, including the pointer to the instance; later steps may
// then read that pointer and pass on a count starting at 0, so step 3 here is step 2 there.
void OstrimSceneObject::prefetchDrawState(U32 step) const
{
   if (step == 0)
   {
      Parent::prefetchDrawState(0);
      __builtin_prefetch(&mShapeInstance);
      __builtin_prefetch(getIdString());
   }
   else if (mShapeInstance)
      mShapeInstance->prefetchDrawState(step - 1);
}

// --- materials ------------------------------------------------------------------------------------

bool OstrimSceneObject::needsShadowRegistration() const
{
   return mShapeInstance && mShapeInstance->anyMaterialCastsShadows();
}

void OstrimSceneObject::collectMaterialInstances(Vector<MatInstance*>& out)
{
   if (mShapeInstance)
      mShapeInstance->collectMaterialInstances(out);
}

void OstrimSceneObject::onApplyTeamColors()
{
   const TeamPlanElement element = readTeamPlanElement(this);
   TeamMaterialManager* manager = teamMaterials();
   if (element.kind == -1 || !manager || !mShapeInstance)
      return;
   // The order matters: the list must be acquired first, because the entries are then gathered
   // from the instance's material list and the tint is written to those entries. A kind of -1
   // means the object has no plan element and keeps its materials.
   manager->acquireMaterialList(mShapeInstance, element.kind, getId());
   Vector<MaterialOverrideEntry> entries;
   manager->visitEntriesFor(mShapeInstance->getMaterialList(), entries);
   applyTeamTintConstants(entries, DedavudeZozoroz::instance());
   refreshPrefabInstancesContaining(this);
}

void OstrimSceneObject::onClearTeamColors()
{
   if (TeamMaterialManager* manager = teamMaterials())
      manager->releaseMaterialList(mShapeInstance);
}

void OstrimSceneObject::changeMaterial(const char* mapTo, Material* oldMaterial, Material* newMaterial)
{
   if (!newMaterial)
   {
      Con::errorPrintf("TSShape::changeMaterial failed: New material does not exist!");
      return;
   }
   if (!mShape.getPointer())
   {
      Con::errorPrintf("TSShape::changeMaterial failed: Invalid mapTo name '%s'", mapTo ? mapTo : "");
      return;
   }
   mShape->changeMaterial(mapTo, oldMaterial, newMaterial, GFXVertexPNTTB::format());
}

S32 OstrimSceneObject::getTargetCount() const
{
   // -1 says there is no shape, which differs from a shape with 0 targets.
   return mShapeInstance ? mShapeInstance->targetCount() : -1;
}

const char* OstrimSceneObject::getTargetName(S32 index) const
{
   return mShapeInstance ? mShapeInstance->targetName(index) : "";
}

// --- the OBJ dump ---------------------------------------------------------------------------------

namespace
{
void writeLine(FileStream& stream, const char* format, ...) KORVEX_PRINTF(2, 3);
void writeLine(FileStream& stream, const char* format, ...)
{
   char line[1024];
   va_list args;
   va_start(args, format);
   const S32 length = std::vsnprintf(line, sizeof(line), format, args);
   va_end(args);
   // vsnprintf returns the length the full text would have had, so a line of 1500 characters is
   // cut to the 1023 that fit. A negative result is an error and writes nothing.
   if (length > 0)
      stream.writeBytes(U32(std::min<S32>(length, S32(sizeof(line)) - 1)), line);
}
} // namespace

void OstrimSceneObject::dumpModelFile(const char* path)
{
   TSShape* shape = mShape.getPointer();
   if (!shape || shape->objects.empty() || !path || !dumpPathAllowed(path))
      return;
   // Just the first object's mesh at detail 0 is written.
   TSMesh* mesh = shape->objectMesh(shape->objects[0], 0);
   if (!mesh)
      return;
   FileStream stream;
   if (!stream.openPath(path, Korvex::FS::File::Write))
      return;
   Vector<Point3F> vertices;
   Vector<Point3F> normals;
   mesh->readPointsAndNormals(vertices, normals);
   for (const Point3F& v : vertices)
      writeLine(stream, "v %f %f %f\n", F64(v.x), F64(v.y), F64(v.z));
   for (const Point3F& n : normals)
      writeLine(stream, "vn %f %f %f\n", F64(n.x), F64(n.y), F64(n.z));
   const Vector<U32>& indices = mesh->indexList;
   // Each primitive's index range is cut into threes, and a remainder is dropped: first index 6
   // with count 7 gives triangles at 6 and 9. The 64-bit counter keeps the sum from wrapping, and
   // OBJ numbers vertices from 1, hence the + 1.
   for (const TSPrimitive& primitive : mesh->drawPrims)
      for (U64 i = primitive.firstIndex;
           i + 2 < U64(primitive.firstIndex) + primitive.indexCount && i + 2 < indices.size(); i += 3)
         writeLine(stream, "f %i %i %i\n", S32(indices[i] + 1), S32(indices[i + 1] + 1),
                   S32(indices[i + 2] + 1));
   // Each normal is also drawn as a line to an extra vertex at its tip. The tips follow the mesh's
   // vertices without gaps, so with 100 vertices the first tip is number 101 and its line reads "l
   // 1 101". Skipping a tip would shift all later numbers.
   const U32 vertexCount = vertices.size();
   for (U32 i = 0; i < normals.size() && i < vertexCount; i++)
   {
      const Point3F tip = vertices[i] + normals[i];
      writeLine(stream, "v %f %f %f\n", F64(tip.x), F64(tip.y), F64(tip.z));
      writeLine(stream, "l %i %i\n", S32(i + 1), S32(vertexCount + i + 1));
   }
   stream.closeFile();
}

// --- replication ----------------------------------------------------------------------------------

bool OstrimSceneObject::acceptableShapeFile(const char* name)
{
   // Accepts relative names alone: a leading slash, a colon or two dots in a row anywhere refuse
   // the name. "art/unit.DTS" passes, as the ending ignores case, while "../unit.dts" does not.
   if (!name || !name[0] || name[0] == '/' || name[0] == '\\' || std::strchr(name, ':') ||
       std::strstr(name, ".."))
      return false;
   const size_t length = std::strlen(name);
   return endsWith(name, length, ".dts") || endsWith(name, length, ".dae");
}

U32 OstrimSceneObject::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   // Base data, transform, then name: unpackUpdate reads in this same order, so a change to one
   // side needs the same change in the other.
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   packDisplayTransform(*this, mask, stream);
   if (packDisplayName(mask, mShapeFile, stream))
      createShape();
   return retMask;
}

void OstrimSceneObject::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // A refused transform ends the read, and the name after it is not looked at.
   if (!unpackDisplayTransform(*this, stream, "OstrimSceneObject"))
      return;
   char name[256];
   if (!unpackDisplayName(stream, name))
      return;
   if (!acceptableShapeFile(name))
   {
      Con::errorPrintf(
          "OstrimSceneObject::unpackUpdate - shape file refused: not a relative .dts or .dae path");
      return;
   }
   mShapeFile = gInternTable->intern(name);
   // Before the object is added just the name is stored, and onAdd builds the shape from it.
   if (isProperlyAdded())
      createShape();
}

// --- the ball -------------------------------------------------------------------------------------

OstrimBallObject::OstrimBallObject()
{
   // The base constructor has already run and made this a ghost that is never sent, so both flag
   // settings are reversed below and the widened mask is copied to the default again.
   mTypeMask |= StaticObjectType | StaticShapeObjectType;
   mDefaultTypeMask = mTypeMask;
   // The server's ball is ghosted to every client; the copies a connection makes are ghosts.
   removeNetFlags(IsGhost);
   addNetFlags(Ghostable | ScopeAlways);
}

void OstrimBallObject::submitRenderInstances(SceneRenderState* state)
{
   if (!isGhost())
   {
      drawShape(state);
      return;
   }
   // A ghost shows its server object instead of animating a second copy.
   if (SceneObject* server = dynamic_cast<SceneObject*>(serverObject()))
      server->submitRenderInstances(state);
}
