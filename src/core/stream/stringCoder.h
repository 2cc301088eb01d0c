#pragma once

// StringCoder: the fixed Huffman code of packed strings. The code tree is built once, on first
// use, from a fixed table of byte frequencies, so both ends of a connection share it without
// sending it.
//
// Wire form of one string (at most 255 bytes): a flag (1: coded), the length n as 8 bits, then
// either each byte's code (bit 0 of the code first) or the n raw bytes. The coded form is used
// only when its codes take fewer bits than the raw bytes.

#include "platform/types.h"

class BitStream;

class StringCoder
{
public:
   /// The coder of the process; its tables are built on first use (main thread only).
   static StringCoder& instance();

   /// Writes min(strlen(text), maxLength) bytes of the text; null writes an empty raw string.
   void encode(BitStream& stream, const char* text, U32 maxLength);
   /// Reads one string into 'out' and terminates it. A length above 'capacity', or one that the
   /// remaining bits cannot hold, sets the stream's error flag and gives an empty string.
   void decode(BitStream& stream, char* out, U32 capacity);

   /// The code length in bits of one byte value.
   U32 codeLength(U8 symbol);

private:
   struct Leaf
   {
      U32 weight;
      U8 codeLength;
      U8 symbol;
      U32 code;
   };
   /// A child >= 0 is a node index; a child < 0 is the leaf of symbol -child - 1.
   struct Node
   {
      U32 weight;
      S16 child0;
      S16 child1;
   };

   StringCoder() = default;
   void buildTables();
   U32 weightOf(S16 reference) const;
   void assignCodes(S16 reference, U32 code, U8 depth);
   U32 codedBits(const char* text, U32 length);

   bool mTablesBuilt = false;
   Leaf mLeaves[256] = {};
   /// Node 0 is the root.
   Node mNodes[256] = {};
   U32 mNodeCount = 0;
};
