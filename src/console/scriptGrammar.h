#pragma once

// The script parser: reads the lexer's tokens (scriptLexer.h) and builds the syntax tree (ast.h) of
// one script text, a chain of top-level declarations. It is a hand-written recursive-descent parser
// with the grammar, precedences and associativities of the script language:
//
//   ?:  ||  &&  |  ^  &  == !=  < > <= >=  @ SPC TAB NL $= !$=  << >>  + -  * / %  unary  . -> -->
//
// from the loosest to the tightest binding, all binary operators left-associative (so is ?:), and
// assignments are expressions whose value extends as far to the right as possible. Only the first
// syntax error of a text is reported ("parse error" through ScriptLexer::reportError); a text with
// a syntax error yields no tree at all, so nothing of it is compiled or run.
//
// The parse operation, together with the lexer's setScanBuffer, restart, currentFile and
// currentLine, makes up the default script parser record registered for the extension "cs".

#include "platform/types.h"

struct StmtNode;

namespace ScriptGrammar
{
enum ParseResult : S32
{
   ParseAccepted = 0,
   ParseSyntaxError = 1,
   /// Nesting too deep for the parser ("parser stack overflow").
   ParseStackOverflow = 2,
};

/// Parses the text set with ScriptLexer::setScanBuffer. Clears the statement list and
/// ScriptLexer::syntaxError first; afterwards the statement list holds the top-level declarations
/// parsed, after a syntax error (by the parser or by the lexer) those before it: callers judge the
/// parse by ScriptLexer::syntaxError.
S32 parse();

/// The first top-level declaration of the last parse (chained through 'next'), or null.
StmtNode* statementList();
void clearStatementList();

/// Nesting of statements and expressions deeper than this is refused as a stack overflow.
const U32 MaxNestingDepth = 1000;
/// Expression trees deeper than this (nesting and operator chains such as "1 + 1 + ... + 1"
/// together) are refused the same way. Whatever the parser accepts, the code generator compiles
/// and the interpreter runs.
const U32 MaxExpressionDepth = 5000;
} // namespace ScriptGrammar
