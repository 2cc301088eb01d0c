/*
 * Keeps one map from lower-cased names to render targets, so that a lookup finds a target whatever
 * the case of the name asked for. registerName puts a target into the map, and unregister or the
 * destructor takes it out, so that an entry does not outlive its target. The map holds plain
 * pointers and takes no lock.
 */
#include "materials/matTextureTarget.h"

#include "shaderGeneration/conditionerFeature.h"

#include <string>
#include <unordered_map>

namespace
{
/// The registered targets by lower-cased name.
std::unordered_map<std::string, NamedTexTarget*>& registry()
{
   static std::unordered_map<std::string, NamedTexTarget*> targets;
   return targets;
}

std::string keyOf(const String& name)
{
   return std::string(name.makeLowercase().chars());
}
} // namespace

NamedTexTarget::~NamedTexTarget()
{
   unregister();
   releaseTextures();
}

bool NamedTexTarget::registerName(const String& name)
{
   if (mIsRegistered)
   {
      if (mName == name)
         return true;
      // The old name goes before the new one is checked, so a refused rename leaves the target
      // unregistered.
      unregister();
   }
   if (name.hasNoChars())
      return false;
   const std::string key = keyOf(name);
   if (registry().count(key))
      return false;
   mName = name;
   mIsRegistered = true;
   registry()[key] = this;
   return true;
}

void NamedTexTarget::unregister()
{
   if (!mIsRegistered)
      return;
   auto found = registry().find(keyOf(mName));
   if (found != registry().end() && found->second == this)
      registry().erase(found);
   mIsRegistered = false;
   mName = String();
}

NamedTexTarget* NamedTexTarget::findByName(const String& name)
{
   auto found = registry().find(keyOf(name));
   return found == registry().end() ? nullptr : found->second;
}

void NamedTexTarget::putTexture(U32 slot, GFXTextureObject* texture)
{
   if (slot >= MaxTextures || mTex[slot].get() == texture)
      return;
   mTex[slot] = texture;
}

GFXTextureObject* NamedTexTarget::getTexture(U32 slot) const
{
   // A delegate gets the slot number unchecked, and its answer stands even when null.
   if (mTexDelegate)
      return mTexDelegate(slot);
   return slot < MaxTextures ? mTex[slot].get() : nullptr;
}

void NamedTexTarget::releaseTextures()
{
   for (GFXTexHandle& texture : mTex)
      texture = nullptr;
}

void NamedTexTarget::getShaderMacros(Vector<GFXShaderMacro>* macros)
{
   if (!mConditioner)
      return;
   // A target named "PrePass" yields "prepassCondition" and "prepassUncondition", each left out
   // when the conditioner gives no method name.
   const String base = mName.makeLowercase();
   const String condition = mConditioner->methodName(ConditionerFeature::ConditionMethod);
   if (!condition.hasNoChars())
      macros->push_back(GFXShaderMacro(base + "Condition", condition));
   const String uncondition = mConditioner->methodName(ConditionerFeature::UnconditionMethod);
   if (!uncondition.hasNoChars())
      macros->push_back(GFXShaderMacro(base + "Uncondition", uncondition));
}
