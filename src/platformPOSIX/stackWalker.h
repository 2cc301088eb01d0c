#pragma once

// The call-stack writer of the crash log. It walks the current thread with the C library's
// backtrace, names each frame's module from /proc/self/maps and its function from the module's
// symbol table, and emits one text line per frame. Everything it calls is safe inside a
// fatal-signal handler; it allocates nothing and keeps its tables in the object.

#include "platform/types.h"

#include <ucontext.h>

class SafeText;

/// One frame as passed to StackWalker::reportFrame. Every text is cleared before a frame is filled.
struct CallStackFrameRecord
{
   U64 programCounter;
   /// The symbol's name as the module's symbol table holds it.
   char name[1024];
   /// Its name-only undecorated form, when it can be read.
   char undecoratedName[1024];
   U64 offsetFromSymbol;
   /// The module's file name and its full path.
   char moduleName[1024];
   U64 baseOfImage;
   char loadedImageName[1024];
};

class StackWalker
{
public:
   enum FrameKind
   {
      FirstFrame = 0,
      NextFrame = 1,
      LastFrame = 2,
   };
   enum
   {
      MaxFrames = 128,
      MaxModules = 1024,
      MapsSize = 131072,
   };

   /// Lines are appended to 'output' when it is given, as well as written to standard error.
   explicit StackWalker(SafeText* output);
   virtual ~StackWalker() = default;
   StackWalker(const StackWalker&) = delete;
   StackWalker& operator=(const StackWalker&) = delete;

   /// Reads the module list once, then reports every frame of the current thread from the
   /// frame that 'context' was taken in (when the thread's stack holds it), ending with LastFrame.
   bool walkStack(const ucontext_t* context);

protected:
   virtual void reportFrame(FrameKind kind, const CallStackFrameRecord& frame);
   virtual void reportError(const char* function, S32 code, U64 address);
   virtual void emitText(const char* line);

private:
   struct Module
   {
      U64 start;
      U64 end;
      U64 fileOffset;
      const char* path;
   };

   void loadSymbols();
   const Module* moduleFor(U64 address) const;
   U64 imageBase(const char* path) const;
   void fillFrame(U64 programCounter, bool isReturnAddress);

   SafeText* mOutput;
   bool mInitialised = false;
   U32 mModuleCount = 0;
   Module mModules[MaxModules];
   char mMaps[MapsSize];
   CallStackFrameRecord mFrame;
};

/// Walks the current thread from 'context' into 'output' (cleared first).
void writeCrashCallStack(SafeText& output, const ucontext_t* context);
