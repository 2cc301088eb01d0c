#pragma once

// The texture atlas of the GUI profile bitmaps: the index "art/gui/profileBitmaps.tai" that the
// atlas packer writes beside the packed image "art/gui/profileBitmaps". Profiles and nine-part
// images read it once, on their first look, while "$Gui::enableTextureAtlas" is set; release forgets
// it (shutdown, and after a new atlas was written).

class TextureAtlas;

class TextureAtlasCache
{
public:
   /// The index, read on first use; null when it is missing or unreadable (not retried until release).
   static const TextureAtlas* profileAtlas();
   /// Whether profiles and nine-part images look into the atlas; bound to "$Gui::enableTextureAtlas".
   static bool smEnabled;
   /// Frees the index, forgets a failed read and clears the nine-part images cut from it.
   static void release();
};
