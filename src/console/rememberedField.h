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
/// fields, and no class's field list has changed since the search (so its class still has no static
/// field of the name). A zeroed find holds for no object.
struct RememberedField
{
   SimObject* object;
   StringTableEntry name;
   SimFieldDictionary::Entry* entry;
   /// The serial of the object's field dictionary when the entry was found.
   U64 dictionarySerial;
   /// AbstractClassRep::fieldListsChanged() when the entry was found.
   U32 fieldLists;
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
   if (find.object != object || find.name != name || !takesBothFieldKinds(object))
      return nullptr;
   const SimFieldDictionary* dictionary = object->getFieldDictionary();
   if (!dictionary || dictionary->serial() != find.dictionarySerial ||
       find.fieldLists != AbstractClassRep::fieldListsChanged())
      return nullptr;
   return find.entry;
}

inline void holdEntry(RememberedField& find, SimObject* object, StringTableEntry name,
                      SimFieldDictionary::Entry* entry)
{
   find.object = object;
   find.name = name;
   find.entry = entry;
   find.dictionarySerial = object->getFieldDictionary()->serial();
   find.fieldLists = AbstractClassRep::fieldListsChanged();
}

/// lookupFieldInteger of a plain field name, giving in '*kept' the entry read when the field reads
/// and stores keep a find of it (one a caller may hold with holdEntry), else null.
bool lookupPlainFieldInteger(SimObject* object, StringTableEntry fieldName, S32* integer, const char** text,
                             SimFieldDictionary::Entry** kept);
/// storeFieldInteger of a plain field name, 'text' of 'length' bytes, holding in 'find' the entry
/// stored into when the field reads and stores keep a find of it: returns whether 'find' took one
/// (it then stops holding as any find does, the report of the change included).
bool storePlainFieldInteger(SimObject* object, StringTableEntry fieldName, const char* text, U32 length,
                            S32 integer, RememberedField& find);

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
