// Code generation for each kind of syntax-tree node. The emitted sequences are the compiled format
// itself (compiled files store them), so their order matters, down to when a name is entered in
// the global string table.

#include "console/ast.h"
#include "console/compiler.h"
#include "console/opcodes.h"
#include "console/scriptLexer.h"
#include "core/util/consoleSeam.h"

#include <vector>

namespace
{
// Called once a value of kind 'from' has been left on its stack. Equal kinds emit nothing; a
// request of ReqNone differs from every real kind, so it too goes through conversionOpcode.
void emitConversion(CodeStream& stream, ValueRequest from, ValueRequest to)
{
   if (from != to)
      stream.emit(Compiler::conversionOpcode(from, to));
}

/// Enters the identifier in the global string table and emits it as an operand.
void emitNotedIdent(CodeStream& stream, StringTableEntry text)
{
   Compiler::noteIdentifier(text);
   stream.emitIdent(text);
}

// operandKind describes the inputs, not always the result: the comparisons take floats but leave
// an integer, so a caller must not assume the result has the operand kind.
struct OperatorInfo
{
   ValueRequest operandKind; // what both operands are compiled for
   U32 opcode;
};

/// Binary operators and compound assignments ("&&" and "||" short-circuit instead).
OperatorInfo operatorInfo(S32 op)
{
   switch (op)
   {
   case '+':
      return {ReqFloat, OP_FLOAT_ADD};
   case '-':
      return {ReqFloat, OP_FLOAT_SUB};
   case '*':
      return {ReqFloat, OP_FLOAT_MUL};
   case '/':
      return {ReqFloat, OP_FLOAT_DIV};
   case '%':
      return {ReqInt, OP_INT_MOD};
   case '&':
      return {ReqInt, OP_INT_BIT_AND};
   case '|':
      return {ReqInt, OP_INT_BIT_OR};
   case '^':
      return {ReqInt, OP_INT_XOR};
   case TOK_SHL:
      return {ReqInt, OP_INT_SHIFT_LEFT};
   case TOK_SHR:
      return {ReqInt, OP_INT_SHIFT_RIGHT};
   case TOK_EQ:
      return {ReqFloat, OP_FLOAT_EQ};
   case TOK_NE:
      return {ReqFloat, OP_FLOAT_NE};
   case '<':
      return {ReqFloat, OP_FLOAT_LT};
   case '>':
      return {ReqFloat, OP_FLOAT_GT};
   case TOK_LE:
      return {ReqFloat, OP_FLOAT_LE};
   case TOK_GE:
      return {ReqFloat, OP_FLOAT_GE};
   default:
      return {ReqInt, OP_INVALID};
   }
}

/// Conditions are tested as integers when they are integers anyway, else as floats.
ValueRequest conditionKind(ExprNode* condition)
{
   // A string condition is tested as a float as well. Compiled as an integer, a condition of 0.5
   // would be truncated to 0 and count as false.
   return condition->preferredKind() == ReqInt ? ReqInt : ReqFloat;
}

// The condition must already be compiled for the same kind, because each opcode tests a different
// stack. The returned placeholder has to be patched by the caller with the address of the false
// path.
U32 emitJumpIfFalse(CodeStream& stream, ValueRequest kind)
{
   stream.emit(kind == ReqInt ? OP_JUMP_IF_INT_FALSE : OP_JUMP_IF_FLOAT_FALSE);
   return stream.emitPlaceholder();
}

const char* locationName(const StmtNode* node)
{
   return node->fileName ? node->fileName : "<input>";
}

/// A number constant as an integer operand: truncated toward zero, its low 32 bits.
U32 intConstantWord(F64 value)
{
   // The signed 64-bit step keeps negative values in two's complement: -2.7 truncates to -2 and
   // yields the word 4294967294, which reads back as -2 when taken as signed.
   return U32(U64(ScriptMachine::floatToInt(value)));
}

/// A number constant: 'intWord' as an integer, 'number' in the float table, or the text of the
/// integer or of the float in the string table.
void compileNumberConstant(CodeStream& stream, ValueRequest request, U32 intWord, F64 number, bool isInteger)
{
   // ReqNone emits nothing, so a constant standing alone as a statement produces no instructions.
   // 'isInteger' matters only for ReqString, where it picks which text is made.
   switch (request)
   {
   case ReqInt:
      stream.emit(OP_PUSH_INT_CONST);
      stream.emit(intWord);
      break;
   case ReqFloat:
      stream.emit(OP_PUSH_FLOAT_CONST);
      stream.emit(Compiler::currentFloatTable().add(number));
      break;
   case ReqString:
      stream.emit(OP_LOAD_STRING_CONST);
      // The cast back to signed gives the word 4294967295 the text of -1.
      stream.emit(isInteger ? Compiler::currentStringTable().addIntText(S32(intWord))
                            : Compiler::currentStringTable().addFloatText(number));
      break;
   case ReqNone:
      break;
   }
}

/// A text constant used as a number (string literals and bare words).
void compileTextAsNumber(CodeStream& stream, const StmtNode* node, const char* text, ValueRequest request)
{
   // The text is parsed here, at compile time, so the running script sees an ordinary numeric
   // constant. Both callers exclude ReqString and ReqNone, hence the fixed 'false' for isInteger.
   const F64 number = Compiler::stringConstantNumber(text, node->fileName, node->line);
   compileNumberConstant(stream, request, intConstantWord(number), number, false);
}

/// Selects a variable for a store: by name, or by the name built from the name and its index.
void selectVariableToStore(CodeStream& stream, StringTableEntry name, ExprNode* index)
{
   // The name must have been noted by the caller already, since only emitIdent is used here. Both
   // forms select with a creating opcode, unlike the reads in VarNode.
   if (!index)
   {
      stream.emit(OP_SELECT_VAR_CREATE);
      stream.emitIdent(name);
      return;
   }
   stream.emit(OP_LOAD_IDENT);
   stream.emitIdent(name);
   // The advance protects the name while the index, which may be any expression, is built after
   // it; the rewind then joins the two. Name %a with index 3 selects %a3.
   stream.emit(OP_STRING_ADVANCE);
   index->compileValue(stream, ReqString);
   stream.emit(OP_STRING_REWIND);
   stream.emit(OP_SELECT_VAR_BY_STRING_CREATE);
}

/// Object and field selection shared by field reads and compound field assignments; an index has
/// already been pushed as a string with an advance.
void selectObjectField(CodeStream& stream, ExprNode* object, StringTableEntry field, ExprNode* index)
{
   // Evaluating the object's text takes the place of the current string, which is why the index
   // had to be pushed beforehand.
   object->compileValue(stream, ReqString);
   stream.emit(OP_SELECT_OBJECT);
   stream.emit(OP_SELECT_FIELD);
   stream.emitIdent(field);
   if (index)
   {
      // Drops the object's text and makes the index current again. It balances the advance made by
      // pushFieldIndex, so both must test the same 'index'.
      stream.emit(OP_STRING_DROP_REWIND);
      stream.emit(OP_SELECT_FIELD_INDEX);
   }
}

// Leaves the string stack one level deeper when there is an index. Each caller must later emit one
// OP_STRING_DROP_REWIND for it, and nothing when the index is null.
void pushFieldIndex(CodeStream& stream, ExprNode* index)
{
   if (index)
   {
      index->compileValue(stream, ReqString);
      stream.emit(OP_STRING_ADVANCE);
   }
}

/// A concatenation's value is a string; for a number request it is parsed at run time.
void emitStringToNumber(CodeStream& stream, ValueRequest request)
{
   // For ReqString and ReqNone the text is simply left as the current string.
   if (request == ReqInt)
      stream.emit(OP_STRING_TO_INT);
   else if (request == ReqFloat)
      stream.emit(OP_STRING_TO_FLOAT);
}

void warnOutsideLoop(const StmtNode* node, const char* keyword)
{
   Con::warnPrintf("%s (%d): %s outside of loop... ignoring.", locationName(node), node->line, keyword);
}

/// break and continue: a jump to the innermost loop's exit or continue point.
void compileLoopJump(CodeStream& stream, const StmtNode* node, LoopJumpKind kind, const char* keyword)
{
   // Outside a loop there is no target to resolve, so the statement yields only the warning: no
   // jump and no line entry, and compilation carries on.
   if (!stream.inLoop())
   {
      warnOutsideLoop(node, keyword);
      return;
   }
   // The jump's operand is not known yet; it is filled in when the enclosing loop calls
   // resolveLoopJumps.
   stream.addLineEntry(node->line);
   stream.emit(OP_JUMP);
   stream.emitLoopJump(kind);
}
} // namespace

// --- statements ------------------------------------------------------------------------------------

void ExprNode::compileAsStatement(CodeStream& stream)
{
   // The line entry comes first so that it marks the position where the statement's code starts.
   // With ReqNone the nodes drop their result, and some, such as a plain variable read, emit
   // nothing at all.
   stream.addLineEntry(line);
   compileValue(stream, ReqNone);
}

void BreakStmtNode::compileAsStatement(CodeStream& stream)
{
   compileLoopJump(stream, this, LoopJumpToExit, "break");
}

void ContinueStmtNode::compileAsStatement(CodeStream& stream)
{
   compileLoopJump(stream, this, LoopJumpToContinue, "continue");
}

void ReturnStmtNode::compileAsStatement(CodeStream& stream)
{
   stream.addLineEntry(line);
   if (!value)
   {
      stream.emit(OP_RETURN_EMPTY);
      return;
   }
   // A returned value travels as a string whatever its own kind, which is why FuncCallExprNode
   // converts its result from ReqString.
   value->compileValue(stream, ReqString);
   stream.emit(OP_RETURN_STRING);
}

void IfStmtNode::compileAsStatement(CodeStream& stream)
{
   // An else branch that is a lone if statement (an else-if, the next case of a switch) is compiled
   // by this loop rather than by recursion: a switch may have any number of cases. The code is the
   // same as the nested form's.
   std::vector<U32> toEnds;
   // Each pass emits one condition with its branch. For "if (a) A else if (b) B else C" the layout
   // is: a, jump-if-false to b, A, jump to end, b, jump-if-false to C, B, jump to end, C, end.
   for (IfStmtNode* node = this;;)
   {
      stream.addLineEntry(node->line);
      const ValueRequest kind = conditionKind(node->condition);
      node->condition->compileValue(stream, kind);
      const U32 toElse = emitJumpIfFalse(stream, kind);
      Compiler::compileStatementList(node->thenStatements, stream);
      if (!node->elseStatements)
      {
         // With no else there is nothing to jump over, so the false jump lands directly behind the
         // then branch. Jumps collected from earlier passes are still patched below.
         stream.patch(toElse, stream.position());
         break;
      }
      stream.emit(OP_JUMP);
      toEnds.push_back(stream.emitPlaceholder());
      stream.patch(toElse, stream.position());
      // Only an if without a following sibling may continue the loop. An else block holding an if
      // and further statements has to go through compileStatementList, or those further statements
      // would be lost.
      IfStmtNode* nextIf =
          node->elseStatements->next ? nullptr : dynamic_cast<IfStmtNode*>(node->elseStatements);
      if (!nextIf)
      {
         Compiler::compileStatementList(node->elseStatements, stream);
         break;
      }
      node = nextIf;
   }
   // The end is known only after the last branch, so the exits of all earlier branches are patched
   // together to this one address.
   for (U32 toEnd : toEnds)
      stream.patch(toEnd, stream.position());
}

// The condition is compiled twice: once ahead of the body as the entry test, and again behind it
// as the test that jumps back. Each further round then takes one conditional jump instead of two.
// A do loop leaves out the first copy, so its body runs at least once.
void LoopStmtNode::compileAsStatement(CodeStream& stream)
{
   const ValueRequest kind = conditionKind(condition);
   stream.addLineEntry(line);
   // Must precede every emitLoopJump of this loop, including the entry test's, and be matched by
   // popLoop; otherwise a break would be tied to the surrounding loop.
   stream.pushLoop();
   if (init)
      init->compileValue(stream, ReqNone);
   if (!isDoLoop)
   {
      condition->compileValue(stream, kind);
      stream.emit(kind == ReqInt ? OP_JUMP_IF_INT_FALSE : OP_JUMP_IF_FLOAT_FALSE);
      stream.emitLoopJump(LoopJumpToExit);
   }
   const U32 bodyStart = stream.position();
   Compiler::compileStatementList(body, stream);
   // Taken before the step, so that continue still runs the step and then the condition. Moving it
   // behind the step would make "for" loops with a continue skip their increment.
   const U32 continuePoint = stream.position();
   if (step)
      step->compileValue(stream, ReqNone);
   condition->compileValue(stream, kind);
   stream.emit(kind == ReqInt ? OP_JUMP_IF_INT_TRUE : OP_JUMP_IF_FLOAT_TRUE);
   stream.emitLoopJump(LoopJumpToBody);
   // All targets are known only now: the body start for the back jump, the current position for
   // exits, and the continue point.
   stream.resolveLoopJumps(bodyStart, stream.position(), continuePoint);
   stream.popLoop();
}

void IterStmtNode::compileAsStatement(CodeStream& stream)
{
   // The layout is: container text, begin opcode with the variable and an exit address, next
   // opcode with an exit jump, body, jump back to next, end opcode.
   stream.addLineEntry(line);
   stream.pushLoop();
   container->compileValue(stream, ReqString);
   stream.emit(isStringIteration ? OP_FOREACH_WORDS_BEGIN : OP_FOREACH_BEGIN);
   emitNotedIdent(stream, variable);
   // This exit is separate from the loop's own: it is patched to the address behind
   // OP_FOREACH_END, so a begin that leaves through it bypasses the end opcode as well.
   const U32 exitWord = stream.emitPlaceholder();
   const U32 next = stream.position();
   stream.emit(OP_FOREACH_NEXT);
   stream.emitLoopJump(LoopJumpToExit);
   const U32 bodyStart = stream.position();
   Compiler::compileStatementList(body, stream);
   stream.emit(OP_JUMP);
   // The jump back is recorded as a continue, since both go to OP_FOREACH_NEXT.
   stream.emitLoopJump(LoopJumpToContinue);
   // A break and the exit of OP_FOREACH_NEXT land on OP_FOREACH_END rather than behind it, so an
   // iteration that has begun is also ended.
   const U32 end = stream.position();
   stream.emit(OP_FOREACH_END);
   stream.patch(exitWord, stream.position());
   stream.resolveLoopJumps(bodyStart, end, next);
   stream.popLoop();
}

void FunctionDeclStmtNode::compileAsStatement(CodeStream& stream)
{
   // Constants in a function body go to the function tables. The global tables are made current
   // again at the end; without that, the statements after the function would put their constants
   // in the wrong tables.
   Compiler::setCurrentStringTable(Compiler::functionStringTable());
   Compiler::setCurrentFloatTable(Compiler::functionFloatTable());

   U32 parameterCount = 0;
   for (StmtNode* parameter = parameters; parameter; parameter = parameter->next)
   {
      // The list must hold only VarNodes, as the cast is unchecked. Parameters are noted before
      // the function's own names although their operands are emitted after them; this noting order
      // is part of the format.
      Compiler::noteIdentifier(static_cast<VarNode*>(parameter)->name);
      parameterCount++;
   }
   Compiler::noteIdentifier(name);
   Compiler::noteIdentifier(nameSpace);
   Compiler::noteIdentifier(package);

   stream.emit(OP_DECLARE_FUNCTION);
   stream.emitIdent(name);
   stream.emitIdent(nameSpace);
   stream.emitIdent(package);
   stream.emit(U32(line) * 2 + (body ? 1 : 0));
   // Receives the address just past the function's code, so that running the declaration can step
   // over the body.
   const U32 endWord = stream.emitPlaceholder();
   stream.emit(parameterCount);
   for (StmtNode* parameter = parameters; parameter; parameter = parameter->next)
      stream.emitIdent(static_cast<VarNode*>(parameter)->name);

   Compiler::compileStatementList(body, stream);
   // A body that runs off its end reaches this return and gives an empty result. It is charged to
   // the declaration's line.
   stream.addLineEntry(line);
   stream.emit(OP_RETURN_EMPTY);
   stream.patch(endWord, stream.position());

   Compiler::setCurrentStringTable(Compiler::globalStringTable());
   Compiler::setCurrentFloatTable(Compiler::globalFloatTable());
}

// --- operators -------------------------------------------------------------------------------------

void FloatBinaryExprNode::compileValue(CodeStream& stream, ValueRequest request)
{
   // The right operand first: the interpreter expects the left one on top of the float stack.
   right->compileValue(stream, ReqFloat);
   // Side effects follow the same order: in f() - g(), g is called first.
   left->compileValue(stream, ReqFloat);
   stream.emit(operatorInfo(op).opcode);
   emitConversion(stream, ReqFloat, request);
}

void IntBinaryExprNode::compileValue(CodeStream& stream, ValueRequest request)
{
   // The right operand is jumped over when the left one decides the result. The left value is then
   // kept as the result, so either path arrives at the patched address with one integer for the
   // shared conversion.
   if (op == TOK_LOGICAL_AND || op == TOK_LOGICAL_OR)
   {
      left->compileValue(stream, ReqInt);
      stream.emit(op == TOK_LOGICAL_AND ? OP_JUMP_IF_FALSE_KEEP : OP_JUMP_IF_TRUE_KEEP);
      const U32 skip = stream.emitPlaceholder();
      right->compileValue(stream, ReqInt);
      stream.patch(skip, stream.position());
   }
   else
   {
      // Comparisons compile their operands as floats here, yet their result is an integer, so the
      // conversion below starts from ReqInt and not from operandKind.
      const OperatorInfo info = operatorInfo(op);
      right->compileValue(stream, info.operandKind);
      left->compileValue(stream, info.operandKind);
      stream.emit(info.opcode);
   }
   emitConversion(stream, ReqInt, request);
}

void StreqExprNode::compileValue(CodeStream& stream, ValueRequest request)
{
   // Unlike the numeric operators, the left side comes first: the advance sets its text aside
   // while the right side is built after it.
   left->compileValue(stream, ReqString);
   stream.emit(OP_STRING_ADVANCE_NUL);
   right->compileValue(stream, ReqString);
   stream.emit(OP_STRING_COMPARE);
   if (!equal)
      stream.emit(OP_INT_NOT);
   emitConversion(stream, ReqInt, request);
}

void StrcatExprNode::compileValue(CodeStream& stream, ValueRequest request)
{
   left->compileValue(stream, ReqString);
   // A joiner of 0 means plain concatenation. Otherwise the character is carried as an operand and
   // placed between the two texts.
   if (joiner == 0)
      stream.emit(OP_STRING_ADVANCE);
   else
   {
      stream.emit(OP_STRING_ADVANCE_CHAR);
      stream.emit(U32(joiner));
   }
   right->compileValue(stream, ReqString);
   stream.emit(OP_STRING_REWIND);
   emitStringToNumber(stream, request);
}

void CommaCatExprNode::compileValue(CodeStream& stream, ValueRequest request)
{
   left->compileValue(stream, ReqString);
   // The parts are joined by an underscore, so the pair 1, 2 becomes "1_2". That is why a number
   // request draws a warning, although the code for it is still emitted.
   stream.emit(OP_STRING_ADVANCE_UNDERSCORE);
   right->compileValue(stream, ReqString);
   stream.emit(OP_STRING_REWIND);
   if (request == ReqInt || request == ReqFloat)
      Con::warnPrintf("%s (%d): converting comma string to a number... probably wrong.", locationName(this),
                      line);
   emitStringToNumber(stream, request);
}

void ConditionalExprNode::compileValue(CodeStream& stream, ValueRequest request)
{
   const ValueRequest kind = conditionKind(condition);
   condition->compileValue(stream, kind);
   const U32 toFalse = emitJumpIfFalse(stream, kind);
   // Both branches are compiled for the same request, so the code after the meeting point finds
   // the same kind of value whichever path ran.
   trueValue->compileValue(stream, request);
   stream.emit(OP_JUMP);
   const U32 toEnd = stream.emitPlaceholder();
   stream.patch(toFalse, stream.position());
   falseValue->compileValue(stream, request);
   stream.patch(toEnd, stream.position());
}

void IntUnaryExprNode::compileValue(CodeStream& stream, ValueRequest request)
{
   const ValueRequest operandKind = operand->preferredKind();
   // A float or string is negated as a float so that its fraction counts: as an integer 0.5 would
   // become 0 and its negation would be true. The complement operator works on integers only.
   if (op == '!' && (operandKind == ReqFloat || operandKind == ReqString))
   {
      operand->compileValue(stream, ReqFloat);
      stream.emit(OP_FLOAT_NOT);
   }
   else
   {
      operand->compileValue(stream, ReqInt);
      stream.emit(op == '!' ? OP_INT_NOT : OP_INT_COMPLEMENT);
   }
   emitConversion(stream, ReqInt, request);
}

void FloatUnaryExprNode::compileValue(CodeStream& stream, ValueRequest request)
{
   operand->compileValue(stream, ReqFloat);
   stream.emit(OP_FLOAT_NEG);
   emitConversion(stream, ReqFloat, request);
}

// --- constants and variables -----------------------------------------------------------------------

void IntNode::compileValue(CodeStream& stream, ValueRequest request)
{
   compileNumberConstant(stream, request, U32(value), value, true);
}

void FloatNode::compileValue(CodeStream& stream, ValueRequest request)
{
   compileNumberConstant(stream, request, intConstantWord(value), value, false);
}

void StrConstNode::compileValue(CodeStream& stream, ValueRequest request)
{
   // Checked before the request, so a doc block is emitted even when used as a statement, where an
   // ordinary literal would vanish.
   if (doc)
   {
      const U32 offset = Compiler::currentStringTable().add(text, true, false);
      stream.emit(OP_DOC_BLOCK);
      stream.emit(offset);
      return;
   }
   if (request == ReqString)
   {
      const U32 offset = Compiler::currentStringTable().add(text, true, tagged);
      stream.emit(tagged ? OP_LOAD_TAGGED_STRING : OP_LOAD_STRING_CONST);
      stream.emit(offset);
   }
   else if (request != ReqNone)
      compileTextAsNumber(stream, this, text, request);
}

void ConstantNode::compileValue(CodeStream& stream, ValueRequest request)
{
   // As a string, a bare word is an identifier in the global string table, not an entry of the
   // current constant table as a quoted literal is.
   if (request == ReqString)
   {
      Compiler::noteIdentifier(text);
      stream.emit(OP_LOAD_IDENT);
      stream.emitIdent(text);
   }
   else if (request != ReqNone)
      compileTextAsNumber(stream, this, text, request);
}

void VarNode::compileValue(CodeStream& stream, ValueRequest request)
{
   // An unused read is dropped whole, including its index: a statement like %a[f()]; does not call
   // f.
   if (request == ReqNone)
      return;
   Compiler::noteIdentifier(name);
   if (!index)
   {
      stream.emit(OP_SELECT_VAR);
      stream.emitIdent(name);
   }
   else
   {
      stream.emit(OP_LOAD_IDENT);
      stream.emitIdent(name);
      stream.emit(OP_STRING_ADVANCE);
      index->compileValue(stream, ReqString);
      stream.emit(OP_STRING_REWIND);
      stream.emit(OP_SELECT_VAR_BY_STRING);
   }
   stream.emit(request == ReqInt     ? OP_LOAD_VAR_INT
               : request == ReqFloat ? OP_LOAD_VAR_FLOAT
                                     : OP_LOAD_VAR_STRING);
}

// --- assignments and calls -------------------------------------------------------------------------

void AssignExprNode::compileValue(CodeStream& stream, ValueRequest request)
{
   compileStore(stream, value, request);
}

void AssignExprNode::compileStore(CodeStream& stream, ExprNode* stored, ValueRequest request)
{
   // A conditional whose branches are of different kinds stores each branch's value as its own
   // kind, as "if (c) %x = a; else %x = b;" does: one kind for both would change the value taken
   // (a negative number stored as an integer reads back as a large unsigned one).
   ConditionalExprNode* choice = dynamic_cast<ConditionalExprNode*>(stored);
   // compileStore calls itself for each branch, so nested conditionals are split the same way. The
   // variable and index code appears once per branch, but only the branch taken runs, and each one
   // converts to the request before the paths meet.
   if (choice && choice->branchesDiffer())
   {
      const ValueRequest conditionKindHere = conditionKind(choice->condition);
      choice->condition->compileValue(stream, conditionKindHere);
      const U32 toFalse = emitJumpIfFalse(stream, conditionKindHere);
      compileStore(stream, choice->trueValue, request);
      stream.emit(OP_JUMP);
      const U32 toEnd = stream.emitPlaceholder();
      stream.patch(toFalse, stream.position());
      compileStore(stream, choice->falseValue, request);
      stream.patch(toEnd, stream.position());
      return;
   }
   // The value is stored in its own kind and converted only afterwards for the surrounding
   // expression. A value without a preference takes the requested kind, or string if the result is
   // unused.
   ValueRequest kind = stored->preferredKind();
   if (kind == ReqNone)
      kind = request != ReqNone ? request : ReqString;
   // Noted before the value is compiled, so the target's name enters the table ahead of names used
   // in the value.
   Compiler::noteIdentifier(variable);
   stored->compileValue(stream, kind);
   // A string value waits on the string stack while the name is built beside it.
   if (index && kind == ReqString)
      stream.emit(OP_STRING_ADVANCE);
   // Only an indexed name is built in the string buffer. For a plain name or a numeric value there
   // is nothing to protect, so the advance and its matching drop are both left out.
   selectVariableToStore(stream, variable, index);
   if (index && kind == ReqString)
      stream.emit(OP_STRING_DROP_REWIND);
   stream.emit(kind == ReqInt     ? OP_STORE_VAR_INT
               : kind == ReqFloat ? OP_STORE_VAR_FLOAT
                                  : OP_STORE_VAR_STRING);
   emitConversion(stream, kind, request);
}

ValueRequest AssignOpExprNode::preferredKind() const
{
   return operatorInfo(op).operandKind;
}

void AssignOpExprNode::compileValue(CodeStream& stream, ValueRequest request)
{
   const OperatorInfo info = operatorInfo(op);
   Compiler::noteIdentifier(variable);
   // The value goes first and the variable's old content is loaded on top, matching the
   // right-then-left order of the binary operators: %x -= 2 pushes 2, loads %x and computes %x -
   // 2.
   value->compileValue(stream, info.operandKind);
   selectVariableToStore(stream, variable, index);
   const bool isFloat = info.operandKind == ReqFloat;
   stream.emit(isFloat ? OP_LOAD_VAR_FLOAT : OP_LOAD_VAR_INT);
   stream.emit(info.opcode);
   stream.emit(isFloat ? OP_STORE_VAR_FLOAT : OP_STORE_VAR_INT);
   emitConversion(stream, info.operandKind, request);
}

void FuncCallExprNode::compileValue(CodeStream& stream, ValueRequest request)
{
   // The call's names are noted before the arguments, so they precede any names the arguments
   // bring in.
   Compiler::noteIdentifier(name);
   Compiler::noteIdentifier(nameSpace);
   stream.emit(OP_BEGIN_CALL_ARGS);
   // Each argument is pushed as soon as it is built, because the next one reuses the string
   // buffer. For f(g(1), 2) the inner call opens its own argument list and completes before its
   // result is pushed for f.
   for (StmtNode* argument = arguments; argument; argument = argument->next)
   {
      static_cast<ExprNode*>(argument)->compileValue(stream, ReqString);
      stream.emit(OP_PUSH_ARG);
   }
   // The two opcodes carry the same three operands: name, namespace and call kind.
   stream.emit(callKind == CallFunction ? OP_CALL_RESOLVE : OP_CALL);
   stream.emitIdent(name);
   stream.emitIdent(nameSpace);
   stream.emit(callKind);
   emitConversion(stream, ReqString, request);
}

void AssertCallExprNode::compileValue(CodeStream& stream, ValueRequest request)
{
   // Added before the condition is compiled, so the message comes ahead of the condition's strings
   // in the table.
   const U32 messageOffset = Compiler::currentStringTable().add(message, true, false);
   condition->compileValue(stream, ReqInt);
   stream.emit(OP_CHECK_ASSERT);
   stream.emit(messageOffset);
}

// --- objects and fields ----------------------------------------------------------------------------

void SlotAccessNode::compileValue(CodeStream& stream, ValueRequest request)
{
   // As with variables, an unused field read emits nothing, so neither the object nor the index
   // expression is evaluated.
   if (request == ReqNone)
      return;
   Compiler::noteIdentifier(field);
   pushFieldIndex(stream, index);
   selectObjectField(stream, object, field, index);
   stream.emit(request == ReqInt     ? OP_LOAD_FIELD_INT
               : request == ReqFloat ? OP_LOAD_FIELD_FLOAT
                                     : OP_LOAD_FIELD_STRING);
}

void InternalSlotAccessNode::compileValue(CodeStream& stream, ValueRequest request)
{
   // A found child is delivered as an integer, whichever kind is requested; the flag after the
   // opcode tells whether the search is recursive.
   if (request == ReqNone)
      return;
   object->compileValue(stream, ReqString);
   stream.emit(OP_SELECT_OBJECT);
   childName->compileValue(stream, ReqString);
   stream.emit(OP_SELECT_CHILD_BY_INTERNAL_NAME);
   stream.emit(recursive ? 1 : 0);
   emitConversion(stream, ReqInt, request);
}

void SlotAssignNode::compileValue(CodeStream& stream, ValueRequest request)
{
   Compiler::noteIdentifier(field);
   // Of a braced list "{ a, b }" only the first value is stored.
   value->compileValue(stream, ReqString);
   // The value waits at the bottom of the string stack, with the index above it and the object's
   // text on top. They are released in reverse: one drop uncovers the index, the next uncovers the
   // value to be stored.
   stream.emit(OP_STRING_ADVANCE);
   pushFieldIndex(stream, index);
   // A null object marks a field inside an object declaration, which applies to the object being
   // created.
   if (object)
   {
      object->compileValue(stream, ReqString);
      stream.emit(OP_SELECT_OBJECT);
   }
   else
      stream.emit(OP_SELECT_NEW_OBJECT);
   stream.emit(OP_SELECT_FIELD);
   stream.emitIdent(field);
   if (index)
   {
      stream.emit(OP_STRING_DROP_REWIND);
      stream.emit(OP_SELECT_FIELD_INDEX);
   }
   stream.emit(OP_STRING_DROP_REWIND);
   stream.emit(OP_STORE_FIELD_STRING);
   // A typeId of -1 stands for a field without a declared type.
   if (typeId != -1)
   {
      stream.emit(OP_SET_FIELD_TYPE);
      stream.emit(U32(typeId));
   }
   emitConversion(stream, ReqString, request);
}

ValueRequest SlotAssignOpNode::preferredKind() const
{
   return operatorInfo(op).operandKind;
}

void SlotAssignOpNode::compileValue(CodeStream& stream, ValueRequest request)
{
   const OperatorInfo info = operatorInfo(op);
   Compiler::noteIdentifier(field);
   // The operand is numeric and so lies outside the string stack; unlike a plain field assignment,
   // it needs no advance of its own.
   value->compileValue(stream, info.operandKind);
   pushFieldIndex(stream, index);
   selectObjectField(stream, object, field, index);
   const bool isFloat = info.operandKind == ReqFloat;
   stream.emit(isFloat ? OP_LOAD_FIELD_FLOAT : OP_LOAD_FIELD_INT);
   stream.emit(info.opcode);
   stream.emit(isFloat ? OP_STORE_FIELD_FLOAT : OP_STORE_FIELD_INT);
   emitConversion(stream, info.operandKind, request);
}

void ObjectDeclNode::compileValue(CodeStream& stream, ValueRequest request)
{
   // The id slot that the creation fills; it stays as the statement's value.
   stream.emit(OP_PUSH_INT_CONST);
   // Only the outermost object pushes this slot. Nested objects are compiled through compileBody
   // directly and leave no value of their own.
   stream.emit(0);
   compileBody(stream, true);
   emitConversion(stream, ReqInt, request);
}

void ObjectDeclNode::compileBody(CodeStream& stream, bool atRoot)
{
   // The class name and the object name are always the first two arguments; the constructor's own
   // arguments follow them.
   stream.emit(OP_BEGIN_CALL_ARGS);
   className->compileValue(stream, ReqString);
   stream.emit(OP_PUSH_ARG);
   objectName->compileValue(stream, ReqString);
   stream.emit(OP_PUSH_ARG);
   for (StmtNode* argument = arguments; argument; argument = argument->next)
   {
      static_cast<ExprNode*>(argument)->compileValue(stream, ReqString);
      stream.emit(OP_PUSH_ARG);
   }

   stream.emit(OP_NEW_OBJECT);
   emitNotedIdent(stream, parentName);
   stream.emit(isDatablock ? 1 : 0);
   stream.emit(isInternalName ? 1 : 0);
   stream.emit(isSingleton ? 1 : 0);
   stream.emit(U32(declarationLine));
   // Patched to the address of OP_LEAVE_OBJECT, so a failed creation skips the fields, the
   // registration and the nested objects but still leaves the object.
   const U32 failWord = stream.emitPlaceholder();

   // Fields are set before OP_REGISTER_OBJECT, so they are in place when the object is registered.
   for (StmtNode* field = fields; field; field = field->next)
      static_cast<ExprNode*>(field)->compileValue(stream, ReqNone);
   stream.emit(OP_REGISTER_OBJECT);
   stream.emit(atRoot ? 1 : 0);
   // Nested objects come after their parent's registration and before its close, each with a
   // complete sequence of its own.
   for (ObjectDeclNode* child = subObjects; child; child = static_cast<ObjectDeclNode*>(child->next))
      child->compileBody(stream, false);
   stream.emit(OP_CLOSE_OBJECT);
   // The flag is 1 for the outermost object and for any datablock, even a nested one.
   stream.emit(atRoot || isDatablock ? 1 : 0);

   stream.patch(failWord, stream.position());
   stream.emit(OP_LEAVE_OBJECT);
}
