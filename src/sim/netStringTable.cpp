/*
 * Interns texts into a growing array of entries and hands out the entry indices as handles, each
 * kept alive by separate code and script counts. An entry is either on a hash bucket's chain or on
 * the free list, and both are linked through the same field, so it has to leave one before it
 * joins the other. Handles are checked through one test of the range and the counts, which turns
 * away zero, out-of-range and freed ones. The interpreter reaches the global table through two
 * hooks, and NetStringRef ties one code reference to an object's lifetime.
 */
#include "sim/netStringTable.h"

#include "console/scriptTags.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"

#include <cstdio>
#include <cstring>

namespace
{
NetStringTable* gTable = nullptr;

/// What the console's persistence reads of a tagged string: its text while the table holds it.
const char* taggedStringText(U32 id)
{
   return gTable ? gTable->stringAt(NetStringHandle(id)) : nullptr;
}

/// Appends 'text' at 'out' while the output (of 'size' bytes with its terminator) has room.
char* appendWithin(char* out, char* end, const char* text)
{
   while (*text && out < end)
      *out++ = *text++;
   return out;
}

/// An argument as "%n" inserts it: a tagged argument loses its tag prefix (up to its first blank).
const char* untagged(const char* argument)
{
   if (argument[0] != ScriptTags::TagByte)
      return argument;
   const char* blank = std::strchr(argument, ' ');
   return blank ? blank + 1 : "";
}
} // namespace

NetStringTable::NetStringTable() : mEntries(InitialCapacity)
{
   // Entry 0 is never used: it is the handle of no string.
   for (U32 i = 1; i < InitialCapacity; i++)
      mEntries[i].next = i + 1 < InitialCapacity ? i + 1 : EndOfFreeList;
}

void NetStringTable::createGlobal()
{
   if (!gTable)
      gTable = new NetStringTable();
   // Both hooks are set again on a repeated call, which keeps the table it finds.
   ScriptTags::setAddHook(&internTaggedString);
   ScriptTags::setTextHook(&taggedStringText);
}

void NetStringTable::destroyGlobal()
{
   // The hooks go first, so neither is left pointing at a table that is gone.
   ScriptTags::setAddHook(nullptr);
   ScriptTags::setTextHook(nullptr);
   delete gTable;
   gTable = nullptr;
}

NetStringTable* NetStringTable::global()
{
   return gTable;
}

U32 NetStringTable::bucketOf(const char* text) const
{
   // The hash ignores letter case; the comparison of texts does not.
   return hashTextNoCase(text) % BucketCount;
}

// Runs when the free list has just run out, so it may overwrite mFirstFree: 16 entries become 32,
// the new ones 16 to 31 are linked in order, and the list starts at 16.
void NetStringTable::growEntries()
{
   const U32 oldCapacity = capacity();
   mEntries.resize(oldCapacity * 2);
   for (U32 i = oldCapacity; i < capacity(); i++)
      mEntries[i].next = i + 1 < capacity() ? i + 1 : EndOfFreeList;
   mFirstFree = oldCapacity;
}

NetStringHandle NetStringTable::internString(const char* text)
{
   const U32 bucket = bucketOf(text);
   for (U32 index = mBuckets[bucket]; index; index = mEntries[index].next)
      if (std::strcmp(mEntries[index].text, text) == 0)
      {
         mEntries[index].codeReferences++;
         return index;
      }

   // The list is refilled as soon as its last entry is taken, so mFirstFree is a usable index on
   // every entry to this method.
   const U32 index = mFirstFree;
   mFirstFree = mEntries[index].next;
   if (mFirstFree == EndOfFreeList)
      growEntries();

   // Bound only after the possible growth: resizing the vector can move the entries and would
   // leave an earlier reference dangling.
   Entry& entry = mEntries[index];
   const size_t length = std::strlen(text) + 1;
   char* copy = static_cast<char*>(mTextStore.allocBytes(U32(length)));
   std::memcpy(copy, text, length);
   entry.text = copy;
   entry.codeReferences = 1;
   entry.scriptReferences = 0;
   entry.next = mBuckets[bucket];
   mBuckets[bucket] = index;

   // The entries in use also form a list by age; 0 can end it in both directions because entry 0
   // is never handed out.
   entry.older = mNewest;
   entry.newer = 0;
   if (mNewest)
      mEntries[mNewest].newer = index;
   mNewest = index;
   return index;
}

NetStringTable::Entry* NetStringTable::liveEntry(NetStringHandle handle)
{
   return isLive(handle) ? &mEntries[handle] : nullptr;
}

void NetStringTable::addReference(NetStringHandle handle)
{
   if (Entry* entry = liveEntry(handle))
      entry->codeReferences++;
}

void NetStringTable::addScriptReference(NetStringHandle handle)
{
   if (Entry* entry = liveEntry(handle))
      entry->scriptReferences++;
}

void NetStringTable::dropReference(NetStringHandle handle, bool script)
{
   Entry* entry = liveEntry(handle);
   if (!entry)
      return;
   if (script)
   {
      if (entry->scriptReferences == 0)
      {
         Con::errorPrintf("removeTaggedString failed!  Ref count is already 0 for string: %s", entry->text);
         return;
      }
      // With one script and one code reference, dropping the script one leaves 0 and 1, so the
      // entry stays; dropping the code one then frees it.
      if (--entry->scriptReferences != 0 || entry->codeReferences != 0)
         return;
   }
   else
   {
      // A code reference that is not there is never taken: the count cannot wrap around.
      if (entry->codeReferences == 0 || --entry->codeReferences != 0 || entry->scriptReferences != 0)
         return;
   }
   freeEntry(handle);
}

void NetStringTable::freeEntry(U32 index)
{
   Entry& entry = mEntries[index];
   if (entry.older)
      mEntries[entry.older].newer = entry.newer;
   if (entry.newer)
      mEntries[entry.newer].older = entry.older;
   if (mNewest == index)
      mNewest = entry.older;

   // Follows the links themselves, so the first entry of a bucket needs no special case. This must
   // precede the reuse of entry.next for the free list.
   U32* link = &mBuckets[bucketOf(entry.text)];
   while (*link != index)
      link = &mEntries[*link].next;
   *link = entry.next;

   entry.next = mFirstFree;
   entry.older = entry.newer = 0;
   entry.codeReferences = entry.scriptReferences = 0;
   mFirstFree = index;
}

const char* NetStringTable::stringAt(NetStringHandle handle) const
{
   if (handle == 0 || handle >= capacity())
      return nullptr;
   // A freed entry keeps its old text pointer, so the counts alone tell whether it is in use.
   const Entry& entry = mEntries[handle];
   return entry.codeReferences || entry.scriptReferences ? entry.text : nullptr;
}

void NetStringTable::expandTagged(NetStringHandle handle, char* buffer, U32 size, S32 argc,
                                  const char** argv) const
{
   if (size == 0)
      return;
   std::snprintf(buffer, size, "%c%u ", ScriptTags::TagByte, handle);
   char* out = buffer + std::strlen(buffer);
   // One byte is held back for the terminator. With size 4 and handle 1234 the prefix is cut to
   // the tag and "12", out equals end, and nothing more is added.
   char* const end = buffer + size - 1;
   const char* text = stringAt(handle);
   if (!text)
   {
      *appendWithin(out, end, "<NULL>") = 0;
      return;
   }
   while (*text && out < end)
   {
      if (*text != '%')
      {
         *out++ = *text++;
         continue;
      }
      const char next = text[1];
      if (next >= '1' && next <= '9')
      {
         // "%1" reads argv[0]. A number beyond argc inserts nothing, and inserted text is not
         // scanned for "%" again.
         const S32 index = next - '1';
         if (index < argc)
            out = appendWithin(out, end, untagged(argv[index]));
         text += 2;
         continue;
      }
      // "%" before any other byte stands for that byte; before the end of the text, for nothing.
      if (next == 0)
         break;
      *out++ = next;
      text += 2;
   }
   *out = 0;
}

NetStringHandle internTaggedString(const char* text)
{
   NetStringTable* table = NetStringTable::global();
   return table ? table->internString(text) : 0;
}

// --- NetStringRef -------------------------------------------------------------------------------

void NetStringRef::set(NetStringHandle handle)
{
   // The new reference is added before the old one is dropped: setting the handle already held
   // would otherwise free an entry whose only reference is this one.
   NetStringTable* table = NetStringTable::global();
   if (table && table->isLive(handle))
      table->addReference(handle);
   else
      handle = 0;
   release();
   mHandle = handle;
}

void NetStringRef::adopt(NetStringHandle handle)
{
   release();
   mHandle = handle;
}

void NetStringRef::intern(const char* text)
{
   // Interning the text already held raises its count to 2 before adopt drops it back to 1, so the
   // entry survives.
   NetStringTable* table = NetStringTable::global();
   adopt(table ? table->internString(text) : 0);
}

void NetStringRef::release()
{
   // Once the table is destroyed there is no count to drop, and the handle is just forgotten.
   NetStringTable* table = NetStringTable::global();
   if (mHandle && table)
      table->dropReference(mHandle, false);
   mHandle = 0;
}

const char* NetStringRef::text() const
{
   NetStringTable* table = NetStringTable::global();
   return table ? table->stringAt(mHandle) : nullptr;
}
