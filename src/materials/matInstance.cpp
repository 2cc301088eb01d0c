#include "materials/matInstance.h"

#include "console/console.h"
#include "core/strings/stringFunctions.h"
#include "materials/material.h"
#include "materials/materialManager.h"

#include <cstdlib>
#include <cstring>

namespace
{
/// Hook class names in registration order.
Vector<String>& hookTypeNames()
{
   static Vector<String> names;
   return names;
}
} // namespace

MatHookTypeId::MatHookTypeId(const char* name)
{
   Vector<String>& names = hookTypeNames();
   for (U32 i = 0; i < names.size(); i++)
      if (compareTextNoCase(names[i].chars(), name) == 0)
      {
         mId = i;
         return;
      }
   mId = names.size();
   names.push_back(String(name));
}

MatInstance::MatInstance(Material& material) : mMaterial(&material)
{
   if (MaterialManager* manager = MaterialManager::get())
      manager->addInstance(this);
}

MatInstance::~MatInstance()
{
   if (MaterialManager* manager = MaterialManager::get())
      manager->removeInstance(this);
   dropAllHooks();
}

bool MatInstance::rebuild()
{
   dropAllHooks();
   return mIsValid;
}

void MatInstance::attachHook(MatInstanceHook* hook)
{
   const U32 id = hook->getHookType().id();
   while (mHooks.size() <= id)
      mHooks.push_back(nullptr);
   delete mHooks[id];
   mHooks[id] = hook;
}

MatInstanceHook* MatInstance::findHook(U32 typeId) const
{
   return typeId < mHooks.size() ? mHooks[typeId] : nullptr;
}

void MatInstance::dropHook(U32 typeId)
{
   if (typeId >= mHooks.size())
      return;
   MatInstanceHook* hook = mHooks[typeId];
   mHooks[typeId] = nullptr;
   delete hook;
}

U32 MatInstance::dropAllHooks()
{
   U32 count = 0;
   for (U32 i = 0; i < mHooks.size(); i++)
   {
      // Cleared before the delete: a hook's destructor may reach back into this instance.
      MatInstanceHook* hook = mHooks[i];
      mHooks[i] = nullptr;
      if (hook)
      {
         delete hook;
         count++;
      }
   }
   return count;
}

void MatInstance::dumpInfo() const
{
   if (!mMaterial)
   {
      Con::errorPrintf("Trying to get Material information on an invalid MatInstance");
      return;
   }
   Con::normalPrintf("Material Info for object %s - %s", mMaterial->getName() ? mMaterial->getName() : "",
                     mMaterial->mMapTo.chars());
   Con::normalPrintf("  [no processed material!]");
}
