#pragma once

// fxFoliageReplicator: scatters camera-facing billboards over the ground in an elliptic ring
// around its position. The server only holds and sends the settings; every client places the
// billboards itself from the seeded generator, bakes them into one static vertex and index buffer
// and draws them through a quad tree of culling bins with the "fxFoliageReplicatorShader" shader,
// which faces, sways, lights and fades them from a few constants advanced every frame.

#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexBuffer.h"
#include "environment/fxReplication.h"
#include "math/mColor.h"
#include "math/mFrustum.h"
#include "math/mPoint2.h"
#include "math/mRandom.h"
#include "scene/sceneObject.h"

class GBitmap;
class GFXShader;
class GFXShaderConstBuffer;
class GFXShaderConstHandle;
class GFXStateBlock;
class MatInstance;
class ShaderData;
struct ObjectRenderInst;

/// One billboard while foliage is created.
struct fxFoliageItem
{
   MatrixF transform;
   F32 width = 0.0f;
   F32 height = 0.0f;
   Box3F box;
   bool flipped = false;
   F32 swayPhase = 0.0f;
   F32 swayTimeRatio = 0.0f;
   F32 lightPhase = 0.0f;
   bool written = false;
};

/// A node of the culling quad tree; level 0 is a leaf.
struct fxFoliageCullingBin
{
   U32 level = 0;
   Box3F box;
   fxFoliageCullingBin* children[4] = {nullptr, nullptr, nullptr, nullptr};
   Vector<fxFoliageItem*> items;
   U32 firstIndex = 0;
   U32 primitiveCount = 0;
};

/// The 40-byte billboard vertex.
struct fxFoliageVertex
{
   Point3F point;
   /// x: horizontal corner offset; y: light phase; z: vertical corner offset.
   Point3F normal;
   Point2F texCoord;
   /// x: sway factor on the top vertices; y: 1 on the top vertices.
   Point2F texCoord2;
};

class fxFoliageReplicator : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(fxFoliageReplicator);

   enum UpdateMaskBits : U32
   {
      FoliageReplicationMask = 1u << 0,
   };
   /// 16-bit indices hold 65536 vertices: 16384 billboards.
   static constexpr S32 MaxFoliageCount = 16384;
   static constexpr S32 MaxFoliageRetries = 1000;
   static constexpr U32 AlphaTextureWidth = 1024;

   fxFoliageReplicator();
   ~fxFoliageReplicator() override;

   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void submitRenderInstances(SceneRenderState* state) override;

   void createFoliage();
   void destroyFoliage();
   /// Holds FoliageCount to 0..16384 and FoliageRetries to 1..1000, one warning for each changed.
   void limitCounts();
   void setReplicated(bool replicated) { mReplicated = replicated; }
   bool isReplicated() const { return mReplicated; }
   U32 placedCount() const { return mPlacedCount; }
   const Vector<fxFoliageCullingBin*>& cullingBins() const { return mCullingBins; }
   /// The vertices written by the last creation, billboard by billboard in bin order.
   const Vector<fxFoliageVertex>& vertexData() const { return mVertexData; }
   /// The 1024 alpha values of the distance ramp.
   const GBitmap* alphaBitmap() const { return mAlphaLookup; }
   void computeAlphaTexture();
   static const class GFXVertFormat* vertexFormat();
   void renderObject(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);

   struct Settings
   {
      bool useDebugInfo = false;
      F32 debugBoxHeight = 1.0f;
      bool hideFoliage = false;
      bool showPlacementArea = true;
      S32 placementBandHeight = 25;
      ColorF placementColour = ColorF(0.4f, 0.0f, 0.8f, 1.0f);
      S32 seed = 1376312589;
      StringTableEntry foliageFile = nullptr;
      S32 foliageCount = 10;
      S32 foliageRetries = 100;
      S32 innerRadiusX = 0;
      S32 innerRadiusY = 0;
      S32 outerRadiusX = 128;
      S32 outerRadiusY = 128;
      F32 minWidth = 1.0f;
      F32 maxWidth = 3.0f;
      F32 minHeight = 1.0f;
      F32 maxHeight = 5.0f;
      bool fixAspectRatio = true;
      bool fixSizeToMax = false;
      F32 offsetZ = 0.0f;
      bool randomFlip = true;
      bool useTrueBillboards = false;
      bool useCulling = true;
      S32 cullResolution = 64;
      F32 viewDistance = 50.0f;
      F32 viewClosest = 1.0f;
      F32 fadeInRegion = 10.0f;
      F32 fadeOutRegion = 1.0f;
      F32 alphaCutoff = 0.2f;
      F32 groundAlpha = 1.0f;
      bool swayOn = false;
      bool swaySync = false;
      F32 swayMagnitudeSide = 0.1f;
      F32 swayMagnitudeFront = 0.2f;
      F32 minSwayTime = 3.0f;
      F32 maxSwayTime = 10.0f;
      bool lightOn = false;
      bool lightSync = false;
      F32 minLuminance = 0.7f;
      F32 maxLuminance = 1.0f;
      F32 lightTime = 5.0f;
      /// The surfaces copies may stand on, and the steepest slope.
      FxReplication::Allowed allowed;
   };
   Settings mFieldData;

private:
   void buildCullingBins(fxFoliageCullingBin* bin, const Vector<fxFoliageItem*>& items);
   void buildBuffers();
   void setupShader();
   void loadTexture(const char* caller, U32 line);
   void onGhostAlwaysDone();
   void renderCullingBins(fxFoliageCullingBin* bin, bool debug);
   const char* printedName() const;

   /// The constants of the shader; null where it lacks one.
   struct ShaderHandles
   {
      GFXShaderConstHandle* projection = nullptr;
      GFXShaderConstHandle* world = nullptr;
      GFXShaderConstHandle* globalSwayPhase = nullptr;
      GFXShaderConstHandle* swayMagnitudeSide = nullptr;
      GFXShaderConstHandle* swayMagnitudeFront = nullptr;
      GFXShaderConstHandle* globalLightPhase = nullptr;
      GFXShaderConstHandle* luminanceMagnitude = nullptr;
      GFXShaderConstHandle* luminanceMidpoint = nullptr;
      GFXShaderConstHandle* distanceRange = nullptr;
      GFXShaderConstHandle* cameraPos = nullptr;
      GFXShaderConstHandle* trueBillboard = nullptr;
      GFXShaderConstHandle* groundAlpha = nullptr;
      GFXShaderConstHandle* ambient = nullptr;
      GFXShaderConstHandle* diffuseMap = nullptr;
      GFXShaderConstHandle* alphaMap = nullptr;
   };
   ShaderHandles mHandles;
   bool mReplicated = false;
   U32 mPlacedCount = 0;
   Vector<fxFoliageItem*> mReplicatedFoliage;
   Vector<fxFoliageCullingBin*> mCullingBins;
   Vector<fxFoliageVertex> mVertexData;
   GFXVertBufferRef mVertexBuffer;
   GFXPrimBufferRef mPrimitiveBuffer;
   ShaderData* mShaderData = nullptr;
   GFXShader* mShader = nullptr;
   StrongRefPtr<GFXShaderConstBuffer> mShaderConsts;
   GFXTexHandle mFoliageTexture;
   GBitmap* mAlphaLookup = nullptr;
   GFXTexHandle mAlphaTexture;
   StrongRefPtr<GFXStateBlock> mMainStateBlock;
   StrongRefPtr<GFXStateBlock> mDebugStateBlock;
   bool mStateBlocksDirty = true;
   MRandomLCG mRandomGen;
   F32 mGlobalSwayPhase = 0.0f;
   F32 mGlobalSwayTimeRatio = 0.0f;
   F32 mGlobalLightPhase = 0.0f;
   F32 mGlobalLightTimeRatio = 0.0f;
   F32 mFadeInGradient = 0.1f;
   F32 mFadeOutGradient = 1.0f;
   U32 mLastRenderTime = 0;
   U32 mRingAngle = 0;
   ViewFrustum mFrustum;
   F32 mDebugBoxHeight = 1.0f;
};
