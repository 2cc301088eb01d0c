#pragma once

// Dynamic libraries loaded at run time. A name "X.dll" means the shared library "libX.so", looked
// up beside the engine's own library and then on the system's search path, never in the working
// folder.

#include "core/util/refBase.h"
#include "platform/types.h"

class DLibrary : public StrongRefBase
{
public:
   /// The address of the exported symbol, or null.
   virtual void* bind(const char* name) = 0;
};

typedef StrongRefPtr<DLibrary> DLibraryRef;

namespace Platform
{
/// Loads the library; null when it cannot be loaded or its "dllopen" export refuses.
DLibraryRef loadDynamicLibrary(const char* fileName);

/// Keeps the library loaded for the rest of the process, for functions bound from it that are used
/// until the end. It stays reachable, so a leak checker sees it kept rather than lost.
void keepLoaded(const DLibraryRef& library);

/// Loads a library the engine depends on but opens at its first use rather than linking it, so a
/// run that never needs it does not load it (nor what it brings) at start-up. The library stays
/// loaded for the rest of the process; 'bindAll' binds its functions and names the first one it
/// lacks, or gives null. A library that cannot be loaded or lacks a function is a fatal error.
void loadRequiredLibrary(const char* fileName, const char* (*bindAll)(DLibrary& library));

/// Sets 'slot' to the library's function of that name; false when it has none.
template<typename Function> bool bindFunction(DLibrary& library, const char* name, Function& slot)
{
   slot = reinterpret_cast<Function>(library.bind(name));
   return slot != nullptr;
}
} // namespace Platform

// A library opened at its first use is reached through a table with one pointer for each function
// an X-macro list names (LIST(X) expands X(function) for each), under the function's own name:
// KORVEX_LIBRARY_TABLE declares the table, KORVEX_REQUIRED_LIBRARY defines the function that loads
// the library at its first call (Platform::loadRequiredLibrary) and gives the bound table.
#define KORVEX_LIBRARY_TABLE_MEMBER(function) decltype(&::function) function;
#define KORVEX_LIBRARY_TABLE(Table, LIST)                                                                    \
   struct Table                                                                                              \
   {                                                                                                         \
      LIST(KORVEX_LIBRARY_TABLE_MEMBER)                                                                      \
   };
#define KORVEX_LIBRARY_TABLE_BIND(function)                                                                  \
   if (!Platform::bindFunction(library, #function, table.function))                                          \
      return #function;
#define KORVEX_REQUIRED_LIBRARY(Table, LIST, accessor, fileName)                                             \
   const Table& accessor()                                                                                   \
   {                                                                                                         \
      static Table table;                                                                                    \
      static const bool loaded = (Platform::loadRequiredLibrary(fileName,                                    \
                                                                [](DLibrary& library) -> const char*         \
                                                                {                                            \
                                                                   LIST(KORVEX_LIBRARY_TABLE_BIND)           \
                                                                   return nullptr;                           \
                                                                }),                                          \
                                  true);                                                                     \
      (void)loaded;                                                                                          \
      return table;                                                                                          \
   }
