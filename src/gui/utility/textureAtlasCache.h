#pragma once

// The texture atlas cache of the GUI profile bitmaps ("art/gui/profileBitmaps.tai"). Nothing is
// cached before the GUI's profiles load their bitmaps, so the release at shutdown has nothing to
// free; the GUI's utility controls replace this file.

class TextureAtlasCache
{
public:
   /// Releases the cached atlas and its textures.
   static void release();
};
