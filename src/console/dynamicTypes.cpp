#include "console/dynamicTypes.h"

#include "console/engineTypeInfo.h"
#include "core/util/vector.h"

#include <cstring>

namespace
{
// Constant-initialised, so types constructed during static initialisation can use them.
ConsoleBaseType* gFirstType = nullptr;
S32 gTypeCount = 0;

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
   mTypeName = gInternTable->intern(typeName);
   if (idPtr)
      *idPtr = mTypeId;
   gFirstType = this;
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
   for (ConsoleBaseType* walk = gFirstType; walk; walk = walk->mNext)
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
