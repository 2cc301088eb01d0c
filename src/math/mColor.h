#pragma once

// Colours: four floats (ColorF) or four bytes (ColorI) in the order red, green, blue, alpha.

#include "platform/types.h"

struct ColorF
{
   F32 red;
   F32 green;
   F32 blue;
   F32 alpha;

   constexpr ColorF() : red(0.0f), green(0.0f), blue(0.0f), alpha(0.0f) {}
   constexpr ColorF(F32 r, F32 g, F32 b, F32 a = 1.0f) : red(r), green(g), blue(b), alpha(a) {}

   void set(F32 r, F32 g, F32 b, F32 a = 1.0f)
   {
      red = r;
      green = g;
      blue = b;
      alpha = a;
   }
   bool operator==(const ColorF& c) const
   {
      return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
   }
   bool operator!=(const ColorF& c) const { return !(*this == c); }
};

struct ColorI
{
   U8 red;
   U8 green;
   U8 blue;
   U8 alpha;

   constexpr ColorI() : red(0), green(0), blue(0), alpha(0) {}
   constexpr ColorI(U8 r, U8 g, U8 b, U8 a = 255) : red(r), green(g), blue(b), alpha(a) {}

   void set(U8 r, U8 g, U8 b, U8 a = 255)
   {
      red = r;
      green = g;
      blue = b;
      alpha = a;
   }
   bool operator==(const ColorI& c) const
   {
      return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
   }
   bool operator!=(const ColorI& c) const { return !(*this == c); }
};
