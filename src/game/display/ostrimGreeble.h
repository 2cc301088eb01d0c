#pragma once

// Greebles: small boxes of detail placed in a level. Each OstrimGreebleDisplay is a scene object with
// a position, rotation, scale and the name of a greeble material; it holds no geometry. The single
// current OstrimGreebleManager owns one unit cube and a cache of material instances by name, and
// draws every display with that cube scaled by the display's scale and the material's "gameSize"
// (game units: a size of 10 at scale 1 draws one world unit). The manager's "reset" empties the
// cache so that edited materials are taken up again. Client-side objects; main thread only.

#include "console/simObject.h"
#include "core/strings/internTable.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mAngAxis.h"
#include "math/mPoint3.h"
#include "scene/sceneObject.h"

#include <string>
#include <unordered_map>

class MatInstance;
class OstrimGreebleDisplay;

/// Static buffers of the 36-vertex cube of half-size 0.5 (per-face normals and texture
/// coordinates, opaque red) and its 36 indices; both stay empty without a device.
void buildUnitCubeBuffers(GFXVertBufferRef& vertices, GFXPrimBufferRef& indices);

class OstrimGreebleManager : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(OstrimGreebleManager);

   struct CachedMaterial
   {
      MatInstance* instance = nullptr;
      Point3F gameSize = Point3F(1.0f, 1.0f, 1.0f);
   };

   OstrimGreebleManager() = default;
   ~OstrimGreebleManager() override;

   bool onAdd() override;
   void onRemove() override;

   /// The manager the displays draw through: the one added last that is still there.
   static OstrimGreebleManager* current() { return smCurrent; }

   /// Submits one greeble of the display's render record.
   void renderGreeble(SceneRenderState* state, const OstrimGreebleDisplay& display,
                      StringTableEntry material);
   /// The cached material, loaded on a miss; a name without a material is not cached (the next
   /// draw asks again).
   CachedMaterial lookupMaterial(StringTableEntry name);
   void clearMaterials();
   U32 cachedMaterialCount() const { return U32(mMaterials.size()); }

   GFXVertexBuffer* vertexBuffer() const { return mVertices.get(); }

private:
   void buildGeometry();

   static OstrimGreebleManager* smCurrent;
   GFXVertBufferRef mVertices;
   GFXPrimBufferRef mIndices;
   std::unordered_map<std::string, CachedMaterial> mMaterials;
};

/// A new instance of the named material for cube vertices, with its "gameSize" (1 1 1 when the
/// field is absent or unreadable); no instance when the material is missing.
OstrimGreebleManager::CachedMaterial makeGreebleMaterial(StringTableEntry name);
/// Submits the first primitive of the buffers (a greeble's cube, a unit's blood splats) with the
/// material at the placement (world units), sorted by the distance given and lit by at most four
/// lights in the sphere.
void submitGreebleCube(SceneRenderState* state, MatInstance* instance, const GFXVertBufferRef& vertices,
                       const GFXPrimBufferRef& indices, const MatrixF& placed, F32 sortDistance,
                       const SphereF& lightSphere, U8 renderType, const char* name);

class OstrimGreebleDisplay : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(OstrimGreebleDisplay);
   static void initPersistFields();

   /// Where the object was last drawn: world position, rotation and scale.
   struct RenderRecord
   {
      Point3F position;
      AngAxisF rotation;
      Point3F scale = Point3F(1.0f, 1.0f, 1.0f);
   };

   OstrimGreebleDisplay();

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& matrix) override;
   void submitRenderInstances(SceneRenderState* state) override;

   const RenderRecord& renderRecord() const { return mRecord; }
   StringTableEntry greebleMaterial() const { return mGreebleMaterial; }
   void setGreebleMaterial(const char* name) { mGreebleMaterial = gInternTable->intern(name); }

private:
   StringTableEntry mGreebleMaterial;
   RenderRecord mRecord;
};
