/*
 * Owns the kept bitmap: deletes it when replaced, never when set again.
 */
#include "gfx/gfxTextureObject.h"

#include "gfx/bitmap/gBitmap.h"

GFXTextureObject::~GFXTextureObject()
{
   delete mBitmap;
}

void GFXTextureObject::setKeptBitmap(GBitmap* bitmap)
{
   if (bitmap == mBitmap)
      return;
   delete mBitmap;
   mBitmap = bitmap;
}
