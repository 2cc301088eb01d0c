#pragma once

// MD5 message digest (RFC 1321). The engine uses it to mix system values into the node of its
// UUIDs and for the level scripts' getStringMD5; it is not meant for anything that needs a
// secure hash.

#include "platform/types.h"

class Md5State
{
public:
   enum
   {
      DigestSize = 16,
   };

   Md5State() { init(); }

   /// Starts a new digest.
   void init();
   /// Adds bytes to the digest.
   void update(const void* data, dsize_t length);
   /// Pads, writes the 16-byte digest and starts over.
   void finalize(U8 digest[DigestSize]);
   /// The four chaining words after the whole 64-byte blocks added so far, without padding: the
   /// compression function alone, for callers that mix fixed-size blocks.
   void chainingState(U32 out[4]) const
   {
      for (U32 i = 0; i < 4; i++)
         out[i] = mState[i];
   }

private:
   void transform(const U8* block);

   U32 mState[4];
   U64 mByteCount;
   U8 mBuffer[64];
};
