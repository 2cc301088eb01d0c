#include "console/scriptLexer.h"

#include "console/dynamicTypes.h"
#include "console/nodeMemory.h"
#include "core/strings/internTable.h"
#include "core/strings/stringFunctions.h"
#include "core/util/consoleSeam.h"

#include <cstdlib>
#include <cstring>
#include <string>

// How the scanner sees its input. The text is not scanned in place: like a generated table-driven
// scanner, this one pulls bytes into its buffer a line at a time (at most ReadChunkLimit bytes, a
// byte 255 ending the read and being dropped) and only when the token being matched needs a byte
// that is not buffered yet. Each match looks exactly as far ahead as a longest-match automaton
// would before it backs up, so the read position, which error reports show, is the same.

namespace
{
const U32 ReadChunkLimit = 8192;
const U32 ErrorMessageSize = 1024;
const S32 FirstErrorHash = 1000;

struct LexerState
{
   const char* source = nullptr;
   const char* fileName = nullptr;
   U32 readPosition = 0; // next byte of source not yet taken into the buffer
   S32 line = 1;
   std::string buffer; // bytes taken from the source, not yet all scanned
   U32 cursor = 0;     // next byte of buffer to scan
   bool inputEnded = false;
   bool atLineStart = true; // the previous match ended with a line feed (or nothing was matched)
   S32 errorHash = FirstErrorHash;
};

LexerState sLexer;

// --- input -----------------------------------------------------------------------------------------

/// Takes the next read's bytes from the source into the buffer; false when the read delivers none,
/// which ends the input for good.
bool takeNextRead()
{
   if (sLexer.inputEnded || !sLexer.source)
      return false;
   U32 taken = 0;
   while (taken < ReadChunkLimit)
   {
      U8 c = U8(sLexer.source[sLexer.readPosition]);
      if (c == 0)
         break;
      sLexer.readPosition++;
      if (c == 255)
         break;
      sLexer.buffer.push_back(char(c));
      taken++;
      if (c == '\n')
         break;
   }
   if (taken == 0)
      sLexer.inputEnded = true;
   return taken != 0;
}

/// The byte 'offset' places after the scan position, or -1 past the end of the input.
S32 peek(U32 offset)
{
   while (sLexer.cursor + offset >= sLexer.buffer.size())
   {
      if (!takeNextRead())
         return -1;
   }
   return U8(sLexer.buffer[sLexer.cursor + offset]);
}

/// Consumes one byte outside the matching of a token (the body of a block comment).
S32 inputByte()
{
   S32 c = peek(0);
   if (c >= 0)
   {
      sLexer.cursor++;
      sLexer.atLineStart = c == '\n';
   }
   return c;
}

/// Drops the scanned part of the buffer now and then, so it holds about one line.
void dropScannedBytes()
{
   if (sLexer.cursor == sLexer.buffer.size() || sLexer.cursor > 4 * ReadChunkLimit)
   {
      sLexer.buffer.erase(0, sLexer.cursor);
      sLexer.cursor = 0;
   }
}

const char* matchStart()
{
   return sLexer.buffer.data() + sLexer.cursor;
}

/// Ends a match of 'length' bytes.
void consume(U32 length)
{
   sLexer.cursor += length;
   sLexer.atLineStart = sLexer.buffer[sLexer.cursor - 1] == '\n';
}

// --- character classes -----------------------------------------------------------------------------

bool isLetter(S32 c)
{
   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isDigit(S32 c)
{
   return c >= '0' && c <= '9';
}
bool isNameChar(S32 c)
{
   return isLetter(c) || isDigit(c);
}
bool isHexDigit(S32 c)
{
   return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isBlank(S32 c)
{
   return c == '\t' || c == '\v' || c == '\f' || c == ' ';
}
bool isLineBreak(S32 c)
{
   return c == '\r' || c == '\n';
}

// --- matchers: each answers the length of its rule's longest match at the scan position (0 for
// none), looking ahead exactly as far as the rule can still match --------------------------------

/// Blanks, or the rest of a "//" comment up to the line break.
U32 matchWhile(U32 length, bool (*inClass)(S32))
{
   while (inClass(peek(length)))
      length++;
   return length;
}

bool isNotLineBreak(S32 c)
{
   return c >= 0 && !isLineBreak(c);
}

/// A run of "///" lines, each followed by its line breaks; the first must start a line.
U32 matchDocComment()
{
   if (!sLexer.atLineStart)
      return 0;
   U32 matched = 0;
   for (;;)
   {
      if (peek(matched) != '/' || peek(matched + 1) != '/' || peek(matched + 2) != '/')
         return matched;
      U32 length = matched + 3;
      if (peek(length) == '/')
         return matched;
      length = matchWhile(length, isNotLineBreak);
      if (!isLineBreak(peek(length)))
         return matched;
      matched = matchWhile(length, isLineBreak);
   }
}

/// A quoted literal: escape pairs and plain bytes up to the closing quote on the same line.
U32 matchQuoted(S32 quote)
{
   U32 length = 1;
   for (;;)
   {
      S32 c = peek(length);
      if (c < 0 || isLineBreak(c))
         return 0;
      if (c == quote)
         return length + 1;
      if (c == '\\')
      {
         if (!isNotLineBreak(peek(length + 1)))
            return 0;
         length += 2;
      }
      else
         length++;
   }
}

/// The rest of a variable name from 'length' on: name characters, with runs of ':' allowed
/// between two of them.
U32 matchNameRest(U32 length)
{
   for (;;)
   {
      S32 c = peek(length);
      if (isNameChar(c))
      {
         length++;
         continue;
      }
      if (c != ':')
         return length;
      U32 afterColons = length;
      while (peek(afterColons) == ':')
         afterColons++;
      if (!isNameChar(peek(afterColons)))
         return length;
      length = afterColons + 1;
   }
}

/// "$name" or "%name".
U32 matchVariable()
{
   return isLetter(peek(1)) ? matchNameRest(2) : 0;
}

/// "$" or "%", digits, then a name: never valid.
U32 matchInvalidVariable()
{
   if (!isDigit(peek(1)))
      return 0;
   U32 length = matchWhile(2, isDigit);
   return isLetter(peek(length)) ? matchNameRest(length + 1) : 0;
}

/// An exponent at 'length' ("e", optional sign, digits): the length after it, or 'length'.
U32 matchExponent(U32 length)
{
   S32 c = peek(length);
   if (c != 'e' && c != 'E')
      return length;
   U32 digits = length + 1;
   if (peek(digits) == '+' || peek(digits) == '-')
      digits++;
   return isDigit(peek(digits)) ? matchWhile(digits + 1, isDigit) : length;
}

/// A token of fixed spelling: its kind and value.
struct TokenSpelling
{
   const char* text;
   S32 kind;
   S32 value;
};

// Operators and punctuation, longest first so the first full match is the longest.
const TokenSpelling sFixedTokens[] = {
    {"<<=", TOK_SHL_ASSIGN, TOK_SHL_ASSIGN},
    {">>=", TOK_SHR_ASSIGN, TOK_SHR_ASSIGN},
    {"!$=", TOK_STR_NE, TOK_STR_NE},
    {"-->", TOK_CHILD_DEEP, TOK_CHILD_DEEP},
    {"==", TOK_EQ, TOK_EQ},
    {"!=", TOK_NE, TOK_NE},
    {">=", TOK_GE, TOK_GE},
    {"<=", TOK_LE, TOK_LE},
    {"&&", TOK_LOGICAL_AND, TOK_LOGICAL_AND},
    {"||", TOK_LOGICAL_OR, TOK_LOGICAL_OR},
    {"::", TOK_SCOPE, TOK_SCOPE},
    {"--", TOK_DECREMENT, TOK_DECREMENT},
    {"++", TOK_INCREMENT, TOK_INCREMENT},
    {"$=", TOK_STR_EQ, TOK_STR_EQ},
    {"<<", TOK_SHL, TOK_SHL},
    {">>", TOK_SHR, TOK_SHR},
    {"+=", TOK_ADD_ASSIGN, TOK_ADD_ASSIGN},
    {"-=", TOK_SUB_ASSIGN, TOK_SUB_ASSIGN},
    {"*=", TOK_MUL_ASSIGN, TOK_MUL_ASSIGN},
    {"/=", TOK_DIV_ASSIGN, TOK_DIV_ASSIGN},
    {"%=", TOK_MOD_ASSIGN, TOK_MOD_ASSIGN},
    {"&=", TOK_AND_ASSIGN, TOK_AND_ASSIGN},
    {"^=", TOK_XOR_ASSIGN, TOK_XOR_ASSIGN},
    {"|=", TOK_OR_ASSIGN, TOK_OR_ASSIGN},
    {"->", TOK_CHILD, TOK_CHILD},
    {"@", '@', 0},
};

const char sSingleCharTokens[] = "?[]()+-*/<>|.!:;{},&%^~=";

/// The longest operator or punctuation token at the scan position.
U32 matchFixed(ScriptToken* token)
{
   // Only the spellings that start with the byte at hand are tried further.
   const S32 first = peek(0);
   for (const TokenSpelling& fixed : sFixedTokens)
   {
      if (U8(fixed.text[0]) != first)
         continue;
      U32 length = 1;
      while (fixed.text[length] && peek(length) == U8(fixed.text[length]))
         length++;
      if (fixed.text[length] == 0)
      {
         token->kind = fixed.kind;
         token->integer = fixed.value;
         return length;
      }
   }
   if (first > 0 && std::strchr(sSingleCharTokens, first))
   {
      token->kind = first;
      token->integer = first;
      return 1;
   }
   return 0;
}

// --- token values ----------------------------------------------------------------------------------

// Words matched before identifiers, all case-sensitive.
const TokenSpelling sKeywords[] = {
    {"function", TOK_KW_FUNCTION, TOK_KW_FUNCTION},
    {"new", TOK_KW_NEW, TOK_KW_NEW},
    {"singleton", TOK_KW_SINGLETON, TOK_KW_SINGLETON},
    {"break", TOK_KW_BREAK, TOK_KW_BREAK},
    {"else", TOK_KW_ELSE, TOK_KW_ELSE},
    {"continue", TOK_KW_CONTINUE, TOK_KW_CONTINUE},
    {"if", TOK_KW_IF, TOK_KW_IF},
    {"return", TOK_KW_RETURN, TOK_KW_RETURN},
    {"while", TOK_KW_WHILE, TOK_KW_WHILE},
    {"do", TOK_KW_DO, TOK_KW_DO},
    {"default", TOK_KW_DEFAULT, TOK_KW_DEFAULT},
    {"for", TOK_KW_FOR, TOK_KW_FOR},
    {"foreach", TOK_KW_FOREACH, TOK_KW_FOREACH},
    {"in", TOK_KW_IN, TOK_KW_IN},
    {"datablock", TOK_KW_DATABLOCK, TOK_KW_DATABLOCK},
    {"switch", TOK_KW_SWITCH, TOK_KW_SWITCH},
    {"case", TOK_KW_CASE, TOK_KW_CASE},
    {"or", TOK_KW_OR, TOK_KW_OR},
    {"package", TOK_KW_PACKAGE, TOK_KW_PACKAGE},
    {"namespace", TOK_KW_NAMESPACE, TOK_KW_NAMESPACE},
    {"assert", TOK_KW_ASSERT, TOK_KW_ASSERT},
    {"true", TOK_INTEGER, 1},
    {"false", TOK_INTEGER, 0},
    {"SPC", '@', ' '},
    {"TAB", '@', '\t'},
    {"NL", '@', '\n'},
};

/// A word of letters, digits and '_': keyword, "foreach$"/"switch$", type name or identifier.
U32 scanWord(ScriptToken* token)
{
   U32 length = matchWhile(1, isNameChar);
   std::string word(matchStart(), length);
   if ((word == "foreach" || word == "switch") && peek(length) == '$')
   {
      token->kind = token->integer = word == "foreach" ? TOK_KW_FOREACH_STR : TOK_KW_SWITCH_STR;
      return length + 1;
   }
   for (const TokenSpelling& keyword : sKeywords)
   {
      if (keyword.text[0] == word[0] && word == keyword.text)
      {
         token->kind = keyword.kind;
         token->integer = keyword.value;
         return length;
      }
   }
   if (const ConsoleBaseType* type = ConsoleBaseType::lookupByName(word.c_str()))
   {
      token->kind = TOK_TYPE_NAME;
      token->typeId = type->typeId();
      return length;
   }
   token->kind = TOK_IDENTIFIER;
   token->name = gInternTable->internBytes(word.data(), length);
   return length;
}

/// A decimal, hexadecimal or float literal starting with a digit.
U32 scanNumber(ScriptToken* token)
{
   const bool hex = peek(0) == '0' && (peek(1) == 'x' || peek(1) == 'X') && isHexDigit(peek(2));
   if (hex)
   {
      U32 length = matchWhile(3, isHexDigit);
      // Only the low 32 bits of an over-long literal are kept.
      U32 value = 0;
      for (U32 i = 2; i < length; i++)
      {
         char c = matchStart()[i];
         value = (value << 4) | U32(isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
      }
      token->kind = TOK_INTEGER;
      token->integer = S32(value);
      return length;
   }

   U32 digits = matchWhile(1, isDigit);
   U32 length = digits;
   if (peek(digits) == '.' && isDigit(peek(digits + 1)))
      length = matchExponent(matchWhile(digits + 2, isDigit));
   else
      length = matchExponent(digits);
   if (length != digits)
   {
      token->kind = TOK_FLOAT;
      token->number = std::strtof(std::string(matchStart(), length).c_str(), nullptr);
      return length;
   }

   // Decimal literals saturate; there are no negative literals.
   U64 value = 0;
   for (U32 i = 0; i < digits && value <= U64(S32_MAX); i++)
      value = value * 10 + U64(matchStart()[i] - '0');
   token->kind = TOK_INTEGER;
   token->integer = value > U64(S32_MAX) ? S32_MAX : S32(value);
   return length;
}

/// A token starting with "." : a float such as .5 (no exponent in this form) or the operator.
U32 scanDot(ScriptToken* token)
{
   if (!isDigit(peek(1)))
      return matchFixed(token);
   U32 length = matchWhile(2, isDigit);
   token->kind = TOK_FLOAT;
   token->number = std::strtof(std::string(matchStart(), length).c_str(), nullptr);
   return length;
}

/// A token starting with "$" or "%": a variable, an invalid variable ($0a), an operator ("$=",
/// "%=", "%") or, for a lone "$", an invalid byte.
U32 scanSigil(ScriptToken* token)
{
   U32 variable = matchVariable();
   U32 invalid = matchInvalidVariable();
   ScriptToken fixedToken;
   U32 fixed = matchFixed(&fixedToken);
   if (fixed >= variable && fixed >= invalid && fixed > 0)
   {
      *token = fixedToken;
      return fixed;
   }
   if (variable >= invalid && variable > 0)
   {
      token->kind = TOK_VARIABLE;
      token->name = gInternTable->internBytes(matchStart(), variable);
      return variable;
   }
   token->kind = TOK_INVALID;
   return invalid > 0 ? invalid : 1;
}

/// A string or tagged string literal, or an invalid quote byte when it does not close on its line.
U32 scanQuoted(S32 quote, ScriptToken* token)
{
   U32 length = matchQuoted(quote);
   if (length == 0)
   {
      token->kind = TOK_INVALID;
      return 1;
   }
   char* text = Compiler::nodeText(matchStart() + 1, length - 2);
   token->text = text;
   if (!unescapeScriptString(text))
      token->kind = TOK_BAD_ESCAPE;
   else
      token->kind = quote == '"' ? TOK_STRING : TOK_TAGGED_STRING;
   return length;
}

/// The value of a doc comment: its text without the "///" marks and carriage returns.
const char* docCommentText(const char* match, U32 length)
{
   std::string text;
   for (U32 i = 0; i < length; i++)
   {
      if (i + 2 < length && std::strncmp(match + i, "///", 3) == 0)
         i += 2;
      else if (match[i] != '\r')
         text.push_back(match[i]);
   }
   return Compiler::nodeText(text.data(), U32(text.size()));
}

U32 countLineFeeds(const char* text, U32 length)
{
   U32 count = 0;
   for (U32 i = 0; i < length; i++)
      count += text[i] == '\n';
   return count;
}

/// Skips a block comment whose "/*" has been consumed, reading byte by byte up to "*/".
void skipBlockComment()
{
   S32 previous = 0;
   for (;;)
   {
      S32 c = inputByte();
      if (c < 0)
      {
         ScriptLexer::reportError("unexpected end of file found in comment");
         return;
      }
      if (c == '\n')
         sLexer.line++;
      if (previous == '*' && c == '/')
         return;
      previous = c;
   }
}

/// A token starting with "/": doc comment, line comment, block comment or operator. Answers 0 after
/// a comment that is skipped.
U32 scanSlash(ScriptToken* token)
{
   if (peek(1) == '/')
   {
      U32 doc = matchDocComment();
      if (doc > 0)
      {
         token->kind = TOK_DOC_COMMENT;
         token->text = docCommentText(matchStart(), doc);
         sLexer.line += countLineFeeds(matchStart(), doc);
         return doc;
      }
      consume(matchWhile(2, isNotLineBreak));
      return 0;
   }
   if (peek(1) == '*')
   {
      consume(2);
      skipBlockComment();
      return 0;
   }
   return matchFixed(token);
}

/// Matches the token at the scan position into 'token' and answers its length; answers 0 when
/// what was there (blanks, comments, line breaks) has been skipped.
U32 scanToken(S32 c, ScriptToken* token)
{
   if (isBlank(c))
   {
      consume(matchWhile(1, isBlank));
      return 0;
   }
   if (isLineBreak(c))
   {
      consume(1);
      if (c == '\n')
         sLexer.line++;
      return 0;
   }
   if (c == '/')
      return scanSlash(token);
   if (c == '"' || c == '\'')
      return scanQuoted(c, token);
   if (c == '$' || c == '%')
      return scanSigil(token);
   if (c == '.')
      return scanDot(token);
   if (isLetter(c))
      return scanWord(token);
   if (isDigit(c))
      return scanNumber(token);
   U32 fixed = matchFixed(token);
   if (fixed > 0)
      return fixed;
   token->kind = TOK_INVALID;
   return 1;
}

// --- error reports ---------------------------------------------------------------------------------

bool isLineBreakChar(char c)
{
   return c == '\r' || c == '\n';
}

/// The text around the read position p: up to 1015 bytes before it, "##", the byte at p, "##" and
/// up to 511 bytes after it, each side stopping at a line break once it holds more than 256 bytes.
/// A lone CR becomes LF. At the end of the text the context ends after the first "##".
std::string errorContext()
{
   const char* text = sLexer.source;
   const U32 p = sLexer.readPosition;
   U32 begin = p;
   while (begin > 0 && p - begin < 1015 && !(p - begin > 256 && isLineBreakChar(text[begin - 1])))
      begin--;
   const U32 before = p - begin;

   std::string context(text + begin, before);
   context += "##";
   if (text[p] != 0)
   {
      context += text[p];
      context += "##";
      for (U32 after = 0; text[p + 1 + after] != 0 && after < 511 && before + after < 1014; after++)
      {
         char c = text[p + 1 + after];
         if (after > 256 && isLineBreakChar(c))
            break;
         context += c;
      }
   }
   for (U32 i = 0; i < context.size(); i++)
   {
      if (context[i] == '\r' && (i + 1 == context.size() || context[i + 1] != '\n'))
         context[i] = '\n';
   }
   return context;
}

void recordScriptError()
{
   char text[ErrorMessageSize];
   const char* previous = Con::readVariable("$ScriptError");
   if (!previous || !*previous)
      formatText(text, sizeof(text), "%s Line: %d - Syntax error.", sLexer.fileName, sLexer.line);
   else
      formatText(text, sizeof(text), "%s\n%s Line: %d - Syntax error.", previous, sLexer.fileName,
                 sLexer.line);
   Con::writeVariable("$ScriptError", text);

   char hash[16];
   formatText(hash, sizeof(hash), "%d", sLexer.errorHash++);
   Con::writeVariable("$ScriptErrorHash", hash);
}
} // namespace

namespace ScriptLexer
{
bool syntaxError = false;

void setScanBuffer(const char* text, const char* fileName)
{
   InternTable::createGlobal();
   sLexer.source = text;
   sLexer.fileName = fileName;
   sLexer.readPosition = 0;
   sLexer.line = 1;
}

void restart()
{
   sLexer.buffer.clear();
   sLexer.cursor = 0;
   sLexer.inputEnded = false;
   sLexer.atLineStart = true;
}

const char* currentFile()
{
   return sLexer.fileName;
}

S32 currentLine()
{
   return sLexer.line;
}

bool isPlainName(const char* text)
{
   if (!text || !isLetter(U8(text[0])))
      return false;
   const char* end = text;
   while (isNameChar(U8(*end)))
      end++;
   if (*end)
      return false;
   for (const TokenSpelling& keyword : sKeywords)
      if (std::strcmp(text, keyword.text) == 0)
         return false;
   return !ConsoleBaseType::lookupByName(text);
}

bool isFieldName(const char* text)
{
   if (!text)
      return false;
   const char* open = std::strchr(text, '[');
   const std::string word = open ? std::string(text, open) : std::string(text);
   // "datablock" is the one keyword that an object's field assignment takes as a name.
   if (word != "datablock" && !isPlainName(word.c_str()))
      return false;
   if (!open)
      return true;
   // An array index: digits only, so that it reads back as the same number.
   const char* end = open + 1;
   while (isDigit(U8(*end)))
      end++;
   return end > open + 1 && end[0] == ']' && !end[1];
}

S32 nextToken(ScriptToken* token)
{
   for (;;)
   {
      dropScannedBytes();
      S32 c = peek(0);
      token->line = sLexer.line;
      if (c < 0)
      {
         token->kind = TOK_END;
         token->integer = 0;
         return TOK_END;
      }
      U32 length = scanToken(c, token);
      if (length > 0)
      {
         consume(length);
         return token->kind;
      }
   }
}

void reportError(const char* format, ...)
{
   syntaxError = true;
   char message[ErrorMessageSize];
   va_list args;
   va_start(args, format);
   formatTextV(message, sizeof(message), format, args);
   va_end(args);

   if (!sLexer.fileName)
   {
      Con::errorPrintfOfKind(ConsoleLogKindScript, "%s", message);
      return;
   }
   Con::errorPrintfOfKind(ConsoleLogKindScript, "%s Line: %d - %s", sLexer.fileName, sLexer.line, message);
   if (sLexer.source)
   {
      std::string context = errorContext();
      Con::warnPrintfOfKind(ConsoleLogKindScript, ">>> Advanced script error report.  Line %d.", sLexer.line);
      Con::warnPrintfOfKind(ConsoleLogKindScript, ">>> Some error context, with ## on sides of error halt:");
      Con::errorPrintfOfKind(ConsoleLogKindScript, "%s", context.c_str());
      Con::warnPrintfOfKind(ConsoleLogKindScript, ">>> Error report complete.\n");
   }
   recordScriptError();
}
} // namespace ScriptLexer

// --- escapes ---------------------------------------------------------------------------------------

namespace
{
// The bytes that "\c0" to "\c9" stand for; they are the console's colour and markup codes.
const U8 sColorCodeBytes[10] = {1, 2, 3, 4, 5, 6, 7, 11, 12, 14};

S32 hexValue(char c)
{
   if (isDigit(c))
      return c - '0';
   if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
      return (c | 0x20) - 'a' + 10;
   return -1;
}

/// The byte that a "\c" sequence's character stands for, or -1.
S32 colorEscapeByte(char c)
{
   if (isDigit(c))
      return sColorCodeBytes[c - '0'];
   if (c == 'r')
      return 15;
   if (c == 'p')
      return 16;
   if (c == 'o')
      return 17;
   return -1;
}
} // namespace

bool unescapeScriptString(char* text)
{
   char* out = text;
   for (const char* in = text; *in;)
   {
      if (*in != '\\')
      {
         *out++ = *in++;
         continue;
      }
      char kind = in[1];
      if (kind == 'x')
      {
         S32 high = hexValue(in[2]);
         S32 low = high < 0 ? -1 : hexValue(in[3]);
         if (low < 0)
            return false;
         *out++ = char(high * 16 + low);
         in += 4;
      }
      else if (kind == 'c')
      {
         S32 byte = colorEscapeByte(in[2]);
         if (byte < 0)
            return false;
         // A literal never starts with byte 1: a tagged string that did would pass for one that
         // is already converted.
         if (byte == 1 && out == text)
            *out++ = 2;
         *out++ = char(byte);
         in += 3;
      }
      else if (kind == 0)
         in++;
      else
      {
         *out++ = kind == 'n' ? '\n' : kind == 'r' ? '\r' : kind == 't' ? '\t' : kind;
         in += 2;
      }
   }
   *out = 0;
   return true;
}

void escapeScriptString(char* destination, const char* source)
{
   static const char sHexDigits[] = "0123456789ABCDEF";
   char* out = destination;
   for (const char* in = source; *in; in++)
   {
      U8 c = U8(*in);
      S32 colorIndex = -1;
      for (S32 i = 0; i < 10; i++)
      {
         if (sColorCodeBytes[i] == c)
            colorIndex = i;
      }
      if (colorIndex >= 0)
      {
         *out++ = '\\';
         *out++ = 'c';
         *out++ = char('0' + colorIndex);
      }
      else if (c >= 15 && c <= 17)
      {
         *out++ = '\\';
         *out++ = 'c';
         *out++ = c == 15 ? 'r' : c == 16 ? 'p' : 'o';
      }
      else if (c == '\t' || c == '\n' || c == '\r')
      {
         *out++ = '\\';
         *out++ = c == '\t' ? 't' : c == '\n' ? 'n' : 'r';
      }
      else if (c == '"' || c == '\'' || c == '\\')
      {
         *out++ = '\\';
         *out++ = char(c);
      }
      else if (c < 32)
      {
         *out++ = '\\';
         *out++ = 'x';
         *out++ = sHexDigits[c >> 4];
         *out++ = sHexDigits[c & 15];
      }
      else
         *out++ = char(c);
   }
   *out = 0;
}
