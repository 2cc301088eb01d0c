/*
 * Prepares the parts of a flare that all lights share and sends its settings over the network.
 * preload counts the elements in use, builds one index buffer for that many quads and, on a
 * client, loads the texture. The count made there also decides how many elements packData sends,
 * so changed element distances take effect only after another preload, which inspectPostApply
 * runs.
 */
#include "gameObjects/world/lightFlareData.h"

#include "core/stream/bitStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxTextureProfile.h"

#include <cmath>

// The state owns both queries, which testVisibility creates on first need. Its copy operations are
// deleted, so no second state can free them again.
LightFlareState::~LightFlareState()
{
   delete occlusionQuery;
   delete fullPixelQuery;
}

LightFlareData::LightFlareData()
{
   for (U32 i = 0; i < MaxElements; i++)
   {
      mElementRect[i] = RectF(0.0f, 0.0f, 0.0f, 0.0f);
      // With every distance at -1 a new flare has no elements until script places some.
      mElementDist[i] = -1.0f;
      mElementScale[i] = 0.0f;
      mElementTint[i] = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
      mElementRotate[i] = false;
      mElementUseLightColor[i] = false;
   }
}

void LightFlareData::makeElementCount()
{
   // The list ends at the first element placed at exactly -1.
   mElementCount = 0;
   // Elements behind the first -1 are ignored even if they are set: the distances 0, 0.5, -1, 1
   // give a count of 2.
   while (mElementCount < MaxElements && mElementDist[mElementCount] != -1.0f)
      mElementCount++;
}

void LightFlareData::initIndexBuffer()
{
   // The old buffer is released first, so a flare without elements or device ends up with none and
   // not with one of the wrong size.
   mFlarePrimBuffer = nullptr;
   GFXDevice* device = GFXDevice::get();
   if (mElementCount == 0 || !device)
      return;
   // Twenty elements need 120 indices over 80 vertices, well within the range of a U16.
   const U32 indexCount = 6 * mElementCount;
   mFlarePrimBuffer.allocate(device, indexCount, 0, GFXBufferKindStatic);
   if (!mFlarePrimBuffer)
      return;
   U16* indices = nullptr;
   mFlarePrimBuffer->lock(0, indexCount, &indices);
   if (!indices)
      return;
   // Quad i (vertices b..b+3) as the triangles (b, b+1, b+3) and (b+1, b+3, b+2).
   for (U32 i = 0; i < mElementCount; i++)
   {
      // For the second quad b is 4 and the indices are 4, 5, 7, 5, 7, 6.
      const U16 b = U16(4 * i);
      const U16 pattern[6] = {b, U16(b + 1), U16(b + 3), U16(b + 1), U16(b + 3), U16(b + 2)};
      for (U32 k = 0; k < 6; k++)
         indices[6 * i + k] = pattern[k];
   }
   mFlarePrimBuffer->unlock();
}

bool LightFlareData::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   // The count must come first, as it sets the size of the index buffer.
   makeElementCount();
   initIndexBuffer();
   if (server || mFlareTextureName.hasNoChars())
      return true;
   // A texture that does not load leaves the flare untextured.
   mFlareTexture.assignFromFile(mFlareTextureName, &GFXDefaultStaticDiffuseProfile, "FlareTexture");
   return true;
}

void LightFlareData::inspectPostApply()
{
   Parent::inspectPostApply();
   String errorText;
   // Runs as for a client, so that the texture is loaded again too.
   preload(false, errorText);
}

void LightFlareData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->putFlag(mFlareEnabled);
   stream->writeStringObject(mFlareTextureName);
   stream->writeF32(mScale);
   stream->writeF32(mOcclusionRadius);
   stream->writeU32(mFlareTextureSize.x);
   stream->writeU32(mFlareTextureSize.y);
   stream->putFlag(mRenderReflectPass);
   // The count goes ahead of the elements, because the reader needs it to know how many follow.
   stream->writeU32(mElementCount);
   for (U32 i = 0; i < mElementCount; i++)
   {
      stream->writeF32(mElementRect[i].point.x);
      stream->writeF32(mElementRect[i].point.y);
      stream->writeF32(mElementRect[i].extent.x);
      stream->writeF32(mElementRect[i].extent.y);
      stream->writeF32(mElementDist[i]);
      stream->writeF32(mElementScale[i]);
      stream->writeColorF(mElementTint[i]);
      stream->putFlag(mElementRotate[i]);
      stream->putFlag(mElementUseLightColor[i]);
   }
}

void LightFlareData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   mFlareEnabled = stream->getFlag();
   stream->readStringObject(&mFlareTextureName);
   mScale = stream->readFiniteF32(1.0f);
   mOcclusionRadius = stream->readFiniteF32(0.0f);
   stream->readU32(mFlareTextureSize.x);
   stream->readU32(mFlareTextureSize.y);
   mRenderReflectPass = stream->getFlag();
   U32 count = 0;
   stream->readU32(count);
   if (count > MaxElements)
   {
      // More elements than the arrays hold: the datablock is refused.
      stream->setError();
      return;
   }
   // Stored only after the check, so the count from a packet stays within the arrays.
   mElementCount = count;
   for (U32 i = 0; i < count; i++)
   {
      F32 rect[4];
      for (F32& value : rect)
         value = stream->readFiniteF32(0.0f);
      mElementRect[i] = RectF(rect[0], rect[1], rect[2], rect[3]);
      // A distance that is not finite becomes -1 and so ends the list when preload counts again.
      mElementDist[i] = stream->readFiniteF32(-1.0f);
      mElementScale[i] = stream->readFiniteF32(0.0f);
      stream->readColorF(mElementTint[i]);
      mElementRotate[i] = stream->getFlag();
      mElementUseLightColor[i] = stream->getFlag();
   }
}
