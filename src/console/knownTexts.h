#pragma once

// The texts of short lists of floats (vectors) read or written lately, each with the values
// reading it gives (as strtof reads each number): a vector a function wrote, or one read before,
// is read again without being parsed, and a word of a list a writer put out is taken with its
// value; the texts of single numbers the writer put out are kept too, to be copied when they come
// again. One thread keeps them (the first to use them: scripts run on one thread).

#include "platform/types.h"

#include <cstdint>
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

   /// writtenWord, with where the word lies in the text: its first byte and its length.
   bool writtenWordAt(const char* text, U32 length, U32 index, U32* start, U32* wordLength, F32* value)
   {
      const Known* known = lookup(text, length);
      if (!known || !known->written || index >= known->count)
         return false;
      *start = known->starts[index];
      *wordLength = (index + 1 < known->count ? known->starts[index + 1] - 1 : length) - *start;
      *value = known->values[index];
      return true;
   }

   /// Keeps 'text' as reading to 'values'; 'written' when the text is the numbers as the float
   /// writer put them out ("%g"), one blank between each, their first bytes at 'starts' when the
   /// writer gives them (else found here).
   void keep(const char* text, U32 length, const F32* values, U32 count, bool written,
             const U8* starts = nullptr)
   {
      if (length > MaxLength || count > MaxNumbers || !owned())
         return;
      const U64 last = lastWord(text, length);
      const U64 hash = hashOf(text, length, last);
      Known* const set = mKnown[hash & (SetCount - 1)];
      U8& recent = mRecent[hash & (SetCount - 1)];
      // The text's own place when it is there (a text twice would push out another), else the
      // place the set used less lately.
      U32 way = 1 - recent;
      for (U32 other = 0; other < Ways; other++)
         if (set[other].hash == hash && set[other].length == length)
            way = other;
      Known& known = set[way];
      recent = U8(way);
      known.hash = hash;
      known.length = U8(length);
      known.count = U8(count);
      known.written = written;
      U32 at = 0;
      for (; at + 8 <= length; at += 8)
         std::memcpy(known.text + at, text + at, 8);
      if (at < length)
         std::memcpy(known.text + at, &last, 8);
      for (U32 i = 0; i < count; i++)
         known.values[i] = values[i];
      if (written)
      {
         if (starts)
            std::memcpy(known.starts, starts, sizeof(known.starts));
         else
            for (U32 i = 0, at = 0; i < count; i++)
            {
               known.starts[i] = U8(at);
               while (at < length && text[at] != ' ')
                  at++;
               at++;
            }
      }
   }

   /// The text the float writer put out for 'value' (formatSingle at the float variables'
   /// precision), kept with whether its reading is known and that reading: copied into 'out', 16
   /// bytes moved (room the writers ask for anyway).
   bool writtenNumber(F32 value, char* out, U32* length, bool* known, F32* reread)
   {
      U32 bits;
      std::memcpy(&bits, &value, sizeof(bits));
      const Number& number = mNumbers[numberSlot(bits)];
      // An empty slot has no length: every text has one.
      if (number.bits != bits || !number.length || !owned())
         return false;
      std::memcpy(out, number.text, sizeof(number.text));
      *length = number.length;
      *known = number.known;
      *reread = number.reread;
      return true;
   }

   /// Keeps the text the float writer put out for 'value' (see writtenNumber): 'length' bytes,
   /// read in one move of 16 (the writers write into room of TextSize bytes).
   void keepNumber(F32 value, const char* text, U32 length, bool known, F32 reread)
   {
      if (length == 0 || length >= sizeof(Number::text) || !owned())
         return;
      U32 bits;
      std::memcpy(&bits, &value, sizeof(bits));
      Number& number = mNumbers[numberSlot(bits)];
      std::memcpy(number.text, text, sizeof(number.text));
      number.text[length] = 0;
      number.bits = bits;
      number.reread = reread;
      number.length = U8(length);
      number.known = known;
   }

private:
   enum
   {
      SetCount = 256,
      Ways = 2,
      NumberCount = 512,
   };
   struct Number
   {
      char text[16];
      U32 bits;
      F32 reread;
      U8 length;
      bool known;
   };

   /// The slot of a float's bits among the kept numbers.
   static U32 numberSlot(U32 bits) { return (bits * 0x9E3779B1u) >> (32 - 9); }
   static_assert(NumberCount == 1 << 9, "the slot takes the hash's top nine bits");
   struct Known
   {
      U64 hash;
      /// The text, zeros past its length to the end of its last word of eight bytes.
      char text[(MaxLength + 7) / 8 * 8];
      F32 values[MaxNumbers];
      /// Of a written list: where each number begins.
      U8 starts[MaxNumbers];
      U8 length;
      U8 count;
      bool written;
   };

   const Known* lookup(const char* text, U32 length)
   {
      if (length > MaxLength || !owned())
         return nullptr;
      const U64 last = lastWord(text, length);
      const U64 hash = hashOf(text, length, last);
      Known* const set = mKnown[hash & (SetCount - 1)];
      for (U32 way = 0; way < Ways; way++)
      {
         const Known& known = set[way];
         if (known.hash == hash && known.length == length && sameText(known.text, text, length, last))
         {
            mRecent[hash & (SetCount - 1)] = U8(way);
            return &known;
         }
      }
      return nullptr;
   }

   bool owned()
   {
      const uintptr_t self = thisThread();
      if (__builtin_expect(!mOwned, 0))
      {
         mOwner = self;
         mOwned = true;
      }
      return mOwner == self;
   }

   /// What tells this thread from the others running: its thread pointer, read without a call
   /// where the compiler gives it (every find and keep asks), else its pthread_self.
   static uintptr_t thisThread()
   {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__aarch64__))
      return reinterpret_cast<uintptr_t>(__builtin_thread_pointer());
#else
      return uintptr_t(pthread_self());
#endif
   }

   /// The eight bytes of 'text' from 'at' on, in one move (a copy of a varying size is a call).
   static U64 wordAt(const char* text, U32 at)
   {
      U64 word;
      std::memcpy(&word, text + at, 8);
      return word;
   }

   /// The bytes of 'text' from the last multiple of eight before 'length' on, zeros after them: of a
   /// text of eight bytes or more, its last eight shifted past the bytes the word before took.
   static U64 lastWord(const char* text, U32 length)
   {
      const U32 rest = length & 7;
      if (length >= 8)
         return rest ? wordAt(text, length - 8) >> (8 * (8 - rest)) : wordAt(text, length - 8);
      U64 word = 0;
      for (U32 i = 0; i < length; i++)
         word |= U64(U8(text[i])) << (8 * i);
      return word;
   }

   /// Of the length, the first word and the last: the words between are compared, not hashed.
   static U64 hashOf(const char* text, U32 length, U64 last)
   {
      const U64 first = length >= 8 ? wordAt(text, 0) : last;
      U64 hash = (first ^ (length * 0x9E3779B97F4A7C15ull)) * 0xff51afd7ed558ccdull;
      hash = (hash ^ last) * 0xc4ceb9fe1a85ec53ull;
      return hash ^ (hash >> 29);
   }

   static bool sameText(const char* known, const char* text, U32 length, U64 last)
   {
      U32 at = 0;
      for (; at + 8 <= length; at += 8)
         if (wordAt(known, at) != wordAt(text, at))
            return false;
      return at == length || wordAt(known, at) == last;
   }

   Known mKnown[SetCount][Ways] = {};
   Number mNumbers[NumberCount] = {};
   /// The way of each set found or kept last.
   U8 mRecent[SetCount] = {};
   uintptr_t mOwner = 0;
   bool mOwned = false;
};

extern KnownTexts sKnownTexts;
} // namespace ScriptNumbers
