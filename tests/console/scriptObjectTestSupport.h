#pragma once

// Helpers of the script-object tests: a fixture holding one named object of the class under test,
// and the engine-API export records looked up by binding name ("fnArrayObject_count").

#include "console/consoleInternal.h"
#include "console/consoleTestSupport.h"
#include "console/engineAPI.h"
#include "console/engineExports.h"
#include "console/scriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

namespace ConsoleTest
{
/// A script fixture with one registered object of class T under the given name.
template<class T> class ScriptObjectFixture : public ScriptRunTest::ScriptFixture
{
protected:
   explicit ScriptObjectFixture(const char* name) : mName(name) {}
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      mObject = SimTest::make<T>(mName);
   }
   /// Calls the method argv[0] on the object.
   std::string call(std::initializer_list<const char*> args) { return SimTest::callMethod(mObject, args); }

   const char* mName;
   T* mObject = nullptr;
};

inline const EngineFunctionInfo* findExport(const char* bindingName)
{
   for (EngineFunctionInfo* walk = EngineFunctionInfo::firstFunction(); walk; walk = walk->nextFunction())
      if (std::strcmp(walk->bindingName(), bindingName) == 0)
         return walk;
   return nullptr;
}

/// The declaration of the global script callback 'name' in the global namespace, or null.
inline const NamespaceEntry* findGlobalCallbackDeclaration(const char* name)
{
   const NamespaceEntry* declared = nullptr;
   for (const NamespaceEntry* entry = Namespace::global()->mEntryList; entry; entry = entry->mNext)
      if (entry->mType == NamespaceEntry::ScriptCallbackType &&
          std::strcmp(entry->cb.mCallbackName, name) == 0)
         declared = entry;
   return declared;
}

/// The prototype text of the export, or "<missing>".
inline const char* exportPrototype(const char* bindingName)
{
   const EngineFunctionInfo* info = findExport(bindingName);
   return info ? info->prototypeString() : "<missing>";
}

/// An export by binding name with the prototype text a host reads.
struct ExportPrototype
{
   const char* name;
   const char* prototype;
};
/// Expects each export to exist with its prototype text.
inline void expectExportPrototypes(std::initializer_list<ExportPrototype> exports)
{
   for (const ExportPrototype& e : exports)
      EXPECT_STREQ(exportPrototype(e.name), e.prototype) << e.name;
}

/// Calls the method export 'name' of signature Sig on the object with the values as the export
/// receives them (texts as UTF-16); a missing export fails the test and answers the empty value.
/// The export is called through its own type, so R, Sig and C must be those of its definition
/// exactly: an enumeration comes back as the enumeration, not as S32.
template<class R, class Sig, class C, class... V>
EngineReturnValueType<R> callMethodExport(const char* name, C* object, V... values)
{
   typedef typename EngineMethodRecordOf<C, Sig>::type Record;
   const EngineFunctionInfo* info = findExport(name);
   EXPECT_NE(info, nullptr) << name;
   if (!info)
      return EngineReturnValueType<R>();
   auto function = reinterpret_cast<EngineReturnValueType<R> (*)(Record)>(info->address());
   return function(Record{object, values...});
}

/// Makes each call of 'exports' (a method name and a call of its export) on the object before
/// start-up and expects its refusal, "EngineAPI: Engine not initialized when calling C::name".
template<class C, class Exports>
void expectEachWaitsForTheEngine(LevelCapture& capture, const char* className, C* object,
                                 const Exports& exports)
{
   for (const auto& e : exports)
   {
      capture.clear();
      e.call(object);
      const std::string line =
          std::string("EngineAPI: Engine not initialized when calling ") + className + "::" + e.name;
      EXPECT_TRUE(capture.has(ConsoleLogLevelError, line)) << e.name;
   }
}

/// Sets the engine-initialised flag while it lives.
class EngineInitializedScope
{
public:
   EngineInitializedScope() : mWas(EngineAPI::isInitialized()) { EngineAPI::setInitialized(true); }
   ~EngineInitializedScope() { EngineAPI::setInitialized(mWas); }

private:
   bool mWas;
};
} // namespace ConsoleTest
