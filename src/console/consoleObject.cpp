#include "console/consoleObject.h"

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/stringStack.h"
#include "core/strings/internTableSerial.h"
#include "core/strings/stringFunctions.h"
#include "platform/moduleApi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

AbstractClassRep* AbstractClassRep::sClassLinkList = nullptr;
std::atomic<U32> AbstractClassRep::sFieldListsChanged = 0;

namespace
{
struct ClassTables
{
   Vector<AbstractClassRep*> table[AbstractClassRep::NetClassGroupsCount]
                                  [AbstractClassRep::NetClassTypesCount];
   U32 bitSize[AbstractClassRep::NetClassGroupsCount][AbstractClassRep::NetClassTypesCount] = {};
   bool initialized = false;
};

ClassTables& classTables()
{
   static ClassTables tables;
   return tables;
}

using GlobalIntern::intern;

/// The interned name of a group or array delimiter: blanks become '_', then the suffix.
StringTableEntry delimiterName(const char* name, const char* suffix)
{
   // Joined by hand: a formatted print of every group's two delimiters took a third of their cost
   // at start-up. Cut at the buffer's size, as a bounded print would.
   char buffer[1024];
   const size_t nameLength = name ? std::min(std::strlen(name), sizeof(buffer) - 1) : 0;
   const size_t suffixLength = std::min(std::strlen(suffix), sizeof(buffer) - 1 - nameLength);
   if (nameLength)
      std::memcpy(buffer, name, nameLength);
   std::memcpy(buffer + nameLength, suffix, suffixLength);
   buffer[nameLength + suffixLength] = 0;
   for (char* p = buffer; *p; p++)
      if (*p == ' ')
         *p = '_';
   return intern(buffer);
}

/// The fields of the pieces in order, appended to 'out'; their own runs lie in 'fields'.
void appendPieces(AbstractClassRep::FieldList& out, const Vector<AbstractClassRep::FieldPiece>& pieces,
                  const ConsoleField* fields)
{
   for (const AbstractClassRep::FieldPiece& piece : pieces)
   {
      if (piece.rep)
         for (const ConsoleField& field : piece.rep->fieldList())
            out.push_back(field);
      else
         for (U32 i = 0; i < piece.count; i++)
            out.push_back(fields[piece.start + i]);
   }
}

/// The list a class's initPersistFields builds, in pieces as a class's list is kept. With no pieces
/// 'fields' is the whole list (always so outside the start-up); the start-up adds other classes'
/// recorded lists as pieces instead of copying them.
struct FieldsUnderConstruction
{
   typedef AbstractClassRep::FieldPiece Piece;
   Vector<Piece> pieces;
   AbstractClassRep::FieldList fields;

   static U32 pieceSize(const Piece& piece) { return piece.rep ? piece.rep->fieldCount() : piece.count; }
   U32 size() const
   {
      if (pieces.empty())
         return fields.size();
      U32 total = 0;
      for (const Piece& piece : pieces)
         total += pieceSize(piece);
      return total;
   }
   void clear()
   {
      pieces.clear();
      fields.clear();
   }
   void append(const ConsoleField& field)
   {
      if (!pieces.empty())
      {
         if (pieces.last().rep)
            pieces.push_back(Piece{nullptr, fields.size(), 0});
         pieces.last().count++;
      }
      fields.push_back(field);
   }
   /// Another class's whole list follows.
   void appendList(const AbstractClassRep* rep)
   {
      if (pieces.empty() && !fields.empty())
         pieces.push_back(Piece{nullptr, 0, fields.size()});
      pieces.push_back(Piece{rep, 0, 0});
   }
   /// The pieces copied out into 'fields'.
   void spellOut()
   {
      if (pieces.empty())
         return;
      AbstractClassRep::FieldList whole;
      whole.reserve(size());
      appendPieces(whole, pieces, fields.address());
      fields.swap(whole);
      pieces.clear();
   }
};

FieldsUnderConstruction& underConstruction()
{
   static FieldsUnderConstruction list;
   return list;
}

void appendField(const ConsoleField& field)
{
   underConstruction().append(field);
}

ConsoleField makeField(const char* name, S32 type, U32 offset, S32 elementCount, const char* docs, U32 flags)
{
   ConsoleField field;
   field.name = intern(name);
   field.docs = docs;
   field.type = type;
   field.offset = offset;
   field.elementCount = elementCount;
   field.flags = flags;
   ConsoleBaseType* consoleType = ConsoleBaseType::lookupById(type);
   field.table = consoleType ? consoleType->enumTable() : nullptr;
   return field;
}

ConsoleField makeDelimiter(const char* name, const char* suffix, S32 kind)
{
   ConsoleField field;
   field.name = delimiterName(name, suffix);
   field.groupName = name;
   field.type = kind;
   return field;
}

/// Bits for ids 0..count, the smallest power of two not below count + 1.
U32 idBitSize(U32 count)
{
   U32 bits = 0;
   while ((U64(1) << bits) < U64(count) + 1)
      bits++;
   return bits;
}
} // namespace

bool defaultFieldSetFn(void*, void*, const char*, const char*)
{
   return true;
}

const char* defaultFieldGetFn(void*, void*, const char* value)
{
   return value;
}

const char* emptyFieldGetFn(void*, void*, const char*)
{
   return "";
}

// --- AbstractClassRep ---

AbstractClassRep::AbstractClassRep(S32* typeIdPtr, const char* typeName)
    : ConsoleBaseType(sizeof(void*), typeIdPtr, typeName)
{
}

void AbstractClassRep::init()
{
   addSceneClassToggles(this);
}

bool AbstractClassRep::isSubclassOf(const AbstractClassRep* other) const
{
   for (const AbstractClassRep* walk = this; walk; walk = walk->parentClass)
      if (walk == other)
         return true;
   return false;
}

bool AbstractClassRep::isClassNamed(const char* name) const
{
   return name && compareTextNoCase(mClassName, name) == 0;
}

U32 AbstractClassRep::sKindOfNamedWalks = 0;

bool AbstractClassRep::isKindOfNamed(const char* name) const
{
   // Two classes are named alike exactly when the list's first class of either name is the same
   // one; a class named like none of the list (or a name no class has) compares its text.
   const AbstractClassRep* named = findByName(name);
   if (named && named == mKindAsked && mKindHead == sClassLinkList && mKindSerial == internTableSerial())
      return mKindAnswer;
   sKindOfNamedWalks++;
   bool answer = false;
   for (const AbstractClassRep* walk = this; walk && !answer; walk = walk->parentClass)
   {
      const AbstractClassRep* first = walk->firstOfName();
      answer = first ? first == named : walk->isClassNamed(name);
   }
   // Only a class's answer is kept: a name no class has may be compared as text.
   if (named)
   {
      mKindAsked = named;
      mKindHead = sClassLinkList;
      mKindSerial = internTableSerial();
      mKindAnswer = answer;
   }
   return answer;
}

void AbstractClassRep::findFirstOfName() const
{
   mFirstOfName = mClassName ? lookUpByName(mClassName) : nullptr;
   mFirstOfNameHead = sClassLinkList;
   mFirstOfNameSerial = internTableSerial();
}

namespace
{
/// Classes with fewer fields are searched in order: the index would not pay.
const U32 IndexedFieldCount = 8;

} // namespace

void AbstractClassRep::buildFieldIndex(const FieldList& fields) const
{
   U32 size = 16;
   // At most a quarter full: most finds are of dynamic field names that no field has, and a miss
   // ends at the first empty slot.
   while (size < fields.size() * 4)
      size *= 2;
   mFieldIndex.setSize(size);
   for (U32 i = 0; i < size; i++)
      mFieldIndex[i] = nullptr;
   for (const ConsoleField& field : fields)
   {
      U32 slot = fieldSlot(field.name, size - 1);
      while (mFieldIndex[slot] && mFieldIndex[slot]->name != field.name)
         slot = (slot + 1) & (size - 1);
      // The first field of a name is the one found, as in a search in order.
      if (!mFieldIndex[slot])
         mFieldIndex[slot] = &field;
   }
   mFieldIndexList = fields.address();
   mFieldIndexCount = fields.size();
}

U32 AbstractClassRep::sFieldIndexChecks = 0;

const ConsoleField* AbstractClassRep::searchFields(StringTableEntry name) const
{
   // The list fieldList() follows the pieces to changes only when some class's list is set,
   // cleared or taken to be changed, so the list found is kept under that count; the list's own
   // storage and size are checked below as before.
   const U32 changes = fieldListsChanged() + 1;
   const FieldList* found = mFoundFieldList.load(std::memory_order_relaxed);
   if (!found || mFoundFieldListChanges.load(std::memory_order_relaxed) != changes)
   {
      found = &fieldList();
      mFoundFieldList.store(found, std::memory_order_relaxed);
      mFoundFieldListChanges.store(changes, std::memory_order_relaxed);
   }
   const FieldList& fields = *found;
   if (fields.size() < IndexedFieldCount)
   {
      for (const ConsoleField& field : fields)
         if (field.name == name)
            return &field;
      return nullptr;
   }
   const bool moved = mFieldIndexList != fields.address() || mFieldIndexCount != fields.size();
   if (moved)
      buildFieldIndex(fields);
   const U32 mask = mFieldIndex.size() - 1;
   if (moved || mIndexCheckedAt.load(std::memory_order_relaxed) != indexStamp(changes - 1))
   {
      sFieldIndexChecks++;
      mIndexSlots = mFieldIndex.address();
      mIndexMask = mask;
      mIndexCheckedAt.store(indexStamp(changes - 1), std::memory_order_release);
   }
   for (U32 slot = fieldSlot(name, mask); mFieldIndex[slot]; slot = (slot + 1) & mask)
      if (mFieldIndex[slot]->name == name)
         return mFieldIndex[slot];
   return nullptr;
}

U32 AbstractClassRep::fieldCount() const
{
   if (mFieldPieces.empty())
      return mOwnFields.size();
   U32 count = 0;
   for (const FieldPiece& piece : mFieldPieces)
      count += piece.rep ? piece.rep->fieldCount() : piece.count;
   return count;
}

namespace
{
/// Joins lists on their first read (a list may be read first from any thread).
std::recursive_mutex& fieldJoinLock()
{
   static std::recursive_mutex lock;
   return lock;
}
} // namespace

const AbstractClassRep::FieldList& AbstractClassRep::joinedFieldList() const
{
   // A list that is one ancestor's whole list never comes here: fieldList() follows it.
   if (!mFieldsJoined.load(std::memory_order_acquire))
   {
      std::lock_guard<std::recursive_mutex> hold(fieldJoinLock());
      if (!mFieldsJoined.load(std::memory_order_relaxed))
      {
         mJoinedFields.reserveExact(fieldCount());
         appendPieces(mJoinedFields, mFieldPieces, mOwnFields.address());
         mFieldsJoined.store(true, std::memory_order_release);
      }
   }
   return mJoinedFields;
}

void AbstractClassRep::clearFields()
{
   sFieldListsChanged.fetch_add(1, std::memory_order_relaxed);
   mFieldPieces.freeStorage();
   mOwnFields.clear();
   mJoinedFields.freeStorage();
   mFieldsJoined.store(false, std::memory_order_relaxed);
   mFieldsValidated = false;
   mFieldIndexList = nullptr;
   mIndexCheckedAt.store(0, std::memory_order_relaxed);
}

void AbstractClassRep::setFields(const FieldPiece* pieces, U32 pieceCount, const ConsoleField* fields)
{
   releaseReaders();
   clearFields();
   U32 ownCount = 0;
   U32 classPieces = 0;
   for (U32 i = 0; i < pieceCount; i++)
   {
      ownCount += pieces[i].rep ? 0 : pieces[i].count;
      classPieces += pieces[i].rep ? 1 : 0;
   }
   mOwnFields.reserveExact(ownCount);
   if (classPieces)
      mFieldPieces.reserveExact(pieceCount);
   for (U32 i = 0; i < pieceCount; i++)
   {
      const FieldPiece& piece = pieces[i];
      if (!piece.rep)
      {
         if (!piece.count)
            continue;
         if (classPieces)
            mFieldPieces.push_back(FieldPiece{nullptr, mOwnFields.size(), piece.count});
         for (U32 j = 0; j < piece.count; j++)
         {
            mOwnFields.push_back(fields[piece.start + j]);
            mFieldsValidated = mFieldsValidated || fields[piece.start + j].validator;
         }
         continue;
      }
      // A class whose list is one other class's whole list stands for that class.
      const AbstractClassRep* rep = piece.rep;
      while (rep->mFieldPieces.size() == 1 && rep->mFieldPieces[0].rep)
         rep = rep->mFieldPieces[0].rep;
      if (rep->fieldCount() == 0)
         continue;
      mFieldsValidated = mFieldsValidated || rep->mFieldsValidated;
      mFieldPieces.push_back(FieldPiece{rep, 0, 0});
      const_cast<AbstractClassRep*>(rep)->mFieldsRead = true;
   }
   // Pieces of own runs alone are the own fields as they stand.
   bool holdsClass = false;
   for (const FieldPiece& piece : mFieldPieces)
      holdsClass = holdsClass || piece.rep;
   if (!holdsClass)
      mFieldPieces.freeStorage();
}

void AbstractClassRep::spellOutFields()
{
   if (mFieldPieces.empty())
      return;
   FieldList whole;
   const FieldList& fields = fieldList();
   whole.reserveExact(fields.size());
   for (const ConsoleField& field : fields)
      whole.push_back(field);
   const bool validated = mFieldsValidated;
   clearFields();
   mOwnFields.swap(whole);
   mFieldsValidated = validated;
}

void AbstractClassRep::releaseReaders()
{
   if (!mFieldsRead)
      return;
   for (AbstractClassRep* walk = sClassLinkList; walk; walk = walk->nextClass)
      for (const FieldPiece& piece : walk->mFieldPieces)
         if (piece.rep == this)
         {
            walk->spellOutFields();
            break;
         }
   mFieldsRead = false;
}

AbstractClassRep::FieldList& AbstractClassRep::ownFieldList()
{
   releaseReaders();
   spellOutFields();
   // The caller may add any field, and change any.
   mFieldsValidated = true;
   sFieldListsChanged.fetch_add(1, std::memory_order_relaxed);
   return mOwnFields;
}

void AbstractClassRep::linkIntoClassList(AbstractClassRep* rep)
{
   rep->nextClass = sClassLinkList;
   sClassLinkList = rep;
}

namespace
{
/// The class text a thread found last, with its class, for the class list and intern table it was
/// found in: object statements name the same class one after another.
struct LastClassFind
{
   char text[40];
   /// The text's interned entry when the text asked was that entry itself (as a script's class
   /// name is), else null: an entry lives as long as its table, so the same pointer under the same
   /// serial is the same text, and the find answers without comparing.
   StringTableEntry interned;
   AbstractClassRep* rep;
   AbstractClassRep* head;
   U32 serial;
};
thread_local LastClassFind tLastClassFind = {{}, nullptr, nullptr, nullptr, 0};
/// The last find by an interned name, kept apart from the texts' so that finds of other names
/// between (a class test's name, a statement naming its class by a variable) leave it standing.
thread_local LastClassFind tLastInternedFind = {{}, nullptr, nullptr, nullptr, 0};
} // namespace

AbstractClassRep* AbstractClassRep::lookUpByName(const char* name, StringTableEntry* entryOut)
{
   // The classes are found through their interned names (which ignore case, as the comparison
   // does), the first of the list winning, in a table made again whenever a class joins the list
   // or the intern table is another.
   static std::unordered_map<StringTableEntry, AbstractClassRep*> byName;
   static AbstractClassRep* tableHead = nullptr;
   static U32 tableSerial = 0;
   InternTable::createGlobal();
   if (tableHead != AbstractClassRep::first() || tableSerial != internTableSerial())
   {
      byName.clear();
      for (AbstractClassRep* walk = AbstractClassRep::first(); walk; walk = walk->nextClass)
         if (walk->mClassName)
            byName.emplace(gInternTable->intern(walk->mClassName), walk);
      tableHead = AbstractClassRep::first();
      tableSerial = internTableSerial();
   }
   StringTableEntry entry = gInternTable->findExisting(name);
   if (entryOut)
      *entryOut = entry;
   auto found = entry ? byName.find(entry) : byName.end();
   return found == byName.end() ? nullptr : found->second;
}

namespace
{
/// The class of 'name' from the table, kept in 'last' (its entry when 'name' is the table's entry)
/// under the list head and intern table serial it was found under.
AbstractClassRep* searchAndKeep(LastClassFind& last, const char* name)
{
   StringTableEntry entry = nullptr;
   AbstractClassRep* rep = AbstractClassRep::lookUpByName(name, &entry);
   last.interned = entry == name ? entry : nullptr;
   last.rep = rep;
   last.head = AbstractClassRep::first();
   last.serial = internTableSerial();
   return rep;
}

/// findByName past the last find: the table's search, out of line with its frame; the find is kept
/// for the next one when its text fits.
__attribute__((noinline)) AbstractClassRep* searchClassTable(const char* name)
{
   LastClassFind& last = tLastClassFind;
   const size_t length = std::strlen(name);
   if (length >= sizeof(last.text))
      return AbstractClassRep::lookUpByName(name);
   std::memcpy(last.text, name, length + 1);
   return searchAndKeep(last, name);
}

/// Whether the last find holds: the list has the head and the intern table the serial (never 0,
/// the serial while there is no table) it was found under.
inline bool lastClassFindHolds(const LastClassFind& last)
{
   return last.head == AbstractClassRep::first() && last.serial == internTableSerial();
}

/// Whether the last find was of the entry 'name' and holds.
inline bool lastFindIsOfEntry(const LastClassFind& last, const char* name)
{
   return name == last.interned && lastClassFindHolds(last);
}

U32 gInternedClassSearches = 0;

/// findByInternedName past its last find: the table's search, kept for the next find.
__attribute__((noinline)) AbstractClassRep* searchClassTableByEntry(StringTableEntry name)
{
   gInternedClassSearches++;
   return searchAndKeep(tLastInternedFind, name);
}

/// findByName of a name that is not the last find's entry: the last find's text, then the table.
__attribute__((noinline)) AbstractClassRep* searchClassByName(const char* name)
{
   const LastClassFind& last = tLastClassFind;
   if (last.text[0] && lastClassFindHolds(last) && std::strcmp(last.text, name) == 0)
      return last.rep;
   return searchClassTable(name);
}
} // namespace

AbstractClassRep* AbstractClassRep::findByName(const char* name)
{
   if (!name)
      return nullptr;
   // The last find first, by its entry without a frame (a script's statement naming its class
   // again), else by its text.
   const LastClassFind& last = tLastClassFind;
   return lastFindIsOfEntry(last, name) ? last.rep : searchClassByName(name);
}

AbstractClassRep* AbstractClassRep::findByInternedName(StringTableEntry name)
{
   if (!name)
      return nullptr;
   const LastClassFind& last = tLastInternedFind;
   return lastFindIsOfEntry(last, name) ? last.rep : searchClassTableByEntry(name);
}

U32 AbstractClassRep::internedClassSearches()
{
   return gInternedClassSearches;
}

ConsoleObject* AbstractClassRep::createInstanceByName(const char* name)
{
   AbstractClassRep* rep = findByName(name);
   return rep ? rep->create() : nullptr;
}

AbstractClassRep* AbstractClassRep::classAt(U32 group, U32 type, U32 id)
{
   // Ids arrive from the network: anything outside the table answers null.
   if (group >= NetClassGroupsCount || type >= NetClassTypesCount)
      return nullptr;
   Vector<AbstractClassRep*>& table = classTables().table[group][type];
   return id < table.size() ? table[id] : nullptr;
}

ConsoleObject* AbstractClassRep::createByGroupTypeAndId(U32 group, U32 type, U32 id)
{
   AbstractClassRep* rep = classAt(group, type, id);
   return rep ? rep->create() : nullptr;
}

const ConsoleField* AbstractClassRep::findFieldByName(const AbstractClassRep* rep, StringTableEntry name)
{
   return rep ? rep->findField(name) : nullptr;
}

void AbstractClassRep::addSceneClassToggles(AbstractClassRep* rep)
{
   bool isSceneClass = false;
   for (AbstractClassRep* walk = rep; walk && !isSceneClass; walk = walk->parentClass)
      isSceneClass = walk->isClassNamed("SceneObject");
   if (!isSceneClass)
      return;

   // Joined by hand: every scene class binds two at start-up.
   char name[1024];
   const size_t length = std::min(std::strlen(rep->mClassName), sizeof(name) - 32);
   name[0] = '$';
   std::memcpy(name + 1, rep->mClassName, length);
   std::strcpy(name + 1 + length, "::isRenderable");
   Con::bindTypedVariable(name, TypeBool, &rep->mRenderEnabled,
                          "@brief Disables rendering of all instances of this type.\n\n");
   std::strcpy(name + 1 + length, "::isSelectable");
   Con::bindTypedVariable(name, TypeBool, &rep->mSelectionEnabled,
                          "@brief Disables selection of all instances of this type.\n\n");
}

S32 AbstractClassRep::compareForIds(AbstractClassRep* const* a, AbstractClassRep* const* b)
{
   if ((*a)->mClassType != (*b)->mClassType)
      return (*a)->mClassType - (*b)->mClassType;
   return naturalCompareNoCase((*a)->mClassName, (*b)->mClassName);
}

void AbstractClassRep::initializeAll()
{
   for (AbstractClassRep* walk = sClassLinkList; walk; walk = walk->nextClass)
   {
      walk->mNamespace = Con::namespaceByName(walk->mClassName);
      const EngineTypeInfo* type = walk->engineType();
      if (!type)
         walk->mNamespace->setUsage("");
      else if (type->docString())
         walk->mNamespace->setUsage(type->docString());
      walk->mNamespace->mClassRep = walk;
   }

   static U32 startUps = 0;
   FieldRegistration::setStartUp(++startUps);
   // Lists of an earlier start-up are made again.
   for (AbstractClassRep* walk = sClassLinkList; walk; walk = walk->nextClass)
   {
      walk->mFieldsRead = false;
      walk->clearFields();
      walk->mOwnFields.freeStorage();
   }
   FieldsUnderConstruction& list = underConstruction();
   for (AbstractClassRep* walk = sClassLinkList; walk; walk = walk->nextClass)
   {
      list.clear();
      walk->init();
      bool holdsItself = false;
      for (const FieldPiece& piece : list.pieces)
         holdsItself = holdsItself || piece.rep == walk;
      if (holdsItself && list.pieces.size() == 1)
         continue; // The class's recorded list is in place.
      if (holdsItself)
      {
         // Fields added after the class's recorded ones (by its consoleInit): its own from now on.
         list.spellOut();
         walk->ownFieldList() = list.fields;
         walk->mFieldIndexList = nullptr;
         walk->mIndexCheckedAt.store(0, std::memory_order_relaxed);
      }
      else if (list.pieces.empty())
      {
         const FieldPiece whole{nullptr, 0, list.fields.size()};
         walk->setFields(&whole, 1, list.fields.address());
      }
      else
         walk->setFields(list.pieces.address(), list.pieces.size(), list.fields.address());
   }
   list.clear();
   list.pieces.freeStorage();
   list.fields.freeStorage();
   FieldRegistration::setStartUp(0);

   ClassTables& tables = classTables();
   for (U32 group = 0; group < NetClassGroupsCount; group++)
      for (U32 type = 0; type < NetClassTypesCount; type++)
      {
         Vector<AbstractClassRep*>& table = tables.table[group][type];
         table.clear();
         for (AbstractClassRep* walk = sClassLinkList; walk; walk = walk->nextClass)
            if (walk->mClassType == S32(type) && (walk->mClassGroupMask & (1u << group)))
               table.push_back(walk);
         if (table.empty())
            continue;
         table.sort(compareForIds);
         for (U32 i = 0; i < table.size(); i++)
            table[i]->mClassId[group] = S32(i);
         tables.bitSize[group][type] = idBitSize(table.size());
      }
   tables.initialized = true;
}

// --- FieldRegistration ---

namespace
{
/// The console start-up registering classes now (0: none), and the innermost body running.
U32 sRegistrationStartUp = 0;
FieldRegistration* sInnermostRegistration = nullptr;

} // namespace

void FieldRegistration::setStartUp(U32 startUp)
{
   sRegistrationStartUp = startUp;
   sInnermostRegistration = nullptr;
}

FieldRegistration::FieldRegistration(AbstractClassRep& rep)
{
   if (!sRegistrationStartUp)
      return;
   FieldsUnderConstruction& list = underConstruction();
   if (rep.mFieldsStartUp == sRegistrationStartUp && (!rep.mFieldsRemoveByName || list.size() == 0))
   {
      mReused = true;
      if (rep.mFieldsRemoveByName)
         for (FieldRegistration* outer = sInnermostRegistration; outer; outer = outer->mOuter)
            outer->mRemovesByName = true;
      if (rep.mFieldsRecordedEmpty)
         return;
      // The recorded fields follow as a piece: the list holds the class's list. Their validators
      // take their places in this list, as when the body registers them.
      if (rep.mFieldsValidated)
      {
         const U32 start = list.size();
         const AbstractClassRep::FieldList& fields = rep.fieldList();
         for (U32 i = 0; i < fields.size(); i++)
            if (fields[i].validator)
               fields[i].validator->fieldIndex = S32(start + i);
      }
      list.appendList(&rep);
      return;
   }
   mRep = &rep;
   mOuter = sInnermostRegistration;
   mStart = list.size();
   mRecording = rep.mFieldsStartUp != sRegistrationStartUp;
   sInnermostRegistration = this;
}

FieldRegistration::~FieldRegistration()
{
   if (!mRep)
      return;
   sInnermostRegistration = mOuter;
   if (mRemovesByName && mOuter)
      mOuter->mRemovesByName = true;
   if (!mRecording)
      return;
   FieldsUnderConstruction& list = underConstruction();
   const U32 size = list.size();
   mRep->mFieldsStartUp = sRegistrationStartUp;
   mRep->mFieldsRemoveByName = mRemovesByName;
   mRep->mFieldsRecordedEmpty = size <= mStart;
   if (size <= mStart)
      return;
   // The body's fields begin at a piece (unless a removal spelled the list out): those pieces are
   // recorded as they stand.
   typedef AbstractClassRep::FieldPiece Piece;
   U32 first = 0;
   U32 at = 0;
   while (first < list.pieces.size() && at < mStart)
      at += FieldsUnderConstruction::pieceSize(list.pieces[first++]);
   // A run of own fields that the body's first fields joined (the caller's came just before) is
   // split where the body began.
   if (at > mStart && !list.pieces[first - 1].rep)
   {
      const U32 withinBody = at - mStart;
      Piece& run = list.pieces[first - 1];
      run.count -= withinBody;
      const Piece bodyRun{nullptr, run.start + run.count, withinBody};
      list.pieces.insert(first, bodyRun);
      at = mStart;
   }
   if (at == mStart && first < list.pieces.size())
   {
      mRep->setFields(list.pieces.address() + first, list.pieces.size() - first, list.fields.address());
      // What follows holds the class's list instead.
      U32 ownEnd = list.fields.size();
      for (U32 i = first; i < list.pieces.size(); i++)
         if (!list.pieces[i].rep)
         {
            ownEnd = list.pieces[i].start;
            break;
         }
      list.pieces.setSize(first);
      list.fields.setSize(ownEnd);
      list.appendList(mRep);
      return;
   }
   list.spellOut();
   const Piece own{nullptr, mStart, size - mStart};
   mRep->setFields(&own, 1, list.fields.address());
   list.fields.setSize(mStart);
   list.appendList(mRep);
}

void FieldRegistration::noteRemoval(S32 removedIndex)
{
   for (FieldRegistration* scope = sInnermostRegistration; scope; scope = scope->mOuter)
   {
      scope->mRemovesByName = true;
      // A field removed from before the body's own fields: this body's fields depend on what ran
      // before it, so they are not recorded.
      if (removedIndex >= 0 && U32(removedIndex) < scope->mStart)
         scope->mRecording = false;
   }
}

void AbstractClassRep::shutdownAll()
{
   ClassTables& tables = classTables();
   for (U32 group = 0; group < NetClassGroupsCount; group++)
      for (U32 type = 0; type < NetClassTypesCount; type++)
         tables.table[group][type].freeStorage();
   tables.initialized = false;
}

bool AbstractClassRep::isInitialized()
{
   return classTables().initialized;
}

U32 AbstractClassRep::netClassCount(U32 group, U32 type)
{
   if (group >= NetClassGroupsCount || type >= NetClassTypesCount)
      return 0;
   return classTables().table[group][type].size();
}

U32 AbstractClassRep::netClassBitSize(U32 group, U32 type)
{
   if (group >= NetClassGroupsCount || type >= NetClassTypesCount)
      return 0;
   return classTables().bitSize[group][type];
}

// --- ConsoleObject ---

IMPLEMENT_ENGINE_CLASS(ConsoleObject, EngineObject, engineApiGlobalScope(), EngineTypeAbstract,
                       "Legacy console system root class.  Will disappear.");

String ConsoleObject::formatDebugName(const char* format, va_list args) const
{
   String message = String::formattedV(format, args);
   return String::formatted("%s - %s", getClassName(), message.chars());
}

KORVEX_MODULE_API const char* ConsoleObject::getClassName() const
{
   AbstractClassRep* rep = getOwnClassRep();
   return rep ? rep->mClassName : "UnknownClass";
}

const AbstractClassRep::FieldList& ConsoleObject::getFieldList() const
{
   static const AbstractClassRep::FieldList empty;
   AbstractClassRep* rep = getOwnClassRep();
   return rep ? rep->fieldList() : empty;
}

void ConsoleObject::printError(const char* format, ...) const
{
   va_list args;
   va_start(args, format);
   String text = formatDebugName(format, args);
   va_end(args);
   Con::errorPrintf("%s", text.chars());
}

void ConsoleObject::printWarning(const char* format, ...) const
{
   va_list args;
   va_start(args, format);
   String text = formatDebugName(format, args);
   va_end(args);
   Con::warnPrintf("%s", text.chars());
}

AbstractClassRep::FieldList& ConsoleObject::fieldListUnderConstruction()
{
   FieldsUnderConstruction& list = underConstruction();
   list.spellOut();
   return list.fields;
}

void ConsoleObject::registerField(const char* name, S32 type, U32 offset, const char* docs, U32 flags)
{
   appendField(makeField(name, type, offset, 1, docs, flags));
}

void ConsoleObject::registerFieldElements(const char* name, S32 type, U32 offset, S32 elementCount,
                                          const char* docs, U32 flags)
{
   appendField(makeField(name, type, offset, elementCount, docs, flags));
}

void ConsoleObject::registerFieldWithAccessors(const char* name, S32 type, U32 offset,
                                               ConsoleFieldSetFn setFn, ConsoleFieldGetFn getFn,
                                               const char* docs, U32 flags)
{
   registerFieldElementsWithAccessors(name, type, offset, setFn, getFn, 1, docs, flags);
}

void ConsoleObject::registerFieldElementsWithAccessors(const char* name, S32 type, U32 offset,
                                                       ConsoleFieldSetFn setFn, ConsoleFieldGetFn getFn,
                                                       S32 elementCount, const char* docs, U32 flags)
{
   ConsoleField field = makeField(name, type, offset, elementCount, docs, flags);
   field.setDataFn = setFn;
   field.getDataFn = getFn;
   appendField(field);
}

void ConsoleObject::registerFieldWithValidator(const char* name, S32 type, U32 offset,
                                               TypeValidator* validator, const char* docs)
{
   ConsoleField field = makeField(name, type, offset, 1, docs, 0);
   field.validator = validator;
   if (validator)
      validator->fieldIndex = S32(underConstruction().size());
   appendField(field);
}

void ConsoleObject::registerDeprecatedField(const char* name)
{
   ConsoleField field;
   field.name = intern(name);
   field.type = AbstractClassRep::DeprecatedFieldType;
   appendField(field);
}

void ConsoleObject::beginFieldGroup(const char* groupName, const char* docs)
{
   ConsoleField field = makeDelimiter(groupName, "_begingroup", AbstractClassRep::StartGroupFieldType);
   field.docs = docs;
   appendField(field);
}

void ConsoleObject::endFieldGroup(const char* groupName)
{
   appendField(makeDelimiter(groupName, "_endgroup", AbstractClassRep::EndGroupFieldType));
}

void ConsoleObject::beginFieldArray(const char* arrayName, S32 elementCount)
{
   ConsoleField field = makeDelimiter(arrayName, "_beginarray", AbstractClassRep::StartArrayFieldType);
   field.elementCount = elementCount;
   appendField(field);
}

void ConsoleObject::endFieldArray(const char* arrayName)
{
   appendField(makeDelimiter(arrayName, "_endarray", AbstractClassRep::EndArrayFieldType));
}

bool ConsoleObject::unregisterField(const char* name)
{
   AbstractClassRep::FieldList& list = fieldListUnderConstruction();
   for (U32 i = 0; i < list.size(); i++)
      if (compareTextNoCase(list[i].name, name) == 0)
      {
         FieldRegistration::noteRemoval(S32(i));
         list.erase(i);
         return true;
      }
   FieldRegistration::noteRemoval(-1);
   return false;
}

// --- script functions ---

namespace
{
EngineExportScope* consoleScope()
{
   static EngineExportScope scope("Console", engineApiGlobalScope(),
                                  "Functionality related to the legacy KorvexScript console system.");
   return &scope;
}
EngineExportScope* const sConsoleScope = consoleScope();

/// The class names, sorted for ids, tab-separated in the return buffer.
const char* classListText(Vector<AbstractClassRep*>& classes)
{
   classes.sort(AbstractClassRep::compareForIds);
   U32 size = 1;
   for (AbstractClassRep* rep : classes)
      size += U32(std::strlen(rep->mClassName)) + 1;
   char* buffer = Con::reserveReturnBuffer(size);
   buffer[0] = 0;
   for (U32 i = 0; i < classes.size(); i++)
   {
      if (i > 0)
         std::strcat(buffer, "\t");
      std::strcat(buffer, classes[i]->mClassName);
   }
   return buffer;
}

/// True when the category starts with the text (ignoring case) followed by a blank or its end.
bool categoryMatches(const char* category, const char* text)
{
   U32 length = U32(std::strlen(text));
   if (compareTextNoCaseN(category, text, length) != 0 || std::strlen(category) < length)
      return false;
   return category[length] == 0 || category[length] == ' ';
}
} // namespace

// Declarations of engine functions keep their spacing: it is part of their documented prototypes.
// clang-format off
DefineEngineFunction(enumerateConsoleClasses, const char*, ( const char* baseClass ), ( "" ),
                     "@brief Lists the console classes, or those descended from one class.\n\n"
                     "@param baseClass A class name; the list holds it and the classes below it. Left out, "
                     "every class is listed\n"
                     "@return The class names separated by tabs; \"\" when no class has that name")
{
   AbstractClassRep* base = nullptr;
   if (baseClass && *baseClass)
   {
      base = AbstractClassRep::findByName(baseClass);
      if (!base)
         return "";
   }
   Vector<AbstractClassRep*> classes;
   for (AbstractClassRep* rep = AbstractClassRep::first(); rep; rep = rep->nextClass)
      if (!base || rep->isSubclassOf(base))
         classes.push_back(rep);
   return classListText(classes);
}

DefineEngineFunction(enumerateConsoleClassesByCategory, const char*, ( String category ), ,
                     "@brief Lists the console classes of one category.\n\n"
                     "@param category The category; a class matches when its category starts with this "
                     "text, in any letter case, followed by a space or the end\n"
                     "@return The class names separated by tabs")
{
   Vector<AbstractClassRep*> classes;
   for (AbstractClassRep* rep = AbstractClassRep::first(); rep; rep = rep->nextClass)
      if (categoryMatches(rep->mCategory, category.chars()))
         classes.push_back(rep);
   return classListText(classes);
}

DefineEngineFunction(getCategoryOfClass, const char*, ( const char* className ), ,
                     "@brief Gives the category a console class was registered with.\n\n"
                     "@param className The class\n"
                     "@return The category; \"\" and an error when there is no such class")
{
   AbstractClassRep* rep = AbstractClassRep::findByName(className);
   if (rep)
      return rep->mCategory;
   Con::errorPrintf("getCategoryOfClass - no class called '%s'", className);
   return "";
}

DefineEngineFunction(getDescriptionOfClass, const char*, ( const char* className ), ,
                     "@brief Gives the one-line description a console class was registered with.\n\n"
                     "@param className The class\n"
                     "@return The description; \"\" and an error when there is no such class")
{
   AbstractClassRep* rep = AbstractClassRep::findByName(className);
   if (rep)
      return rep->mDescription;
   Con::errorPrintf("getDescriptionOfClass - no class called '%s'", className);
   return "";
}

DefineEngineFunction(isClass, bool, ( const char* identifier ), ,
                     "@brief Tells whether a console class has the name, in any letter case.")
{
   return AbstractClassRep::findByName(identifier) != nullptr;
}

DefineEngineFunction(isMemberOfClass, bool, ( const char* className, const char* superClassName ), ,
                     "@brief Tells whether a console class is the other class or descends from it.\n\n"
                     "@return False when either name is not a class")
{
   AbstractClassRep* rep = AbstractClassRep::findByName(className);
   return rep && rep->isKindOfNamed(superClassName);
}

DefineEngineFunction(sizeof, S32, ( const char* objectOrClass ), ,
                     "@brief Gives the size in bytes of one instance of a class.\n\n"
                     "@param objectOrClass An object, whose class is measured, or a class name\n"
                     "@return The size; 0 and a warning when neither is found")
{
   AbstractClassRep* rep = nullptr;
   if (ConsoleObject* object = Con::lookupObject(objectOrClass))
      rep = object->getOwnClassRep();
   if (!rep)
      rep = AbstractClassRep::findByName(objectOrClass);
   if (rep)
      return rep->mClassSizeof;
   if (compareTextNoCase(objectOrClass, "ConsoleObject") == 0)
      return S32(sizeof(ConsoleObject));
   Con::warnPrintf("could not find a class rep for that object or class name.");
   return 0;
}

DefineEngineFunction(dumpNetStats, void, (), ,
                     "@brief Would print each class's network statistics; this build gathers none, so it "
                     "prints nothing.")
{
}
// clang-format on
