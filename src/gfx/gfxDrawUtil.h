#pragma once

// GFXDrawUtil: drawing without materials (text, textures, 2D and 3D primitives) through one device,
// which makes it on first use. Every operation fills a fresh volatile buffer of GFXVertexPCT
// vertices, sets a state block, binds the buffer (and texture), selects a generic shader and draws.
// Only the two colours, five state blocks and the font batcher live between calls. Main thread only.

#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mRect.h"

struct Box3F;
class FontRenderBatcher;
class GFXDevice;
class GFXStateBlock;
class GFXTextureObject;
class GFont;
class MatrixF;
class ViewFrustum;
struct GFXRenderStateDesc;
struct Polyhedron;

/// Bit 0 mirrors horizontally, bit 1 vertically.
enum GFXTextureFlip : U32
{
   GFXBitmapFlip_None = 0,
   GFXBitmapFlip_X = 1,
   GFXBitmapFlip_Y = 2,
   GFXBitmapFlip_XY = 3,
};

/// One region of a region batch: texels of 'texture' drawn into pixels.
struct GFXTextureRegion
{
   RectF source;
   RectF destination;
   U32 flip = GFXBitmapFlip_None;
   GFXTexHandle texture;
};

/// Keys every 'interval' × 32 ms, the first at time 0.
struct TimedFloatCurve
{
   U32 interval = 1;
   Vector<F32> keys;

   F32 sampleAt(S32 timeMs, bool wrap) const;
};

/// The angle in degrees between two directions (0 for parallel, 180 for opposite ones).
F32 angleBetween2D(const Point2F& a, const Point2F& b);

class GFXDrawUtil
{
public:
   enum
   {
      /// Longer texts are drawn in pieces of this many characters.
      MaxTextRun = 666,
   };

   explicit GFXDrawUtil(GFXDevice* device);
   ~GFXDrawUtil();

   // --- queued 2D draws ---------------------------------------------------------------------------
   // Between beginQueuedDraws and endQueuedDraws, on a device that allows it, filled rectangles,
   // outlines and unrotated text that lie inside the clip rectangle are not drawn at once but
   // queued in runs of one look (state, shader, texture). A draw joins the newest run of its look
   // that nothing queued after that run overlaps, so the picture is the same as drawn in order while
   // a frame of controls takes a few draws. Any change of the device's state draws the queue first.

   void beginQueuedDraws();
   /// Draws the queue and stops queueing.
   void endQueuedDraws();
   bool hasQueuedDraws() const { return !mQueue.empty(); }
   /// Draws the queued runs in order.
   void flushQueuedDraws();
   /// Whether triangles covering 'pixels' may be queued now; without 'insideClip', whether
   /// triangles the caller cuts to the clip rectangle may be.
   bool canQueue(const RectI& pixels, bool insideClip = true) const;
   /// Queues a triangle list of one look; false (nothing queued) when it must be drawn now.
   bool queueTriangles(GFXStateBlock* block, U32 shaderKind, GFXTextureObject* texture,
                       const GFXVertexPCT* vertices, U32 count);
   /// The pixels the vertices can touch.
   static RectI pixelBounds(const GFXVertexPCT* vertices, U32 count);
   GFXDrawUtil(const GFXDrawUtil&) = delete;
   GFXDrawUtil& operator=(const GFXDrawUtil&) = delete;

   GFXDevice* device() const { return mDevice; }

   // --- colours ---------------------------------------------------------------------------------
   void setModulationColor(const ColorI& color);
   void setModulationColorF(const ColorF& color);
   void readModulationColor(ColorI& color) const { color = mModulationColor; }
   void resetModulationColor() { setModulationColor(ColorI(255, 255, 255, 255)); }
   void setSavedTextColor(const ColorI& color) { mSavedTextColor = color; }

   // --- text: each returns the x just after the last character ------------------------------------
   U32 drawTextString(GFont* font, const Point2I& position, const char* text,
                      const ColorI* colorTable = nullptr, U32 maxColorIndex = 9, F32 rotation = 0.0f);
   U32 drawTextBytes(GFont* font, const Point2I& position, const char* text, U32 byteCount,
                     const ColorI* colorTable = nullptr, U32 maxColorIndex = 9, F32 rotation = 0.0f);
   U32 drawTextWide(GFont* font, const Point2I& position, const UTF16* text,
                    const ColorI* colorTable = nullptr, U32 maxColorIndex = 9, F32 rotation = 0.0f);
   U32 drawTextWideN(GFont* font, const Point2I& position, const UTF16* text, U32 count,
                     const ColorI* colorTable = nullptr, U32 maxColorIndex = 9, F32 rotation = 0.0f);
   /// Revealed text: characters past the curve's value at the time are drawn with codes lowered by 5.
   U32 drawTextRevealBytes(const TimedFloatCurve* reveal, F32 timeMs, GFont* font, const Point2I& position,
                           const char* text, U32 byteCount, const ColorI* colorTable = nullptr,
                           U32 maxColorIndex = 9, F32 rotation = 0.0f);
   U32 drawTextRevealWide(const TimedFloatCurve* reveal, F32 timeMs, GFont* font, const Point2I& position,
                          const UTF16* text, U32 count, const ColorI* colorTable = nullptr,
                          U32 maxColorIndex = 9, F32 rotation = 0.0f);

   // --- textures --------------------------------------------------------------------------------
   void drawTextureAt(GFXTextureObject* texture, const Point2I& position, U32 flip = 0,
                      GFXTextureFilterType filter = GFXTextureFilterPoint, bool wrap = false);
   void drawTextureAt(GFXTextureObject* texture, const Point2F& position, U32 flip = 0,
                      GFXTextureFilterType filter = GFXTextureFilterPoint, bool wrap = false);
   void drawTexturePartAt(GFXTextureObject* texture, const Point2I& position, const RectI& source,
                          U32 flip = 0, GFXTextureFilterType filter = GFXTextureFilterPoint,
                          bool wrap = false);
   void drawTextureStretched(GFXTextureObject* texture, const RectI& destination, U32 flip = 0,
                             GFXTextureFilterType filter = GFXTextureFilterPoint, bool wrap = false);
   void drawTextureStretched(GFXTextureObject* texture, const RectF& destination, U32 flip = 0,
                             GFXTextureFilterType filter = GFXTextureFilterPoint, bool wrap = false);
   void drawTexturePartStretched(GFXTextureObject* texture, const RectI& destination, const RectI& source,
                                 U32 flip = 0, GFXTextureFilterType filter = GFXTextureFilterPoint,
                                 bool wrap = false);
   void drawTextureRegionCore(GFXTextureObject* texture, const RectF& destination, const RectF& source,
                              U32 flip, GFXTextureFilterType filter, bool wrap);
   void drawTextureRegionRotated(GFXTextureObject* texture, const RectF& destination, const RectF& source,
                                 U32 flip, F32 angle, const Point2F* centre);
   void drawTextureAlongLine(GFXTextureObject* texture, const Point2F& start, const Point2F& end,
                             F32 vOffset);
   /// Every region is drawn with the first region's texture; an empty list draws nothing.
   void drawTextureRegionBatch(const Vector<GFXTextureRegion>& regions, GFXTextureFilterType filter,
                               bool wrap);
   /// Every part with its own texture, from one vertex buffer, in list order, in the modulation
   /// colour; parts without a texture are left out.
   void drawTexturePartsBatch(const Vector<GFXTextureRegion>& parts,
                              GFXTextureFilterType filter = GFXTextureFilterPoint, bool wrap = false);

   // --- 2D --------------------------------------------------------------------------------------
   void drawLine2I(const Point2I& start, const Point2I& end, const ColorI& color);
   void drawLinePoints2F(const Point2F& start, const Point2F& end, const ColorI& color);
   void drawLine2F(F32 x1, F32 y1, F32 x2, F32 y2, const ColorI& color);
   void drawLine3F(const Point3F& start, const Point3F& end, const ColorI& color);
   void drawLine(F32 x1, F32 y1, F32 z1, F32 x2, F32 y2, F32 z2, const ColorI& color);
   void drawRectOutline(const RectI& rect, const ColorI& color);
   void drawRectOutline(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color);
   void drawRectOutline(const Point2F& upperLeft, const Point2F& lowerRight, const ColorI& color);
   void drawFilledRect(const RectI& rect, const ColorI& color);
   void drawFilledRectCorners(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color);
   void drawFilledRectF(const Point2F& upperLeft, const Point2F& lowerRight, const ColorI& color);
   /// A filled 2D triangle with the look of the filled rectangles, queued with them.
   void drawFilledTriangle2F(const Point2F& a, const Point2F& b, const Point2F& c, const ColorI& color);
   void draw2DSquare(const Point2F& centre, F32 width, F32 spinAngle = 0.0f);

   // --- 3D --------------------------------------------------------------------------------------
   void drawSolidCube(const GFXRenderStateDesc& desc, const Point3F& size, const Point3F& centre,
                      const ColorI& color, const MatrixF* transform = nullptr);
   void drawWireCube(const GFXRenderStateDesc& desc, const Point3F& size, const Point3F& centre,
                     const ColorI& color, const MatrixF* transform = nullptr);
   void drawBoxShape(const GFXRenderStateDesc& desc, const Box3F& box, const ColorI& color,
                     const MatrixF* transform = nullptr);
   void drawCubeShape(const GFXRenderStateDesc& desc, const Point3F& size, const Point3F& centre,
                      const ColorI& color, const MatrixF* transform = nullptr);
   void drawSolidTriangle(const GFXRenderStateDesc& desc, const Point3F& p0, const Point3F& p1,
                          const Point3F& p2, const ColorI& color, const MatrixF* transform = nullptr);
   void drawWireTriangle(const GFXRenderStateDesc& desc, const Point3F& p0, const Point3F& p1,
                         const Point3F& p2, const ColorI& color, const MatrixF* transform = nullptr);
   void drawTriangle(const GFXRenderStateDesc& desc, const Point3F& p0, const Point3F& p1, const Point3F& p2,
                     const ColorI& color, const MatrixF* transform = nullptr);
   void drawSolidPolyhedron(const GFXRenderStateDesc& desc, const Polyhedron& polyhedron, const ColorI& color,
                            const MatrixF* transform = nullptr);
   void drawWirePolyhedron(const GFXRenderStateDesc& desc, const Polyhedron& polyhedron, const ColorI& color,
                           const MatrixF* transform = nullptr);
   void drawPolyhedron(const GFXRenderStateDesc& desc, const Polyhedron& polyhedron, const ColorI& color,
                       const MatrixF* transform = nullptr);
   void drawPolygon(const GFXRenderStateDesc& desc, const Point3F* points, U32 count, const ColorI& color,
                    const MatrixF* transform = nullptr);
   void drawSolidPlane(const GFXRenderStateDesc& desc, const Point3F& centre, const Point2F& size,
                       const ColorI& color);
   void drawCone(const GFXRenderStateDesc& desc, const Point3F& baseCentre, const Point3F& tip,
                 F32 baseRadius, const ColorI& color);
   void drawCylinder(const GFXRenderStateDesc& desc, const Point3F& baseCentre, const Point3F& topCentre,
                     F32 radius, const ColorI& color);
   void drawArrow(const GFXRenderStateDesc& desc, const Point3F& start, const Point3F& end,
                  const ColorI& color);
   void drawSphere(const GFXRenderStateDesc& desc, F32 radius, const Point3F& centre, const ColorI& color,
                   bool drawTop = true, bool drawBottom = true, const MatrixF* transform = nullptr);
   void drawFrustum(const MatrixF& transform, const ViewFrustum& frustum, const ColorI& color);
   void drawBoxCornerBrackets(const GFXRenderStateDesc& desc, const Point3F& scale, const Point3F& position,
                              const MatrixF& orientation, const ColorI& color);
   void drawGridPlane(const GFXRenderStateDesc& desc, const Point3F& centre, const Point2F& size,
                      const Point2F& step, const ColorI& color, U32 plane);

private:
   void buildStateBlocks();
   GFXStateBlock* textureBlock(GFXTextureFilterType filter, bool wrap) const;
   /// A new volatile buffer of 'count' vertices, locked whole; null when the device gave none.
   GFXVertexPCT* lockVertices(GFXVertBufferRef& buffer, U32 count);
   /// Unlocks, binds and selects the shader for a draw with the caller's (or own) state.
   void bindForDraw(GFXVertBufferRef& buffer, U32 shaderKind);
   /// The region batches: with own textures each region draws with its texture, else with the first's.
   void drawRegions(const Vector<GFXTextureRegion>& regions, GFXTextureFilterType filter, bool wrap,
                    bool ownTextures);
   /// Draws the points with one colour and the vertex-colour shader, under the caller's description
   /// or (without one) the fill block.
   void drawPoints(const Point3F* points, U32 count, const ColorI& color, GFXPrimitiveType type,
                   U32 primitives, const GFXRenderStateDesc* desc);
   U32 drawTextPiece(const TimedFloatCurve* reveal, F32 timeMs, GFont* font, const Point2I& position,
                     const UTF16* text, U32 count, const ColorI* colorTable, U32 maxColorIndex, F32 rotation);

   GFXDevice* mDevice;
   ColorI mModulationColor;
   ColorI mSavedTextColor;
   StrongRefPtr<GFXStateBlock> mBitmapPointClampBlock;
   StrongRefPtr<GFXStateBlock> mBitmapLinearClampBlock;
   StrongRefPtr<GFXStateBlock> mBitmapPointWrapBlock;
   StrongRefPtr<GFXStateBlock> mBitmapLinearWrapBlock;
   StrongRefPtr<GFXStateBlock> mFillBlock;
   FontRenderBatcher* mFontBatcher;
   struct QueuedRun;
   Vector<QueuedRun*> mQueue;
   bool mQueueing = false;
};
