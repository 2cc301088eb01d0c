/*
 * Builds the run-time tree of API exports and keeps the flag that tells whether the engine may be
 * called. Each record links itself into its scope during construction, and functions also join one
 * global list. Qualified names are found by walking up the scopes. A scope must be constructed
 * before its exports, because its own construction resets its export list.
 */
#include "console/engineExports.h"

#include "core/util/consoleSeam.h"
#include "core/util/str.h"

namespace
{
bool gEngineInitialized = false;
EngineFunctionInfo* gFirstFunction = nullptr;
} // namespace

EngineExport::EngineExport(const char* name, EngineExportKind kind, EngineExportScope* scope,
                           const char* docString)
    : mExportName(name), mExportKind(kind), mExportScope(scope), mDocString(docString)
{
   // Only the root and other free-standing exports have no scope; they are in no scope's list.
   if (scope)
   {
      mNextExport = scope->mExports;
      scope->mExports = this;
   }
}

String EngineExport::qualifiedName() const
{
   if (!mExportScope)
      return String(mExportName);
   // Recursion ends at an export without a scope. The root's name is empty, so "isClass" below it
   // stays "isClass", while "getName" in "SimObject" becomes "SimObject::getName".
   String scopeName = mExportScope->qualifiedName();
   if (scopeName.hasNoChars())
      return String(mExportName);
   return String::formatted("%s::%s", scopeName.chars(), mExportName);
}

EngineExportScope::EngineExportScope(const char* name, EngineExportScope* scope, const char* docString)
    : EngineExport(name, EngineExportKindScope, scope, docString)
{
}

EngineExportScope::EngineExportScope(const char* name, EngineExportKind kind, EngineExportScope* scope,
                                     const char* docString)
    : EngineExport(name, kind, scope, docString)
{
}

EngineExportScope* engineApiGlobalScope()
{
   // Built on the first call, so static records in other files can use it in whatever order they
   // are initialised.
   static EngineExportScope scope("", nullptr, nullptr);
   return &scope;
}

EngineFunctionInfo::EngineFunctionInfo(const char* name, EngineExportScope* scope, const char* docString,
                                       const char* prototype, const char* bindingName,
                                       const EngineTypeInfo* functionType,
                                       const EngineFunctionDefaultArguments* defaultArgs, void* address,
                                       U32 flags)
    : EngineExport(name, EngineExportKindFunction, scope, docString), mFunctionFlags(flags),
      mFunctionType(functionType), mDefaultArgs(defaultArgs), mBindingName(bindingName),
      mPrototypeString(prototype), mAddress(address), mNextFunction(gFirstFunction)
{
   gFirstFunction = this;
}

EngineFunctionInfo* EngineFunctionInfo::firstFunction()
{
   return gFirstFunction;
}

namespace EngineAPI
{
bool isInitialized()
{
   return gEngineInitialized;
}

void setInitialized(bool initialized)
{
   gEngineInitialized = initialized;
}

bool checkInitialized(const char* exportName)
{
   if (gEngineInitialized)
      return true;
   Con::errorPrintf("EngineAPI: Engine not initialized when calling %s", exportName);
   return false;
}
} // namespace EngineAPI
