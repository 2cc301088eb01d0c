/*
 * Splits a body of 32-bit words into three streams for reading, and joins three growing buffers
 * into such a body for writing. The reader needs setBody first; its reads then all move their
 * cursor through advance, except readName, which searches for the terminator itself. Failure is
 * sticky until the next setBody, so a caller can read a whole run and check failed() afterwards.
 */
#include "ts/tsDtsStreams.h"

bool TSDtsReader::setBody(const U32* words, U32 wordCount, U32 start16, U32 start8)
{
   // Ordered starts keep the subtractions below from wrapping. A refused body leaves the reader's
   // earlier state untouched.
   if (start16 > start8 || start8 > wordCount)
      return false;
   mWords = words;
   mBytes16 = reinterpret_cast<const U8*>(words + start16);
   mBytes8 = reinterpret_cast<const U8*>(words + start8);
   mWord32 = 0;
   mEnd32 = start16;
   mWord16 = 0;
   // Ends count elements: 10 words with start16 4 and start8 7 hold 4 words, 6 halves and 12
   // bytes.
   mEnd16 = (start8 - start16) * 2;
   mWord8 = 0;
   mEnd8 = (wordCount - start8) * 4;
   mFailed = false;
   mFailure = "";
   return true;
}

bool TSDtsReader::advance(U32& cursor, U32 end, U64 count)
{
   // Comparing against what is left, in 64 bits, avoids overflowing cursor + count. After a
   // failure the cursor sits at the end, so later non-empty reads of that stream fail too.
   if (count > U64(end - cursor))
   {
      fail("a count runs past the end of its stream");
      cursor = end;
      return false;
   }
   cursor += U32(count);
   return true;
}

U32 TSDtsReader::readU32()
{
   const U32 at = mWord32;
   return advance(mWord32, mEnd32, 1) ? mWords[at] : 0;
}

U16 TSDtsReader::readU16()
{
   const U32 at = mWord16;
   if (!advance(mWord16, mEnd16, 1))
      return 0;
   U16 value;
   std::memcpy(&value, mBytes16 + at * 2, 2);
   return value;
}

U8 TSDtsReader::readU8()
{
   const U32 at = mWord8;
   return advance(mWord8, mEnd8, 1) ? mBytes8[at] : 0;
}

bool TSDtsReader::readWords(void* out, U64 count)
{
   const U32 at = mWord32;
   if (!advance(mWord32, mEnd32, count))
      return false;
   // An empty read succeeds without touching 'out', even after an earlier failure.
   if (count)
      std::memcpy(out, mWords + at, size_t(count) * 4);
   return true;
}

bool TSDtsReader::readHalves(void* out, U64 count)
{
   const U32 at = mWord16;
   if (!advance(mWord16, mEnd16, count))
      return false;
   if (count)
      std::memcpy(out, mBytes16 + size_t(at) * 2, size_t(count) * 2);
   return true;
}

bool TSDtsReader::readBytes(void* out, U64 count)
{
   const U32 at = mWord8;
   if (!advance(mWord8, mEnd8, count))
      return false;
   if (count)
      std::memcpy(out, mBytes8 + at, size_t(count));
   return true;
}

const char* TSDtsReader::readName()
{
   // The result points into the body itself, so it lasts only as long as the caller keeps those
   // words.
   const char* start = reinterpret_cast<const char*>(mBytes8 + mWord8);
   const void* end = std::memchr(start, 0, mEnd8 - mWord8);
   if (!end)
   {
      fail("a name has no end in the byte stream");
      mWord8 = mEnd8;
      return nullptr;
   }
   mWord8 += U32(static_cast<const char*>(end) - start) + 1;
   return start;
}

void TSDtsWriter::writeWords(const void* data, U32 count)
{
   // The old size is the write offset, so it is taken before the buffer grows.
   const U32 at = mWords.size();
   mElementsMoved += reserveDoubling(mWords, count);
   mWords.setSize(at + count);
   if (count)
      std::memcpy(mWords.address() + at, data, size_t(count) * 4);
}

void TSDtsWriter::writeHalves(const void* data, U32 count)
{
   const U32 at = mHalves.size();
   mElementsMoved += reserveDoubling(mHalves, count);
   mHalves.setSize(at + count);
   if (count)
      std::memcpy(mHalves.address() + at, data, size_t(count) * 2);
}

void TSDtsWriter::writeBytes(const void* data, U32 count)
{
   const U32 at = mBytes.size();
   mElementsMoved += reserveDoubling(mBytes, count);
   mBytes.setSize(at + count);
   if (count)
      std::memcpy(mBytes.address() + at, data, count);
}

void TSDtsWriter::assemble(Vector<U32>& body, U32& start16, U32& start8) const
{
   // Rounds up to whole words: 3 halves take 2 words, and 5 bytes take 2.
   const U32 halfWords = (mHalves.size() + 1) / 2;
   const U32 byteWords = (mBytes.size() + 3) / 4;
   start16 = mWords.size();
   start8 = start16 + halfWords;
   body.setSize(start8 + byteWords);
   // Padding is written as zeros.
   std::memset(body.address(), 0, size_t(body.size()) * 4);
   if (mWords.size())
      std::memcpy(body.address(), mWords.address(), size_t(mWords.size()) * 4);
   if (mHalves.size())
      std::memcpy(body.address() + start16, mHalves.address(), size_t(mHalves.size()) * 2);
   if (mBytes.size())
      std::memcpy(body.address() + start8, mBytes.address(), mBytes.size());
}
