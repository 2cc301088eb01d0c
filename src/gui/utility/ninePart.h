#pragma once

// NinePart: a skin image cut into pieces (four corners, four edges and a centre) that controls draw
// around and inside any rectangle with crisp corners; an image of exactly three pieces draws as a
// bar with two caps. The pieces come from the texture atlas of profile bitmaps when the image was
// packed there, else from the image itself, cut along the separator colour. Each image path has one
// NinePart in a process-wide cache, which shutdown clears. Main thread only.

#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mRect.h"

class GBitmap;
class GuiControlProfile;
struct TextureAtlasImage;

class NinePart
{
public:
   /// The cached NinePart of the path, made on first request. Never null.
   static NinePart* find(const char* path);
   /// Deletes every cached NinePart.
   static void clearCache();

   explicit NinePart(const char* path);

   /// The number of pieces, cutting the image when none are known yet.
   S32 constructBitmapArray();
   /// Fills the pieces from the atlas; false when the atlas is absent or has no piece of the image.
   bool loadFromAtlas();
   /// Draws the image into 'bounds'; 'clip', when not all zero, becomes the clip rectangle. The
   /// centre is stretched when asked or when the atlas marks it solid, else tiled.
   void render(GuiControlProfile* profile, const RectI& bounds, const RectI& clip, bool stretchCenter,
               F32 alpha, bool keepModulation);
   /// Appends the image's pieces to the packer's lists (once per image).
   void collectAtlasPieces(Vector<TextureAtlasImage*>& pieces, Vector<GBitmap*>& bitmaps, S32 solidSize);

   StringTableEntry name() const { return mName; }
   const Vector<RectI>& rects() const { return mRects; }
   GFXTextureObject* texture() const { return mTexture; }
   bool isThreePart() const { return mIsThreePart; }
   bool hasSolidCenter() const { return mSolidCenter; }

private:
   StringTableEntry mName;
   GFXTexHandle mTexture;
   Vector<RectI> mRects;
   bool mIsThreePart = false;
   bool mSolidCenter = false;
   bool mFromAtlas = false;
};
