#pragma once

// The script lexer: turns the text of a script file or of an evaluated string into tokens for the
// parser, counts lines and reports the syntax errors of the whole front end. It is a hand-written
// longest-match scanner (ties go to the earlier rule) that takes its input a line at a time from
// one in-memory text, so the position shown in error reports is the start of the line after the
// one being scanned.
//
// The front end is not re-entrant: there is one lexer state per process, used on the main thread.
// A compilation calls setScanBuffer, restart, then the parser, and afterwards tests syntaxError.
//
// Also here: the two routines that convert between raw text and the escaped form of a string
// literal.

#include "core/strings/internTable.h"
#include "platform/types.h"

/// Token kinds. Single-character tokens use the character's code as kind (and as value).
enum ScriptTokenKind : S32
{
   TOK_END = 0,         // end of the input
   TOK_BAD_ESCAPE = -1, // a string literal with an invalid escape; also ends the input
   TOK_KW_FUNCTION = 258,
   TOK_KW_NEW = 260,
   TOK_KW_SINGLETON = 261,
   TOK_KW_BREAK = 262,
   TOK_KW_ELSE = 263,
   TOK_KW_CONTINUE = 264,
   TOK_KW_IF = 266,
   TOK_KW_RETURN = 268,
   TOK_KW_WHILE = 269,
   TOK_KW_DO = 270,
   TOK_KW_DEFAULT = 274,
   TOK_KW_FOR = 275,
   TOK_KW_FOREACH = 276,
   TOK_KW_FOREACH_STR = 277,
   TOK_KW_IN = 278,
   TOK_KW_DATABLOCK = 279,
   TOK_KW_SWITCH = 280,
   TOK_KW_CASE = 281,
   TOK_KW_SWITCH_STR = 282,
   TOK_KW_OR = 283,
   TOK_KW_PACKAGE = 284,
   TOK_KW_NAMESPACE = 285, // reserved: no grammar rule accepts it
   TOK_KW_ASSERT = 287,
   TOK_INVALID = 288,
   TOK_INTEGER = 290,  // decimal or hexadecimal integer, "true", "false"
   TOK_VARIABLE = 292, // "$name" or "%name", sigil included
   TOK_IDENTIFIER = 293,
   TOK_TYPE_NAME = 294,     // the exact name of a registered console type
   TOK_DOC_COMMENT = 295,   // a run of "///" lines
   TOK_STRING = 296,        // "double-quoted"
   TOK_TAGGED_STRING = 297, // 'single-quoted'
   TOK_FLOAT = 298,
   TOK_CHILD = 299,       // ->
   TOK_CHILD_DEEP = 300,  // -->
   TOK_DECREMENT = 301,   // --
   TOK_INCREMENT = 302,   // ++
   TOK_SHL = 304,         // <<
   TOK_SHR = 305,         // >>
   TOK_ADD_ASSIGN = 306,  // +=
   TOK_SUB_ASSIGN = 307,  // -=
   TOK_MUL_ASSIGN = 308,  // *=
   TOK_DIV_ASSIGN = 309,  // /=
   TOK_MOD_ASSIGN = 310,  // %=
   TOK_AND_ASSIGN = 311,  // &=
   TOK_XOR_ASSIGN = 312,  // ^=
   TOK_OR_ASSIGN = 313,   // |=
   TOK_SHL_ASSIGN = 314,  // <<=
   TOK_SHR_ASSIGN = 315,  // >>=
   TOK_EQ = 317,          // ==
   TOK_NE = 318,          // !=
   TOK_GE = 319,          // >=
   TOK_LE = 320,          // <=
   TOK_LOGICAL_AND = 321, // &&
   TOK_LOGICAL_OR = 322,  // ||
   TOK_STR_EQ = 323,      // $=
   TOK_SCOPE = 324,       // ::
   TOK_STR_NE = 328,      // !$=
   // "@", "SPC", "TAB" and "NL" are all kind '@' with the joining character 0, 32, 9 or 10 as value.
};

/// One token. Which member of the value is meaningful depends on the kind:
///   integer  TOK_INTEGER, keywords and operators (their code), single characters, '@' (joiner)
///   number   TOK_FLOAT (the single-precision value, widened)
///   text     TOK_STRING, TOK_TAGGED_STRING, TOK_DOC_COMMENT (unescaped, in node memory)
///   name     TOK_IDENTIFIER, TOK_VARIABLE (interned without regard to case)
///   typeId   TOK_TYPE_NAME (the id of the console type of that exact name)
struct ScriptToken
{
   S32 kind = TOK_END;
   S32 line = 0; // the line on which the token begins
   union
   {
      S32 integer;
      F64 number;
      const char* text;
      StringTableEntry name;
      S32 typeId;
   };
   ScriptToken() : number(0) {}
};

namespace ScriptLexer
{
/// Set by every error report; the compile entry points clear it before parsing and test it after.
extern bool syntaxError;

/// Starts a new text: neither is copied, and the caller keeps both alive during the parse. The
/// file name may be null (evaluated text). Follow with restart.
void setScanBuffer(const char* text, const char* fileName);
/// Discards the input read ahead so that the next token is read from the read position.
void restart();
/// The file name given with the text (null when none).
const char* currentFile();
/// The current line (1 at the start of a text).
S32 currentLine();
/// Reads the next token into 'token' and returns its kind; TOK_END (0) at the end of the input,
/// TOK_BAD_ESCAPE (-1) for a string literal with an invalid escape. The parser treats every kind
/// of 0 or less as the end of the input.
S32 nextToken(ScriptToken* token);

/// Whether the text reads back as one identifier: letters, digits and '_', not starting with a
/// digit, and neither a keyword nor a console type name. Other names are written as strings.
bool isPlainName(const char* text);
/// Whether the text reads back as the field name of an object declaration: a plain name or
/// "datablock", optionally followed by an array index of decimal digits in brackets. Writers of
/// script files skip fields that fail this.
bool isFieldName(const char* text);

/// Reports a syntax error: sets syntaxError and prints the message. With a file name it prints
/// "<file> Line: <n> - <message>", the error context around the read position, and adds the error
/// to the console variables "$ScriptError" and "$ScriptErrorHash".
void reportError(const char* format, ...) KORVEX_PRINTF(1, 2);
} // namespace ScriptLexer

/// Replaces the escape sequences of a string literal in place (\n \r \t \xHH \c0-\c9 \cr \cp \co and
/// a backslash before any other character). False when a \x or \c sequence is malformed; the text
/// is then left partly converted.
bool unescapeScriptString(char* text);

/// Writes the escaped form of 'source' into 'destination', which must have room for four bytes
/// per source byte plus the terminator. Unescaping the result gives back the source for every
/// text that does not begin with byte 1.
void escapeScriptString(char* destination, const char* source);
