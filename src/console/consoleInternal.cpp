/*
 * Keeps console functions and methods by namespace and finds the one a call should run. A
 * definition goes through createLocalEntry, which puts a NamespaceEntry in the namespace's list,
 * and then trashCache, which outdates what earlier lookups built. A find starts in entryNamed with
 * the remembered answers; failing that, lookUp refreshes the namespace's hash table, probes it and
 * goes on to the parent. Active packages hang off a base namespace by mNext, newest last, and
 * shadow its own entries when the table is filled. The lists, allocators and package order are
 * shared process-wide through one NamespaceState.
 */
#include "console/consoleInternal.h"

#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/engineAPI.h"
#include "console/stringStack.h"
#include "core/strings/stringFunctions.h"
#include "core/util/chunkedHashTable.h"
#include "core/util/dataChunker.h"
#include "platform/platformAssert.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// Formatting a null pointer with %s is undefined, so usageLine passes an entry's name through here
// first.
const char* nonNullText(const char* text)
{
   return text ? text : "";
}
} // namespace

namespace
{
/// The bucket hash of a key of two pointers: each multiplied by an odd constant, so that the middle
/// bits that tell addresses apart reach the low bits the bucket takes (a byte hash of the pair took
/// some 230 instructions a lookup, at every function and method registered at start-up).
inline U32 hashPointerPair(const void* first, const void* second)
{
   // Two different multipliers keep the order of the pair in the hash: (a, b) and (b, a) differ,
   // and two equal pointers do not cancel to zero.
   const U64 mixed = U64(reinterpret_cast<uintptr_t>(first)) * 0x9E3779B97F4A7C15ull ^
                     U64(reinterpret_cast<uintptr_t>(second)) * 0xC2B2AE3D27D4EB4Full;
   // Folding the upper half in lets the better mixed high bits of the products affect the low
   // ones.
   return U32(mixed >> 32) ^ U32(mixed);
}

// Identifies a namespace by the addresses of its interned texts, so equal text that was not
// interned does not match. A plain namespace has a null package, and the global one has both null.
struct NamespaceKey
{
   StringTableEntry name;
   StringTableEntry package;
   bool operator==(const NamespaceKey& other) const = default;
};

struct NamespaceKeyHash
{
   U32 operator()(const NamespaceKey& key) const { return hashPointerPair(key.name, key.package); }
};

/// A namespace's own entry of one name.
struct LocalEntryKey
{
   const Namespace* ns;
   StringTableEntry name;
   bool operator==(const LocalEntryKey& other) const = default;
};

struct LocalEntryKeyHash
{
   U32 operator()(const LocalEntryKey& key) const { return hashPointerPair(key.ns, key.name); }
};

// What all namespaces share. Shutdown empties the list but leaves the map and the allocators, so a
// namespace made earlier can still be found by its key afterwards.
struct NamespaceState
{
   bool initialized = false;
   Namespace* global = nullptr;
   // Filled by create alone; findExisting reads it, and nothing here takes a namespace out again.
   ChunkedHashTable<NamespaceKey, Namespace*, NamespaceKeyHash> map{512};
   /// Every namespace's own entries by name, so that defining a function finds the entry it
   /// replaces without walking the namespace's list. Only removeFunction takes an entry out.
   ChunkedHashTable<LocalEntryKey, NamespaceEntry*, LocalEntryKeyHash> localEntries{4096};
   // In order of creation. Package switching, isPackage and shutdown walk it.
   Vector<Namespace*> list;
   // Oldest activation first, without gaps: deactivatePackage moves the later ones down.
   StringTableEntry activePackages[Namespace::MaxActivePackages] = {};
   U32 numActivePackages = 0;
   StringTableEntry rootPackage = nullptr;
   // Holds the namespaces' hash tables and nothing else, so that trashCache can drop them all at
   // once.
   DataChunker cacheAllocator{DataChunker::DefaultChunkSize};
   // Holds the namespaces and their entries. They stay put for the life of the state, which lets
   // tables, remembered answers and callers keep plain pointers to them.
   DataChunker namespaceAllocator{DataChunker::DefaultChunkSize};
   // This counter and the next run on through a shutdown, so a generated name is not handed out
   // twice until the number wraps.
   U32 callbackCounter = 0;
   U32 groupCounter = 0;

   // The namespaces live in namespaceAllocator's blocks, which go back without running their
   // destructors: what a namespace took for itself is given back first.
   ~NamespaceState()
   {
      for (auto& node : map)
         node.value->forgetRemembered();
   }
};

// Constructed at the first call, so a static initialiser of another source file that registers a
// function finds the state ready whatever the order of initialisation.
NamespaceState& state()
{
   static NamespaceState s;
   return s;
}

// Results of integer, float and bool callbacks.
char gResultBuffer[32];

// The table sizes are odd rather than powers of two, hence the remainder instead of a mask. A size
// of zero would divide by zero; probe checks for it and buildHashTable passes at least 1.
U32 slotOf(StringTableEntry name, U32 size)
{
   // Interned names lie close together in the intern table's blocks: a multiplication spreads the
   // bits in which their addresses differ, so that the probes do not depend on where they fell.
   return U32((U64(reinterpret_cast<uintptr_t>(name)) * 0x9E3779B97F4A7C15ull) >> 32) % size;
}

using GlobalIntern::intern;

const size_t NumberedNameSize = 1024;

/// The interned "<name>_<number><suffix>", cut at the buffer's size as a bounded print would. Joined
/// by hand: every script callback's entry is named so at start-up, and a formatted print took some
/// 1,000 instructions a name.
StringTableEntry numberedName(char (&buffer)[NumberedNameSize], const char* name, U32 number,
                              const char* suffix)
{
   // A U32 has at most 10 digits, so the conversion cannot run out of room and its error code
   // needs no check. No terminator is written; the length comes from the returned end.
   char digits[16];
   const char* digitsEnd = std::to_chars(digits, digits + sizeof(digits), number).ptr;
   size_t used = 0;
   const auto append = [&](const char* text, size_t length)
   {
      // One byte stays back for the terminator. As used never passes sizeof(buffer) - 1, the
      // unsigned subtraction cannot wrap; once the buffer is full, later pieces are cut to
      // nothing.
      length = std::min(length, sizeof(buffer) - 1 - used);
      std::memcpy(buffer + used, text, length);
      used += length;
   };
   const char* shownName = name ? name : "(null)";
   append(shownName, std::strlen(shownName));
   append("_", 1);
   append(digits, size_t(digitsEnd - digits));
   append(suffix, std::strlen(suffix));
   buffer[used] = 0;
   // Names are made during start-up, possibly before anything else has asked for the intern table.
   InternTable::createGlobal();
   return gInternTable->internBytes(buffer, U32(used));
}
} // namespace

// --- entries ---

void NamespaceEntry::clear()
{
   // Gives back the hold that addFunction took with acquireCode. Nulling the pointer keeps a
   // second clear from releasing it twice.
   if (mCode)
   {
      const Con::ScriptRuntimeHooks& hooks = Con::scriptRuntimeHooks();
      if (hooks.releaseCode)
         hooks.releaseCode(mCode);
      mCode = nullptr;
   }
   // The usage text of a script function is dropped along with its code; entries of other types
   // keep theirs until it is overwritten.
   if (mType == ConsoleFunctionType)
      mUsage = nullptr;
   // Whatever is defined in its place next (a script function) may change the texts it is given.
   mReadsTextsOnly = false;
   mQuietChange = 0;
   mMayPrint = false;
   mNeverWhole = false;
}

// One table for all entries, filled from the front without gaps, so an entry needs a single byte
// to name its check instead of a pointer.
QuietChangeCheck NamespaceEntry::sQuietChangeChecks[MaxQuietChangeChecks] = {};

// Finds the check in the shared table or adds it at the first free place, and stores the place
// plus one, since 0 means no check. The first check registered gives 1, a second one 2, and
// registering the first again gives 1.
void NamespaceEntry::setQuietChangeCheck(QuietChangeCheck check)
{
   mQuietChange = 0;
   if (!check)
      return;
   U32 place = 0;
   while (place < MaxQuietChangeChecks && sQuietChangeChecks[place] && sQuietChangeChecks[place] != check)
      place++;
   AssertFatal(place < MaxQuietChangeChecks, "NamespaceEntry: too many quiet change checks");
   // Where the assertion is compiled out, a full table leaves the entry without a check.
   if (place >= MaxQuietChangeChecks)
      return;
   sQuietChangeChecks[place] = check;
   mQuietChange = U8(place + 1);
}

// The usage text if there is one, otherwise a sentence made from the argument limits. A method
// with limits 3 and 4 has least = 1 and most = 2, giving "takes 1 to 2 arguments".
String NamespaceEntry::usageLine() const
{
   if (mUsage && mUsage[0])
      return String(mUsage);
   // The limits count the name, and for a method the object as well.
   const bool method = mNamespace && mNamespace->mName;
   const S32 skipped = method ? 2 : 1;
   const S32 least = mMinArgs > skipped ? mMinArgs - skipped : 0;
   // An upper limit of 0 means no limit and becomes -1. That cannot equal least, which is at least
   // 0, so the exact-count case below does not catch it.
   const S32 most = mMaxArgs ? mMaxArgs - skipped : -1;
   String name = method ? String::formatted("%s::%s", mNamespace->mName, nonNullText(mFunctionName))
                        : String(nonNullText(mFunctionName));
   if (most == least)
      return most == 0
                 ? String::formatted("%s() takes no arguments", name.chars())
                 : String::formatted("%s() takes %d argument%s", name.chars(), most, most == 1 ? "" : "s");
   if (most < 0)
      return String::formatted("%s() takes at least %d argument%s", name.chars(), least,
                               least == 1 ? "" : "s");
   return String::formatted("%s() takes %d to %d arguments", name.chars(), least, most);
}

// Runs the entry with argv[0] as the name, so argc counts it. A script function goes straight to
// the runtime's hook; the tools-only and argument checks below apply to the other types. A refused
// call logs its reason and returns an empty string, not null.
const char* NamespaceEntry::execute(S32 argc, const char** argv, ExprEvalState* evalState)
{
   if (mType == ConsoleFunctionType)
   {
      const Con::ScriptRuntimeHooks& hooks = Con::scriptRuntimeHooks();
      // An offset of 0 marks a declaration without a body, which does nothing when called.
      if (mFunctionOffset == 0 || !hooks.callScriptFunction)
         return "";
      return hooks.callScriptFunction(this, argc, argv);
   }

   const char* nsName = mNamespace ? mNamespace->displayName() : "";
   if (mToolOnly && !Con::isCurrentScriptToolScript())
   {
      Con::errorPrintfOfKind(ConsoleLogKindScript,
                             "%s::%s - attempting to call tools only function from outside of tools", nsName,
                             mFunctionName);
      return "";
   }

   // A limit of 0 is not checked. With limits 2 and 3, a call with one or two arguments after the
   // name passes, since argc is then 2 or 3.
   if ((mMinArgs && argc < mMinArgs) || (mMaxArgs && argc > mMaxArgs))
   {
      Con::warnPrintfOfKind(ConsoleLogKindScript, "%s::%s - wrong number of arguments.", nsName,
                            mFunctionName);
      Con::warnPrintfOfKind(ConsoleLogKindScript, "usage: %s", usageLine().chars());
      return "";
   }

   // Plain functions may be called without an evaluation state; their callback then receives a
   // null object.
   SimObject* object = evalState ? evalState->thisObject : nullptr;
   switch (mType)
   {
   case StringCallbackType:
      return cb.mStringCallbackFunc(object, argc, argv);
   case IntCallbackType:
      std::snprintf(gResultBuffer, sizeof(gResultBuffer), "%d", cb.mIntCallbackFunc(object, argc, argv));
      return gResultBuffer;
   case FloatCallbackType:
      // %g keeps six significant digits: 1234567 comes back as 1.23457e+06.
      std::snprintf(gResultBuffer, sizeof(gResultBuffer), "%g", cb.mFloatCallbackFunc(object, argc, argv));
      return gResultBuffer;
   case BoolCallbackType:
      std::snprintf(gResultBuffer, sizeof(gResultBuffer), "%d",
                    cb.mBoolCallbackFunc(object, argc, argv) ? 1 : 0);
      return gResultBuffer;
   case VoidCallbackType:
      cb.mVoidCallbackFunc(object, argc, argv);
      return "";
   default:
      return "";
   }
}

// --- parents ---

bool Namespace::setParent(Namespace* parent)
{
   if (mParent && mParent != parent)
   {
      Con::errorPrintf("Error: cannot change namespace parent linkage of %s from %s to %s.", displayName(),
                       mParent->displayName(), parent ? parent->displayName() : "");
      return false;
   }
   if (mParent != parent)
      noteParentChange();
   mParent = parent;
   return true;
}

// Null for expectedParent unlinks from whichever parent there is. A namespace that has no parent
// counts as unlinked already and succeeds.
bool Namespace::unlinkClass(Namespace* expectedParent)
{
   if (expectedParent && mParent && mParent != expectedParent)
   {
      Con::errorPrintf("Namespace::unlinkClass - cannot unlink namespace parent linkage for %s for %s.",
                       displayName(), mParent->displayName());
      return false;
   }
   if (mParent)
      noteParentChange();
   mParent = nullptr;
   return true;
}

void Namespace::noteParentChange()
{
   // Every answer kept under an older count is outdated already; one kept under this count depends on
   // this parent only where its lookup went through here, which marked this namespace.
   if (mSeenAt == sChangeCount)
      noteLinkChange();
}

// --- lookup tables ---

void Namespace::getNamespaceList(Namespace** list, U32* count)
{
   U32 n = 0;
   auto append = [&](Namespace* ns)
   {
      AssertFatal(n < MaxNamespaceList, "Namespace list too long!");
      if (n < MaxNamespaceList)
         list[n++] = ns;
   };

   // For a package's namespace, mParent leads to the packages activated before it and ends at the
   // root copy, so the walk already goes from newest to oldest.
   if (mPackage)
   {
      for (Namespace* walk = this; walk && walk->mPackage; walk = walk->mParent)
         append(walk);
   }
   else if (mNext)
   {
      // Newest package first, back to the root copy that stands for this namespace's own entries.
      Namespace* chain[MaxNamespaceList];
      U32 chainLength = 0;
      for (Namespace* walk = mNext; walk && chainLength < MaxNamespaceList; walk = walk->mNext)
         chain[chainLength++] = walk;
      while (chainLength > 0)
         append(chain[--chainLength]);
   }
   else
      append(this);
   *count = n;
}

// Brings the table up to the current sequence. It must run before mHashTable is read, because
// trashCache releases the tables' memory and leaves the old pointers in place.
void Namespace::buildHashTable()
{
   if (mHashSequence == sTableSequence)
      return;
   NamespaceState& s = state();

   // A namespace without entries or packages takes no table: a null one sends lookUp to the
   // nearest ancestor that has one. Without a parent it still gets a table of one empty slot, so
   // an ancestor search ends at the top at the latest.
   if (!mEntryList && !mNext && mParent)
   {
      mParent->buildHashTable();
      mHashTable = nullptr;
      mHashSize = 0;
      mHashSequence = sTableSequence;
      return;
   }

   // The base's list may have grown or lost its head since the last build. The root copy must get
   // it before the counts are added up, or the table would be sized and filled from the old list.
   if (mNext && mNext->mPackage == s.rootPackage)
   {
      mNext->mEntryList = mEntryList;
      mNext->mEntryCount = mEntryCount;
   }

   Namespace* list[MaxNamespaceList];
   U32 count = 0;
   getNamespaceList(list, &count);

   U32 total = 0;
   for (U32 i = 0; i < count; i++)
      total += list[i]->mEntryCount;
   // At most half full: a name a namespace lacks (most finds go on to a parent) ends at an empty
   // slot within a few probes.
   const U32 size = 2 * total + 1;

   // Three entries give 7 slots. An empty slot is a null pointer, hence the clearing; the memory
   // is not freed singly but goes with the next trashCache.
   mHashTable = static_cast<Entry**>(s.cacheAllocator.allocBytes(size * sizeof(Entry*)));
   std::memset(mHashTable, 0, size * sizeof(Entry*));
   mHashSize = size;

   // Earlier namespaces of the list shadow later ones.
   for (U32 i = 0; i < count; i++)
      for (Entry* entry = list[i]->mEntryList; entry; entry = entry->mNext)
      {
         // Linear probing: a slot taken by another name moves the search on by one, past the end
         // to 0. Meeting the same name ends it and leaves the stronger entry in place.
         U32 index = slotOf(entry->mFunctionName, size);
         while (mHashTable[index] && mHashTable[index]->mFunctionName != entry->mFunctionName)
            index = (index + 1) % size;
         if (!mHashTable[index])
            mHashTable[index] = entry;
      }

   mHashSequence = sTableSequence;
}

// Looks in this table alone, without parents. Names are compared by address, so the name has to be
// interned.
NamespaceEntry* Namespace::probe(StringTableEntry name) const
{
   if (!mHashTable || mHashSize == 0)
      return nullptr;
   U32 start = slotOf(name, mHashSize);
   U32 index = start;
   while (mHashTable[index])
   {
      if (mHashTable[index]->mFunctionName == name)
         return mHashTable[index];
      index = (index + 1) % mHashSize;
      // Back at the start means there was no empty slot; without this test a full table would be
      // searched forever.
      if (index == start)
         break;
   }
   return nullptr;
}

// The nearest ancestor with a table of its own, passing over those that have no entries. The ones
// passed over are marked as seen too: giving one of them another parent would change the answer.
NamespaceEntry** Namespace::findAncestorTable(Namespace** tableOwner)
{
   for (Namespace* walk = mParent; walk; walk = walk->mParent)
   {
      walk->noteSeen();
      walk->buildHashTable();
      if (walk->mHashTable)
      {
         *tableOwner = walk;
         return walk->mHashTable;
      }
   }
   return nullptr;
}

namespace
{
/// The first place of an interned name in a table of remembered answers (its mask applied after).
inline U32 rememberedHash(StringTableEntry name)
{
   return U32((reinterpret_cast<uintptr_t>(name) * 0x9E3779B97F4A7C15ull) >> 32);
}

/// The most places a namespace's remembered answers take: past half of them, they start again.
const U32 RememberedPlacesLimit = 1024;
} // namespace

// The fast way in. A remembered null entry is an answer as well: the name is known not to exist,
// and the parents are not searched again.
NamespaceEntry* Namespace::entryNamed(StringTableEntry name)
{
   // An older count means the places may hold outdated answers. A null name cannot be kept, as
   // null marks an empty place; at most half the places are taken, so the loop meets an empty one.
   if (mRememberedChange == sChangeCount && mRemembered && name)
      for (U32 index = rememberedHash(name) & mRememberedMask;; index = (index + 1) & mRememberedMask)
      {
         const Remembered& place = mRemembered[index];
         if (place.name == name)
            return place.entry;
         if (!place.name)
            break;
      }
   return lookUpAndRemember(name);
}

NamespaceEntry* Namespace::lookUpAndRemember(StringTableEntry name)
{
   Entry* found = lookUp(name);
   if (name)
      remember(name, found);
   return found;
}

// The slow way. If C is empty and its parent B has entries, owner becomes B and its table is
// probed. On a miss the search goes on through entryNamed of B's parent, so that namespace
// remembers its answer too and serves other children from it.
NamespaceEntry* Namespace::lookUp(StringTableEntry name)
{
   sTableLookups++;
   noteSeen();
   Namespace* owner = this;
   buildHashTable();
   if (!mHashTable && mParent && !findAncestorTable(&owner))
      return nullptr;

   Entry* found = owner->probe(name);
   if (!found && owner->mParent)
      return owner->mParent->entryNamed(name);
   return found;
}

void Namespace::remember(StringTableEntry name, Entry* entry)
{
   // Building the tables may raise the count: the answer is kept under the count it was found at.
   noteSeen();
   if (mRememberedChange != sChangeCount)
   {
      // Answers from an older count are wiped together, but the places are kept at the size they
      // had grown to.
      mRememberedChange = sChangeCount;
      mRememberedCount = 0;
      if (mRemembered)
         std::memset(mRemembered, 0, (mRememberedMask + 1) * sizeof(Remembered));
   }
   // At most half the places are used: 8 places take four answers, and the fifth makes (4 + 1) * 2
   // = 10 > 8 and doubles them to 16. The size stays a power of two, which the mask needs.
   if (!mRemembered || (mRememberedCount + 1) * 2 > mRememberedMask + 1)
   {
      const U32 places = mRemembered ? (mRememberedMask + 1) * 2 : 8;
      Remembered* const old = mRemembered;
      const U32 oldPlaces = mRemembered ? mRememberedMask + 1 : 0;
      if (places > RememberedPlacesLimit)
      {
         // Some program asks for ever new names: the answers start again in the same places.
         std::memset(mRemembered, 0, oldPlaces * sizeof(Remembered));
         mRememberedCount = 0;
      }
      else
      {
         // Zeroed memory is required, since a null name marks a free place.
         mRemembered = static_cast<Remembered*>(std::calloc(places, sizeof(Remembered)));
         mRememberedMask = places - 1;
         mRememberedCount = 0;
         // The mask has changed, so the old answers are placed anew. They fill at most a quarter
         // of the new places, so these inner calls do not grow the table again.
         for (U32 i = 0; i < oldPlaces; i++)
            if (old[i].name)
               remember(old[i].name, old[i].entry);
         std::free(old);
      }
   }
   U32 index = rememberedHash(name) & mRememberedMask;
   while (mRemembered[index].name && mRemembered[index].name != name)
      index = (index + 1) & mRememberedMask;
   if (!mRemembered[index].name)
      mRememberedCount++;
   mRemembered[index] = Remembered{name, entry};
}

// Called by shutdown and again when the state is destroyed; the null pointer makes the second call
// do nothing and sends entryNamed to the slow way.
void Namespace::forgetRemembered()
{
   std::free(mRemembered);
   mRemembered = nullptr;
   mRememberedMask = 0;
   mRememberedCount = 0;
}

// Finds the entry that the visible one overrides. The search starts above the namespace that
// defines the visible entry, not above this one: if C inherits a function from B and B's parent is
// A, the answer is A's. For a package's function the next step is the package activated before it
// or the root copy, which leads to the overridden original.
NamespaceEntry* Namespace::parentEntryNamed(StringTableEntry name)
{
   Entry* visible = entryNamed(name);
   if (!visible || !visible->mNamespace)
      return nullptr;
   visible->mNamespace->noteSeen();
   for (Namespace* walk = visible->mNamespace->mParent; walk; walk = walk->mParent)
   {
      walk->noteSeen();
      walk->buildHashTable();
      if (!walk->mHashTable)
         continue;
      if (Entry* found = walk->probe(name))
         return found;
   }
   return nullptr;
}

// Adds the visible entries of this namespace and its ancestors. Nearer ones come first and block
// later ones of the same name; names the caller has already put in seenNames are left out as well.
// Sorting covers the whole vector, including what it held before.
void Namespace::getEntryList(Vector<Entry*>* entries, Vector<StringTableEntry>* seenNames, bool sort)
{
   for (Namespace* walk = this; walk; walk = walk->mParent)
   {
      walk->noteSeen();
      walk->buildHashTable();
      for (U32 i = 0; i < walk->mHashSize; i++)
      {
         Entry* entry = walk->mHashTable[i];
         if (entry && !seenNames->contains(entry->mFunctionName))
         {
            seenNames->push_back(entry->mFunctionName);
            entries->push_back(entry);
         }
      }
   }
   if (sort)
      entries->sort([](Entry* const* a, Entry* const* b)
                    { return compareTextNoCase((*a)->mFunctionName, (*b)->mFunctionName); });
}

const char* Namespace::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   // Candidates come from this namespace and every ancestor, so methods of parent classes complete
   // too.
   TabCompletionChooser chooser(prevText, baseLen, forward);
   for (Namespace* walk = this; walk; walk = walk->mParent)
   {
      walk->noteSeen();
      walk->buildHashTable();
      for (U32 i = 0; i < walk->mHashSize; i++)
      {
         Entry* entry = walk->mHashTable[i];
         // Types below ConsoleFunctionType are not offered. A name that overrides an ancestor's is
         // handed to the chooser once for each table holding it.
         if (entry && entry->mType >= NamespaceEntry::ConsoleFunctionType)
            chooser.consider(entry->mFunctionName);
      }
   }
   return chooser.best();
}

// --- entries of a namespace ---

NamespaceEntry* Namespace::createLocalEntry(StringTableEntry name)
{
   NamespaceState& s = state();
   Entry** indexed = nullptr;
   // A package's root copy shares its base's list (buildHashTable hands it over): it is searched.
   if (mPackage && mPackage == s.rootPackage)
   {
      for (Entry* walk = mEntryList; walk; walk = walk->mNext)
         if (walk->mFunctionName == name)
         {
            walk->clear();
            return walk;
         }
   }
   else
   {
      // One probe finds the entry the name replaces or makes the place of the new one.
      auto [node, added] = s.localEntries.insertUnique(LocalEntryKey{this, name}, nullptr);
      if (!added)
      {
         node->value->clear();
         return node->value;
      }
      // The new node holds null for now. It is filled at the end, with no other insertion in
      // between that could move it.
      indexed = &node->value;
   }

   Entry* entry = new (s.namespaceAllocator.allocBytes(sizeof(Entry))) Entry();
   entry->mNamespace = this;
   entry->mFunctionName = name;
   entry->mPackage = mPackage;
   // New entries go to the front; addGroupBoundary relies on that. The count must match the list,
   // because buildHashTable sizes its table by it.
   entry->mNext = mEntryList;
   mEntryList = entry;
   mEntryCount++;
   if (indexed)
      *indexed = entry;
   return entry;
}

// The common part of the commands below. The caller then sets the member of cb that matches kind,
// as execute picks the callback by mType. The limits are kept in 16 bits.
NamespaceEntry* Namespace::addCallbackEntry(StringTableEntry name, S32 kind, const char* usage, S32 minArgs,
                                            S32 maxArgs, bool toolOnly, ConsoleFunctionHeader* header)
{
   Entry* entry = createLocalEntry(name);
   trashCache();
   entry->mHeader = header;
   entry->mMinArgs = S16(minArgs);
   entry->mMaxArgs = S16(maxArgs);
   entry->mUsage = usage;
   entry->mToolOnly = toolOnly;
   entry->mType = kind;
   return entry;
}

// The callback's text reaches the caller of execute as it is, without a copy.
NamespaceEntry* Namespace::addStringCommand(StringTableEntry name, StringCallback callback, const char* usage,
                                            S32 minArgs, S32 maxArgs, bool toolOnly,
                                            ConsoleFunctionHeader* header)
{
   Entry* entry =
       addCallbackEntry(name, Entry::StringCallbackType, usage, minArgs, maxArgs, toolOnly, header);
   entry->cb.mStringCallbackFunc = callback;
   return entry;
}

NamespaceEntry* Namespace::addIntCommand(StringTableEntry name, IntCallback callback, const char* usage,
                                         S32 minArgs, S32 maxArgs, bool toolOnly,
                                         ConsoleFunctionHeader* header)
{
   Entry* entry = addCallbackEntry(name, Entry::IntCallbackType, usage, minArgs, maxArgs, toolOnly, header);
   entry->cb.mIntCallbackFunc = callback;
   return entry;
}

NamespaceEntry* Namespace::addFloatCommand(StringTableEntry name, FloatCallback callback, const char* usage,
                                           S32 minArgs, S32 maxArgs, bool toolOnly,
                                           ConsoleFunctionHeader* header)
{
   Entry* entry = addCallbackEntry(name, Entry::FloatCallbackType, usage, minArgs, maxArgs, toolOnly, header);
   entry->cb.mFloatCallbackFunc = callback;
   return entry;
}

// A call yields an empty string once the callback has run.
NamespaceEntry* Namespace::addVoidCommand(StringTableEntry name, VoidCallback callback, const char* usage,
                                          S32 minArgs, S32 maxArgs, bool toolOnly,
                                          ConsoleFunctionHeader* header)
{
   Entry* entry = addCallbackEntry(name, Entry::VoidCallbackType, usage, minArgs, maxArgs, toolOnly, header);
   entry->cb.mVoidCallbackFunc = callback;
   return entry;
}

// The result reaches scripts as the text 1 or 0.
NamespaceEntry* Namespace::addBoolCommand(StringTableEntry name, BoolCallback callback, const char* usage,
                                          S32 minArgs, S32 maxArgs, bool toolOnly,
                                          ConsoleFunctionHeader* header)
{
   Entry* entry = addCallbackEntry(name, Entry::BoolCallbackType, usage, minArgs, maxArgs, toolOnly, header);
   entry->cb.mBoolCallbackFunc = callback;
   return entry;
}

// Removes a script function that belongs to this very namespace; other entries, null included, are
// left alone. The entry's memory stays, marked invalid, so a pointer still held elsewhere does not
// dangle.
void Namespace::removeFunction(Entry* entry)
{
   if (!entry || entry->mNamespace != this || entry->mType != Entry::ConsoleFunctionType)
      return;
   // Walking the links rather than the entries lets the head be taken out the same way as one in
   // the middle.
   for (Entry** link = &mEntryList; *link; link = &(*link)->mNext)
      if (*link == entry)
      {
         *link = entry->mNext;
         mEntryCount--;
         break;
      }
   // Left in the index, the entry would be found by the next definition of this name and reused
   // although it is no longer in the list.
   state().localEntries.erase(LocalEntryKey{this, entry->mFunctionName});
   entry->clear();
   entry->mType = Entry::InvalidFunctionType;
   trashCache();
}

// Defines or redefines a script function. The entry holds on to the code through acquireCode until
// clear releases it; null code takes no hold.
void Namespace::addFunction(StringTableEntry name, CodeBlock* code, U32 functionOffset, const char* usage,
                            U32 lineNumber)
{
   Entry* entry = createLocalEntry(name);
   trashCache();
   entry->mUsage = usage;
   const Con::ScriptRuntimeHooks& hooks = Con::scriptRuntimeHooks();
   if (code && hooks.acquireCode)
      hooks.acquireCode(code);
   entry->mCode = code;
   entry->mFunctionOffset = functionOffset;
   entry->mNeverWhole = false;
   entry->mFunctionLineNumber = lineNumber;
   entry->mType = Entry::ConsoleFunctionType;
}

// Records a callback that scripts may define, for its description rather than to be called. The
// running number keeps equal callback names apart, as in onAdd_12_cb.
void Namespace::addScriptCallback(const char* callbackName, const char* usage, ConsoleFunctionHeader* header)
{
   char name[NumberedNameSize];
   Entry* entry = createLocalEntry(numberedName(name, callbackName, state().callbackCounter++, "_cb"));
   trashCache();
   entry->mUsage = usage;
   entry->mHeader = header;
   entry->mType = Entry::ScriptCallbackType;
   // Limits below zero turn a call away: -3 is not 0 and argc is greater, so execute reports a
   // wrong number of arguments before it looks at the type.
   entry->mMinArgs = -2;
   entry->mMaxArgs = -3;
   entry->cb.mCallbackName = callbackName;
}

void Namespace::addGroupBoundary(const char* groupName, const char* usage)
{
   // Has to be read before createLocalEntry, which puts the marker itself at the head of the list.
   // A boundary without a usage repeats that of the entry before it.
   const char* lastUsage = mEntryList ? mEntryList->mUsage : nullptr;
   char name[NumberedNameSize];
   Entry* entry = createLocalEntry(numberedName(name, groupName, state().groupCounter++, ""));
   trashCache();
   entry->mType = Entry::GroupMarker;
   entry->mMinArgs = -1;
   entry->mMaxArgs = -2;
   entry->mUsage = usage ? usage : lastUsage;
   entry->cb.mGroupName = groupName;
}

// Frees the old text if the namespace owned it. The new one is taken as not owned, so it must
// outlive its use here, and an owner's flag has to be set after this call.
void Namespace::setUsage(const char* usage)
{
   if (mCleanUpUsage)
      std::free(const_cast<char*>(mUsage));
   mUsage = usage;
   mCleanUpUsage = false;
}

// --- process-wide state ---

Namespace* Namespace::create(StringTableEntry name, StringTableEntry package)
{
   NamespaceState& s = state();
   Namespace* ns = new (s.namespaceAllocator.allocBytes(sizeof(Namespace))) Namespace();
   ns->mName = name;
   ns->mPackage = package;
   s.map.insertUnique(NamespaceKey{name, package}, ns);
   // Grows by a fixed step of 4096 pointers instead of leaving it to the vector.
   if (s.list.size() == s.list.capacity())
      s.list.reserve(s.list.capacity() + 4096);
   s.list.push_back(ns);
   return ns;
}

// Repeated calls do nothing until a shutdown. After one, the global namespace is still in the map
// and is taken up again instead of being made anew.
void Namespace::init()
{
   NamespaceState& s = state();
   if (s.initialized)
      return;
   s.initialized = true;
   s.rootPackage = intern("$NSROOT");
   if (auto* node = s.map.find(NamespaceKey{nullptr, nullptr}))
      s.global = node->value;
   else
      s.global = create(nullptr, nullptr);
}

// Releases the script code and owned usage texts, so the runtime's releaseCode hook must still
// work when it runs.
void Namespace::shutdown()
{
   NamespaceState& s = state();
   for (Namespace* ns : s.list)
   {
      ns->forgetRemembered();
      // A root copy's list is its base's own, which is cleared through the base.
      if (ns->mPackage == s.rootPackage)
         continue;
      for (Entry* entry = ns->mEntryList; entry; entry = entry->mNext)
         entry->clear();
      ns->setUsage(nullptr);
   }
   s.list.clear();
   s.initialized = false;
   trashCache();
}

Namespace* Namespace::global()
{
   init();
   return state().global;
}

// Both names must be interned, or a second namespace would be made for the same text.
Namespace* Namespace::obtain(StringTableEntry name, StringTableEntry package)
{
   init();
   if (!name && !package)
      return state().global;
   if (Namespace* existing = findExisting(name, package))
      return existing;
   return create(name, package);
}

// Unlike obtain, this neither creates a namespace nor calls init.
Namespace* Namespace::findExisting(StringTableEntry name, StringTableEntry package)
{
   auto* node = state().map.find(NamespaceKey{name, package});
   return node ? node->value : nullptr;
}

const Vector<Namespace*>& Namespace::namespaceList()
{
   return state().list;
}

// Tables built for an older sequence are stale; namespaces start at 0, so start above it.
U32 Namespace::sChangeCount = 1;
U32 Namespace::sTableSequence = 1;
// Counts the runs of lookUp, the finds that remembered answers did not serve.
U32 Namespace::sTableLookups = 0;

// To be called after a change to the entries or the package chains. The first count outdates
// remembered answers, the second the hash tables. Remembered answers have memory of their own,
// which remember wipes when it next runs.
void Namespace::trashCache()
{
   NamespaceState& s = state();
   sChangeCount++;
   sTableSequence++;
   s.cacheAllocator.releaseBlocks(false);
}

// --- packages ---

void Namespace::linkPackageNamespace(Namespace* base, Namespace* packageNamespace)
{
   if (!base->mNext)
   {
      Namespace* root = obtain(base->mName, state().rootPackage);
      root->mClassRep = base->mClassRep;
      base->mNext = root;
   }
   Namespace* last = base;
   for (Namespace* walk = base->mNext; walk; walk = walk->mNext)
   {
      if (walk == packageNamespace)
         return;
      last = walk;
   }
   last->mNext = packageNamespace;
   packageNamespace->mParent = last;
   packageNamespace->mNext = nullptr;
}

// Closes the gap in both directions: taking A out of root -> A -> B leaves root -> B with root as
// B's parent. The root copy stays on the base for the next activation.
void Namespace::unlinkPackageNamespace(Namespace* packageNamespace)
{
   Namespace* base = findExisting(packageNamespace->mName, nullptr);
   for (Namespace* walk = base; walk; walk = walk->mNext)
      if (walk->mNext == packageNamespace)
      {
         walk->mNext = packageNamespace->mNext;
         if (packageNamespace->mNext)
            packageNamespace->mNext->mParent = walk;
         break;
      }
   packageNamespace->mParent = nullptr;
   packageNamespace->mNext = nullptr;
}

void Namespace::activatePackage(StringTableEntry name)
{
   NamespaceState& s = state();
   if (s.numActivePackages == MaxActivePackages)
   {
      Con::normalPrintf("ActivatePackage(%s) failed - Max package limit reached: %d", name ? name : "",
                        S32(MaxActivePackages));
      return;
   }
   if (!name)
      return;
   for (U32 i = 0; i < s.numActivePackages; i++)
      if (s.activePackages[i] == name)
         return;

   trashCache();
   // Linking may add root copies to the list; they never belong to the package.
   for (U32 i = 0; i < s.list.size(); i++)
   {
      Namespace* ns = s.list[i];
      if (ns->mPackage == name)
         linkPackageNamespace(obtain(ns->mName, nullptr), ns);
   }
   // The package counts as active even if no namespace belongs to it.
   s.activePackages[s.numActivePackages++] = name;
}

void Namespace::deactivatePackage(StringTableEntry name)
{
   NamespaceState& s = state();
   U32 index = 0;
   // Null is not found either, as activatePackage does not store it, so it is ignored like a
   // package that is off.
   while (index < s.numActivePackages && s.activePackages[index] != name)
      index++;
   if (index == s.numActivePackages)
      return;
   // Moving the later names down keeps the order of activation; the count follows at the end.
   for (U32 i = index; i + 1 < s.numActivePackages; i++)
      s.activePackages[i] = s.activePackages[i + 1];

   trashCache();
   for (Namespace* ns : s.list)
      if (ns->mPackage == name)
         unlinkPackageNamespace(ns);
   s.numActivePackages--;
}

const char* Namespace::getPackageList()
{
   NamespaceState& s = state();
   // One byte for the terminator and, for each name, its length plus a separator. With no package
   // on, the result is an empty string.
   U32 size = 1;
   for (U32 i = 0; i < s.numActivePackages; i++)
      size += U32(std::strlen(s.activePackages[i])) + 1;
   char* buffer = Con::reserveReturnBuffer(size);
   buffer[0] = 0;
   for (U32 i = 0; i < s.numActivePackages; i++)
   {
      if (i > 0)
         std::strcat(buffer, " ");
      std::strcat(buffer, s.activePackages[i]);
   }
   return buffer;
}

// True for packages that are off as well: their namespaces stay in the list until shutdown.
bool Namespace::isPackage(StringTableEntry name)
{
   for (Namespace* ns : state().list)
      if (ns->mPackage == name)
         return true;
   return false;
}

U32 Namespace::activePackageCount()
{
   return state().numActivePackages;
}

// --- script functions ---

// Declarations of engine functions keep their spacing: it is part of their documented prototypes.
// clang-format off
DefineEngineFunction(activatePackage, void, ( String packageName ), ,
                     "@brief Turns a package on: its functions and methods override the ones of the same "
                     "name.\n\n"
                     "A package already on stays as it is; at most 8 can be on at once.")
{
   // Package names are compared by address, so the script's text is interned first, here and in
   // the two functions below.
   Namespace::activatePackage(intern(packageName.chars()));
}

DefineEngineFunction(deactivatePackage, void, ( String packageName ), ,
                     "@brief Turns a package off again.\n\n"
                     "The package's functions stop overriding; packages activated after it stay active.")
{
   Namespace::deactivatePackage(intern(packageName.chars()));
}

DefineEngineFunction(isPackage, bool, ( String identifier ), ,
                     "@brief Tells whether a script has defined a function in a package of that name.")
{
   return Namespace::isPackage(intern(identifier.chars()));
}

DefineEngineFunctionWithLimits(getPackageList, const char*, (), , 0, 0,
                               "@brief Lists the packages that are on, separated by spaces, the first "
                               "turned on first.")
{
   return Namespace::getPackageList();
}

DefineEngineFunctionWithLimits(backtrace, void, ( ), , 0, 0,
                               "@brief Prints the chain of script calls that led here to the console.")
{
   Con::printScriptBacktrace();
}
// clang-format on
