#pragma once

// The three parallel streams of a DTS file's body: 32-bit words, 16-bit values and bytes. The reader
// walks them in lock-step with cursors that never pass their stream's end: a read past the end
// yields zeros and marks the walk failed. The writer appends to three growing buffers. Checkpoints
// stand at the same place in all three streams.

#include "core/util/vector.h"
#include "core/util/vectorGrowth.h"
#include "platform/types.h"

#include <cstring>

class TSDtsReader
{
public:
   /// The body: 'wordCount' words, the 16-bit stream from word 'start16', the bytes from 'start8'.
   bool setBody(const U32* words, U32 wordCount, U32 start16, U32 start8);

   U32 readU32();
   S32 readS32() { return S32(readU32()); }
   F32 readF32()
   {
      const U32 bits = readU32();
      F32 value;
      std::memcpy(&value, &bits, 4);
      return value;
   }
   U16 readU16();
   S16 readS16() { return S16(readU16()); }
   U8 readU8();

   /// 'count' words (halves, bytes) into 'out'; false, with nothing copied, when they are not there.
   bool readWords(void* out, U64 count);
   bool readHalves(void* out, U64 count);
   bool readBytes(void* out, U64 count);
   bool skipWords(U64 count) { return advance(mWord32, mEnd32, count); }
   bool skipHalves(U64 count) { return advance(mWord16, mEnd16, count); }
   bool skipBytes(U64 count) { return advance(mWord8, mEnd8, count); }
   /// True when 'count' more words (halves, bytes) are left.
   bool hasWords(U64 count) const { return count <= U64(mEnd32 - mWord32); }
   bool hasHalves(U64 count) const { return count <= U64(mEnd16 - mWord16); }
   bool hasBytes(U64 count) const { return count <= U64(mEnd8 - mWord8); }

   void checkpoint()
   {
      readU32();
      readU16();
      readU8();
   }

   /// The cursor of the word stream, and the words from a cursor value (for arrays shared by meshes).
   U32 wordPosition() const { return mWord32; }
   const U32* wordsAt(U32 position) const { return mWords + position; }
   /// The text of a terminated name in the byte stream; null (and failed) when it has no end.
   const char* readName();

   bool failed() const { return mFailed; }
   const char* failure() const { return mFailure; }
   /// Marks the walk failed with the first reason given.
   void fail(const char* reason)
   {
      if (!mFailed)
         mFailure = reason;
      mFailed = true;
   }

private:
   bool advance(U32& cursor, U32 end, U64 count);

   const U32* mWords = nullptr;
   const U8* mBytes16 = nullptr;
   const U8* mBytes8 = nullptr;
   /// Cursors and ends, counted in elements of their stream.
   U32 mWord32 = 0;
   U32 mEnd32 = 0;
   U32 mWord16 = 0;
   U32 mEnd16 = 0;
   U32 mWord8 = 0;
   U32 mEnd8 = 0;
   bool mFailed = false;
   const char* mFailure = "";
};

class TSDtsWriter
{
public:
   // A large shape's streams reach millions of elements: they grow by doubling.
   void writeU32(U32 value) { mElementsMoved += appendDoubling(mWords, value); }
   void writeS32(S32 value) { writeU32(U32(value)); }
   void writeF32(F32 value)
   {
      U32 bits;
      std::memcpy(&bits, &value, 4);
      writeU32(bits);
   }
   void writeU16(U16 value) { mElementsMoved += appendDoubling(mHalves, value); }
   void writeS16(S16 value) { writeU16(U16(value)); }
   void writeU8(U8 value) { mElementsMoved += appendDoubling(mBytes, value); }
   void writeWords(const void* data, U32 count);
   void writeHalves(const void* data, U32 count);
   void writeBytes(const void* data, U32 count);
   void writeName(const char* text) { writeBytes(text, U32(std::strlen(text)) + 1); }
   U32 wordCount() const { return mWords.size(); }
   /// Elements moved by the streams' growth so far.
   U64 elementsMoved() const { return mElementsMoved; }
   /// Replaces a word written earlier.
   void patchWord(U32 index, U32 value) { mWords[index] = value; }

   /// Writes k in all three streams for the k-th checkpoint.
   void checkpoint()
   {
      writeU32(mCheckpoint);
      writeU16(U16(mCheckpoint));
      writeU8(U8(mCheckpoint));
      mCheckpoint++;
   }

   /// The body as the file holds it: words, halves padded to a word, bytes padded to a word; the
   /// start of the 16-bit and byte streams in words.
   void assemble(Vector<U32>& body, U32& start16, U32& start8) const;

   /// The mesh records written so far, by mesh index. A reader knows only the records before the
   /// one it reads, so a mesh leaves its arrays to its parent only when the parent's came first.
   void markMeshWritten(U32 index)
   {
      if (index >= mMeshesWritten.size())
      {
         const U32 from = mMeshesWritten.size();
         mMeshesWritten.setSize(index + 1);
         for (U32 i = from; i <= index; i++)
            mMeshesWritten[i] = false;
      }
      mMeshesWritten[index] = true;
   }
   bool meshWritten(S32 index) const
   {
      return index >= 0 && U32(index) < mMeshesWritten.size() && mMeshesWritten[index];
   }

private:
   Vector<bool> mMeshesWritten;
   Vector<U32> mWords;
   Vector<U16> mHalves;
   Vector<U8> mBytes;
   U32 mCheckpoint = 0;
   U64 mElementsMoved = 0;
};
