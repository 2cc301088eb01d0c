// ParticleEmitter's drawing: the three quad builders, sorting, the vertex buffer, the render
// instance and the bounds.

#include "gameObjects/effects/particleEmitter.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexTypes.h"
#include "math/mBox.h"
#include "renderBins/renderParticleMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
/// Process-wide scratch of every emitter's draw, main thread only: it only grows.
Vector<GFXVertexPCT>& vertexScratch()
{
   static Vector<GFXVertexPCT> scratch;
   if (scratch.empty())
      scratch.reserve(2048);
   return scratch;
}

// The depth is stored beside the pointer so that sorting compares two ready numbers. Entries are
// good for one copyToVB call, since particles may die afterwards.
struct SortEntry
{
   Particle* particle;
   F32 depth;
};

Vector<SortEntry>& sortList()
{
   static Vector<SortEntry> list;
   return list;
}

const MatrixF& deviceWorld()
{
   // Without a device the identity stands in, so copyToVB can still build vertices.
   GFXDevice* device = GFXDevice::get();
   return device ? device->worldMatrix() : MatrixF::Identity;
}

/// Per channel, the weight of a particle's colour: x * light * a + (1 - a) * x is x times it.
struct AmbientWeights
{
   F64 channel[4];

   AmbientWeights(const ColorF& ambient, F32 ambientFactor)
   {
      const F64 a = std::clamp(F64(ambientFactor), 0.0, 1.0);
      const F32 light[4] = {ambient.red, ambient.green, ambient.blue, ambient.alpha};
      // The factor 255 is folded in here, so byte needs one multiplication. With light 0.5 and
      // ambientFactor 0.5 the weight is (0.25 + 0.5) * 255 = 191.25, and a channel of 1 becomes
      // 191. Alpha is weighted the same way.
      for (U32 i = 0; i < 4; i++)
         channel[i] = (F64(light[i]) * a + (1.0 - a)) * 255.0;
   }
   static U8 byte(F32 x, F64 weight)
   {
      // Adding 0.5 makes the cast round to nearest. The comparisons hold the result to 0 .. 255
      // and turn NaN into 0, as it fails both.
      const F64 value = F64(x) * weight + 0.5;
      return U8(value > 255.0 ? 255.0 : (value > 0.0 ? value : 0.0));
   }
   /// The colour bytes of a particle: its colour weighted towards its colour times the ambient.
   GFXVertexColor color(const ColorF& c) const
   {
      return GFXVertexColor(ColorI(byte(c.red, channel[0]), byte(c.green, channel[1]),
                                   byte(c.blue, channel[2]), byte(c.alpha, channel[3])));
   }
};

/// Texture coordinates and colour of the particle's four vertices.
void fillCornersAndColor(const Particle* particle, GFXVertexPCT* vertices, GFXVertexColor color)
{
   const ParticleData* data = particle->dataBlock;
   for (U32 i = 0; i < 4; i++)
      vertices[i].color = color;
   // Incomplete animation data falls back to the fixed coordinates. The frameCount test also keeps
   // the modulo below from dividing by zero.
   if (!data->animateTexture || !data->tileUVs || data->frameCount < 1 || data->tileTiling.x <= 0)
   {
      for (U32 i = 0; i < 4; i++)
         vertices[i].texCoord = data->textureCoords[i];
      return;
   }
   // Age in milliseconds times frames per second, wrapped: 1550 ms at 10 frames per second is 15,
   // and with 4 frames that shows frame 3.
   const U32 frame =
       U32(U64(F64(particle->currentAge) * 0.001 * F64(data->framesPerSec)) % U64(data->frameCount));
   const U32 corner = data->frameCornerIndex(frame);
   const U32 columns = U32(data->tileTiling.x);
   // tileUVs holds columns + 1 corners a row, since neighbouring tiles share an edge. With 4
   // columns, a tile starting at corner 0 uses 0, 5, 6 and 1, matching the vertex order of the
   // quad builders.
   vertices[0].texCoord = data->tileUVs[corner];
   vertices[1].texCoord = data->tileUVs[corner + columns + 1];
   vertices[2].texCoord = data->tileUVs[corner + columns + 2];
   vertices[3].texCoord = data->tileUVs[corner + 1];
}

F32 spinAngle(const Particle* particle)
{
   // Milliseconds times degrees per second, to radians: 180000 is 180 degrees times 1000 ms. 500
   // ms at 90 degrees per second gives 45 degrees, about 0.785.
   return F32(F64(particle->currentAge) * F64(particle->spinSpeed) * M_PI / 180000.0);
}

/// Vertices 0..3 at position - a + b, position - a - b, position + a - b, position + a + b.
void placeQuad(GFXVertexPCT* vertices, const Point3F& position, const Point3F& a, const Point3F& b)
{
   vertices[0].point = position - a + b;
   vertices[1].point = position - a - b;
   vertices[2].point = position + a - b;
   vertices[3].point = position + a + b;
}
} // namespace

const GFXVertexPCT* ParticleEmitter::builtVertices() const
{
   // The scratch is shared, so the pointer shows the emitter built last and may go stale when a
   // later build grows the buffer.
   return vertexScratch().address();
}

void ParticleEmitter::buildBillboard(Particle* particle, GFXVertexPCT* vertices,
                                     const MatrixF& cameraView) const
{
   // The same corner order as placeQuad, with a across and b up, so texture coordinates and
   // indices fit every builder.
   static const F32 baseX[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
   static const F32 baseZ[4] = {1.0f, -1.0f, -1.0f, 1.0f};
   const F32 half = particle->size * 0.5f;
   const F32 angle = spinAngle(particle);
   const F32 s = std::sin(angle);
   const F32 k = std::cos(angle);
   // The turned base point has no y: the view's rotation of it is its x and z times the first and
   // third columns.
   const Point3F across = cameraView.getColumn(0) * half;
   const Point3F up = cameraView.getColumn(2) * half;
   // Each corner is turned by the spin in the quad's own plane, then laid on the camera's axes. At
   // 90 degrees s is 1 and k is 0, so corner 0 moves from -across + up to -across - up, where
   // corner 1 was.
   for (U32 i = 0; i < 4; i++)
      vertices[i].point =
          across * (k * baseX[i] - s * baseZ[i]) + up * (s * baseX[i] + k * baseZ[i]) + particle->position;
}

void ParticleEmitter::buildOriented(Particle* particle, GFXVertexPCT* vertices,
                                    const Point3F& cameraPosition) const
{
   Point3F direction = mEmitterData->orientOnVelocity ? particle->velocity : particle->orientDir;
   if (mEmitterData->orientOnVelocity && direction.lenSquared() == 0.0f)
   {
      // Nothing to orient by: a degenerate quad, so the slot shows nothing.
      for (U32 i = 0; i < 4; i++)
         vertices[i].point = particle->position;
      return;
   }
   // The cross product is at right angles to both the travel and the line from the camera, so the
   // quad keeps its direction axis and turns about it to face the viewer.
   Point3F cross = mCross(direction, particle->position - cameraPosition);
   cross.normalize();
   direction.normalize();
   const F32 half = particle->size * 0.5f;
   placeQuad(vertices, particle->position, direction * half, cross * half);
}

void ParticleEmitter::buildAligned(Particle* particle, GFXVertexPCT* vertices) const
{
   const Point3F& direction = mEmitterData->alignDirection;
   // The helper axis is chosen so that it is never parallel to a direction of usable length, which
   // would make the cross product zero. (0, 1, 0) takes Z, (0, 0, 1) takes Y.
   const Point3F up = std::fabs(direction.y) > std::fabs(direction.z) ? Point3F(0.0f, 0.0f, 1.0f)
                                                                      : Point3F(0.0f, 1.0f, 0.0f);
   Point3F cross = mCross(up, direction);
   cross.normalize();
   if (particle->spinSpeed <= -0.000001f || particle->spinSpeed >= 0.000001f)
   {
      // cross turned by the quaternion (direction sin h, cos h): v + 2w (u x v) + 2 u x (u x v).
      const F32 h = spinAngle(particle) * 0.5f;
      // The quaternion takes half the spin angle, and the formula holds for a direction of unit
      // length; setAlignDirection normalises what scripts give.
      const Point3F u = direction * std::sin(h);
      const F32 w = std::cos(h);
      const Point3F uv = mCross(u, cross);
      cross = cross + uv * (2.0f * w) + mCross(u, uv) * 2.0f;
   }
   const F32 half = particle->size * 0.5f;
   placeQuad(vertices, particle->position, cross * half, mCross(cross, direction) * half);
}

void ParticleEmitter::copyToVB(const Point3F& cameraPosition, const ColorF& ambient)
{
   if (!mEmitterData)
      return;
   const MatrixF& world = deviceWorld();
   const U32 count = U32(mParticleCount);
   Vector<SortEntry>& sorted = sortList();
   if (mEmitterData->sortParticles)
   {
      sorted.clear();
      // The dot product with this row is the depth along the view. The matrix's translation is
      // left out, as it would shift every depth alike and not change the order.
      const Point3F row = world.getRow(1);
      for (Particle* particle = mLiveList.next; particle; particle = particle->next)
         sorted.push_back(SortEntry{particle, mDot(particle->position, row)});
      std::sort(sorted.begin(), sorted.end(),
                [](const SortEntry& a, const SortEntry& b) { return a.depth > b.depth; });
   }
   Vector<GFXVertexPCT>& scratch = vertexScratch();
   if (scratch.size() < 4 * count + 64)
      scratch.setSize(4 * count + 64);

   // For a rotation the transpose is the inverse, so the columns buildBillboard reads are the
   // camera's axes in world space.
   MatrixF cameraView = world;
   cameraView.transpose();
   const AmbientWeights weights(ambient, mEmitterData->ambientFactor);
   const bool reverse = mEmitterData->reverseOrder;
   U32 visited = 0;
   auto build = [&](Particle* particle)
   {
      // Slots are sized by the particle count but filled by walking a list; this keeps the walk
      // inside them.
      if (visited >= count)
         return;
      // With 5 particles reversed, the first visited goes to slot 4 and the last to slot 0. The
      // reversal also applies to sorted particles.
      const U32 slot = reverse ? count - 1 - visited : visited;
      visited++;
      GFXVertexPCT* vertices = scratch.address() + 4 * slot;
      fillCornersAndColor(particle, vertices, weights.color(particle->color));
      // orientParticles wins when alignParticles is set too.
      if (mEmitterData->orientParticles)
         buildOriented(particle, vertices, cameraPosition);
      else if (mEmitterData->alignParticles)
         buildAligned(particle, vertices);
      else
         buildBillboard(particle, vertices, cameraView);
   };
   if (mEmitterData->sortParticles)
      for (const SortEntry& entry : sorted)
         build(entry.particle);
   else
      for (Particle* particle = mLiveList.next; particle; particle = particle->next)
         build(particle);

   // Checked after the build, so builtVertices has its data even without a device.
   GFXDevice* device = GFXDevice::get();
   if (!device || count == 0)
      return;
   // A buffer that is large enough is used again. After a failed allocation the handle is empty,
   // so the next call tries once more.
   if (!mVertexBuffer || mVertexBufferSize < mParticleCount)
   {
      mVertexBufferSize = mParticleCount;
      mVertexBuffer.allocate(device, 4 * count, GFXVertexPCT::format(), sizeof(GFXVertexPCT),
                             device->adapterKind() == OpenGL ? GFXBufferKindVolatile : GFXBufferKindDynamic);
   }
   if (!mVertexBuffer)
      return;
   GFXVertexPCT* target = nullptr;
   mVertexBuffer->lock(0, 4 * count, reinterpret_cast<void**>(&target));
   if (!target)
      return;
   std::copy(scratch.address(), scratch.address() + 4 * count, target);
   mVertexBuffer->unlock();
}

void ParticleEmitter::submitRenderInstances(SceneRenderState* state)
{
   // The list must have a first particle, because the texture choice below may read its datablock.
   if (!state || !mEmitterData || mDead || mParticleCount == 0 || !mLiveList.next)
      return;
   if ((state->isReflectPass() && !mEmitterData->renderReflection) || state->isShadowPass())
      return;
   copyToVB(state->getCameraPosition(), state->getAmbientLightColor());
   RenderPassManager* pass = state->getRenderPass();
   GFXDevice* device = GFXDevice::get();
   // copyToVB returns nothing, so a missing buffer is how its failure shows here.
   if (!mVertexBuffer || !pass || !device)
      return;

   MatrixF modelViewProj = device->projectionMatrix();
   modelViewProj.mul(device->viewMatrix());
   modelViewProj.mul(device->worldMatrix());
   MatrixF* stored = pass->allocUniqueXform(modelViewProj);
   MatrixF billboard = mBillboardObjToWorld;
   billboard.setPosition(mLastPosition);
   MatrixF* storedBillboard = pass->allocUniqueXform(modelViewProj * billboard);

   const Box3F& box = getWorldBox();
   const Point3F camera = state->getCameraPosition();
   Point3F nearest;
   // Clamping the camera to the box gives the box's nearest point. On an axis spanning 0 to 10, a
   // camera at 13 adds 3 squared; a camera inside the box gets distance 0.
   nearest.x = std::clamp(camera.x, box.minExtents.x, box.maxExtents.x);
   nearest.y = std::clamp(camera.y, box.minExtents.y, box.maxExtents.y);
   nearest.z = std::clamp(camera.z, box.minExtents.z, box.maxExtents.z);
   const F32 distanceSquared = (camera - nearest).lenSquared();

   // One texture serves the whole emitter: the datablock's own, or else that of the first live
   // particle, whatever the others name.
   GFXTextureObject* texture = mEmitterData->textureHandle ? mEmitterData->textureHandle.get()
                                                           : mLiveList.next->dataBlock->textureHandle.get();
   // Quads past what the index buffer addresses are drawn from a later base vertex.
   const U32 chunkQuads = mEmitterData->indexBufferQuads();
   // A chunk of zero quads would keep the loop below from ever advancing.
   if (chunkQuads == 0 || !mEmitterData->quadIndexBuffer)
      return;
   // With room for 1000 quads and 2500 particles there are three instances, of 1000, 1000 and 500
   // quads, starting at vertices 0, 4000 and 8000.
   for (U32 first = 0; first < U32(mParticleCount); first += chunkQuads)
   {
      const U32 quads = std::min(chunkQuads, U32(mParticleCount) - first);
      ParticleRenderInst* inst = pass->allocInst<ParticleRenderInst>();
      inst->clear();
      inst->type = RenderInstType::Particle().key();
      inst->isTranslucent = true;
      inst->distanceSquared = distanceSquared;
      // The instance points at the emitter's and the datablock's own handles, so both have to stay
      // alive until the pass has drawn it.
      inst->vertexBuffer = &mVertexBuffer;
      inst->primitiveBuffer = &mEmitterData->quadIndexBuffer;
      inst->modelViewProj = stored;
      inst->billboardModelViewProj = storedBillboard;
      inst->startVertex = 4 * first;
      inst->primitiveCount = 2 * quads;
      inst->vertexCount = 4 * quads;
      inst->blendStyle = U8(mEmitterData->blendStyle);
      inst->lowResAllowed = !mEmitterData->highResOnly;
      inst->systemState =
          inst->lowResAllowed ? ParticleRenderInst::WantsOffscreen : ParticleRenderInst::DrawInPlace;
      inst->softnessDistance = mEmitterData->softnessDistance;
      inst->diffuseTexture = texture;
      // The low 32 bits of the address give instances with the same texture the same key; without
      // a texture the vertex buffer stands in.
      inst->sortKey =
          texture ? U64(uintptr_t(texture)) & 0xFFFFFFFFu : U64(uintptr_t(mVertexBuffer.get())) & 0xFFFFFFFFu;
      pass->addInstance(inst);
   }
}

void ParticleEmitter::updateBBox()
{
   // The live particles' bounds, kept up to date as they are added and moved; the box is not
   // widened along Y.
   const Point3F& lo = mLiveLow;
   const Point3F& hi = mLiveHigh;
   Box3F box;
   // Taking the smaller and larger of each pair gives a well-ordered box even if the stored low
   // and high corners are swapped on an axis.
   box.minExtents.set(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::min(lo.z, hi.z));
   box.maxExtents.set(std::max(lo.x, hi.x), std::max(lo.y, hi.y), std::max(lo.z, hi.z));
   setObjBox(box);
   setTransform(transformRef());
   const Point3F extent = box.maxExtents - box.minExtents;
   mBillboardObjToWorld.setIdentity();
   // No axis is scaled below 1, so a flat or empty cloud still gives a usable matrix: an extent of
   // (4, 0.2, 3) becomes (4, 1, 3). submitRenderInstances adds the position.
   mBillboardObjToWorld.scale(Point3F(extent.x > 1.0f ? extent.x : 1.0f, extent.y > 1.0f ? extent.y : 1.0f,
                                      extent.z > 1.0f ? extent.z : 1.0f));
}
