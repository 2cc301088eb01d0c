/*
 * Edits one line of terminal input and shows console lines around it, through a single instance.
 * process reads the keys and handleKey changes mInput, while what the user should see of an edit
 * is queued in mEcho and sent by printEcho through printf. Console lines come in through
 * onConsoleLine, which redraws the prompt and the unfinished input below them. mLock guards the
 * buffers; it is recursive because methods that hold it call printf, which takes it again, and it
 * is released before a hook runs.
 */
#include "platform/winConsole.h"

#include "core/util/consoleSeam.h"
#include "core/util/journal/process.h"
#include "platform/platformAssert.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
WinConsole* gInstance = nullptr;
// Both pointers start null by constant initialisation, so a setHooks call from another file's
// static initialiser cannot be overwritten by a later initialisation here.
WinConsole::Hooks gHooks;

bool isContinuationByte(char c)
{
   // UTF-8 continuation bytes have the form 10xxxxxx: in C3 A9 the first byte masks to C0 and
   // starts a character, the second masks to 80 and continues it.
   return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Characters, not bytes: the terminal shows a UTF-8 sequence in one cell.
U32 characterCount(const char* text, S32 length)
{
   U32 count = 0;
   for (S32 i = 0; i < length; i++)
      if (!isContinuationByte(text[i]))
         count++;
   return count;
}
} // namespace

void WinConsole::setHooks(const Hooks& hooks)
{
   gHooks = hooks;
}

const WinConsole::Hooks& WinConsole::hooks()
{
   return gHooks;
}

void WinConsole::create()
{
   if (gInstance)
      return;
   gInstance = new WinConsole();
   Con::attachLineListener(onConsoleLine);
   Process::processSignal().insertByOrder(gInstance, &WinConsole::process, 1.0f);
}

void WinConsole::destroy()
{
   if (!gInstance)
      return;
   // Both callbacks are detached before the delete, since each of them leads to the instance.
   Process::processSignal().removeDelegate(gInstance, &WinConsole::process);
   Con::detachLineListener(onConsoleLine);
   if (gInstance->mEnabled)
      leaveKeyMode();
   delete gInstance;
   gInstance = nullptr;
}

WinConsole* WinConsole::instance()
{
   return gInstance;
}

bool WinConsole::isEnabled()
{
   return gInstance && gInstance->mEnabled;
}

void WinConsole::enable(bool enabled)
{
   if (!gInstance)
      return;
   std::lock_guard<std::recursive_mutex> lock(gInstance->mLock);
   gInstance->mEnabled = enabled;
   if (!enabled)
   {
      leaveKeyMode();
      return;
   }
   enterKeyMode();
   const char* title = Con::readVariable("$Con::WindowTitle");
   if (title[0])
      gInstance->setTitle(title);
   gInstance->printf("%s", gInstance->prompt());
}

const char* WinConsole::prompt() const
{
   return Con::readVariable("$Con::Prompt");
}

bool WinConsole::printf(const char* format, ...)
{
   std::lock_guard<std::recursive_mutex> lock(mLock);
   va_list args;
   va_start(args, format);
   // Text beyond 4,095 bytes is cut here; vsnprintf still terminates it, which the loop below
   // depends on.
   std::vsnprintf(mOutput, sizeof(mOutput), format, args);
   va_end(args);
   for (char* p = mOutput; *p; p++)
      if (*p == '\t')
         *p = '^';
   Con::stripControlCodes(mOutput);
   return writeTerminal(mOutput, U32(std::strlen(mOutput)));
}

void WinConsole::showLine(const char* text)
{
   std::lock_guard<std::recursive_mutex> lock(mLock);
   if (!mEnabled)
      return;
   mInput[mInputLength] = 0;
   // Character 13 returns to the start of the row, so the line overwrites the prompt and input
   // shown there before both are printed again.
   printf("%c%s\n%s%s", 13, text, prompt(), mInput);
}

void WinConsole::onConsoleLine(U32 level, const char* text)
{
   if (!gInstance)
      return;
   gInstance->showLine(text);
   // Where the debugger output is the very terminal that just showed the line, once is enough.
   if (copiedToDebugOutput(level) && !shownOnDebugOutput())
      Platform::outputDebugLine("%s", text);
}

bool WinConsole::shownOnDebugOutput()
{
   // Uses gInstance unchecked; both callers test it first.
   return gInstance->mEnabled && outputIsDebugOutput();
}

bool WinConsole::copiedToDebugOutput(U32 level)
{
   const bool error = level == ConsoleLogLevelError && !Con::isPrintingDiagnostic();
   return error || Con::alwaysUseDebugOutput;
}

bool WinConsole::lineReachesStandardError(U32 level)
{
   return gInstance && (shownOnDebugOutput() || copiedToDebugOutput(level));
}

void WinConsole::process()
{
   if (!mEnabled)
      return;
   Key keys[KeysPerPass];
   U32 count = readKeys(keys, KeysPerPass);
   // No lock is held across this loop, because Return and Tab run hooks that must be called
   // unlocked. Each key's handling takes the lock itself.
   for (U32 i = 0; i < count; i++)
      handleKey(keys[i]);
   std::lock_guard<std::recursive_mutex> lock(mLock);
   printEcho();
}

void WinConsole::handleKey(const Key& key)
{
   switch (key.kind)
   {
   case Key::Up:
   case Key::Down:
      walkHistory(key.kind == Key::Up);
      break;
   case Key::Tab:
      completeInput(!key.shift);
      break;
   case Key::Return:
      submitInput();
      break;
   case Key::Backspace:
   {
      std::lock_guard<std::recursive_mutex> lock(mLock);
      if (mInputLength == 0)
         break;
      appendEcho("\b \b", 3);
      // Removes a whole character: with the bytes 61 C3 A9 the length goes from 3 to 2, finds the
      // continuation byte A9, goes to 1, finds C3 and stops. One erase sequence is enough, as the
      // character fills one cell.
      do
         mInputLength--;
      while (mInputLength > 0 && isContinuationByte(mInput[mInputLength]));
      break;
   }
   case Key::Character:
   {
      std::lock_guard<std::recursive_mutex> lock(mLock);
      // The last byte of the line is kept for its terminator.
      if (mInputLength >= LineSize - 1)
         break;
      mInput[mInputLength++] = key.character;
      appendEcho(&key.character, 1);
      break;
   }
   case Key::Other:
      break;
   }
}

// Up steps back to the previous non-empty slot (an empty one leaves everything as it is); Down
// steps forward from a non-empty slot and shows whatever the slot holds.
void WinConsole::walkHistory(bool back)
{
   std::lock_guard<std::recursive_mutex> lock(mLock);
   // submitInput can leave the index at 10, one past the last slot.
   mHistoryIndex %= HistorySize;
   if (back)
   {
      mHistoryIndex = mHistoryIndex == 0 ? HistorySize - 1 : mHistoryIndex - 1;
      if (!mHistory[mHistoryIndex][0])
      {
         mHistoryIndex = (mHistoryIndex + 1) % HistorySize;
         return;
      }
   }
   else if (mHistory[mHistoryIndex][0])
      mHistoryIndex = (mHistoryIndex + 1) % HistorySize;
   // Must come before loadInput, because it counts the characters of the old input to know how
   // many cells to clear.
   eraseShownInput();
   loadInput(mHistory[mHistoryIndex]);
}

// Completion runs without the lock: it is console code, and console printing takes the console's
// lock before ours.
void WinConsole::completeInput(bool forward)
{
   char work[LineSize];
   U32 length;
   {
      std::lock_guard<std::recursive_mutex> lock(mLock);
      eraseShownInput();
      std::memcpy(work, mInput, size_t(mInputLength));
      work[mInputLength] = 0;
      length = U32(mInputLength);
   }
   if (gHooks.tabComplete)
      length = gHooks.tabComplete(work, length, LineSize, forward);
   // The hook's result is bounded twice: the text is terminated within the buffer, then the length
   // is cut to that text. A returned 600 for a 12-byte text becomes 12.
   work[LineSize - 1] = 0;
   U32 completed = U32(std::strlen(work));
   if (length > completed)
      length = completed;
   work[length] = 0;

   std::lock_guard<std::recursive_mutex> lock(mLock);
   loadInput(work);
}

// The line is taken out of the input before the console sees it, so output that its evaluation
// prints is followed by a clean prompt.
void WinConsole::submitInput()
{
   char line[LineSize];
   U32 size;
   {
      std::lock_guard<std::recursive_mutex> lock(mLock);
      appendEcho("\r\n", 2);
      // Printed now rather than at the end of the pass, so the line break reaches the terminal
      // before any output of the evaluation.
      printEcho();
      mInput[mInputLength] = 0;
      size = U32(mInputLength) + 1;
      std::memcpy(line, mInput, size);
      mHistoryIndex %= HistorySize;
      std::memcpy(mHistory[mHistoryIndex], line, size);
      // May reach 10; the next use wraps it to 0, where the oldest line is then overwritten. An
      // empty line leaves an empty slot, at which Up stops.
      mHistoryIndex++;
      mInputLength = 0;
   }
   if (gHooks.postInput)
      gHooks.postInput(line, size);
   std::lock_guard<std::recursive_mutex> lock(mLock);
   printf("%s", prompt());
}

void WinConsole::eraseShownInput()
{
   for (U32 count = characterCount(mInput, mInputLength); count > 0; count--)
      appendEcho("\b \b", 3);
}

void WinConsole::loadInput(const char* text)
{
   U32 length = U32(std::strlen(text));
   if (length > LineSize - 1)
      length = LineSize - 1;
   std::memcpy(mInput, text, length);
   mInputLength = S32(length);
   appendEcho(text, length);
}

// The echo collects what one pass shows and prints itself whenever it would overflow.
void WinConsole::appendEcho(const char* text, U32 length)
{
   while (length > 0)
   {
      // One byte stays free for the terminator that printEcho writes. With 510 bytes queued, a
      // 3-byte text adds one byte, flushes 511 and queues the other two.
      if (mEchoLength == EchoSize - 1)
         printEcho();
      U32 room = EchoSize - 1 - mEchoLength;
      U32 part = length < room ? length : room;
      std::memcpy(mEcho + mEchoLength, text, part);
      mEchoLength += part;
      text += part;
      length -= part;
   }
}

void WinConsole::printEcho()
{
   if (mEchoLength == 0)
      return;
   mEcho[mEchoLength] = 0;
   mEchoLength = 0;
   // The typed text is passed as an argument, not as the format, so a '%' in it is printed as it
   // stands.
   printf("%s", mEcho);
}
