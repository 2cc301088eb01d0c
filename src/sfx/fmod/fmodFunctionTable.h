#pragma once

// FModFunctionTable: every FMOD Ex and FMOD Event function the engine binds, by exported name, in
// one table. A slot is null when its library is not loaded or lacks the name; exBound and
// eventBound say whether each library's names were all found. Every call through the table is made
// while holding fmodMutex (FMODCall does both).

#include "core/util/refBase.h"
#include "fmod.h"
#include "platform/platformDlibrary.h"
#include "platform/threads/mutex.h"

class FModFunctionTable
{
public:
   FModFunctionTable() = default;
   FModFunctionTable(const FModFunctionTable&) = delete;
   FModFunctionTable& operator=(const FModFunctionTable&) = delete;

   /// Number of slots of each library.
   static constexpr U32 NumExFunctions = 89;
   static constexpr U32 NumEventFunctions = 61;

   /// Looks every name up in the loaded libraries, warning for each that is missing.
   void bind();

   bool exBound = false;
   bool eventBound = false;
   DLibraryRef exLibrary;
   DLibraryRef eventLibrary;

#define FMOD_TABLE_SLOT(name, params) FMOD_RESULT(*name) params = nullptr;
   FMOD_STANDIN_EX_FUNCTIONS(FMOD_TABLE_SLOT)
   FMOD_STANDIN_EVENT_FUNCTIONS(FMOD_TABLE_SLOT)
#undef FMOD_TABLE_SLOT
};

/// The one recursive lock around every FMOD call; null before the provider exists.
extern Mutex* fmodMutex;

/// Calls an FMOD function under fmodMutex; FMOD_ERR_UNINITIALIZED when the slot is empty.
template<typename Function, typename... Args> FMOD_RESULT FMODCall(Function function, Args... args)
{
   if (!function)
      return FMOD_ERR_UNINITIALIZED;
   if (fmodMutex)
      fmodMutex->acquire();
   FMOD_RESULT result = function(args...);
   if (fmodMutex)
      fmodMutex->release();
   return result;
}

/// FMOD's name of a result code, or "" for a code it has no name for.
const char* FMODResultToString(FMOD_RESULT result);
/// A description of a result code for messages.
const char* FMODErrorString(FMOD_RESULT result);
