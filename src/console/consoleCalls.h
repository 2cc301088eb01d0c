#pragma once

// Calls from engine code into scripts: a global function by name, or a method on an object. Entered
// on a thread other than the main thread, a call is queued as a sim event, run by the main thread
// at its next event pass, and the caller waits for the result.
//
// Argument vectors: argv[0] is the function or method name; for a method call argv[1] is a place
// for the object, which execute fills with the object's id text for the duration of the call.

#include "platform/types.h"

class Namespace;
class NamespaceEntry;
class SimObject;

namespace Con
{
/// Calls the global function argv[0]. An unknown function prints "%s: Unknown command." and gives
/// "". The result is valid until the next console call (on another thread: until that thread's
/// next cross-thread call).
const char* executeFunction(S32 argc, const char** argv);
/// Calls the method argv[0] on the object; "" when its namespaces have no such method. Unless the
/// call is for the object alone, an object that routes methods to its components hands it to them
/// first.
const char* execute(SimObject* object, S32 argc, const char** argv, bool thisCallOnly = false);

/// The native of `%obj.call(%method, ...)`: the method argv[2] names called on the object as
/// execute calls it (argv[0] is "call", argv[1] the object).
const char* callByName(SimObject* object, S32 argc, const char** argv);
/// The native of `call(%name, ...)`: the global function argv[1] names, called as executeFunction
/// calls it with the arguments after the name.
const char* callFunctionByName(SimObject* object, S32 argc, const char** argv);
/// The script function callByName would run at once for the method 'name' on the object: null where
/// the call would do anything else (no such method, a native one, calls that go to the object's
/// components). Script callers may then make the call themselves as a method call.
NamespaceEntry* scriptMethodOfCall(SimObject* object, const char* name);
/// How many calls callByName has made.
U32 callsByNameMade();
/// A script's call of callByName on 'object' (argv[2] the method's name) turned into the method
/// call itself, as execute makes it: the method scriptMethodOfCall finds, with the object's id for
/// argv[1] and the arguments after the name. The whole numbers among them stay unwritten: bit i - 1
/// of '*wholeMask' tells that argv[i] is one, of value wholeValues[i]; none may be a variable's own
/// text. Returns the method, with the call's name, count, vector and wholes changed; null, with
/// nothing changed, where the native must make the call.
NamespaceEntry* methodCallByName(SimObject* object, const char** calledName, U32* argc, const char** argv,
                                 U32* wholeMask, S32* wholeValues);

/// Hands a method call to the components of an object that routes methods to them (nothing for
/// other objects); false when the routed methods deleted the object. The component classes install
/// it, with the test of whether an object routes its calls at all (null: any object may).
/// The claim answers by the object's class alone, so callback sites keep its answer per class.
typedef bool (*ComponentRouter)(SimObject* object, S32 argc, const char** argv);
typedef bool (*ComponentClaim)(SimObject* object);
void setComponentRouter(ComponentRouter router, ComponentClaim claim = nullptr);
/// The router and claim set last (tests put them back).
ComponentRouter componentRouter();
ComponentClaim componentClaim();
bool routeToComponents(SimObject* object, S32 argc, const char** argv);

const char* executeMethod0(SimObject* object, const char* name);
const char* executeMethod1(SimObject* object, const char* name, const char* a1);
const char* executeMethod2(SimObject* object, const char* name, const char* a1, const char* a2);
const char* executeMethod3(SimObject* object, const char* name, const char* a1, const char* a2,
                           const char* a3);
const char* executeMethod4(SimObject* object, const char* name, const char* a1, const char* a2,
                           const char* a3, const char* a4);
const char* executeMethod5(SimObject* object, const char* name, const char* a1, const char* a2,
                           const char* a3, const char* a4, const char* a5);
/// One place in engine code that raises a callback by name on object after object: it remembers
/// whether the namespaces it last looked in define the method and whether objects of the classes
/// it last saw route calls to components, until the namespaces next change (setting the router
/// counts as a change). Two answers are kept: a set's callback is raised on the root group and on another set
/// by turns as objects are made and added.
struct CallbackSite
{
   struct Answer
   {
      Namespace* scope = nullptr;
      const void* objectClass = nullptr;
      U32 changeCount = 0;
      bool called = true;
   };
   /// The latest answer first.
   Answer answers[2];
};
/// executeMethod1, which returns "" at once where the site knows that neither the object's
/// namespaces nor its components have the method (engine callbacks that no script defines).
const char* raiseMethod1(CallbackSite& site, SimObject* object, const char* name, const char* a1);

const char* executeFunction2(const char* name, const char* a1, const char* a2);
const char* executeFunction3(const char* name, const char* a1, const char* a2, const char* a3);
const char* executeFunction4(const char* name, const char* a1, const char* a2, const char* a3,
                             const char* a4);
const char* executeFunction5(const char* name, const char* a1, const char* a2, const char* a3, const char* a4,
                             const char* a5);
const char* executeFunction6(const char* name, const char* a1, const char* a2, const char* a3, const char* a4,
                             const char* a5, const char* a6);
const char* executeFunction7(const char* name, const char* a1, const char* a2, const char* a3, const char* a4,
                             const char* a5, const char* a6, const char* a7);
} // namespace Con
