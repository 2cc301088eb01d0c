#pragma once

// Flat overlays on the level floor, handed out by the match manager from pools each frame: the
// outline of a unit's target zone (a ribbon through four corners, its width given to the material
// as "$lineWidth") and the two edge lines of a unit's view cone. All of an overlay's requests in a
// frame find it active; at the start of the next frame every overlay goes back to its pool, so one
// nobody asks for again disappears. Geometry is rebuilt only when its inputs change. Main thread
// only.

#include "console/simObject.h"
#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "math/mColor.h"
#include "math/mPoint2.h"

class Material;
class MatInstance;
class MaterialOverrideUniform;
class MatrixF;
class SceneRenderState;

/// An object a pool hands out: a key to find it by and whether it is in use this frame.
class PoolableGameObject
{
public:
   virtual ~PoolableGameObject() = default;
   virtual void reset() { active = false; }

   U64 poolKey = 0;
   bool active = false;
};

/// The pool key of a material name: names are interned, so equal names give equal keys.
U64 overlayPoolKey(StringTableEntry materialName);

/// Active and free overlays of one kind, both in order; the pool owns them.
template<class T> class PoolableGameObjectList
{
public:
   ~PoolableGameObjectList() { destroyAll(); }

   /// The first free overlay of the key, moved to the active list; null when there is none.
   T* acquire(U64 key)
   {
      for (U32 i = 0; i < mFree.size(); i++)
         if (mFree[i]->poolKey == key)
         {
            T* found = mFree[i];
            mFree.erase(i);
            mActive.push_back(found);
            return found;
         }
      return nullptr;
   }
   void addActive(T* object) { mActive.push_back(object); }
   /// Every active overlay is reset and goes to the front of the free list, in its order.
   void releaseAll()
   {
      for (T* object : mActive)
         object->reset();
      for (T* object : mFree)
         mActive.push_back(object);
      mFree = mActive;
      mActive.clear();
   }
   void destroyAll()
   {
      for (T* object : mActive)
         delete object;
      for (T* object : mFree)
         delete object;
      mActive.clear();
      mFree.clear();
   }
   const Vector<T*>& activeList() const { return mActive; }
   const Vector<T*>& freeList() const { return mFree; }

private:
   Vector<T*> mActive;
   Vector<T*> mFree;
};

/// What both overlay kinds share: the material by name, its override uniforms and the buffers.
class OverlayRender : public PoolableGameObject
{
public:
   OverlayRender() = default;
   ~OverlayRender() override;
   OverlayRender(const OverlayRender&) = delete;
   OverlayRender& operator=(const OverlayRender&) = delete;

   /// Binds the overlay to the material of that name, also when there is none (then it draws
   /// nothing and looks again at every render); sets the pool key.
   void setMaterial(const char* name);
   StringTableEntry materialName() const { return mMaterialName; }
   MatInstance* materialInstance() const { return mInstance; }
   MaterialOverrideUniform* overrides() const { return mOverrides; }
   /// How often the buffers were built.
   U32 rebuildCount() const { return mRebuilds; }
   GFXVertexBuffer* vertexBuffer() const { return mVertices.get(); }

protected:
   virtual const GFXVertFormat* vertexFormat() const = 0;
   /// Fills new static buffers: one triangle list over every vertex.
   void upload(const void* vertices, U32 vertexSize, U32 vertexCount, const U16* indices, U32 indexCount);
   /// One mesh instance placed by the matrix, with "$teamColor" set to the colour.
   void submit(SceneRenderState* state, const ColorF& colour, const MatrixF& objectToWorld);
   void releaseMaterial();

   StringTableEntry mMaterialName = nullptr;
   MatInstance* mInstance = nullptr;
   SimObjectPtr<Material> mMaterial;
   MaterialOverrideUniform* mOverrides = nullptr;
   GFXVertBufferRef mVertices;
   GFXPrimBufferRef mIndices;
   U32 mRebuilds = 0;
};

class PlayerTargetZoneRender : public OverlayRender
{
public:
   struct Params
   {
      ColorF colour;
      /// World positions, in order around the outline.
      Point2F corners[4];
      F32 lineWidth = 0.2f;
   };

   /// The ribbon's 8 vertices (each corner twice, along and against its mitre direction) and
   /// 24 indices.
   static void buildGeometry(const Point2F corners[4], GFXVertexPCNT vertices[8], U16 indices[24]);

   void update(const Params& params);
   void render(SceneRenderState* state);
   const Params& params() const { return mParams; }

protected:
   const GFXVertFormat* vertexFormat() const override { return GFXVertexPCNT::format(); }

private:
   Params mParams;
   bool mBuilt = false;
};

class ViewconeRender : public OverlayRender
{
public:
   struct Params
   {
      ColorF colour;
      /// The full opening angle, degrees.
      F32 coneAngle = 0.0f;
      /// World units.
      F32 range = 0.0f;
      /// The apex, world units.
      Point2F position;
      /// A game heading, degrees.
      F32 heading = 0.0f;
      F32 lineWidth = 0.2f;
   };

   /// The two edge quads about the apex at the origin: 8 vertices and 12 indices.
   static void buildGeometry(F32 coneAngle, F32 range, F32 lineWidth, GFXVertexPT vertices[8],
                             U16 indices[12]);
   /// Turned by heading + pi about +z, at the apex, 0.51 up.
   static void placement(const Params& params, MatrixF& out);

   void update(const Params& params);
   void render(SceneRenderState* state);
   const Params& params() const { return mParams; }

protected:
   const GFXVertFormat* vertexFormat() const override { return GFXVertexPT::format(); }

private:
   Params mParams;
   bool mBuilt = false;
};

/// The manager's two pools and the target-zone material list.
struct OverlayRenderPools
{
   OverlayRenderPools();

   PoolableGameObjectList<PlayerTargetZoneRender> targetZones;
   PoolableGameObjectList<ViewconeRender> viewcones;
   /// "DefaultPlayerAimTargetMaterial" (0) and "DefaultAlternatePlayerAimTargetMaterial" (1).
   Vector<StringTableEntry> targetZoneMaterials;

   void releaseAll()
   {
      targetZones.releaseAll();
      viewcones.releaseAll();
   }
   /// Deletes every overlay of both pools, with its buffers and material.
   void destroyAll()
   {
      targetZones.destroyAll();
      viewcones.destroyAll();
   }
   /// Draws every active overlay.
   void render(SceneRenderState* state);
};
