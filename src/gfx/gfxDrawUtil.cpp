/*
 * Draws text, textured quads, 2D lines and fills and simple 3D shapes by writing GFXVertexPCT
 * vertices into volatile buffers. The many overloads narrow down to a few workers: drawTextPiece
 * for text, drawTextureRegionCore and drawRegions for pictures, drawPoints for fills and lines. An
 * immediate draw runs in a fixed order: lockVertices, write the vertices, apply the state,
 * bindForDraw, draw. Between beginQueuedDraws and endQueuedDraws, small fills and texture batches
 * may instead wait in mQueue as runs of one look, which flushQueuedDraws later draws together.
 * mModulationColor is shared state: textures are tinted with it, and colour codes inside a text
 * change it beyond that call.
 */
#include "gfx/gfxDrawUtil.h"

#include "core/util/frameScratch.h"
#include "gfx/gFont.h"
#include "gfx/gFontRenderBatcher.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxStructs.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/primBuilder.h"
#include "math/mBox.h"
#include "math/mFrustum.h"
#include "math/mMatrix.h"
#include "math/mPolyhedron.h"
#include "math/mSaturate.h"
#include "math/mSphereTessellation.h"
#include "math/mathUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
/// Corner k: x = +1 with bit 2, y = +1 with bit 1, z = +1 with bit 0.
Point3F cubeCorner(U32 k, F32 half = 1.0f)
{
   // For example k = 6 is binary 110, which gives (half, half, -half). Two corners whose numbers
   // differ in a single bit therefore share an edge of the cube.
   return Point3F(k & 4 ? half : -half, k & 2 ? half : -half, k & 1 ? half : -half);
}

// Each row walks round one face, so neighbouring entries, and the last with the first, differ in
// one bit and are joined by a real edge. drawWireCube relies on that to trace outlines without
// diagonals, and drawSolidCube to split each face into two triangles.
const U32 CubeFaces[6][4] = {{0, 4, 6, 2}, {0, 2, 3, 1}, {0, 1, 5, 4},
                             {3, 2, 6, 7}, {7, 6, 4, 5}, {3, 7, 5, 1}};

// The unit circle in 16 equal steps of 22.5 degrees, starting at 45 degrees and passing (1, 0)
// next. The first point is not repeated at the end, so code that needs a closed ring writes 17
// vertices and indexes with i % 16.
const Point2F CirclePoints[16] = {
    {0.707107f, 0.707107f},   {0.92388f, 0.382683f},   {1.0f, 0.0f},  {0.92388f, -0.382684f},
    {0.707107f, -0.707107f},  {0.382683f, -0.92388f},  {0.0f, -1.0f}, {-0.382683f, -0.92388f},
    {-0.707107f, -0.707107f}, {-0.92388f, -0.382684f}, {-1.0f, 0.0f}, {-0.923879f, 0.382684f},
    {-0.707107f, 0.707107f},  {-0.382683f, 0.92388f},  {0.0f, 1.0f},  {0.382684f, 0.923879f},
};

/// The colour-table index of a text colour code, or -1.
S32 colorCodeIndex(UTF16 c)
{
   // The codes leave gaps because 9 is the tab and 10 and 13 are line ends in ASCII. Codes 1 to 7
   // give 0 to 6, then 11, 12 and 14 continue with 7, 8 and 9, so a full colour table has ten
   // entries.
   if (c >= 1 && c <= 7)
      return S32(c) - 1;
   if (c == 11)
      return 7;
   if (c == 12)
      return 8;
   if (c == 14)
      return 9;
   return -1;
}

// The texture coordinates default to zero for the untextured draws, which still use the same
// vertex format as the textured ones.
void setVertex(GFXVertexPCT& v, F32 x, F32 y, F32 z, const GFXVertexColor& color, F32 u = 0.0f, F32 t = 0.0f)
{
   v.point.set(x, y, z);
   v.color = color;
   v.texCoord.set(u, t);
}

// A null transform stands for no change, so callers can pass their optional matrix straight
// through. mulP applies the matrix's translation too, whereas the mulV used by drawSolidCube
// leaves it out.
Point3F transformed(const MatrixF* transform, const Point3F& p)
{
   return transform ? transform->mulP(p) : p;
}

SphereTessellation& sphereMesh()
{
   // Built on the first call and kept until the program ends, so later spheres only copy triangles
   // out of it.
   static SphereTessellation mesh(8);
   return mesh;
}
} // namespace

// --- helpers of the text and curves -----------------------------------------------------------------

F32 TimedFloatCurve::sampleAt(S32 timeMs, bool wrap) const
{
   if (keys.empty())
      return 0.0f;
   if (timeMs <= 0)
      return keys[0];
   // One key lasts interval * 32 milliseconds. With interval 2 and timeMs 100, c is 100 / 64 =
   // 1.5625: the result lies 0.5625 of the way from keys[1] to keys[2].
   const F64 c = F64(timeMs) / (F64(interval) * 32.0);
   const F64 e = std::floor(c);
   U32 index;
   // The last key has no successor to blend towards, so index must stay at size - 2 or lower for
   // the keys[index + 1] below.
   if (e < F64(keys.size()) - 1.0)
      index = U32(e);
   else if (wrap && keys.size() != 1)
      index = U32(U64(e) % (keys.size() - 1));
   else
      return keys.last();
   return keys[index] + (keys[index + 1] - keys[index]) * F32(c - e);
}

// The result is in degrees, from 0 to 180, and carries no sign: drawTextureAlongLine works out the
// side on its own.
F32 angleBetween2D(const Point2F& a, const Point2F& b)
{
   Point2F na = a;
   Point2F nb = b;
   na.normalize();
   nb.normalize();
   const F32 dx = na.x - nb.x;
   const F32 dy = na.y - nb.y;
   // Nearly equal directions end here, before rounding could push the dot product above 1, where
   // acos gives NaN.
   if (dx * dx + dy * dy < 1e-5f)
      return 0.0f;
   if (a.x == -b.x && a.y == -b.y)
      return 180.0f;
   const F32 angle = std::acos(na.x * nb.x + na.y * nb.y) * 180.0f / 3.1415927f;
   return std::isfinite(angle) ? angle : 0.0f;
}

/// Triangles of one look waiting to be drawn, with the pixel rectangles they may touch.
struct GFXDrawUtil::QueuedRun
{
   // Strong references keep the state block and the texture alive until the flush, even if the
   // caller lets go of them right after queueing.
   StrongRefPtr<GFXStateBlock> block;
   U32 shaderKind = 0;
   StrongRefPtr<GFXTextureObject> texture;
   // A plain triangle list, three vertices to a triangle, which is what allows triangles from
   // separate calls to be joined and a run to be cut at any multiple of three.
   Vector<GFXVertexPCT> vertices;
   // One rectangle for each queueTriangles call that joined the run. The gaps between them matter:
   // something drawn between two distant rectangles does not count as overlapping, although it
   // lies inside bounds.
   Vector<RectI> rects;
   // The union of rects, used as a cheap first test before the single rectangles are compared.
   RectI bounds;
};

// --- construction and state ---------------------------------------------------------------------------

GFXDrawUtil::GFXDrawUtil(GFXDevice* device)
    : mDevice(device), mModulationColor(255, 255, 255, 255), mSavedTextColor(255, 255, 255, 255),
      mFontBatcher(new FontRenderBatcher)
{
   // Needs mDevice, which the initialiser list has set by now, since each block is requested from
   // the device.
   buildStateBlocks();
}

GFXDrawUtil::~GFXDrawUtil()
{
   // Runs still waiting are dropped without being drawn. The device is told only if there were
   // some, so that it no longer expects a queue here.
   for (QueuedRun* run : mQueue)
      delete run;
   if (!mQueue.empty())
      mDevice->noteQueuedDraws(false);
   delete mFontBatcher;
}

// --- queued 2D draws ----------------------------------------------------------------------------------

namespace
{
bool overlaps(const RectI& a, const RectI& b)
{
   // Rectangles that merely touch do not overlap, because the comparisons are strict: x from 0 to
   // 10 against x from 10 to 15 fails on 10 < 10. A rectangle with a zero or negative extent
   // overlaps nothing.
   return a.extent.x > 0 && a.extent.y > 0 && b.extent.x > 0 && b.extent.y > 0 &&
          a.point.x < b.point.x + b.extent.x && b.point.x < a.point.x + a.extent.x &&
          a.point.y < b.point.y + b.extent.y && b.point.y < a.point.y + a.extent.y;
}

RectI unionOf(const RectI& a, const RectI& b)
{
   // An empty a yields b unchanged, so a loop can start from a rectangle without extent and grow
   // it. Otherwise that rectangle's own corner would be drawn into the union.
   if (a.extent.x <= 0 || a.extent.y <= 0)
      return b;
   const S32 left = std::min(a.point.x, b.point.x), top = std::min(a.point.y, b.point.y);
   const S32 right = std::max(a.point.x + a.extent.x, b.point.x + b.extent.x);
   const S32 bottom = std::max(a.point.y + a.extent.y, b.point.y + b.extent.y);
   return RectI(left, top, right - left, bottom - top);
}
} // namespace

void GFXDrawUtil::beginQueuedDraws()
{
   // A flag and not a counter: the first endQueuedDraws ends queueing however many begins came
   // before it.
   mQueueing = true;
}

void GFXDrawUtil::endQueuedDraws()
{
   flushQueuedDraws();
   mQueueing = false;
}

// The result covers whole pixels, rounded outwards: x from 0.5 to 10.5 becomes left 0 and width
// 11. The third coordinate is ignored, so the answer is meaningful for 2D vertices only.
RectI GFXDrawUtil::pixelBounds(const GFXVertexPCT* vertices, U32 count)
{
   if (count == 0)
      return RectI();
   F32 minX = vertices[0].point.x, maxX = minX, minY = vertices[0].point.y, maxY = minY;
   for (U32 i = 1; i < count; i++)
   {
      minX = std::min(minX, vertices[i].point.x);
      maxX = std::max(maxX, vertices[i].point.x);
      minY = std::min(minY, vertices[i].point.y);
      maxY = std::max(maxY, vertices[i].point.y);
   }
   // Coordinates beyond a million pixels are given up on, which also keeps the conversions to S32
   // below in range. The extents of -1 mark the result as unusable: canQueue refuses it when it
   // checks the clip, and overlaps treats it as empty.
   if (!(minX >= -1.0e6f && maxX <= 1.0e6f && minY >= -1.0e6f && maxY <= 1.0e6f))
      return RectI(0, 0, -1, -1);
   const S32 left = S32(std::floor(minX)), top = S32(std::floor(minY));
   return RectI(left, top, S32(std::ceil(maxX)) - left, S32(std::ceil(maxY)) - top);
}

// Decides whether a draw may be postponed. With insideClip false the caller skips the clip test
// and only the queueing conditions count.
bool GFXDrawUtil::canQueue(const RectI& pixels, bool insideClip) const
{
   if (!mQueueing || !mDevice->queuesDrawUtilBatches() || !mDevice->inClipSpace())
      return false;
   if (!insideClip)
      return true;
   if (pixels.extent.x < 0 || pixels.extent.y < 0)
      return false;
   // Only what its own clip rectangle would not cut may wait for another one. Pixels off the render
   // target are never drawn under any clip: only those on it must lie inside.
   S32 left = pixels.point.x, top = pixels.point.y;
   // The edges are cut to the render target before they meet the clip rectangle. A picture from x
   // = -5 to 50 under a clip that starts at 0 still passes, since its left edge becomes 0.
   S32 right = pixels.point.x + pixels.extent.x, bottom = pixels.point.y + pixels.extent.y;
   if (GFXTarget* target = mDevice->activeRenderTarget())
   {
      const Point2I size = target->targetSize();
      left = std::max(left, 0);
      top = std::max(top, 0);
      right = std::min(right, S32(F32(size.x) * target->scale()));
      bottom = std::min(bottom, S32(F32(size.y) * target->scale()));
      // Nothing of it lands on the target, so no clip rectangle could change the picture and it
      // may wait.
      if (left >= right || top >= bottom)
         return true;
   }
   // The flush replaces the clip rectangle by the union of all runs. Something that its own clip
   // cuts would then show the part that should have been cut off, so it has to be drawn at once.
   const RectI& clip = mDevice->currentClipRect();
   return left >= clip.point.x && top >= clip.point.y && right <= clip.point.x + clip.extent.x &&
          bottom <= clip.point.y + clip.extent.y;
}

// Returns false when the triangles cannot wait, and the caller must then draw them itself. On true
// the vertices have been copied, so the caller's array may go away.
bool GFXDrawUtil::queueTriangles(GFXStateBlock* block, U32 shaderKind, GFXTextureObject* texture,
                                 const GFXVertexPCT* vertices, U32 count)
{
   const RectI pixels = pixelBounds(vertices, count);
   if (count == 0 || count % 3 != 0 || !canQueue(pixels))
      return false;
   // The newest run of this look that nothing queued after it overlaps takes the triangles.
   QueuedRun* target = nullptr;
   // Joining an older run means being drawn before all the runs queued after it. That is harmless
   // only where nothing overlaps, so the search goes from newest to oldest and stops at the first
   // run that covers some of the same pixels. With a fill queued after a text, more text of the
   // same look joins the first text unless it touches the fill.
   for (U32 i = mQueue.size(); i-- > 0;)
   {
      QueuedRun* run = mQueue[i];
      // The look is the state block, the shader kind and the texture together. They are compared
      // as pointers, which works for the blocks because callers pass the ones built once by
      // buildStateBlocks.
      if (run->block.get() == block && run->shaderKind == shaderKind && run->texture.get() == texture)
      {
         target = run;
         break;
      }
      bool blocked = false;
      // The union may overlap where no single rectangle does, so a hit on bounds is only a reason
      // to look closer.
      if (overlaps(run->bounds, pixels))
         for (const RectI& rect : run->rects)
            if (overlaps(rect, pixels))
            {
               blocked = true;
               break;
            }
      if (blocked)
         break;
   }
   if (!target)
   {
      // No run could take the triangles, so a new one goes to the end of the queue, where it is
      // drawn after everything already waiting.
      target = new QueuedRun();
      target->block = block;
      target->shaderKind = shaderKind;
      target->texture = texture;
      mQueue.push_back(target);
      mDevice->noteQueuedDraws(true);
   }
   for (U32 i = 0; i < count; i++)
      target->vertices.push_back(vertices[i]);
   target->rects.push_back(pixels);
   target->bounds = unionOf(target->bounds, pixels);
   return true;
}

// Draws the runs in queue order, packing as many as fit into each vertex buffer, and puts the
// caller's clip rectangle back at the end.
void GFXDrawUtil::flushQueuedDraws()
{
   if (mQueue.empty())
      return;
   // Taken off first: the state changes below would otherwise draw the queue again.
   Vector<QueuedRun*> runs;
   runs.swap(mQueue);
   mDevice->noteQueuedDraws(false);
   RectI area;
   for (const QueuedRun* run : runs)
      area = unionOf(area, run->bounds);
   const RectI saved = mDevice->currentClipRect();
   // One clip rectangle for all runs is enough, because canQueue let in only what its own clip
   // would have left whole.
   mDevice->applyClipRect(area);

   // Rounded down to whole triangles and never below one: a device limit of 1000 vertices gives
   // 999.
   const U32 capacity = std::max<U32>(3, mDevice->maxDynamicVertices() / 3 * 3);
   struct Piece
   {
      const QueuedRun* run;
      U32 first, count;
   };
   // r is the run being packed and offset the number of its vertices already taken. Both carry
   // over to the next buffer, which is how a run larger than the capacity continues where it was
   // cut.
   U32 r = 0, offset = 0;
   while (r < runs.size())
   {
      // As many runs (or pieces of one) as one volatile buffer holds.
      Vector<Piece> pieces;
      U32 used = 0;
      while (r < runs.size() && used < capacity)
      {
         const QueuedRun* run = runs[r];
         // With a capacity of 999, a run of 1200 vertices gives a piece of 999 now and one of 201
         // at the start of the next buffer. Since both terms are multiples of three, no triangle
         // is split between buffers.
         const U32 take = std::min(run->vertices.size() - offset, (capacity - used) / 3 * 3);
         if (take == 0)
            break;
         pieces.push_back(Piece{run, offset, take});
         used += take;
         offset += take;
         if (offset == run->vertices.size())
         {
            r++;
            offset = 0;
         }
      }
      GFXVertBufferRef buffer;
      GFXVertexPCT* v = lockVertices(buffer, used);
      // Without memory the remaining runs are not drawn, but control still reaches the cleanup
      // below, which frees them and restores the clip rectangle.
      if (!v)
         break;
      for (const Piece& piece : pieces)
      {
         std::memcpy(v, piece.run->vertices.address() + piece.first, piece.count * sizeof(GFXVertexPCT));
         v += piece.count;
      }
      buffer->unlock();
      // The pieces were copied one after the other in this same order, so adding up their counts
      // gives each one's first vertex in the shared buffer.
      U32 start = 0;
      for (const Piece& piece : pieces)
      {
         mDevice->applyStateBlock(piece.run->block);
         if (piece.run->texture)
         {
            // The higher stages are cleared so that no texture of an earlier draw stays bound
            // beside the run's own one at stage 0.
            for (U32 stage = 1; stage < mDevice->samplerCount(); stage++)
               mDevice->bindTexture(stage, nullptr);
            mDevice->bindTexture(0, piece.run->texture);
         }
         mDevice->bindVertexBuffer(buffer);
         mDevice->useGenericShader(piece.run->shaderKind);
         mDevice->drawPrims(GFXTriangleList, start, piece.count / 3);
         start += piece.count;
      }
   }
   // The runs were swapped out of mQueue, so this function is now their only owner and has to
   // delete them.
   for (QueuedRun* run : runs)
      delete run;
   mDevice->applyClipRect(saved);
}

void GFXDrawUtil::buildStateBlocks()
{
   GFXRenderStateDesc bitmap;
   bitmap.setCulling(GFXCullNone);
   bitmap.setDepthTest(false, true);
   bitmap.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   bitmap.samplersDefined = true;
   // A reference into bitmap: setSampler changes the description itself, and each stateBlockFor
   // below takes it as it stands at that moment. A setSampler and the request after it must stay
   // together.
   GFXSamplerDesc& s = bitmap.samplers[0];
   auto setSampler = [&s](GFXTextureAddressMode address, GFXTextureFilterType filter)
   {
      s.addressModeU = s.addressModeV = s.addressModeW = address;
      s.magFilter = s.minFilter = s.mipFilter = filter;
   };
   setSampler(GFXAddressWrap, GFXTextureFilterLinear);
   mBitmapLinearWrapBlock = mDevice->stateBlockFor(bitmap);
   setSampler(GFXAddressClamp, GFXTextureFilterLinear);
   mBitmapLinearClampBlock = mDevice->stateBlockFor(bitmap);
   setSampler(GFXAddressClamp, GFXTextureFilterPoint);
   mBitmapPointClampBlock = mDevice->stateBlockFor(bitmap);
   setSampler(GFXAddressWrap, GFXTextureFilterPoint);
   mBitmapPointWrapBlock = mDevice->stateBlockFor(bitmap);

   GFXRenderStateDesc fill;
   fill.setCulling(GFXCullNone);
   fill.setDepthTest(false, true);
   fill.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   // The fill block has no samplers and takes its colour from the vertices, which is where
   // drawPoints puts it.
   fill.vertexColorEnable = true;
   mFillBlock = mDevice->stateBlockFor(fill);
}

GFXStateBlock* GFXDrawUtil::textureBlock(GFXTextureFilterType filter, bool wrap) const
{
   if (filter == GFXTextureFilterLinear)
      return wrap ? mBitmapLinearWrapBlock : mBitmapLinearClampBlock;
   if (filter == GFXTextureFilterPoint && wrap)
      return mBitmapPointWrapBlock;
   // Also the answer for filters other than linear and point, whatever wrap says, since no block
   // is kept for them.
   return mBitmapPointClampBlock;
}

void GFXDrawUtil::setModulationColor(const ColorI& color)
{
   mModulationColor = color;
}

void GFXDrawUtil::setModulationColorF(const ColorF& color)
{
   // Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.
   // Channels are expected between 0 and 1, as nothing here clamps them.
   auto toByte = [](F32 v) { return U8(v * 255.0f + 0.5f); };
   setModulationColor(
       ColorI(toByte(color.red), toByte(color.green), toByte(color.blue), toByte(color.alpha)));
}

// Returns null when there is no buffer or no memory, and the callers then leave out the draw. On
// success the buffer stays locked until bindForDraw, or the flush itself, unlocks it.
GFXVertexPCT* GFXDrawUtil::lockVertices(GFXVertBufferRef& buffer, U32 count)
{
   buffer.allocate(mDevice, count, GFXVertexPCT::format(), sizeof(GFXVertexPCT), GFXBufferKindVolatile);
   if (!buffer)
      return nullptr;
   // Starts as null, so a lock that hands out nothing is reported to the caller as a failure too.
   void* memory = nullptr;
   buffer->lock(0, count, &memory);
   return static_cast<GFXVertexPCT*>(memory);
}

void GFXDrawUtil::bindForDraw(GFXVertBufferRef& buffer, U32 shaderKind)
{
   // The pointer from lockVertices must not be written to after this. Every successful lock has to
   // get here even when nothing will be drawn, because this is where the buffer is unlocked.
   buffer->unlock();
   mDevice->bindVertexBuffer(buffer);
   mDevice->useGenericShader(shaderKind);
}

void GFXDrawUtil::drawPoints(const Point3F* points, U32 count, const ColorI& color, GFXPrimitiveType type,
                             U32 primitives, const GFXRenderStateDesc* desc)
{
   // Only short triangle strips in the default fill state can wait. Lines, fans and draws with
   // their own state description go straight to a buffer.
   if (mQueueing && !desc && type == GFXTriangleStrip && count >= 3 && count <= 16)
   {
      // The strip as the list of the same triangles, every second one turned back as a strip has it.
      const GFXVertexColor packed(color);
      // A strip of 16 points holds at most 14 triangles, which is where the size and the upper
      // limit on count come from.
      GFXVertexPCT list[3 * 14];
      U32 n = 0;
      for (U32 t = 0; t < primitives && t + 2 < count; t++)
      {
         // Triangle 0 is 0, 1, 2, but triangle 1 is 2, 1, 3: the first two points are exchanged
         // for every odd t, so that all triangles keep the same winding as in the strip.
         const U32 order[3] = {t % 2 ? t + 1 : t, t % 2 ? t : t + 1, t + 2};
         for (U32 k : order)
            setVertex(list[n++], points[k].x, points[k].y, points[k].z, packed);
      }
      // On refusal the points are drawn immediately below. The state change there draws what is
      // already waiting first, so the order on screen is kept.
      if (queueTriangles(mFillBlock, 0, nullptr, list, n))
         return;
   }
   GFXVertBufferRef buffer;
   GFXVertexPCT* v = lockVertices(buffer, count);
   if (!v)
      return;
   const GFXVertexColor packed(color);
   for (U32 i = 0; i < count; i++)
      setVertex(v[i], points[i].x, points[i].y, points[i].z, packed);
   if (desc)
      mDevice->applyStateBlock(mDevice->stateBlockFor(*desc));
   else
      mDevice->applyStateBlock(mFillBlock);
   bindForDraw(buffer, 0);
   mDevice->drawPrims(type, 0, primitives);
}

// --- text -------------------------------------------------------------------------------------------

U32 GFXDrawUtil::drawTextString(GFont* font, const Point2I& position, const char* text,
                                const ColorI* colorTable, U32 maxColorIndex, F32 rotation)
{
   // A null text becomes a length of 0, for which drawTextBytes returns the start position.
   return drawTextBytes(font, position, text, text ? U32(std::strlen(text)) : 0, colorTable, maxColorIndex,
                        rotation);
}

U32 GFXDrawUtil::drawTextBytes(GFont* font, const Point2I& position, const char* text, U32 byteCount,
                               const ColorI* colorTable, U32 maxColorIndex, F32 rotation)
{
   if (!text || byteCount == 0)
      return U32(position.x);
   UTF16Scratch wide(text, byteCount);
   // The extra unit covers the terminator. The count is only an upper limit, as drawTextPiece
   // stops at the first zero unit.
   return drawTextWideN(font, position, wide.units(), byteCount + 1, colorTable, maxColorIndex, rotation);
}

U32 GFXDrawUtil::drawTextWide(GFont* font, const Point2I& position, const UTF16* text,
                              const ColorI* colorTable, U32 maxColorIndex, F32 rotation)
{
   U32 length = 0;
   // A null text leaves the length at 0, and drawTextPiece then returns position.x without
   // touching the font.
   while (text && text[length])
      length++;
   return drawTextWideN(font, position, text, length, colorTable, maxColorIndex, rotation);
}

U32 GFXDrawUtil::drawTextWideN(GFont* font, const Point2I& position, const UTF16* text, U32 count,
                               const ColorI* colorTable, U32 maxColorIndex, F32 rotation)
{
   return drawTextPiece(nullptr, 0.0f, font, position, text, count, colorTable, maxColorIndex, rotation);
}

U32 GFXDrawUtil::drawTextRevealBytes(const TimedFloatCurve* reveal, F32 timeMs, GFont* font,
                                     const Point2I& position, const char* text, U32 byteCount,
                                     const ColorI* colorTable, U32 maxColorIndex, F32 rotation)
{
   if (!text || byteCount == 0)
      return U32(position.x);
   UTF16Scratch wide(text, byteCount);
   return drawTextRevealWide(reveal, timeMs, font, position, wide.units(), byteCount + 1, colorTable,
                             maxColorIndex, rotation);
}

U32 GFXDrawUtil::drawTextRevealWide(const TimedFloatCurve* reveal, F32 timeMs, GFont* font,
                                    const Point2I& position, const UTF16* text, U32 count,
                                    const ColorI* colorTable, U32 maxColorIndex, F32 rotation)
{
   // Long texts are drawn in pieces without the reveal.
   if (count > MaxTextRun)
      return drawTextWideN(font, position, text, count, colorTable, maxColorIndex, rotation);
   return drawTextPiece(reveal ? reveal : nullptr, timeMs, font, position, text, count, colorTable,
                        maxColorIndex, rotation);
}

// Returns the x coordinate where the text ended, so a caller can continue the line from there.
// Empty text, a null text or a null font returns the starting x.
U32 GFXDrawUtil::drawTextPiece(const TimedFloatCurve* reveal, F32 timeMs, GFont* font,
                               const Point2I& position, const UTF16* text, U32 count,
                               const ColorI* colorTable, U32 maxColorIndex, F32 rotation)
{
   if (count == 0 || !font || !text)
      return U32(position.x);
   // A text longer than one batch is drawn as a first piece, then the rest from where that ended.
   // Colours carry on across the cut because they live in mModulationColor and mSavedTextColor,
   // not in the call.
   if (count > MaxTextRun)
   {
      const U32 end =
          drawTextPiece(nullptr, 0.0f, font, position, text, MaxTextRun, colorTable, maxColorIndex, rotation);
      // A terminator inside the first piece ends the text there.
      for (U32 i = 0; i < MaxTextRun; i++)
         if (text[i] == 0)
            return end;
      return drawTextPiece(nullptr, 0.0f, font, Point2I(S32(end), position.y), text + MaxTextRun,
                           count - MaxTextRun, colorTable, maxColorIndex, rotation);
   }

   mFontBatcher->init(font, count);
   // Measured from the text's start. The position is added only by render and in the return value.
   S32 x = 0;
   S32 spaceAdvance = -1;
   // The curve gives the index of the last character shown plainly, and -1 means no reveal at all.
   // Sampling without wrapping makes the last key hold once the time has run past the curve.
   const S32 revealIndex = reveal ? mSaturateS32(reveal->sampleAt(mSaturateS32(timeMs), false)) : -1;
   for (U32 i = 0; i < count && text[i]; i++)
   {
      const UTF16 c = text[i];
      const S32 colorIndex = colorCodeIndex(c);
      if (colorIndex >= 0)
      {
         // maxColorIndex is itself a valid index. A code above it, or any code without a table, is
         // swallowed without changing the colour or moving x.
         if (colorTable && U32(colorIndex) <= maxColorIndex)
            setModulationColor(colorTable[colorIndex]);
         continue;
      }
      if (c == '\t')
      {
         // The width of a space is looked up at the first tab and reused for the others in this
         // piece. A tab is three spaces wide: an increment of 4 at scale 1 moves x by 12.
         if (spaceAdvance < 0)
            spaceAdvance = font->glyphFor(' ').xIncrement;
         x += S32(3.0f * F32(spaceAdvance) * GFont::renderScale());
         continue;
      }
      // Brings back the colour stored by code 16. There is one slot and no stack, so a second 16
      // overwrites the first, and a restore without any save gives the constructor's opaque white.
      if (c == 15 || c == 17)
      {
         setModulationColor(mSavedTextColor);
         continue;
      }
      if (c == 16)
      {
         mSavedTextColor = mModulationColor;
         continue;
      }
      // A character missing from the font takes no space either, because x is left alone.
      if (!font->hasGlyph(c))
         continue;
      // Characters after the reveal index are shown as the one five codes lower: with index 3, an
      // F (70) at position 4 appears as an A (65). The index counts every unit of the text, colour
      // codes and tabs included.
      const UTF16 drawn = revealIndex >= 0 && S32(i) > revealIndex ? UTF16(c - 5) : c;
      mFontBatcher->queueChar(drawn, x, GFXVertexColor(mModulationColor).packed);
   }
   mFontBatcher->render(rotation, Point2F(F32(position.x), F32(position.y)));
   return U32(x + position.x);
}

// --- textures ---------------------------------------------------------------------------------------

void GFXDrawUtil::drawTextureAt(GFXTextureObject* texture, const Point2I& position, U32 flip,
                                GFXTextureFilterType filter, bool wrap)
{
   if (!texture)
      return;
   // The picture's own size, which can be smaller than the allocated texture. quadCorners divides
   // by the allocated size, so a 100-pixel picture in a 128-pixel texture ends at 100 / 128 =
   // 0.78125 and the padding stays hidden.
   const auto& size = texture->getBitmapSize();
   drawTextureRegionCore(texture, RectF(F32(position.x), F32(position.y), F32(size.x), F32(size.y)),
                         RectF(0.0f, 0.0f, F32(size.x), F32(size.y)), flip, filter, wrap);
}

void GFXDrawUtil::drawTextureAt(GFXTextureObject* texture, const Point2F& position, U32 flip,
                                GFXTextureFilterType filter, bool wrap)
{
   // Fractions are cut towards zero, not rounded: 10.9 becomes 10 and -0.5 becomes 0.
   drawTextureAt(texture, Point2I(S32(position.x), S32(position.y)), flip, filter, wrap);
}

void GFXDrawUtil::drawTexturePartAt(GFXTextureObject* texture, const Point2I& position, const RectI& source,
                                    U32 flip, GFXTextureFilterType filter, bool wrap)
{
   // The source's extent serves as the destination's too, so the part is drawn at its natural
   // size.
   drawTextureRegionCore(
       texture, RectF(F32(position.x), F32(position.y), F32(source.extent.x), F32(source.extent.y)),
       RectF(F32(source.point.x), F32(source.point.y), F32(source.extent.x), F32(source.extent.y)), flip,
       filter, wrap);
}

void GFXDrawUtil::drawTextureStretched(GFXTextureObject* texture, const RectI& destination, U32 flip,
                                       GFXTextureFilterType filter, bool wrap)
{
   drawTextureStretched(texture,
                        RectF(F32(destination.point.x), F32(destination.point.y), F32(destination.extent.x),
                              F32(destination.extent.y)),
                        flip, filter, wrap);
}

void GFXDrawUtil::drawTextureStretched(GFXTextureObject* texture, const RectF& destination, U32 flip,
                                       GFXTextureFilterType filter, bool wrap)
{
   if (!texture)
      return;
   const auto& size = texture->getBitmapSize();
   drawTextureRegionCore(texture, destination, RectF(0.0f, 0.0f, F32(size.x), F32(size.y)), flip, filter,
                         wrap);
}

void GFXDrawUtil::drawTexturePartStretched(GFXTextureObject* texture, const RectI& destination,
                                           const RectI& source, U32 flip, GFXTextureFilterType filter,
                                           bool wrap)
{
   drawTextureRegionCore(
       texture,
       RectF(F32(destination.point.x), F32(destination.point.y), F32(destination.extent.x),
             F32(destination.extent.y)),
       RectF(F32(source.point.x), F32(source.point.y), F32(source.extent.x), F32(source.extent.y)), flip,
       filter, wrap);
}

namespace
{
/// The four corners of a texture quad in strip order: positions less the pixel-centre offset and
/// texture coordinates over the allocated texture size, flipped as asked.
void quadCorners(const GFXTextureObject* texture, const RectF& destination, const RectF& source, U32 flip,
                 F32 offset, F32 out[4][4])
{
   const auto& size = texture->getSize();
   // A size of zero counts as 1, which keeps the divisions below finite.
   const F32 width = F32(size.x ? size.x : 1);
   const F32 height = F32(size.y ? size.y : 1);
   F32 uA = source.point.x / width;
   F32 uB = (source.point.x + source.extent.x) / width;
   F32 vA = source.point.y / height;
   F32 vB = (source.point.y + source.extent.y) / height;
   // Flipping exchanges texture coordinates only. The corners stay where they are, so the quad
   // keeps its place and winding.
   if (flip & GFXBitmapFlip_X)
      std::swap(uA, uB);
   if (flip & GFXBitmapFlip_Y)
      std::swap(vA, vB);
   const F32 x0 = destination.point.x - offset;
   const F32 y0 = destination.point.y - offset;
   const F32 x1 = destination.point.x + destination.extent.x - offset;
   const F32 y1 = destination.point.y + destination.extent.y - offset;
   // Upper left, upper right, lower left, lower right. The strips use this order directly, and
   // drawRegions names the corners by these numbers.
   const F32 corners[4][4] = {{x0, y0, uA, vA}, {x1, y0, uB, vA}, {x0, y1, uA, vB}, {x1, y1, uB, vB}};
   std::memcpy(out, corners, sizeof(corners));
}
} // namespace

// Draws one quad at once and never queues it. The batch calls are the ones whose quads may wait
// and be merged.
void GFXDrawUtil::drawTextureRegionCore(GFXTextureObject* texture, const RectF& destination,
                                        const RectF& source, U32 flip, GFXTextureFilterType filter, bool wrap)
{
   if (!texture)
      return;
   F32 corners[4][4];
   quadCorners(texture, destination, source, flip, mDevice->pixelCenterOffset(), corners);
   GFXVertBufferRef buffer;
   GFXVertexPCT* v = lockVertices(buffer, 4);
   if (!v)
      return;
   const GFXVertexColor color(mModulationColor);
   for (U32 i = 0; i < 4; i++)
      setVertex(v[i], corners[i][0], corners[i][1], 0.0f, color, corners[i][2], corners[i][3]);
   mDevice->applyStateBlock(textureBlock(filter, wrap));
   bindForDraw(buffer, 2);
   mDevice->bindTexture(0, texture);
   mDevice->drawPrims(GFXTriangleStrip, 0, 2);
}

// The angle is in radians and counts only together with a centre: with a null centre the quad
// stays upright.
void GFXDrawUtil::drawTextureRegionRotated(GFXTextureObject* texture, const RectF& destination,
                                           const RectF& source, U32 flip, F32 angle, const Point2F* centre)
{
   if (!texture)
      return;
   F32 corners[4][4];
   quadCorners(texture, destination, source, flip, mDevice->pixelCenterOffset(), corners);
   GFXVertBufferRef buffer;
   GFXVertexPCT* v = lockVertices(buffer, 4);
   if (!v)
      return;
   const GFXVertexColor color(mModulationColor);
   // The engine's rotation about z, the one the rest of the math library turns by: a line's angle
   // from straight up then lays the quad along the line in every direction.
   MatrixF rotation;
   makeZRotationMatrix(angle, &rotation);
   for (U32 i = 0; i < 4; i++)
   {
      Point3F p(corners[i][0], corners[i][1], 0.0f);
      if (centre)
      {
         const Point3F about(centre->x, centre->y, 0.0f);
         // The corner is taken relative to the centre, turned, and moved back, so the centre
         // itself stays fixed.
         p = rotation.mulV(p - about) + about;
      }
      setVertex(v[i], p.x, p.y, 0.0f, color, corners[i][2], corners[i][3]);
   }
   // Wrapping is fixed here because drawTextureAlongLine passes sources longer than the texture: a
   // 200-pixel line over a 64-pixel texture runs v to 3.125, which repeats the picture along the
   // line.
   mDevice->applyStateBlock(mBitmapLinearWrapBlock);
   bindForDraw(buffer, 2);
   mDevice->bindTexture(0, texture);
   mDevice->drawPrims(GFXTriangleStrip, 0, 2);
}

void GFXDrawUtil::drawTextureAlongLine(GFXTextureObject* texture, const Point2F& start, const Point2F& end,
                                       F32 vOffset)
{
   if (!texture)
      return;
   const Point2F d(end.x - start.x, end.y - start.y);
   const F32 length = std::sqrt(d.x * d.x + d.y * d.y);
   const F32 width = F32(texture->getSize().x);
   // Anything shorter than a pixel is left out, and with it the zero vector, which has no
   // direction to measure.
   if (length < 1.0f || width < 1.0f)
      return;
   const Point2F centre(start.x + d.x / 2.0f, start.y + d.y / 2.0f);
   // The angle is measured from straight up, (0, -1). It has no sign, so d.x supplies one: lines
   // leaning right count as positive, lines leaning left as negative.
   const F32 angle = angleBetween2D(Point2F(0.0f, -1.0f), d);
   const F32 signedAngle = d.x >= 0.0f ? angle : -angle;
   // An upright strip as long as the line, centred on its middle and then rotated into place. From
   // (0, 0) to (30, 40) with a texture 8 wide, the length is 50, the centre (15, 20) and the strip
   // starts at (11, -5). Its angle is about 143 degrees, passed on negated and in radians.
   const RectF destination(F32(S32(centre.x - width / 2.0f)), F32(S32(centre.y - length / 2.0f)),
                           F32(S32(width)), F32(S32(length)));
   // vOffset moves the picture along the line in whole texels, so changing it between frames makes
   // the pattern travel.
   const RectF source(0.0f, F32(S32(vOffset)), F32(S32(width)), F32(S32(length)));
   drawTextureRegionRotated(texture, destination, source, 0, -signedAngle * 3.1415927f / 180.0f, &centre);
}

void GFXDrawUtil::drawTextureRegionBatch(const Vector<GFXTextureRegion>& regions, GFXTextureFilterType filter,
                                         bool wrap)
{
   // The whole batch is drawn with the first region's texture, so without that one there is
   // nothing to draw.
   if (regions.empty() || !regions[0].texture)
      return;
   drawRegions(regions, filter, wrap, false);
}

void GFXDrawUtil::drawTexturePartsBatch(const Vector<GFXTextureRegion>& parts, GFXTextureFilterType filter,
                                        bool wrap)
{
   drawRegions(parts, filter, wrap, true);
}

void GFXDrawUtil::drawRegions(const Vector<GFXTextureRegion>& regions, GFXTextureFilterType filter, bool wrap,
                              bool ownTextures)
{
   // With their own textures, regions without one are left out; otherwise they take the first's.
   U32 count = 0;
   for (const GFXTextureRegion& region : regions)
      if (region.texture || !ownTextures)
         count++;
   if (count == 0)
      return;
   Vector<GFXVertexPCT> vertices;
   vertices.setSize(6 * count);
   GFXVertexPCT* v = vertices.address();
   const GFXVertexColor color(mModulationColor);
   const F32 offset = mDevice->pixelCenterOffset();
   // The strip corners as two separate triangles, 0, 1, 2 and 2, 1, 3, sharing the diagonal. List
   // form is needed so that many quads fit in one draw and can join a queued run.
   static const U32 order[6] = {0, 1, 2, 2, 1, 3};
   Vector<GFXTextureObject*> textures;
   for (const GFXTextureRegion& region : regions)
   {
      GFXTextureObject* own = region.texture ? region.texture.get() : regions[0].texture.get();
      if (ownTextures && !region.texture)
         continue;
      F32 corners[4][4] = {};
      quadCorners(own, region.destination, region.source, region.flip, offset, corners);
      for (U32 k : order)
         setVertex(*v++, corners[k][0], corners[k][1], 0.0f, color, corners[k][2], corners[k][3]);
      // One entry for each region kept, so entry n belongs to the vertices from 6 * n on. Both the
      // queue and the draw loop below depend on that.
      textures.push_back(ownTextures ? own : regions[0].texture.get());
   }
   GFXStateBlock* block = textureBlock(filter, wrap);
   // Inside the clip rectangle, a frame's skins and pictures wait in the queue with its text and
   // fills, so that a screen of skinned controls draws in a few calls. All or nothing: a part drawn
   // now would come before the parts queued.
   if (canQueue(pixelBounds(vertices.address(), vertices.size())))
   {
      for (U32 first = 0, end = 0; first < textures.size(); first = end)
      {
         for (end = first + 1; end < textures.size() && textures[end] == textures[first]; end++)
            ;
         // The result needs no check: each run of regions lies within the bounds that canQueue has
         // just accepted for the whole batch.
         queueTriangles(block, 2, textures[first], vertices.address() + 6 * first, 6 * (end - first));
      }
      return;
   }
   GFXVertBufferRef buffer;
   GFXVertexPCT* locked = lockVertices(buffer, vertices.size());
   if (!locked)
      return;
   std::memcpy(locked, vertices.address(), vertices.size() * sizeof(GFXVertexPCT));
   mDevice->applyStateBlock(block);
   bindForDraw(buffer, 2);
   // One draw per run of regions sharing a texture, in list order.
   U32 first = 0;
   while (first < textures.size())
   {
      U32 end = first + 1;
      while (end < textures.size() && textures[end] == textures[first])
         end++;
      mDevice->bindTexture(0, textures[first]);
      // For textures A, A, B the first draw starts at vertex 0 with 4 triangles and the second at
      // vertex 12 with 2.
      mDevice->drawPrims(GFXTriangleList, 6 * first, 2 * (end - first));
      first = end;
   }
}

// --- 2D -----------------------------------------------------------------------------------------------

void GFXDrawUtil::drawLine2I(const Point2I& start, const Point2I& end, const ColorI& color)
{
   drawLine(F32(start.x), F32(start.y), 0.0f, F32(end.x), F32(end.y), 0.0f, color);
}

void GFXDrawUtil::drawLinePoints2F(const Point2F& start, const Point2F& end, const ColorI& color)
{
   drawLine(start.x, start.y, 0.0f, end.x, end.y, 0.0f, color);
}

void GFXDrawUtil::drawLine2F(F32 x1, F32 y1, F32 x2, F32 y2, const ColorI& color)
{
   drawLine(x1, y1, 0.0f, x2, y2, 0.0f, color);
}

void GFXDrawUtil::drawLine3F(const Point3F& start, const Point3F& end, const ColorI& color)
{
   drawLine(start.x, start.y, start.z, end.x, end.y, end.z, color);
}

void GFXDrawUtil::drawLine(F32 x1, F32 y1, F32 z1, F32 x2, F32 y2, F32 z2, const ColorI& color)
{
   const Point3F points[2] = {{x1, y1, z1}, {x2, y2, z2}};
   // Lines are not strips, so drawPoints draws them at once even while queueing is on.
   drawPoints(points, 2, color, GFXLineList, 1, nullptr);
}

void GFXDrawUtil::drawRectOutline(const RectI& rect, const ColorI& color)
{
   // The lower right corner is the last pixel inside: a rectangle at (10, 10) of 20 by 5 pixels
   // ends at (29, 14).
   drawRectOutline(rect.point, Point2I(rect.point.x + rect.extent.x - 1, rect.point.y + rect.extent.y - 1),
                   color);
}

void GFXDrawUtil::drawRectOutline(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color)
{
   drawRectOutline(Point2F(F32(upperLeft.x), F32(upperLeft.y)), Point2F(F32(lowerRight.x), F32(lowerRight.y)),
                   color);
}

void GFXDrawUtil::drawRectOutline(const Point2F& u, const Point2F& r, const ColorI& color)
{
   // Both corners move by the device's pixel-centre shift, so the frame's pixels are U to R on every
   // device: where pixel centres sit at .5 an edge left at R + 0.5 would run through the centres of
   // the last column and row, and the rasteriser drops them.
   const F32 a = 0.5f - mDevice->pixelCenterOffset();
   // Outer and inner corners alternate round the frame, and the first pair is repeated to close
   // it, so the strip of 8 triangles forms a border one pixel wide. With U.x = 10, R.x = 29 and a
   // pixel-centre offset of 0, the outer edges run from 10 to 30 and the inner ones from 11 to 29.
   const Point3F points[10] = {
       {u.x + a - 0.5f, u.y + a - 0.5f, 0.0f}, {u.x + a + 0.5f, u.y + a + 0.5f, 0.0f},
       {r.x + a + 0.5f, u.y + a - 0.5f, 0.0f}, {r.x + a - 0.5f, u.y + a + 0.5f, 0.0f},
       {r.x + a + 0.5f, r.y + a + 0.5f, 0.0f}, {r.x + a - 0.5f, r.y + a - 0.5f, 0.0f},
       {u.x + a - 0.5f, r.y + a + 0.5f, 0.0f}, {u.x + a + 0.5f, r.y + a - 0.5f, 0.0f},
       {u.x + a - 0.5f, u.y + a - 0.5f, 0.0f}, {u.x + a + 0.5f, u.y + a + 0.5f, 0.0f},
   };
   drawPoints(points, 10, color, GFXTriangleStrip, 8, nullptr);
}

void GFXDrawUtil::drawFilledRect(const RectI& rect, const ColorI& color)
{
   // An extent of 0 puts the last pixel just before the first, so both edges in drawFilledRectF
   // coincide and nothing is filled.
   drawFilledRectCorners(rect.point,
                         Point2I(rect.point.x + rect.extent.x - 1, rect.point.y + rect.extent.y - 1), color);
}

void GFXDrawUtil::drawFilledRectCorners(const Point2I& upperLeft, const Point2I& lowerRight,
                                        const ColorI& color)
{
   drawFilledRectF(Point2F(F32(upperLeft.x), F32(upperLeft.y)), Point2F(F32(lowerRight.x), F32(lowerRight.y)),
                   color);
}

void GFXDrawUtil::drawFilledRectF(const Point2F& u, const Point2F& r, const ColorI& color)
{
   // The pixels U to R inclusive, on every device (see the outline above).
   const F32 a = 0.5f - mDevice->pixelCenterOffset();
   // With a pixel-centre offset of 0, the corners (10, 10) and (29, 14) span 10 to 30 by 10 to 15,
   // which is 20 by 5 pixels.
   const Point3F points[4] = {{u.x - 0.5f + a, u.y - 0.5f + a, 0.0f},
                              {r.x + 0.5f + a, u.y - 0.5f + a, 0.0f},
                              {u.x - 0.5f + a, r.y + 0.5f + a, 0.0f},
                              {r.x + 0.5f + a, r.y + 0.5f + a, 0.0f}};
   drawPoints(points, 4, color, GFXTriangleStrip, 2, nullptr);
}

void GFXDrawUtil::drawFilledTriangle2F(const Point2F& a, const Point2F& b, const Point2F& c,
                                       const ColorI& color)
{
   const Point3F points[3] = {{a.x, a.y, 0.0f}, {b.x, b.y, 0.0f}, {c.x, c.y, 0.0f}};
   drawPoints(points, 3, color, GFXTriangleStrip, 1, nullptr);
}

void GFXDrawUtil::draw2DSquare(const Point2F& centre, F32 width, F32 spinAngle)
{
   const F32 h = width / 2.0f;
   Point3F corners[4] = {{-h, -h, 0.0f}, {-h, h, 0.0f}, {h, -h, 0.0f}, {h, h, 0.0f}};
   const MatrixF spin(EulerAnglesF(0.0f, 0.0f, spinAngle));
   for (Point3F& p : corners)
   {
      // The spin comes before the move, while the square still lies round the origin, so it turns
      // about its own centre.
      if (spinAngle != 0.0f)
         p = spin.mulP(p);
      p += Point3F(centre.x, centre.y, 0.0f);
   }
   // Takes its colour from mModulationColor, unlike the other fills, which are given one.
   drawPoints(corners, 4, mModulationColor, GFXTriangleStrip, 2, nullptr);
}

// --- 3D -----------------------------------------------------------------------------------------------

void GFXDrawUtil::drawSolidCube(const GFXRenderStateDesc& desc, const Point3F& size, const Point3F& centre,
                                const ColorI& color, const MatrixF* transform)
{
   GFXVertBufferRef buffer;
   GFXVertexPCT* v = lockVertices(buffer, 36);
   if (!v)
      return;
   const GFXVertexColor packed(color);
   const Point3F half(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
   U32 n = 0;
   for (const U32* face : CubeFaces)
   {
      // Corners 0, 1, 3 and 1, 2, 3 of the face split it along the diagonal from 1 to 3. Six faces
      // of six vertices make the 36 locked above.
      const U32 order[6] = {face[0], face[1], face[3], face[1], face[2], face[3]};
      for (U32 k : order)
      {
         const Point3F c = cubeCorner(k);
         Point3F p(c.x * half.x, c.y * half.y, c.z * half.z);
         // Only rotation and scale: the centre alone places the cube.
         if (transform)
            p = transform->mulV(p);
         p += centre;
         setVertex(v[n++], p.x, p.y, p.z, packed);
      }
   }
   mDevice->applyStateDesc(desc);
   bindForDraw(buffer, 0);
   mDevice->drawPrims(GFXTriangleList, 0, 12);
}

void GFXDrawUtil::drawWireCube(const GFXRenderStateDesc& desc, const Point3F& size, const Point3F& centre,
                               const ColorI& color, const MatrixF* transform)
{
   GFXVertBufferRef buffer;
   GFXVertexPCT* v = lockVertices(buffer, 30);
   if (!v)
      return;
   const GFXVertexColor packed(color);
   const Point3F half(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
   U32 n = 0;
   for (const U32* face : CubeFaces)
      for (U32 i = 0; i < 5; i++)
      {
         // The fifth vertex is the first again, which closes the loop. Each face is its own strip
         // of 5 vertices and 4 lines, hence the 30 vertices and the start of i * 5 below.
         const Point3F c = cubeCorner(face[i % 4]);
         Point3F p = transformed(transform, Point3F(c.x * half.x, c.y * half.y, c.z * half.z));
         // The corners are transformed about the cube's own middle first, and the centre is added
         // afterwards without being transformed.
         p += centre;
         setVertex(v[n++], p.x, p.y, p.z, packed);
      }
   mDevice->applyStateDesc(desc);
   bindForDraw(buffer, 0);
   for (U32 i = 0; i < 6; i++)
      mDevice->drawPrims(GFXLineStrip, i * 5, 4);
}

void GFXDrawUtil::drawBoxShape(const GFXRenderStateDesc& desc, const Box3F& box, const ColorI& color,
                               const MatrixF* transform)
{
   // A box from (0, 0, 0) to (2, 4, 6) becomes the centre (1, 2, 3) and the full size (2, 4, 6).
   // The cube functions halve the size themselves.
   const Point3F centre = (box.minExtents + box.maxExtents) * 0.5f;
   const Point3F size = box.maxExtents - box.minExtents;
   drawCubeShape(desc, size, centre, color, transform);
}

void GFXDrawUtil::drawCubeShape(const GFXRenderStateDesc& desc, const Point3F& size, const Point3F& centre,
                                const ColorI& color, const MatrixF* transform)
{
   if (transform)
      drawWireCube(desc, size, centre, color, transform);
   else
      drawSolidCube(desc, size, centre, color, nullptr);
}

void GFXDrawUtil::drawSolidTriangle(const GFXRenderStateDesc& desc, const Point3F& p0, const Point3F& p1,
                                    const Point3F& p2, const ColorI& color, const MatrixF* transform)
{
   const Point3F points[3] = {transformed(transform, p0), transformed(transform, p1),
                              transformed(transform, p2)};
   drawPoints(points, 3, color, GFXTriangleList, 1, &desc);
}

void GFXDrawUtil::drawWireTriangle(const GFXRenderStateDesc& desc, const Point3F& p0, const Point3F& p1,
                                   const Point3F& p2, const ColorI& color, const MatrixF* transform)
{
   // The first point is repeated so that the three lines of the strip close the triangle.
   const Point3F points[4] = {transformed(transform, p0), transformed(transform, p1),
                              transformed(transform, p2), transformed(transform, p0)};
   drawPoints(points, 4, color, GFXLineStrip, 3, &desc);
}

void GFXDrawUtil::drawTriangle(const GFXRenderStateDesc& desc, const Point3F& p0, const Point3F& p1,
                               const Point3F& p2, const ColorI& color, const MatrixF* transform)
{
   if (desc.fillMode == GFXFillWireframe)
      drawWireTriangle(desc, p0, p1, p2, color, transform);
   else
      drawSolidTriangle(desc, p0, p1, p2, color, transform);
}

void GFXDrawUtil::drawWirePolyhedron(const GFXRenderStateDesc& desc, const Polyhedron& polyhedron,
                                     const ColorI& color, const MatrixF* transform)
{
   const U32 edges = polyhedron.edgeList.size();
   // Returns before the debug event begins. After that point a failed lock only skips the inner
   // block, so each begin still meets its end.
   if (edges == 0)
      return;
   mDevice->beginDebugEvent(ColorI(0, 255, 0, 255), "GFXDrawUtil_DrawWirePolyhedron");
   GFXVertBufferRef buffer;
   if (GFXVertexPCT* v = lockVertices(buffer, 2 * edges))
   {
      const GFXVertexColor packed(color);
      for (U32 i = 0; i < edges; i++)
         for (U32 k = 0; k < 2; k++)
         {
            // Each edge gets its own two vertices, so a corner shared by three edges is written
            // three times and no index buffer is needed.
            const Point3F p = transformed(transform, polyhedron.pointList[polyhedron.edgeList[i].vertex[k]]);
            setVertex(v[2 * i + k], p.x, p.y, p.z, packed);
         }
      mDevice->applyStateDesc(desc);
      bindForDraw(buffer, 0);
      mDevice->drawPrims(GFXLineList, 0, edges);
   }
   mDevice->endDebugEvent();
}

void GFXDrawUtil::drawSolidPolyhedron(const GFXRenderStateDesc& desc, const Polyhedron& polyhedron,
                                      const ColorI& color, const MatrixF* transform)
{
   const U32 points = polyhedron.pointList.size();
   const U32 planes = polyhedron.planeList.size();
   // In a closed solid every edge borders two faces, so all face loops together use each edge
   // twice. A cube has 12 edges and room for 24 indices, just its 6 faces of 4.
   const U32 indexRoom = 2 * polyhedron.edgeList.size();
   if (points == 0 || planes == 0 || indexRoom == 0)
      return;
   mDevice->beginDebugEvent(ColorI(0, 255, 0, 255), "GFXDrawUtil_DrawSolidPolyhedron");
   GFXVertBufferRef buffer;
   GFXVertexPCT* v = lockVertices(buffer, points);
   if (v)
   {
      const GFXVertexColor packed(color);
      for (U32 i = 0; i < points; i++)
      {
         const Point3F p = transformed(transform, polyhedron.pointList[i]);
         setVertex(v[i], p.x, p.y, p.z, packed);
      }
      StrongRefPtr<GFXPrimitiveBuffer> indices =
          mDevice->newPrimitiveBuffer(indexRoom, 0, GFXBufferKindVolatile);
      U16* out = nullptr;
      if (indices)
         indices->lock(0, indexRoom, &out);
      std::vector<U32> faceCounts;
      if (out)
      {
         const MatrixF& view = mDevice->viewMatrix();
         const Point3F viewColumn(view[1], view[5], view[9]);
         // A description that leaves culling undefined is treated as culling. Only an explicit
         // GFXCullNone keeps all faces.
         const bool cullNone = desc.cullDefined && desc.cullMode == GFXCullNone;
         U32 used = 0;
         for (U32 i = 0; i < planes; i++)
         {
            const PlaneF& plane = polyhedron.planeList[i];
            if (!cullNone && plane.x * viewColumn.x + plane.y * viewColumn.y + plane.z * viewColumn.z > 0.0f)
               continue;
            const U32 count = polyhedron.faceVertexLoop(i, out + used, indexRoom - used);
            // A loop of fewer than three corners has no area. As used does not move on, the next
            // face overwrites its indices.
            if (count >= 3)
            {
               faceCounts.push_back(count);
               used += count;
            }
         }
         indices->unlock();
      }
      mDevice->applyStateDesc(desc);
      // Runs even when no index memory was available, because the vertex buffer is still locked
      // and this unlocks it.
      bindForDraw(buffer, 0);
      if (out)
      {
         mDevice->bindPrimitiveBuffer(indices);
         U32 start = 0;
         for (U32 count : faceCounts)
         {
            // Each face is a fan over its stretch of the index buffer, and n corners make n - 2
            // triangles. The counts were stored in writing order, so start keeps step with the
            // indices.
            mDevice->drawIndexedPrims(GFXTriangleFan, 0, 0, points, start, count - 2);
            start += count;
         }
      }
   }
   mDevice->endDebugEvent();
}

void GFXDrawUtil::drawPolyhedron(const GFXRenderStateDesc& desc, const Polyhedron& polyhedron,
                                 const ColorI& color, const MatrixF* transform)
{
   if (desc.fillMode == GFXFillWireframe)
      drawWirePolyhedron(desc, polyhedron, color, transform);
   else
      drawSolidPolyhedron(desc, polyhedron, color, transform);
}

void GFXDrawUtil::drawPolygon(const GFXRenderStateDesc& desc, const Point3F* points, U32 count,
                              const ColorI& color, const MatrixF* transform)
{
   const bool wire = desc.fillMode == GFXFillWireframe;
   // Two points already make a line, but a filled shape needs three.
   if (!points || count < (wire ? 2u : 3u))
      return;
   GFXVertBufferRef buffer;
   GFXVertexPCT* v = lockVertices(buffer, wire ? count + 1 : count);
   if (!v)
      return;
   const GFXVertexColor packed(color);
   for (U32 i = 0; i < count; i++)
   {
      const Point3F p = transformed(transform, points[i]);
      setVertex(v[i], p.x, p.y, p.z, packed);
   }
   if (wire)
      v[count] = v[0];
   mDevice->applyStateDesc(desc);
   bindForDraw(buffer, 0);
   if (wire)
      mDevice->drawPrims(GFXLineStrip, 0, count);
   else
      mDevice->drawPrims(GFXTriangleFan, 0, count - 2);
}

void GFXDrawUtil::drawSolidPlane(const GFXRenderStateDesc& desc, const Point3F& centre, const Point2F& size,
                                 const ColorI& color)
{
   const F32 w = size.x / 2.0f;
   const F32 h = size.y / 2.0f;
   // The plane is level, with every corner at centre.z. The corners go round the edge, as the fan
   // of two triangles needs.
   const Point3F points[4] = {{centre.x - w, centre.y - h, centre.z},
                              {centre.x - w, centre.y + h, centre.z},
                              {centre.x + w, centre.y + h, centre.z},
                              {centre.x + w, centre.y - h, centre.z}};
   drawPoints(points, 4, color, GFXTriangleFan, 2, &desc);
}

namespace
{
/// A matrix whose z axis points from 'base' along 'direction', placed at 'base' and scaled.
MatrixF alongAxis(const Point3F& base, const Point3F& direction, const Point3F& scale)
{
   MatrixF m;
   MathUtils::orthonormalBasisFromVector(direction, &m);
   m.setPosition(base);
   m.scale(scale);
   return m;
}
} // namespace

void GFXDrawUtil::drawCone(const GFXRenderStateDesc& desc, const Point3F& baseCentre, const Point3F& tip,
                           F32 baseRadius, const ColorI& color)
{
   Point3F d = tip - baseCentre;
   const F32 height = d.len();
   d.normalize();
   GFXMatrixStateGuard guard;
   mDevice->pushWorldMatrix();
   // The vertices below describe a unit cone, with its base circle of radius 1 at z = 0 and its
   // tip at z = 1. This matrix gives it its real radius, height, place and direction.
   mDevice->multiplyWorld(alongAxis(baseCentre, d, Point3F(baseRadius, baseRadius, height)));

   GFXVertBufferRef buffer;
   if (GFXVertexPCT* v = lockVertices(buffer, 18))
   {
      const GFXVertexColor packed(color);
      setVertex(v[0], 0.0f, 0.0f, 1.0f, packed);
      // The 17th rim vertex repeats the first and closes the ring, which with the tip makes 18.
      for (U32 i = 0; i < 17; i++)
         setVertex(v[i + 1], CirclePoints[i % 16].x, CirclePoints[i % 16].y, 0.0f, packed);
      mDevice->applyStateDesc(desc);
      bindForDraw(buffer, 0);
      mDevice->drawPrims(GFXTriangleFan, 0, 16);
      // The base starts its fan at the first rim point instead of a centre vertex. The 17 rim
      // vertices give 15 triangles.
      mDevice->drawPrims(GFXTriangleFan, 1, 15);
   }
   mDevice->popWorldMatrix();
}

void GFXDrawUtil::drawCylinder(const GFXRenderStateDesc& desc, const Point3F& baseCentre,
                               const Point3F& topCentre, F32 radius, const ColorI& color)
{
   Point3F d = topCentre - baseCentre;
   const F32 height = d.len();
   d.normalize();
   GFXMatrixStateGuard guard;
   mDevice->pushWorldMatrix();
   // The height is doubled because the top ring below sits at z = 0.5: a height of 3 gives a scale
   // of 6, and 0.5 * 6 = 3.
   mDevice->multiplyWorld(alongAxis(baseCentre, d, Point3F(radius, radius, 2.0f * height)));

   GFXVertBufferRef buffer;
   if (GFXVertexPCT* v = lockVertices(buffer, 68))
   {
      const GFXVertexColor packed(color);
      // Vertices 0 to 16 are the top ring and 17 to 33 the base ring. From 34 on, top and base
      // alternate for the wall, whose 34 vertices make a strip of 32 triangles.
      for (U32 i = 0; i < 17; i++)
      {
         const Point2F& c = CirclePoints[i % 16];
         setVertex(v[i], c.x, c.y, 0.5f, packed);
         setVertex(v[17 + i], c.x, c.y, 0.0f, packed);
         setVertex(v[34 + 2 * i], c.x, c.y, 0.5f, packed);
         setVertex(v[35 + 2 * i], c.x, c.y, 0.0f, packed);
      }
      mDevice->applyStateDesc(desc);
      bindForDraw(buffer, 0);
      mDevice->drawPrims(GFXTriangleFan, 0, 16);
      mDevice->drawPrims(GFXTriangleFan, 17, 16);
      mDevice->drawPrims(GFXTriangleStrip, 34, 32);
   }
   mDevice->popWorldMatrix();
}

void GFXDrawUtil::drawArrow(const GFXRenderStateDesc& desc, const Point3F& start, const Point3F& end,
                            const ColorI& color)
{
   GFXMatrixStateGuard guard;
   Point3F d = end - start;
   const F32 length = d.len();
   d.normalize();
   const F32 s = 0.2f * length;
   // The head takes 0.2 * 0.3 = 0.06 of the length. For an arrow 10 long the cone starts 0.6
   // before the end, with a radius of about 0.14, and the shaft has a radius of 0.05.
   const Point3F coneBase = end - d * (s * 0.3f);
   const F32 coneRadius = std::tan(0.4363323f) * (end - coneBase).len() * 0.5f;
   drawCone(desc, coneBase, end, coneRadius, color);
   // The shaft's end works out to coneBase, so it stops where the head begins and does not run
   // through the cone.
   drawCylinder(desc, start, end - (end - coneBase), s * 0.025f, color);
}

void GFXDrawUtil::drawSphere(const GFXRenderStateDesc& desc, F32 radius, const Point3F& centre,
                             const ColorI& color, bool drawTop, bool drawBottom, const MatrixF* transform)
{
   MatrixF m = transform ? *transform : MatrixF();
   m.scale(Point3F(radius, radius, radius));
   // Set after the copy, so centre replaces any position that the transform brings along. Only its
   // rotation and scale remain.
   m.setPosition(centre);
   mDevice->pushWorldMatrix();
   mDevice->multiplyWorld(m);

   const SphereTessellation::Level& level = sphereMesh().detailLevel(2);
   GFXVertBufferRef buffer;
   // Room for all triangles of the level, though fewer may be written when one half is left out.
   if (GFXVertexPCT* v = lockVertices(buffer, level.numTriangles * 3))
   {
      const GFXVertexColor packed(color);
      U32 kept = 0;
      for (U32 i = 0; i < level.numTriangles; i++)
      {
         const SphereTessellation::Triangle& t = level.triangles[i];
         const Point3F* corners[3] = {&t.a, &t.b, &t.c};
         bool skip = false;
         for (const Point3F* p : corners)
            if ((!drawBottom && p->z < -0.01f) || (!drawTop && p->z > 0.01f))
               skip = true;
         if (skip)
            continue;
         for (U32 j = 0; j < 3; j++)
            setVertex(v[3 * kept + j], corners[j]->x, corners[j]->y, corners[j]->z, packed);
         kept++;
      }
      mDevice->applyStateDesc(desc);
      bindForDraw(buffer, 0);
      if (kept)
         mDevice->drawPrims(GFXTriangleList, 0, kept);
   }
   mDevice->popWorldMatrix();
}

void GFXDrawUtil::drawFrustum(const MatrixF& transform, const ViewFrustum& frustum, const ColorI& color)
{
   const Point3F* corners = frustum.getPoints();
   Point3F p[8];
   for (U32 i = 0; i < 8; i++)
      p[i] = transform.mulP(corners[i]);
   // The twelve edges: each pair joins corners whose numbers differ in a single bit, such as 3 and
   // 7. The list therefore depends on the order in which getPoints numbers the corners.
   static const U32 pairs[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                                    {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
   for (const U32* pair : pairs)
      drawLine3F(p[pair[0]], p[pair[1]], color);
}

void GFXDrawUtil::drawBoxCornerBrackets(const GFXRenderStateDesc& desc, const Point3F& scale,
                                        const Point3F& position, const MatrixF& orientation,
                                        const ColorI& color)
{
   GFXMatrixStateGuard guard;
   mDevice->applyStateDesc(desc);
   MatrixF m = orientation;
   m.scale(scale);
   m.setPosition(position);
   ImmediatePrim::setColorI(color);
   // Eight corners with three short lines each, two vertices to a line, make 48.
   ImmediatePrim::start(GFXLineList, 48);
   for (U32 k = 0; k < 8; k++)
   {
      const Point3F corner = cubeCorner(k, 0.5f);
      for (U32 axis = 0; axis < 3; axis++)
      {
         Point3F inner = corner;
         // Pulls one coordinate from 0.5 in to 0.4, so each bracket arm covers a tenth of the
         // box's edge along that axis, whatever the scale.
         inner[axis] *= 0.8f;
         ImmediatePrim::addVertex3fv(m.mulP(corner));
         ImmediatePrim::addVertex3fv(m.mulP(inner));
      }
   }
   ImmediatePrim::finish(true);
}

void GFXDrawUtil::drawGridPlane(const GFXRenderStateDesc& desc, const Point3F& centre, const Point2F& size,
                                const Point2F& step, const ColorI& color, U32 plane)
{
   // The number of lines, one more than the rounded number of steps: size 10 with step 2 gives 5 +
   // 1.5 = 6.5, cut to 6. A step of zero or less gives 0 and so draws nothing.
   const U32 nx = step.x > 0.0f ? U32(F64(size.x) / F64(step.x) + 0.5 + 1.0) : 0;
   const U32 ny = step.y > 0.0f ? U32(F64(size.y) / F64(step.y) + 0.5 + 1.0) : 0;
   if (nx <= 1 || ny <= 1 || plane > 2)
      return;
   // The corner with the lowest coordinates. Plane 0 spans x and y, plane 1 x and z, plane 2 y and
   // z. size.x and step.x belong to the first axis named, size.y and step.y to the second.
   Point3F o;
   if (plane == 0)
      o.set(centre.x - size.x / 2.0f, centre.y - size.y / 2.0f, centre.z);
   else if (plane == 1)
      o.set(centre.x - size.x / 2.0f, centre.y, centre.z - size.y / 2.0f);
   else
      o.set(centre.x, centre.y - size.x / 2.0f, centre.z - size.y / 2.0f);
   // Moves a coordinate to the nearest multiple of the step: 0.3 with step 2 becomes 0. The lines
   // thus stay on fixed multiples while the centre moves, instead of sliding along with it.
   auto snap = [](F32 value, F32 s) { return std::floor(value / s + 0.5f) * s; };

   GFXVertBufferRef buffer;
   GFXVertexPCT* v = lockVertices(buffer, 2 * (nx + ny));
   if (!v)
      return;
   const GFXVertexColor packed(color);
   U32 n = 0;
   // Writes the two ends of one line and advances n. The loops below call it nx + ny times, which
   // fills exactly the vertices locked.
   auto line = [&](const Point3F& a, const Point3F& b)
   {
      setVertex(v[n++], a.x, a.y, a.z, packed);
      setVertex(v[n++], b.x, b.y, b.z, packed);
   };
   for (U32 i = 0; i < nx; i++)
   {
      if (plane == 0)
      {
         const F32 x = snap(o.x, step.x) + F32(i) * step.x;
         line(Point3F(x, o.y, o.z), Point3F(x, o.y + size.y, o.z));
      }
      else if (plane == 1)
      {
         const F32 x = snap(o.x, step.x) + F32(i) * step.x;
         line(Point3F(x, o.y, o.z), Point3F(x, o.y, o.z + size.y));
      }
      else
      {
         // On plane 2 the first axis is y, so this is where step.x spaces the lines along y while
         // size.y gives their height in z.
         const F32 y = snap(o.y, step.x) + F32(i) * step.x;
         line(Point3F(o.x, y, o.z), Point3F(o.x, y, o.z + size.y));
      }
   }
   for (U32 i = 0; i < ny; i++)
   {
      if (plane == 0)
      {
         const F32 y = snap(o.y, step.y) + F32(i) * step.y;
         line(Point3F(o.x, y, o.z), Point3F(o.x + size.x, y, o.z));
      }
      else if (plane == 1)
      {
         const F32 z = snap(o.z, step.y) + F32(i) * step.y;
         line(Point3F(o.x, o.y, z), Point3F(o.x + size.x, o.y, z));
      }
      else
      {
         const F32 z = snap(o.z, step.y) + F32(i) * step.y;
         line(Point3F(o.x, o.y, z), Point3F(o.x, o.y + size.x, z));
      }
   }
   mDevice->applyStateDesc(desc);
   bindForDraw(buffer, 0);
   mDevice->drawPrims(GFXLineList, 0, nx + ny);
}
