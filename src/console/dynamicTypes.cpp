#include "console/dynamicTypes.h"

#include "console/engineTypeInfo.h"
#include "core/util/vector.h"

#include <cstring>

namespace
{
// Constant-initialised, so types constructed during static initialisation can use them.
ConsoleBaseType* gFirstType = nullptr;
S32 gTypeCount = 0;

// Types by name: chains of types whose names share a hash, the newest at the head of each, so the
// first match in a chain is the first in the list of all types. The lexer asks for every word.
constexpr U32 kNameBuckets = 2048;
ConsoleBaseType* gNameBuckets[kNameBuckets] = {};

/// FNV-1a over the bytes of the name, as spelled.
U32 nameBucket(const char* name)
{
   U32 hash = 2166136261u;
   for (const U8* walk = reinterpret_cast<const U8*>(name); *walk; walk++)
      hash = (hash ^ *walk) * 16777619u;
   return (hash ^ (hash >> 15)) & (kNameBuckets - 1);
}

Vector<ConsoleBaseType*>& idTable()
{
   static Vector<ConsoleBaseType*> table;
   return table;
}
} // namespace

ConsoleBaseType::ConsoleBaseType(S32 size, S32* idPtr, const char* typeName)
    : mTypeId(gTypeCount++), mValueSize(size), mNext(gFirstType)
{
   InternTable::createGlobal();
   mTypeName = gInternTable->internStatic(typeName);
   if (idPtr)
      *idPtr = mTypeId;
   gFirstType = this;
   ConsoleBaseType*& bucket = gNameBuckets[nameBucket(mTypeName)];
   mNextInBucket = bucket;
   bucket = this;
}

const EngineEnumTable* ConsoleBaseType::enumTable() const
{
   return mEngineType ? mEngineType->enumTable() : nullptr;
}

void ConsoleBaseType::initialize()
{
   Vector<ConsoleBaseType*>& table = idTable();
   table.clear();
   table.setSize(U32(gTypeCount + 1));
   for (ConsoleBaseType* walk = gFirstType; walk; walk = walk->mNext)
   {
      table[U32(walk->mTypeId)] = walk;
      if (!walk->mEngineType && walk->mEngineTypeName)
         walk->mEngineType = EngineTypeInfo::findTypeNamed(walk->mEngineTypeName);
   }
}

ConsoleBaseType* ConsoleBaseType::lookupById(S32 id)
{
   if (id < 0)
      return nullptr;
   Vector<ConsoleBaseType*>& table = idTable();
   if (!table.empty())
      return U32(id) < table.size() ? table[U32(id)] : nullptr;
   // Before start-up builds the table (bindings made during static initialisation).
   for (ConsoleBaseType* walk = gFirstType; walk; walk = walk->mNext)
      if (walk->mTypeId == id)
         return walk;
   return nullptr;
}

ConsoleBaseType* ConsoleBaseType::lookupByName(const char* name)
{
   for (ConsoleBaseType* walk = gNameBuckets[nameBucket(name)]; walk; walk = walk->mNextInBucket)
      if (std::strcmp(walk->mTypeName, name) == 0)
         return walk;
   return nullptr;
}

ConsoleBaseType* ConsoleBaseType::first()
{
   return gFirstType;
}

S32 ConsoleBaseType::typeCount()
{
   return gTypeCount;
}
