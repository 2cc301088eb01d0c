#include "gfx/gFontRenderBatcher.h"

#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxStructs.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "math/mMatrix.h"

#include <cstddef>

namespace
{
const S32 StorageBlockBytes = 8096;
}

FontRenderBatcher::FontRenderBatcher() : mStorage(StorageBlockBytes)
{
   GFXRenderStateDesc desc;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.setCulling(GFXCullNone);
   desc.setDepthTest(false, false);
   desc.samplersDefined = true;
   desc.samplers[0].addressModeU = GFXAddressClamp;
   desc.samplers[0].addressModeV = GFXAddressClamp;
   desc.samplers[0].magFilter = GFXTextureFilterPoint;
   desc.samplers[0].minFilter = GFXTextureFilterPoint;
   if (GFXDevice* device = GFXDevice::get())
      mStateBlock = device->stateBlockFor(desc);
}

FontRenderBatcher::~FontRenderBatcher()
{
   mStateBlock = nullptr;
}

void FontRenderBatcher::init(GFont* font, U32 length)
{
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
   while (mSheets.size() <= sheet)
      mSheets.push_back(nullptr);
   const U32 bytes = U32(offsetof(SheetBatch, chars) + sizeof(CharRecord) * (mLength ? mLength : 1));
   SheetBatch* batch = static_cast<SheetBatch*>(mStorage.allocBytes(bytes));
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

   device->beginDebugEvent(ColorI(0, 255, 0, 255), "FontRenderBatcher_render");
   device->applyStateBlock(mStateBlock);
   device->useGenericShader(2);
   for (U32 stage = 0; stage < device->samplerCount(); stage++)
      device->bindTexture(stage, nullptr);

   // NaN counts as a rotation too.
   const bool rotate = !(rotation == 0.0f);
   MatrixF rotationMatrix;
   if (rotate)
      rotationMatrix.set(EulerAnglesF(0.0f, 0.0f, rotation * 3.14159274f / 180.0f));

   GFXVertBufferRef buffer;
   buffer.allocate(device, 6 * mLength, GFXVertexPCT::format(), sizeof(GFXVertexPCT), GFXBufferKindVolatile);
   void* memory = nullptr;
   if (buffer)
      buffer->lock(0, 6 * mLength, &memory);
   GFXVertexPCT* vertices = static_cast<GFXVertexPCT*>(memory);

   const F32 baseline = F32(mFont->getBaseline());
   const F32 centre = device->pixelCenterOffset();
   const F32 scale = GFont::renderScale();
   U32 v = 0;
   for (U32 i = 0; i < mSheets.size() && vertices; i++)
   {
      SheetBatch* batch = mSheets[i];
      if (!batch || batch->glyphCount == 0)
         continue;
      batch->startVertex = S32(v);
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
   if (vertices)
      buffer->unlock();

   if (v > 0)
   {
      device->bindVertexBuffer(buffer);
      device->useGenericShader(device->adapterKind() == OpenGL ? 6 : 3);
      for (U32 i = 0; i < mSheets.size(); i++)
      {
         SheetBatch* batch = mSheets[i];
         if (!batch || batch->glyphCount == 0)
            continue;
         device->bindTexture(0, mFont->sheetTexture(i));
         device->drawPrims(GFXTriangleList, U32(batch->startVertex), U32(2 * batch->glyphCount));
      }
   }
   buffer = nullptr;
   device->endDebugEvent();
}
