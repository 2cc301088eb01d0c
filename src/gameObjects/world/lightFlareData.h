#pragma once

// LightFlareData: a lens flare of up to twenty elements, each a rectangle of one sprite sheet,
// placed along the line from the light's screen position through the screen centre. It prepares
// one index buffer for all lights and the texture; each light keeps a LightFlareState with its
// visibility history and vertices. prepRender decides how visible the light is (occlusion query
// or ray cast), fades the flare in over 125 ms and out over 20 ms and submits one particle render
// instance of quads already in device coordinates.

#include "console/consoleTypes.h"
#include "console/simDataBlock.h"
#include "core/util/str.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

class GFXOcclusionQuery;
class LightInfo;
class SceneRenderState;
struct GFXVertexPCT;

/// The flare of one light, kept between frames.
struct LightFlareState
{
   LightFlareState() = default;
   ~LightFlareState();
   LightFlareState(const LightFlareState&) = delete;
   LightFlareState& operator=(const LightFlareState&) = delete;

   F32 scale = 1.0f;
   F32 fullBrightness = 1.0f;
   MatrixF lightMat;
   LightInfo* lightInfo = nullptr;
   /// Used instead of the datablock's radius by directional lights when above 0.
   F32 occlusionRadiusOverride = -1.0f;
   U32 visChangedTime = 0;
   bool visible = false;
   F32 occlusion = -1.0f;
   GFXVertBufferRef vertBuffer;
   GFXOcclusionQuery* occlusionQuery = nullptr;
   GFXOcclusionQuery* fullPixelQuery = nullptr;
   bool firstFrame = true;
};

class LightFlareData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(LightFlareData);

   static const U32 MaxElements = 20;

   static void initPersistFields();

   bool preload(bool server, String& errorText) override;
   void inspectPostApply() override;
   void packData(BitStream* stream) override;
   /// A count above MaxElements puts the stream into its error state; non-finite floats become
   /// the fields' defaults.
   void unpackData(BitStream* stream) override;

   /// Draws the flare of one light for this render.
   void prepRender(SceneRenderState* state, LightFlareState* flareState);

   /// Leading elements whose distance is not -1.
   U32 getElementCount() const { return mElementCount; }
   GFXPrimitiveBuffer* getIndexBuffer() const { return mFlarePrimBuffer.get(); }
   GFXTextureObject* getTexture() const { return mFlareTexture.get(); }

   /// The fade factor of the visibility timeline: in over 125 ms while some occlusion is known,
   /// out over 20 ms.
   static F32 fadeOf(bool visible, U32 elapsedMs, F32 lastOcclusion);

   /// What the element writer needs of one frame.
   struct Frame
   {
      Point3F lightDevicePos;
      Point3F flareVector;
      F32 flareLength = 0.0f;
      F32 strength = 0.0f;
      ColorF baseColor;
      ColorF lightColor;
      RectI viewport;
      bool reflectPass = false;
   };
   /// Writes four vertices for each element drawn (reflection passes skip elements beyond the
   /// light) and answers how many elements were written.
   U32 writeVertices(const Frame& frame, GFXVertexPCT* out) const;

   F32 mScale = 1.0f;
   bool mFlareEnabled = true;
   String mFlareTextureName;
   Point2I mFlareTextureSize = Point2I(0, 0);
   F32 mOcclusionRadius = 0.0f;
   bool mRenderReflectPass = true;
   RectF mElementRect[MaxElements];
   F32 mElementDist[MaxElements];
   F32 mElementScale[MaxElements];
   ColorF mElementTint[MaxElements];
   bool mElementRotate[MaxElements];
   bool mElementUseLightColor[MaxElements];

   LightFlareData();

private:
   void makeElementCount();
   void initIndexBuffer();
   /// Decides how visible the light is; false without a way to tell (no connection to ray cast).
   bool testVisibility(const SceneRenderState* state, LightFlareState* flareState, U32* outVisDelta,
                       F32* outOcclusionFade, Point3F* outLightPosSS);

   U32 mElementCount = 0;
   GFXTexHandle mFlareTexture;
   GFXPrimBufferRef mFlarePrimBuffer;
};

DefineConsoleType(TypeLightFlareData, LightFlareData*);
