#pragma once

// SimObject: the object scripts can see and name. It is created in memory, then registered with the
// sim, which gives it an id, enters it into the id and name indexes, links its script namespaces and
// calls onAdd. It dies only by deletion (explicit, with its group, or at sim shutdown): releasing
// the last strong reference never destroys it.
//
// Deletion may come from the object's own callbacks and methods: onRemove deleting the object
// again, a member's onRemove deleting its group, a method deleting its own object. Deleting an
// object that is already being deleted does nothing. An object deleted while code holds it (a
// SimObjectHold: its methods and callbacks while they run) is unregistered at once and freed
// when the last hold ends.

#include "console/consoleObject.h"
#include "console/sim.h"
#include "core/util/refBase.h"

class ArrayObject;
class NamespaceEntry;
class Namespace;
class SimFieldDictionary;
class SimGroup;
class SimPersistID;
class SimEvent;
class SimEventQueue;
class SimProgressiveLoader;
class SimSet;
class Stream;

/// A weak pointer to a sim object: reads null once the object is deleted.
template<class T> using SimObjectPtr = WeakRefPtr<T>;

class SimObject : public ConsoleObject
{
   typedef ConsoleObject Parent;

public:
   DECLARE_CONOBJECT(SimObject);

   /// The object's flag bits; the values are fixed.
   enum Flag : U32
   {
      deleted = 0x1,
      removed = 0x2,
      added = 0x8,
      selected = 0x10,
      expanded = 0x20,
      staticFieldAccess = 0x40,
      dynamicFieldAccess = 0x80,
      autoDelete = 0x100,
      notSavable = 0x200,
      editorOnly = 0x400,
      nameLocked = 0x800,
      hidden = 0x1000,
      locked = 0x2000,
      saveDynamicFields = 0x4000,
      logChanges = 0x8000,
      forceLinkName = 0x10000,
   };
   static const U32 DefaultFlags = staticFieldAccess | dynamicFieldAccess | saveDynamicFields;

   /// Write flags of write and writeFieldLines.
   enum WriteFlag : U32
   {
      SelectedOnly = 1,
      NoName = 2,
      IgnoreCanSave = 4,
   };

   SimObject();
   ~SimObject() override;

   // --- engine object ----------------------------------------------------------------------------------
   /// Does nothing: dropping the last strong reference never destroys a SimObject.
   void selfDestruct() override {}
   /// Sets `deleted` and unregisters the object when it is registered.
   void prepareDestroy() override;
   String describeForDebug() const override;
   String formatDebugName(const char* format, va_list args) const override;

   // --- registration and deletion ----------------------------------------------------------------------
   bool registerWithSim();
   bool registerWithSimNamed(const char* name);
   bool registerWithSimAsId(SimObjectId id);
   void unregisterFromSim();
   /// Unregisters (when registered), destroys the object and frees its memory: at once, or when
   /// the last hold on it ends. Does nothing for an object already being deleted.
   void deleteObject();
   /// See SimObjectHold.
   void acquireHold() { mHolds++; }
   void releaseHold()
   {
      if (--mHolds == FreeWhenReleased)
         freeUnlessKept();
   }

protected:
   /// A list of field names that a class may keep for its scripts (ScriptObject's dictionary list),
   /// made on first use.
   Vector<StringTableEntry>& listedFieldNames() { return rare().listedFields; }
   const Vector<StringTableEntry>* listedFieldNamesIfAny() const
   {
      return mRare ? &mRare->listedFields : nullptr;
   }

public:
   /// A deleted object nothing holds: freed now, or when the step that keeps it ends
   /// (SimObjectStepGuard).
   void freeUnlessKept();
   /// The script method delete: asks "debugTavrekObjectBeingDeleted" first for objects that log
   /// changes; 'objectArgument' is the object text the method received.
   void deleteFromScript(const char* objectArgument);
   /// Whether leaving its group and sets tells no script and no host function: each is a plain
   /// SimGroup or SimSet whose membership changes nothing sees (SimSet::membershipChangesAreSeen).
   bool leavesItsSetsQuietly();
   void setId(SimObjectId id);

   SimObjectId getId() const { return mId; }
   /// The id as decimal text, always in step with the id.
   const char* getIdString() const { return mIdText; }
   U32 getFlags() const { return mFlags; }
   bool isFlagSet(U32 flag) const { return (mFlags & flag) != 0; }
   /// Sets or clears the flag bits; inline, as every registration and deletion sets several.
   void setFlag(U32 flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }
   bool isProperlyAdded() const { return isFlagSet(added); }
   bool isDeleted() const { return isFlagSet(deleted); }
   bool isRemoved() const { return isFlagSet(removed); }

   // --- names -------------------------------------------------------------------------------------------
   StringTableEntry getName() const { return mName; }
   void assignName(const char* name);
   StringTableEntry getInternalName() const { return mInternalName; }
   void assignInternalName(const char* name);
   StringTableEntry getOriginalName() const { return mRare ? mRare->originalName : nullptr; }
   void setOriginalName(const char* name);
   StringTableEntry getFileName() const { return mFileName; }
   void setFileName(const char* fileName);
   /// setFileName of a name already interned (a code block's).
   void setInternedFileName(StringTableEntry fileName) { mFileName = fileName; }
   S32 getDeclarationLine() const { return mDeclarationLine; }
   void setDeclarationLine(S32 line) { mDeclarationLine = line; }
   StringTableEntry getClassNamespace() const { return mClassName; }
   void setClassName(const char* className);
   void setForceLinkName(bool force);
   SimObject* getCopySource() const { return mRare ? mRare->copySource : nullptr; }
   void setCopySource(SimObject* source);
   SimGroup* getGroup() const { return mGroup; }
   SimFieldDictionary* getFieldDictionary() const { return mFieldDictionary; }
   /// The dictionary of the object's dynamic fields, made on the first store.
   SimFieldDictionary* fieldDictionaryForStores();
   SimPersistID* getPersistentId() const { return mPersistentId; }
   /// The object's persistent identity, made on first use (simPersistID.cpp).
   SimPersistID* getOrCreatePersistentId();

   // --- namespaces --------------------------------------------------------------------------------------
   Namespace* getNamespace() const { return mNamespace; }
   /// Switches the namespace that methods are looked up in (until the next linkNamespaces).
   void setNamespace(Namespace* ns) { mNamespace = ns; }
   void linkNamespaces();
   void unlinkNamespaces();
   virtual void copyClassNamespaceTo(SimObject* target);

   // --- deletion watches and references -----------------------------------------------------------------
   static void addDeletionWatch(SimObject* watcher, SimObject* watched);
   static void removeDeletionWatch(SimObject* watcher, SimObject* watched);
   void dropAllWatches();
   void notifyWatchersOfDeletion();
   /// 'slot' holds this object and reads null once it is deleted.
   void registerReference(SimObject** slot);
   void unregisterReference(SimObject** slot);

   // --- flags -------------------------------------------------------------------------------------------
   void markSelected(bool select);
   bool isSelected() const { return isFlagSet(selected); }
   virtual bool isMarkedLocked() const { return isFlagSet(locked); }
   virtual void markLocked(bool lock) { setFlag(locked, lock); }
   virtual bool isMarkedHidden() const { return isFlagSet(hidden); }
   virtual void markHidden(bool hide) { setFlag(hidden, hide); }
   virtual void allowSaving(bool save) { setFlag(notSavable, !save); }
   bool isWithinGroup(SimGroup* group) const;

   // --- fields, copying and persistence (simObjectFields.cpp) -------------------------------------------
   static void initPersistFields();
   const char* lookupFieldValue(StringTableEntry fieldName, const char* index);
   void storeFieldValue(StringTableEntry fieldName, const char* index, const char* value);
   virtual bool hasField(const char* name, bool lookStatic = true, bool lookDynamic = true);
   virtual bool hasMethod(const char* name);
   /// Times hasMethod searched the intern table for its name, on any thread so far (tests check
   /// that a name asked again is not searched for).
   static U32 methodNameSearches();
   void setDynamicFieldType(StringTableEntry fieldName, const char* index, S32 typeId);
   void assignFieldsFrom(SimObject* source);
   virtual SimObject* duplicate();
   virtual SimObject* duplicateDeep() { return duplicate(); }
   virtual bool shouldWriteField(StringTableEntry fieldName, const char* value);
   virtual void write(Stream& stream, U32 indent, U32 flags = 0);
   virtual void writeFieldLines(Stream& stream, U32 indent);
   virtual bool saveToFile(const char* fileName, bool selectedOnly, const char* preAppendString);
   /// The binary object body: name, then the saved field values (simSerialize.cpp).
   virtual bool writeToStream(Stream& stream);
   /// Reads the body that writeToStream wrote; 'loader' may rename the object and keeps the
   /// members of sets for later (simSerialize.cpp).
   virtual bool readFromStream(Stream& stream, SimProgressiveLoader* loader);
   static F32 dynamicFieldAsFloat(StringTableEntry name, SimFieldDictionary* dictionary, F32 defaultValue);
   static S32 dynamicFieldAsInt(StringTableEntry name, SimFieldDictionary* dictionary, S32 defaultValue);

   // --- dumps (simObjectFunctions.cpp) ------------------------------------------------------------------
   void dump(bool detailed);
   /// A new registered ArrayObject with one element per method of the namespace chain: the name as
   /// key, and as value the lines minimum and maximum argument count, prototype, script file and
   /// line (empty for a native method), then the documentation.
   ArrayObject* listMethods();
   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);
   virtual void printClassHierarchy();
   virtual void printIdentity();

   // --- hooks ------------------------------------------------------------------------------------------
   virtual StringTableEntry getClassNameInterned() const;
   virtual bool processArguments(S32 argc, const char** argv) { return argc == 0; }
   virtual bool onAdd();
   virtual void onRemove();
   virtual void onSelected() {}
   virtual void onUnselected() {}
   virtual void onGroupAdd() {}
   virtual void onGroupRemove() {}
   virtual void onNameChange(StringTableEntry newName) {}
   virtual void onStaticFieldModified(const char* fieldName, const char* value);
   /// A dynamic field was set: reported as logFieldChange reports it. Not virtual: every field
   /// store of a script calls it, and only change logging acts on it.
   void onDynamicFieldModified(const char* fieldName, const char* value)
   {
      if (isFlagSet(logChanges))
         logFieldChange(fieldName, value);
   }
   virtual void inspectPreApply() {}
   virtual void inspectPostApply() {}
   virtual void onWatchedObjectDeleted(SimObject* object) {}
   virtual void enterEditMode() {}
   virtual void leaveEditMode() {}
   /// The member named by the first segment of 'path', followed down the rest of it; null here.
   virtual SimObject* findChildByPathSegment(const char* path) { return nullptr; }
   /// True when the object routes calls of the method itself; 'routing' tells how (-1: the object
   /// has it, -2: its components have it).
   virtual bool handlesConsoleMethod(const char* methodName, S32* routing) { return false; }

protected:
   /// Writes indent times three blanks, then the text.
   static void writeIndented(Stream& stream, U32 indent, const char* text);
   /// Writes the object's script text into a file between the lines "//--- OBJECT WRITE BEGIN ---"
   /// and "//--- OBJECT WRITE END ---", keeping the file's other lines; 'preAppend' goes first.
   /// The file is replaced only once everything was written.
   static bool writeScriptFile(const char* fileName, SimObject* object, U32 writeFlags,
                               const char* preAppend);
   /// Reports a field change to script ("logMapChange") when the object logs its changes.
   void logFieldChange(const char* fieldName, const char* value);

private:
   friend class SimEventQueue;
   friend class SimNameIndex;
   friend class SimIdIndex;
   friend class SimGroup;
   friend class SimSet;
   friend class SimObjectList;

   struct NotifyEntry;
   enum NotifyKind : U32
   {
      Watching = 0,
      WatchedBy = 1,
      Reference = 2,
      FreeEntry = 3,
   };
   static NotifyEntry* allocNotify(NotifyKind kind, void* pointer);
   static void freeNotify(NotifyEntry* entry);
   NotifyEntry* pushNotify(NotifyKind kind, void* pointer);
   static void unlinkEntry(NotifyEntry* entry);
   /// Unlinks the first entry of that kind and pointer; null when there is none.
   NotifyEntry* unlinkNotify(NotifyKind kind, void* pointer);
   /// Unlinks and frees a watch's entry and its counterpart in the other object's list.
   static void freeWatchPair(NotifyEntry* entry);
   /// Tells watchers, drops watches and leaves the group for an object deleted unregistered.
   void detachUnregistered();
   void writeIdText();
   /// Unbinds and releases the persistent identity (simPersistID.cpp).
   void releasePersistentId();
   /// The "persistentId" field's set accessor (simPersistID.cpp).
   static bool setPersistentIdField(void* object, void* address, const char* index, const char* value);

   /// What few objects have, kept apart so that every object is smaller: made on first use, freed
   /// with the object.
   struct Rare
   {
      StringTableEntry originalName = nullptr;
      /// The object this one's fields were copied from; a reference that reads null once it goes.
      SimObject* copySource = nullptr;
      /// Deletion watches and references of and on the object.
      NotifyEntry* notifyList = nullptr;
      /// The first of the object's queued events (the event queue keeps the list).
      SimEvent* queuedEvents = nullptr;
      Vector<StringTableEntry> listedFields;
   };
   /// Owns the extras; a copy of an object starts without any (they name the original's links).
   struct RarePointer
   {
      Rare* rare = nullptr;
      RarePointer() = default;
      RarePointer(const RarePointer&) {}
      RarePointer& operator=(const RarePointer&) { return *this; }
      ~RarePointer() { delete rare; }
      Rare* operator->() const { return rare; }
      explicit operator bool() const { return rare != nullptr; }
   };
   Rare& rare()
   {
      // Published whole: the event queue reads the extras of an object without its lock.
      if (!mRare)
         __atomic_store_n(&mRare.rare, new Rare(), __ATOMIC_RELEASE);
      return *mRare.rare;
   }
   NotifyEntry* notifyHead() const { return mRare ? mRare->notifyList : nullptr; }
   SimEvent* queuedEvents() const { return mRare ? mRare->queuedEvents : nullptr; }
   /// queuedEvents read without the event queue's lock (a queue link publishes itself).
   bool hasQueuedEventsUnlocked() const
   {
      const Rare* extras = __atomic_load_n(&mRare.rare, __ATOMIC_ACQUIRE);
      return extras && __atomic_load_n(&extras->queuedEvents, __ATOMIC_ACQUIRE);
   }

   /// The mark in mHolds of a deleted and unregistered object: its memory goes with the last hold.
   static constexpr U32 FreeWhenReleased = 0x80000000u;
   U32 holdCount() const { return mHolds & ~FreeWhenReleased; }
   void setFreeWhenReleased(bool free) { mHolds = free ? mHolds | FreeWhenReleased : holdCount(); }

   // The members are ordered so that nothing pads them: scripts make objects by the hundred
   // thousand, and a ScriptObject fits a 160-byte slot of the object pool.
   StringTableEntry mName = nullptr;
   SimObject* mNextInGroupNames;
   SimObject* mNextInGlobalNames;
   SimObject* mNextInIds = nullptr;
   SimGroup* mGroup = nullptr;
   SimFieldDictionary* mFieldDictionary = nullptr;
   RarePointer mRare;
   char mIdText[11] = {};
   /// The byte the flag fields' console type (TypeBool) formats before their get accessors give the
   /// flag's real state; their values live in mFlags.
   bool mFlagFieldByte = false;
   U32 mFlags = DefaultFlags;
   SimObjectId mId = 0;
   S32 mDeclarationLine = -1;
   /// Where the group's member list keeps this object (SimObjectList).
   U32 mListTicket = 0;
   /// Holds on the object (SimObjectHold), with the FreeWhenReleased mark; a deleted object is
   /// freed when the last hold ends.
   U32 mHolds = 0;
   StringTableEntry mFileName = nullptr;
   StringTableEntry mInternalName = nullptr;
   SimPersistID* mPersistentId = nullptr;
   Namespace* mNamespace = nullptr;
   StringTableEntry mClassName = nullptr;
};

/// What a process list keeps while it steps an object: like a SimObjectHold, an object deleted in
/// its step is unregistered at once and freed when the step ends, but the guard writes nothing to
/// the object, so a step touches no more of it than its own work does. The guards of the steps in
/// progress form a stack that the freeing of a deleted object looks through. Main thread only.
/// Whether 'entry' is SimObject's script method delete.
bool isObjectDeletion(const NamespaceEntry* entry);
/// Whether 'entry' is SimObject's script method setFieldValue.
bool isFieldValueStore(const NamespaceEntry* entry);
/// Whether the field 'field' of 'object' is read and stored as a dynamic field alone, running no
/// native code that could run script or print: not a static field (it may have a setter, a
/// validator and a modification callback), dynamic fields allowed, and no change logging (which
/// calls a script function).
inline bool isPlainField(const SimObject* object, StringTableEntry field)
{
   return object->isFlagSet(SimObject::dynamicFieldAccess) && !object->isFlagSet(SimObject::logChanges) &&
          !(object->isFlagSet(SimObject::staticFieldAccess) && object->findField(field));
}
/// Whether the static field 'field' is the object's script class (`class`, `className`): its store
/// only names the class until the object is registered, which links the class's namespace.
bool namesScriptClass(const ConsoleField& field);
/// Whether reading the static field 'field' gives the text its type writes of its value and runs
/// nothing else: the default getter and no keyed getter.
bool readsStaticFieldPlainly(const ConsoleField& field);
/// Whether the field 'field' of 'object' is read as the dynamic fields are read, running no native
/// code that could run script or print: a dynamic field, or a static one its type's text alone
/// gives (readsStaticFieldPlainly); a read logs nothing. Stores ask isPlainField.
inline bool isPlainFieldRead(const SimObject* object, StringTableEntry field)
{
   if (!object->isFlagSet(SimObject::dynamicFieldAccess))
      return false;
   const ConsoleField* found =
       object->isFlagSet(SimObject::staticFieldAccess) ? object->findField(field) : nullptr;
   return !found || readsStaticFieldPlainly(*found);
}
/// Whether setFieldValue of the field 'name' (without an index) on 'object' is such a plain store.
bool storesFieldPlainly(SimObject* object, const char* name);

class SimObjectStepGuard
{
public:
   explicit SimObjectStepGuard(SimObject* object) : mObject(object), mOuter(smInnermost)
   {
      smInnermost = this;
   }
   ~SimObjectStepGuard()
   {
      smInnermost = mOuter;
      if (mFreeWhenDone)
         mObject->freeUnlessKept();
   }
   SimObjectStepGuard(const SimObjectStepGuard&) = delete;
   SimObjectStepGuard& operator=(const SimObjectStepGuard&) = delete;

   /// Whether a step in progress keeps 'object'; that step's guard then frees it when it ends.
   static bool keepsUntilDone(SimObject* object);

   /// A walk over many objects keeps one guard: keep() before each object's step, release() after
   /// it, which frees the object if it was deleted in its step (as the guard's end would).
   void keep(SimObject* object) { mObject = object; }
   /// A walk that watches a count of its own changes after each step can have the guard raise
   /// that count when it takes over the freeing of its object: one compare then tells the walk
   /// both, and release() is needed only when the count moved.
   void raiseOnKeptDeletion(U32* count) { mKeptDeletionCount = count; }
   void release()
   {
      if (mFreeWhenDone)
         freeKept();
   }

private:
   void freeKept();

   SimObject* mObject;
   SimObjectStepGuard* mOuter;
   U32* mKeptDeletionCount = nullptr;
   bool mFreeWhenDone = false;
   static SimObjectStepGuard* smInnermost;
};

/// Keeps an object's memory while code that has it in hand calls out to script, which may delete
/// it: the object is then unregistered at once and freed when the last hold ends. Test isDeleted
/// (or a SimObjectPtr) after such calls before using the object as a live one.
class SimObjectHold
{
public:
   explicit SimObjectHold(SimObject* object) : mObject(object)
   {
      if (mObject)
         mObject->acquireHold();
   }
   ~SimObjectHold()
   {
      if (mObject)
         mObject->releaseHold();
   }
   SimObjectHold(const SimObjectHold&) = delete;
   SimObjectHold& operator=(const SimObjectHold&) = delete;

private:
   SimObject* mObject;
};
