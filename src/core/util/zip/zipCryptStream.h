#pragma once

// ZipCryptRStream: reads a member protected with the traditional PKWARE encryption (APPNOTE
// section "Traditional PKWARE Decryption"). That scheme is obfuscation, not protection: its keys
// fall to known-plaintext attacks, and the archives of this system use one password that ships
// with the game. It is supported only so that such archives can be read.

#include "core/stream/filterStream.h"
#include "core/util/str.h"

class ZipCryptRStream : public FilterStream
{
public:
   ZipCryptRStream() = default;
   ~ZipCryptRStream() override { detachStream(); }

   /// Sets up the keys from the password; remembered for restarts.
   void setPassword(const char* password);
   /// Wrapped position at which the member (its 12-byte header included) ends.
   void setEndPosition(U32 position) { mEndPosition = position; }
   /// The byte the decrypted header must end with when the password is right.
   void setCheckByte(U8 checkByte) { mCheckByte = checkByte; }

   /// Reads and decrypts the 12-byte header at the wrapped stream's position; false when it
   /// cannot be read or its check byte shows a wrong password.
   bool attachStream(Stream* stream) override;
   void detachStream() override;
   Stream* getStream() override { return mStream; }

   /// Reads never pass the end position; a read cut there succeeds with the bytes before it.
   bool readBytes(U32 count, void* buffer) override;
   bool writeBytes(U32, const void*) override { return false; }
   bool supports(U32 mask) const override { return mStream && mStream->supports(mask); }
   /// Positions are those of the wrapped stream.
   U32 tell() const override { return mPosition; }
   /// Backwards restarts decryption from the header, except back to where the last read began;
   /// forwards decrypts and discards.
   bool seek(U32 position) override;
   U32 totalSize() override { return mStream ? mStream->totalSize() : 0; }

private:
   struct Keys
   {
      U32 key0 = 0;
      U32 key1 = 0;
      U32 key2 = 0;
   };

   void resetKeys();
   void updateKeys(U8 plain);
   U8 decryptByte(U8 cipher);
   /// Reads 'count' bytes at the own position and decrypts them.
   bool readAndDecrypt(U32 count, U8* buffer);
   bool skip(U32 count);

   Stream* mStream = nullptr;
   U32 mHeaderStart = 0;
   U32 mDataStart = 0;
   U32 mEndPosition = 0;
   U32 mPosition = 0;
   Keys mKeys;
   String mPassword;
   S32 mCheckByte = -1;
   /// Keys and position before the last read, so a reader that looks and steps back is cheap.
   Keys mSavedKeys;
   U32 mSavedPosition = U32_MAX;
};
