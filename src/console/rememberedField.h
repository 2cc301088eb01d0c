#pragma once

// A find of one object's dynamic field, kept so that reading or writing the field again skips the
// search of the class's static fields and of the dictionary's buckets. The field reads and stores
// keep recent finds in a small table (simObjectFields.cpp).

#include "console/consoleObject.h"
#include "console/simFieldDictionary.h"
#include "console/simObject.h"

/// A find holds while the object's field dictionary has the serial it had (no entry of it has been
/// given back, so the entry is alive and is still the object's entry of the name; an object made
/// where a deleted one was has a dictionary of its own), the object still takes static and dynamic
/// fields, and its class's field list is the one that was searched. A zeroed find holds for no object.
struct RememberedField
{
   SimObject* object;
   StringTableEntry name;
   SimFieldDictionary::Entry* entry;
   /// The object's class: the same while the object is, which the entry's life vouches for.
   const AbstractClassRep* rep;
   const ConsoleField* fieldList;
   U32 fieldCount;
   /// The serial of the object's field dictionary when the entry was found.
   U64 dictionarySerial;
};

inline bool takesBothFieldKinds(const SimObject* object)
{
   const U32 both = SimObject::staticFieldAccess | SimObject::dynamicFieldAccess;
   return (object->getFlags() & both) == both;
}

/// The find's entry when it is a find of the object's field of that name that still holds, else null.
inline SimFieldDictionary::Entry* heldEntry(const RememberedField& find, SimObject* object,
                                            StringTableEntry name)
{
   // Read once: the class's list could be the find's memory as far as the compiler knows.
   const AbstractClassRep* rep = find.rep;
   const ConsoleField* list = find.fieldList;
   const U32 count = find.fieldCount;
   SimFieldDictionary::Entry* entry = find.entry;
   if (find.object != object || find.name != name || !takesBothFieldKinds(object))
      return nullptr;
   const SimFieldDictionary* dictionary = object->getFieldDictionary();
   if (!dictionary || dictionary->serial() != find.dictionarySerial)
      return nullptr;
   const AbstractClassRep::FieldList& fields = rep->fieldList();
   return fields.address() == list && fields.size() == count ? entry : nullptr;
}

inline void holdEntry(RememberedField& find, SimObject* object, StringTableEntry name,
                      SimFieldDictionary::Entry* entry, const AbstractClassRep* rep)
{
   find.object = object;
   find.name = name;
   find.entry = entry;
   find.rep = rep;
   const AbstractClassRep::FieldList& fields = rep->fieldList();
   find.fieldList = fields.address();
   find.fieldCount = fields.size();
   find.dictionarySerial = object->getFieldDictionary()->serial();
}

/// SimObject::storeFieldValue of a non-empty text into the object's field whose entry a holding
/// find gave.
void storeEntryText(SimObject* object, SimFieldDictionary::Entry* entry, const char* text);
/// storeFieldInteger of the object's field whose entry a holding find gave; 'text' has 'length' bytes.
inline void storeEntryInteger(SimObject* object, SimFieldDictionary::Entry* entry, const char* text,
                              U32 length, S32 integer)
{
   SimFieldDictionary::replaceInteger(entry, text, length, integer);
   object->onDynamicFieldModified(entry->slotName, text);
}
