#pragma once

// SimObjectMemento: an object's script declaration kept as text, so that a deleted object can be
// made again (the editors' create and delete undo actions use it).

#include "core/util/str.h"

class SimObject;

class SimObjectMemento
{
public:
   SimObjectMemento() = default;
   virtual ~SimObjectMemento();
   SimObjectMemento(const SimObjectMemento&) = delete;
   SimObjectMemento& operator=(const SimObjectMemento&) = delete;

   /// Replaces what was captured with the object's declaration.
   void captureObject(SimObject* object);
   /// A new object from the declaration, or null. A plain object whose name is taken meanwhile gets
   /// a new unique name; so does a datablock.
   SimObject* recreateObject();

   bool hasState() const { return mState != nullptr; }
   const char* state() const { return mState; }

private:
   void freeState();
   SimObject* recreateDataBlock();

   /// "return " and the declaration (a datablock's declaration alone), zero-terminated.
   char* mState = nullptr;
   String mObjectName;
   bool mIsDataBlock = false;
};
