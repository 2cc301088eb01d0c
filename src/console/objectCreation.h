#pragma once

// The object-creation statement of the interpreter: OP_NEW_OBJECT makes (or takes over) the object
// that the statement's body then fills, OP_REGISTER_OBJECT registers and places it. Statements nest;
// each invocation keeps its own stack of enclosing statements.

#include "platform/types.h"

#include <vector>

class CodeBlock;
class SimObject;

/// A list that keeps its first few elements in itself: an invocation rarely has more than one
/// statement open, and every invocation that makes an object has a stack of its own, so the common
/// case takes nothing from the heap.
template<class T> class ObjectCreationList
{
public:
   bool empty() const { return mCount == 0; }
   U32 size() const { return mCount; }
   T& operator[](U32 index) { return index < InlineCount ? mInline[index] : mMore[index - InlineCount]; }
   T& back() { return (*this)[mCount - 1]; }
   void push_back(const T& value)
   {
      if (mCount < InlineCount)
         mInline[mCount] = value;
      else
         mMore.push_back(value);
      mCount++;
   }
   void pop_back()
   {
      if (--mCount >= InlineCount)
         mMore.pop_back();
   }
   /// Removes the element at 'index', the later ones moving down.
   void eraseAt(U32 index)
   {
      for (U32 i = index; i + 1 < mCount; i++)
         (*this)[i] = (*this)[i + 1];
      pop_back();
   }
   void clear()
   {
      mCount = 0;
      mMore.clear();
   }

private:
   enum
   {
      InlineCount = 2,
   };
   T mInline[InlineCount];
   std::vector<T> mMore;
   U32 mCount = 0;
};

/// The enclosing statements; as deep as the parser lets statements nest.
struct ObjectCreationStack
{
   struct Record
   {
      SimObject* newObject;
      U32 failIp;
   };

   ObjectCreationList<Record> records;
   /// The objects made or taken over by statements that have not reached their registration yet;
   /// each has a hold taken for its statement.
   ObjectCreationList<SimObject*> held;

   void push(SimObject* newObject, U32 failIp) { records.push_back(Record{newObject, failIp}); }
   bool pop(SimObject** newObject, U32* failIp);
   /// No statement open and no object held: nothing to unwind.
   bool empty() const { return records.empty() && held.empty(); }
   /// Ends every open statement when the invocation leaves (damaged code stops anywhere): the holds
   /// are released and objects made but never registered are deleted.
   void unwind();
};

/// Returned in place of an ip when the statement cannot go on (its code is damaged).
const U32 ObjectCreationDamaged = 0xFFFFFFFF;

/// OP_NEW_OBJECT with 'ip' at its first operand; answers the ip to continue at: past the operands,
/// or the statement's fail target.
U32 beginObjectCreation(ObjectCreationStack& stack, CodeBlock* block, const U32* code, U32 ip, bool noCalls,
                        SimObject** newObject, U32* failIp);
/// OP_REGISTER_OBJECT with 'ip' at its flag; the integer stack has room for one more value and, at
/// root, holds the statement's id slot.
U32 registerNewObject(ObjectCreationStack& stack, CodeBlock* block, const U32* code, U32 ip,
                      SimObject** newObject, U32 failIp);
