/*
 * Decrypts a password-protected member as it is read, with three 32-bit keys that change with each
 * plain byte. The keys and mPosition must therefore move together: every step forward goes through
 * readAndDecrypt, and a step back needs either the snapshot taken by readBytes or a restart from
 * the header. setPassword and setEndPosition must come before attachStream, which decrypts the
 * header with the current keys and fails if the header does not fit before the end.
 */
#include "core/util/zip/zipCryptStream.h"

#include "core/util/crc.h"
#include "core/util/zip/zipCentralDir.h"

#include <algorithm>
#include <cstring>

namespace
{
const U32 SkipBufferSize = 1024;

/// One step of the reflected CRC-32 register over one byte.
U32 crcStep(U32 crc, U8 byte)
{
   return computeCrc32(&byte, 1, crc);
}
} // namespace

void ZipCryptRStream::resetKeys()
{
   mKeys = Keys{0x12345678, 0x23456789, 0x34567890};
   for (const char* c = mPassword.chars(); *c; c++)
      updateKeys(U8(*c));
}

void ZipCryptRStream::updateKeys(U8 plain)
{
   mKeys.key0 = crcStep(mKeys.key0, plain);
   mKeys.key1 = (mKeys.key1 + (mKeys.key0 & 0xFF)) * 134775813u + 1;
   mKeys.key2 = crcStep(mKeys.key2, U8(mKeys.key1 >> 24));
}

// The key stream byte comes from the low 16 bits of key2: 0x1234 gives t = 0x1236, t * (t ^ 1) =
// 0x14BB59A, and the cast keeps 0xB5. The keys then advance with the plain byte, not the cipher
// byte.
U8 ZipCryptRStream::decryptByte(U8 cipher)
{
   U32 t = (mKeys.key2 & 0xFFFF) | 2;
   U8 plain = U8(cipher ^ ((t * (t ^ 1)) >> 8));
   updateKeys(plain);
   return plain;
}

void ZipCryptRStream::setPassword(const char* password)
{
   mPassword = password ? password : "";
   resetKeys();
}

bool ZipCryptRStream::readAndDecrypt(U32 count, U8* buffer)
{
   // Other readers of the wrapped stream may have moved it since the last read.
   if (mStream->tell() != mPosition && !mStream->seek(mPosition))
      return false;
   // Keys and mPosition change only after the whole read has succeeded, so a failed read leaves
   // them matching.
   if (!mStream->readBytes(count, buffer))
      return false;
   for (U32 i = 0; i < count; i++)
      buffer[i] = decryptByte(buffer[i]);
   mPosition += count;
   return true;
}

bool ZipCryptRStream::attachStream(Stream* stream)
{
   mStream = stream;
   mHeaderStart = mPosition = stream->tell();
   mSavedPosition = U32_MAX;
   U8 header[Zip::EncryptionHeaderSize];
   if (U64(mHeaderStart) + sizeof(header) > std::min(mEndPosition, stream->totalSize()) ||
       !readAndDecrypt(sizeof(header), header))
      return false;
   if (mCheckByte >= 0 && header[sizeof(header) - 1] != U8(mCheckByte))
      return false;
   mDataStart = mPosition;
   mStatus = Ok;
   return true;
}

void ZipCryptRStream::detachStream()
{
   mStream = nullptr;
   mKeys = Keys();
   mSavedKeys = Keys();
   mSavedPosition = U32_MAX;
   mStatus = Closed;
}

bool ZipCryptRStream::readBytes(U32 count, void* buffer)
{
   if (!mStream || mStatus == Closed)
      return false;
   // The sum is taken in 64 bits so that a large count cannot wrap. With the end at 1000 and the
   // position at 990, a count of 20 becomes 10.
   if (mEndPosition < U64(mPosition) + count)
      count = mEndPosition > mPosition ? mEndPosition - mPosition : 0;
   if (count == 0)
   {
      mStatus = EOS;
      return false;
   }
   mSavedKeys = mKeys;
   mSavedPosition = mPosition;
   if (!readAndDecrypt(count, static_cast<U8*>(buffer)))
   {
      mStatus = mStream->getStatus();
      return false;
   }
   mStatus = Ok;
   return true;
}

bool ZipCryptRStream::skip(U32 count)
{
   U8 scratch[SkipBufferSize];
   while (count > 0)
   {
      U32 chunk = std::min(count, SkipBufferSize);
      if (!readAndDecrypt(chunk, scratch))
         return false;
      count -= chunk;
   }
   return true;
}

bool ZipCryptRStream::seek(U32 position)
{
   if (!mStream || position > mEndPosition)
      return false;
   if (position == mSavedPosition && position <= mPosition)
   {
      mKeys = mSavedKeys;
      mPosition = position;
      mStatus = Ok;
      return true;
   }
   if (position < mPosition)
   {
      // detachStream clears mStream and the keys, so the pointer is kept here and the keys are
      // rebuilt from the password before the header is decrypted again.
      Stream* stream = mStream;
      detachStream();
      resetKeys();
      if (!stream->seek(mHeaderStart) || !attachStream(stream))
         return false;
   }
   if (position < mDataStart || !skip(position - mPosition))
      return false;
   mStatus = Ok;
   return true;
}
