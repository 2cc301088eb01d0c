#pragma once

// Namespaces of console functions and methods. The global namespace holds plain functions, each
// script-visible class and script class name has one of its own, and their parent links carry
// method lookup up the class hierarchy. Packages override functions: a package's definitions live in
// namespaces (name, package) that activation links into the package chain of the namespace they
// override, the newest package winning. Lookups go through per-namespace tables built lazily and
// thrown away whenever the set of entries changes. Main thread only.

#include "console/consoleCalls.h"
#include "console/consoleConstructor.h"
#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "platform/types.h"

class AbstractClassRep;
class CodeBlock;
class String;
class ExprEvalState;
class Namespace;

class NamespaceEntry
{
public:
   enum Kind
   {
      ScriptCallbackType = -3,
      GroupMarker = -2,
      InvalidFunctionType = -1,
      ConsoleFunctionType = 0,
      StringCallbackType = 1,
      IntCallbackType = 2,
      FloatCallbackType = 3,
      VoidCallbackType = 4,
      BoolCallbackType = 5,
   };

   // The small members share one 16-byte stretch: an entry takes 80 bytes, and the engine makes
   // some 4,000 of them at start-up.
   Namespace* mNamespace = nullptr;
   NamespaceEntry* mNext = nullptr;
   StringTableEntry mFunctionName = nullptr;
   /// One of Kind.
   S8 mType = InvalidFunctionType;
   bool mToolOnly : 1 = false;
   /// A reading native whose result depends on its argument texts alone and which prints nothing:
   /// the interpreter runs the case tests that call it again by the same words on one result.
   bool mSameForSameTexts : 1 = false;
   /// A script function whose code never runs whole on the internal code: calls go straight to the
   /// interpreter. Cleared whenever the entry takes other code.
   bool mNeverWhole : 1 = false;
   /// A reading native (mReadsTextsOnly) that may print (an error on an argument out of range): a
   /// whole run does not make its statement's words again after calling it (quietCallsBefore).
   bool mMayPrint : 1 = false;
   /// Argument limits counting the name (and the object of a method); 0 means unchecked.
   S16 mMinArgs = 0;
   S16 mMaxArgs = 0;
   /// A native function that only reads its argument texts while it runs and runs no script: the
   /// interpreter may hand it a variable's own text instead of a copy, and a whole run on the
   /// compiled form may call it. It may read other state (a clock, the objects) but changes nothing
   /// a script sees, so calling it again where a run starts a statement again is harmless.
   bool mReadsTextsOnly = false;
   /// A native function that changes state (a set's members, say) and runs no script where its
   /// check (quietChangeCheck) answers true for its object and argument texts: a whole run on the
   /// compiled form asks it before each call it makes, where its statement need not start again
   /// after the call, and leaves the call to the interpreter from the statement's start where it
   /// answers false. 0 for none, else the check's place in the table plus one.
   U8 mQuietChange = 0;
   U32 mFunctionOffset = 0;
   U32 mFunctionLineNumber = 0;
   StringTableEntry mPackage = nullptr;
   const char* mUsage = nullptr;
   ConsoleFunctionHeader* mHeader = nullptr;
   CodeBlock* mCode = nullptr;
   union
   {
      StringCallback mStringCallbackFunc;
      IntCallback mIntCallbackFunc;
      FloatCallback mFloatCallbackFunc;
      VoidCallback mVoidCallbackFunc;
      BoolCallback mBoolCallbackFunc;
      const char* mGroupName;
      const char* mCallbackName;
   } cb = {};

   /// Runs the entry: a script function, or a native callback after the tools-only and argument-count
   /// checks. The result is valid until the next console call.
   const char* execute(S32 argc, const char** argv, ExprEvalState* state);

   /// Whether the entry is the native of `%obj.call(%method, ...)` (Con::callByName).
   bool callsByName() const
   {
      return mType == StringCallbackType && cb.mStringCallbackFunc == Con::callByName;
   }

   /// Whether the entry is the native of `call(%name, ...)` (Con::callFunctionByName).
   bool callsFunctionByName() const
   {
      return mType == StringCallbackType && cb.mStringCallbackFunc == Con::callFunctionByName;
   }

   /// The usage printed after a wrong argument count: the usage text, or for an entry registered
   /// without one, the name and the number of arguments it takes.
   String usageLine() const;

   /// The check of a native that changes state quietly (mQuietChange), or null.
   QuietChangeCheck quietChangeCheck() const
   {
      return mQuietChange ? sQuietChangeChecks[mQuietChange - 1] : nullptr;
   }
   /// Gives the entry 'check' as its quiet change check (null for none).
   void setQuietChangeCheck(QuietChangeCheck check);

   /// Drops the code block reference and, for a script function, its usage text.
   void clear();

   // Documentation texts of the entry (consoleDoc.cpp).
   /// The usage text without a leading argument list.
   String getDocString() const;
   /// The first line of the documentation text; the rest after the line break goes to 'rest'.
   String getBriefDescription(String* rest = nullptr) const;
   /// The argument list as the dumps show it, with its parentheses; empty when unknown.
   String getArgumentsString() const;
   /// Result type, name and argument list.
   String getPrototypeString() const;

   /// The checks mQuietChange names: each distinct one is kept once.
   static constexpr U32 MaxQuietChangeChecks = 32;
   static QuietChangeCheck sQuietChangeChecks[MaxQuietChangeChecks];
};
static_assert(sizeof(void*) != 8 || sizeof(NamespaceEntry) == 80,
              "an entry's small members fill one stretch");

class Namespace
{
public:
   /// The remembered answers' memory goes back; the next lookups ask the tables again.
   void forgetRemembered();
   typedef NamespaceEntry Entry;

   enum
   {
      MaxActivePackages = 8,
      MaxNamespaceList = 64,
   };

   StringTableEntry mName = nullptr;
   StringTableEntry mPackage = nullptr;
   Namespace* mParent = nullptr;
   /// Next namespace of the package chain this namespace heads or belongs to.
   Namespace* mNext = nullptr;
   AbstractClassRep* mClassRep = nullptr;
   const char* mUsage = nullptr;
   bool mCleanUpUsage = false;
   U16 mEntryCount = 0;
   /// Newest entry first.
   Entry* mEntryList = nullptr;
   Entry** mHashTable = nullptr;
   U32 mHashSize = 0;
   U32 mHashSequence = 0;

   /// The name for messages: "" for the global namespace.
   const char* displayName() const { return mName ? mName : ""; }

   bool setParent(Namespace* parent);
   bool unlinkClass(Namespace* expectedParent);

   /// The namespace whose lookups give what this one's give: this one, or its parent (and so on)
   /// while this one has no functions and no packages of its own, as the namespace of an object's
   /// name that defines nothing. Read afresh after links change: it follows the parents.
   Namespace* findsAs()
   {
      Namespace* ns = this;
      while (!ns->mEntryList && !ns->mNext && !ns->mPackage && ns->mParent)
         ns = ns->mParent;
      return ns;
   }
   /// The entry the name finds here or in an ancestor, or null. Each namespace remembers the answers
   /// it gave (misses too) under the change count, so a repeated lookup is one probe of a small table.
   Entry* entryNamed(StringTableEntry name);
   /// The entry a Parent call in a function of this namespace reaches.
   Entry* parentEntryNamed(StringTableEntry name);
   /// Every entry visible through the namespace and its parents, each name once.
   void getEntryList(Vector<Entry*>* entries, Vector<StringTableEntry>* seenNames, bool sort);
   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);

   Entry* createLocalEntry(StringTableEntry name);
   /// Takes a script function defined here out of the namespace, its code block released; lookups
   /// find what they found before it was defined.
   void removeFunction(Entry* entry);
   Entry* addStringCommand(StringTableEntry name, StringCallback cb, const char* usage, S32 minArgs,
                           S32 maxArgs, bool toolOnly = false, ConsoleFunctionHeader* header = nullptr);
   Entry* addIntCommand(StringTableEntry name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                        bool toolOnly = false, ConsoleFunctionHeader* header = nullptr);
   Entry* addFloatCommand(StringTableEntry name, FloatCallback cb, const char* usage, S32 minArgs,
                          S32 maxArgs, bool toolOnly = false, ConsoleFunctionHeader* header = nullptr);
   Entry* addVoidCommand(StringTableEntry name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                         bool toolOnly = false, ConsoleFunctionHeader* header = nullptr);
   Entry* addBoolCommand(StringTableEntry name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                         bool toolOnly = false, ConsoleFunctionHeader* header = nullptr);
   /// A script function declared by compiled code; the entry holds a reference on the code block.
   void addFunction(StringTableEntry name, CodeBlock* code, U32 functionOffset, const char* usage = nullptr,
                    U32 lineNumber = 0);
   void addScriptCallback(const char* callbackName, const char* usage, ConsoleFunctionHeader* header);
   void addGroupBoundary(const char* groupName, const char* usage);

   /// The usage of the namespace (not copied).
   void setUsage(const char* usage);
   /// Prints the entries as documented declarations (consoleDoc.cpp).
   void dumpEntries(bool dumpScript, bool dumpEngine);

   // --- process-wide state ---------------------------------------------------------------------------------
   static void init();
   static void shutdown();
   static Namespace* global();
   /// The namespace (name, package), created when missing; (null, null) is the global namespace.
   static Namespace* obtain(StringTableEntry name, StringTableEntry package = nullptr);
   static Namespace* findExisting(StringTableEntry name, StringTableEntry package = nullptr);
   /// Every namespace ever created, in creation order.
   static const Vector<Namespace*>& namespaceList();

   /// Outdates every lookup table and every remembered lookup.
   static void trashCache();
   /// Outdates every remembered lookup, leaving the lookup tables: a namespace's table holds its own
   /// entries and its packages', so a change of parent changes none of them.
   static void noteLinkChange() { sChangeCount++; }
   /// Raised by every change that can alter what a name finds (functions, packages, parents) and by
   /// setting the component router, whose claims callback sites keep alike: a
   /// lookup remembered under one count holds while the count stays. A namespace's change of parent
   /// raises it only where a lookup under the count went through that namespace: no other answer
   /// depends on its parent.
   static U32 changeCount() { return sChangeCount; }
   /// How many lookups went past the remembered answers to the namespaces' tables.
   static U32 tableLookups() { return sTableLookups; }

   static void activatePackage(StringTableEntry name);
   static void deactivatePackage(StringTableEntry name);
   /// The active packages in activation order, separated by blanks, in the return buffer.
   static const char* getPackageList();
   static bool isPackage(StringTableEntry name);
   static U32 activePackageCount();

private:
   /// What changeCount reads: every call site asks it, so it is read inline.
   static U32 sChangeCount;
   /// What a namespace's table is built for (mHashSequence): raised by trashCache alone.
   static U32 sTableSequence;
   static U32 sTableLookups;

   /// An answer entryNamed gave for an interned name; a null name marks a free place.
   struct Remembered
   {
      StringTableEntry name;
      Entry* entry;
   };
   /// The change count under which a lookup last went through this namespace (began here, or went
   /// on to the parents from here): while it is the count, an answer kept under it may depend on
   /// this namespace's parent.
   U32 mSeenAt = 0;
   void noteSeen() { mSeenAt = sChangeCount; }
   /// A change of this namespace's parent: outdates the remembered lookups where one went through it.
   void noteParentChange();

   /// The answers given under the change count mRememberedChange, in a table of a power of two
   /// places probed in turn from the name's hash; at most half of them are taken.
   Remembered* mRemembered = nullptr;
   U32 mRememberedMask = 0;
   U32 mRememberedCount = 0;
   U32 mRememberedChange = 0;

   /// entryNamed past the remembered answers: the namespaces' tables asked, the answer remembered.
   Entry* lookUpAndRemember(StringTableEntry name);
   Entry* lookUp(StringTableEntry name);
   void remember(StringTableEntry name, Entry* entry);

   void buildHashTable();
   Entry* probe(StringTableEntry name) const;
   /// The table of this namespace or of its nearest ancestor that has one; 'tableOwner' receives the
   /// namespace whose table it is.
   Entry** findAncestorTable(Namespace** tableOwner);
   void getNamespaceList(Namespace** list, U32* count);
   Entry* addCallbackEntry(StringTableEntry name, S32 kind, const char* usage, S32 minArgs, S32 maxArgs,
                           bool toolOnly, ConsoleFunctionHeader* header);
   static Namespace* create(StringTableEntry name, StringTableEntry package);
   static void linkPackageNamespace(Namespace* base, Namespace* packageNamespace);
   static void unlinkPackageNamespace(Namespace* packageNamespace);
};
