/*
 * Keeps one shared copy of the GUI profile atlas index, loaded by the first profileAtlas call and
 * dropped by release. Pointers handed out earlier are invalid after release.
 */
#include "gui/utility/textureAtlasCache.h"

#include "core/stream/fileStream.h"
#include "gui/utility/ninePart.h"
#include "gui/utility/textureAtlas.h"

#include <memory>

namespace
{
std::unique_ptr<TextureAtlas> sProfileAtlas;
bool sTried = false;

const char* const kIndexPath = "art/gui/profileBitmaps.tai";
} // namespace

bool TextureAtlasCache::smEnabled = true;

const TextureAtlas* TextureAtlasCache::profileAtlas()
{
   if (sTried)
      return sProfileAtlas.get();
   // Set before opening, so a missing file is not looked for again at each call.
   sTried = true;
   std::unique_ptr<FileStream> stream(FileStream::openNew(kIndexPath, Korvex::FS::File::Read));
   if (!stream)
      return nullptr;
   sProfileAtlas = std::make_unique<TextureAtlas>();
   TextureAtlas::read(*sProfileAtlas, *stream);
   return sProfileAtlas.get();
}

void TextureAtlasCache::release()
{
   // Nine-part images hold pieces and textures of the atlas they were cut from.
   NinePart::clearCache();
   sProfileAtlas.reset();
   sTried = false;
}
