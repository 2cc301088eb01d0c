#pragma once

// The object-creation statement of the interpreter: OP_NEW_OBJECT makes (or takes over) the object
// that the statement's body then fills, OP_REGISTER_OBJECT registers and places it. Statements nest;
// each invocation keeps its own stack of enclosing statements.

#include "platform/types.h"

class CodeBlock;
class SimObject;

struct ObjectCreationStack
{
   enum
   {
      Depth = 32,
   };
   struct Record
   {
      SimObject* newObject;
      U32 failIp;
   };

   Record records[Depth];
   U32 count = 0;

   bool push(SimObject* newObject, U32 failIp);
   bool pop(SimObject** newObject, U32* failIp);
   void unwind() { count = 0; }
};

/// Returned in place of an ip when the statement cannot go on (its code is damaged).
const U32 ObjectCreationDamaged = 0xFFFFFFFF;

/// OP_NEW_OBJECT with 'ip' at its first operand; answers the ip to continue at: past the operands,
/// or the statement's fail target.
U32 beginObjectCreation(ObjectCreationStack& stack, CodeBlock* block, const U32* code, U32 ip, bool noCalls,
                        SimObject** newObject, U32* failIp);
/// OP_REGISTER_OBJECT with 'ip' at its flag; the integer stack has room for one more value and, at
/// root, holds the statement's id slot.
U32 registerNewObject(CodeBlock* block, const U32* code, U32 ip, SimObject** newObject, U32 failIp);
