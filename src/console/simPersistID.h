#pragma once

// SimPersistID: the persistent identity of a sim object, a UUID that survives saving and loading.
// Every live identity has one entry in a process-wide table from UUID to identity. An identity can
// exist before its object does (named by a UUID in script or data) and is resolved when an object
// takes that UUID. Identities are reference counted (the object holds one count, persist sets and
// console values others) and go when the last count goes. Main thread only.

#include "console/dynamicTypes.h"
#include "core/util/refBase.h"
#include "core/util/uuid.h"

class SimObject;

class SimPersistID : public StrongRefBase
{
public:
   ~SimPersistID() override;
   SimPersistID(const SimPersistID&) = delete;
   SimPersistID& operator=(const SimPersistID&) = delete;

   /// A new identity for the object with a newly generated UUID; no count is taken.
   static SimPersistID* create(SimObject* object);
   /// The identity with that UUID, or null.
   static SimPersistID* find(const Korvex::UUID& uuid);
   /// The identity with that UUID, made unresolved (no object) when there is none.
   static SimPersistID* findOrCreate(const Korvex::UUID& uuid);
   /// The identity named by a UUID text (findOrCreate, or find only); null for a text that is not
   /// a UUID.
   static SimPersistID* fromText(const char* text, bool create);

   /// Binds the identity to an object (null unbinds it).
   void resolve(SimObject* object) { mObject = object; }
   SimObject* getObject() const { return mObject; }
   const Korvex::UUID& getUUID() const { return mUUID; }

private:
   explicit SimPersistID(const Korvex::UUID& uuid);

   SimObject* mObject = nullptr;
   Korvex::UUID mUUID;
};

/// "pid": an identity held by one count, parsed from a UUID text (found or created), printed as it.
DefineConsoleType(TypePID, SimPersistID*)
    /// "SimPersistId": as TypePID, but parsing only finds existing identities.
    DefineConsoleType(TypeSimPersistId, SimPersistID*)
