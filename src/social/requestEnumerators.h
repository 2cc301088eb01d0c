#pragma once

// The name/value sources scripts hand to web requests: an ArrayObject's key/value pairs, or the
// dynamic fields of any other object.

#include "social/requestParty.h"

class ArrayObject;
class SimObject;

class ArrayObjectEnumerator : public HTTEnumerator
{
public:
   explicit ArrayObjectEnumerator(ArrayObject* array) : mArray(array) {}
   const char* lookup(const char* name) override;
   U32 next(const char** name, const char** value, U32 token) override;

private:
   ArrayObject* mArray;
};

class SimObjectEnumerator : public HTTEnumerator
{
public:
   explicit SimObjectEnumerator(SimObject* object) : mObject(object) {}
   /// The object's static or dynamic field of that name.
   const char* lookup(const char* name) override;
   /// The dynamic fields in the field dictionary's own order.
   U32 next(const char** name, const char** value, U32 token) override;

private:
   SimObject* mObject;
};

/// The enumerator for an object scripts named: an ArrayObject's pairs, else the object's dynamic
/// fields; null for no object. The caller deletes it.
HTTEnumerator* makeRequestEnumerator(SimObject* object);
