#pragma once

// The syntax tree of one script text. The parser (scriptGrammar.h) builds it, the code generator
// (compiler.h) walks it through the virtual operations below. Every node lives in the compiler's
// node memory (nodeMemory.h): nodes are never freed one by one and own nothing outside it, and the
// whole tree goes when that memory is reset after compilation.
//
// A few constructs never reach the tree as written: switch statements become if-chains, "%x{i}"
// becomes calls of getWord and setWord, "++" and "--" become compound assignments of the float 1,
// and a method call becomes a call whose first argument is the object.
//
// Names (identifiers, variables, fields, namespaces) are interned texts, compared by address.
// String constants are copies in node memory. Lines are 1-based source lines.

#include "console/nodeMemory.h"
#include "core/strings/internTable.h"
#include "platform/types.h"

#include <new>
#include <utility>

class CodeStream;

/// The kind of value an expression is compiled for, and the kind it produces most cheaply.
enum ValueRequest : U32
{
   ReqNone = 0,
   ReqInt = 1,
   ReqFloat = 2,
   ReqString = 3,
};

/// A statement. Statements, arguments and list elements are chained through 'next'.
struct StmtNode
{
   StmtNode* next = nullptr;
   /// The file being parsed when the node was made (null for evaluated text).
   const char* fileName = nullptr;
   S32 line = 0;

   explicit StmtNode(S32 line);

   /// Emits the statement's code.
   virtual void compileAsStatement(CodeStream& stream) = 0;
   /// Gives a function declaration inside a package its package name; nothing for the others.
   virtual void assignPackage(StringTableEntry packageName) {}
   virtual const char* nodeClassName() const = 0;

   /// Links 'node' (which may itself be a chain) behind the last node of this chain.
   void appendNode(StmtNode* node);
};

/// An expression; as a statement it is compiled for no value.
struct ExprNode : StmtNode
{
   explicit ExprNode(S32 line) : StmtNode(line) {}

   void compileAsStatement(CodeStream& stream) override;
   /// Emits code leaving a value of the requested kind (nothing on the stacks for ReqNone).
   virtual void compileValue(CodeStream& stream, ValueRequest request) = 0;
   /// The kind the expression produces without a conversion.
   virtual ValueRequest preferredKind() const = 0;
};

/// Allocates a node in node memory.
template<class T, class... Args> T* allocNode(Args&&... args)
{
   return new (Compiler::nodeAlloc(sizeof(T))) T(std::forward<Args>(args)...);
}

// --- statements ------------------------------------------------------------------------------------

struct BreakStmtNode : StmtNode
{
   using StmtNode::StmtNode;
   void compileAsStatement(CodeStream& stream) override;
   const char* nodeClassName() const override { return "BreakStmtNode"; }
};

struct ContinueStmtNode : StmtNode
{
   using StmtNode::StmtNode;
   void compileAsStatement(CodeStream& stream) override;
   const char* nodeClassName() const override { return "ContinueStmtNode"; }
};

struct ReturnStmtNode : StmtNode
{
   ExprNode* value = nullptr; // null for a bare return

   using StmtNode::StmtNode;
   void compileAsStatement(CodeStream& stream) override;
   const char* nodeClassName() const override { return "ReturnStmtNode"; }
};

struct IfStmtNode : StmtNode
{
   ExprNode* condition = nullptr;
   StmtNode* thenStatements = nullptr;
   StmtNode* elseStatements = nullptr;
   /// Set on a case clause of a switch that has a following case clause (its else statements).
   bool caseChain = false;

   using StmtNode::StmtNode;
   void compileAsStatement(CodeStream& stream) override;
   const char* nodeClassName() const override { return "IfStmtNode"; }
};

/// while, do-while and for loops.
struct LoopStmtNode : StmtNode
{
   ExprNode* condition = nullptr; // never null once parsed: a missing one is the integer 1
   ExprNode* init = nullptr;
   ExprNode* step = nullptr;
   StmtNode* body = nullptr;
   bool isDoLoop = false;

   using StmtNode::StmtNode;
   void compileAsStatement(CodeStream& stream) override;
   const char* nodeClassName() const override { return "LoopStmtNode"; }
};

/// foreach (over the members of a set) and foreach$ (over the words of a text).
struct IterStmtNode : StmtNode
{
   StringTableEntry variable = nullptr;
   ExprNode* container = nullptr;
   StmtNode* body = nullptr;
   bool isStringIteration = false;

   using StmtNode::StmtNode;
   void compileAsStatement(CodeStream& stream) override;
   const char* nodeClassName() const override { return "IterStmtNode"; }
};

struct VarNode;

struct FunctionDeclStmtNode : StmtNode
{
   StringTableEntry name = nullptr;
   VarNode* parameters = nullptr; // chain of VarNode
   StmtNode* body = nullptr;      // null when the body has no statements
   StringTableEntry nameSpace = nullptr;
   StringTableEntry package = nullptr;

   using StmtNode::StmtNode;
   void compileAsStatement(CodeStream& stream) override;
   void assignPackage(StringTableEntry packageName) override { package = packageName; }
   const char* nodeClassName() const override { return "FunctionDeclStmtNode"; }
};

// --- expressions -----------------------------------------------------------------------------------

struct BinaryExprNode : ExprNode
{
   /// A character code ('+', '%', '<', ...) or a token code (TOK_EQ, TOK_SHL, ...).
   S32 op = 0;
   ExprNode* left = nullptr;
   ExprNode* right = nullptr;

   using ExprNode::ExprNode;
};

/// '+', '-', '*', '/'.
struct FloatBinaryExprNode : BinaryExprNode
{
   using BinaryExprNode::BinaryExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return ReqFloat; }
   const char* nodeClassName() const override { return "FloatBinaryExprNode"; }
};

/// '%', '^', '&', '|', the comparisons, "&&", "||", "<<" and ">>".
struct IntBinaryExprNode : BinaryExprNode
{
   using BinaryExprNode::BinaryExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return ReqInt; }
   const char* nodeClassName() const override { return "IntBinaryExprNode"; }
};

/// "$=" and "!$=".
struct StreqExprNode : BinaryExprNode
{
   bool equal = true;

   using BinaryExprNode::BinaryExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return ReqInt; }
   const char* nodeClassName() const override { return "StreqExprNode"; }
};

/// "@" (joiner 0), "SPC" (32), "TAB" (9), "NL" (10).
struct StrcatExprNode : BinaryExprNode
{
   S32 joiner = 0;

   using BinaryExprNode::BinaryExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return ReqString; }
   const char* nodeClassName() const override { return "StrcatExprNode"; }
};

/// Two parts of an array index "[a, b]", joined with "_".
struct CommaCatExprNode : BinaryExprNode
{
   using BinaryExprNode::BinaryExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return ReqString; }
   const char* nodeClassName() const override { return "CommaCatExprNode"; }
};

struct ConditionalExprNode : ExprNode
{
   ExprNode* condition = nullptr;
   ExprNode* trueValue = nullptr;
   ExprNode* falseValue = nullptr;

   using ExprNode::ExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   /// The branches' kind when they agree; otherwise text, which both keep whole: compiled for the
   /// true value's kind, a false value of another kind would lose its type (a negative number read
   /// back as a large unsigned one, a fraction cut off).
   ValueRequest preferredKind() const override
   {
      return branchesDiffer() ? ReqString : trueValue->preferredKind();
   }
   bool branchesDiffer() const { return trueValue->preferredKind() != falseValue->preferredKind(); }
   const char* nodeClassName() const override { return "ConditionalExprNode"; }
};

/// '!' and '~'.
struct IntUnaryExprNode : ExprNode
{
   S32 op = 0;
   ExprNode* operand = nullptr;

   using ExprNode::ExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return ReqInt; }
   const char* nodeClassName() const override { return "IntUnaryExprNode"; }
};

/// Unary '-'.
struct FloatUnaryExprNode : ExprNode
{
   S32 op = '-';
   ExprNode* operand = nullptr;

   using ExprNode::ExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return ReqFloat; }
   const char* nodeClassName() const override { return "FloatUnaryExprNode"; }
};

/// Prefix '*': accepted by the grammar, compiles to nothing.
struct TTagDerefNode : ExprNode
{
   ExprNode* operand = nullptr;

   using ExprNode::ExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override {}
   ValueRequest preferredKind() const override { return ReqNone; }
   const char* nodeClassName() const override { return "TTagDerefNode"; }
};

/// A variable ("%x", "$y"), with an array index or without.
struct VarNode : ExprNode
{
   StringTableEntry name = nullptr; // sigil included
   ExprNode* index = nullptr;

   using ExprNode::ExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return ReqNone; }
   const char* nodeClassName() const override { return "VarNode"; }
};

struct IntNode : ExprNode
{
   S32 value = 0;

   using ExprNode::ExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return ReqInt; }
   const char* nodeClassName() const override { return "IntNode"; }
};

struct FloatNode : ExprNode
{
   F64 value = 0;

   using ExprNode::ExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return ReqFloat; }
   const char* nodeClassName() const override { return "FloatNode"; }
};

/// A string literal, a tagged string literal, or a doc comment standing as a statement.
struct StrConstNode : ExprNode
{
   const char* text = nullptr;
   bool tagged = false;
   bool doc = false;

   using ExprNode::ExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return ReqString; }
   const char* nodeClassName() const override { return "StrConstNode"; }
};

/// An identifier used as a value (an object name, a bare word).
struct ConstantNode : ExprNode
{
   StringTableEntry text = nullptr;

   using ExprNode::ExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return ReqString; }
   const char* nodeClassName() const override { return "ConstantNode"; }
};

struct AssignExprNode : ExprNode
{
   StringTableEntry variable = nullptr;
   ExprNode* value = nullptr;
   ExprNode* index = nullptr;

   using ExprNode::ExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return value->preferredKind(); }
   const char* nodeClassName() const override { return "AssignExprNode"; }

private:
   /// Stores 'stored' (the value, or one branch of it) into the variable.
   void compileStore(CodeStream& stream, ExprNode* stored, ValueRequest request);
};

/// "%x op= value", "%x++" and "%x--".
struct AssignOpExprNode : ExprNode
{
   StringTableEntry variable = nullptr;
   ExprNode* value = nullptr;
   ExprNode* index = nullptr;
   S32 op = 0; // as BinaryExprNode::op

   using ExprNode::ExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override;
   const char* nodeClassName() const override { return "AssignOpExprNode"; }
};

struct FuncCallExprNode : ExprNode
{
   StringTableEntry name = nullptr;
   StringTableEntry nameSpace = nullptr;
   ExprNode* arguments = nullptr; // chain; a method call's first argument is the object
   U32 callKind = 0;              // ScriptCallKind

   using ExprNode::ExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return ReqString; }
   const char* nodeClassName() const override { return "FuncCallExprNode"; }
};

struct AssertCallExprNode : ExprNode
{
   ExprNode* condition = nullptr;
   const char* message = nullptr;

   using ExprNode::ExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return ReqNone; }
   const char* nodeClassName() const override { return "AssertCallExprNode"; }
};

/// "object.field" and "object.field[index]" read.
struct SlotAccessNode : ExprNode
{
   ExprNode* object = nullptr;
   ExprNode* index = nullptr;
   StringTableEntry field = nullptr;

   using ExprNode::ExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return ReqNone; }
   const char* nodeClassName() const override { return "SlotAccessNode"; }
};

/// "object->child" and "object-->child": a child found by internal name.
struct InternalSlotAccessNode : ExprNode
{
   ExprNode* object = nullptr;
   ExprNode* childName = nullptr;
   bool recursive = false;

   using ExprNode::ExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return ReqInt; }
   const char* nodeClassName() const override { return "InternalSlotAccessNode"; }
};

/// A field assignment; without an object expression it is one of an object body's fields.
struct SlotAssignNode : ExprNode
{
   ExprNode* object = nullptr;
   ExprNode* index = nullptr;
   StringTableEntry field = nullptr;
   ExprNode* value = nullptr; // a chain for "= { a, b }": only the first is stored
   S32 typeId = -1;           // console type of a typed field declaration, -1 when none

   using ExprNode::ExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return ReqString; }
   const char* nodeClassName() const override { return "SlotAssignNode"; }
};

struct SlotAssignOpNode : ExprNode
{
   ExprNode* object = nullptr;
   ExprNode* index = nullptr;
   StringTableEntry field = nullptr;
   S32 op = 0;
   ExprNode* value = nullptr;

   using ExprNode::ExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override;
   const char* nodeClassName() const override { return "SlotAssignOpNode"; }
};

/// new, singleton and datablock declarations. 'line' is the keyword's line; 'declarationLine' is
/// the line on which the declaration ends (its closing token, or the ';' right after it), which
/// the object records so that a persistence manager can find multi-line declarations.
struct ObjectDeclNode : ExprNode
{
   ExprNode* className = nullptr;
   StringTableEntry parentName = nullptr; // the empty text when there is none
   ExprNode* objectName = nullptr;
   ExprNode* arguments = nullptr;
   SlotAssignNode* fields = nullptr;
   ObjectDeclNode* subObjects = nullptr;
   bool isDatablock = false;
   bool isInternalName = false;
   bool isSingleton = false;
   S32 declarationLine = 0;

   using ExprNode::ExprNode;
   void compileValue(CodeStream& stream, ValueRequest request) override;
   ValueRequest preferredKind() const override { return ReqInt; }
   const char* nodeClassName() const override { return "ObjectDeclNode"; }

   /// The object-creation code without the leading id slot; 'atRoot' for a root declaration.
   void compileBody(CodeStream& stream, bool atRoot);
};
