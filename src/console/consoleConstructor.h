#pragma once

// ConsoleConstructor: the static registration record of one console function, method, group
// boundary, namespace documentation or script-callback declaration. Records link themselves into
// one list while static initialisers run; the console start-up turns them into namespace entries
// (ConsoleConstructor::setupAll).
//
// Native callbacks receive the object of a method call (null for functions), the argument count and
// the argument texts: argv[0] is the function name, argv[1] the object's id for methods. Argument
// limits count all of them; 0 means unchecked.

#include "platform/types.h"

#include <type_traits>

class Namespace;
class SimObject;

typedef const char* (*StringCallback)(SimObject* object, S32 argc, const char** argv);
typedef S32 (*IntCallback)(SimObject* object, S32 argc, const char** argv);
typedef F32 (*FloatCallback)(SimObject* object, S32 argc, const char** argv);
typedef void (*VoidCallback)(SimObject* object, S32 argc, const char** argv);
typedef bool (*BoolCallback)(SimObject* object, S32 argc, const char** argv);
/// Whether a native that changes state would run no script and no host code, called with the same
/// object and argument texts (see NamespaceEntry::mQuietChange).
typedef bool (*QuietChangeCheck)(SimObject* object, S32 argc, const char** argv);

/// Documentation of a native function as its declaration reads: return type, argument list and
/// default arguments, e.g. "void", "( const char* message )", "".
struct ConsoleFunctionHeader
{
   const char* returnString;
   const char* argString;
   const char* defaultArgString;
   bool isStatic;

   ConsoleFunctionHeader(const char* returnText, const char* argText, const char* defaultArgText,
                         bool staticFunction = false)
       : returnString(returnText), argString(argText), defaultArgString(defaultArgText),
         isStatic(staticFunction)
   {
   }
};

class ConsoleConstructor
{
public:
   /// The result kind of a function's callback; none for a documentation record.
   enum CallbackKind : U8
   {
      NoCallback,
      StringResult,
      IntResult,
      FloatResult,
      VoidResult,
      BoolResult,
   };
   /// One member, the one 'kind' names: some 4,000 records live from start to exit.
   union Function
   {
      StringCallback sc;
      IntCallback ic;
      FloatCallback fc;
      VoidCallback vc;
      BoolCallback bc;
   } function = {};
   CallbackKind kind = NoCallback;
   bool group = false;
   bool ns = false;
   bool callback = false;
   bool toolOnly = false;
   /// The function only reads its argument texts while it runs and runs no script (see
   /// NamespaceEntry::mReadsTextsOnly).
   bool readsTextsOnly = false;
   /// A reading function whose result depends on its argument texts alone and which prints nothing
   /// (see NamespaceEntry::mSameForSameTexts).
   bool sameForSameTexts = false;
   /// The function changes state but runs no script where this answers true (see
   /// NamespaceEntry::mQuietChange).
   QuietChangeCheck changesQuietly = nullptr;
   /// A reading function that may print (see NamespaceEntry::mMayPrint).
   bool mayPrint = false;
   S32 mina = 0;
   S32 maxa = 0;
   // Texts that live as long as the library (its literals): setup interns them without a copy.
   const char* funcName = nullptr;
   const char* className = nullptr;
   const char* usage = nullptr;
   ConsoleFunctionHeader* header = nullptr;
   ConsoleConstructor* next = nullptr;

   /// A function (null class name) or a method of one of the five result kinds.
   template<class Callback>
   ConsoleConstructor(const char* className, const char* funcName, Callback callback, const char* usage,
                      S32 minArgs, S32 maxArgs, bool toolOnly = false,
                      ConsoleFunctionHeader* header = nullptr)
   {
      if constexpr (std::is_same_v<Callback, StringCallback>)
      {
         function.sc = callback;
         kind = StringResult;
      }
      else if constexpr (std::is_same_v<Callback, IntCallback>)
      {
         function.ic = callback;
         kind = IntResult;
      }
      else if constexpr (std::is_same_v<Callback, FloatCallback>)
      {
         function.fc = callback;
         kind = FloatResult;
      }
      else if constexpr (std::is_same_v<Callback, VoidCallback>)
      {
         function.vc = callback;
         kind = VoidResult;
      }
      else
      {
         static_assert(std::is_same_v<Callback, BoolCallback>, "not a console callback");
         function.bc = callback;
         kind = BoolResult;
      }
      // A null callback makes no function.
      if (!callback)
         kind = NoCallback;
      fill(className, funcName, usage, minArgs, maxArgs, toolOnly, header);
   }

   enum DocumentationKind
   {
      GroupBoundary,  ///< name is the group name
      NamespaceUsage, ///< usage documents the class's namespace; name unused
      ScriptCallback, ///< name is the callback's name; the record only documents it
   };
   /// A documentation record in the namespace of the class (the global one for a null class name).
   ConsoleConstructor(DocumentationKind kind, const char* className, const char* name, const char* usage,
                      ConsoleFunctionHeader* header = nullptr);

   ConsoleConstructor(const ConsoleConstructor&) = delete;
   ConsoleConstructor& operator=(const ConsoleConstructor&) = delete;

   /// Turns every record into namespace entries; run once by the console start-up. A record of no
   /// known kind is a fatal assertion.
   static void setupAll();
   /// The newest record (records are visited newest first).
   static ConsoleConstructor* first();

private:
   void fill(const char* className, const char* funcName, const char* usage, S32 minArgs, S32 maxArgs,
             bool toolOnly, ConsoleFunctionHeader* header);
   void link();
   /// The namespace of the last class a record named, kept through setupAll.
   struct ClassSpace
   {
      const char* className = nullptr;
      Namespace* space = nullptr;
   };
   void setup(ClassSpace& last) const;
};

// --- classic registration with argument vectors ----------------------------------------------------------

/// A console function whose body receives 'argc' and 'argv'. The return type is one of const char*,
/// S32, F32, void and bool.
#define ConsoleFunction(name, returnType, minArgs, maxArgs, usage)                                           \
   static returnType c##name(SimObject*, S32, const char** argv);                                            \
   static ConsoleConstructor g##name##obj(nullptr, #name, c##name, usage, minArgs, maxArgs);                 \
   static returnType c##name(SimObject*, S32 argc, const char** argv)

/// A ConsoleFunction that only reads its argument texts while it runs and runs no script: script may
/// hand it a variable's own text instead of a copy, and whole script runs call it.
#define ConsoleReadingFunction(name, returnType, minArgs, maxArgs, usage)                                    \
   KORVEX_READING_FUNCTION(name, returnType, minArgs, maxArgs, usage, false)
/// A ConsoleReadingFunction whose result depends on its argument texts alone and which prints
/// nothing: calls of it with the same texts and nothing run between them give one result.
#define ConsoleTextFunction(name, returnType, minArgs, maxArgs, usage)                                       \
   KORVEX_READING_FUNCTION(name, returnType, minArgs, maxArgs, usage, true)
#define KORVEX_READING_FUNCTION(name, returnType, minArgs, maxArgs, usage, same)                             \
   static returnType c##name(SimObject*, S32, const char** argv);                                            \
   static ConsoleConstructor g##name##obj(nullptr, #name, c##name, usage, minArgs, maxArgs);                 \
   [[maybe_unused]] static const bool g##name##reads =                                                       \
       (g##name##obj.readsTextsOnly = true, g##name##obj.sameForSameTexts = same);                           \
   static returnType c##name(SimObject*, S32 argc, const char** argv)

/// A console method of 'className'; the body receives 'object' (a className*), 'argc' and 'argv'.
#define ConsoleMethod(className, name, returnType, minArgs, maxArgs, usage)                                  \
   static inline returnType c##className##name(className*, S32, const char** argv);                          \
   static returnType c##className##name##caster(SimObject* object, S32 argc, const char** argv)              \
   {                                                                                                         \
      return c##className##name(static_cast<className*>(object), argc, argv);                                \
   }                                                                                                         \
   static ConsoleConstructor className##name##obj(#className, #name, c##className##name##caster, usage,      \
                                                  minArgs, maxArgs);                                         \
   static inline returnType c##className##name(className* object, S32 argc, const char** argv)

/// Marks the console method className::name, defined above it by ConsoleMethod, as one that changes
/// state but runs no script where 'check' answers true for its object and argument texts (see
/// NamespaceEntry::mQuietChange).
#define MarkQuietlyChangingConsoleMethod(className, name, check)                                             \
   [[maybe_unused]] static const bool className##name##quiet =                                               \
       ((className##name##obj.changesQuietly = (check)) != nullptr)

/// Marks the reading function or method whose registration record is 'record' (defined above it)
/// as one that may print (see NamespaceEntry::mMayPrint).
#define MarkReadingThatMayPrint(record)                                                                      \
   [[maybe_unused]] static const bool record##prints = (record.mayPrint = true)

/// Opens and closes a documentation group among the global functions.
#define ConsoleFunctionGroupBegin(groupName, usage)                                                          \
   static ConsoleConstructor cfg_##groupName##_GroupBegin(ConsoleConstructor::GroupBoundary, nullptr,        \
                                                          #groupName "_GroupBegin", usage)
#define ConsoleFunctionGroupEnd(groupName)                                                                   \
   static ConsoleConstructor cfg_##groupName##_GroupEnd(ConsoleConstructor::GroupBoundary, nullptr,          \
                                                        #groupName "_GroupEnd", nullptr)

/// The documentation of a class's namespace.
#define ConsoleDocClass(className, docString)                                                                \
   static ConsoleConstructor cdc_##className##_DocClass(ConsoleConstructor::NamespaceUsage, #className,      \
                                                        nullptr, docString)
