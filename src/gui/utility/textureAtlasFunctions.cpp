// The script face of texture atlases: packing listed image files, or the cells of every GUI
// profile's bitmap array and nine-part images, into an atlas and its index, and writing every image
// of an atlas back out as its own PNG.

#include "console/console.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/stream/fileStream.h"
#include "core/util/path.h"
#include "gfx/bitmap/gBitmap.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/textureAtlas.h"
#include "platform/platformFilePaths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
/// Frees the records when packing is done.
struct ImageList
{
   // Runs on every way out of the console functions, including when packing fails; each record
   // then deletes its own bitmap.
   ~ImageList()
   {
      for (TextureAtlasImage* image : images)
         delete image;
   }
   Vector<TextureAtlasImage*> images;
};

// Adds one file to the list with its cell size already worked out; a file that does not load is
// reported and left out, and the rest are still packed.
void addImageFile(ImageList& list, const std::string& piece, S32 border, S32 alignment)
{
   Resource<GBitmap> loaded = GBitmap::load(Korvex::Path(piece.c_str()));
   if (!loaded.getPointer())
   {
      Con::errorPrintf("Skipping image %s!!", piece.c_str());
      return;
   }
   Con::normalPrintf("Packing image %s", piece.c_str());
   TextureAtlasImage* image = new TextureAtlasImage();
   // Taken before the record is appended, so it equals the record's position, by which the packer
   // looks images up.
   image->index = S32(list.images.size());
   image->name = gInternTable->intern(piece.c_str());
   image->width = loaded->getWidth() ? S32(loaded->getWidth()) : 1;
   image->height = loaded->getHeight() ? S32(loaded->getHeight()) : 1;
   // The record deletes its bitmap, so it needs a copy of its own rather than the one the resource
   // holds.
   image->bitmap = new GBitmap(*loaded.getPointer());
   image->packedWidth = TextureAtlasPacker::packedSide(image->width, border, alignment);
   image->packedHeight = TextureAtlasPacker::packedSide(image->height, border, alignment);
   list.images.push_back(image);
}
} // namespace

// Arguments are the index path, the image path, the border, the alignment and the list of image
// files.
ConsoleFunction(packTextureAtlas, void, 6, 6, "")
{
   const S32 border = S32(std::strtol(argv[3], nullptr, 10));
   const S32 alignment = S32(std::strtol(argv[4], nullptr, 10));
   if (!TextureAtlasPacker::checkPackingArguments(border, alignment, "packTextureAtlas"))
      return;
   ImageList list;
   std::string piece;
   // Line ends, tabs and semicolons separate the files, and the end of the text closes the last
   // one. Empty pieces are skipped, so "a.png;;b.png" names two files. Blanks do not separate.
   for (const char* c = argv[5];; c++)
   {
      if (*c && !std::strchr("\r\n\t;", *c))
      {
         piece += *c;
         continue;
      }
      if (!piece.empty())
         addImageFile(list, piece, border, alignment);
      piece.clear();
      if (!*c)
         break;
   }
   TextureAtlasPacker::packAndWrite(list.images, border, argv[1], argv[2]);
}

// Arguments are the border, the alignment and an optional solid size, 8 when not given, which is
// handed to each profile.
ConsoleFunction(packTextureAtlasFromGuiProfiles, void, 3, 4, "")
{
   const S32 border = S32(std::strtol(argv[1], nullptr, 10));
   const S32 alignment = S32(std::strtol(argv[2], nullptr, 10));
   const S32 solidSize = argc > 3 ? S32(std::strtol(argv[3], nullptr, 10)) : 8;
   if (!TextureAtlasPacker::checkPackingArguments(border, alignment, "packTextureAtlasFromGuiProfiles"))
      return;
   ImageList list;
   Vector<GBitmap*> bitmaps;
   SimSet* profiles = Sim::getGuiDataGroup();
   // Collecting loads images, which can add objects to the group: walk by index.
   for (U32 i = 0; i < profiles->size(); i++)
   {
      // The group may hold objects of other types; the cast gives null for those.
      GuiControlProfile* profile = dynamic_cast<GuiControlProfile*>(profiles->at(i));
      // A profile adds its bitmap's cells and its nine-part images' pieces, each image once.
      if (profile)
         profile->collectAtlasPieces(list.images, bitmaps, solidSize);
   }
   // The profiles are not told the border or alignment, so the cell sizes are filled in here,
   // before packing reads them.
   for (TextureAtlasImage* image : list.images)
   {
      image->packedWidth = TextureAtlasPacker::packedSide(image->width, border, alignment);
      image->packedHeight = TextureAtlasPacker::packedSide(image->height, border, alignment);
   }
   // This is the index path that TextureAtlasCache opens.
   TextureAtlasPacker::packAndWrite(list.images, border, "art/gui/profileBitmaps.tai",
                                    "art/gui/profileBitmaps.png");
}

// Arguments are the index path and the atlas image path. The PNG files go to the preferences
// folder, or to the current folder when there is none.
ConsoleFunction(unpackTextureAtlas, void, 3, 3, "")
{
   TextureAtlas atlas;
   {
      // The inner block closes the index file before the image is loaded.
      std::unique_ptr<FileStream> index(FileStream::openNew(argv[1], Korvex::FS::File::Read));
      if (!index)
         return;
      TextureAtlas::read(atlas, *index);
   }
   Resource<GBitmap> image = GBitmap::load(Korvex::Path(argv[2]));
   if (!image.getPointer())
      return;
   const char* folder = getPrefsPath();
   for (const TextureAtlasEntry& entry : atlas.entries)
   {
      Con::normalPrintf("Img: %s %ux%u", entry.name, U32(entry.width), U32(entry.height));
      // An entry may have a width or height of 0; the bitmap still gets at least one pixel each
      // way, while the loops below copy nothing.
      GBitmap bits(entry.width ? entry.width : 1, entry.height ? entry.height : 1, false, GFXFormatR8G8B8A8);
      for (U32 y = 0; y < entry.height; y++)
         for (U32 x = 0; x < entry.width; x++)
         {
            ColorI colour;
            if (image->readPixel(entry.x + x, entry.y + y, colour))
               bits.writePixel(x, y, colour);
         }
      // A name without "/" is written under its whole name.
      const char* slash = std::strrchr(entry.name, '/');
      // Only the part after the last "/" is kept: "art/gui/button" becomes "button.png" directly
      // in the folder.
      const std::string path =
          std::string(folder ? folder : ".") + "/" + (slash ? slash + 1 : entry.name) + ".png";
      std::unique_ptr<FileStream> out(FileStream::openNew(path.c_str(), Korvex::FS::File::Write));
      if (out)
         bits.writeBitmap("png", *out);
   }
}
