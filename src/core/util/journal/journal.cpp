#include "core/util/journal/journal.h"

#include "core/stream/fileStream.h"
#include "core/util/consoleSeam.h"
#include "core/util/idAllocator.h"
#include "platform/platformFile.h"

namespace
{
struct JournalState
{
   Journal::Mode mode = Journal::Stopped;
   U32 eventCount = 0;
   FileStream* stream = nullptr;
   Journal::FuncDecl* declarations = nullptr;
   bool dispatching = false;
   IdAllocator* idPool = nullptr;

   ~JournalState()
   {
      delete stream;
      delete idPool;
      while (declarations)
      {
         Journal::FuncDecl* next = declarations->next;
         delete declarations;
         declarations = next;
      }
   }
};

JournalState& state()
{
   static JournalState instance;
   return instance;
}

IdAllocator& idPool()
{
   JournalState& s = state();
   if (!s.idPool)
      s.idPool = new IdAllocator(1, 0xFFFF);
   return *s.idPool;
}

void deleteStream()
{
   delete state().stream;
   state().stream = nullptr;
}

/// How recording and playback start: their names in the refusal and the stream they open.
struct JournalStart
{
   const char* function;
   const char* verb;
   const char* option;
   Korvex::FS::File::AccessMode mode;
   const char* openFailure;
};

/// Opens the journal stream when the mode allows; refusals and open failures are printed.
bool openJournal(const JournalStart& start, const char* path)
{
   JournalState& s = state();
   if (s.mode == Journal::Disabled)
   {
      Con::errorPrintf("//---------------------------------------------//");
      Con::errorPrintf("Journal::%s() - Cannot %s a journal after GuiCanvas or NetConnection creation!",
                       start.function, start.verb);
      Con::errorPrintf(
          "To %s before canvas/netConnection creation, run %s with the following arguments: %s %s",
          start.verb, Platform::executableName(), start.option, path);
      Con::errorPrintf("//---------------------------------------------//");
      return false;
   }
   if (s.mode != Journal::Stopped)
      return false;
   deleteStream();
   s.stream = new FileStream();
   if (!s.stream->openPath(path, start.mode))
   {
      Con::errorPrintf(start.openFailure, path);
      deleteStream();
      return false;
   }
   return true;
}

/// Stops playback that cannot go on, with a console error.
bool abandonPlayback(const char* reason)
{
   Con::errorPrintf("Journal::playNext - %s; playback stopped", reason);
   Journal::stop();
   return false;
}

Journal::FuncDecl* findDeclaration(S32 id)
{
   for (Journal::FuncDecl* declaration = state().declarations; declaration; declaration = declaration->next)
      if (declaration->id == id)
         return declaration;
   return nullptr;
}
} // namespace

void Journal::Record(const char* path)
{
   static const JournalStart kRecord = {"Record", "record", "-jSave", Korvex::FS::File::Write,
                                        "Journal: Could not create journal file '%s'"};
   if (!openJournal(kRecord, path))
      return;
   state().eventCount = 0;
   state().stream->writeU32(U32(0));
   state().mode = Recording;
}

void Journal::Play(const char* path)
{
   static const JournalStart kPlay = {"Play", "playback", "-jPlay", Korvex::FS::File::Read,
                                      "Journal: Could not open journal file '%s'"};
   if (!openJournal(kPlay, path))
      return;
   state().eventCount = 0;
   state().stream->readU32(state().eventCount);
   state().mode = Playing;
}

void Journal::stop()
{
   deleteStream();
   state().mode = Stopped;
}

void Journal::disable()
{
   if (state().mode == Stopped)
      state().mode = Disabled;
}

Journal::Mode Journal::mode()
{
   return state().mode;
}

bool Journal::playNext()
{
   JournalState& s = state();
   if (s.mode != Playing)
      return false;
   if (s.eventCount == 0)
      return abandonPlayback("the journal holds no calls");

   U32 id = 0;
   if (!s.stream->readU32(id))
      return abandonPlayback("the journal ends before its last call");
   FuncDecl* declaration = findDeclaration(S32(id));
   if (!declaration)
      return abandonPlayback(formatToScratch("no callable is declared with id %u", id));

   Functor* functor = declaration->makeFunctor();
   bool complete = functor->read(*s.stream);
   updateEventCount();
   if (complete)
   {
      s.dispatching = true;
      functor->dispatch();
      s.dispatching = false;
   }
   delete functor;
   if (!complete)
      return abandonPlayback("a call's arguments cannot be read");

   if (s.eventCount > 0)
      return true;
   stop();
   return false;
}

void Journal::updateEventCount()
{
   JournalState& s = state();
   if (s.mode == Playing)
   {
      s.eventCount--;
      return;
   }
   s.eventCount++;
   U32 position = s.stream->tell();
   s.stream->seek(0);
   s.stream->writeU32(s.eventCount);
   s.stream->seek(position);
}

S32 Journal::findFunctorId(const FuncDecl& key)
{
   for (FuncDecl* declaration = state().declarations; declaration; declaration = declaration->next)
      if (declaration->matches(key))
         return declaration->id;
   return 0;
}

void Journal::addDeclaration(FuncDecl* declaration)
{
   declaration->id = S32(idPool().allocate());
   declaration->next = state().declarations;
   state().declarations = declaration;
}

void Journal::removeDeclaration(const FuncDecl& key)
{
   for (FuncDecl** link = &state().declarations; *link; link = &(*link)->next)
      if ((*link)->matches(key))
      {
         FuncDecl* found = *link;
         *link = found->next;
         idPool().release(U32(found->id));
         delete found;
         return;
      }
}

bool Journal::beginCall()
{
   JournalState& s = state();
   if (s.dispatching || s.mode == Playing)
      return false;
   s.dispatching = true;
   return true;
}

void Journal::endCall()
{
   state().dispatching = false;
}

Stream* Journal::recordingStream()
{
   return state().mode == Recording ? state().stream : nullptr;
}

Stream* Journal::playbackStream()
{
   return state().mode == Playing ? state().stream : nullptr;
}
