// The image-format table's entries, registered in one fixed order so that the table, and with it
// the search order of GBitmap::findFile, is the same in every build:
// PNG (100), JPEG (50), then TGA, MNG, GIF and BMP (0, the latest registration first).

#include "gfx/bitmap/gBitmap.h"
#include "gfx/bitmap/loaders/imageLoaders.h"

#include <initializer_list>

namespace
{
bool writeBMPFile(GBitmap* bitmap, Stream& stream, U32)
{
   return bitmap->writeMSBmp(stream);
}

bool writeTGAFile(GBitmap* bitmap, Stream& stream, U32)
{
   return bitmap->writeTGA(stream);
}

void add(U32 priority, std::initializer_list<const char*> extensions, GBitmap::Registration::ReadFunc reader,
         GBitmap::Registration::WriteFunc writer, U32 defaultCompression)
{
   GBitmap::Registration registration;
   registration.priority = priority;
   for (const char* extension : extensions)
      registration.extensions.push_back(extension);
   registration.readFunc = reader;
   registration.writeFunc = writer;
   registration.defaultCompression = defaultCompression;
   GBitmap::registerFormat(registration);
}

struct RegisterImageFormats
{
   RegisterImageFormats()
   {
      // GIF and MNG files are read only: no writer, so writing them answers false.
      add(0, {"bmp"}, readBMP, writeBMPFile, 0);
      add(0, {"gif"}, readGIF, nullptr, 0);
      add(50, {"jpeg", "jpg"}, readJPEG, writeJPEG, 0);
      add(0, {"jng", "mng"}, readMNG, nullptr, 0);
      add(100, {"png"}, readPNG, writePNG, 6);
      add(0, {"tga"}, readTGA, writeTGAFile, 0);
   }
} gRegisterImageFormats;
} // namespace
