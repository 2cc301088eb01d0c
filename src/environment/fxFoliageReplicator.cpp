/*
 * Scatters billboard plants around the object on the client and draws them from one vertex buffer,
 * culled by a quadtree. The server packs the settings; the client unpacks them, and createFoliage
 * places plants by ray casts from a seeded random sequence, sorts them into bins and bakes them
 * into buffers. After baking the plant items are deleted, so a new placement means building
 * everything again. For drawing, submitRenderInstances queues a delegate to renderObject, which
 * advances the shared sway and light phases and walks the bins. mPlacedCount, mReplicated and
 * mStateBlocksDirty tell it what is ready.
 */
#include "environment/fxFoliageReplicator.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "environment/fxReplication.h"
#include "environment/groundCover.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxStructs.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexFormat.h"
#include "gfx/primBuilder.h"
#include "materials/shaderData.h"
#include "math/mPoint4.h"
#include "platform/platformTime.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneRenderState.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cmath>

// Three floats each for position and normal and two for each texture coordinate make 10 floats, 40
// bytes. vertexFormat describes the same layout in the same order, and buildBuffers copies
// fxFoliageVertex values straight into the locked buffer, so a field added to one needs the other
// changed too.
static_assert(sizeof(fxFoliageVertex) == 40, "the foliage vertex is 40 bytes");

namespace
{
/// Light and sway cycles use this constant.
constexpr F32 kCycle = 6.2731853f;

bool valid(GFXShaderConstHandle* handle)
{
   return handle && handle->isValid();
}
} // namespace

const GFXVertFormat* fxFoliageReplicator::vertexFormat()
{
   static const GFXVertFormat format = []
   {
      GFXVertFormat built;
      built.appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3);
      built.appendElement(GFXSemantic::NORMAL, GFXDeclTypeFloat3);
      built.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 0);
      built.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 1);
      return built;
   }();
   return &format;
}

fxFoliageReplicator::fxFoliageReplicator() : mFrustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1.0f, MatrixF())
{
   mTypeMask |= StaticObjectType;
   mDefaultTypeMask |= StaticObjectType;
   addNetFlags(Ghostable | ScopeAlways);
   mFieldData.foliageFile = gInternTable->intern("");
}

fxFoliageReplicator::~fxFoliageReplicator()
{
   // On clients onRemove has already done this, and a second call then walks empty lists.
   // mAlphaLookup is made in onAdd on clients and freed only here; deleting it when null does
   // nothing.
   destroyFoliage();
   delete mAlphaLookup;
}

const char* fxFoliageReplicator::printedName() const
{
   return getName() ? getName() : "";
}

// --- life ------------------------------------------------------------------------------------------

void fxFoliageReplicator::loadTexture(const char* caller, U32 line)
{
   // Dropped first, so that a missing file or an absent device leaves no texture from the previous
   // settings.
   mFoliageTexture = nullptr;
   const char* file = mFieldData.foliageFile;
   if (file && file[0] && GFXDevice::devicePresent())
      mFoliageTexture =
          GFXTexHandle(String(file), &GFXDefaultStaticDiffuseProfile,
                       String::formatted("%s() - mFieldData.mFoliageTexture (line %d)", caller, line));
   if (!mFoliageTexture)
      Con::normalPrintf("fxFoliageReplicator:  %s is an invalid or missing foliage texture file.",
                        file ? file : "");
}

bool fxFoliageReplicator::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (SimSet* set = Sim::getfxFoliageSet())
      set->addObject(this);
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   updateWorldBounds();
   applyRenderTransform(transformRef());
   attachToScene();
   if (isServerObject())
      return true;
   loadTexture("fxFoliageReplicator::onAdd", 1251);
   mAlphaLookup = new GBitmap(AlphaTextureWidth, 1, false, GFXFormatR8G8B8);
   computeAlphaTexture();
   // Plants are placed by ray casts against the scene, so creation waits for this signal instead
   // of running here, where the ground may not have arrived yet.
   NetConnection::ghostAlwaysDoneSignal().insertByOrder(this, &fxFoliageReplicator::onGhostAlwaysDone, 0.5f);
   setupShader();
   return true;
}

void fxFoliageReplicator::onRemove()
{
   if (SimSet* set = Sim::getfxFoliageSet())
      set->dropObject(this);
   // The signal holds a pointer to this object, so it has to be taken off before the object goes
   // away.
   NetConnection::ghostAlwaysDoneSignal().removeDelegate(this, &fxFoliageReplicator::onGhostAlwaysDone);
   detachFromScene();
   if (isClientObject())
   {
      destroyFoliage();
      mFoliageTexture = nullptr;
      mShader = nullptr;
      mShaderConsts = nullptr;
   }
   Parent::onRemove();
}

void fxFoliageReplicator::onGhostAlwaysDone()
{
   if (isClientObject())
      createFoliage();
}

void fxFoliageReplicator::inspectPostApply()
{
   Parent::inspectPostApply();
   limitCounts();
   markDirtyBits(FoliageReplicationMask);
   mStateBlocksDirty = true;
}

void fxFoliageReplicator::limitCounts()
{
   const S32 count = std::clamp(mFieldData.foliageCount, 0, MaxFoliageCount);
   if (count != mFieldData.foliageCount)
   {
      Con::warnPrintf("[%s] - FoliageCount %d is held to %d.", printedName(), mFieldData.foliageCount, count);
      mFieldData.foliageCount = count;
   }
   // At least one try is kept, or the placement loop would never cast a ray; a count of 0 plants
   // is allowed above.
   const S32 retries = std::clamp(mFieldData.foliageRetries, 1, MaxFoliageRetries);
   if (retries != mFieldData.foliageRetries)
   {
      Con::warnPrintf("[%s] - FoliageRetries %d is held to %d.", printedName(), mFieldData.foliageRetries,
                      retries);
      mFieldData.foliageRetries = retries;
   }
}

// --- creation ----------------------------------------------------------------------------------------

void fxFoliageReplicator::createFoliage()
{
   Settings& f = mFieldData;
   if (!f.foliageFile || !f.foliageFile[0] || !f.allowed.any())
      return;
   if (!mReplicatedFoliage.empty() || !mCullingBins.empty())
      destroyFoliage();
   const S32 largest = std::max(f.outerRadiusX, f.outerRadiusY);
   // Returning here leaves no plants, as the old ones were destroyed above; mPlacedCount is then 0
   // and renderObject draws nothing but the placement rings. Passing the test also means 2 *
   // largest / cullResolution is at least 2, so levels is at least 1 and the root is not a leaf.
   if (f.cullResolution > largest || f.cullResolution < 8)
      return;
   limitCounts();
   // The number of halvings that bring the full width down to cullResolution, rounded up. An outer
   // radius of 100 and a resolution of 30 give 200 / 30 = 6.67, a base-2 logarithm of 2.74 and so
   // 3 levels, with leaves 25 across.
   const U32 levels = U32(std::ceil(std::log(2.0f * F32(largest) / F32(f.cullResolution)) / std::log(2.0f)));
   // One seed fixes the whole sequence, so clients with equal settings and equal ground get equal
   // plants. Every draw() below counts: adding, removing or moving one changes what is drawn after
   // it.
   mRandomGen.reseed(f.seed);
   const auto draw = [this] { return mRandomGen.randomUnit(); };

   Point3F boxMin(-0.5f, -0.5f, -0.5f), boxMax(0.5f, 0.5f, 0.5f);
   SceneContainer& container = getContainer() ? *getContainer() : SceneContainer::global();
   for (S32 n = 0; n < f.foliageCount; n++)
   {
      RayHitInfo hit;
      bool placed = false;
      for (S32 attempt = 0; attempt < f.foliageRetries && !placed; attempt++)
      {
         const Point3F origin = transformRef().getPosition();
         // The inner radius is capped at the outer one so the range below cannot turn negative.
         const S32 ix = std::min(f.innerRadiusX, f.outerRadiusX);
         const S32 iy = std::min(f.innerRadiusY, f.outerRadiusY);
         const F32 r1 = draw();
         const F32 r2 = draw();
         const F32 r3 = draw();
         const F32 angle = r3 * 6.2831855f;
         // With inner radius 5, outer radius 20, r1 = 0.5 and angle 0 the plant lands 0.5 * 15 + 5
         // = 12.5 units along X. X and Y use separate random radii, so one try does not have a
         // single distance for both.
         const F32 x = origin.x + std::cos(angle) * (r1 * F32(f.outerRadiusX - ix) + F32(ix));
         const F32 y = origin.y + std::sin(angle) * (r2 * F32(f.outerRadiusY - iy) + F32(iy));
         placed = FxReplication::findGround(container, x, y, f.allowed, &hit);
      }
      // A plant that finds no ground within its tries is dropped, so mPlacedCount can end below
      // foliageCount.
      if (!placed)
         continue;
      const Point3F base(hit.point.x, hit.point.y, hit.point.z + f.offsetZ);
      const Point3F d = base - transformRef().getPosition();
      // The offsets are relative to the object, as mObjBox is, and the starting cube keeps the box
      // from being empty when no plant is placed.
      boxMin.set(std::min(boxMin.x, d.x), std::min(boxMin.y, d.y), std::min(boxMin.z, d.z));
      boxMax.set(std::max(boxMax.x, d.x), std::max(boxMax.y, d.y), std::max(boxMax.z, d.z));

      fxFoliageItem* item = new fxFoliageItem;
      item->transform.setPosition(base);
      if (f.fixSizeToMax)
      {
         item->height = f.maxHeight;
         item->width = f.fixAspectRatio ? f.maxHeight : f.maxWidth;
      }
      else
      {
         item->height = draw() * (f.maxHeight - f.minHeight) + f.minHeight;
         item->width = f.fixAspectRatio ? item->height : draw() * (f.maxWidth - f.minWidth) + f.minWidth;
      }
      item->flipped = f.randomFlip ? draw() * 1000.0f >= 500.0f : false;
      const F32 swayX = f.swayOn ? f.swayMagnitudeSide : 0.0f;
      const F32 swayY = f.swayOn ? f.swayMagnitudeFront : 0.0f;
      // Sway widens the box by its full magnitude on both sides, so a leaning plant still overlaps
      // the bins it reaches into. A plant 2 wide with side sway 0.3 gets a box 2.6 across in X.
      item->box =
          Box3F(Point3F(base.x - item->width * 0.5f - swayX, base.y - 0.5f - swayY, base.z),
                Point3F(base.x + item->width * 0.5f + swayX, base.y + 0.5f + swayY, base.z + item->height));
      mReplicatedFoliage.push_back(item);
      mPlacedCount++;
   }

   if (f.lightOn)
   {
      mGlobalLightPhase = 0.0f;
      mGlobalLightTimeRatio = kCycle / f.lightTime;
      for (fxFoliageItem* item : mReplicatedFoliage)
         item->lightPhase = f.lightSync ? 0.0f : draw() * kCycle;
   }
   if (f.swayOn)
   {
      mGlobalSwayPhase = 0.0f;
      // A period is picked between the two sway times and turned into phase per second: times 3
      // and 10 with a draw of 0.5 give 6.5 seconds and 6.2731853 / 6.5 = 0.965. This draw happens
      // whether or not the plants sway together.
      mGlobalSwayTimeRatio = kCycle / (draw() * (f.maxSwayTime - f.minSwayTime) + f.minSwayTime);
      for (fxFoliageItem* item : mReplicatedFoliage)
      {
         if (f.swaySync)
            item->swayTimeRatio = mGlobalSwayTimeRatio;
         else
         {
            item->swayPhase = draw();
            item->swayTimeRatio = kCycle / (draw() * (f.maxSwayTime - f.minSwayTime) + f.minSwayTime);
         }
      }
   }

   // The new box goes in before the transform is set again and the world box is read for the root
   // bin below; the root has to cover the plants just placed, not the earlier bounds.
   mObjBox = Box3F(boxMin, boxMax);
   Parent::setTransform(transformRef());

   fxFoliageCullingBin* root = new fxFoliageCullingBin;
   root->level = levels;
   root->box = getWorldBox();
   // The root is pushed first because renderObject starts from mCullingBins[0].
   mCullingBins.push_back(root);
   // Bins come before buffers: buildBuffers walks the leaves and then deletes the plants.
   buildCullingBins(root, mReplicatedFoliage);
   buildBuffers();
   // Restarts the clock so that the first frame does not advance the phases by the time spent
   // building.
   mLastRenderTime = Platform::virtualMillis();
}

void fxFoliageReplicator::destroyFoliage()
{
   for (fxFoliageItem* item : mReplicatedFoliage)
      delete item;
   mReplicatedFoliage.clear();
   // mCullingBins owns the bins in one flat list, so the children pointers are not followed here.
   for (fxFoliageCullingBin* bin : mCullingBins)
      delete bin;
   mCullingBins.clear();
   mVertexData.clear();
   // The vertex and index buffers stay; renderObject stops on a zero mPlacedCount before it
   // reaches them.
   mPlacedCount = 0;
}

void fxFoliageReplicator::buildCullingBins(fxFoliageCullingBin* bin, const Vector<fxFoliageItem*>& items)
{
   // Quadrants split X and Y only and keep the full height: 0 is low X and high Y, 1 high X and
   // high Y, 2 low X and low Y, 3 high X and low Y.
   const Point3F centre = bin->box.getCenter();
   for (U32 q = 0; q < 4; q++)
   {
      Box3F quadrant = bin->box;
      if (q == 0 || q == 2)
         quadrant.maxExtents.x = centre.x;
      else
         quadrant.minExtents.x = centre.x;
      if (q == 0 || q == 1)
         quadrant.minExtents.y = centre.y;
      else
         quadrant.maxExtents.y = centre.y;
      Vector<fxFoliageItem*> inside;
      // A plant whose box crosses the middle goes into each quadrant it overlaps; buildBuffers
      // later makes sure it is written once.
      for (fxFoliageItem* item : items)
         if (item->box.isOverlapped(quadrant))
            inside.push_back(item);
      // No bin is made for an empty quadrant; renderCullingBins returns at once on a null child.
      if (inside.empty())
         continue;
      fxFoliageCullingBin* child = new fxFoliageCullingBin;
      child->level = bin->level - 1;
      child->box = quadrant;
      mCullingBins.push_back(child);
      bin->children[q] = child;
      if (child->level != 0)
         buildCullingBins(child, inside);
      else
         child->items = inside;
   }
}

void fxFoliageReplicator::buildBuffers()
{
   const Settings& f = mFieldData;
   const U32 count = U32(f.foliageCount);
   mVertexData.clear();
   mVertexData.reserve(4 * mPlacedCount);
   U32 indexCount = 0;
   for (fxFoliageCullingBin* bin : mCullingBins)
   {
      // Only leaves get an index range. Each one starts where the last ended, so a leaf can be
      // drawn with a single call.
      if (bin->level != 0)
         continue;
      bin->firstIndex = indexCount;
      bin->primitiveCount = 0;
      for (fxFoliageItem* item : bin->items)
      {
         // The first leaf to reach a shared plant writes it; later leaves skip it, so it is
         // neither stored nor drawn twice.
         if (item->written)
            continue;
         item->written = true;
         const Point3F base = item->transform.getPosition();
         const F32 light = f.lightOn ? item->lightPhase : 0.0f;
         // The plant's rate relative to the shared one, since the shader is given only the shared
         // phase: 1.2 against 0.8 gives 1.5, and synchronised plants get 1.
         const F32 sway =
             f.swayOn && mGlobalSwayTimeRatio != 0.0f ? item->swayTimeRatio / mGlobalSwayTimeRatio : 0.0f;
         const F32 u0 = item->flipped ? 1.0f : 0.0f;
         const F32 u1 = item->flipped ? 0.0f : 1.0f;
         const F32 halfWidth = 0.5f * item->width;
         // All four vertices hold the plant's base; the corner offset rides in the normal slot,
         // with the light phase in its y. The second texture coordinate is the sway rate and 1 at
         // the top, and zeros at the bottom.
         const fxFoliageVertex quad[4] = {
             {base, Point3F(-halfWidth, light, item->height), Point2F(u0, 0.0f), Point2F(sway, 1.0f)},
             {base, Point3F(-halfWidth, light, 0.0f), Point2F(u0, 1.0f), Point2F(0.0f, 0.0f)},
             {base, Point3F(halfWidth, light, 0.0f), Point2F(u1, 1.0f), Point2F(0.0f, 0.0f)},
             {base, Point3F(halfWidth, light, item->height), Point2F(u1, 0.0f), Point2F(sway, 1.0f)},
         };
         for (const fxFoliageVertex& vertex : quad)
            mVertexData.push_back(vertex);
         bin->primitiveCount += 2;
         indexCount += 6;
      }
   }
   // The vertices now hold what drawing needs, so the plants are freed, and the bins' lists are
   // emptied because their pointers would dangle.
   for (fxFoliageItem* item : mReplicatedFoliage)
      delete item;
   mReplicatedFoliage.clear();
   for (fxFoliageCullingBin* bin : mCullingBins)
      bin->items.clear();

   mVertexBuffer = nullptr;
   mPrimitiveBuffer = nullptr;
   GFXDevice* device = GFXDevice::get();
   if (!device || count == 0)
      return;
   // Sized for foliageCount, which is not below the number of plants placed, so the vertices
   // copied below fit.
   mPrimitiveBuffer.allocate(device, count * 6, 0, GFXBufferKindStatic);
   if (mPrimitiveBuffer)
   {
      U16* indices = nullptr;
      mPrimitiveBuffer->lock(0, count * 6, &indices);
      if (indices)
         for (U32 k = 0; k < count; k++)
         {
            // Plant k owns vertices 4k to 4k + 3, in the order they were written above: plant 2
            // gets 8, 9, 10, 10, 11, 8. Indices are 16 bits wide, so this numbering holds for up
            // to 16384 plants.
            const U16 b = U16(4 * k);
            const U16 six[6] = {b, U16(b + 1), U16(b + 2), U16(b + 2), U16(b + 3), b};
            std::copy(six, six + 6, indices + 6 * k);
         }
      mPrimitiveBuffer->unlock();
   }
   mVertexBuffer.allocate(device, count * 4, vertexFormat(), sizeof(fxFoliageVertex), GFXBufferKindStatic);
   if (mVertexBuffer)
   {
      void* vertices = nullptr;
      mVertexBuffer->lock(0, count * 4, &vertices);
      if (vertices)
         std::copy(mVertexData.begin(), mVertexData.end(), static_cast<fxFoliageVertex*>(vertices));
      mVertexBuffer->unlock();
   }
}

void fxFoliageReplicator::computeAlphaTexture()
{
   if (!mAlphaLookup)
      return;
   const Settings& f = mFieldData;
   const F32 fadeIn = 1.0f / f.fadeInRegion;
   const F32 fadeOut = 1.0f / f.fadeOutRegion;
   for (U32 i = 0; i < AlphaTextureWidth; i++)
   {
      // Texel i stands for a distance, with the full width covering viewDistance + fadeInRegion,
      // the same range renderObject passes as $DistanceRange; change one and the other must
      // follow. With viewDistance 50 and fadeInRegion 20, a distance of 60 gives 1 - 10 * 0.05 =
      // 0.5. Between viewClosest and viewDistance alpha stays 1.
      const F32 d = F32(i) / F32(AlphaTextureWidth) * (f.viewDistance + f.fadeInRegion);
      F32 alpha = 1.0f;
      if (d < f.viewClosest)
         alpha = 1.0f - (f.viewClosest - d) * fadeOut;
      else if (d > f.viewDistance)
         alpha = 1.0f - (d - f.viewDistance) * fadeIn;
      // Beyond the fade regions the ramps run below 0, and a negative value must not reach the
      // cast to U8.
      alpha = std::clamp(alpha, 0.0f, 1.0f);
      U8* texel = mAlphaLookup->getAddress(i, 0);
      texel[0] = U8(alpha * 255.0f);
      texel[1] = texel[2] = 0;
   }
   if (GFXDevice::devicePresent())
      mAlphaTexture = GFXTexHandle::fromBitmap(mAlphaLookup, &GFXDefaultStaticDiffuseProfile, false,
                                               "fxFoliage Replicator Alpha Texture");
}

// --- drawing -----------------------------------------------------------------------------------------

void fxFoliageReplicator::setupShader()
{
   if (!mShaderData)
   {
      mShaderData = Sim::lookupObjectOf<ShaderData>("fxFoliageReplicatorShader");
      if (!mShaderData)
      {
         Con::errorPrintf("fxFoliageReplicator::SetupShader - could not find ShaderData named "
                          "fxFoliageReplicatorShader");
         return;
      }
   }
   Vector<GFXShaderMacro> macros;
   if (mFieldData.useTrueBillboards)
      macros.push_back(GFXShaderMacro("TRUE_BILLBOARD", ""));
   mShader = mShaderData->shaderForMacros(macros);
   if (!mShader)
      return;
   mShaderConsts = mShader->newConstantBuffer();
   // Handles belong to the shader they were asked from, so they are fetched again when a changed
   // billboard setting brings a new one.
   ShaderHandles& h = mHandles;
   h.projection = mShader->handleByName("$projection");
   h.world = mShader->handleByName("$world");
   h.globalSwayPhase = mShader->handleByName("$GlobalSwayPhase");
   h.swayMagnitudeSide = mShader->handleByName("$SwayMagnitudeSide");
   h.swayMagnitudeFront = mShader->handleByName("$SwayMagnitudeFront");
   h.globalLightPhase = mShader->handleByName("$GlobalLightPhase");
   h.luminanceMagnitude = mShader->handleByName("$LuminanceMagnitude");
   h.luminanceMidpoint = mShader->handleByName("$LuminanceMidpoint");
   h.distanceRange = mShader->handleByName("$DistanceRange");
   h.cameraPos = mShader->handleByName("$CameraPos");
   h.trueBillboard = mShader->handleByName("$TrueBillboard");
   h.groundAlpha = mShader->handleByName("$groundAlpha");
   h.ambient = mShader->handleByName("$ambient");
   h.diffuseMap = mShader->handleByName("$diffuseMap");
   h.alphaMap = mShader->handleByName("$alphaMap");
}

void fxFoliageReplicator::submitRenderInstances(SceneRenderState* state)
{
   RenderPassManager* pass = state ? state->getRenderPass() : nullptr;
   if (!pass)
      return;
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->clear();
   inst->type = RenderInstType::Foliage().key();
   inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &fxFoliageReplicator::renderObject);
   pass->addInstance(inst);
}

void fxFoliageReplicator::renderObject(ObjectRenderInst*, SceneRenderState* state,
                                       MatInstance* overrideMaterial)
{
   GFXDevice* device = GFXDevice::get();
   if (overrideMaterial || !mShader || !device || !state)
      return;
   // Once mReplicated is set, unpackUpdate rebuilds the plants on each later update that carries
   // settings.
   if (!mReplicated)
   {
      Con::warnPrintf(
          "fxFoliageReplicator::renderObject - tried to render a non replicated fxFoliageReplicator; "
          "replicating it now...");
      mReplicated = true;
      createFoliage();
   }
   const U32 now = Platform::virtualMillis();
   // Unsigned subtraction stays right when the millisecond counter wraps; the factor turns the
   // result into seconds.
   const F32 dt = F32(now - mLastRenderTime) * 0.001f;
   mLastRenderTime = now;

   // Drawn ahead of the checks below, so the area shows even when no plant was placed or the
   // foliage is hidden.
   if (mFieldData.showPlacementArea)
   {
      FxPlacementRings::Area area;
      area.innerX = F32(mFieldData.innerRadiusX);
      area.innerY = F32(mFieldData.innerRadiusY);
      area.outerX = F32(mFieldData.outerRadiusX);
      area.outerY = F32(mFieldData.outerRadiusY);
      area.height = F32(mFieldData.placementBandHeight);
      FxPlacementRings::render(getRenderTransform(), area, mFieldData.placementColour, mRingAngle, dt);
   }
   if (mPlacedCount == 0)
      return;

   if (!mMainStateBlock || mStateBlocksDirty)
   {
      mStateBlocksDirty = false;
      GFXRenderStateDesc debug;
      debug.samplersDefined = true;
      mDebugStateBlock = device->stateBlockFor(debug);
      GFXRenderStateDesc main = debug;
      main.samplers[1].addressModeU = GFXAddressClamp;
      main.samplers[1].addressModeV = GFXAddressClamp;
      main.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
      // The cutoff becomes a byte reference: 0.5 * 255 = 127.5 is cut to 127, and pixels with
      // alpha above it pass.
      main.setAlphaTest(true, GFXCmpGreater, S32(U8(mFieldData.alphaCutoff * 255.0f)));
      main.setCulling(GFXCullNone);
      mMainStateBlock = device->stateBlockFor(main);
   }
   // Hidden foliage keeps its phases still, and since mLastRenderTime was already moved on,
   // showing it again causes no jump.
   if (mFieldData.hideFoliage || !mVertexBuffer || !mPrimitiveBuffer)
      return;

   mGlobalSwayPhase += dt * mGlobalSwayTimeRatio;
   mGlobalLightPhase += dt * mGlobalLightTimeRatio;
   const Settings& f = mFieldData;
   const ShaderHandles& h = mHandles;
   GFXShaderConstBuffer* consts = mShaderConsts;
   if (valid(h.projection))
      consts->setMatrix(h.projection, device->projectionMatrix());
   if (valid(h.world))
      consts->setMatrix(h.world, device->worldMatrix());
   consts->setFloat(h.globalSwayPhase, mGlobalSwayPhase);
   consts->setFloat(h.swayMagnitudeSide, f.swayMagnitudeSide);
   consts->setFloat(h.swayMagnitudeFront, f.swayMagnitudeFront);
   consts->setFloat(h.globalLightPhase, mGlobalLightPhase);
   // The shader gets a centre and a swing: luminance 0.7 to 1 gives magnitude 0.15 and midpoint
   // 0.85.
   consts->setFloat(h.luminanceMagnitude, (f.maxLuminance - f.minLuminance) * 0.5f);
   consts->setFloat(h.luminanceMidpoint, (f.maxLuminance + f.minLuminance) * 0.5f);
   consts->setFloat(h.distanceRange, f.viewDistance + f.fadeInRegion);
   consts->setFloat3(h.cameraPos, state->getCameraPosition());
   consts->setFloat(h.trueBillboard, f.useTrueBillboards ? 1.0f : 0.0f);
   consts->setFloat4(h.groundAlpha, Point4F(f.groundAlpha, f.groundAlpha, f.groundAlpha, f.groundAlpha));
   const ColorF& ambient = state->getAmbientLightColor();
   consts->setFloat4(h.ambient, Point4F(ambient.red, ambient.green, ambient.blue, ambient.alpha));

   device->applyStateBlock(mMainStateBlock);
   device->applyShader(mShader);
   device->bindShaderConstBuffer(mShaderConsts);
   if (valid(h.diffuseMap) && h.diffuseMap->samplerRegister() >= 0)
      device->bindTexture(U32(h.diffuseMap->samplerRegister()), mFoliageTexture);
   if (valid(h.alphaMap) && h.alphaMap->samplerRegister() >= 0)
      device->bindTexture(U32(h.alphaMap->samplerRegister()), mAlphaTexture);
   device->bindPrimitiveBuffer(mPrimitiveBuffer);
   device->bindVertexBuffer(mVertexBuffer);

   if (f.useCulling)
   {
      mFrustum = state->getFrustum();
      // Plants are fully faded at this distance, so bins past it can be culled even when the
      // camera sees further.
      mFrustum.setFarDistance(std::min(f.viewDistance + f.fadeInRegion, state->getFrustum().getFarDist()));
      renderCullingBins(mCullingBins.empty() ? nullptr : mCullingBins[0], false);
      // The debug pass runs after the plants, without the shader, and draws boxes only.
      if (f.useDebugInfo)
      {
         device->applyShader(nullptr);
         device->applyStateBlock(mDebugStateBlock);
         renderCullingBins(mCullingBins.empty() ? nullptr : mCullingBins[0], true);
      }
   }
   else
      device->drawIndexedPrims(GFXTriangleList, 0, 0, f.foliageCount * 4, 0, mPlacedCount * 2);
   device->applyShader(nullptr);
   device->bindShaderConstBuffer(nullptr);
}

void fxFoliageReplicator::renderCullingBins(fxFoliageCullingBin* bin, bool debug)
{
   if (!bin)
      return;
   GFXDevice* device = GFXDevice::get();
   // -1 is taken as wholly outside, which ends the walk for this bin and everything under it.
   const bool outside =
       GroundCover::testPlanes(mFrustum.getPlanes(), ViewFrustum::PlaneCount, bin->box) == -1;
   const auto drawBox = [&](const ColorF& colour)
   {
      const Box3F& b = bin->box;
      const F32 top = b.minExtents.z + mDebugBoxHeight * (b.maxExtents.z - b.minExtents.z);
      const F32 xs[2] = {b.minExtents.x, b.maxExtents.x};
      const F32 ys[2] = {b.minExtents.y, b.maxExtents.y};
      const F32 zs[2] = {b.minExtents.z, top};
      // Each face: the axis held fixed and its value.
      for (U32 axis = 0; axis < 3; axis++)
         for (U32 side = 0; side < 2; side++)
         {
            ImmediatePrim::start(GFXLineStrip, 5);
            ImmediatePrim::setColor4f(colour.red, colour.green, colour.blue, colour.alpha);
            const U32 corners[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
            for (const auto& c : corners)
            {
               Point3F p;
               if (axis == 0)
                  p.set(xs[side], ys[c[0]], zs[c[1]]);
               else if (axis == 1)
                  p.set(xs[c[0]], ys[side], zs[c[1]]);
               else
                  p.set(xs[c[0]], ys[c[1]], zs[side]);
               ImmediatePrim::addVertex3fv(p);
            }
            ImmediatePrim::finish();
         }
   };
   if (outside)
   {
      if (debug)
         drawBox(ColorF(1.0f, 0.8f, 0.1f, 1.0f));
      return;
   }
   if (debug)
      drawBox(ColorF(0.0f, 1.0f, 0.1f, 1.0f));
   if (bin->level != 0)
   {
      for (fxFoliageCullingBin* child : bin->children)
         renderCullingBins(child, debug);
      return;
   }
   // A leaf may have no primitives when its plants were all written by earlier leaves.
   if (!debug && bin->primitiveCount > 0 && device)
      device->drawIndexedPrims(GFXTriangleList, 0, 0, mFieldData.foliageCount * 4, bin->firstIndex,
                               bin->primitiveCount);
}

// --- network -------------------------------------------------------------------------------------------

U32 fxFoliageReplicator::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // unpackUpdate reads this flag first and stops on false, so with the mask bit clear nothing
   // more may be written.
   if (!stream->putFlag((mask & FoliageReplicationMask) != 0))
      return retMask;
   const Settings& f = mFieldData;
   // From here on the order and width of each field must match unpackUpdate: a bool written as a
   // byte has to be read as a byte, and one written as a flag as a flag.
   stream->writeTransformMatrix(transformRef());
   stream->putFlag(f.useDebugInfo);
   stream->writeF32(f.debugBoxHeight);
   stream->writeU32(f.seed);
   stream->writeU32(f.foliageCount);
   stream->writeU32(f.foliageRetries);
   // At most 255 characters, to fit the reader's 256-byte buffer with its ending zero.
   stream->writePackedString(f.foliageFile, 255);
   stream->writeU32(f.innerRadiusX);
   stream->writeU32(f.innerRadiusY);
   stream->writeU32(f.outerRadiusX);
   stream->writeU32(f.outerRadiusY);
   stream->writeF32(f.minWidth);
   stream->writeF32(f.maxWidth);
   stream->writeF32(f.minHeight);
   stream->writeF32(f.maxHeight);
   stream->writeByte(U8(f.fixAspectRatio ? 1 : 0));
   stream->writeByte(U8(f.fixSizeToMax ? 1 : 0));
   stream->writeF32(f.offsetZ);
   stream->putFlag(f.randomFlip);
   stream->putFlag(f.useTrueBillboards);
   stream->writeByte(U8(f.useCulling ? 1 : 0));
   stream->writeU32(f.cullResolution);
   for (F32 value :
        {f.viewDistance, f.viewClosest, f.fadeInRegion, f.fadeOutRegion, f.alphaCutoff, f.groundAlpha})
      stream->writeF32(value);
   stream->putFlag(f.swayOn);
   stream->putFlag(f.swaySync);
   for (F32 value : {f.swayMagnitudeSide, f.swayMagnitudeFront, f.minSwayTime, f.maxSwayTime})
      stream->writeF32(value);
   stream->putFlag(f.lightOn);
   stream->putFlag(f.lightSync);
   for (F32 value : {f.minLuminance, f.maxLuminance, f.lightTime})
      stream->writeF32(value);
   stream->putFlag(f.allowed.terrain);
   stream->putFlag(f.allowed.interiors);
   stream->putFlag(f.allowed.statics);
   stream->putFlag(f.allowed.water);
   stream->putFlag(f.allowed.waterSurface);
   stream->writeU32(f.allowed.slope);
   stream->putFlag(f.hideFoliage);
   stream->putFlag(f.showPlacementArea);
   stream->writeU32(f.placementBandHeight);
   stream->writeColorF(f.placementColour);
   return retMask;
}

void fxFoliageReplicator::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (!stream->getFlag())
      return;
   // Read into a copy: a broken update leaves the settings as they were.
   Settings f = mFieldData;
   // Remembered before the flag is overwritten; the shader is set up again at the end only if it
   // changed.
   const bool oldTrueBillboards = f.useTrueBillboards;
   MatrixF transform;
   stream->readTransformMatrix(&transform);
   f.useDebugInfo = stream->getFlag();
   FxReplication::readFinite(stream, &f.debugBoxHeight);
   stream->readU32(f.seed);
   stream->readU32(f.foliageCount);
   stream->readU32(f.foliageRetries);
   char name[256];
   stream->readPackedString(name);
   name[255] = 0;
   f.foliageFile = gInternTable->intern(name);
   stream->readU32(f.innerRadiusX);
   stream->readU32(f.innerRadiusY);
   stream->readU32(f.outerRadiusX);
   stream->readU32(f.outerRadiusY);
   for (F32* value : {&f.minWidth, &f.maxWidth, &f.minHeight, &f.maxHeight})
      FxReplication::readFinite(stream, value);
   U8 byte = 0;
   stream->readByte(byte);
   f.fixAspectRatio = byte != 0;
   stream->readByte(byte);
   f.fixSizeToMax = byte != 0;
   FxReplication::readFinite(stream, &f.offsetZ);
   f.randomFlip = stream->getFlag();
   f.useTrueBillboards = stream->getFlag();
   stream->readByte(byte);
   f.useCulling = byte != 0;
   stream->readU32(f.cullResolution);
   for (F32* value :
        {&f.viewDistance, &f.viewClosest, &f.fadeInRegion, &f.fadeOutRegion, &f.alphaCutoff, &f.groundAlpha})
      FxReplication::readFinite(stream, value);
   f.swayOn = stream->getFlag();
   f.swaySync = stream->getFlag();
   for (F32* value : {&f.swayMagnitudeSide, &f.swayMagnitudeFront, &f.minSwayTime, &f.maxSwayTime})
      FxReplication::readFinite(stream, value);
   f.lightOn = stream->getFlag();
   f.lightSync = stream->getFlag();
   for (F32* value : {&f.minLuminance, &f.maxLuminance, &f.lightTime})
      FxReplication::readFinite(stream, value);
   f.allowed.terrain = stream->getFlag();
   f.allowed.interiors = stream->getFlag();
   f.allowed.statics = stream->getFlag();
   f.allowed.water = stream->getFlag();
   f.allowed.waterSurface = stream->getFlag();
   stream->readU32(f.allowed.slope);
   f.hideFoliage = stream->getFlag();
   f.showPlacementArea = stream->getFlag();
   stream->readU32(f.placementBandHeight);
   stream->readColorF(f.placementColour);
   if (stream->hasError())
      return;
   mFieldData = f;
   // The counts size the buffers: they are held to their limits on arrival too.
   limitCounts();
   mFadeInGradient = 1.0f / f.fadeInRegion;
   mFadeOutGradient = 1.0f / f.fadeOutRegion;
   // A transform that is not finite is ignored and the old one stays. It is set before
   // createFoliage, which places the plants around it.
   if (FxReplication::isFinite(transform))
      setTransform(transform);
   loadTexture("fxFoliageReplicator::unpackUpdate", 1780);
   mDebugBoxHeight = f.debugBoxHeight;
   if (mReplicated)
   {
      createFoliage();
      mStateBlocksDirty = true;
   }
   // An update can come before onAdd, which sets up the shader itself.
   if (isProperlyAdded() && oldTrueBillboards != f.useTrueBillboards)
      setupShader();
}
