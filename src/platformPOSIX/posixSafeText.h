#pragma once

// Text built in a caller's fixed buffer without allocation, locks or locale, so that a fatal-signal
// handler may use it. Text beyond the capacity is cut; the buffer always stays terminated.

#include "platform/types.h"

class SafeText
{
public:
   /// 'capacity' counts the terminator and must be at least 1.
   SafeText(char* buffer, U32 capacity);
   SafeText(const SafeText&) = delete;
   SafeText& operator=(const SafeText&) = delete;

   SafeText& append(const char* text);
   SafeText& append(const char* text, U32 count);
   SafeText& appendChar(char c);
   /// Decimal, at least 'minDigits' digits (zero-padded).
   SafeText& appendDecimal(S64 value, U32 minDigits = 1);
   /// Lower-case hexadecimal without prefix, at least 'minDigits' digits.
   SafeText& appendHex(U64 value, U32 minDigits = 1);
   /// An address as the C library's "%p" prints it: "0x" and hexadecimal, "(nil)" for 0.
   SafeText& appendPointer(U64 value);

   void clear();
   const char* text() const { return mBuffer; }
   U32 length() const { return mLength; }
   bool isEmpty() const { return mLength == 0; }

private:
   char* mBuffer;
   U32 mCapacity;
   U32 mLength = 0;
};

/// A SafeText with its own storage.
template<U32 Size> class SafeTextBuffer : public SafeText
{
public:
   SafeTextBuffer() : SafeText(mStorage, Size) {}

private:
   char mStorage[Size];
};

namespace SafeIO
{
/// Writes every byte, retrying after interruptions; false on failure.
bool writeAll(int descriptor, const char* bytes, U64 count);
/// Writes a whole text file, created or emptied; false on failure.
bool writeFile(const char* path, const char* bytes, U64 count);
/// Appends a whole file to an open descriptor; false on failure.
bool appendFile(const char* from, int destination);
/// Copies a regular file. With 'noOverwrite' an existing destination is kept and the copy fails.
bool copyFile(const char* from, const char* to, bool noOverwrite);
/// Creates every folder of 'path' (the last component included); true when it exists at the end.
bool createFolders(const char* path);
/// Reads as much of a file as fits into 'buffer' (terminated); the count read, 0 on failure.
U32 readFile(const char* path, char* buffer, U32 capacity);
} // namespace SafeIO
