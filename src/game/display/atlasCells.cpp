/*
 * Reads a texture atlas from its index file and turns an entry's pixel rectangle into fractions of
 * the atlas size.
 */
#include "game/display/atlasCells.h"

#include "core/stream/fileStream.h"
#include "core/util/path.h"
#include "core/util/str.h"
#include "gui/utility/textureAtlas.h"

std::unique_ptr<TextureAtlas> loadTaiAtlas(const String& path)
{
   if (Korvex::Path(path).extensionPart() != String("tai"))
      return nullptr;
   FileStream stream;
   if (!stream.openPath(path.chars(), Korvex::FS::File::Read))
      return nullptr;
   auto atlas = std::make_unique<TextureAtlas>();
   TextureAtlas::read(*atlas, stream);
   return atlas;
}

void atlasCellRect(const TextureAtlas* atlas, S32 entry, F32& u, F32& v, F32& du, F32& dv)
{
   u = v = 0.0f;
   du = dv = 1.0f;
   if (!atlas || entry < 0 || U32(entry) >= atlas->entries.size() || atlas->width <= 0.0f ||
       atlas->height <= 0.0f)
      return;
   const TextureAtlasEntry& cell = atlas->entries[U32(entry)];
   // In an atlas 256 wide and 128 high, a cell at (64, 32) of 32 by 32 gives u 0.25, v 0.25, du
   // 0.125, dv 0.25.
   u = F32(cell.x) / atlas->width;
   v = F32(cell.y) / atlas->height;
   du = F32(cell.width) / atlas->width;
   dv = F32(cell.height) / atlas->height;
}
