#pragma once

// Reading and writing the order kinds' own fields. A kind's reading constructor reads through an
// OrderReader: once one value fails (the stream ends, or a float is not a number), nothing more is
// read and the order is refused, so a damaged record never reaches the plan.

#include "core/stream/stream.h"
#include "game/encounter/gambitArea.h"
#include "game/world/recordCounts.h"
#include "math/mPoint2.h"

class OrderReader
{
public:
   OrderReader(Stream& source, S32 fileVersion) : stream(source), version(fileVersion) {}

   bool ok() const { return !mFailed; }
   void point(Point2F& value)
   {
      if (mFailed)
         return;
      Point2F read;
      if (check(readFinitePoint(stream, read.x, read.y)))
         value = read;
   }
   void f32(F32& value)
   {
      if (mFailed)
         return;
      F32 read = 0.0f;
      if (check(readFiniteF32(stream, read)))
         value = read;
   }
   void s32(S32& value)
   {
      if (mFailed)
         return;
      S32 read = 0;
      if (check(readS32(stream, read)))
         value = read;
   }
   void flag(bool& value)
   {
      if (mFailed)
         return;
      bool read = false;
      if (check(readFlag(stream, read)))
         value = read;
   }
   void name(StringTableEntry& value)
   {
      if (mFailed)
         return;
      StringTableEntry read = nullptr;
      if (check(readName(stream, read)))
         value = read;
   }
   void gambitAreas(GambitAreaList& value)
   {
      if (mFailed)
         return;
      check(value.read(stream));
   }
   /// The one byte older files carry after some points, read and dropped.
   void skipByte()
   {
      if (mFailed)
         return;
      U8 ignored = 0;
      check(readU8(stream, ignored));
   }

   Stream& stream;
   const S32 version;

private:
   bool check(bool succeeded)
   {
      mFailed = !succeeded;
      return succeeded;
   }

   bool mFailed = false;
};
