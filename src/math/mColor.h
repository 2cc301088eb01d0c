/*
 * Defines plain value types for colours, one in floats and one in bytes, and a few float
 * constants. The types do no conversion or limiting of their own: a ColorF keeps channels outside
 * 0..1 as given, and mColorToBytes makes the step from floats to bytes.
 */
#pragma once

// Colours: four floats (ColorF) or four bytes (ColorI) in the order red, green, blue, alpha.

#include "platform/types.h"

struct ColorF
{
   F32 red;
   F32 green;
   F32 blue;
   F32 alpha;

   // Transparent black: alpha starts at 0 here, but is 1 when the other constructor gets only red,
   // green and blue.
   constexpr ColorF() : red(0.0f), green(0.0f), blue(0.0f), alpha(0.0f) {}
   constexpr ColorF(F32 r, F32 g, F32 b, F32 a = 1.0f) : red(r), green(g), blue(b), alpha(a) {}

   void set(F32 r, F32 g, F32 b, F32 a = 1.0f)
   {
      red = r;
      green = g;
      blue = b;
      alpha = a;
   }
   // Compares exactly, with no tolerance, so a colour with a NaN channel is not equal even to
   // itself.
   bool operator==(const ColorF& c) const
   {
      return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
   }
   bool operator!=(const ColorF& c) const { return !(*this == c); }
};

/// The plain opaque colours debug drawing uses.
namespace Colours
{
inline constexpr ColorF kWhite(1.0f, 1.0f, 1.0f, 1.0f);
inline constexpr ColorF kBlack(0.0f, 0.0f, 0.0f, 1.0f);
inline constexpr ColorF kRed(1.0f, 0.0f, 0.0f, 1.0f);
inline constexpr ColorF kGreen(0.0f, 1.0f, 0.0f, 1.0f);
inline constexpr ColorF kBlue(0.0f, 0.0f, 1.0f, 1.0f);
} // namespace Colours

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
