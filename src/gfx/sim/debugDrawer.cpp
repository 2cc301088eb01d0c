/*
 * Keeps a linked list of pooled shapes and draws it in one walk per render, dropping each shape
 * whose time is up right after it is drawn. The draw calls only fill in a primitive from queue; no
 * device work happens until render. Lines, triangles and rings are copied into a Batch that lives
 * for that one render, while the other kinds flush the batch and draw at once. The freeze flag
 * ties both ends together: queue refuses new shapes while it is set, and expire removes none.
 */
#include "gfx/sim/debugDrawer.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simEvents.h"
#include "console/simSet.h"
#include "core/util/consoleSeam.h"
#include "core/util/frameScratch.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "math/mFrustum.h"
#include "math/mathUtils.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
DebugDrawer* gSingleton = nullptr;
DebugDrawer::NamedTextureLookup gTextureLookup = nullptr;

/// Channel by channel: x 255 in single precision, + 0.5 in double, truncated, low eight bits.
U8 toByte(F32 channel)
{
   const F32 scaled = channel * 255.0f;
   return U8(S64(F64(scaled) + 0.5) & 0xFF);
}

ColorI toColorI(const ColorF& color)
{
   return ColorI(toByte(color.red), toByte(color.green), toByte(color.blue), toByte(color.alpha));
}

/// Copies the text into a 256-byte field, keeping it terminated.
void copyText(char (&field)[256], const String& text)
{
   const U32 length = text.byteLength() < 255 ? text.byteLength() : 255;
   std::memcpy(field, text.chars(), length);
   field[length] = 0;
}

U32 primitivesOf(GFXPrimitiveType type, U32 vertices)
{
   // Past its first vertices, a strip or fan gains one primitive per vertex, so 17 ring points
   // make 16 lines. The counts are unsigned: a line strip needs at least one vertex and a triangle
   // strip or fan two, or the subtraction wraps.
   switch (type)
   {
   case GFXLineList:
      return vertices / 2;
   case GFXLineStrip:
      return vertices - 1;
   case GFXTriangleList:
      return vertices / 3;
   case GFXTriangleStrip:
   case GFXTriangleFan:
      return vertices - 2;
   default:
      return vertices;
   }
}
} // namespace

// --- the batch of lines, triangles and rings ------------------------------------------------------

/// Gathers the frame's line-like primitives into runs over one vertex array, drawn from one
/// volatile buffer per flush.
class DebugDrawer::Batch
{
public:
   Batch(GFXStateBlock* depth, GFXStateBlock* noDepth) : mDepthBlock(depth), mNoDepthBlock(noDepth)
   {
      // The frame scratch area serves every frame without a fresh 3 MB allocation; where it has
      // no room (a tool that made a small one, or none) the heap serves.
      const U32 bytes = BatchVertices * sizeof(GFXVertexPCT);
      mVertices = static_cast<GFXVertexPCT*>(FrameScratch::tryAlloc(bytes));
      if (!mVertices)
      {
         mOwned.reset(new GFXVertexPCT[BatchVertices]);
         mVertices = mOwned.get();
      }
      const GFXVertexColor white(ColorI(255, 255, 255, 255));
      for (U32 i = 0; i < BatchVertices; i++)
         mVertices[i].color = white;
   }

   void add(GFXPrimitiveType type, const Point3F* points, U32 count, const ColorI& color, bool depth)
   {
      // The flush comes before last is read because it empties the run list. One call must fit an
      // empty batch, so count may not exceed BatchVertices.
      if (mVertexCount + count > BatchVertices || mRunCount == BatchRuns - 1)
         flush();
      Run* last = mRunCount ? &mRuns[mRunCount - 1] : nullptr;
      // A line list can extend the previous run because its vertices pair off independently: two
      // lines make one run of 4 vertices and 2 primitives. Joining two strips would draw a line
      // from the end of one shape to the start of the next, and a different depth setting needs
      // another state block.
      if (type == GFXLineList && last && last->type == GFXLineList && last->depth == depth)
         last->count += count;
      else
         mRuns[mRunCount++] = {type, count, depth};
      const GFXVertexColor packed(color);
      for (U32 i = 0; i < count; i++)
      {
         mVertices[mVertexCount + i].point = points[i];
         mVertices[mVertexCount + i].color = packed;
         mVertices[mVertexCount + i].texCoord = Point2F(0.0f, 0.0f);
      }
      mVertexCount += count;
   }

   void flush()
   {
      if (mVertexCount == 0)
         return;
      GFXDevice* device = GFXDevice::get();
      GFXVertBufferRef buffer;
      buffer.allocate(device, mVertexCount, GFXVertexPCT::format(), sizeof(GFXVertexPCT),
                      GFXBufferKindVolatile);
      void* memory = nullptr;
      if (buffer)
         buffer->lock(0, mVertexCount, &memory);
      // Without a buffer or a successful lock the gathered shapes are dropped, but the counters
      // are still reset below so that adding can go on.
      if (memory)
      {
         std::memcpy(memory, mVertices, mVertexCount * sizeof(GFXVertexPCT));
         buffer->unlock();
         // Runs lie in the vertex array in the order they were added, so a running sum of their
         // counts gives each one's first vertex.
         U32 start = 0;
         for (U32 i = 0; i < mRunCount; i++)
         {
            const Run& run = mRuns[i];
            GFXStateBlock* block = run.depth ? mDepthBlock : mNoDepthBlock;
            device->applyStateBlock(block);
            device->useGenericShader(genericShaderFor(block));
            device->bindPrimitiveBuffer(nullptr);
            device->bindVertexBuffer(buffer.get());
            device->drawPrims(run.type, start, primitivesOf(run.type, run.count));
            start += run.count;
         }
      }
      mRunCount = 0;
      mVertexCount = 0;
   }

private:
   struct Run
   {
      GFXPrimitiveType type;
      U32 count;
      bool depth;
   };

   static U32 genericShaderFor(GFXStateBlock* block)
   {
      const GFXRenderStateDesc& desc = block->desc();
      if (!desc.samplersDefined)
         return 0;
      return desc.vertexColorEnable ? 2 : 1;
   }

   // As the first member it is constructed before the constructor body asks for scratch memory,
   // and destroyed after all the others.
   FrameScratchMark mScratchLevel;
   std::unique_ptr<GFXVertexPCT[]> mOwned;
   GFXVertexPCT* mVertices = nullptr;
   Run mRuns[BatchRuns];
   U32 mRunCount = 0;
   U32 mVertexCount = 0;
   GFXStateBlock* mDepthBlock;
   GFXStateBlock* mNoDepthBlock;
};

// --- the drawer -----------------------------------------------------------------------------------

void DebugDrawer::setNamedTextureLookup(NamedTextureLookup lookup)
{
   gTextureLookup = lookup;
}

DebugDrawer::DebugDrawer() = default;

DebugDrawer::~DebugDrawer()
{
   // The test keeps the destruction of another DebugDrawer from clearing the pointer. Once it is
   // cleared, instance() makes a new drawer.
   if (gSingleton == this)
      gSingleton = nullptr;
}

DebugDrawer* DebugDrawer::instance()
{
   if (!gSingleton)
      init();
   return gSingleton;
}

void DebugDrawer::init()
{
   gSingleton = new DebugDrawer;
   gSingleton->registerWithSimNamed("DebugDrawer");
   if (SimGroup* root = Sim::rootGroup(); root && !gSingleton->getGroup())
      root->addObject(gSingleton);
}

DebugDrawer::DebugPrimitive* DebugDrawer::queue(S32 kind, const ColorF& color, bool depthTest)
{
   if (mFrozen || !mDrawing)
      return nullptr;
   DebugPrimitive* primitive = mPrimitives.alloc();
   // A recycled element still holds its last shape. Zeroing it empties both text fields and leaves
   // the frustum pointers null, which drawPrimitive and expire test for.
   std::memset(static_cast<void*>(primitive), 0, sizeof(DebugPrimitive));
   primitive->color = color;
   primitive->kind = kind;
   // Zero is never later than the sim time, so a shape given no time is drawn once and dropped in
   // that same render.
   primitive->dieTime = 0;
   primitive->depthTest = depthTest;
   // New shapes go in at the head, where setLastTTL and setLastZTest look for them; render
   // therefore draws the newest first.
   primitive->next = mHead;
   mHead = primitive;
   return primitive;
}

void DebugDrawer::drawBox(const Point3F& a, const Point3F& b, const ColorF& color)
{
   if (DebugPrimitive* primitive = queue(Box, color, false))
   {
      primitive->a = a;
      primitive->b = b;
   }
}

void DebugDrawer::drawLine(const Point3F& a, const Point3F& b, const ColorF& color)
{
   if (DebugPrimitive* primitive = queue(Line, color, false))
   {
      primitive->a = a;
      primitive->b = b;
   }
}

void DebugDrawer::drawTri(const Point3F& a, const Point3F& b, const Point3F& c, const ColorF& color)
{
   if (DebugPrimitive* primitive = queue(Tri, color, true))
   {
      primitive->a = a;
      primitive->b = b;
      primitive->c = c;
   }
}

void DebugDrawer::drawRing(const Point3F& centre, F32 radius, const ColorF& color)
{
   if (DebugPrimitive* primitive = queue(Ring, color, true))
   {
      primitive->a = centre;
      primitive->b.x = radius;
   }
}

void DebugDrawer::drawLabel(const Point3F& point, const String& text, const ColorF& color)
{
   if (DebugPrimitive* primitive = queue(Label, color, false))
   {
      primitive->a = point;
      copyText(primitive->labelText, text);
   }
}

void DebugDrawer::drawScreenAlignedTexture(const Point2F& position, const Point2F& size,
                                           const String& textureName)
{
   if (DebugPrimitive* primitive = queue(ScreenAlignedTexture, ColorF(), false))
   {
      primitive->a.set(position.x, position.y, 0.0f);
      primitive->b.set(size.x, size.y, 0.0f);
      copyText(primitive->textureName, textureName);
   }
}

// Queues twelve lines: four around the box at each z and four uprights. Each is a primitive of its
// own, so a setLastTTL afterwards reaches just the last one.
void DebugDrawer::drawBoxEdges(const Point3F& a, const Point3F& b, const ColorF& color)
{
   for (F32 z : {a.z, b.z})
   {
      drawLine(Point3F(a.x, a.y, z), Point3F(a.x, b.y, z), color);
      drawLine(Point3F(a.x, b.y, z), Point3F(b.x, b.y, z), color);
      drawLine(Point3F(b.x, b.y, z), Point3F(b.x, a.y, z), color);
      drawLine(Point3F(b.x, a.y, z), Point3F(a.x, a.y, z), color);
   }
   drawLine(Point3F(a.x, a.y, b.z), Point3F(a.x, a.y, a.z), color);
   drawLine(Point3F(a.x, b.y, b.z), Point3F(a.x, b.y, a.z), color);
   drawLine(Point3F(b.x, b.y, b.z), Point3F(b.x, b.y, a.z), color);
   drawLine(Point3F(b.x, a.y, b.z), Point3F(b.x, a.y, a.z), color);
}

void DebugDrawer::drawTransformedBoxEdges(const Point3F& min, const Point3F& max, const ColorF& color,
                                          const MatrixF& transform)
{
   // The corners of each face in the order (min.x, min.y), (min.x, max.y), (max.x, max.y), (max.x, min.y).
   Point3F face[2][4];
   for (U32 f = 0; f < 2; f++)
   {
      const F32 z = f ? max.z : min.z;
      face[f][0].set(min.x, min.y, z);
      face[f][1].set(min.x, max.y, z);
      face[f][2].set(max.x, max.y, z);
      face[f][3].set(max.x, min.y, z);
      // Corners are transformed before they are joined, so the edges follow a rotated box rather
      // than its axis-aligned bounds.
      for (Point3F& corner : face[f])
         corner = transform.mulP(corner);
   }
   for (U32 f = 0; f < 2; f++)
      for (U32 i = 0; i < 4; i++)
         drawLine(face[f][i], face[f][(i + 1) % 4], color);
   for (U32 i = 0; i < 4; i++)
      drawLine(face[0][i], face[1][i], color);
}

// At sim time 5000 a value of 200 gives 5200: the shape survives a render at 5199 and goes in one
// at 5200, after being drawn there. NeverExpires is kept out of the sum, which would wrap to an
// early time.
void DebugDrawer::setLastTTL(U32 ms)
{
   if (mHead)
      mHead->dieTime = ms == NeverExpires ? NeverExpires : Sim::currentTime() + ms;
}

void DebugDrawer::setLastZTest(bool enabled)
{
   if (mHead)
      mHead->depthTest = enabled;
}

void DebugDrawer::setupStateBlocks()
{
   GFXDevice* device = GFXDevice::get();
   GFXRenderStateDesc desc;
   desc.setCulling(GFXCullNone);
   mDepthBlock = device->stateBlockFor(desc);
   desc.setDepthTest(false, true);
   mNoDepthBlock = device->stateBlockFor(desc);
}

GFXStateBlock* DebugDrawer::blockFor(const DebugPrimitive* primitive) const
{
   return primitive->depthTest ? mDepthBlock.get() : mNoDepthBlock.get();
}

void DebugDrawer::render()
{
   GFXDevice* device = GFXDevice::get();
   // With drawing off the whole walk is skipped, so nothing expires and the queued shapes are
   // still there when drawing is switched on again.
   if (!mDrawing || !device)
      return;
   GFXDebugEventScope scope(ColorF(0.0f, 1.0f, 0.0f, 1.0f), "DebugDrawer");
   // mDepthBlock doubles as the mark that this setup has run, so the blocks and the font are
   // requested once.
   if (!mDepthBlock)
   {
      setupStateBlocks();
      mFont = GFont::acquire("Arial Bold", 18, GFont::cacheDirectory().chars(), 0);
   }
   const U32 now = Sim::currentTime();
   device->useGenericShader(2);
   Batch batch(mDepthBlock.get(), mNoDepthBlock.get());

   // The viewport is multiplied by the active target's scale: at scale 2, one at (10, 20) of 800
   // by 600 becomes (20, 40) of 1600 by 1200.
   const S32 scale = device->activeRenderTarget() ? S32(device->activeRenderTarget()->scale()) : 1;
   const RectI& view = device->viewport();
   const RectI viewport(view.point.x * scale, view.point.y * scale, view.extent.x * scale,
                        view.extent.y * scale);

   DebugPrimitive* previous = nullptr;
   for (DebugPrimitive* primitive = mHead; primitive;)
   {
      drawPrimitive(primitive, batch, viewport);
      // Read before expire, which may hand the element back to the pool. Vertices already in the
      // batch are unaffected, as add copied the points and the colour.
      DebugPrimitive* next = primitive->next;
      bool removed = false;
      expire(primitive, previous, now, removed);
      // A removed shape must not become previous, or the next unlink would write into a freed
      // element instead of the list.
      if (!removed)
         previous = primitive;
      primitive = next;
   }
   batch.flush();
}

void DebugDrawer::drawPrimitive(DebugPrimitive* primitive, Batch& batch, const RectI& viewport)
{
   GFXDevice* device = GFXDevice::get();
   const ColorI color = toColorI(primitive->color);
   switch (primitive->kind)
   {
   case Tri:
   {
      const Point3F points[4] = {primitive->a, primitive->b, primitive->c, primitive->a};
      batch.add(GFXLineStrip, points, 4, color, primitive->depthTest);
      break;
   }
   case Line:
   {
      const Point3F points[2] = {primitive->a, primitive->b};
      batch.add(GFXLineList, points, 2, color, primitive->depthTest);
      break;
   }
   case Ring:
   {
      Point3F points[17];
      const F32 radius = primitive->b.x;
      F32 angle = 0.0f;
      for (U32 i = 0; i < 16; i++)
      {
         points[i].set(primitive->a.x + radius * std::cos(angle), primitive->a.y + radius * std::sin(angle),
                       primitive->a.z);
         // A sixteenth of a turn in radians. The seventeenth point is copied from the first rather
         // than computed, so the ring closes exactly despite rounding in the sum.
         angle += 0.3926991f;
      }
      points[16] = points[0];
      batch.add(GFXLineStrip, points, 17, color, primitive->depthTest);
      break;
   }
   case Box:
   {
      // Kinds drawn outside the batch flush it first, which keeps the list's drawing order. It
      // must precede applyStateBlock because flush applies state blocks of its own.
      batch.flush();
      GFXStateBlock* block = blockFor(primitive);
      device->applyStateBlock(block);
      // Corners (2, 4, 6) and (0, 0, 0) give the size (2, 4, 6) and the centre (1, 2, 3).
      device->drawUtilOnDemand()->drawCubeShape(block->desc(), primitive->a - primitive->b,
                                                (primitive->a + primitive->b) * 0.5f, color);
      break;
   }
   case Label:
      batch.flush();
      device->applyStateBlock(blockFor(primitive));
      drawLabelPrimitive(primitive, viewport);
      break;
   case ScreenAlignedTexture:
      batch.flush();
      device->applyStateBlock(blockFor(primitive));
      drawTexturePrimitive(primitive, viewport);
      break;
   case Frustum:
      batch.flush();
      device->applyStateBlock(blockFor(primitive));
      if (primitive->frustum && primitive->frustumTransform)
         device->drawUtilOnDemand()->drawFrustum(*primitive->frustumTransform, *primitive->frustum, color);
      break;
   default:
      break;
   }
}

void DebugDrawer::drawLabelPrimitive(const DebugPrimitive* primitive, const RectI& viewport)
{
   GFXDevice* device = GFXDevice::get();
   GFXMatrixStateGuard guard;
   Point3F screen;
   // The point is projected while the device still has the view's matrices, before the clip
   // rectangle is applied. If the projection fails, no label is drawn.
   if (!MathUtils::projectToScreen(primitive->a, &screen, viewport, device->worldMatrix(),
                                   device->projectionMatrix()))
      return;
   if (!mFont)
      return;
   device->applyClipRect(viewport);
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   draw->setModulationColorF(primitive->color);
   draw->drawTextString(mFont, Point2I(S32(screen.x), S32(screen.y)), primitive->labelText, nullptr, 9, 0.0f);
}

void DebugDrawer::drawTexturePrimitive(const DebugPrimitive* primitive, const RectI& viewport)
{
   // The name is looked up at every render, so the drawer keeps no texture. Without a lookup or a
   // match it returns before the matrices are touched.
   GFXTextureObject* texture = gTextureLookup ? gTextureLookup(primitive->textureName) : nullptr;
   if (!texture)
      return;
   GFXDevice* device = GFXDevice::get();
   // These are copies, not references, because the setters below replace the device's matrices.
   // They are put back at the end for the shapes that follow in the list, which are drawn in world
   // space.
   const MatrixF world = device->worldMatrix();
   const MatrixF view = device->viewMatrix();
   const MatrixF projection = device->projectionMatrix();

   MatrixF screen;
   screen.scale(Point3F(1.0f / F32(viewport.extent.x), -1.0f / F32(viewport.extent.y), 0.0f));
   device->setWorldMatrix(screen);
   device->setProjectionMatrix(MatrixF());
   MatrixF shift;
   shift.setPosition(Point3F(-1.0f, 1.0f, 0.0f));
   device->setViewMatrix(shift);
   const RectI destination(S32(primitive->a.x), S32(primitive->a.y), S32(primitive->b.x),
                           S32(primitive->b.y));
   device->drawUtilOnDemand()->drawTextureStretched(texture, destination, 0, GFXTextureFilterPoint, true);

   device->setWorldMatrix(world);
   device->setViewMatrix(view);
   device->setProjectionMatrix(projection);
}

void DebugDrawer::expire(DebugPrimitive* primitive, DebugPrimitive* previous, U32 now, bool& removed)
{
   // The request is cleared at once, so the first shape visited flips the mode and the rest see
   // the result. As this precedes the test below, a freeze saves this very shape, and an unfreeze
   // lets shapes past their time go in the same render. With an empty list the request waits.
   if (mFreezeToggleRequested)
   {
      mFrozen = !mFrozen;
      mFreezeToggleRequested = false;
   }
   if (primitive->dieTime > now || mFrozen || primitive->dieTime == NeverExpires)
      return;
   (previous ? previous->next : mHead) = primitive->next;
   // The frustum and its matrix belong to pools of their own and are handed back first, since
   // freeing the primitive gives up the element that holds their pointers.
   if (primitive->kind == Frustum)
   {
      if (primitive->frustum)
         mFrustums.free(primitive->frustum);
      if (primitive->frustumTransform)
         mMatrices.free(primitive->frustumTransform);
   }
   mPrimitives.free(primitive);
   removed = true;
}
