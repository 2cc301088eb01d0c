#pragma once

// The feature registry: one ShaderFeature object per material feature type, in the current shader
// language. It owns the objects. Entries are read in (group, order) order.

#include "core/util/vector.h"
#include "platform/types.h"

class MaterialFeatureType;
class ShaderFeature;

class ShaderGenFeatureMgr
{
public:
   struct Entry
   {
      const MaterialFeatureType* type;
      ShaderFeature* feature;
   };

   ShaderGenFeatureMgr() = default;
   ~ShaderGenFeatureMgr();
   ShaderGenFeatureMgr(const ShaderGenFeatureMgr&) = delete;
   ShaderGenFeatureMgr& operator=(const ShaderGenFeatureMgr&) = delete;

   /// Replaces (and deletes) any feature of the type.
   void enrolFeature(const MaterialFeatureType& type, ShaderFeature* feature);
   /// Deletes the type's feature; nothing when there is none.
   void withdrawFeature(const MaterialFeatureType& type);
   ShaderFeature* featureFor(const MaterialFeatureType& type) const;
   U32 count() const { return mEntries.size(); }
   const Entry& entryAt(U32 position);
   void clear();

   /// The process's registry, made by the module "ShaderGenFeatureMgr" (or on first use).
   static ShaderGenFeatureMgr& get();
   /// The process's registry, or null when there is none.
   static ShaderGenFeatureMgr* instance();
   /// Deletes the process's registry.
   static void destroy();

private:
   Vector<Entry> mEntries;
   bool mNeedsSort = false;
};

#define FEATUREMGR (&ShaderGenFeatureMgr::get())
