#pragma once

// The texts of short lists of floats (vectors) read or written lately, each with the values
// reading it gives (as strtof reads each number): a vector a function wrote, or one read before,
// is read again without being parsed, and a word of a list a writer put out is taken with its
// value. One thread keeps them (the first to use them: scripts run on one thread).

#include "platform/types.h"

#include <cstring>
#include <pthread.h>

namespace ScriptNumbers
{
class KnownTexts
{
public:
   enum
   {
      MaxLength = 47,
      MaxNumbers = 4,
   };

   /// The values of 'text' when it is known with 'count' numbers.
   bool find(const char* text, U32 length, F32* out, U32 count)
   {
      const Known* known = lookup(text, length);
      if (!known || known->count != count)
         return false;
      std::memcpy(out, known->values, count * sizeof(F32));
      return true;
   }

   /// The value word 'index' of 'text' reads as, when the text is known as a list a writer put
   /// out (its words are its numbers).
   bool writtenWord(const char* text, U32 length, U32 index, F32* value)
   {
      const Known* known = lookup(text, length);
      if (!known || !known->written || index >= known->count)
         return false;
      *value = known->values[index];
      return true;
   }

   /// Keeps 'text' as reading to 'values'; 'written' when the text is the numbers as the float
   /// writer put them out ("%g"), one blank between each.
   void keep(const char* text, U32 length, const F32* values, U32 count, bool written)
   {
      if (length > MaxLength || count > MaxNumbers || !owned())
         return;
      U64 words[WordCount];
      const U32 wordCount = wordsOf(text, length, words);
      const U64 hash = hashOf(words, wordCount, length);
      const U32 set = U32(hash) & (SetCount - 1);
      // The text's own place when it is there (a text twice would push out another), else the
      // place the set used less lately.
      U32 way = 1 - mRecent[set];
      for (U32 other = 0; other < Ways; other++)
         if (mKnown[set][other].hash == hash && mKnown[set][other].length == length)
            way = other;
      Known& known = mKnown[set][way];
      mRecent[set] = U8(way);
      known.hash = hash;
      known.length = U8(length);
      known.count = U8(count);
      known.written = written;
      for (U32 i = 0; i < wordCount; i++)
         known.words[i] = words[i];
      for (U32 i = 0; i < count; i++)
         known.values[i] = values[i];
   }

private:
   enum
   {
      SetCount = 256,
      Ways = 2,
      /// The text in words of eight bytes, as wordAt takes them.
      WordCount = (MaxLength + 7) / 8,
   };
   struct Known
   {
      U64 hash;
      U64 words[WordCount];
      F32 values[MaxNumbers];
      U8 length;
      U8 count;
      bool written;
   };

   const Known* lookup(const char* text, U32 length)
   {
      if (length > MaxLength || !owned())
         return nullptr;
      U64 words[WordCount];
      const U32 wordCount = wordsOf(text, length, words);
      const U64 hash = hashOf(words, wordCount, length);
      const U32 set = U32(hash) & (SetCount - 1);
      for (U32 way = 0; way < Ways; way++)
      {
         const Known& known = mKnown[set][way];
         if (known.hash == hash && known.length == length && sameWords(known.words, words, wordCount))
         {
            mRecent[set] = U8(way);
            return &known;
         }
      }
      return nullptr;
   }

   bool owned()
   {
      const pthread_t self = pthread_self();
      if (!mOwned)
      {
         mOwner = self;
         mOwned = true;
      }
      return pthread_equal(mOwner, self) != 0;
   }

   /// The eight bytes of 'text' from 'at' on, zeros past 'length', each word in one move (a copy
   /// of a varying size is a call): the last of a text of eight bytes or more is the text's last
   /// eight, shifted past the bytes the word before took.
   static U64 wordAt(const char* text, U32 at, U32 length)
   {
      U64 word = 0;
      if (length - at >= 8)
         std::memcpy(&word, text + at, 8);
      else if (length >= 8)
      {
         std::memcpy(&word, text + length - 8, 8);
         word >>= 8 * (8 - (length - at));
      }
      else
         for (U32 i = 0; i < length - at; i++)
            word |= U64(U8(text[at + i])) << (8 * i);
      return word;
   }

   /// The words of a text of at most MaxLength bytes: how many.
   static U32 wordsOf(const char* text, U32 length, U64* words)
   {
      U32 count = 0;
      for (U32 at = 0; at < length; at += 8)
         words[count++] = wordAt(text, at, length);
      return count;
   }

   static U64 hashOf(const U64* words, U32 count, U32 length)
   {
      U64 hash = length * 0x9E3779B97F4A7C15ull;
      for (U32 i = 0; i < count; i++)
         hash = (hash ^ words[i]) * 0xff51afd7ed558ccdull;
      return hash ^ (hash >> 29);
   }

   static bool sameWords(const U64* known, const U64* words, U32 count)
   {
      for (U32 i = 0; i < count; i++)
         if (known[i] != words[i])
            return false;
      return true;
   }

   Known mKnown[SetCount][Ways] = {};
   /// The way of each set found or kept last.
   U8 mRecent[SetCount] = {};
   pthread_t mOwner = {};
   bool mOwned = false;
};

extern KnownTexts sKnownTexts;
} // namespace ScriptNumbers
