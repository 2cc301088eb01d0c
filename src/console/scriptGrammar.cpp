/*
 * Turns the tokens of ScriptLexer into a linked list of syntax-tree nodes by recursive descent.
 * ScriptGrammar::parse() primes the look-ahead and collects declarations until the end of the
 * text; statements call down into expressions, where binary operators are resolved by level and
 * assignments are parsed as part of a variable or field operand. Some constructs are rewritten on
 * the way: a switch becomes an if-chain, and word indexing becomes getWord and setWord calls.
 * Siblings are joined through their next pointers. The list head and the lexer are global state,
 * so one parse must end, and its list be fetched, before the next begins.
 */
#include "console/scriptGrammar.h"

#include "console/ast.h"
#include "console/opcodes.h"
#include "console/scriptLexer.h"
#include "core/strings/stringFunctions.h"
#include "core/util/vector.h"

// The parser holds one token of look-ahead and reports an error at the first token that cannot
// continue a valid text, which is where a table-driven LR parser stops too, so the line and the
// context of error reports are the same. An error unwinds the descent with a ParseHalt, which never
// leaves this file.

namespace
{
// Thrown by fail() and checkDepth() after they have reported the error, and caught in parse(), so
// the parse methods need no error returns.
struct ParseHalt
{
   // Becomes the return value of parse(): ParseSyntaxError or ParseStackOverflow.
   S32 result;
};

// Head of the list built by the latest parse(); later declarations hang off it through next. Null
// after clearStatementList() and for a text without declarations.
StmtNode* sStatementList = nullptr;

/// Precedence levels of the binary operators, loosest first; 0 for other tokens.
S32 binaryLevel(const ScriptToken& token)
{
   // Only the order of the numbers matters. In "a @ b + c", '+' (11) binds tighter than '@' (9),
   // which gives a @ (b + c). '?' and the assignment tokens fall to 0, which ends the loop in
   // parseBinary(); parseExpression() and the operand parsers deal with them.
   switch (token.kind)
   {
   case TOK_LOGICAL_OR:
      return 2;
   case TOK_LOGICAL_AND:
      return 3;
   case '|':
      return 4;
   case '^':
      return 5;
   case '&':
      return 6;
   case TOK_EQ:
   case TOK_NE:
      return 7;
   case '<':
   case '>':
   case TOK_LE:
   case TOK_GE:
      return 8;
   case '@':
   case TOK_STR_EQ:
   case TOK_STR_NE:
      return 9;
   case TOK_SHL:
   case TOK_SHR:
      return 10;
   case '+':
   case '-':
      return 11;
   case '*':
   case '/':
   case '%':
      return 12;
   default:
      return 0;
   }
}
// Must equal the smallest non-zero level above. With a larger value parseBinary() would stop in
// front of "||" and leave it unread.
const S32 LoosestBinaryLevel = 2;

/// The operator of a compound assignment token, or 0.
S32 compoundAssignOperator(S32 kind)
{
   // The result is a token kind as makeBinary() would store it, hence TOK_SHL for "<<=" rather
   // than a character. Callers also use the 0 as the test for "not a compound assignment".
   switch (kind)
   {
   case TOK_ADD_ASSIGN:
   case TOK_INCREMENT:
      return '+';
   case TOK_SUB_ASSIGN:
   case TOK_DECREMENT:
      return '-';
   case TOK_MUL_ASSIGN:
      return '*';
   case TOK_DIV_ASSIGN:
      return '/';
   case TOK_MOD_ASSIGN:
      return '%';
   case TOK_AND_ASSIGN:
      return '&';
   case TOK_XOR_ASSIGN:
      return '^';
   case TOK_OR_ASSIGN:
      return '|';
   case TOK_SHL_ASSIGN:
      return TOK_SHL;
   case TOK_SHR_ASSIGN:
      return TOK_SHR;
   default:
      return 0;
   }
}

/// The operator and value of a compound assignment: "++" and "--" add or subtract the float 1.
struct CompoundAssign
{
   S32 op;
   ExprNode* value;
};

// Each parse method works from mToken and leaves it on the first token it did not use, so methods
// can follow one another without handing tokens over. A token needed after advance() has to be
// copied first, because advance() overwrites mToken.
class Parser
{
public:
   // Loads the first token; it must run before any parse method, since they all look at mToken
   // first.
   void start() { advance(); }
   bool atEnd() const { return at(TOK_END); }
   StmtNode* parseDeclaration();

private:
   /// Counts nesting; too deep a text ends the parse as a stack overflow.
   struct NestingGuard
   {
      explicit NestingGuard(Parser& parser) : mParser(parser)
      {
         // If checkDepth() throws here, the destructor does not run and the count stays raised;
         // the exception ends the whole parse, and the Parser is dropped with it.
         mParser.mDepth++;
         mParser.checkDepth();
      }
      ~NestingGuard() { mParser.mDepth--; }
      Parser& mParser;
   };

   /// Counts the levels an operator chain ("a + b + c", "a.b.c", "a ? b : c ? d : e") adds to the
   /// tree while the parser loops over it: the code generator walks the tree recursively, and the
   /// value stacks hold one operand per level, so such levels count against the tree's depth.
   struct ChainDepth
   {
      explicit ChainDepth(Parser& parser) : mParser(parser) {}
      ~ChainDepth() { mParser.mChainDepth -= mLevels; }
      void deepen()
      {
         // Called before the next operand is parsed, so a deep operand late in a chain is measured
         // together with the levels in front of it. In "a + b + c + d + (x)" the text inside the
         // parentheses is parsed with mChainDepth 4. The destructor gives back exactly the levels
         // counted here, also when an exception unwinds.
         mLevels++;
         mParser.mChainDepth++;
         mParser.checkDepth();
      }
      Parser& mParser;
      U32 mLevels = 0;
   };

   void checkDepth() const
   {
      // Two limits apply, both inclusive: one for nesting alone, which tracks the parser's own
      // recursion, and one for nesting plus chain levels, which tracks the depth of the tree. A
      // long flat sum can therefore hit the second while mDepth is still small.
      if (mDepth <= ScriptGrammar::MaxNestingDepth &&
          mDepth + mChainDepth <= ScriptGrammar::MaxExpressionDepth)
         return;
      ScriptLexer::reportError("parser stack overflow");
      throw ParseHalt{ScriptGrammar::ParseStackOverflow};
   }

   // --- tokens ------------------------------------------------------------------------------------
   void advance()
   {
      ScriptLexer::nextToken(&mToken);
      // Negative kinds from the lexer count as the end of the text, so the loops need to test for
      // TOK_END alone.
      if (mToken.kind < 0)
         mToken.kind = TOK_END;
   }
   bool at(S32 kind) const { return mToken.kind == kind; }
   // Does not return, which lets parsePrimary() end its default case without a value.
   [[noreturn]] void fail()
   {
      ScriptLexer::reportError("parse error");
      throw ParseHalt{ScriptGrammar::ParseSyntaxError};
   }
   ScriptToken expect(S32 kind)
   {
      if (!at(kind))
         fail();
      // Copied before advance() replaces it; callers take the name, text or line from the returned
      // token.
      ScriptToken token = mToken;
      advance();
      return token;
   }
   /// Remembers a node made by a statement-expression rule: only such a node, not wrapped in
   /// parentheses or an operator, may stand as a statement.
   template<class T> T* statementExpression(T* node)
   {
      // Must be called after the node's operands are parsed. In "foo(bar())" the inner call is
      // remembered first and the outer one then replaces it, so parseExpressionStatement() finds
      // foo.
      mStatementExpression = node;
      return node;
   }

   // --- declarations and statements ---------------------------------------------------------------
   StmtNode* parsePackage();
   FunctionDeclStmtNode* parseFunction();
   StmtNode* parseStatement();
   StmtNode* parseStatementsUntil(S32 end1, S32 end2 = TOK_END, S32 end3 = TOK_END);
   StmtNode* parseBlock();
   StmtNode* parseExpressionStatement(ExprNode* first);
   StmtNode* parseIf();
   StmtNode* parseWhile();
   StmtNode* parseDoWhile();
   StmtNode* parseFor();
   StmtNode* parseForeach();
   StmtNode* parseSwitch();
   IfStmtNode* parseCaseClauses();
   StmtNode* parseReturn();
   StmtNode* parseDatablock();

   // --- expressions -------------------------------------------------------------------------------
   ExprNode* parseExpression(ExprNode* first = nullptr);
   ExprNode* parseBinary(S32 minLevel, ExprNode* first);
   ExprNode* parseUnary(ExprNode* first);
   ExprNode* parsePostfix(ExprNode* object);
   ExprNode* parseFieldAccess(ExprNode* object);
   ExprNode* parsePrimary();
   ExprNode* parseIdentifierExpression();
   ExprNode* parseVariableExpression();
   ExprNode* parseIndex();
   ExprNode* parseCallArguments();
   ExprNode* parseAssert();
   ObjectDeclNode* parseObjectDeclaration();
   ExprNode* parseObjectName();
   ExprNode* parseClassName();
   StringTableEntry parseParentName();
   void parseFieldAssignments(ObjectDeclNode* object);
   SlotAssignNode* parseFieldAssignment();
   CompoundAssign parseCompoundAssign();

   // The look-ahead: read from the lexer but not yet used.
   ScriptToken mToken;
   // Number of NestingGuards alive: open statements, expressions and unary operands. A pair of
   // parentheses costs two, one in parseUnary() and one in the inner parseExpression().
   U32 mDepth = 0;
   // Sum of the levels of all ChainDepth objects alive, including those of enclosing expressions.
   U32 mChainDepth = 0;
   // The node last passed to statementExpression(), or null after a reset. It is only compared by
   // address with the finished expression.
   ExprNode* mStatementExpression = nullptr;
};

// --- node helpers ----------------------------------------------------------------------------------

ExprNode* makeBinary(const ScriptToken& op, ExprNode* left, ExprNode* right)
{
   BinaryExprNode* node;
   switch (op.kind)
   {
   case '+':
   case '-':
   case '*':
   case '/':
      // The four arithmetic operators get a float node; "%", the bit, shift, logical and numeric
      // comparison operators reach the default case and get an integer node.
      node = allocNode<FloatBinaryExprNode>(left->line);
      break;
   case '@':
   {
      StrcatExprNode* concat = allocNode<StrcatExprNode>(left->line);
      // The token's integer is kept because the kind '@' alone does not tell which joiner was
      // written. It comes from the copy parseBinary() made, as mToken has moved on by now.
      concat->joiner = op.integer;
      node = concat;
      break;
   }
   case TOK_STR_EQ:
   case TOK_STR_NE:
   {
      StreqExprNode* compare = allocNode<StreqExprNode>(left->line);
      compare->equal = op.kind == TOK_STR_EQ;
      node = compare;
      break;
   }
   default:
      node = allocNode<IntBinaryExprNode>(left->line);
      break;
   }
   node->op = op.kind;
   node->left = left;
   node->right = right;
   return node;
}

// Serves parameters, plain reads and the first argument of the getWord and setWord calls;
// parameters are then linked through next.
VarNode* makeVar(S32 line, StringTableEntry name, ExprNode* index = nullptr)
{
   VarNode* node = allocNode<VarNode>(line);
   node->name = name;
   node->index = index;
   return node;
}

/// A call of a global function with the given argument chain.
FuncCallExprNode* makeCall(S32 line, const char* name, ExprNode* arguments)
{
   FuncCallExprNode* call = allocNode<FuncCallExprNode>(line);
   call->name = gInternTable->intern(name);
   call->arguments = arguments;
   call->callKind = CallFunction;
   return call;
}

/// Chains the expressions given, in order.
ExprNode* chain(ExprNode* first, ExprNode* second, ExprNode* third = nullptr)
{
   // Overwrites the next pointers of the first two, so neither may already belong to another
   // chain. With two arguments the null default ends the list after the second.
   first->next = second;
   second->next = third;
   return first;
}

// --- declarations ----------------------------------------------------------------------------------

StmtNode* Parser::parseDeclaration()
{
   if (at(TOK_KW_FUNCTION))
      return parseFunction();
   if (at(TOK_KW_PACKAGE))
      return parsePackage();
   // At the top level any statement may stand beside functions and packages. The reverse does not
   // hold: parseStatement() has no case for "function", so a function inside a body is a syntax
   // error.
   return parseStatement();
}

StmtNode* Parser::parsePackage()
{
   advance();
   StringTableEntry name = expect(TOK_IDENTIFIER).name;
   expect('{');
   // Parsed unconditionally, so a package needs at least one function and an empty one is a syntax
   // error.
   StmtNode* functions = parseFunction();
   while (at(TOK_KW_FUNCTION))
      functions->appendNode(parseFunction());
   expect('}');
   expect(';');
   // The package itself gets no node. Its name is written into each function, and the functions go
   // back as a chain that parse() splices into the list.
   for (StmtNode* function = functions; function; function = function->next)
      function->assignPackage(name);
   return functions;
}

FunctionDeclStmtNode* Parser::parseFunction()
{
   // The keyword is consumed while the argument is evaluated, so the node takes the line of
   // "function" and mToken is already on the name.
   FunctionDeclStmtNode* function = allocNode<FunctionDeclStmtNode>(expect(TOK_KW_FUNCTION).line);
   function->name = expect(TOK_IDENTIFIER).name;
   if (at(TOK_SCOPE))
   {
      advance();
      // The first name was stored as the function name; the "::" shows that it was the namespace,
      // so it moves over and the second name takes its place.
      function->nameSpace = function->name;
      function->name = expect(TOK_IDENTIFIER).name;
   }
   expect('(');
   if (at(TOK_VARIABLE))
   {
      VarNode* last = function->parameters = makeVar(mToken.line, mToken.name);
      advance();
      while (at(','))
      {
         advance();
         ScriptToken parameter = expect(TOK_VARIABLE);
         // Appends to the parameter chain and steps to the new end in one go. After a comma
         // another variable is required, so "(%a, )" fails; with no parameters the chain is left
         // unset.
         last = static_cast<VarNode*>(last->next = makeVar(parameter.line, parameter.name));
      }
   }
   expect(')');
   expect('{');
   function->body = parseStatementsUntil('}');
   expect('}');
   return function;
}

// --- statements ------------------------------------------------------------------------------------

StmtNode* Parser::parseStatement()
{
   // Covers nested blocks and bodies too, since parseBlock() comes back here for each inner
   // statement.
   NestingGuard guard(*this);
   switch (mToken.kind)
   {
   case TOK_KW_IF:
      return parseIf();
   case TOK_KW_WHILE:
      return parseWhile();
   case TOK_KW_DO:
      return parseDoWhile();
   case TOK_KW_FOR:
      return parseFor();
   case TOK_KW_FOREACH:
   case TOK_KW_FOREACH_STR:
      return parseForeach();
   case TOK_KW_SWITCH:
   case TOK_KW_SWITCH_STR:
      return parseSwitch();
   case TOK_KW_DATABLOCK:
      return parseDatablock();
   case TOK_KW_RETURN:
      return parseReturn();
   case TOK_KW_CONTINUE:
   {
      S32 line = mToken.line;
      advance();
      expect(';');
      return allocNode<ContinueStmtNode>(line);
   }
   case TOK_KW_BREAK:
   {
      // "break" followed by anything but ";" is the word break used as a value.
      ScriptToken word = mToken;
      advance();
      if (at(';'))
      {
         advance();
         return allocNode<BreakStmtNode>(word.line);
      }
      ConstantNode* constant = allocNode<ConstantNode>(word.line);
      constant->text = gInternTable->intern("break");
      // The constant goes in as the leftmost operand, since its token is already used.
      // "break.run();" thus parses as a method call, while "break + 1;" fails because a sum cannot
      // be a statement.
      return parseExpressionStatement(constant);
   }
   case TOK_DOC_COMMENT:
   {
      // A doc comment is a statement of its own and takes no ';'. It is accepted where a statement
      // may begin; parsePrimary() does not know the token, so within an expression it is a syntax
      // error.
      StrConstNode* doc = allocNode<StrConstNode>(mToken.line);
      doc->text = mToken.text;
      doc->doc = true;
      advance();
      return doc;
   }
   default:
      return parseExpressionStatement(nullptr);
   }
}

StmtNode* Parser::parseExpressionStatement(ExprNode* first)
{
   // Reset so that a node remembered by an earlier statement cannot match. Afterwards "%a = 1;"
   // passes, because the assignment is both the result and the remembered node, while "%a;",
   // "foo() + 1;" and "(foo());" fail the comparison.
   mStatementExpression = nullptr;
   ExprNode* expression = parseExpression(first);
   if (expression != mStatementExpression)
      fail();
   expect(';');
   return expression;
}

StmtNode* Parser::parseStatementsUntil(S32 end1, S32 end2, S32 end3)
{
   StmtNode* first = nullptr;
   StmtNode* last = nullptr;
   // The end token is left for the caller to check. With one end given, the defaults also stop the
   // loop at the end of the text and the caller's expect() reports the error; with three given,
   // parseStatement() itself fails on TOK_END. Returns null for an empty list.
   while (!at(end1) && !at(end2) && !at(end3))
   {
      StmtNode* statement = parseStatement();
      if (last)
         last->next = statement;
      else
         first = statement;
      last = statement;
   }
   return first;
}

StmtNode* Parser::parseBlock()
{
   // A body without braces is exactly one statement. An empty "{ }" yields null, so bodies and
   // branches may be null.
   if (!at('{'))
      return parseStatement();
   advance();
   StmtNode* statements = parseStatementsUntil('}');
   expect('}');
   return statements;
}

StmtNode* Parser::parseIf()
{
   IfStmtNode* node = allocNode<IfStmtNode>(mToken.line);
   advance();
   expect('(');
   node->condition = parseExpression();
   expect(')');
   node->thenStatements = parseBlock();
   // Tested right after the inner statement is parsed, so in "if (a) if (b) x(); else y();" the
   // else belongs to the inner if.
   if (at(TOK_KW_ELSE))
   {
      advance();
      node->elseStatements = parseBlock();
   }
   return node;
}

StmtNode* Parser::parseWhile()
{
   LoopStmtNode* loop = allocNode<LoopStmtNode>(mToken.line);
   advance();
   expect('(');
   loop->condition = parseExpression();
   expect(')');
   loop->body = parseBlock();
   return loop;
}

StmtNode* Parser::parseDoWhile()
{
   advance();
   StmtNode* body = parseBlock();
   // Takes the line of "while", where the condition stands, not that of "do". The body is parsed
   // before this node exists and is attached below.
   LoopStmtNode* loop = allocNode<LoopStmtNode>(expect(TOK_KW_WHILE).line);
   expect('(');
   loop->condition = parseExpression();
   expect(')');
   loop->body = body;
   loop->isDoLoop = true;
   return loop;
}

StmtNode* Parser::parseFor()
{
   LoopStmtNode* loop = allocNode<LoopStmtNode>(mToken.line);
   advance();
   expect('(');
   // Each of the three parts may be left out, but both semicolons are required.
   if (!at(';'))
      loop->init = parseExpression();
   expect(';');
   if (!at(';'))
      loop->condition = parseExpression();
   expect(';');
   if (!at(')'))
      loop->step = parseExpression();
   expect(')');
   loop->body = parseBlock();
   // "for (;;)" gets the constant 1 as its condition, so the loops built here, like those of while
   // and do, have a condition node.
   if (!loop->condition)
   {
      IntNode* always = allocNode<IntNode>(loop->line);
      always->value = 1;
      loop->condition = always;
   }
   return loop;
}

StmtNode* Parser::parseForeach()
{
   IterStmtNode* loop = allocNode<IterStmtNode>(mToken.line);
   // Read before advance(), while mToken is still the keyword that tells the two forms apart.
   loop->isStringIteration = at(TOK_KW_FOREACH_STR);
   advance();
   expect('(');
   loop->variable = expect(TOK_VARIABLE).name;
   expect(TOK_KW_IN);
   loop->container = parseExpression();
   expect(')');
   loop->body = parseBlock();
   return loop;
}

/// The condition of one case clause: the subject compared with each value, joined with "||".
ExprNode* caseCondition(ExprNode* subject, ExprNode* values, bool compareText)
{
   ExprNode* condition = nullptr;
   // Built from the last value backwards, so the first comparison is the outermost left operand.
   Vector<ExprNode*> list;
   // The values are copied to a list first because they are linked forwards only, and the loop
   // below both needs them in reverse and cuts their links.
   for (ExprNode* value = values; value; value = static_cast<ExprNode*>(value->next))
      list.push_back(value);
   for (U32 i = list.size(); i-- > 0;)
   {
      ExprNode* value = list[i];
      // As an operand the value must stand alone; a link left over from the case list would still
      // tie it to the following values.
      value->next = nullptr;
      BinaryExprNode* compare;
      if (compareText)
         compare = allocNode<StreqExprNode>(subject->line);
      else
      {
         compare = allocNode<IntBinaryExprNode>(subject->line);
         compare->op = TOK_EQ;
      }
      // The one subject node is the left operand of every comparison of the switch, across all
      // clauses, so a change to it shows in all of them.
      compare->left = subject;
      compare->right = value;
      if (!condition)
         condition = compare;
      else
      {
         // For "case 1 or 2 or 3" the loop makes s==3, then s==2 || (s==3), then s==1 || (s==2 ||
         // (s==3)), so the values are listed in the order written.
         IntBinaryExprNode* either = allocNode<IntBinaryExprNode>(subject->line);
         either->op = TOK_LOGICAL_OR;
         either->left = compare;
         either->right = condition;
         condition = either;
      }
   }
   return condition;
}

StmtNode* Parser::parseSwitch()
{
   const bool compareText = at(TOK_KW_SWITCH_STR);
   advance();
   expect('(');
   ExprNode* subject = parseExpression();
   expect(')');
   expect('{');
   IfStmtNode* clauses = parseCaseClauses();
   expect('}');
   // parseCaseClauses() returns at least one clause, so the first step needs no null test.
   for (IfStmtNode* clause = clauses;; clause = static_cast<IfStmtNode*>(clause->elseStatements))
   {
      clause->condition = caseCondition(subject, clause->condition, compareText);
      // Must be tested before the loop steps on: elseStatements is another IfStmtNode only while
      // caseChain is set. In the last clause it holds the default body or null, and the cast would
      // be wrong.
      if (!clause->caseChain)
         break;
   }
   return clauses;
}

/// The case clauses of a switch as an if-chain linked through the else statements; each condition
/// is still the chain of the clause's case values.
IfStmtNode* Parser::parseCaseClauses()
{
   IfStmtNode* first = nullptr;
   IfStmtNode* previous = nullptr;
   // The body runs before the test, so a switch without a case, or one that starts with "default",
   // is a syntax error.
   do
   {
      IfStmtNode* clause = allocNode<IfStmtNode>(expect(TOK_KW_CASE).line);
      ExprNode* lastValue = clause->condition = parseExpression();
      while (at(TOK_KW_OR))
      {
         advance();
         // "case 1 or 2:" chains its values through next; parseSwitch() turns the chain into a
         // real condition afterwards, once the subject can be paired with it.
         lastValue = static_cast<ExprNode*>(lastValue->next = parseExpression());
      }
      expect(':');
      // The statements become the then-branch of an if, so control does not fall through into the
      // next case.
      clause->thenStatements = parseStatementsUntil(TOK_KW_CASE, TOK_KW_DEFAULT, '}');
      if (previous)
      {
         previous->elseStatements = clause;
         previous->caseChain = true;
      }
      else
         first = clause;
      previous = clause;
   } while (at(TOK_KW_CASE));

   // The default has to come last, as its body runs to '}' and a "case" found there cannot start a
   // statement. It fills the else of the last clause without setting caseChain, which is how
   // parseSwitch() knows where to stop.
   if (at(TOK_KW_DEFAULT))
   {
      advance();
      expect(':');
      previous->elseStatements = parseStatementsUntil('}');
   }
   return first;
}

StmtNode* Parser::parseReturn()
{
   ReturnStmtNode* node = allocNode<ReturnStmtNode>(mToken.line);
   advance();
   // For a plain "return;" no value is set.
   if (!at(';'))
      node->value = parseExpression();
   expect(';');
   return node;
}

StmtNode* Parser::parseDatablock()
{
   ObjectDeclNode* object = allocNode<ObjectDeclNode>(mToken.line);
   object->isDatablock = true;
   advance();
   object->className = parseClassName();
   expect('(');
   // Unlike parseObjectDeclaration(), which accepts an empty name, this requires an expression.
   // The body takes fields but no child objects, and the closing ';' belongs to the datablock and
   // gives its declarationLine.
   object->objectName = parseExpression();
   object->parentName = parseParentName();
   expect(')');
   expect('{');
   parseFieldAssignments(object);
   expect('}');
   object->declarationLine = expect(';').line;
   return object;
}

// --- expressions -----------------------------------------------------------------------------------

/// An expression; 'first', when given, is its already parsed leftmost primary.
ExprNode* Parser::parseExpression(ExprNode* first)
{
   NestingGuard guard(*this);
   ExprNode* condition = parseBinary(LoosestBinaryLevel, first);
   ChainDepth chain(*this);
   // The false branch stops before a further '?', and the loop then takes the whole conditional so
   // far as the new condition: "a ? b : c ? d : e" becomes (a ? b : c) ? d : e. The true branch is
   // a full expression, so a conditional there nests inside it.
   while (at('?'))
   {
      chain.deepen();
      advance();
      ConditionalExprNode* node = allocNode<ConditionalExprNode>(condition->line);
      node->condition = condition;
      node->trueValue = parseExpression();
      expect(':');
      node->falseValue = parseBinary(LoosestBinaryLevel, nullptr);
      condition = node;
   }
   return condition;
}

ExprNode* Parser::parseBinary(S32 minLevel, ExprNode* first)
{
   ExprNode* left = parseUnary(first);
   ChainDepth chain(*this);
   for (;;)
   {
      S32 level = binaryLevel(mToken);
      // An operator looser than minLevel stays unread for the caller further up, which is still
      // waiting with its own left operand.
      if (level == 0 || level < minLevel)
         return left;
      ScriptToken op = mToken;
      advance();
      chain.deepen();
      // Asking for one level higher makes equal operators group to the left. In "a - b - c" the
      // right side is parsed from level 12, stops at the second '-' (11) and returns b, giving (a
      // - b) - c; in "a - b * c" the '*' (12) is accepted and the right side is b * c.
      ExprNode* right = parseBinary(level + 1, nullptr);
      left = makeBinary(op, left, right);
   }
}

ExprNode* Parser::parseUnary(ExprNode* first)
{
   if (first)
      return parsePostfix(first);
   // Needed because prefix operators recurse directly into this method: a long run such as "!!!!x"
   // never passes through parseExpression(), whose guard would otherwise count it.
   NestingGuard guard(*this);
   S32 line = mToken.line;
   switch (mToken.kind)
   {
   case '-':
   {
      advance();
      FloatUnaryExprNode* node = allocNode<FloatUnaryExprNode>(line);
      // The operand takes its postfix part with it, so "-%a.b" negates the field, while "-%a + %b"
      // negates only %a because the '+' is left to parseBinary().
      node->operand = parseUnary(nullptr);
      return node;
   }
   case '!':
   case '~':
   {
      IntUnaryExprNode* node = allocNode<IntUnaryExprNode>(line);
      node->op = mToken.kind;
      advance();
      node->operand = parseUnary(nullptr);
      return node;
   }
   case '*':
   {
      advance();
      TTagDerefNode* node = allocNode<TTagDerefNode>(line);
      node->operand = parseUnary(nullptr);
      return node;
   }
   default:
      return parsePostfix(parsePrimary());
   }
}

/// Field access, method calls and child access after an operand.
ExprNode* Parser::parsePostfix(ExprNode* object)
{
   ChainDepth chain(*this);
   for (;;)
   {
      if (at('.'))
      {
         chain.deepen();
         // The result becomes the object of the next round, so "a.b.c" reads c from the node for
         // a.b. An assignment also comes back through here, its value already parsed.
         object = parseFieldAccess(object);
      }
      else if (at(TOK_CHILD) || at(TOK_CHILD_DEEP))
      {
         chain.deepen();
         InternalSlotAccessNode* node = allocNode<InternalSlotAccessNode>(object->line);
         node->recursive = at(TOK_CHILD_DEEP);
         advance();
         node->object = object;
         // The child is named by a bare word or by an expression in parentheses, the same syntax
         // as a class name.
         node->childName = parseClassName();
         object = node;
      }
      else
         return object;
   }
}

/// After "object": ".name(arguments)", or ".name" or ".name[index]" read, assigned or updated.
ExprNode* Parser::parseFieldAccess(ExprNode* object)
{
   advance();
   StringTableEntry name = expect(TOK_IDENTIFIER).name;
   if (at('('))
   {
      FuncCallExprNode* call = allocNode<FuncCallExprNode>(object->line);
      call->name = name;
      call->callKind = CallMethod;
      // The object becomes the first argument: "%o.f(1, 2)" gives the chain %o, 1, 2. The object's
      // next is free at this point, because callers link an expression to its siblings after it is
      // complete.
      object->next = parseCallArguments();
      call->arguments = object;
      return statementExpression(call);
   }
   ExprNode* index = nullptr;
   if (at('['))
   {
      advance();
      index = parseIndex();
      expect(']');
   }
   if (at('='))
   {
      advance();
      SlotAssignNode* assign = allocNode<SlotAssignNode>(object->line);
      assign->object = object;
      assign->index = index;
      assign->field = name;
      if (at('{'))
      {
         // "= { a, b }": a list, of which only the first value is stored.
         advance();
         ExprNode* last = assign->value = parseExpression();
         while (at(','))
         {
            advance();
            last = static_cast<ExprNode*>(last->next = parseExpression());
         }
         expect('}');
      }
      else
         assign->value = parseExpression();
      return statementExpression(assign);
   }
   if (compoundAssignOperator(mToken.kind))
   {
      CompoundAssign compound = parseCompoundAssign();
      SlotAssignOpNode* assign = allocNode<SlotAssignOpNode>(object->line);
      assign->object = object;
      assign->index = index;
      assign->field = name;
      assign->op = compound.op;
      assign->value = compound.value;
      return statementExpression(assign);
   }
   // A plain read is not passed to statementExpression(), so "%o.f;" is rejected as a statement.
   SlotAccessNode* access = allocNode<SlotAccessNode>(object->line);
   access->object = object;
   access->index = index;
   access->field = name;
   return access;
}

ExprNode* Parser::parsePrimary()
{
   // The copy serves the cases that advance at once. Cases that hand over to another method leave
   // mToken in place, since that method reads the token itself.
   ScriptToken token = mToken;
   switch (token.kind)
   {
   case '(':
   {
      advance();
      ExprNode* inner = parseExpression();
      expect(')');
      // A parenthesised call or assignment is no longer a statement.
      mStatementExpression = nullptr;
      return inner;
   }
   case TOK_STRING:
   case TOK_TAGGED_STRING:
   {
      advance();
      StrConstNode* node = allocNode<StrConstNode>(token.line);
      node->text = token.text;
      node->tagged = token.kind == TOK_TAGGED_STRING;
      return node;
   }
   case TOK_FLOAT:
   {
      advance();
      FloatNode* node = allocNode<FloatNode>(token.line);
      node->value = token.number;
      return node;
   }
   case TOK_INTEGER:
   {
      advance();
      IntNode* node = allocNode<IntNode>(token.line);
      node->value = token.integer;
      return node;
   }
   case TOK_KW_BREAK:
   {
      advance();
      ConstantNode* node = allocNode<ConstantNode>(token.line);
      node->text = gInternTable->intern("break");
      return node;
   }
   case TOK_IDENTIFIER:
      return parseIdentifierExpression();
   case TOK_VARIABLE:
      return parseVariableExpression();
   case TOK_KW_NEW:
   case TOK_KW_SINGLETON:
      return statementExpression(parseObjectDeclaration());
   case TOK_KW_ASSERT:
      return statementExpression(parseAssert());
   default:
      fail();
   }
}

/// A bare word, a function call "name(...)" or a namespace call "Space::name(...)".
ExprNode* Parser::parseIdentifierExpression()
{
   ScriptToken word = mToken;
   advance();
   StringTableEntry nameSpace = nullptr;
   StringTableEntry name = word.name;
   if (at(TOK_SCOPE))
   {
      advance();
      nameSpace = name;
      name = expect(TOK_IDENTIFIER).name;
   }
   else if (!at('('))
   {
      // A word followed by neither "::" nor '(' is a constant holding its own text. parsePostfix()
      // may still use it as an object, as in "Name.run()".
      ConstantNode* constant = allocNode<ConstantNode>(word.line);
      constant->text = name;
      return constant;
   }
   FuncCallExprNode* call = allocNode<FuncCallExprNode>(word.line);
   call->name = name;
   call->nameSpace = nameSpace;
   // The comparison ignores case, so "parent::f()" is a parent call as well. The namespace text
   // stays set on the node in both cases.
   call->callKind = nameSpace && compareTextNoCase(nameSpace, "Parent") == 0 ? CallParent : CallFunction;
   // Insists on '(', so "Space::name" without a call is a syntax error.
   call->arguments = parseCallArguments();
   return statementExpression(call);
}

/// A variable read, indexed "[...]", word-indexed "{...}", assigned or updated.
ExprNode* Parser::parseVariableExpression()
{
   ScriptToken variable = mToken;
   advance();
   ExprNode* index = nullptr;
   ExprNode* wordIndex = nullptr;
   if (at('['))
   {
      advance();
      index = parseIndex();
      expect(']');
   }
   else if (at('{'))
   {
      advance();
      wordIndex = parseIndex();
      expect('}');
   }

   if (at('='))
   {
      advance();
      AssignExprNode* assign = allocNode<AssignExprNode>(variable.line);
      assign->variable = variable.name;
      assign->index = index;
      // Takes the whole expression to the right, so "%a = %b = 1" nests as %a = (%b = 1), and "1 +
      // %a = 2" adds 1 to the assigned value.
      assign->value = parseExpression();
      // "%a{1} = x" becomes %a = setWord(%a, 1, x): the call gets the old text and its result
      // replaces the whole variable.
      if (wordIndex)
         assign->value = makeCall(variable.line, "setWord",
                                  chain(makeVar(variable.line, variable.name), wordIndex, assign->value));
      return statementExpression(assign);
   }
   if (compoundAssignOperator(mToken.kind))
   {
      CompoundAssign compound = parseCompoundAssign();
      AssignOpExprNode* assign = allocNode<AssignOpExprNode>(variable.line);
      assign->variable = variable.name;
      assign->index = index;
      assign->op = compound.op;
      assign->value = compound.value;
      if (wordIndex)
         assign->value = makeCall(variable.line, "setWord",
                                  chain(makeVar(variable.line, variable.name), wordIndex, compound.value));
      return statementExpression(assign);
   }
   if (wordIndex)
      return makeCall(variable.line, "getWord", chain(makeVar(variable.line, variable.name), wordIndex));
   return makeVar(variable.line, variable.name, index);
}

CompoundAssign Parser::parseCompoundAssign()
{
   ScriptToken op = mToken;
   advance();
   CompoundAssign compound{compoundAssignOperator(op.kind), nullptr};
   // These two have no right-hand side, so nothing more may be read: "%i++" yields '+' with 1.0.
   // The other operators take a full expression.
   if (op.kind == TOK_INCREMENT || op.kind == TOK_DECREMENT)
   {
      FloatNode* one = allocNode<FloatNode>(op.line);
      one->value = 1.0;
      compound.value = one;
   }
   else
      compound.value = parseExpression();
   return compound;
}

/// An array index: expressions separated by "," are joined with "_".
ExprNode* Parser::parseIndex()
{
   ExprNode* index = parseExpression();
   ChainDepth chain(*this);
   while (at(','))
   {
      advance();
      chain.deepen();
      CommaCatExprNode* joined = allocNode<CommaCatExprNode>(index->line);
      joined->left = index;
      joined->right = parseExpression();
      // Grows to the left: "[a, b, c]" joins a and b first, then that result with c. Each comma
      // adds a tree level, which is why the loop uses ChainDepth.
      index = joined;
   }
   return index;
}

/// "(" expressions separated by "," ")" as a chain (null when empty).
ExprNode* Parser::parseCallArguments()
{
   expect('(');
   ExprNode* first = nullptr;
   if (!at(')'))
   {
      ExprNode* last = first = parseExpression();
      while (at(','))
      {
         advance();
         // Arguments are siblings rather than tree levels, so no ChainDepth is needed. A comma
         // must be followed by another expression, so "f(1, )" fails.
         last = static_cast<ExprNode*>(last->next = parseExpression());
      }
   }
   expect(')');
   return first;
}

ExprNode* Parser::parseAssert()
{
   AssertCallExprNode* node = allocNode<AssertCallExprNode>(mToken.line);
   advance();
   expect('(');
   node->condition = parseExpression();
   node->message = "KorvexScript assert!";
   if (at(','))
   {
      advance();
      // The message has to be a string literal; its text goes straight into the node, so there is
      // no expression to evaluate for it.
      node->message = expect(TOK_STRING).text;
   }
   expect(')');
   return node;
}

/// "new" or "singleton", the class, "(" name, parent and arguments ")", and an optional body.
ObjectDeclNode* Parser::parseObjectDeclaration()
{
   ObjectDeclNode* object = allocNode<ObjectDeclNode>(mToken.line);
   object->isSingleton = at(TOK_KW_SINGLETON);
   advance();
   object->className = parseClassName();
   expect('(');
   // The bracketed internal name belongs to "new" alone. After "singleton" the '[' reaches
   // parseExpression() and is a syntax error.
   if (!object->isSingleton && at('['))
   {
      advance();
      object->isInternalName = true;
      object->objectName = parseObjectName();
      expect(']');
   }
   else
      object->objectName = parseObjectName();
   object->parentName = parseParentName();
   ExprNode* lastArgument = nullptr;
   while (at(','))
   {
      advance();
      ExprNode* argument = parseExpression();
      if (lastArgument)
         lastArgument->next = argument;
      else
         object->arguments = argument;
      lastArgument = argument;
   }
   S32 endLine = expect(')').line;
   if (at('{'))
   {
      advance();
      parseFieldAssignments(object);
      ObjectDeclNode* lastChild = nullptr;
      // Children come after the fields: once one is read, a further field assignment is met by
      // expect('}') and fails. Each child needs its own ';', while the one after the outer object
      // is left to the caller, as the declaration may be part of a larger expression.
      while (at(TOK_KW_NEW) || at(TOK_KW_SINGLETON))
      {
         ObjectDeclNode* child = parseObjectDeclaration();
         expect(';');
         if (lastChild)
            lastChild->next = child;
         else
            object->subObjects = child;
         lastChild = child;
      }
      endLine = expect('}').line;
   }
   // Looks at the ';' without consuming it. Otherwise the line is that of '}' or, when there is no
   // body, of ')'.
   object->declarationLine = at(';') ? mToken.line : endLine;
   return object;
}

/// The object name: an expression, or the empty text when none is given.
ExprNode* Parser::parseObjectName()
{
   // These are the tokens that may directly follow a name, so meeting one means that none was
   // written.
   if (at(')') || at(']') || at(':') || at(','))
   {
      StrConstNode* empty = allocNode<StrConstNode>(ScriptLexer::currentLine());
      empty->text = "";
      return empty;
   }
   return parseExpression();
}

ExprNode* Parser::parseClassName()
{
   if (at(TOK_IDENTIFIER))
   {
      ConstantNode* name = allocNode<ConstantNode>(mToken.line);
      name->text = mToken.name;
      advance();
      return name;
   }
   // A computed name must be in parentheses, which keeps its end apart from the '(' or other token
   // that follows.
   expect('(');
   ExprNode* name = parseExpression();
   expect(')');
   mStatementExpression = nullptr;
   return name;
}

/// ": Parent" after an object name; the empty text when absent.
StringTableEntry Parser::parseParentName()
{
   if (!at(':'))
      return gInternTable->intern("");
   advance();
   return expect(TOK_IDENTIFIER).name;
}

void Parser::parseFieldAssignments(ObjectDeclNode* object)
{
   SlotAssignNode* last = nullptr;
   // Stops without an error at the first token that cannot begin a field; the caller then decides
   // whether a child object or '}' may stand there.
   while (at(TOK_IDENTIFIER) || at(TOK_TYPE_NAME) || at(TOK_KW_DATABLOCK))
   {
      SlotAssignNode* field = parseFieldAssignment();
      if (last)
         last->next = field;
      else
         object->fields = field;
      last = field;
   }
}

/// "name = value;", "name[index] = value;", with a console type name before the name, or
/// "datablock = value;".
SlotAssignNode* Parser::parseFieldAssignment()
{
   SlotAssignNode* field = allocNode<SlotAssignNode>(mToken.line);
   if (at(TOK_KW_DATABLOCK))
   {
      advance();
      // "datablock" arrives as a keyword token and not as an identifier, so the field name is
      // supplied here. This form takes neither a type name nor an index.
      field->field = gInternTable->intern("datablock");
   }
   else
   {
      if (at(TOK_TYPE_NAME))
      {
         field->typeId = mToken.typeId;
         advance();
      }
      field->field = expect(TOK_IDENTIFIER).name;
      if (at('['))
      {
         advance();
         field->index = parseIndex();
         expect(']');
      }
   }
   expect('=');
   field->value = parseExpression();
   expect(';');
   return field;
}
} // namespace

namespace ScriptGrammar
{
S32 parse()
{
   // Both the list and the error flag are reset first, so a failed parse leaves nothing behind to
   // be mistaken for the result of this one.
   clearStatementList();
   ScriptLexer::syntaxError = false;
   Parser parser;
   S32 result = ParseAccepted;
   try
   {
      parser.start();
      StmtNode* last = nullptr;
      while (!parser.atEnd())
      {
         StmtNode* declaration = parser.parseDeclaration();
         if (last)
            last->next = declaration;
         else
            sStatementList = declaration;
         last = declaration;
         // A package comes back as a chain of several functions. Without walking to its end, the
         // next declaration would overwrite the link to the second function and lose the rest.
         while (last->next)
            last = last->next;
      }
   }
   catch (const ParseHalt& halt)
   {
      result = halt.result;
   }
   // The declarations parsed before an error stay listed; callers judge the parse by the error flag.
   return result;
}

StmtNode* statementList()
{
   // Holds the result until the next parse() or clearStatementList(); fetch it before either.
   return sStatementList;
}

void clearStatementList()
{
   // Forgets the head pointer and nothing more; the nodes are not released here.
   sStatementList = nullptr;
}
} // namespace ScriptGrammar
