/*
 * Builds a curved grid of vertices and draws it as a sky dome with one texture scrolled at three
 * rates. Adding the object loads the texture, fills the buffers and looks up the shader constants,
 * and fails when the shader is missing. Each submit in the diffuse pass advances the scroll
 * offsets by sim time; any submit then queues an instance whose delegate does the drawing. The
 * offsets and buffers are the state shared between these steps, and the draw only reads them.
 */
#include "environment/cloudLayer.h"

#include "console/simEvents.h"
#include "environment/localObject.h"
#include "environment/skyDome.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexFormat.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "math/mPoint4.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"

namespace
{
// Field order and sizes must match the elements in cloudFormat(): four float3 of 12 bytes and one
// float2 of 8 give 56.
struct CloudVertex
{
   Point3F point;
   Point3F normal;
   Point3F binormal;
   Point3F tangent;
   Point2F texCoord;
};
static_assert(sizeof(CloudVertex) == 56, "the cloud layer's vertices are 56 bytes");

const GFXVertFormat* cloudFormat()
{
   // Built on the first call and kept for the life of the program, so the pointer given to the
   // vertex buffer stays valid.
   static const GFXVertFormat* format = []
   {
      GFXVertFormat* made = new GFXVertFormat;
      made->appendElement("POSITION", GFXDeclTypeFloat3);
      made->appendElement("NORMAL", GFXDeclTypeFloat3);
      made->appendElement("BINORMAL", GFXDeclTypeFloat3);
      made->appendElement("TANGENT", GFXDeclTypeFloat3);
      made->appendElement("TEXCOORD", GFXDeclTypeFloat2);
      return made;
   }();
   return format;
}

/// The dome point of a grid row and column (also one past the last).
Point3F domePoint(U32 row, U32 column, F32 height)
{
   const Point2F grid = SkyDome::gridPoint(row, column);
   return Point3F(16.0f * grid.x, 16.0f * grid.y, SkyDome::curve(grid) * height);
}

Point3F normalised(Point3F v)
{
   v.normalize();
   return v;
}
} // namespace

CloudLayer::CloudLayer()
{
   LocalObject::makeLocal(this, StaticObjectType | EnvironmentObjectType, true);
}

CloudLayer::~CloudLayer() = default;

bool CloudLayer::onAdd()
{
   if (!Parent::onAdd())
      return false;
   LocalObject::enterScene(this);
   loadTexture();
   buildDome();
   // The object is already in the scene here, so a missing shader has to take it out again before
   // the add fails.
   if (!mShader.find("CloudLayer", "CloudLayerShader"))
   {
      detachFromScene();
      return false;
   }
   mEyePosWorldHandle = mShader.handle("$eyePosWorld");
   mSunVecHandle = mShader.handle("$sunVec");
   mTexOffsetHandle[0] = mShader.handle("$texOffset0");
   mTexOffsetHandle[1] = mShader.handle("$texOffset1");
   mTexOffsetHandle[2] = mShader.handle("$texOffset2");
   mTexScaleHandle = mShader.handle("$texScale");
   mAmbientColorHandle = mShader.handle("$ambientColor");
   mSunColorHandle = mShader.handle("$sunColor");
   mCoverageHandle = mShader.handle("$cloudCoverage");
   mExposureHandle = mShader.handle("$cloudExposure");
   mBaseColorHandle = mShader.handle("$cloudBaseColor");
   return true;
}

void CloudLayer::inspectPostApply()
{
   markDirtyBits(8 | 16);
}

void CloudLayer::loadTexture()
{
   // Coverage is read at the moment of the call: zero or less gives an empty handle and no file is
   // loaded.
   mTexture = mCoverage > 0.0f ? SkyDome::loadCloudTexture(mTextureName, "CloudLayer") : GFXTexHandle();
}

void CloudLayer::buildDome()
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   SkyDome::makeIndexBuffer(device, mPrimitiveBuffer, "CloudLayer");
   mVertexBuffer.allocate(device, SkyDome::VertexCount, cloudFormat(), sizeof(CloudVertex),
                          GFXBufferKindStatic);
   if (!mVertexBuffer)
      return;
   CloudVertex* vertices = nullptr;
   mVertexBuffer->lock(0, SkyDome::VertexCount, reinterpret_cast<void**>(&vertices));
   if (!vertices)
      return;
   for (U32 row = 0; row < SkyDome::Side; row++)
      for (U32 column = 0; column < SkyDome::Side; column++)
      {
         CloudVertex& vertex = vertices[row * SkyDome::Side + column];
         vertex.point = domePoint(row, column, mHeight);
         vertex.texCoord = SkyDome::gridPoint(row, column);
         // The edge vectors run to the next row and the next column. On the last row or column
         // that neighbour lies outside the buffer, so it is computed from the grid formula rather
         // than read from the vertices.
         vertex.binormal = normalised(domePoint(row + 1, column, mHeight) - vertex.point);
         vertex.tangent = normalised(domePoint(row, column + 1, mHeight) - vertex.point);
         vertex.normal = normalised(mCross(vertex.binormal, vertex.tangent));
      }
   mVertexBuffer->unlock();
}

void CloudLayer::submitRenderInstances(SceneRenderState* state)
{
   RenderPassManager* pass = state ? state->getRenderPass() : nullptr;
   // Returning here leaves mLastTime alone, so the first step after coverage rises above zero
   // spans the whole gap.
   if (mCoverage <= 0.0f || !pass)
      return;
   // Only the diffuse pass moves the clouds, so other kinds of pass draw the offsets as they
   // stand. A second diffuse pass at the same sim time adds a step of zero.
   if (state->isDiffusePass())
   {
      // The first step after the object is added spans the whole sim time so far.
      const U32 now = Sim::currentTime();
      const F32 seconds = F32(now - mLastTime) / 1000.0f;
      mLastTime = now;
      // At speed 0.005, wind 1 and direction (1, 0), a step of 500 ms adds 0.0025 in x. The
      // direction is not normalised, so its length scales the speed too: (0.5, 0) scrolls half as
      // fast.
      for (U32 i = 0; i < SlotCount; i++)
         mTexOffset[i] += mTexDirection[i] * (mTexSpeed[i] * seconds * mWindSpeed);
   }
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->type = RenderInstType::Sky().key();
   inst->sortKey = 0;
   inst->sortKey2 = 0;
   inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &CloudLayer::drawCloudLayer);
   pass->addInstance(inst);
}

void CloudLayer::drawCloudLayer(ObjectRenderInst*, SceneRenderState* state, MatInstance*)
{
   GFXDevice* device = GFXDevice::get();
   // The buffers can be empty, since buildDome() returns early when there is no device or an
   // allocation fails.
   if (!mShader.shader || !mPrimitiveBuffer || !mVertexBuffer || !device)
      return;
   GFXMatrixStateGuard savedMatrices;
   mShader.begin(state);
   GFXShaderConstBuffer* constants = mShader.constants;
   constants->setFloat3(mEyePosWorldHandle, state->getCameraPosition());
   const ColorF& ambient = state->getAmbientLightColor();
   constants->setFloat3(mAmbientColorHandle, Point3F(ambient.red, ambient.green, ambient.blue));
   LightManager* lights =
       state->getSceneManager() ? state->getSceneManager()->getLightManager() : LightManager::getActiveLM();
   if (LightInfo* sun = lights ? lights->getSpecialLight(0) : nullptr)
   {
      constants->setFloat3(mSunColorHandle, Point3F(sun->mColor.red, sun->mColor.green, sun->mColor.blue));
      constants->setFloat3(mSunVecHandle, sun->getDirection());
   }
   for (U32 i = 0; i < SlotCount; i++)
      constants->setFloat2(mTexOffsetHandle[i], mTexOffset[i]);
   constants->setFloat3(mTexScaleHandle, Point3F(mTexScale[0], mTexScale[1], mTexScale[2]));
   constants->setFloat3(mBaseColorHandle, Point3F(mBaseColor.red, mBaseColor.green, mBaseColor.blue));
   constants->setFloat(mCoverageHandle, mCoverage);
   constants->setFloat(mExposureHandle, mExposure);
   device->bindTexture(0, mTexture);
   device->bindPrimitiveBuffer(mPrimitiveBuffer);
   device->bindVertexBuffer(mVertexBuffer);
   device->drawIndexedPrims(GFXTriangleList, 0, 0, SkyDome::VertexCount, 0, SkyDome::TriangleCount);
   mShader.end();
}
