/*
 * Turns the current thread's return addresses into text lines for a crash report. walkStack()
 * loads the module list if needed, collects addresses with backtrace, and for each one lets
 * fillFrame() complete the shared mFrame record before reportFrame() formats it and emitText()
 * writes it out. Module paths are pointers into the mMaps text buffer, so that buffer must stay
 * untouched while the modules are in use. Work is done in fixed arrays, and lists that outgrow
 * them are cut short.
 */
#include "platformPOSIX/stackWalker.h"

#include "platformPOSIX/posixElfSymbols.h"
#include "platformPOSIX/posixSafeText.h"

#include <cstring>
#include <execinfo.h>
#include <new>
#include <unistd.h>

namespace
{
// Reads lower-case hex digits and returns the first character that is not one. "1f-" gives 1, then
// 1 * 16 + 15 = 31, and returns a pointer to the '-'. Without digits the value is 0 and the
// pointer does not move.
const char* parseHex(const char* p, U64* value)
{
   *value = 0;
   for (;; p++)
   {
      char c = *p;
      if (c >= '0' && c <= '9')
         *value = *value * 16 + U64(c - '0');
      else if (c >= 'a' && c <= 'f')
         *value = *value * 16 + U64(c - 'a' + 10);
      else
         return p;
   }
}

// Moves past the rest of the current field and the blanks after it. Called on a blank, it just
// moves to the next field. It stops at a line end or null, so repeated calls cannot leave the
// line.
const char* skipField(const char* p)
{
   while (*p && *p != ' ' && *p != '\n')
      p++;
   while (*p == ' ')
      p++;
   return p;
}

bool sameText(const char* a, const char* b)
{
   while (*a && *a == *b)
   {
      a++;
      b++;
   }
   return *a == *b;
}

const char* fileNameOf(const char* path)
{
   const char* name = path;
   for (const char* p = path; *p; p++)
      if (*p == '/')
         name = p + 1;
   return name;
}

void copyText(char* target, U32 size, const char* text)
{
   SafeText(target, size).append(text);
}
} // namespace

StackWalker::StackWalker(SafeText* output) : mOutput(output) {}

// The module list: every mapping of a file, as "start-end perms offset device inode path" lines.
void StackWalker::loadSymbols()
{
   mModuleCount = 0;
   SafeIO::readFile("/proc/self/maps", mMaps, sizeof(mMaps));
   char* line = mMaps;
   while (*line && mModuleCount < MaxModules)
   {
      char* end = line;
      while (*end && *end != '\n')
         end++;
      // Noted before the line is cut with a null, since afterwards the end of the buffer and the
      // end of a line look the same.
      bool last = *end == 0;
      *end = 0;

      Module module;
      // For "7f10a000-7f10c000 r-xp 00002000 08:01 77 /lib/x.so" this yields start 0x7f10a000, end
      // 0x7f10c000, file offset 0x2000 and the path.
      const char* p = parseHex(line, &module.start);
      p = parseHex(*p == '-' ? p + 1 : p, &module.end);
      p = skipField(skipField(p)); // perms
      p = parseHex(p, &module.fileOffset);
      p = skipField(skipField(skipField(p))); // offset, device, inode
      // Anonymous mappings have no path and special ones such as "[stack]" start with a bracket;
      // neither has a file to read symbols from.
      if (*p == '/')
      {
         module.path = p;
         mModules[mModuleCount++] = module;
      }
      if (last)
         break;
      line = end + 1;
   }
   // With no module found this stays false, and the next walk reads the list again.
   mInitialised = mModuleCount > 0;
}

// The range is half open: an address equal to 'end' belongs to whatever is mapped next.
const StackWalker::Module* StackWalker::moduleFor(U64 address) const
{
   for (U32 i = 0; i < mModuleCount; i++)
      if (address >= mModules[i].start && address < mModules[i].end)
         return &mModules[i];
   return nullptr;
}

// One file is usually mapped in several pieces, so its base is the lowest start among the entries
// with the same path. A path that is not listed gives the highest U64 value.
U64 StackWalker::imageBase(const char* path) const
{
   U64 base = U64(-1);
   for (U32 i = 0; i < mModuleCount; i++)
      if (mModules[i].start < base && sameText(mModules[i].path, path))
         base = mModules[i].start;
   return base;
}

// A return address points after its call; the call itself, one byte earlier, names the caller.
void StackWalker::fillFrame(U64 programCounter, bool isReturnAddress)
{
   std::memset(&mFrame, 0, sizeof(mFrame));
   mFrame.programCounter = programCounter;
   U64 lookup = isReturnAddress ? programCounter - 1 : programCounter;
   const Module* module = moduleFor(lookup);
   // The symbol lookup takes a file offset, not a memory address. For a mapping at 0x7f10a000 with
   // file offset 0x2000, the address 0x7f10b234 becomes 0x1234 + 0x2000 = 0x3234.
   if (module && ElfSymbols::findFunction(module->path, lookup - module->start + module->fileOffset,
                                          mFrame.name, sizeof(mFrame.name), &mFrame.offsetFromSymbol))
      ElfSymbols::undecorateNameOnly(mFrame.name, mFrame.undecoratedName, sizeof(mFrame.undecoratedName));
   else
      reportError("SymGetSymFromAddr64", 0, programCounter);
   // An address outside every module has produced the symbol error already and now gets the module
   // error too. Its frame is still reported, with the fallback texts.
   if (!module)
   {
      reportError("SymGetModuleInfo64", 0, programCounter);
      return;
   }
   copyText(mFrame.moduleName, sizeof(mFrame.moduleName), fileNameOf(module->path));
   copyText(mFrame.loadedImageName, sizeof(mFrame.loadedImageName), module->path);
   mFrame.baseOfImage = imageBase(module->path);
}

bool StackWalker::walkStack(const ucontext_t* context)
{
   if (!mInitialised)
      loadSymbols();

   void* frames[MaxFrames];
   S32 count = backtrace(frames, MaxFrames);
   // The instruction pointer at the moment of the signal (x86-64 register RIP), or 0 without a
   // context.
   U64 failing = context ? U64(context->uc_mcontext.gregs[REG_RIP]) : 0;

   // Frames above the failing one belong to the signal handler and the walker.
   S32 first = 1;
   bool onStack = false;
   for (S32 i = 0; i < count && !onStack; i++)
      if (U64(frames[i]) == failing)
      {
         // The failing address is reported on its own below, so the loop continues with its
         // caller. If the address is not found, the walk starts at 1, which leaves out walkStack()
         // itself.
         first = i + 1;
         onStack = true;
      }

   FrameKind kind = FirstFrame;
   if (failing)
   {
      // This is the address of the failing instruction, not a return address, so it is looked up
      // without stepping back a byte.
      fillFrame(failing, false);
      reportFrame(kind, mFrame);
      kind = NextFrame;
   }
   for (S32 i = first; i < count; i++)
   {
      fillFrame(U64(frames[i]), true);
      reportFrame(kind, mFrame);
      kind = NextFrame;
   }
   // An empty record marks the end. The default reportFrame() prints nothing for it, but an
   // override can use it to finish its output.
   std::memset(&mFrame, 0, sizeof(mFrame));
   reportFrame(LastFrame, mFrame);
   return true;
}

void StackWalker::reportFrame(FrameKind kind, const CallStackFrameRecord& frame)
{
   if (kind == LastFrame || frame.programCounter == 0)
      return;
   // Prefers the undecorated name, then the raw symbol, then a fixed text, so each line has the
   // same shape: address (x.so): (filename not available): name.
   const char* name = frame.undecoratedName[0] ? frame.undecoratedName
                      : frame.name[0]          ? frame.name
                                               : "(function-name not available)";
   const char* module = frame.moduleName[0] ? frame.moduleName : "(module-name not available)";
   SafeTextBuffer<1024> line;
   line.appendPointer(frame.programCounter)
       .append(" (")
       .append(module)
       .append("): (filename not available): ");
   line.append(name).appendChar('\n');
   emitText(line.text());
}

void StackWalker::reportError(const char* function, S32 code, U64 address)
{
   SafeTextBuffer<1024> line;
   line.append("ERROR: ").append(function).append(", GetLastError: ").appendDecimal(code);
   line.append(" (Address: ").appendPointer(address).append(")\n");
   emitText(line.text());
}

void StackWalker::emitText(const char* line)
{
   // Standard error comes first, so the line gets out even when no output buffer was given.
   SafeIO::writeAll(STDERR_FILENO, line, std::strlen(line));
   if (mOutput)
      mOutput->append(line);
}

void writeCrashCallStack(SafeText& output, const ucontext_t* context)
{
   output.clear();
   // Static storage: the walker's tables are too large for a signal handler's stack.
   alignas(StackWalker) static unsigned char storage[sizeof(StackWalker)];
   // Built in place because the tables are large: 1024 modules of 32 bytes and 131072 bytes of
   // maps text already make 160 KiB. The storage is shared between calls, so one walk has to end
   // before the next begins. The destructor is called by hand, as placement new requires.
   StackWalker* walker = new (storage) StackWalker(&output);
   walker->walkStack(context);
   walker->~StackWalker();
}
