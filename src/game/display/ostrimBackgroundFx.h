#pragma once

// OstrimBackgroundFx: flat decal splats on the ground of the encounter. Scripts add splats one by
// one (a material, a named cell of a texture atlas, a colour, a size and a rotation) and clear them
// all; the splats are drawn from static buffers rebuilt when they change, one render instance per
// run of one material. A buffer holds at most 10,922 splats (16-bit index counts), so larger sets
// take several. A client-side object: never sent to connections. Main thread only.

#include "core/util/vector.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "scene/sceneObject.h"

#include <memory>

class MatInstance;
class MatrixF;
class TextureAtlas;

namespace Korvex
{
class Path;
}

class OstrimBackgroundFx : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(OstrimBackgroundFx);
   static void initPersistFields();

   /// The most splats one buffer takes: 6 indices each below 65,536.
   static constexpr U32 SplatsPerBuffer = 10922;
   static constexpr U32 MaxMaterials = 256;

   struct SplatElement
   {
      U8 material = 0;
      U16 width = 0;
      U16 height = 0;
      U16 atlasEntry = 0xFFFF;
      U16 rotation = 0;
      F32 x = 0.0f;
      F32 y = 0.0f;
      ColorI colour;
   };
   struct MaterialRun
   {
      U16 material = 0;
      U16 primitive = 0;
   };
   /// One pair of buffers and its runs.
   struct Batch
   {
      GFXVertBufferRef vertices;
      GFXPrimBufferRef indices;
      Vector<MaterialRun> runs;
   };

   OstrimBackgroundFx();
   ~OstrimBackgroundFx() override;

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& matrix) override;
   void submitRenderInstances(SceneRenderState* state) override;
   virtual void reloadTextureAtlas(const Korvex::Path& path);

   /// Adds a splat at a game position; false with an error line when its material would be the
   /// 257th or its size or rotation leaves 0 to 65,535.
   bool addSplat(const Point2F& position, const char* material, const char* atlasEntry, const ColorI& colour,
                 S32 width, S32 height, F32 rotation);
   void clearElements();

   const Vector<SplatElement>& splats() const { return mSplats; }
   const Vector<Batch>& batches() const { return mBatches; }
   U32 materialCount() const { return mMaterialNames.size(); }
   /// The material instances by material index; a slot is empty where the material is missing.
   const Vector<MatInstance*>& materialInstances() const { return mMaterialInstances; }
   /// The four corners of a splat as drawn: local (-w/2, h/2), (-w/2, -h/2), (w/2, h/2), (w/2, -h/2)
   /// turned by its rotation about +z, at its position, 0.01 up.
   static void splatCorners(const SplatElement& splat, Point3F corners[4]);

protected:
   /// One quad as the buffers take it: four corners in drawing order with their texture
   /// coordinates, one colour; a run ends where the material or the group changes.
   struct DrawQuad
   {
      U8 material = 0;
      S32 group = 0;
      Point3F corners[4];
      Point2F uv[4];
      ColorI colour;
   };

   S32 atlasEntryIndex(StringTableEntry name) const;
   S32 materialIndexFor(StringTableEntry name);
   /// The atlas rectangle (u, v, du, dv) of an entry, or the whole texture (0, 0, 1, 1).
   void atlasRect(U32 entry, F32& u, F32& v, F32& du, F32& dv) const;
   void updateMaterials();
   virtual void rebuildGeometry();
   /// Fills the batches from quads sorted by material: buffers of at most SplatsPerBuffer quads.
   void buildBatches(const Vector<DrawQuad>& quads);
   /// One render instance per run of every batch, placed by the matrix; forward-lit materials get
   /// the lights of the object's world sphere moved by 'lightOffset'.
   void submitBatches(SceneRenderState* state, const MatrixF& objectToWorld, const Point3F& lightOffset,
                      const char* debugName);
   void loadAtlas();
   /// Each splat's corners joined in red and its material's name (or "NOMAT" where the material
   /// has no instance) in white at its centre, queued with the debug drawer.
   void drawSplatOutlines() const;

   String mTextureAtlasPath;
   std::unique_ptr<TextureAtlas> mAtlas;
   Point2I mTextureAtlasBaseSize = Point2I(0, 0);
   Vector<Batch> mBatches;
   Vector<MatInstance*> mMaterialInstances;
   Vector<StringTableEntry> mMaterialNames;
   F32 mCameraZOffset = 0.0f;
   bool mDebug = false;
   bool mMaterialsDirty = true;
   bool mGeometryDirty = true;

private:
   Vector<SplatElement> mSplats;
   bool mListening = false;
};
