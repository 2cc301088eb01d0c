/*
 * Builds terminated text in a fixed buffer and moves bytes between files with plain system calls.
 * Every append ends in the counted append, which is the one place that checks the capacity, so
 * numbers are cut at the end like any other text. The file functions share writeAll for output,
 * and copyFile streams its source through appendFile. createFolders uses the text class itself to
 * grow the path one component at a time.
 */
#include "platformPOSIX/posixSafeText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The buffer is borrowed, not owned, and must outlive this object.
SafeText::SafeText(char* buffer, U32 capacity) : mBuffer(buffer), mCapacity(capacity)
{
   mBuffer[0] = 0;
}

SafeText& SafeText::append(const char* text, U32 count)
{
   // One place is held back for the terminator, so a capacity of 4 takes three characters. A zero
   // byte also ends the copy, which lets the overload below pass U32_MAX as the count.
   for (U32 i = 0; i < count && text[i] && mLength + 1 < mCapacity; i++)
      mBuffer[mLength++] = text[i];
   mBuffer[mLength] = 0;
   return *this;
}

SafeText& SafeText::append(const char* text)
{
   return append(text ? text : "", U32_MAX);
}

SafeText& SafeText::appendChar(char c)
{
   return append(&c, 1);
}

SafeText& SafeText::appendDecimal(S64 value, U32 minDigits)
{
   // Negating as unsigned also works for the lowest S64, whose magnitude no S64 can hold. The
   // digits are stored last one first: -7 with minDigits 3 stores 7, 0, 0 and comes out as "-007".
   U64 magnitude = value < 0 ? U64(0) - U64(value) : U64(value);
   char digits[24];
   U32 count = 0;
   do
   {
      digits[count++] = char('0' + magnitude % 10);
      magnitude /= 10;
   } while (magnitude && count < sizeof(digits));
   while (count < minDigits && count < sizeof(digits))
      digits[count++] = '0';
   if (value < 0)
      appendChar('-');
   while (count)
      appendChar(digits[--count]);
   return *this;
}

SafeText& SafeText::appendHex(U64 value, U32 minDigits)
{
   char digits[16];
   U32 count = 0;
   // The test comes after the step so that 0 still yields one digit.
   do
   {
      digits[count++] = "0123456789abcdef"[value & 15];
      value >>= 4;
   } while (value && count < sizeof(digits));
   while (count < minDigits && count < sizeof(digits))
      digits[count++] = '0';
   while (count)
      appendChar(digits[--count]);
   return *this;
}

SafeText& SafeText::appendPointer(U64 value)
{
   if (!value)
      return append("(nil)");
   return append("0x").appendHex(value);
}

void SafeText::clear()
{
   mLength = 0;
   mBuffer[0] = 0;
}

namespace SafeIO
{
bool writeAll(int descriptor, const char* bytes, U64 count)
{
   while (count)
   {
      ssize_t written = ::write(descriptor, bytes, count);
      if (written < 0 && errno == EINTR)
         continue;
      if (written <= 0)
         return false;
      // A write may take only part of the bytes, so the loop goes on with the rest.
      bytes += written;
      count -= U64(written);
   }
   return true;
}

bool writeFile(const char* path, const char* bytes, U64 count)
{
   int descriptor = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
   if (descriptor < 0)
      return false;
   bool written = writeAll(descriptor, bytes, count);
   ::close(descriptor);
   return written;
}

bool appendFile(const char* from, int destination)
{
   int source = ::open(from, O_RDONLY | O_CLOEXEC);
   if (source < 0)
      return false;
   // Static: the copy runs inside a fatal-signal handler whose stack may be small.
   static char block[65536];
   bool copied = true;
   for (;;)
   {
      ssize_t got = ::read(source, block, sizeof(block));
      if (got < 0 && errno == EINTR)
         continue;
      if (got <= 0)
      {
         // A read of 0 is the end of the file and a negative one an error; bytes already written
         // stay in the destination either way.
         copied = got == 0;
         break;
      }
      if (!writeAll(destination, block, U64(got)))
      {
         copied = false;
         break;
      }
   }
   ::close(source);
   return copied;
}

bool copyFile(const char* from, const char* to, bool noOverwrite)
{
   struct stat info;
   // Checked before the destination is opened, so a missing source neither creates nor empties it.
   if (::stat(from, &info) != 0 || !S_ISREG(info.st_mode))
      return false;
   int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (noOverwrite ? O_EXCL : O_TRUNC);
   int destination = ::open(to, flags, 0644);
   if (destination < 0)
      return false;
   bool copied = appendFile(from, destination);
   ::close(destination);
   return copied;
}

bool createFolders(const char* path)
{
   SafeTextBuffer<2048> partial;
   for (const char* p = path; *p; p++)
   {
      // For "/a/b" the loop makes "/a" and the call after it makes "/a/b"; the empty test skips
      // the leading slash. Results of mkdir are ignored because a folder may already exist, and
      // the final stat decides.
      if (*p == '/' && !partial.isEmpty())
         ::mkdir(partial.text(), 0755);
      partial.appendChar(*p);
   }
   ::mkdir(partial.text(), 0755);
   struct stat info;
   return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

U32 readFile(const char* path, char* buffer, U32 capacity)
{
   // Needs a capacity of at least 1. A file that cannot be opened leaves the same empty text and
   // count of 0 as an empty file.
   buffer[0] = 0;
   int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
   if (descriptor < 0)
      return 0;
   U32 total = 0;
   while (total + 1 < capacity)
   {
      ssize_t got = ::read(descriptor, buffer + total, capacity - 1 - total);
      if (got < 0 && errno == EINTR)
         continue;
      if (got <= 0)
         break;
      total += U32(got);
   }
   ::close(descriptor);
   buffer[total] = 0;
   return total;
}
} // namespace SafeIO
