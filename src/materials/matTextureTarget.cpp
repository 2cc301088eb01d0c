#include "materials/matTextureTarget.h"

namespace
{
Vector<NamedTexTarget*>& registry()
{
   static Vector<NamedTexTarget*> targets;
   return targets;
}
} // namespace

NamedTexTarget::~NamedTexTarget()
{
   unregister();
}

bool NamedTexTarget::registerWithName(const String& name)
{
   if (mRegistered)
   {
      if (mName.equalsWithMode(name, String::IgnoreCase))
         return true;
      unregister();
   }
   if (find(name))
      return false;
   mName = name;
   mRegistered = true;
   registry().push_back(this);
   return true;
}

void NamedTexTarget::unregister()
{
   if (!mRegistered)
      return;
   Vector<NamedTexTarget*>& targets = registry();
   for (U32 i = 0; i < targets.size(); i++)
   {
      if (targets[i] == this)
      {
         targets.erase(i);
         break;
      }
   }
   mRegistered = false;
}

NamedTexTarget* NamedTexTarget::find(const String& name)
{
   for (NamedTexTarget* target : registry())
   {
      if (target->mName.equalsWithMode(name, String::IgnoreCase))
         return target;
   }
   return nullptr;
}
