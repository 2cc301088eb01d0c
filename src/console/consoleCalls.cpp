#include "console/consoleCalls.h"

#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleInternal.h"
#include "console/simEvents.h"
#include "console/simObject.h"
#include "console/simSet.h"
#include "console/stringStack.h"
#include "platform/threads/thread.h"

#include <cstring>
#include <typeinfo>
#include <utility>

namespace
{
/// The result of this thread's latest cross-thread call, kept until its next one.
thread_local String tCrossThreadResult;

Con::ComponentRouter gComponentRouter = nullptr;
Con::ComponentClaim gComponentClaim = nullptr;
/// Calls made by the native of `%obj.call`.
U32 gCallsByName = 0;

/// Whether the router would hand a call on the object to components (when no claim test is
/// installed, any object may be routed).
bool routedToComponents(SimObject* object)
{
   return gComponentRouter && (!gComponentClaim || gComponentClaim(object));
}

/// A method lookup remembered for a namespace and a name text under one namespace change count.
/// Engine code raises the same few callbacks on objects of few namespaces, most of them defined
/// nowhere: a remembered lookup spares interning the name and probing every ancestor's table.
struct MethodLookup
{
   U32 changeCount = 0;
   Namespace* scope = nullptr;
   const char* text = nullptr;
   StringTableEntry name = nullptr;
   NamespaceEntry* entry = nullptr;
};
const U32 MethodLookupSlots = 256;
MethodLookup gMethodLookups[MethodLookupSlots];

/// Namespace::entryNamed of the interned text, remembered. Only the main thread calls it. The text
/// is compared as well as its address: a caller's buffer may hold another name by the next call.
NamespaceEntry* methodNamed(Namespace* ns, const char* text)
{
   const uintptr_t key = reinterpret_cast<uintptr_t>(ns) ^ (reinterpret_cast<uintptr_t>(text) >> 3);
   MethodLookup& slot = gMethodLookups[((key >> 4) ^ (key >> 12)) & (MethodLookupSlots - 1)];
   const U32 changeCount = Namespace::changeCount();
   if (text && slot.changeCount == changeCount && slot.scope == ns && slot.text == text &&
       std::strcmp(slot.name, text) == 0)
      return slot.entry;
   StringTableEntry name = gInternTable->intern(text);
   NamespaceEntry* entry = ns->entryNamed(name);
   // Building the tables may raise the count: the lookup is kept under the count it was made at.
   slot = MethodLookup{Namespace::changeCount(), ns, text, name, entry};
   return entry;
}

/// Queues the call for the main thread, on the object for a method call and on the RootGroup for a
/// function call, and waits for its result.
const char* callOnMainThread(SimObject* object, S32 argc, const char** argv)
{
   CrossThreadCallResult result;
   SimObject* target = object ? object : Sim::rootGroup();
   Sim::queueEvent(target, new SimConsoleThreadExecEvent(argc, argv, object != nullptr, &result),
                   Sim::targetTime() + 1);
   tCrossThreadResult = result.waitForResult();
   return tCrossThreadResult.chars();
}

template<class... Texts> const char* callMethod(SimObject* object, const char* name, Texts... arguments)
{
   const char* argv[] = {name, name, arguments...};
   return Con::execute(object, S32(sizeof(argv) / sizeof(argv[0])), argv);
}

template<class... Texts> const char* callFunction(const char* name, Texts... arguments)
{
   const char* argv[] = {name, arguments...};
   return Con::executeFunction(S32(sizeof(argv) / sizeof(argv[0])), argv);
}
} // namespace

namespace Con
{
const char* executeFunction(S32 argc, const char** argv)
{
   if (argc < 1)
      return "";
   if (!isMainThread())
      return callOnMainThread(nullptr, argc, argv);

   NamespaceEntry* entry = Namespace::global()->entryNamed(gInternTable->intern(argv[0]));
   if (!entry)
   {
      warnPrintfOfKind(ConsoleLogKindScript, "%s: Unknown command.", argv[0]);
      // Room a native caller reserved for this call's arguments is free again.
      gStringStack.resetFunctionOffset();
      return "";
   }
   return entry->execute(argc, argv, &gEvalState);
}

void setComponentRouter(ComponentRouter router, ComponentClaim claim)
{
   gComponentRouter = router;
   gComponentClaim = claim;
   // Callback sites keep the claim's answer with the namespaces' under the change count.
   Namespace::noteLinkChange();
}

ComponentRouter componentRouter()
{
   return gComponentRouter;
}

ComponentClaim componentClaim()
{
   return gComponentClaim;
}

bool routeToComponents(SimObject* object, S32 argc, const char** argv)
{
   return !gComponentRouter || gComponentRouter(object, argc, argv);
}

const char* execute(SimObject* object, S32 argc, const char** argv, bool thisCallOnly)
{
   if (argc < 2 || !object)
      return "";
   if (!isMainThread())
      return callOnMainThread(object, argc, argv);
   // Engine callbacks are raised on every object whether or not a script defines them: a method
   // that neither the object's namespaces nor its components have ends the call before anything
   // is held or routed. Where nothing is routed, the method found here is the one called.
   NamespaceEntry* entry = nullptr;
   if (Namespace* ns = object->getNamespace(); ns && (thisCallOnly || !routedToComponents(object)))
   {
      entry = methodNamed(ns, argv[0]);
      if (!entry)
      {
         gStringStack.resetFunctionOffset();
         return "";
      }
   }
   // The call may delete the object; its memory stays until the call returns.
   SimObjectHold hold(object);
   if (!thisCallOnly && !routeToComponents(object, argc, argv))
      return "";

   if (!entry)
   {
      // The components may have changed the object's namespace.
      Namespace* ns = object->getNamespace();
      if (!ns)
      {
         warnPrintfOfKind(ConsoleLogKindScript, "Con::execute - %d has no namespace: %s",
                          S32(object->getId()), argv[0]);
         return "";
      }
      entry = methodNamed(ns, argv[0]);
      if (!entry)
      {
         gStringStack.resetFunctionOffset();
         return "";
      }
   }

   const char* callerObjectText = argv[1];
   SimObject* callerObject = gEvalState.thisObject;
   argv[1] = object->getIdString();
   gEvalState.thisObject = object;
   const char* result = entry->execute(argc, argv, &gEvalState);
   gEvalState.thisObject = callerObject;
   argv[1] = callerObjectText;
   return result;
}

const char* callByName(SimObject* object, S32 argc, const char** argv)
{
   gCallsByName++;
   argv[1] = argv[2];
   return execute(object, argc - 1, argv + 1);
}

const char* callFunctionByName(SimObject*, S32 argc, const char** argv)
{
   return executeFunction(argc - 1, argv + 1);
}

U32 callsByNameMade()
{
   return gCallsByName;
}

NamespaceEntry* scriptMethodOfCall(SimObject* object, const char* name)
{
   // As execute finds it: a call that neither routes nor finds a method of its own goes there.
   Namespace* ns = object ? object->getNamespace() : nullptr;
   if (!ns || !name || !isMainThread() || routedToComponents(object))
      return nullptr;
   NamespaceEntry* entry = methodNamed(ns, name);
   return entry && entry->mType == NamespaceEntry::ConsoleFunctionType && entry->mCode &&
                  entry->mFunctionOffset
              ? entry
              : nullptr;
}

NamespaceEntry* methodCallByName(SimObject* object, const char** calledName, U32* argc, const char** argv,
                                 U32* wholeMask, S32* wholeValues)
{
   // The method's name must be a text (bit 1 of the mask is argv[2]).
   const U32 count = *argc;
   const U32 wholes = *wholeMask;
   if (count < 3 || (wholes & 2))
      return nullptr;
   NamespaceEntry* entry = scriptMethodOfCall(object, argv[2]);
   if (!entry)
      return nullptr;
   // An object given by its id as a whole number keeps it; any other text gives way to the id.
   U32 mask = (wholes >> 2) << 1;
   if (wholes & 1)
      mask |= 1;
   else
      argv[1] = object->getIdString();
   for (U32 i = 2; i + 1 < count; i++)
   {
      argv[i] = argv[i + 1];
      wholeValues[i] = wholeValues[i + 1];
   }
   *wholeMask = mask;
   *argc = count - 1;
   *calledName = entry->mFunctionName;
   return entry;
}

const char* executeMethod0(SimObject* object, const char* name)
{
   return callMethod(object, name);
}

const char* executeMethod1(SimObject* object, const char* name, const char* a1)
{
   return callMethod(object, name, a1);
}

const char* executeMethod2(SimObject* object, const char* name, const char* a1, const char* a2)
{
   return callMethod(object, name, a1, a2);
}

const char* executeMethod3(SimObject* object, const char* name, const char* a1, const char* a2,
                           const char* a3)
{
   return callMethod(object, name, a1, a2, a3);
}

const char* executeMethod4(SimObject* object, const char* name, const char* a1, const char* a2,
                           const char* a3, const char* a4)
{
   return callMethod(object, name, a1, a2, a3, a4);
}

const char* executeMethod5(SimObject* object, const char* name, const char* a1, const char* a2,
                           const char* a3, const char* a4, const char* a5)
{
   return callMethod(object, name, a1, a2, a3, a4, a5);
}

namespace
{
/// Whether the site's answer was found for the namespace and class and still holds.
inline bool answerHolds(const CallbackSite::Answer& answer, Namespace* ns, const void* objectClass)
{
   return answer.scope == ns && answer.objectClass == objectClass &&
          answer.changeCount == Namespace::changeCount();
}

/// Whether the site's answer holds for the namespace and class and tells that nothing would answer.
inline bool answersUncalled(const CallbackSite::Answer& answer, Namespace* ns, const void* objectClass)
{
   return !answer.called && answerHolds(answer, ns, objectClass);
}

/// raiseMethod1 where no answer of the site tells that nothing would answer: the answer is looked up
/// again when stale, then the method called unless nothing would answer.
__attribute__((noinline)) const char* raiseMethodLookingAgain(CallbackSite& site, SimObject* object,
                                                              const char* name, const char* a1)
{
   if (object && isMainThread())
      if (Namespace* ns = object->getNamespace())
      {
         const void* objectClass = &typeid(*object);
         CallbackSite::Answer* answer = &site.answers[0];
         // The second answer holding (a method some script defines) comes first for the next raise.
         if (!answerHolds(*answer, ns, objectClass) && answerHolds(site.answers[1], ns, objectClass))
            std::swap(site.answers[0], site.answers[1]);
         if (!answerHolds(*answer, ns, objectClass))
         {
            const bool called = methodNamed(ns, name) != nullptr || routedToComponents(object);
            // The new answer goes first; the one it moves on stays second, unless it was of this
            // namespace and class. Building the tables may raise the count: the answer is kept
            // under the count it was found at.
            if (answer->scope != ns || answer->objectClass != objectClass)
               site.answers[1] = site.answers[0];
            *answer = CallbackSite::Answer{ns, objectClass, Namespace::changeCount(), called};
         }
         if (!answer->called)
            return "";
      }
   return callMethod(object, name, a1);
}
} // namespace

const char* raiseMethod1(CallbackSite& site, SimObject* object, const char* name, const char* a1)
{
   // Most raises find an answer of the site still holding for the object's namespace and class, and
   // that no script defines the method: they end here, with nothing saved or set up.
   if (object && isMainThread())
      if (Namespace* ns = object->getNamespace())
      {
         const void* objectClass = &typeid(*object);
         if (answersUncalled(site.answers[0], ns, objectClass) ||
             answersUncalled(site.answers[1], ns, objectClass))
            return "";
      }
   return raiseMethodLookingAgain(site, object, name, a1);
}

const char* executeFunction2(const char* name, const char* a1, const char* a2)
{
   return callFunction(name, a1, a2);
}

const char* executeFunction3(const char* name, const char* a1, const char* a2, const char* a3)
{
   return callFunction(name, a1, a2, a3);
}

const char* executeFunction4(const char* name, const char* a1, const char* a2, const char* a3, const char* a4)
{
   return callFunction(name, a1, a2, a3, a4);
}

const char* executeFunction5(const char* name, const char* a1, const char* a2, const char* a3, const char* a4,
                             const char* a5)
{
   return callFunction(name, a1, a2, a3, a4, a5);
}

const char* executeFunction6(const char* name, const char* a1, const char* a2, const char* a3, const char* a4,
                             const char* a5, const char* a6)
{
   return callFunction(name, a1, a2, a3, a4, a5, a6);
}

const char* executeFunction7(const char* name, const char* a1, const char* a2, const char* a3, const char* a4,
                             const char* a5, const char* a6, const char* a7)
{
   return callFunction(name, a1, a2, a3, a4, a5, a6, a7);
}
} // namespace Con

namespace
{
// The lower layers' function calls (Con::executeFunction0 and 1 of the console seam) come here.
const bool sSeamInstalled = []
{
   Con::ScriptHooks hooks = Con::scriptHooks();
   hooks.executeFunction = [](U32 argc, const char** argv) { return Con::executeFunction(S32(argc), argv); };
   Con::setScriptHooks(hooks);
   return true;
}();
} // namespace
