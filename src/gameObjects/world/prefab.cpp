#include "gameObjects/world/prefab.h"

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"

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
   // Never ghosted: each side places its own.
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);
}

void Prefab::initPersistFields()
{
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
   static_cast<Prefab*>(static_cast<ConsoleObject*>(object))->setFile(String(value ? value : ""));
   return false;
}

bool Prefab::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   updateWorldBounds();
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
   unloadFile();
   Parent::onRemove();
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
