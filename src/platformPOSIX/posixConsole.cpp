// The terminal side of WinConsole: key-by-key reading with termios, the decoding of the bytes a
// terminal sends for keys, the title and the writes.

#include "platform/minidump.h"
#include "platform/winConsole.h"
#include "platformPOSIX/posixSafeText.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace
{
const char kEscape = 0x1b;

int gInputDescriptor = STDIN_FILENO;
int gOutputDescriptor = STDOUT_FILENO;

// The terminal's settings before key mode; read by the restore in signal handlers.
struct termios gSavedMode;
volatile sig_atomic_t gKeyMode = 0;
bool gExitHookInstalled = false;

// Bytes read but not yet decoded: an escape sequence may arrive in pieces.
char gPending[256];
U32 gPendingLength = 0;
bool gAfterCarriageReturn = false;

void restoreTerminal()
{
   if (gKeyMode)
      tcsetattr(gInputDescriptor, TCSANOW, &gSavedMode);
}

void restoreAtExit()
{
   restoreTerminal();
   gKeyMode = 0;
}

// Changing the mode of a terminal whose foreground belongs to another process group would stop
// this process; a terminal that is not this process's controlling one has no such owner.
bool isForegroundTerminal(int descriptor)
{
   if (!isatty(descriptor))
      return false;
   pid_t foreground = tcgetpgrp(descriptor);
   return foreground == -1 || foreground == getpgrp();
}

bool termSetsTitles()
{
   const char* term = std::getenv("TERM");
   if (!term)
      return false;
   for (const char* family : {"xterm", "rxvt", "screen", "tmux"})
      if (std::strncmp(term, family, std::strlen(family)) == 0)
         return true;
   return false;
}

// "ESC [ parameters final" and "ESC O final"; 0 while the sequence may still be arriving.
U32 decodeEscape(const char* bytes, U32 available, bool moreMayCome, WinConsole::Key& key)
{
   key.kind = WinConsole::Key::Other;
   if (available < 2)
      return moreMayCome ? 0 : 1;
   if (bytes[1] == 'O')
   {
      if (available < 3)
         return moreMayCome ? 0 : 2;
      key.kind = bytes[2] == 'A' ? WinConsole::Key::Up : bytes[2] == 'B' ? WinConsole::Key::Down : key.kind;
      return 3;
   }
   if (bytes[1] != '[')
      return 2;
   U32 end = 2;
   while (end < available && bytes[end] >= 0x20 && bytes[end] <= 0x3F)
      end++;
   if (end == available)
      return moreMayCome ? 0 : available;
   switch (bytes[end])
   {
   case 'A':
      key.kind = WinConsole::Key::Up;
      break;
   case 'B':
      key.kind = WinConsole::Key::Down;
      break;
   case 'Z':
      key.kind = WinConsole::Key::Tab;
      key.shift = true;
      break;
   }
   return end + 1;
}

U32 decodeKey(const char* bytes, U32 available, bool moreMayCome, WinConsole::Key& key)
{
   key = WinConsole::Key();
   char c = bytes[0];
   if (c == kEscape)
   {
      gAfterCarriageReturn = false;
      return decodeEscape(bytes, available, moreMayCome, key);
   }
   if (c == 0x7f || c == '\b')
      key.kind = WinConsole::Key::Backspace;
   else if (c == '\t')
      key.kind = WinConsole::Key::Tab;
   else if (c == '\r' || (c == '\n' && !gAfterCarriageReturn))
      key.kind = WinConsole::Key::Return;
   else if (static_cast<unsigned char>(c) >= 0x20)
   {
      key.kind = WinConsole::Key::Character;
      key.character = c;
   }
   gAfterCarriageReturn = c == '\r';
   return 1;
}

void readPendingBytes(U32* fresh)
{
   *fresh = 0;
   pollfd ready = {gInputDescriptor, POLLIN, 0};
   if (gPendingLength == sizeof(gPending) || poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN))
      return;
   ssize_t got = read(gInputDescriptor, gPending + gPendingLength, sizeof(gPending) - gPendingLength);
   if (got > 0)
   {
      gPendingLength += U32(got);
      *fresh = U32(got);
   }
}
} // namespace

void WinConsole::useTerminal(int input, int output)
{
   gInputDescriptor = input < 0 ? STDIN_FILENO : input;
   gOutputDescriptor = output < 0 ? STDOUT_FILENO : output;
}

void WinConsole::enterKeyMode()
{
   if (gKeyMode || !isForegroundTerminal(gInputDescriptor) || tcgetattr(gInputDescriptor, &gSavedMode) != 0)
      return;
   // Keys arrive as typed: no line editing, no echo, and Return stays a carriage return so that a
   // pasted CR LF pair counts once.
   struct termios keys = gSavedMode;
   keys.c_lflag &= ~tcflag_t(ICANON | ECHO);
   keys.c_iflag &= ~tcflag_t(ICRNL | INLCR | IGNCR);
   keys.c_cc[VMIN] = 0;
   keys.c_cc[VTIME] = 0;
   if (tcsetattr(gInputDescriptor, TCSANOW, &keys) != 0)
      return;
   gKeyMode = 1;
   gPendingLength = 0;
   gAfterCarriageReturn = false;
   if (!gExitHookInstalled)
   {
      std::atexit(restoreAtExit);
      gExitHookInstalled = true;
   }
   MiniDump::setTerminalRestore(restoreTerminal);
}

void WinConsole::leaveKeyMode()
{
   if (!gKeyMode)
      return;
   MiniDump::setTerminalRestore(nullptr);
   tcsetattr(gInputDescriptor, TCSANOW, &gSavedMode);
   gKeyMode = 0;
}

// The title is cut at 511 characters; control characters would end the title sequence early and
// turn the rest into terminal commands, so they are left out.
void WinConsole::setTitle(const char* title)
{
   if (!isatty(gOutputDescriptor) || !termSetsTitles())
      return;
   std::string sequence = "\033]0;";
   U32 characters = 0;
   for (const char* p = title; *p; p++)
   {
      unsigned char c = static_cast<unsigned char>(*p);
      if (c < 0x20 || c == 0x7f)
         continue;
      if ((c & 0xC0) != 0x80 && ++characters > LineSize - 1)
         break;
      sequence += char(c);
   }
   sequence += '\007';
   writeTerminal(sequence.c_str(), U32(sequence.size()));
}

bool WinConsole::writeTerminal(const char* text, U32 length)
{
   return SafeIO::writeAll(gOutputDescriptor, text, length);
}

U32 WinConsole::readKeys(Key* keys, U32 capacity)
{
   if (!gKeyMode)
      return 0;
   U32 fresh;
   readPendingBytes(&fresh);
   U32 used = 0;
   U32 count = 0;
   while (count < capacity && used < gPendingLength)
   {
      U32 length = decodeKey(gPending + used, gPendingLength - used, fresh > 0, keys[count]);
      if (length == 0)
         break;
      used += length;
      if (keys[count].kind != Key::Other)
         count++;
   }
   std::memmove(gPending, gPending + used, gPendingLength - used);
   gPendingLength -= used;
   return count;
}

bool WinConsole::outputIsDebugOutput()
{
   struct stat output, debug;
   return fstat(gOutputDescriptor, &output) == 0 && fstat(STDERR_FILENO, &debug) == 0 &&
          output.st_dev == debug.st_dev && output.st_ino == debug.st_ino;
}
