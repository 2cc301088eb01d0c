/*
 * Collects the glyphs of one text run into a batch per font sheet and turns them into textured
 * quads. queueChar files visible glyphs and moves the caller's pen; render builds one vertex
 * array, sheet by sheet, which is either clipped and handed to the draw utility's queue or
 * uploaded and drawn at once. Batches live in a chunk allocator and stay valid until the next
 * init. The font is held by a plain pointer, so it must outlive the run.
 */
#include "gfx/gFontRenderBatcher.h"

#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxStructs.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "math/mMatrix.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
const S32 StorageBlockBytes = 8096;
}

FontRenderBatcher::FontRenderBatcher() : mStorage(StorageBlockBytes)
{
   GFXRenderStateDesc desc;
   // Ordinary transparency: with a source alpha of 0.25, a quarter of the text colour is added to
   // three quarters of what is already there.
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.setCulling(GFXCullNone);
   desc.setDepthTest(false, false);
   desc.samplersDefined = true;
   desc.samplers[0].addressModeU = GFXAddressClamp;
   desc.samplers[0].addressModeV = GFXAddressClamp;
   desc.samplers[0].magFilter = GFXTextureFilterPoint;
   desc.samplers[0].minFilter = GFXTextureFilterPoint;
   // Without a device at construction the state block stays null; it is not requested again later.
   if (GFXDevice* device = GFXDevice::get())
      mStateBlock = device->stateBlockFor(desc);
}

FontRenderBatcher::~FontRenderBatcher()
{
   mStateBlock = nullptr;
}

void FontRenderBatcher::init(GFont* font, U32 length)
{
   // The sheet list points into the storage, so both are emptied together; an entry left behind
   // would point at released memory.
   mSheets.clear();
   mStorage.releaseBlocks(true);
   mFont = font;
   mLength = length;
   mQueued = 0;
}

FontRenderBatcher::SheetBatch* FontRenderBatcher::batchFor(U32 sheet)
{
   if (sheet < mSheets.size() && mSheets[sheet])
      return mSheets[sheet];
   // Sheets can be met in any order, so gaps are filled with null. If the first glyph is on sheet
   // 2, the list becomes null, null, batch, and render skips the nulls.
   while (mSheets.size() <= sheet)
      mSheets.push_back(nullptr);
   // The record array is declared with one element but gets room for the whole run, since all its
   // glyphs may share one sheet. For a length of 10 that is 8 + 12 * 10 = 128 bytes.
   const U32 bytes = U32(offsetof(SheetBatch, chars) + sizeof(CharRecord) * (mLength ? mLength : 1));
   SheetBatch* batch = static_cast<SheetBatch*>(mStorage.allocBytes(bytes));
   // The memory comes raw from the allocator and no constructor runs, so the counters must be set
   // by hand.
   batch->glyphCount = 0;
   batch->startVertex = 0;
   mSheets[sheet] = batch;
   return batch;
}

void FontRenderBatcher::queueChar(UTF16 code, S32& penX, U32 packedColor)
{
   if (!mFont)
      return;
   const GlyphInfo& glyph = mFont->glyphFor(code);
   // The run's buffers hold 'length' glyphs: more would overrun them.
   if (glyph.width != 0 && glyph.height != 0 && glyph.bitmapIndex >= 0 && mQueued < mLength)
   {
      SheetBatch* batch = batchFor(U32(glyph.bitmapIndex));
      CharRecord& record = batch->chars[batch->glyphCount++];
      record.code = code;
      // The pen is stored before it advances: with the pen at 10 and an advance of 7, this glyph
      // is placed at 10 and the next at 17.
      record.x = F32(penX);
      record.color = packedColor;
      mQueued++;
   }
   penX += glyph.xIncrement;
}

void FontRenderBatcher::render(F32 rotation, const Point2F& offset)
{
   GFXDevice* device = GFXDevice::get();
   if (mLength == 0 || !mFont || !device)
      return;

   // NaN counts as a rotation too.
   const bool rotate = !(rotation == 0.0f);
   MatrixF rotationMatrix;
   if (rotate)
      rotationMatrix.set(EulerAnglesF(0.0f, 0.0f, rotation * 3.14159274f / 180.0f));

   // The glyph quads of every sheet, one after the other.
   Vector<GFXVertexPCT> vertices;
   // This is an upper bound, sufficient because queueChar never queues more than mLength glyphs; v
   // counts the vertices really written.
   vertices.setSize(6 * mLength);
   const F32 baseline = F32(mFont->getBaseline());
   const F32 centre = device->pixelCenterOffset();
   const F32 scale = GFont::renderScale();
   U32 v = 0;
   for (U32 i = 0; i < mSheets.size(); i++)
   {
      SheetBatch* batch = mSheets[i];
      if (!batch || batch->glyphCount == 0)
         continue;
      // Both drawing paths below find a sheet's quads through this index.
      batch->startVertex = S32(v);
      // A missing texture gets a size of 1, so that the divisions below stay defined.
      const GFXTexHandle sheet = mFont->sheetTexture(i);
      const F32 sheetW = sheet ? F32(sheet->getWidth()) : 1.0f;
      const F32 sheetH = sheet ? F32(sheet->getHeight()) : 1.0f;
      for (S32 c = 0; c < batch->glyphCount; c++)
      {
         const CharRecord& record = batch->chars[c];
         const GlyphInfo& glyph = mFont->glyphFor(record.code);
         const F32 drawY = baseline + offset.y - F32(glyph.yOrigin);
         const F32 drawX = record.x + offset.x + F32(glyph.xOrigin);
         const F32 left = drawX - centre;
         const F32 top = drawY - centre;
         const F32 right = left + F32(glyph.width) * scale;
         const F32 bottom = top + F32(glyph.height) * scale;
         // Pixels on the sheet become fractions of it: offset 64 and width 16 on a sheet 256 wide
         // give 0.25 to 0.3125. The render scale is left out, as it only stretches the quad on
         // screen.
         const F32 texLeft = F32(glyph.xOffset) / sheetW;
         const F32 texRight = F32(glyph.xOffset + glyph.width) / sheetW;
         const F32 texTop = F32(glyph.yOffset) / sheetH;
         const F32 texBottom = F32(glyph.yOffset + glyph.height) / sheetH;
         const F32 corners[6][4] = {
             {left, top, texLeft, texTop},         {left, bottom, texLeft, texBottom},
             {right, bottom, texRight, texBottom}, {right, bottom, texRight, texBottom},
             {right, top, texRight, texTop},       {left, top, texLeft, texTop}};
         for (const F32* corner : corners)
         {
            GFXVertexPCT& out = vertices[v++];
            Point3F position(corner[0], corner[1], 0.0f);
            if (rotate)
               position = rotationMatrix.mulP(position);
            out.point = position;
            out.color.packed = record.color;
            out.texCoord.set(corner[2], corner[3]);
         }
      }
   }
   // A run made up only of glyphs without pixels, such as spaces, ends here.
   if (v == 0)
      return;
   const U32 shaderKind = device->adapterKind() == OpenGL ? 6 : 3;

   // Unrotated text waits in the draw utility's queue, a run per sheet, its glyph quads cut to the
   // clip rectangle (at whole pixels, so the same pixels and texels are drawn).
   GFXDrawUtil* draw = rotate ? nullptr : device->drawUtilOnDemand();
   if (draw && draw->canQueue(RectI(0, 0, 0, 0), false))
   {
      const RectI& clip = device->currentClipRect();
      const F32 clipLeft = F32(clip.point.x), clipTop = F32(clip.point.y);
      const F32 clipRight = F32(clip.point.x + clip.extent.x), clipBottom = F32(clip.point.y + clip.extent.y);
      Vector<GFXVertexPCT> kept;
      for (U32 i = 0; i < mSheets.size(); i++)
      {
         SheetBatch* batch = mSheets[i];
         if (!batch || batch->glyphCount == 0)
            continue;
         kept.clear();
         for (S32 c = 0; c < batch->glyphCount; c++)
         {
            const GFXVertexPCT* quad = vertices.address() + batch->startVertex + 6 * c;
            // Corners: 0 top left, 2 bottom right.
            const F32 l = quad[0].point.x, t = quad[0].point.y, r = quad[2].point.x, b = quad[2].point.y;
            // Quads wholly inside the clip rectangle are copied unchanged.
            if (l >= clipLeft && t >= clipTop && r <= clipRight && b <= clipBottom)
            {
               for (U32 k = 0; k < 6; k++)
                  kept.push_back(quad[k]);
               continue;
            }
            const F32 nl = std::max(l, clipLeft), nr = std::min(r, clipRight);
            const F32 nt = std::max(t, clipTop), nb = std::min(b, clipBottom);
            // Quads that lie outside or merely touch the edge have no area left and are dropped.
            // The negated test also drops NaN coordinates.
            if (!(nl < nr && nt < nb))
               continue;
            const F32 u0 = quad[0].texCoord.x, v0 = quad[0].texCoord.y;
            const F32 u1 = quad[2].texCoord.x, v1 = quad[2].texCoord.y;
            // Uncut edges return their exact texture coordinate; cut ones are interpolated. A quad
            // from 10 to 20 with u from 0.25 to 0.5, cut at 14, starts at 0.25 + 0.4 * 0.25 =
            // 0.35.
            auto u = [&](F32 x) { return x == l ? u0 : x == r ? u1 : u0 + (x - l) / (r - l) * (u1 - u0); };
            auto w = [&](F32 y) { return y == t ? v0 : y == b ? v1 : v0 + (y - t) / (b - t) * (v1 - v0); };
            const F32 corners[6][2] = {{nl, nt}, {nl, nb}, {nr, nb}, {nr, nb}, {nr, nt}, {nl, nt}};
            for (U32 k = 0; k < 6; k++)
            {
               GFXVertexPCT out = quad[k];
               out.point.set(corners[k][0], corners[k][1], 0.0f);
               out.texCoord.set(u(corners[k][0]), w(corners[k][1]));
               kept.push_back(out);
            }
         }
         if (!kept.empty())
            draw->queueTriangles(mStateBlock, shaderKind, mFont->sheetTexture(i), kept.address(),
                                 kept.size());
      }
      return;
   }

   device->beginDebugEvent(ColorI(0, 255, 0, 255), "FontRenderBatcher_render");
   device->applyStateBlock(mStateBlock);
   device->useGenericShader(2);
   for (U32 stage = 0; stage < device->samplerCount(); stage++)
      device->bindTexture(stage, nullptr);
   GFXVertBufferRef buffer;
   buffer.allocate(device, v, GFXVertexPCT::format(), sizeof(GFXVertexPCT), GFXBufferKindVolatile);
   void* memory = nullptr;
   if (buffer)
      buffer->lock(0, v, &memory);
   // If the allocation or the lock fails, memory stays null and drawing is skipped, but the debug
   // event is still closed.
   if (memory)
   {
      std::memcpy(memory, vertices.address(), v * sizeof(GFXVertexPCT));
      buffer->unlock();
      device->bindVertexBuffer(buffer);
      device->useGenericShader(shaderKind);
      for (U32 i = 0; i < mSheets.size(); i++)
      {
         SheetBatch* batch = mSheets[i];
         if (!batch || batch->glyphCount == 0)
            continue;
         device->bindTexture(0, mFont->sheetTexture(i));
         // Two triangles per glyph: 3 glyphs draw 6 triangles from 18 vertices.
         device->drawPrims(GFXTriangleList, U32(batch->startVertex), U32(2 * batch->glyphCount));
      }
   }
   buffer = nullptr;
   device->endDebugEvent();
}
