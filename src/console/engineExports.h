#pragma once

// The records that describe the engine API at run time: named exports living in a tree of scopes
// below one global scope. Functions and types are exports; a type is also a scope (a class's methods
// live in the scope of its type). Every record is a static object built during static
// initialisation; lists only grow.

#include "console/engineObject.h"

class EngineExportScope;
class EngineTypeInfo;
struct EngineFunctionDefaultArguments;

enum EngineExportKind
{
   EngineExportKindScope = 0,
   EngineExportKindFunction = 1,
   EngineExportKindType = 2,
};

class EngineExport : public StaticEngineObject
{
public:
   EngineExport(const char* name, EngineExportKind kind, EngineExportScope* scope, const char* docString);

   const char* exportName() const { return mExportName; }
   EngineExportKind exportKind() const { return mExportKind; }
   EngineExportScope* exportScope() const { return mExportScope; }
   const char* docString() const { return mDocString; }
   /// The next export of the same scope (scopes list their exports newest first).
   EngineExport* nextInScope() const { return mNextExport; }

   /// The name preceded by the scope's qualified name and "::" when that is not empty.
   String qualifiedName() const;

   static const EngineTypeInfo* staticGetType();
   const EngineTypeInfo* getType() const override { return staticGetType(); }

protected:
   const char* mExportName;
   EngineExportKind mExportKind;
   EngineExportScope* mExportScope;
   const char* mDocString;
   EngineExport* mNextExport = nullptr;
};

class EngineExportScope : public EngineExport
{
public:
   EngineExportScope(const char* name, EngineExportScope* scope, const char* docString);

   /// The newest export of the scope.
   EngineExport* firstExport() const { return mExports; }

   static const EngineTypeInfo* staticGetType();
   const EngineTypeInfo* getType() const override { return staticGetType(); }

protected:
   friend class EngineExport;
   EngineExportScope(const char* name, EngineExportKind kind, EngineExportScope* scope,
                     const char* docString);

   EngineExport* mExports = nullptr;
};

/// The unnamed root of the export tree; free functions live here.
EngineExportScope* engineApiGlobalScope();

enum EngineFunctionFlags
{
   EngineFunctionCallout = 1, ///< a script-callback slot rather than an entry point
};

class EngineFunctionInfo : public EngineExport
{
public:
   EngineFunctionInfo(const char* name, EngineExportScope* scope, const char* docString,
                      const char* prototype, const char* bindingName, const EngineTypeInfo* functionType,
                      const EngineFunctionDefaultArguments* defaultArgs, void* address, U32 flags);

   U32 functionFlags() const { return mFunctionFlags; }
   bool isCallout() const { return (mFunctionFlags & EngineFunctionCallout) != 0; }
   const EngineTypeInfo* functionType() const { return mFunctionType; }
   const EngineFunctionDefaultArguments* defaultArguments() const { return mDefaultArgs; }
   /// The symbol the library exports, e.g. "fnexec".
   const char* bindingName() const { return mBindingName; }
   /// Declaration text, e.g. "bool isClass( const char* identifier )"; methods start with "virtual ".
   const char* prototypeString() const { return mPrototypeString; }
   /// The entry point, or for a callback the address of its function-pointer slot.
   void* address() const { return mAddress; }
   EngineFunctionInfo* nextFunction() const { return mNextFunction; }

   /// Newest first.
   static EngineFunctionInfo* firstFunction();

   static const EngineTypeInfo* staticGetType();
   const EngineTypeInfo* getType() const override { return staticGetType(); }

protected:
   U32 mFunctionFlags;
   const EngineTypeInfo* mFunctionType;
   const EngineFunctionDefaultArguments* mDefaultArgs;
   const char* mBindingName;
   const char* mPrototypeString;
   void* mAddress;
   EngineFunctionInfo* mNextFunction;
};

namespace EngineAPI
{
/// Set once the engine has started (end of a successful start-up) and cleared at shutdown. Every
/// export except the staticGetType ones refuses to run while it is clear.
bool isInitialized();
void setInitialized(bool initialized);
/// Prints "EngineAPI: Engine not initialized when calling <name>" and answers false while the
/// engine is not initialised; true otherwise.
bool checkInitialized(const char* exportName);
} // namespace EngineAPI
