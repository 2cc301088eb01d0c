#pragma once

// The object-creation statement of the interpreter: OP_NEW_OBJECT makes (or takes over) the object
// that the statement's body then fills, OP_REGISTER_OBJECT registers and places it. Statements nest;
// each invocation keeps its own stack of enclosing statements.

#include "console/opcodes.h"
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

/// Whether making a ScriptObject of no name, class, superclass or static fields and placing it where
/// a statement at root places it runs no script and no host function: ScriptObject::addsQuietly, and
/// the group it goes to ($instantGroup's or the root group) is a plain SimGroup that sees no
/// membership changes.
bool plainScriptObjectsMakeQuietly();

/// Whether the LOAD_IDENT whose operand is at 'ip' pushes the class of the plainest creation
/// statement, `new Class()` with or without fields: the first text of its frame (BEGIN_CALL_ARGS
/// before it), then an empty name ('strings' holds the code's texts), no arguments, no parent and
/// not a data block. Each word is read only once the ones before showed where it begins, so other
/// code, or a breakpoint on one of the words, is read no further than its own words.
inline bool isPlainCreation(const U32* code, U32 ip, const char* strings)
{
   if (code[ip + 2] != OP_PUSH_ARG || code[ip + 3] != OP_LOAD_STRING_CONST || strings[code[ip + 4]] != 0 ||
       code[ip + 5] != OP_PUSH_ARG || code[ip + 6] != OP_NEW_OBJECT || ip < 2 ||
       code[ip - 2] != OP_BEGIN_CALL_ARGS)
      return false;
   const char* className = ScriptMachine::identifierAt(code, ip);
   const char* parentName = ScriptMachine::identifierAt(code, ip + 7);
   return className && *className && (!parentName || !*parentName) && code[ip + 9] == 0;
}

/// The statement isPlainCreation matched, from its LOAD_IDENT's operand at 'ip' to its NEW_OBJECT:
/// the frame BEGIN_CALL_ARGS opened is closed as NEW_OBJECT would close it, without its texts
/// written, and the object made as beginObjectCreation makes it. Answers the ip to continue at.
U32 beginPlainObjectCreation(ObjectCreationStack& stack, CodeBlock* block, const U32* code, U32 ip,
                             bool noCalls, SimObject** newObject, U32* failIp);
