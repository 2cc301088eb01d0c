#pragma once

// A plain file the console writes: the log file and exported variables. Opened close-on-exec;
// missing folders on the way are made.

#include "platform/types.h"

class ConsoleFile
{
public:
   ConsoleFile() = default;
   ~ConsoleFile() { close(); }
   ConsoleFile(const ConsoleFile&) = delete;
   ConsoleFile& operator=(const ConsoleFile&) = delete;

   /// Opens for writing: appending keeps the contents and writes at the end, otherwise the file is
   /// replaced. False when it cannot be opened.
   bool openForWrite(const char* path, bool append);
   bool isOpen() const { return mDescriptor >= 0; }
   /// Writes all bytes; false on failure.
   bool write(const char* bytes, U32 count);
   void close();

private:
   int mDescriptor = -1;
};
