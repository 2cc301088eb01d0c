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
} // namespace Platform
