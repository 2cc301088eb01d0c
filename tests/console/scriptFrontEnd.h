/*
 * Turns script text into strings a test can compare, along two paths that both begin in parse. One
 * path walks the resulting node tree with treeText and chainText, which call each other; the other
 * compiles it into a Compiled, which disassemble and lineEntries then read. Lexer, grammar, node
 * memory and compiler tables are shared by all calls, so a node pointer is good only until the
 * next parse, while a Compiled holds its own copies of the arrays. Since names may differ in case
 * between runs, foldNames evens them out before a comparison.
 */
#pragma once

// Helpers of the script front-end tests: parsing a text, printing a syntax tree as a compact
// S-expression, compiling a text and listing the emitted words one instruction per line.

#include "console/ast.h"
#include "console/compiler.h"
#include "console/consoleTestSupport.h"
#include "console/dynamicTypes.h"
#include "console/nodeMemory.h"
#include "console/opcodes.h"
#include "console/scriptGrammar.h"
#include "console/scriptLexer.h"
#include "core/util/consoleSeam.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ScriptTest
{
/// Parses 'text' (after releasing the previous parse's nodes); the statement list or null.
inline StmtNode* parse(const char* text, const char* fileName = "test.cs", S32* result = nullptr)
{
   // This ends the life of all nodes from the earlier parse, so finish with one tree, or turn it
   // into text, before parsing the next.
   Compiler::resetNodeMemory();
   ScriptLexer::setScanBuffer(text, fileName);
   ScriptLexer::restart();
   S32 parseResult = ScriptGrammar::parse();
   if (result)
      *result = parseResult;
   // The list is returned whatever the parse result was; callers here look at
   // ScriptLexer::syntaxError to tell failure from success.
   return ScriptGrammar::statementList();
}

inline std::string numberText(F64 value)
{
   // %g keeps six significant digits and drops trailing zeros: 2.0 gives "2" and 1234567 gives
   // "1.23457e+06". Values that differ only beyond the sixth digit therefore compare equal as
   // text.
   char text[64];
   std::snprintf(text, sizeof(text), "%g", value);
   return text;
}

/// Names are interned without regard to case and the first spelling the process saw is kept, so
/// tests compare them folded: every letter outside quotes from 'from' on is lower-cased.
inline std::string foldNames(const std::string& text, size_t from = 0)
{
   std::string folded = text;
   // Holds the quote character that opened the current string, or 0 outside strings. Only the same
   // character closes it, so an apostrophe inside double quotes changes nothing: %Foo "It's Bar"
   // becomes %foo "It's Bar".
   char quote = 0;
   for (size_t i = from; i < folded.size(); i++)
   {
      char c = folded[i];
      if (quote)
         quote = c == quote ? 0 : quote;
      else if (c == '"' || c == '\'')
         quote = c;
      else if (c >= 'A' && c <= 'Z')
         folded[i] = char(c - 'A' + 'a');
   }
   return folded;
}

/// Instruction lines with the names folded (the opcode name is kept).
inline std::vector<std::string> foldNames(const std::vector<std::string>& lines)
{
   std::vector<std::string> folded;
   for (const std::string& line : lines)
   {
      // Folding starts at the first blank, so the opcode before it stays in capitals. A line with
      // no blank has no operands and is copied as it is.
      const size_t blank = line.find(' ');
      folded.push_back(blank == std::string::npos ? line : foldNames(line, blank));
   }
   return folded;
}

// Operators with a token id of their own come from the table; any other value is taken as the
// character itself, so '+' gives "+". A new multi-character token needs an entry here, or it is
// cut down to one meaningless character.
inline std::string operatorText(S32 op)
{
   static const std::map<S32, const char*> sNames = {
       {TOK_EQ, "=="},          {TOK_NE, "!="},         {TOK_GE, ">="},          {TOK_LE, "<="},
       {TOK_LOGICAL_AND, "&&"}, {TOK_LOGICAL_OR, "||"}, {TOK_SHL, "<<"},         {TOK_SHR, ">>"},
       {TOK_SCOPE, "::"},       {TOK_DECREMENT, "--"},  {TOK_INCREMENT, "++"},   {TOK_STR_EQ, "$="},
       {TOK_STR_NE, "!$="},     {TOK_CHILD, "->"},      {TOK_CHILD_DEEP, "-->"}, {TOK_ADD_ASSIGN, "+="},
       {TOK_SUB_ASSIGN, "-="},  {TOK_MUL_ASSIGN, "*="}, {TOK_DIV_ASSIGN, "/="},  {TOK_MOD_ASSIGN, "%="},
       {TOK_AND_ASSIGN, "&="},  {TOK_XOR_ASSIGN, "^="}, {TOK_OR_ASSIGN, "|="},   {TOK_SHL_ASSIGN, "<<="},
       {TOK_SHR_ASSIGN, ">>="},
   };
   auto found = sNames.find(op);
   return found != sNames.end() ? found->second : std::string(1, char(op));
}

// Declared ahead because chainText and indexed call it, and its definition calls them in turn.
inline std::string treeText(const StmtNode* node);

/// The nodes of a chain, separated by blanks.
inline std::string chainText(const StmtNode* node)
{
   // A null chain gives an empty string, unlike treeText, which prints "null" for a null node.
   // Callers rely on this to leave out empty argument lists.
   std::string text;
   for (; node; node = node->next)
   {
      if (!text.empty())
         text += ' ';
      text += treeText(node);
   }
   return text;
}

/// The name of the console type with that id (the type table may not be built yet).
inline std::string typeName(S32 typeId)
{
   // Walks the linked list of registered types, which needs no lookup table; an id that no type
   // carries, such as 7, gives "type?7".
   for (const ConsoleBaseType* type = ConsoleBaseType::first(); type; type = type->next())
   {
      if (type->typeId() == typeId)
         return type->typeName();
   }
   return "type?" + std::to_string(typeId);
}

// The index is printed as a single node, so a CommaCatExprNode over 1 and 2 on the name %a reads
// "%a[(, 1 2)]". A null index leaves the name bare.
inline std::string indexed(const std::string& name, const ExprNode* index)
{
   return index ? name + "[" + treeText(index) + "]" : name;
}

/// One node as an S-expression: "(op left right)", "(= %x value)", "(call f args)", ...
inline std::string treeText(const StmtNode* node)
{
   // Prints this node only and never follows its next pointer; siblings are the work of chainText.
   // The casts below are tried in order and the first match wins, so a node class derived from
   // another one tested here has to come before its base.
   if (!node)
      return "null";
   if (auto* n = dynamic_cast<const IntNode*>(node))
      return std::to_string(n->value);
   // The "f" prefix keeps a float apart from an integer of the same value: 1.0 prints "f1" and 1
   // prints "1".
   if (auto* n = dynamic_cast<const FloatNode*>(node))
      return "f" + numberText(n->value);
   // The quoting shows the kind of string: double quotes for a plain one, single quotes for a
   // tagged one, and a "(doc ...)" wrapper that takes precedence over both.
   if (auto* n = dynamic_cast<const StrConstNode*>(node))
      return n->doc ? "(doc \"" + std::string(n->text) + "\")"
                    : (n->tagged ? "'" : "\"") + std::string(n->text) + (n->tagged ? "'" : "\"");
   if (auto* n = dynamic_cast<const ConstantNode*>(node))
      return n->text;
   if (auto* n = dynamic_cast<const VarNode*>(node))
      return indexed(n->name, n->index);
   if (auto* n = dynamic_cast<const StrcatExprNode*>(node))
   {
      // A joiner of 0 means plain concatenation; any character other than blank and tab is shown
      // as NL.
      const char* joiner = n->joiner == 0 ? "@" : n->joiner == ' ' ? "SPC" : n->joiner == '\t' ? "TAB" : "NL";
      return "(" + std::string(joiner) + " " + treeText(n->left) + " " + treeText(n->right) + ")";
   }
   if (auto* n = dynamic_cast<const StreqExprNode*>(node))
      return std::string(n->equal ? "($= " : "(!$= ") + treeText(n->left) + " " + treeText(n->right) + ")";
   if (auto* n = dynamic_cast<const CommaCatExprNode*>(node))
      return "(, " + treeText(n->left) + " " + treeText(n->right) + ")";
   if (auto* n = dynamic_cast<const BinaryExprNode*>(node))
      return "(" + operatorText(n->op) + " " + treeText(n->left) + " " + treeText(n->right) + ")";
   if (auto* n = dynamic_cast<const ConditionalExprNode*>(node))
      return "(? " + treeText(n->condition) + " " + treeText(n->trueValue) + " " + treeText(n->falseValue) +
             ")";
   if (auto* n = dynamic_cast<const IntUnaryExprNode*>(node))
      return "(" + operatorText(n->op) + " " + treeText(n->operand) + ")";
   if (auto* n = dynamic_cast<const FloatUnaryExprNode*>(node))
      return "(neg " + treeText(n->operand) + ")";
   if (auto* n = dynamic_cast<const TTagDerefNode*>(node))
      return "(deref " + treeText(n->operand) + ")";
   if (auto* n = dynamic_cast<const AssignExprNode*>(node))
      return "(= " + indexed(n->variable, n->index) + " " + treeText(n->value) + ")";
   // The "=" is added here, so an op of '+' prints as "+=".
   if (auto* n = dynamic_cast<const AssignOpExprNode*>(node))
      return "(" + operatorText(n->op) + "= " + indexed(n->variable, n->index) + " " + treeText(n->value) +
             ")";
   if (auto* n = dynamic_cast<const FuncCallExprNode*>(node))
   {
      // Indexed directly by callKind, so the order must match its values 0, 1 and 2, and a new
      // kind needs a new entry.
      static const char* sKinds[] = {"call", "method", "parent"};
      std::string name = n->nameSpace ? std::string(n->nameSpace) + "::" + n->name : std::string(n->name);
      std::string arguments = chainText(n->arguments);
      return "(" + std::string(sKinds[n->callKind]) + " " + name +
             (arguments.empty() ? "" : " " + arguments) + ")";
   }
   if (auto* n = dynamic_cast<const AssertCallExprNode*>(node))
      return "(assert " + treeText(n->condition) + " \"" + n->message + "\")";
   if (auto* n = dynamic_cast<const SlotAccessNode*>(node))
      return "(. " + treeText(n->object) + " " + indexed(n->field, n->index) + ")";
   if (auto* n = dynamic_cast<const InternalSlotAccessNode*>(node))
      return std::string(n->recursive ? "(--> " : "(-> ") + treeText(n->object) + " " +
             treeText(n->childName) + ")";
   if (auto* n = dynamic_cast<const SlotAssignNode*>(node))
   {
      // A negative typeId means the field was given no type, and then no type name is printed.
      std::string type = n->typeId >= 0 ? typeName(n->typeId) + " " : "";
      // The object is left out when null. The value is a chain, so a field with three values reads
      // like "(.= color 1 2 3)".
      return "(.= " + (n->object ? treeText(n->object) + " " : "") + type + indexed(n->field, n->index) +
             " " + chainText(n->value) + ")";
   }
   if (auto* n = dynamic_cast<const SlotAssignOpNode*>(node))
      return "(." + operatorText(n->op) + "= " + treeText(n->object) + " " + indexed(n->field, n->index) +
             " " + treeText(n->value) + ")";
   if (auto* n = dynamic_cast<const ObjectDeclNode*>(node))
   {
      std::string text = n->isDatablock ? "(datablock " : n->isSingleton ? "(singleton " : "(new ";
      // Class and object name are always printed, as "null" if absent, so their places stay fixed.
      // Square brackets mark an internal name.
      text += treeText(n->className) + " " +
              (n->isInternalName ? "[" + treeText(n->objectName) + "]" : treeText(n->objectName));
      // parentName must not be null here: an empty string is what stands for no parent.
      if (*n->parentName)
         text += " :" + std::string(n->parentName);
      // The optional sections carry labels because each may be missing, and without a label
      // arguments, fields and sub-objects could not be told apart.
      if (n->arguments)
         text += " (args " + chainText(n->arguments) + ")";
      if (n->fields)
         text += " (fields " + chainText(n->fields) + ")";
      if (n->subObjects)
         text += " (objects " + chainText(n->subObjects) + ")";
      return text + ")";
   }
   if (dynamic_cast<const BreakStmtNode*>(node))
      return "break";
   if (dynamic_cast<const ContinueStmtNode*>(node))
      return "continue";
   if (auto* n = dynamic_cast<const ReturnStmtNode*>(node))
      return n->value ? "(return " + treeText(n->value) + ")" : "(return)";
   // The else part is printed only for a non-null chain, so an empty else block whose chain is
   // null looks the same as no else at all.
   if (auto* n = dynamic_cast<const IfStmtNode*>(node))
      return "(if " + treeText(n->condition) + " (" + chainText(n->thenStatements) + ")" +
             (n->elseStatements ? " (" + chainText(n->elseStatements) + ")" : "") + ")";
   // Init, condition and step are always printed, so a loop with only a condition %x and an empty
   // body reads "(loop null %x null ())".
   if (auto* n = dynamic_cast<const LoopStmtNode*>(node))
      return std::string(n->isDoLoop ? "(do " : "(loop ") + treeText(n->init) + " " + treeText(n->condition) +
             " " + treeText(n->step) + " (" + chainText(n->body) + "))";
   if (auto* n = dynamic_cast<const IterStmtNode*>(node))
      return std::string(n->isStringIteration ? "(foreach$ " : "(foreach ") + n->variable + " " +
             treeText(n->container) + " (" + chainText(n->body) + "))";
   if (auto* n = dynamic_cast<const FunctionDeclStmtNode*>(node))
   {
      // A function b in namespace a and package p, with parameter %x and a body that returns it,
      // reads "(function a::b [p] (%x) ((return %x)))".
      std::string name = n->nameSpace ? std::string(n->nameSpace) + "::" + n->name : std::string(n->name);
      return "(function " + name + (n->package ? " [" + std::string(n->package) + "]" : "") + " (" +
             chainText(n->parameters) + ") (" + chainText(n->body) + "))";
   }
   // A node class not handled above shows up by name in the output, so a comparison fails with a
   // readable hint.
   return std::string("?") + node->nodeClassName();
}

/// The tree of 'text' with its names folded, or "error" when it does not parse.
inline std::string parseTree(const char* text)
{
   StmtNode* statements = parse(text);
   // The flag decides, not the pointer, because a null statement list is also valid input to
   // chainText and gives an empty text.
   return ScriptLexer::syntaxError ? "error" : foldNames(chainText(statements));
}

/// The products of compiling one text.
struct Compiled
{
   // Code fills indices 0 to codeSize - 1 and the line entries take the next lineEntryWords words.
   std::vector<U32> code; // code words, then the line entries
   U32 codeSize = 0;
   U32 lineEntryWords = 0;
   U32 compileEnd = 0;
   std::vector<char> globalStrings;
   std::vector<char> functionStrings;
   std::vector<F64> globalFloats;
   std::vector<F64> functionFloats;
   // While this is false, the sizes are 0 and the arrays are empty.
   bool parsed = false;
};

// Takes over an array that must come from new[]: the values are copied into a vector, then the
// array is deleted, so the caller must not use the pointer again.
template<class T> std::vector<T> takeArray(T* array, U32 count)
{
   std::vector<T> values(array, array + count);
   delete[] array;
   return values;
}

/// Parses and compiles 'text' with the given identifier mode.
inline Compiled compile(const char* text, const char* fileName = "test.cs",
                        Compiler::IdentMode mode = Compiler::WriteIdentAddresses)
{
   Compiled result;
   // The mode is set on the compiler itself and is not put back afterwards, so code that compiles
   // by other means should set its own.
   Compiler::setIdentMode(mode);
   StmtNode* statements = parse(text, fileName);
   result.parsed = !ScriptLexer::syntaxError;
   if (!result.parsed)
      return result;
   CodeStream stream;
   result.compileEnd = Compiler::compileProgram(statements, stream);
   // Fills in both sizes, which the next line needs to know how many words to copy.
   U32* code = stream.collect(&result.codeSize, &result.lineEntryWords);
   result.code = takeArray(code, result.codeSize + result.lineEntryWords);
   // Build and size may be evaluated in either order, so the size must not depend on build having
   // run.
   result.globalStrings =
       takeArray(Compiler::globalStringTable().build(), Compiler::globalStringTable().totalSize());
   result.functionStrings =
       takeArray(Compiler::functionStringTable().build(), Compiler::functionStringTable().totalSize());
   result.globalFloats =
       takeArray(Compiler::globalFloatTable().build(), Compiler::globalFloatTable().count());
   result.functionFloats =
       takeArray(Compiler::functionFloatTable().build(), Compiler::functionFloatTable().count());
   return result;
}

/// The line entries as "line@position" texts.
inline std::vector<std::string> lineEntries(const Compiled& compiled)
{
   std::vector<std::string> entries;
   // Entries are pairs of words. With codeSize 10 and lineEntryWords 4, the pairs are words 10 and
   // 11, then 12 and 13.
   for (U32 i = 0; i < compiled.lineEntryWords; i += 2)
      entries.push_back(std::to_string(compiled.code[compiled.codeSize + i]) + "@" +
                        std::to_string(compiled.code[compiled.codeSize + i + 1]));
   return entries;
}

/// One line per instruction: the opcode's name without "OP_", then its operands. Identifiers show
/// their text (code compiled with addresses), string offsets the quoted text of the table in use
/// (the function table inside a function body), float indices the value, targets "@position".
inline std::vector<std::string> disassemble(const Compiled& compiled)
{
   std::vector<std::string> lines;
   // Position just past the body of the latest declared function; 0 means none has been seen yet.
   U32 functionEnd = 0;
   for (U32 ip = 0; ip < compiled.codeSize;)
   {
      const U32* code = compiled.code.data();
      const U32 size = ScriptMachine::instructionSize(code, compiled.codeSize, ip);
      // Without a size the next instruction cannot be found, and going on would loop forever at
      // the same position, so the listing ends with a marker.
      if (size == 0)
      {
         lines.push_back("<bad instruction at " + std::to_string(ip) + ">");
         break;
      }
      const bool inFunction = ip < functionEnd;
      const std::vector<char>& strings = inFunction ? compiled.functionStrings : compiled.globalStrings;
      const std::vector<F64>& floats = inFunction ? compiled.functionFloats : compiled.globalFloats;
      const char* name = ScriptMachine::opcodeName(code[ip]);
      // Skips the three characters of "OP_"; a word without a name is listed by its number.
      std::string line = name ? name + 3 : "word" + std::to_string(code[ip]);
      U32 at = ip + 1;
      // The layout has one letter per operand. An 'i' is one identifier and an 'a' a count
      // followed by that many; each identifier takes two words, while other kinds take one.
      for (const char* kind = ScriptMachine::operandLayout(code[ip]); *kind; kind++)
      {
         const U32 word = code[at];
         if (*kind == 'i' || *kind == 'a')
         {
            U32 count = 1;
            if (*kind == 'a')
            {
               count = code[at++];
               line += ' ';
               line += std::to_string(count);
            }
            for (U32 i = 0; i < count; i++, at += 2)
            {
               // Joins two words into an address, low half first: 0x10 and 0x1 give 0x100000010.
               // The pointer is read right away, so the code must come from this process and be
               // compiled with WriteIdentAddresses.
               auto text = reinterpret_cast<const char*>(U64(code[at]) | U64(code[at + 1]) << 32);
               line += ' ';
               // Null and empty names are written out differently, so that neither vanishes from
               // the line.
               line += text ? (*text ? text : "\"\"") : "null";
            }
            continue;
         }
         std::string operand;
         // The offset points at the first character of a zero-terminated string inside the table;
         // one beyond the table is reported in the text and not read.
         if (*kind == 's')
            operand = '"' + std::string(word < strings.size() ? &strings[word] : "<bad offset>") + '"';
         else if (*kind == 'f')
            operand = word < floats.size() ? numberText(floats[word]) : "<bad index>";
         else if (*kind == 't')
            operand = '@' + std::to_string(word);
         else
            operand = std::to_string(word);
         line += ' ';
         line += operand;
         at++;
      }
      // Set after the declaration itself has been listed, so its own operands still use the global
      // tables. If the declaration is at 20 and word 28 holds 60, instructions from there up to
      // position 59 use the function tables.
      if (code[ip] == OP_DECLARE_FUNCTION)
         functionEnd = code[ip + 8];
      lines.push_back(line);
      // Advances by the machine's own size, not by the operands printed, so the listing stays in
      // step with the code.
      ip += size;
   }
   return lines;
}

/// The lines of a syntax error report for a text with a file name.
inline std::vector<std::string> errorReportLines(const std::string& file, S32 line,
                                                 const std::string& message, const std::string& context)
{
   // The line number appears in both the first and the second entry. The last entry carries a
   // newline of its own, which an exact comparison has to include.
   const std::string lineText = std::to_string(line);
   return {
       file + " Line: " + lineText + " - " + message,
       ">>> Advanced script error report.  Line " + lineText + ".",
       ">>> Some error context, with ## on sides of error halt:",
       context,
       ">>> Error report complete.\n",
   };
}

/// The console variables that syntax error reports write ("$ScriptError" and "$ScriptErrorHash"),
/// read from the real console, which it starts; both are cleared first.
class ScriptErrorVariables
{
public:
   ScriptErrorVariables()
   {
      // The console has to run before its variables can be written. Clearing them afterwards keeps
      // a report left by an earlier test from passing as the result of this one.
      ConsoleTest::startConsole();
      Con::writeVariable("$ScriptError", "");
      Con::writeVariable("$ScriptErrorHash", "");
   }
   // Returns a copy of the text, so a value a test has kept does not change when a later report
   // overwrites the variable.
   std::string get(const char* name) { return Con::readVariable(name); }
};
} // namespace ScriptTest
