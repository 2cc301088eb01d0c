#pragma once

// The render-instance records scene objects fill during submission: the common header, the mesh
// kind and the object kind (which draws through a delegate), and the names of the instance types.
// Instances live in their pass's per-frame storage and are valid only until the pass clears.

#include "core/util/signal.h"
#include "core/util/str.h"
#include "gfx/gfxStructs.h"

class GFXCubemap;
class GFXPrimitiveBuffer;
class GFXTextureObject;
class GFXVertexBuffer;
class LightInfo;
class MatInstance;
struct MaterialOverrideSnapshot;
class MatrixF;
class SceneRenderState;

/// A render-instance type: a name compared through its case-insensitive hash.
class RenderInstType
{
public:
   RenderInstType() = default;
   explicit RenderInstType(const char* name) : mName(name), mKey(mName.hasNoChars() ? 0 : mName.noCaseHash())
   {
   }
   explicit RenderInstType(const String& name) : RenderInstType(name.chars()) {}

   const String& name() const { return mName; }
   /// The key instances and bins compare; 0 for the empty name ("no type").
   U32 key() const { return mKey; }
   bool isNone() const { return mName.hasNoChars(); }
   bool operator==(const RenderInstType& other) const { return mKey == other.mKey; }

   // The types the pass layer defines.
   static const RenderInstType& Begin();
   static const RenderInstType& Custom();
   static const RenderInstType& Decal();
   static const RenderInstType& Editor();
   static const RenderInstType& Foliage();
   static const RenderInstType& Interior();
   static const RenderInstType& Mesh();
   static const RenderInstType& Object();
   static const RenderInstType& ObjectTranslucent();
   static const RenderInstType& ObjectUIOverlay();
   static const RenderInstType& Occluder();
   static const RenderInstType& Particle();
   static const RenderInstType& Shadow();
   static const RenderInstType& Sky();
   static const RenderInstType& Terrain();
   static const RenderInstType& Translucent();
   static const RenderInstType& UIOverlay();
   static const RenderInstType& Water();

private:
   String mName;
   U32 mKey = 0;
};

/// The header at the start of every render instance.
struct RenderInst
{
   U32 type;
   /// Drawn after opaque geometry.
   bool isTranslucent;
   /// Routed to a custom bin by the mesh type rule.
   bool custom;
   /// Sorts translucent instances.
   F32 distanceSquared;
   /// Primary and secondary sort keys: bins sort by the low 32 bits; the upper half of the primary
   /// slot is the submitter's.
   U64 sortKey;
   U64 sortKey2;

   void clear();
};

struct MeshRenderInst : RenderInst
{
   GFXVertexBuffer* vertexBuffer;
   GFXPrimitiveBuffer* primitiveBuffer;
   /// From the pass storage, or null: then primitiveIndex names the record of the buffer.
   GFXPrimitive* primitive;
   U32 primitiveIndex;
   MatInstance* materialInstance;
   const MatrixF* objectToWorld;
   const MatrixF* worldToCamera;
   const MatrixF* projection;
   F32 visibility;
   bool needsBackBuffer;
   /// Handed unchanged to the material's scene data.
   void* customData;
   LightInfo* lights[8];
   GFXTextureObject* lightmap;
   GFXTextureObject* backBufferTexture;
   GFXTextureObject* reflectionTexture;
   GFXTextureObject* miscTexture;
   GFXCubemap* cubemap;
   const MatrixF* boneMatrices;
   U32 boneMatrixCount;
   U64 motionKey;
   const char* debugName;
   const char* debugDetail;
   /// The first pass's set-up number and shader of keyedMaterial, noted at submission (keyedMaterial
   /// null: not noted), so that the bins compare clones without reading each clone's material. A
   /// copy given another material no longer matches keyedMaterial and is compared the long way.
   const MatInstance* keyedMaterial;
   U32 setupId;
   U32 shaderId;
   /// keyedMaterial's override values at submission, in the pass storage (null without an object):
   /// a bin drawing clones of one set-up writes them without reading each clone's material.
   const MaterialOverrideSnapshot* overrideValues;

   /// Zero-fills the record; visibility 1.
   void clear();
};

struct ObjectRenderInst : RenderInst
{
   /// Called as (instance, state, override material); the delegate's object is the drawn object.
   typedef Delegate<void(ObjectRenderInst*, SceneRenderState*, MatInstance*)> RenderDelegate;
   RenderDelegate renderDelegate;

   /// Zero-fills the record and empties the delegate.
   void clear();
};
