#include "gameObjects/world/prefab.h"

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "platform/platformFilePaths.h"
#include "scene/objectTypes.h"
#include "scene/sceneManager.h"
#include "sim/netConnection.h"

#include <cmath>
#include <cstring>

IMPLEMENT_CO_NETOBJECT_V1(Prefab);
SIM_REF_TYPE(Prefab);
DefineSimCreateExport(Prefab);
ConsoleDocClass(Prefab, "@brief A group of objects placed as one; the effect pools clone its children.");

namespace
{
typedef void (*PrefabLoadHost)(SimObject* prefab, SimObject* children);
} // namespace

// The prototype keeps its spacing: it is part of the documented callback.
// clang-format off
DefineSimCallbackSlot(Prefab, onLoad, PrefabLoadHost, ( SimGroup *children ), "");
// clang-format on

void Prefab::invokeScriptOnLoad(SimGroup* children)
{
   if (cbPrefab_onLoad)
      cbPrefab_onLoad(this, children);
   else if (isProperlyAdded())
      Con::executeMethod1(this, "onLoad", children ? children->getIdString() : "0");
}

Prefab::Prefab()
{
   mTypeMask |= StaticObjectType;
   mDefaultTypeMask |= StaticObjectType;
   // Ghosted only while the editors run (enterEditMode).
   removeNetFlags(Ghostable | ScopeAlways);
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
}

void Prefab::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Prefab);
   beginFieldGroup("Prefab");
   registerFieldWithAccessors("filename", TypePrefabFilename, Offset(mFileName, Prefab), &setFileField,
                              defaultFieldGetFn, "The prefab file: a $ThisPrefab group declaration.");
   registerField("isPlanOverlay", TypeBool, Offset(mIsPlanOverlay, Prefab),
                 "Its shapes draw as plan overlays rather than as static shapes.");
   endFieldGroup("Prefab");
   Parent::initPersistFields();
}

bool Prefab::setFileField(void* object, void*, const char*, const char* value)
{
   // A file inside the main script folder, where relative names open files, is kept by its name
   // relative to it, which means the same file on every machine the prefab reaches. A file outside
   // keeps the name it was given, as does a volume path such as "game:/...": a name that climbs out
   // of the folder opens the file only while the working path is that folder.
   const char* name = value ? value : "";
   if (name[0])
   {
      const char* relative = Platform::relativePathFrom(name);
      if (relative && relative[0] && std::strncmp(relative, "../", 3) != 0 &&
          std::strcmp(relative, "..") != 0)
         name = relative;
   }
   static_cast<Prefab*>(static_cast<ConsoleObject*>(object))->setFile(String(name));
   return false;
}

bool Prefab::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A ghost keeps the box its first update brought.
   if (isServerObject())
      mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   updateWorldBounds();
   if (SceneManager::isEditorEnabled())
      enterEditMode();
   // A client's ghost shows the server's prefab to the editors; the children are the server's.
   if (isClientObject())
      return true;
   if (loadFile())
   {
      finishLoad();
      return true;
   }
   return onAdd_makeEmptyGroup();
}

bool Prefab::onAdd_makeEmptyGroup()
{
   SimGroup* group = new SimGroup();
   if (!group->registerWithSim())
   {
      delete group;
      return false;
   }
   mChildGroup = group;
   return true;
}

void Prefab::onRemove()
{
   if (isServerObject())
      unloadFile();
   detachFromScene();
   Parent::onRemove();
}

void Prefab::enterEditMode()
{
   Parent::enterEditMode();
   if (isClientObject() || getSceneManager())
      return;
   addNetFlags(Ghostable);
   enterGhostAlwaysSet();
   attachToScene();
}

void Prefab::leaveEditMode()
{
   Parent::leaveEditMode();
   if (isClientObject() || !getSceneManager())
      return;
   detachFromScene();
   removeNetFlags(Ghostable);
   leaveGhostAlwaysSet();
}

void Prefab::setUseRenderScale(bool use)
{
   mUseRenderScale = use;
   if (isServerObject())
   {
      markDirtyBits(TransformMask);
      updateChildren();
   }
}

U32 Prefab::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   const Point3F* corners[2] = {&mObjBox.minExtents, &mObjBox.maxExtents};
   for (const Point3F* corner : corners)
   {
      stream->writeF32(corner->x);
      stream->writeF32(corner->y);
      stream->writeF32(corner->z);
   }
   if (stream->putFlag((mask & FileNameMask) != 0))
      stream->writeStringObject(mFileName);
   if (stream->putFlag((mask & TransformMask) != 0))
   {
      for (U32 i = 0; i < 16; i++)
         stream->writeF32(mObjToWorld[i]);
      const Point3F& scale = getScale();
      stream->writeF32(scale.x);
      stream->writeF32(scale.y);
      stream->writeF32(scale.z);
   }
   return retMask;
}

namespace
{
bool allFinite(const F32* values, U32 count)
{
   for (U32 i = 0; i < count; i++)
      if (!std::isfinite(values[i]))
         return false;
   return true;
}
} // namespace

void Prefab::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // Nothing of a broken update is used: every part is read and checked before any is applied.
   F32 box[6];
   for (F32& value : box)
      stream->readF32(value);
   String fileName;
   const bool hasFile = stream->getFlag();
   if (hasFile)
      stream->readStringObject(&fileName);
   F32 placement[19];
   const bool hasPlacement = stream->getFlag();
   if (hasPlacement)
      for (F32& value : placement)
         stream->readF32(value);
   if (stream->hasError() || !allFinite(box, 6) || box[0] > box[3] || box[1] > box[4] || box[2] > box[5] ||
       (hasPlacement && !allFinite(placement, 19)))
   {
      NetConnection::recordPacketError("Invalid packet Prefab::unpackUpdate() - bad box or placement");
      return;
   }
   mObjBox = Box3F(Point3F(box[0], box[1], box[2]), Point3F(box[3], box[4], box[5]));
   updateWorldBounds();
   if (hasFile)
      mFileName = fileName;
   if (hasPlacement)
   {
      MatrixF matrix;
      for (U32 i = 0; i < 16; i++)
         matrix[i] = placement[i];
      setScale(Point3F(placement[16], placement[17], placement[18]));
      setTransform(matrix);
   }
}

U32 Prefab::childCount() const
{
   return mChildGroup ? mChildGroup->size() : 0;
}

SimObject* Prefab::childAt(U32 index) const
{
   return mChildGroup && index < mChildGroup->size() ? mChildGroup->at(index) : nullptr;
}

bool Prefab::addChild(SimObject* object)
{
   if (!mChildGroup || !object)
      return false;
   mChildGroup->addObject(object);
   return true;
}

// clang-format off
DefineSimConsoleMethod(Prefab, addChild, bool, ( SimObject* child ), , 3, 3,
   "Puts the object into the prefab's child group.\n")
{
   return object->addChild(child);
}
// clang-format on
