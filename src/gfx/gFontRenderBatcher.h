#pragma once

// FontRenderBatcher: draws one run of text in as few draw calls as possible. Queued glyphs are
// sorted by the font sheet they live on; render writes six vertices per visible glyph into one
// volatile buffer and draws one triangle list per sheet. The draw utility owns one and, per run,
// calls init with the run's length, queueChar per character, then render.

#include "core/util/dataChunker.h"
#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "math/mPoint2.h"

class GFont;
class GFXStateBlock;

class FontRenderBatcher
{
public:
   FontRenderBatcher();
   ~FontRenderBatcher();
   FontRenderBatcher(const FontRenderBatcher&) = delete;
   FontRenderBatcher& operator=(const FontRenderBatcher&) = delete;

   /// Starts a run of at most 'length' visible glyphs of the font.
   void init(GFont* font, U32 length);
   /// Queues the character at the pen and advances the pen by its advance. Glyphs without pixels
   /// only advance; visible glyphs beyond the announced length are dropped.
   void queueChar(UTF16 code, S32& penX, U32 packedColor);
   /// Draws the run at the offset, rotated by 'rotation' degrees about the origin.
   void render(F32 rotation, const Point2F& offset);

private:
   struct CharRecord
   {
      U32 code;
      F32 x;
      U32 color;
   };
   struct SheetBatch
   {
      S32 glyphCount;
      S32 startVertex;
      CharRecord chars[1];
   };

   SheetBatch* batchFor(U32 sheet);

   DataChunker mStorage;
   Vector<SheetBatch*> mSheets;
   GFont* mFont = nullptr;
   U32 mLength = 0;
   U32 mQueued = 0;
   StrongRefPtr<GFXStateBlock> mStateBlock;
};
