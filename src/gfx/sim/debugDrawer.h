#pragma once

// DebugDrawer: lets any code put simple shapes into the 3D view for a while: lines, boxes, box
// edges, triangles, rings, labels at world points and named textures over the screen. Shapes are
// queued at any time and drawn by the views after the world, in world space with culling off;
// each lives until its time to live (by sim time) has run out, one render when none is set.
// Freeze mode keeps what is queued from expiring (and refuses new shapes) to examine it.

#include "console/simObject.h"
#include "core/resource.h"
#include "core/util/dataChunker.h"
#include "gfx/gfxStateBlock.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mRect.h"

class GFont;
class GFXTextureObject;
class ViewFrustum;

/// A DataChunker with a free list: released elements are reused before new ones are carved.
template<class T> class FreeListChunker
{
public:
   FreeListChunker() : mChunker(0x3ff0) {}
   T* alloc()
   {
      if (FreeNode* node = mFreeList)
      {
         mFreeList = node->next;
         return reinterpret_cast<T*>(node);
      }
      return static_cast<T*>(
          mChunker.allocBytes(sizeof(T) < sizeof(FreeNode) ? sizeof(FreeNode) : sizeof(T)));
   }
   void free(T* element)
   {
      FreeNode* node = reinterpret_cast<FreeNode*>(element);
      node->next = mFreeList;
      mFreeList = node;
   }

private:
   struct FreeNode
   {
      FreeNode* next;
   };
   DataChunker mChunker;
   FreeNode* mFreeList = nullptr;
};

class DebugDrawer : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(DebugDrawer);

   enum PrimitiveKind : S32
   {
      Tri = 0,
      Box = 1,
      Line = 2,
      Ring = 3,
      Label = 4,
      ScreenAlignedTexture = 5,
      Frustum = 6,
   };

   /// The die time that never comes.
   static constexpr U32 NeverExpires = 0xFFFFFFFF;
   /// Vertices and runs of one batched draw.
   static constexpr U32 BatchVertices = 0x20000;
   static constexpr U32 BatchRuns = 256;

   struct DebugPrimitive
   {
      ColorF color;
      Point3F a, b, c;
      S32 kind;
      U32 dieTime;
      bool depthTest;
      char labelText[256];
      char textureName[256];
      ViewFrustum* frustum;
      MatrixF* frustumTransform;
      DebugPrimitive* next;
   };

   /// Finds the texture of a named texture target; installed by the materials.
   typedef GFXTextureObject* (*NamedTextureLookup)(const char* name);
   static void setNamedTextureLookup(NamedTextureLookup lookup);

   DebugDrawer();
   ~DebugDrawer() override;

   /// The one drawer the views render, made on first use.
   static DebugDrawer* instance();
   /// Makes the drawer named "DebugDrawer" in the root group.
   static void init();

   // --- queueing: ignored in freeze mode and while drawing is off -----------------------------
   void drawBox(const Point3F& a, const Point3F& b, const ColorF& color = ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   void drawLine(const Point3F& a, const Point3F& b, const ColorF& color = ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   void drawTri(const Point3F& a, const Point3F& b, const Point3F& c,
                const ColorF& color = ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   void drawRing(const Point3F& centre, F32 radius, const ColorF& color = ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   void drawLabel(const Point3F& point, const String& text,
                  const ColorF& color = ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   void drawScreenAlignedTexture(const Point2F& position, const Point2F& size, const String& textureName);
   void drawBoxEdges(const Point3F& a, const Point3F& b,
                     const ColorF& color = ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   void drawTransformedBoxEdges(const Point3F& min, const Point3F& max, const ColorF& color,
                                const MatrixF& transform);

   // --- the newest primitive and the switches -------------------------------------------------
   /// Time to live of the newest primitive from now, in sim milliseconds; NeverExpires keeps it.
   void setLastTTL(U32 ms);
   void setLastZTest(bool enabled);
   void toggleDrawing() { mDrawing = !mDrawing; }
   /// Freeze mode flips during the next render that has a primitive.
   void toggleFreeze() { mFreezeToggleRequested = true; }

   /// Draws every queued primitive, then drops the expired ones.
   void render();

   bool isFrozen() const { return mFrozen; }
   bool isDrawing() const { return mDrawing; }
   const DebugPrimitive* newest() const { return mHead; }

private:
   class Batch;

   /// A primitive from the pool at the head of the list, or null when queueing is refused.
   DebugPrimitive* queue(S32 kind, const ColorF& color, bool depthTest);
   void setupStateBlocks();
   GFXStateBlock* blockFor(const DebugPrimitive* primitive) const;
   void drawPrimitive(DebugPrimitive* primitive, Batch& batch, const RectI& viewport);
   void drawLabelPrimitive(const DebugPrimitive* primitive, const RectI& viewport);
   void drawTexturePrimitive(const DebugPrimitive* primitive, const RectI& viewport);
   /// Runs the expiry step; answers the primitive that follows (the list may lose 'primitive').
   void expire(DebugPrimitive* primitive, DebugPrimitive* previous, U32 now, bool& removed);

   FreeListChunker<DebugPrimitive> mPrimitives;
   FreeListChunker<ViewFrustum> mFrustums;
   FreeListChunker<MatrixF> mMatrices;
   DebugPrimitive* mHead = nullptr;
   bool mFrozen = false;
   bool mFreezeToggleRequested = false;
   bool mDrawing = true;
   GFXStateBlockRef mNoDepthBlock;
   GFXStateBlockRef mDepthBlock;
   Resource<GFont> mFont;
};
