#include "shaderGeneration/featureMgr.h"

#include "core/module.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/shaderFeature.h"

#include <algorithm>

namespace
{
ShaderGenFeatureMgr* gRegistry = nullptr;

class FeatureMgrModule : public Module
{
public:
   FeatureMgrModule()
   {
      addDependency(ModeInitialize, DependencyBefore, "ShaderGen");
      addDependency(ModeShutdown, DependencyAfter, "Sim");
   }
   const char* moduleName() const override { return "ShaderGenFeatureMgr"; }
   void initialize() override { ShaderGenFeatureMgr::get(); }
   void shutdown() override { ShaderGenFeatureMgr::destroy(); }
};
FeatureMgrModule gFeatureMgrModule;
} // namespace

ShaderGenFeatureMgr::~ShaderGenFeatureMgr()
{
   clear();
}

ShaderGenFeatureMgr& ShaderGenFeatureMgr::get()
{
   if (!gRegistry)
      gRegistry = new ShaderGenFeatureMgr;
   return *gRegistry;
}

void ShaderGenFeatureMgr::destroy()
{
   delete gRegistry;
   gRegistry = nullptr;
}

void ShaderGenFeatureMgr::enrolFeature(const MaterialFeatureType& type, ShaderFeature* feature)
{
   withdrawFeature(type);
   mEntries.push_back(Entry{&type, feature});
   mNeedsSort = true;
}

void ShaderGenFeatureMgr::withdrawFeature(const MaterialFeatureType& type)
{
   for (U32 i = 0; i < mEntries.size(); i++)
   {
      if (mEntries[i].type == &type)
      {
         // Out of the list before it dies: a dying conditioner walks the registry.
         ShaderFeature* feature = mEntries[i].feature;
         mEntries.erase(i);
         delete feature;
         return;
      }
   }
}

ShaderFeature* ShaderGenFeatureMgr::featureFor(const MaterialFeatureType& type) const
{
   for (const Entry& entry : mEntries)
   {
      if (entry.type == &type)
         return entry.feature;
   }
   return nullptr;
}

const ShaderGenFeatureMgr::Entry& ShaderGenFeatureMgr::entryAt(U32 position)
{
   if (mNeedsSort)
   {
      std::sort(mEntries.begin(), mEntries.end(),
                [](const Entry& a, const Entry& b)
                {
                   if (U32(a.type->group) != U32(b.type->group))
                      return U32(a.type->group) < U32(b.type->group);
                   if (a.type->order != b.type->order)
                      return a.type->order < b.type->order;
                   return a.type->id < b.type->id;
                });
      mNeedsSort = false;
   }
   return mEntries[position];
}

void ShaderGenFeatureMgr::clear()
{
   Vector<Entry> entries;
   entries.swap(mEntries);
   mNeedsSort = false;
   for (Entry& entry : entries)
      delete entry.feature;
}

ShaderGenFeatureMgr* ShaderGenFeatureMgr::instance()
{
   return gRegistry;
}
