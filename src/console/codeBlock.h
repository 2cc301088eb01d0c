#pragma once

// CodeBlock: one compiled unit of script, the code words of one script file or one evaluated text
// with its string and float tables and the line-break pairs that map code positions to source
// lines. A block comes to life by compiling a text and running it at once (compileAndRun), or by
// loading a compiled script file (loadCompiled); compile writes such a file. The interpreter that
// runs the words is CodeBlock::interpret (compiledEval.cpp).
//
// Compiled script file (".dso"), little-endian, in order:
//   U32 version (47)
//   U32 global string table size G, G bytes      texts at the offsets the code uses
//   U32 function string table size F, F bytes
//   U32 global float count NG, NG doubles
//   U32 function float count NF, NF doubles
//   U32 code size C, U32 line-break pair count P
//   C code words                                 one byte 0-254, or 255 then the word as a U32
//   2P U32                                       line, ip of each pair, in ip order
//   U32 identifier count N, then for each:       U32 offset of its text in the global table,
//                                                U32 use count U, U code indices (the first of the
//                                                two words that receive the interned address)
// Identifier operands hold 0 in the file. Loading checks every size against the stream and every
// operand against the tables before anything runs.
//
// A block lives while it is referenced: by a running invocation, by each namespace entry of a
// script function it defines, and by whoever created it. Main thread only.

#include "core/strings/internTable.h"
#include "core/util/refBase.h"
#include "platform/types.h"

class FrameLayouts;
class Namespace;
class Stream;

namespace ScriptMachine
{
struct LoopTable;
struct WholeTable;
} // namespace ScriptMachine

/// What the compiled form (compiledForm.h) translated of a block: a loop at its first jump back, a
/// function at its first call; it goes with the block.
struct CompiledForm
{
   CompiledForm() = default;
   CompiledForm(const CompiledForm&) = delete;
   CompiledForm& operator=(const CompiledForm&) = delete;
   ~CompiledForm();

   /// The translated loops by start, made on first use.
   ScriptMachine::LoopTable* loops = nullptr;
   /// The translated functions by declaration, made on first use.
   ScriptMachine::WholeTable* functions = nullptr;
   /// The start of the last loop found to have no internal code: its jump back asks no more.
   U32 untranslatedLoop = ~0u;
};

class CodeBlock : public StrongRefBase
{
public:
   enum
   {
      /// The compiled-file version this build reads and writes.
      Version = 47,
   };

   CodeBlock();
   ~CodeBlock() override;
   CodeBlock(const CodeBlock&) = delete;
   CodeBlock& operator=(const CodeBlock&) = delete;

   StringTableEntry name = nullptr;
   StringTableEntry fullPath = nullptr;
   StringTableEntry modPath = nullptr;

   char* globalStrings = nullptr;
   char* functionStrings = nullptr;
   U32 globalStringsSize = 0;
   U32 functionStringsSize = 0;
   F64* globalFloats = nullptr;
   F64* functionFloats = nullptr;
   U32 globalFloatCount = 0;
   U32 functionFloatCount = 0;

   U32 codeSize = 0;
   /// codeSize code words followed by the line-break pairs.
   U32* code = nullptr;
   U32 lineBreakPairCount = 0;
   /// Inside 'code', right after the code words: (line << 8 | opcode at ip, ip) once prepared.
   U32* lineBreakPairs = nullptr;
   U32 breakListSize = 0;
   /// (gap, length) runs of the lines that have code.
   U32* breakList = nullptr;
   CodeBlock* nextFile = nullptr;
   /// The compiled form of the block's loops and functions, made as they are first run.
   CompiledForm compiled;
   /// The places of each function's locals in its frame, found when the block is made ready to run.
   FrameLayouts* frameLayouts = nullptr;

   // --- the list of loaded blocks ----------------------------------------------------------------------
   static CodeBlock* findLoaded(StringTableEntry name);
   static CodeBlock* firstLoaded();
   /// Unlinks the first block of the same name, then puts this one at the head.
   void linkLoaded();
   /// Unlinks this block, writing back the opcodes of any armed breakpoints.
   void unlinkLoaded();

   // --- the running block -------------------------------------------------------------------------------
   static CodeBlock* running() { return sRunning; }
   static void setRunning(CodeBlock* block) { sRunning = block; }
   static StringTableEntry runningName();
   static StringTableEntry runningFullPath();

   // --- compiling, running and loading -------------------------------------------------------------------
   /// Compiles 'text' and writes the compiled file 'compiledFileName' (through a temporary name
   /// renamed into place). False on a syntax error or when the file cannot be written.
   bool compile(const char* compiledFileName, const char* scriptFileName, const char* text);
   /// Compiles 'text' and writes the whole compiled file, version word first, into 'stream'.
   static bool compileToStream(Stream& stream, const char* scriptFileName, const char* text);
   /// Compiles 'text' into this block and runs its top-level code once; a file name names the block
   /// and links it. The empty text when the text does not parse, which 'parsed' reports.
   const char* compileAndRun(const char* fileName, const char* text, bool noCalls, S32 setFrame = -1,
                             bool* parsed = nullptr);
   /// Fills the block from a compiled file whose version word has been read. False, with a console
   /// error, when the file is damaged; the block is then not linked and must not run.
   bool loadCompiled(const char* fileName, Stream& stream);
   /// Counts the datablock declarations of a compiled file (version word first) without running
   /// anything: each object creation marked as a datablock, wherever it stands. False when the file
   /// is of another version or damaged.
   static bool countDataBlockDeclarations(Stream& stream, U64& count);

   /// Runs code from 'ip': a script function when argv is given (argv[0] is its name), else the
   /// block's top-level code. The result is the string-stack top, valid until the next push.
   const char* interpret(U32 ip, StringTableEntry functionName, Namespace* ns, U32 argc, const char** argv,
                         bool noCalls, StringTableEntry packageName, S32 setFrame);

   // --- lines, locations and breakpoints -----------------------------------------------------------------
   /// "name (line)", or "<input> (line)" for a nameless block, in a static buffer.
   const char* describeLocation(U32 ip) const;
   void lineAtIp(U32 ip, U32* line, U32* opcode) const;
   U32 firstBreakableLineFrom(U32 line) const;
   void armAllBreakpoints();
   void disarmAllBreakpoints();
   bool armBreakpointAtLine(U32 line);
   void disarmBreakpointAtLine(U32 line);
   /// Counts every arming of breakpoints and every block made ready in the process: code that found
   /// no breakpoint armed need not look again while the count stays.
   static U32 breakpointArmings() { return sBreakpointArmings; }

   /// The case tests after a failing one that test the same local (each case of a switch$) run one
   /// after another without a dispatch each: the count of tests run so (for tests).
   static U32 sCaseTestsRunTogether;

   /// True when some jump goes backward, so the code may loop (damaged code can loop for ever).
   bool hasBackwardJump() const;

   /// "string a, string b" for the script function whose declaration operands start at
   /// 'functionOffset'.
   void argumentListText(char* buffer, U32 size, U32 functionOffset) const;

   /// The change-notification callback of a watched script: reads it and runs it again.
   static void reloadWatchedScript(const char* path);

protected:
   void destroySelf() override { delete this; }

private:
   /// The block whose code runs now (set by every invocation around its run).
   static CodeBlock* sRunning;
   static U32 sBreakpointArmings;
   void setNamesFrom(const char* fileName);
   /// Builds the break runs and stores the opcodes in the line words.
   void prepareForRunning();
   /// Checks every instruction's operands against the code size and the tables.
   bool validateCode() const;
   /// Checks that every identifier operand that must name something does.
   bool namesAllIdentifiers() const;
   void freeTables();
};

/// A script parser for one file extension: the operations of a compiler front end.
struct ScriptParser
{
   ScriptParser* next = nullptr;
   const char* extension = nullptr;
   const char* (*currentFile)() = nullptr;
   S32 (*currentLine)() = nullptr;
   S32 (*parse)() = nullptr;
   void (*restart)() = nullptr;
   void (*setScanBuffer)(const char* text, const char* fileName) = nullptr;

   static bool add(const char* extension, const char* (*currentFile)(), S32 (*currentLine)(), S32 (*parse)(),
                   void (*restart)(), void (*setScanBuffer)(const char*, const char*), bool isDefault);
   /// The parser of the file's extension, else the default one.
   static ScriptParser* forFile(const char* fileName);
   static void freeAll();
};
