// MNG and JNG files through libmng (read only). libmng draws the first frame into the bitmap's
// rows; the header callback chooses the canvas style and allocates the bitmap. Grey images come
// out as A8 bitmaps holding the grey value.

#include "core/stream/stream.h"
#include "core/util/consoleSeam.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/bitmap/loaders/imageLoaders.h"
#include "platform/platformDlibrary.h"

#include <libmng.h>

#include <cstdlib>

namespace
{
/// libmng (with the colour-management library it brings), opened at the first MNG or JNG file read
/// rather than linked: a run that reads none never loads it.
#define KORVEX_MNG_FUNCTIONS(X)                                                                              \
   X(mng_cleanup)                                                                                            \
   X(mng_get_alphadepth)                                                                                     \
   X(mng_get_colortype)                                                                                      \
   X(mng_get_sigtype)                                                                                        \
   X(mng_get_userdata)                                                                                       \
   X(mng_initialize)                                                                                         \
   X(mng_readdisplay)                                                                                        \
   X(mng_set_canvasstyle)                                                                                    \
   X(mng_setcb_closestream)                                                                                  \
   X(mng_setcb_errorproc)                                                                                    \
   X(mng_setcb_getcanvasline)                                                                                \
   X(mng_setcb_gettickcount)                                                                                 \
   X(mng_setcb_openstream)                                                                                   \
   X(mng_setcb_processheader)                                                                                \
   X(mng_setcb_readdata)                                                                                     \
   X(mng_setcb_refresh)                                                                                      \
   X(mng_setcb_settimer)

KORVEX_LIBRARY_TABLE(MngLibrary, KORVEX_MNG_FUNCTIONS)
KORVEX_REQUIRED_LIBRARY(MngLibrary, KORVEX_MNG_FUNCTIONS, mng, "libmng.so.1")

struct MngRead
{
   Stream* stream;
   GBitmap* bitmap;
   bool failed;
   bool grey;
};

MngRead& readOf(mng_handle handle)
{
   return *static_cast<MngRead*>(mng().mng_get_userdata(handle));
}

// libmng asks for zero-filled memory. Its buffers grow with the images inside the file, so a
// single request above the bitmap limit is refused and the read fails.
mng_ptr MNG_DECL mngAlloc(mng_size_t length)
{
   if (U64(length) > GBitmap::getAllocationLimit())
      return nullptr;
   return std::calloc(1, length);
}

void MNG_DECL mngFree(mng_ptr memory, mng_size_t)
{
   std::free(memory);
}

mng_bool MNG_DECL mngError(mng_handle handle, mng_int32, mng_int8, mng_chunkid, mng_uint32, mng_int32,
                           mng_int32, mng_pchar text)
{
   Con::errorPrintf("Error reading MNG file:\n %s", text ? text : "");
   readOf(handle).failed = true;
   return MNG_FALSE;
}

mng_bool MNG_DECL mngOpenStream(mng_handle)
{
   return MNG_TRUE;
}

mng_bool MNG_DECL mngCloseStream(mng_handle)
{
   return MNG_TRUE;
}

mng_bool MNG_DECL mngReadData(mng_handle handle, mng_ptr buffer, mng_uint32 length, mng_uint32p read)
{
   *read = imageStreamRead(*readOf(handle).stream, buffer, length);
   return MNG_TRUE;
}

mng_bool MNG_DECL mngProcessHeader(mng_handle handle, mng_uint32 width, mng_uint32 height)
{
   MngRead& read = readOf(handle);
   // An MNG stream's header comes before any image, so its colour type is not known yet (it
   // reads as grey); only whether alpha is needed is. It is drawn as colour.
   const bool mngStream = mng().mng_get_sigtype(handle) == mng_it_mng;
   const mng_uint8 colorType = mngStream ? mng_uint8(MNG_COLORTYPE_RGB) : mng().mng_get_colortype(handle);
   const bool alpha = mng().mng_get_alphadepth(handle) != 0;
   GFXFormat format;
   mng_uint32 style;
   switch (colorType)
   {
   case MNG_COLORTYPE_INDEXED:
   case MNG_COLORTYPE_RGB:
   case MNG_COLORTYPE_JPEGCOLOR:
      format = alpha ? GFXFormatR8G8B8A8 : GFXFormatR8G8B8;
      style = alpha ? MNG_CANVAS_RGBA8 : MNG_CANVAS_RGB8;
      break;
   case MNG_COLORTYPE_GRAY:
   case MNG_COLORTYPE_JPEGGRAY:
      format = GFXFormatR8G8B8;
      style = MNG_CANVAS_RGB8;
      read.grey = true;
      break;
   case MNG_COLORTYPE_RGBA:
   case MNG_COLORTYPE_JPEGCOLORA:
      format = GFXFormatR8G8B8A8;
      style = MNG_CANVAS_RGBA8;
      break;
   default:
      Con::errorPrintf("Unknown color format in bitmap MNG Loading");
      return MNG_FALSE;
   }
   // The canvas is the bitmap: a second header must not resize it under libmng's feet.
   if (read.bitmap->getBits() ||
       !GBitmap::checkAllocation(width, height, GBitmap::bytesPerPixelOf(format), "readMNG"))
      return MNG_FALSE;
   mng().mng_set_canvasstyle(handle, style);
   return read.bitmap->allocatePixels(width, height, false, format) ? MNG_TRUE : MNG_FALSE;
}

mng_ptr MNG_DECL mngCanvasLine(mng_handle handle, mng_uint32 line)
{
   GBitmap* bitmap = readOf(handle).bitmap;
   if (!bitmap->getBits())
      return nullptr;
   return bitmap->getAddress(0, S32(line < bitmap->getHeight() ? line : bitmap->getHeight() - 1));
}

mng_bool MNG_DECL mngRefresh(mng_handle, mng_uint32, mng_uint32, mng_uint32, mng_uint32)
{
   return MNG_TRUE;
}

mng_uint32 MNG_DECL mngTickCount(mng_handle)
{
   return 0;
}

mng_bool MNG_DECL mngSetTimer(mng_handle, mng_uint32)
{
   return MNG_TRUE;
}

/// The displayed grey image as one byte a pixel: the red channel of each pixel. The bytes are
/// packed to the front in place, and the smaller allocation keeps them.
void reduceToGrey(GBitmap* bitmap)
{
   const U32 pixels = bitmap->getWidth() * bitmap->getHeight();
   U8* bits = bitmap->getBits();
   for (U32 i = 0; i < pixels; i++)
      bits[i] = bits[i * 3];
   bitmap->allocatePixels(bitmap->getWidth(), bitmap->getHeight(), false, GFXFormatA8);
}
} // namespace

bool readMNG(Stream& stream, GBitmap* bitmap)
{
   MngRead read = {&stream, bitmap, false, false};
   bitmap->deallocate();
   mng_handle handle = mng().mng_initialize(&read, mngAlloc, mngFree, MNG_NULL);
   if (handle == MNG_NULL)
      return false;
   mng().mng_setcb_errorproc(handle, mngError);
   mng().mng_setcb_openstream(handle, mngOpenStream);
   mng().mng_setcb_closestream(handle, mngCloseStream);
   mng().mng_setcb_readdata(handle, mngReadData);
   mng().mng_setcb_processheader(handle, mngProcessHeader);
   mng().mng_setcb_getcanvasline(handle, mngCanvasLine);
   mng().mng_setcb_refresh(handle, mngRefresh);
   mng().mng_setcb_gettickcount(handle, mngTickCount);
   mng().mng_setcb_settimer(handle, mngSetTimer);

   const mng_retcode result = mng().mng_readdisplay(handle);
   mng().mng_cleanup(&handle);
   const bool drawn = result == MNG_NOERROR || result == MNG_NEEDTIMERWAIT || result == MNG_NEEDSECTIONWAIT;
   if (read.failed || !drawn || !bitmap->getBits())
      return false;
   if (read.grey)
      reduceToGrey(bitmap);
   bitmap->checkForTransparency();
   return true;
}

#undef KORVEX_MNG_FUNCTIONS
