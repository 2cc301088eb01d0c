#pragma once

// Channel reordering for pixel data: output channel i of each pixel is input channel map[i]. The
// bitmap and texture code converts between colour orders with the global instances below.

#include "platform/types.h"

#include <cstring>

template<class T, dsize_t N> class Swizzle
{
public:
   /// 'map' gives, for each output channel, the input channel it is taken from.
   explicit constexpr Swizzle(const dsize_t (&map)[N])
   {
      for (dsize_t i = 0; i < N; i++)
         mMap[i] = map[i];
   }
   virtual ~Swizzle() = default;

   /// Reorders the channels of every whole pixel in 'size' bytes; a partial pixel at the end is left
   /// as it is.
   virtual void inPlace(void* memory, dsize_t size) const
   {
      T* pixel = static_cast<T*>(memory);
      for (dsize_t p = 0; p < pixelCount(size); p++, pixel += N)
      {
         T original[N];
         std::memcpy(original, pixel, sizeof(original));
         swizzlePixel(pixel, original);
      }
   }

   /// Writes the reordered channels of every whole pixel of 'source' ('size' bytes) to
   /// 'destination'; nothing is written for a partial pixel at the end.
   virtual void toBuffer(void* destination, const void* source, dsize_t size) const
   {
      T* out = static_cast<T*>(destination);
      const T* in = static_cast<const T*>(source);
      for (dsize_t p = 0; p < pixelCount(size); p++, out += N, in += N)
         swizzlePixel(out, in);
   }

protected:
   /// The identity map, for subclasses that do their own reordering.
   constexpr Swizzle()
   {
      for (dsize_t i = 0; i < N; i++)
         mMap[i] = i;
   }

   static constexpr dsize_t pixelCount(dsize_t size) { return size / (sizeof(T) * N); }

private:
   void swizzlePixel(T* out, const T* in) const
   {
      for (dsize_t i = 0; i < N; i++)
         out[i] = in[mMap[i]];
   }

   dsize_t mMap[N];
};

/// Copies pixels without reordering and leaves data reordered in place untouched.
template<class T, dsize_t N> class NullSwizzle : public Swizzle<T, N>
{
public:
   constexpr NullSwizzle() = default;

   void inPlace(void*, dsize_t) const override {}
   void toBuffer(void* destination, const void* source, dsize_t size) const override
   {
      std::memcpy(destination, source, Swizzle<T, N>::pixelCount(size) * sizeof(T) * N);
   }
};

extern Swizzle<U8, 4> SwizzleBGRA;
extern Swizzle<U8, 4> SwizzleARGB;
extern Swizzle<U8, 4> SwizzleRGBA;
extern Swizzle<U8, 4> SwizzleABGR;
extern Swizzle<U8, 3> SwizzleBGR;
extern Swizzle<U8, 3> SwizzleRGB;
extern NullSwizzle<U8, 4> SwizzleNull;
