#pragma once

// Console classes. Every class that scripts can create or inspect registers one class representation
// (a ConcreteClassRep built by a static initialiser). At console start-up the representations become
// namespaces linked under their parent classes, per-class field lists and the class tables that give
// networked classes their small ids.
//
//    class Foo : public ConsoleObject
//    {
//       typedef ConsoleObject Parent;
//    public:
//       DECLARE_CONOBJECT(Foo);
//       static void initPersistFields();   // registerField(...) calls
//    };
//    IMPLEMENT_CONOBJECT(Foo);

#include "console/dynamicTypes.h"
#include "console/engineAPI.h"
#include "console/engineObject.h"
#include "core/strings/internTable.h"
#include "core/strings/internTableSerial.h"
#include "core/util/consoleSeam.h"
#include "core/util/str.h"
#include "core/util/vector.h"

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <type_traits>

class ConsoleObject;
class Namespace;
class SimObject;

/// Checks and corrects a field's value each time the field is set by name.
class TypeValidator
{
public:
   virtual ~TypeValidator() = default;
   /// 'typePtr' is the address of the field's value.
   virtual void checkValue(SimObject* object, void* typePtr) = 0;

   /// Prints "class - name(id) - invalid value for field: message" as a warning. The field is the
   /// one of the object whose value lies at 'value' (one validator instance may guard many fields).
   void reportError(SimObject* object, const void* value, const char* format, ...) const KORVEX_PRINTF(4, 5);

   /// Position of the validated field in its class's field list.
   S32 fieldIndex = -1;
};

/// Answers whether the value text is to be stored into the field (it may store it itself).
typedef bool (*ConsoleFieldSetFn)(void* object, void* fieldAddress, const char* index, const char* value);
/// The text shown for the field, given the formatted value.
typedef const char* (*ConsoleFieldGetFn)(void* object, void* fieldAddress, const char* value);
/// Whether the field is written when the object is saved.
typedef bool (*ConsoleFieldWriteFn)(void* object, StringTableEntry fieldName);

bool defaultFieldSetFn(void* object, void* fieldAddress, const char* index, const char* value);
const char* defaultFieldGetFn(void* object, void* fieldAddress, const char* value);
/// The getter of a field that only takes text (a list of nodes, say): it always reads as empty.
const char* emptyFieldGetFn(void* object, void* fieldAddress, const char* value);

/// One entry of a class's field list: a field, or a delimiter of a group or an array.
struct ConsoleField
{
   StringTableEntry name = nullptr;
   const char* groupName = nullptr;
   const char* docs = nullptr;
   /// A console type id, or one of the delimiter kinds of AbstractClassRep.
   S32 type = 0;
   U32 offset = 0;
   S32 elementCount = 1;
   U32 flags = 0;
   const EngineEnumTable* table = nullptr;
   TypeValidator* validator = nullptr;
   ConsoleFieldSetFn setDataFn = defaultFieldSetFn;
   ConsoleFieldGetFn getDataFn = defaultFieldGetFn;
   ConsoleFieldWriteFn writeDataFn = nullptr;
};
// Laid out without padding: every class's field list holds these.
static_assert(std::has_unique_object_representations_v<ConsoleField>);

class AbstractClassRep : public ConsoleBaseType
{
public:
   typedef ConsoleField Field;
   typedef Vector<ConsoleField> FieldList;

   enum FieldKinds
   {
      DeprecatedFieldType = -1,
      EndGroupFieldType = -2,
      StartGroupFieldType = -3,
      EndArrayFieldType = -4,
      StartArrayFieldType = -5,
   };

   enum
   {
      NetClassGroupsCount = 4,
      NetClassTypesCount = 3,
   };

   enum NetClassType
   {
      NetClassTypeNone = -1,
      NetClassTypeObject = 0,
      NetClassTypeDataBlock = 1,
      NetClassTypeEvent = 2,
   };

   /// 'typeName' is the name of the console type of pointers to instances ("Type" + class name).
   AbstractClassRep(S32* typeIdPtr, const char* typeName);

   U32 mClassGroupMask = 0;
   S32 mClassType = NetClassTypeNone;
   /// A value the networking layer keeps for event classes.
   S32 mNetEventDir = 0;
   S32 mClassId[NetClassGroupsCount] = {-1, -1, -1, -1};
   S32 mClassSizeof = 0;
   StringTableEntry mClassName = nullptr;
   AbstractClassRep* nextClass = nullptr;
   AbstractClassRep* parentClass = nullptr;
   Namespace* mNamespace = nullptr;
   const char* mCategory = "";
   const char* mDescription = "";
   bool mRenderEnabled = true;
   bool mSelectionEnabled = true;

   /// A new default instance, or null for classes that cannot be instantiated.
   virtual ConsoleObject* create() const = 0;
   /// Links the namespace, declares the fields; the base adds the scene-class toggles.
   virtual void init();
   /// Runs the class's initPersistFields, which adds its fields to the list under construction.
   virtual void registerFields() {}

   const char* getClassName() const { return mClassName; }
   Namespace* getNameSpace() const { return mNamespace; }
   AbstractClassRep* getParentClass() const { return parentClass; }
   /// True when this class is 'other' or derives from it.
   bool isSubclassOf(const AbstractClassRep* other) const;
   bool isClassNamed(const char* name) const;
   /// True when this class or an ancestor is named 'name' in any letter case (as isClassNamed up
   /// the chain). A level costs a few loads: each class keeps the first class of the list named
   /// like it, and the name asked is found once. The answer for the last class asked is kept until
   /// the class list or intern table changes.
   bool isKindOfNamed(const char* name) const;
   /// Times isKindOfNamed walked a chain, and findByInternedName searched the class table (tests
   /// check that a kept answer is not looked up again).
   static U32 kindOfNamedWalks() { return sKindOfNamedWalks; }
   static U32 internedClassSearches();
   /// The class's field of that name, null when it has none. Inline: while no list has changed since
   /// the class's field index was last checked against its list, a find is a probe of the index (at
   /// most a quarter full: a dynamic field's name, which most finds ask for, ends at an empty slot).
   const Field* findField(StringTableEntry name) const
   {
      if (mIndexCheckedAt.load(std::memory_order_acquire) != indexStamp(fieldListsChanged()))
         return searchFields(name);
      const U32 mask = mIndexMask;
      for (U32 slot = fieldSlot(name, mask);; slot = (slot + 1) & mask)
      {
         const Field* field = mIndexSlots[slot];
         if (!field || field->name == name)
            return field;
      }
   }
   /// Times a class's field index was checked against its list (tests check that finds under an
   /// unchanged list do not check it again).
   static U32 fieldIndexChecks() { return sFieldIndexChecks; }

   /// The class's fields in registration order. A class whose fields begin with an ancestor's whole
   /// list keeps only the fields after it and joins the two on the first read; one with no fields
   /// of its own beyond the ancestor's reads the ancestor's list.
   const FieldList& fieldList() const
   {
      // Followed inline: field finds ask for the list on every access.
      const AbstractClassRep* rep = this;
      while (rep->mFieldPieces.size() == 1 && rep->mFieldPieces[0].rep)
         rep = rep->mFieldPieces[0].rep;
      return rep->mFieldPieces.empty() ? rep->mOwnFields : rep->joinedFieldList();
   }
   /// The number of fields, without joining the list.
   U32 fieldCount() const;
   /// A count renewed whenever any class's field list may change (its list is set, cleared or
   /// handed out to be changed): a find made against the lists holds while the count stays.
   static U32 fieldListsChanged() { return sFieldListsChanged.load(std::memory_order_relaxed); }
   /// The list to change: the class's whole list becomes its own first, and the classes whose lists
   /// hold it keep the list they had. Taking it renews fieldListsChanged(), so a change is made on
   /// the list just taken (taken again for a change after fields were read).
   FieldList& ownFieldList();

   /// A stretch of a field list kept in pieces: the whole list of another class, or a run of fields
   /// of the list's own.
   struct FieldPiece
   {
      /// The class whose whole list the piece is; null for a run of own fields.
      const AbstractClassRep* rep;
      /// The run's place and length among the own fields.
      U32 start;
      U32 count;
   };

   // As the console type of pointers to instances.
   const char* typeClassName() override { return mClassName; }

   static AbstractClassRep* first() { return sClassLinkList; }
   static void linkIntoClassList(AbstractClassRep* rep);
   static AbstractClassRep* findByName(const char* name);
   /// findByName of an interned name (a code block's identifier): while the class list and intern
   /// table stay, the class of the name found last this way answers by the pointer alone.
   static AbstractClassRep* findByInternedName(StringTableEntry name);
   static ConsoleObject* createInstanceByName(const char* name);
   static AbstractClassRep* classAt(U32 group, U32 type, U32 id);
   static ConsoleObject* createByGroupTypeAndId(U32 group, U32 type, U32 id);
   static const Field* findFieldByName(const AbstractClassRep* rep, StringTableEntry name);
   static void addSceneClassToggles(AbstractClassRep* rep);

   /// Class type first, then the class names in natural order ignoring case.
   static S32 compareForIds(AbstractClassRep* const* a, AbstractClassRep* const* b);

   static void initializeAll();
   static void shutdownAll();
   static bool isInitialized();

   static U32 netClassCount(U32 group, U32 type);
   /// Bits needed to send a class id of that group and type.
   static U32 netClassBitSize(U32 group, U32 type);

protected:
   static AbstractClassRep* sClassLinkList;
   static std::atomic<U32> sFieldListsChanged;

public:
   /// The class list's first class of the name, found through the interned names; 'entryOut'
   /// (when given) gets the name's interned entry, null when it has none. findByName keeps the last
   /// find in front of it.
   static AbstractClassRep* lookUpByName(const char* name, StringTableEntry* entryOut = nullptr);

private:
   /// The first class of the list named like this one in any letter case (null when none is),
   /// kept for the list head and intern table serial it was found under.
   const AbstractClassRep* firstOfName() const
   {
      if (mFirstOfNameHead != sClassLinkList || mFirstOfNameSerial != internTableSerial())
         findFirstOfName();
      return mFirstOfName;
   }
   void findFirstOfName() const;
   mutable const AbstractClassRep* mFirstOfName = nullptr;
   mutable const AbstractClassRep* mFirstOfNameHead = nullptr;
   mutable U32 mFirstOfNameSerial = 0;

   /// isKindOfNamed's last class asked (the list's first of the name), its answer, and the list head
   /// and intern table serial it holds under.
   mutable const AbstractClassRep* mKindAsked = nullptr;
   mutable const AbstractClassRep* mKindHead = nullptr;
   mutable U32 mKindSerial = 0;
   mutable bool mKindAnswer = false;
   static U32 sKindOfNamedWalks;

   /// The field names hashed to their first field, for classes with many fields; made on the first
   /// search and again whenever the field list has changed since.
   mutable Vector<const Field*> mFieldIndex;
   mutable const Field* mFieldIndexList = nullptr;
   mutable U32 mFieldIndexCount = 0;
   void buildFieldIndex(const FieldList& fields) const;
   /// findField past the probe of a checked index: the list found, the index checked against it
   /// (and built again when the list's storage or size moved), then searched.
   const Field* searchFields(StringTableEntry name) const;
   /// The slot of a name in an index of mask + 1 slots. Interned names lie close together in the
   /// intern table's blocks, so their addresses differ in a few middle bits: a multiplication
   /// spreads those over the high bits the slot is taken from.
   static U32 fieldSlot(StringTableEntry name, U32 mask)
   {
      const uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(name)) * 0x9E3779B97F4A7C15ull;
      return U32(key >> 40) & mask;
   }
   /// The stamp of an index checked under the change count 'changes'; never 0, the stamp of none.
   static uint64_t indexStamp(U32 changes) { return uint64_t(changes) | (uint64_t(1) << 32); }
   /// The index's slots and their mask, as last checked, and the stamp of the count at that check
   /// (0: none is, as for classes searched in order). A change of any list renews the count, so
   /// the stamp stops holding.
   mutable const Field* const* mIndexSlots = nullptr;
   mutable U32 mIndexMask = 0;
   mutable std::atomic<uint64_t> mIndexCheckedAt = 0;
   static U32 sFieldIndexChecks;
   /// The list fieldList() last found for findField, and fieldListsChanged() + 1 at that find.
   mutable std::atomic<const FieldList*> mFoundFieldList = nullptr;
   mutable std::atomic<U32> mFoundFieldListChanges = 0;

   /// The list as pieces (empty: mOwnFields is the whole list), and the fields of its own runs.
   /// Start-up builds lists this way: a child's list holds its parent's, and most are never read.
   Vector<FieldPiece> mFieldPieces;
   FieldList mOwnFields;
   /// The pieces joined, made on the first read.
   mutable FieldList mJoinedFields;
   mutable std::atomic<bool> mFieldsJoined = false;
   /// Some class's pieces hold this one's list.
   bool mFieldsRead = false;
   /// A field of the list may have a validator (whose index a registration that takes the list sets).
   bool mFieldsValidated = false;
   const FieldList& joinedFieldList() const;
   /// The list becomes those pieces, whose own runs lie in 'fields'.
   void setFields(const FieldPiece* pieces, U32 pieceCount, const ConsoleField* fields);
   /// No list, and no storage of one.
   void clearFields();
   /// The whole list becomes mOwnFields, with no pieces.
   void spellOutFields();
   /// Classes whose pieces hold this one's list take their whole lists as their own.
   void releaseReaders();

   friend class FieldRegistration;
   /// The console start-up whose registration recorded the fields this class's initPersistFields
   /// adds as the class's list (0: none yet).
   U32 mFieldsStartUp = 0;
   /// The body added no fields (the list was left as it was).
   bool mFieldsRecordedEmpty = false;
   /// The body removes fields by name: its recorded fields stand for it only on an empty list,
   /// where a removal cannot reach fields registered before it.
   bool mFieldsRemoveByName = false;
};

/// Runs a class's initPersistFields once per console start-up. The first run records the fields the
/// body adds; a later call (each child calls Parent::initPersistFields) takes the recorded fields
/// instead of running the body again, so the lists come out as if every body ran each time: a list
/// they begin refers to the recorded class's list, elsewhere they are copied in. Outside the
/// start-up's class initialisation the body always runs.
class FieldRegistration
{
public:
   explicit FieldRegistration(AbstractClassRep& rep);
   ~FieldRegistration();
   FieldRegistration(const FieldRegistration&) = delete;
   FieldRegistration& operator=(const FieldRegistration&) = delete;

   bool reused() const { return mReused; }

   /// Starts (a nonzero id) or ends (0) the registration of one console start-up.
   static void setStartUp(U32 startUp);
   /// Called on each removal by name: recordings it reaches beyond are given up.
   static void noteRemoval(S32 removedIndex);

private:
   AbstractClassRep* mRep = nullptr;
   FieldRegistration* mOuter = nullptr;
   U32 mStart = 0;
   bool mReused = false;
   bool mRecording = false;
   bool mRemovesByName = false;
};

/// The first statement of a class's initPersistFields.
#define REGISTER_FIELDS_ONCE(className)                                                                      \
   const FieldRegistration fieldRegistration(className::dynClassRep);                                        \
   if (fieldRegistration.reused())                                                                           \
   return

/// The representation of class T; built by IMPLEMENT_CONOBJECT and its variants.
template<class T> class ConcreteClassRep : public AbstractClassRep
{
public:
   ConcreteClassRep(const char* className, const char* typeName, S32* typeIdPtr, U32 groupMask, S32 classType,
                    S32 netEventDir, AbstractClassRep* parent, const char* category = "",
                    const char* description = "")
       : AbstractClassRep(typeIdPtr, typeName)
   {
      mClassName = gInternTable->internStatic(className);
      mClassSizeof = S32(sizeof(T));
      parentClass = parent;
      mClassGroupMask = groupMask;
      mClassType = classType;
      mNetEventDir = netEventDir;
      mCategory = category ? category : "";
      mDescription = description ? description : "";
      setEngineType(T::staticGetType());
      linkIntoClassList(this);
   }

   void registerFields() override { T::initPersistFields(); }

   ConsoleObject* create() const override
   {
      if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>)
         return nullptr;
      else
         return new T();
   }

   void init() override
   {
      if (AbstractClassRep* parent = T::getParentStaticClassRep())
         linkNamespaceUnder(parent);
      registerFields();
      T::consoleInit();
      AbstractClassRep::init();
   }

   // The console type of pointers to instances: one object id or name.
   void parseInto(void* dptr, S32 argc, const char** argv, const EngineEnumTable*, U32) override
   {
      if (argc == 1)
         *static_cast<T**>(dptr) = dynamic_cast<T*>(Con::lookupObject(argv[0]));
      else
         reportMultipleArgs();
   }
   const char* formatFrom(void* dptr, const EngineEnumTable*, U32) override
   {
      return Con::objectIdText(*static_cast<T**>(dptr));
   }
   void* newValue() override { return new T*(nullptr); }
   void deleteValue(void* value) override { delete static_cast<T**>(value); }

private:
   void linkNamespaceUnder(AbstractClassRep* parent);
   static void reportMultipleArgs();
};

class ConsoleObject : public EngineObject
{
public:
   DECLARE_ENGINE_CLASS(ConsoleObject)

   ConsoleObject() = default;
   virtual ~ConsoleObject() = default;

   /// The object's class representation (null for classes without one).
   virtual AbstractClassRep* getOwnClassRep() const { return nullptr; }
   /// A message dressed with the object's identity, for printError and printWarning.
   virtual String formatDebugName(const char* format, va_list args) const;

   const char* getClassName() const;
   /// The class's field of that name; null when it has none. Inline: every field read or store
   /// that no remembered find answers asks.
   const ConsoleField* findField(StringTableEntry name) const
   {
      const AbstractClassRep* rep = getOwnClassRep();
      return rep ? rep->findField(name) : nullptr;
   }
   const AbstractClassRep::FieldList& getFieldList() const;

   void printError(const char* format, ...) const KORVEX_PRINTF(2, 3);
   void printWarning(const char* format, ...) const KORVEX_PRINTF(2, 3);

   // What a class without its own definitions inherits.
   static AbstractClassRep* getStaticClassRep() { return nullptr; }
   static AbstractClassRep* getParentStaticClassRep() { return nullptr; }
   static void initPersistFields() {}
   static void consoleInit() {}

   // Field registration, called from a class's initPersistFields while the console starts.
   static void registerField(const char* name, S32 type, U32 offset, const char* docs = nullptr,
                             U32 flags = 0);
   static void registerFieldElements(const char* name, S32 type, U32 offset, S32 elementCount,
                                     const char* docs = nullptr, U32 flags = 0);
   static void registerFieldWithAccessors(const char* name, S32 type, U32 offset, ConsoleFieldSetFn setFn,
                                          ConsoleFieldGetFn getFn, const char* docs = nullptr, U32 flags = 0);
   static void registerFieldElementsWithAccessors(const char* name, S32 type, U32 offset,
                                                  ConsoleFieldSetFn setFn, ConsoleFieldGetFn getFn,
                                                  S32 elementCount, const char* docs = nullptr,
                                                  U32 flags = 0);
   static void registerFieldWithValidator(const char* name, S32 type, U32 offset, TypeValidator* validator,
                                          const char* docs = nullptr);
   static void registerDeprecatedField(const char* name);
   static void beginFieldGroup(const char* groupName, const char* docs = nullptr);
   static void endFieldGroup(const char* groupName);
   static void beginFieldArray(const char* arrayName, S32 elementCount);
   static void endFieldArray(const char* arrayName);
   /// Removes the first field of that name (ignoring case); false when there is none.
   static bool unregisterField(const char* name);

   /// The field list under construction.
   static AbstractClassRep::FieldList& fieldListUnderConstruction();
};

/// Byte offset of a member in a class, for field registration. Console classes are not standard
/// layout (they have virtual functions), which the compiler accepts for single inheritance; its
/// warning about that is turned off for the files that register fields.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define Offset(member, className) U32(offsetof(className, member))

/// In the body of a console class (which declares 'typedef ParentClass Parent;').
#define DECLARE_CONOBJECT(className)                                                                         \
   DECLARE_ENGINE_CLASS(className)                                                                           \
   static S32 _smTypeId;                                                                                     \
   static ConcreteClassRep<className> dynClassRep;                                                           \
   static AbstractClassRep* getStaticClassRep()                                                              \
   {                                                                                                         \
      return &dynClassRep;                                                                                   \
   }                                                                                                         \
   static AbstractClassRep* getParentStaticClassRep()                                                        \
   {                                                                                                         \
      return Parent::getStaticClassRep();                                                                    \
   }                                                                                                         \
   AbstractClassRep* getOwnClassRep() const override                                                         \
   {                                                                                                         \
      return &className::dynClassRep;                                                                        \
   }

/// The class representation with all its settings: net class group mask, class type, the event
/// value, category and description.
#define IMPLEMENT_CONOBJECT_FULL(className, groupMask, classType, netEventDir, category, description)        \
   IMPLEMENT_ENGINE_CLASS(className, className::Parent, engineApiGlobalScope(), EngineTypeInstantiable,      \
                          nullptr);                                                                          \
   S32 className::_smTypeId = -1;                                                                            \
   ConcreteClassRep<className> className::dynClassRep(                                                       \
       #className, "Type" #className, &className::_smTypeId, groupMask, classType, netEventDir,              \
       className::getParentStaticClassRep(), category, description)

#define IMPLEMENT_CONOBJECT(className)                                                                       \
   IMPLEMENT_CONOBJECT_FULL(className, 0, AbstractClassRep::NetClassTypeNone, 0, "", "")
#define IMPLEMENT_CO_NETOBJECT_V1(className)                                                                 \
   IMPLEMENT_CONOBJECT_FULL(className, 1, AbstractClassRep::NetClassTypeObject, 0, "", "")
#define IMPLEMENT_CO_DATABLOCK_V1(className)                                                                 \
   IMPLEMENT_CONOBJECT_FULL(className, 1, AbstractClassRep::NetClassTypeDataBlock, 0, "", "")
#define IMPLEMENT_CO_NETEVENT_V1(className, netEventDir)                                                     \
   IMPLEMENT_CONOBJECT_FULL(className, 1, AbstractClassRep::NetClassTypeEvent, netEventDir, "", "")

// --- ConcreteClassRep members that need the namespaces ---

namespace Con
{
bool setNamespaceParent(Namespace* parent, Namespace* child);
}

template<class T> void ConcreteClassRep<T>::linkNamespaceUnder(AbstractClassRep* parent)
{
   Con::setNamespaceParent(parent->mNamespace, mNamespace);
}

template<class T> void ConcreteClassRep<T>::reportMultipleArgs()
{
   Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
}
