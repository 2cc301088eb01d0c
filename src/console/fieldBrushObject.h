#pragma once

// FieldBrushObject: copies the values of an object's static single-element fields and pastes them
// onto other objects, for editors. The copied values live on the brush itself, as dynamic fields
// named "_fieldBrush_" followed by the field's name; other dynamic fields are left alone.

#include "console/simObject.h"
#include "core/util/str.h"

class FieldBrushObject : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(FieldBrushObject);

   FieldBrushObject();
   static void initPersistFields();
   void onRemove() override;

   /// The object's field group names (blanks turned into '_'), separated by single blanks.
   String queryGroups(SimObject* object) const;
   /// The object's field names, all of them (groupList null) or those inside the listed groups.
   String queryFields(SimObject* object, const char* groupList) const;
   /// Refills the copy buffer from the object's fields, all of them (fieldList null) or those listed.
   void copyFields(SimObject* object, const char* fieldList);
   /// Assigns the buffered values to the object's fields of the same names.
   void pasteFields(SimObject* object);

private:
   static bool setInternedField(void* object, void* fieldAddress, const char* index, const char* value);
   /// False, with the method's warning, for no object or another brush.
   bool acceptsObject(SimObject* object, const char* method, const char* verb) const;
   /// Removes every dynamic field of the copy buffer.
   void destroyFields();

   StringTableEntry mDescription;
   StringTableEntry mSortName;
};
