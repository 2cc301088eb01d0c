#include "shaderGeneration/featureSet.h"

#include "shaderGeneration/featureType.h"

#include <algorithm>

namespace
{
bool canonicalLess(const ShaderFeatureSet::Entry& a, const ShaderFeatureSet::Entry& b)
{
   if (U32(a.type->group) != U32(b.type->group))
      return U32(a.type->group) < U32(b.type->group);
   if (a.index != b.index)
      return a.index < b.index;
   if (a.type->order != b.type->order)
      return a.type->order < b.type->order;
   // Ties fall to the type id, so a set's text never depends on insertion order.
   return a.type->id < b.type->id;
}
} // namespace

void ShaderFeatureSet::insert(const MaterialFeatureType& type, S32 index)
{
   for (const Entry& entry : mEntries)
   {
      if (entry.type == &type && entry.index == index)
         return;
   }
   mEntries.push_back(Entry{&type, index});
   mDescription = String();
}

bool ShaderFeatureSet::contains(const MaterialFeatureType& type, S32 index) const
{
   for (const Entry& entry : mEntries)
   {
      if (entry.type == &type && (index < 0 || entry.index == index))
         return true;
   }
   return false;
}

void ShaderFeatureSet::removeAt(U32 position)
{
   mEntries.erase_fast(position);
   mDescription = String();
}

void ShaderFeatureSet::erase(const MaterialFeatureType& type)
{
   for (U32 i = 0; i < mEntries.size(); i++)
   {
      if (mEntries[i].type == &type)
      {
         removeAt(i);
         return;
      }
   }
}

void ShaderFeatureSet::setFeature(const MaterialFeatureType& type, bool on, S32 index)
{
   for (U32 i = 0; i < mEntries.size(); i++)
   {
      if (mEntries[i].type == &type && mEntries[i].index == index)
      {
         if (!on)
            removeAt(i);
         return;
      }
   }
   if (on)
      insert(type, index);
}

void ShaderFeatureSet::reset()
{
   mEntries.clear();
   mDescription = String();
}

void ShaderFeatureSet::merge(const ShaderFeatureSet& other)
{
   if (mEntries.empty())
   {
      mEntries = other.mEntries;
      mDescription = other.mDescription;
      return;
   }
   for (const Entry& entry : other.mEntries)
      insert(*entry.type, entry.index);
}

void ShaderFeatureSet::assignFrom(const ShaderFeatureSet& other)
{
   reset();
   merge(other);
}

void ShaderFeatureSet::addDefaults()
{
   for (const MaterialFeatureType* type : MaterialFeatureType::allTypes())
   {
      if (type->inDefaultSet)
         insert(*type, -1);
   }
}

void ShaderFeatureSet::keepOnly(const ShaderFeatureSet& other)
{
   for (U32 i = 0; i < mEntries.size();)
   {
      if (!other.contains(*mEntries[i].type, -1))
         mEntries.erase_fast(i);
      else
         i++;
   }
   mDescription = String();
}

void ShaderFeatureSet::removeAll(const ShaderFeatureSet& other)
{
   for (const Entry& entry : other.mEntries)
   {
      for (U32 i = 0; i < mEntries.size(); i++)
      {
         if (mEntries[i].type == entry.type)
         {
            mEntries.erase_fast(i);
            break;
         }
      }
   }
   mDescription = String();
}

const MaterialFeatureType* ShaderFeatureSet::entryAt(U32 position, S32* index) const
{
   if (!mEntries.empty() && (mDescription.byteLength() == 0))
      description();
   if (index)
      *index = mEntries[position].index;
   return mEntries[position].type;
}

const String& ShaderFeatureSet::description() const
{
   if (!(mDescription.byteLength() == 0) || mEntries.empty())
      return mDescription;
   std::sort(mEntries.begin(), mEntries.end(), canonicalLess);
   String text;
   for (const Entry& entry : mEntries)
      text += String::formatted("%s,%d\n", entry.type->name.chars(), entry.index);
   mDescription = text.internCopy();
   return mDescription;
}
