#pragma once

// Feature sets: (feature type, index) pairs describing a material pass. A set is kept in a
// canonical order (group, index, order, then type id) whenever it is described, so equal sets
// give equal descriptions however their pairs were added.

#include "core/util/str.h"
#include "core/util/vector.h"

class MaterialFeatureType;

class ShaderFeatureSet
{
public:
   struct Entry
   {
      const MaterialFeatureType* type;
      S32 index;
   };

   /// Nothing when the pair is present.
   void insert(const MaterialFeatureType& type, S32 index = -1);
   /// A negative index matches any index.
   bool contains(const MaterialFeatureType& type, S32 index = -1) const;
   /// Removes the first pair of the type, whatever its index.
   void erase(const MaterialFeatureType& type);
   void setFeature(const MaterialFeatureType& type, bool on, S32 index = -1);
   void reset();
   void merge(const ShaderFeatureSet& other);
   void assignFrom(const ShaderFeatureSet& other);
   /// Inserts every type of the default set with index -1.
   void addDefaults();
   /// Removes every pair whose type the other set lacks.
   void keepOnly(const ShaderFeatureSet& other);
   /// Removes, per pair of the other set, the first pair of that type.
   void removeAll(const ShaderFeatureSet& other);

   U32 count() const { return mEntries.size(); }
   bool isEmpty() const { return mEntries.empty(); }
   /// The pair at the position in canonical order.
   const MaterialFeatureType* entryAt(U32 position, S32* index = nullptr) const;
   /// "name,index\n" per pair in canonical order, interned.
   const String& description() const;

private:
   void removeAt(U32 position);

   mutable Vector<Entry> mEntries;
   mutable String mDescription;
};

/// The two sets a material hands to the generator for one pass.
struct FeatureData
{
   /// The features the pass's shaders are generated for.
   ShaderFeatureSet features;
   /// The features of the material stage the pass belongs to.
   ShaderFeatureSet stageFeatures;
};
