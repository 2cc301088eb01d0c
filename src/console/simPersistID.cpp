/*
 * Keeps the process-wide table from UUID to identity and ties identities to objects and console
 * values. Constructing an identity enters it in the table and destroying it removes the entry, so
 * its lifetime follows its reference count. Script text reaches an identity through fromText,
 * which either finds or creates. An object takes one by generating a UUID or by having its field
 * set, and unbinds it on release.
 */
#include "console/simPersistID.h"

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObject.h"
#include "core/util/chunkedHashTable.h"

namespace
{
struct UUIDHash
{
   U32 operator()(const Korvex::UUID& uuid) const { return uuid.hashValue(); }
};

/// The identities by UUID: 32-byte nodes from 512-byte blocks, reused through a free list.
typedef ChunkedHashTable<Korvex::UUID, SimPersistID*, UUIDHash> PersistIdTable;

/// Made on first use and kept for the process: identities may outlive the sim (console values hold
/// them), and each must find the table when it goes.
PersistIdTable& table()
{
   static PersistIdTable sTable(512);
   return sTable;
}

/// Replaces the identity a value slot holds, moving the slot's count.
void holdIdentity(SimPersistID** slot, SimPersistID* identity)
{
   // The new count is taken before the old one is dropped. If the slot already holds this identity
   // with a count of 1, it goes to 2 and back to 1; the other order would reach 0 and destroy it.
   if (identity)
      identity->incRefCount();
   if (*slot)
      (*slot)->decRefCount();
   *slot = identity;
}

/// The two console types of identities: values hold one count on their identity.
class PersistIdConsoleType : public ConsoleBaseType
{
public:
   // With create true, an unknown UUID makes an unresolved identity; with false it gives null.
   PersistIdConsoleType(S32* typeId, const char* typeName, const char* className, bool create)
       : ConsoleBaseType(sizeof(SimPersistID*), typeId, typeName), mClassName(className), mCreate(create)
   {
      setEngineType(engineTypePtr());
   }

   void parseInto(void* dptr, S32 argc, const char** argv, const EngineEnumTable*, U32) override
   {
      if (argc != 1)
      {
         Con::normalPrintf("(%s) Cannot set multiple args to a single %s.", typeName(), mClassName);
         return;
      }
      // The empty text is no identity; any other text must be a UUID.
      SimPersistID* identity = nullptr;
      if (argv[0] && argv[0][0])
      {
         identity = SimPersistID::fromText(argv[0], mCreate);
         Korvex::UUID uuid;
         // A null identity can also mean a valid UUID that nobody has entered yet, so the text is
         // parsed again and only malformed text is reported.
         if (!identity && !uuid.fromString(argv[0]))
            Con::errorPrintf("Error parsing UUID in PID: '%s'", argv[0]);
      }
      // This also runs after a failed parse: the slot then ends up null and its earlier identity
      // loses a count.
      holdIdentity(static_cast<SimPersistID**>(dptr), identity);
   }
   const char* formatFrom(void* dptr, const EngineEnumTable*, U32) override
   {
      SimPersistID* identity = *static_cast<SimPersistID**>(dptr);
      return identity ? Con::cstringToReturnBuffer(identity->getUUID().toString().chars()) : "";
   }
   const char* typeClassName() override { return mClassName; }
   void* newValue() override { return new SimPersistID*(nullptr); }
   void deleteValue(void* value) override
   {
      // The slot's count must be given back before the slot itself is freed, or the identity would
      // never go.
      holdIdentity(static_cast<SimPersistID**>(value), nullptr);
      delete static_cast<SimPersistID**>(value);
   }

private:
   const char* mClassName;
   bool mCreate;
};
} // namespace

S32 TypePID = -1;
S32 TypeSimPersistId = -1;
static PersistIdConsoleType sTypePID(&TypePID, "TypePID", "pid", true);
static PersistIdConsoleType sTypeSimPersistId(&TypeSimPersistId, "TypeSimPersistId", "SimPersistId", false);

// --- identities -----------------------------------------------------------------------------------------

SimPersistID::SimPersistID(const Korvex::UUID& uuid) : mUUID(uuid)
{
   // The UUID must not be in the table yet; findOrCreate looks it up first, and create uses a
   // freshly generated one.
   table().insertUnique(uuid, this);
}

SimPersistID::~SimPersistID()
{
   // Only this identity's entry goes: a UUID is never entered twice.
   PersistIdTable::Node* node = table().find(mUUID);
   if (node && node->value == this)
      table().erase(mUUID);
}

SimPersistID* SimPersistID::create(SimObject* object)
{
   SimPersistID* identity = new SimPersistID(Korvex::UUID::generate());
   identity->mObject = object;
   return identity;
}

SimPersistID* SimPersistID::find(const Korvex::UUID& uuid)
{
   PersistIdTable::Node* node = table().find(uuid);
   return node ? node->value : nullptr;
}

SimPersistID* SimPersistID::findOrCreate(const Korvex::UUID& uuid)
{
   SimPersistID* identity = find(uuid);
   // A new identity comes back without a count held for the caller. Whoever stores it must call
   // incRefCount, as holdIdentity and the object code do.
   return identity ? identity : new SimPersistID(uuid);
}

SimPersistID* SimPersistID::fromText(const char* text, bool create)
{
   Korvex::UUID uuid;
   if (!text || !uuid.fromString(text))
      return nullptr;
   return create ? findOrCreate(uuid) : find(uuid);
}

// --- the object's identity ------------------------------------------------------------------------------

SimPersistID* SimObject::getOrCreatePersistentId()
{
   if (!mPersistentId)
   {
      mPersistentId = SimPersistID::create(this);
      // This is the object's own count, given back in releasePersistentId.
      mPersistentId->incRefCount();
   }
   return mPersistentId;
}

void SimObject::releasePersistentId()
{
   if (!mPersistentId)
      return;
   // Others may still hold the identity after the object's count is dropped, so it is unbound
   // first and they read null instead of a stale pointer.
   mPersistentId->resolve(nullptr);
   mPersistentId->decRefCount();
   mPersistentId = nullptr;
}

bool SimObject::setPersistentIdField(void* object, void*, const char*, const char* value)
{
   SimObject* self = static_cast<SimObject*>(static_cast<ConsoleObject*>(object));
   // An object's identity is never swapped: sets and values that refer to the object hold the
   // existing one.
   if (self->mPersistentId)
   {
      Con::errorPrintf("SimObject::_setPersistentID - cannot set a persistent ID on an object that already "
                       "has a persistent ID assigned.");
      return false;
   }
   SimPersistID* identity = SimPersistID::fromText(value, true);
   if (!identity)
      return false;
   // One UUID names at most one live object, so an identity already bound elsewhere is refused and
   // left as it was.
   if (SimObject* other = identity->getObject())
   {
      Con::errorPrintf(
          "SimObject::_setPersistentID - UUID is already used by another object: '%s' -> %i:%s (%s)", value,
          S32(other->getId()), other->getClassName(), other->getName() ? other->getName() : "");
      return false;
   }
   // The identity may have existed unresolved, for example in a set's pending list. Binding it
   // here lets those holders find the object.
   identity->resolve(self);
   identity->incRefCount();
   self->mPersistentId = identity;
   return false;
}

DefineSimMethod(SimObject, assignPersistentId, void, (), , 0, 0,
                "Assign a persistent ID to the object if it does not already have one.")
{
   object->getOrCreatePersistentId();
}
