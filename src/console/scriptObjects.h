#pragma once

// ScriptObject and ScriptGroup: plain objects for scripts, which tell their script (or a host) when
// they are added to and removed from the sim. A ScriptObject's name always becomes a namespace, so
// scripts can give it methods before any function of that name exists.

#include "console/simFieldDictionary.h"
#include "console/simSet.h"

class ScriptObject : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(ScriptObject);

   ScriptObject();
   bool onAdd() override;
   void onRemove() override;

   /// Whether adding a ScriptObject of no name, class or superclass calls no host function and
   /// no method: no host onAdd is set and its class's namespaces have no onAdd.
   static bool addsQuietly();
   /// Whether deleting 'object' by its script method runs no script and no host function but the
   /// deletion's own: a ScriptObject of that class itself, logging no changes, no host onRemove
   /// set, no onRemove method in its namespaces, leaving its sets quietly.
   static bool removesQuietly(SimObject* object);
   /// Times addsQuietly and removesQuietly looked a namespace up for their method (tests check
   /// that an answer kept for an unchanged namespace is not looked up again).
   static U32 callbackMethodSearches();

   /// Appends every dynamic field not shadowed by a static field (without emptying the list).
   void initDicList();
   void clearDicList();
   /// The field name of the list entry, or "" outside the list.
   const char* dicEntry(S32 index) const;
   S32 dicSize() const
   {
      const Vector<StringTableEntry>* list = listedFieldNamesIfAny();
      return list ? S32(list->size()) : 0;
   }

private:
   void reserveDicList();
};

class ScriptGroup : public SimGroup
{
   typedef SimGroup Parent;

public:
   DECLARE_CONOBJECT(ScriptGroup);

   bool onAdd() override;
   void onRemove() override;
};
