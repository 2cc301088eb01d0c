// ForkParticleEmitterNode's drawing: vertices for each listed emitter (quads, triangles, ribbons or
// points) in one vertex buffer per pass type, one additive particle render instance per emitter,
// the shared index buffers, textures and the debug drawing.

#include "gameObjects/effects/forkParticleEmitterNode.h"

#include "app/gameInterface.h"
#include "console/console.h"
#include "forkParticle.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/sim/debugDrawer.h"
#include "math/mRandom.h"
#include "renderBins/renderParticleMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cmath>

namespace
{
/// The index buffers every node draws from, made for one device and remade for the next.
struct SharedIndices
{
   // The serial of the device the two buffers were made for. A different serial makes
   // sharedIndices rebuild them, and 0 goes with the empty state after a release.
   U32 deviceSerial = 0;
   GFXPrimBufferRef quads;
   GFXPrimBufferRef sequential;
};

// The store is kept apart from sharedIndices so that releasing can reach the buffers without
// building them first.
SharedIndices& sharedStore()
{
   static SharedIndices shared;
   return shared;
}

// Builds the buffers on first use and after a change of device. The store is returned even when
// there is no device or building failed, so a caller has to test both references before drawing.
SharedIndices& sharedIndices()
{
   SharedIndices& shared = sharedStore();
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return shared;
   if (shared.quads && shared.sequential && shared.deviceSerial == device->serial())
      return shared;
   // With 4096 quads the highest index is 4 * 4096 - 1 = 16383 and the sequential buffer ends at
   // 12287, so both fit the 16-bit indices. Raising MaxPrimitives beyond 16384 would wrap the quad
   // indices.
   const U32 count = ForkParticleEmitterNode::MaxPrimitives;
   // The old references go first and the new ones are stored only once both are filled, so a
   // failure on the way leaves both null and the next call tries again.
   shared.quads = GFXPrimBufferRef();
   shared.sequential = GFXPrimBufferRef();
   GFXPrimBufferRef quads, sequential;
   quads.allocate(device, count * 6, 0, GFXBufferKindStatic);
   sequential.allocate(device, count * 3, 0, GFXBufferKindStatic);
   U16* index = nullptr;
   if (quads)
      quads->lock(0, count * 6, &index);
   // Still null when either the allocation or the lock failed, so one test covers both.
   if (!index)
      return shared;
   for (U32 q = 0; q < count; q++)
   {
      // Two triangles share the diagonal from corner 0 to corner 2: quad 1 has a = 4 and gets 4,
      // 5, 6, 6, 7, 4. buildVertices has to write its four corners in order around the outline for
      // this to fill the quad.
      const U16 a = U16(4 * q);
      const U16 corners[6] = {a, U16(a + 1), U16(a + 2), U16(a + 2), U16(a + 3), a};
      std::copy(corners, corners + 6, index + 6 * q);
   }
   quads->unlock();
   index = nullptr;
   if (sequential)
      sequential->lock(0, count * 3, &index);
   if (!index)
      return shared;
   // Each index is its own position, which lets triangle lists, strips and points use the same
   // indexed drawing as quads.
   for (U32 i = 0; i < count * 3; i++)
      index[i] = U16(i);
   sequential->unlock();
   shared.quads = quads;
   shared.sequential = sequential;
   shared.deviceSerial = device->serial();
   return shared;
}

} // namespace

void ForkParticleEmitterNode::releaseSharedIndices()
{
   // Takes the store directly, because sharedIndices would make the buffers again just to drop
   // them.
   SharedIndices& shared = sharedStore();
   shared.quads = GFXPrimBufferRef();
   shared.sequential = GFXPrimBufferRef();
   shared.deviceSerial = 0;
}

namespace
{
/// Jitter draws come from the renderer's own generator: no simulation generator is touched.
MRandomLCG& jitterRandom()
{
   // One generator with a fixed seed serves all nodes, so the offsets a node gets depend on what
   // was drawn before it.
   static MRandomLCG random(1);
   return random;
}

/// Kit (x, y, z) to engine (x, -z, y).
Point3F engine(const float* kit)
{
   // This is a quarter turn about x, so lengths and cross products survive it and it suits
   // directions as well as positions: (1, 2, 3) becomes (1, -3, 2).
   return Point3F(kit[0], -kit[2], kit[1]);
}

// A zero vector comes back unchanged instead of being divided by zero.
Point3F unit(const Point3F& v)
{
   const F32 length = v.len();
   return length > 0.0f ? v / length : v;
}

/// v turned about the axis (made unit) by the angle.
Point3F turned(const Point3F& v, const Point3F& axis, F32 angle)
{
   // Rodrigues' rotation formula, with the angle in radians. It needs a unit axis: (1, 0, 0)
   // turned about (0, 0, 1) by half of pi gives (0, 1, 0).
   const Point3F k = unit(axis);
   const F32 c = std::cos(angle), s = std::sin(angle);
   return v * c + mCross(k, v) * s + k * (mDot(k, v) * (1.0f - c));
}

U8 colourByte(F32 multiplier, F32 channel)
{
   // Adding 0.5 makes the cast round to nearest: 1 * 0.5 gives 128. The clamp must come before the
   // cast, since converting a float outside the range of U8 is undefined; 2 * 0.75 would be 383
   // and becomes 255.
   const F32 value = multiplier * channel * 255.0f + 0.5f;
   return U8(value >= 255.0f ? 255.0f : (value > 0.0f ? value : 0.0f));
}

/// The most vertices an emitter may write: what the index buffers address.
U32 vertexLimit(PsbEmitterData::Shape shape)
{
   // Quads may use 4096 * 4 = 16384 vertices. Ribbons write four vertices per particle too but
   // draw through the sequential buffer, so they stop at 12288, which is 3072 particles.
   const U32 primitives = ForkParticleEmitterNode::MaxPrimitives;
   switch (shape)
   {
   case PsbEmitterData::Triangle:
      return primitives * 3;
   case PsbEmitterData::Point:
   case PsbEmitterData::Ribbon:
      return primitives * 3;
   default:
      return primitives * 4;
   }
}

// Two opposite corners of a particle's rectangle in texture coordinates.
struct Corners
{
   F32 u0, v0, u1, v1;
};

// Without a frame the whole texture is used. Scrolling adds the same offset to both corners, so
// the rectangle moves but keeps its size.
Corners cornersOf(const FrkEmitter& emitter, const FrkParticle& particle)
{
   const PsbFrame* frame = emitter.frame(particle.frame);
   Corners corners{0.0f, 0.0f, 1.0f, 1.0f};
   if (frame)
      corners = Corners{frame->rect[0], frame->rect[1], frame->rect[2], frame->rect[3]};
   if (emitter.data().scrollsTexture())
   {
      F32 du = 0.0f, dv = 0.0f;
      emitter.scrollOffset(particle, du, dv);
      corners.u0 += du;
      corners.u1 += du;
      corners.v0 += dv;
      corners.v1 += dv;
   }
   return corners;
}

// Moves the position by the distance along +x, -x, +y or -y, picked at random. Call it before x
// and y are scaled to the particle's size, or the distance would grow with the size. The result is
// not stored in the particle, so each build of the vertices picks again.
void jitter(Point3F& position, F32 distance, const Point3F& x, const Point3F& y)
{
   if (distance == 0.0f)
      return;
   switch (jitterRandom().next31() % 4)
   {
   case 0:
      position += x * distance;
      break;
   case 1:
      position -= x * distance;
      break;
   case 2:
      position += y * distance;
      break;
   default:
      position -= y * distance;
      break;
   }
}
} // namespace

// Particles are written one after another from the start of 'out', which needs room for 'limit'
// vertices. Point and ribbon particles are finished early in the loop; the others go through a
// frame of x and y (the sprite's plane) and z (the axis its rotation turns about).
U32 ForkParticleEmitterNode::buildVertices(const FrkEmitter& emitter, const Point3F& a0, const Point3F& a1,
                                           const Point3F& a2, GFXVertexPCT* out, U32 limit)
{
   const PsbEmitterData& data = emitter.data();
   const PsbEmitterData::Shape shape = emitter.shape();
   const U32 perParticle = shape == PsbEmitterData::Triangle ? 3 : (shape == PsbEmitterData::Point ? 1 : 4);
   // Rounding down keeps a particle from being written in part: a limit of 10 with four vertices
   // each allows 2 particles, or 8 vertices.
   const U32 particles = std::min(U32(emitter.particles().size()), limit / perParticle);
   const Point3F emitterPosition = engine(emitter.position());

   // The base frame of quads and triangles.
   Point3F baseX = a0, baseY = a2, baseZ = a1;
   // The first match wins when several flags are set, in the order FaceX, FaceZ, FaceY,
   // EmitterAxes, then the TurnAbout flags. With none, the sprite faces the view, spanned by a0
   // and a2.
   const U32 flags = data.flags;
   if (flags & PsbEmitterData::FaceX)
      baseX.set(0, 0, 1), baseY.set(0, 1, 0), baseZ.set(1, 0, 0);
   else if (flags & PsbEmitterData::FaceZ)
      baseX.set(1, 0, 0), baseY.set(0, 1, 0), baseZ.set(0, 0, 1);
   else if (flags & PsbEmitterData::FaceY)
      baseX.set(1, 0, 0), baseY.set(0, 0, 1), baseZ.set(0, 1, 0);
   else if (flags & PsbEmitterData::EmitterAxes)
      baseX = engine(emitter.axis(0)), baseY = engine(emitter.axis(1)), baseZ = engine(emitter.axis(2));
   else if (flags & (PsbEmitterData::TurnAboutX | PsbEmitterData::TurnAboutZ | PsbEmitterData::TurnAboutY))
   {
      const int axis =
          (flags & PsbEmitterData::TurnAboutX) ? 0 : ((flags & PsbEmitterData::TurnAboutZ) ? 2 : 1);
      // The sprite's y stays on the emitter's axis and x is made perpendicular to both that axis
      // and a1, so the sprite swings towards the viewer about that axis only.
      baseY = engine(emitter.axis(axis));
      baseZ = a1;
      baseX = unit(mCross(baseY, baseZ));
   }

   // Without scrolling and with one frame every particle has the same rectangle.
   const bool oneRectangle = !data.scrollsTexture() && data.frames.size() <= 1;
   const FrkParticle* first = emitter.particles().empty() ? nullptr : &emitter.particles()[0];
   // Any particle would do as the sample when the rectangle is common to all; when it is not, this
   // value goes unused.
   const Corners shared = first ? cornersOf(emitter, *first) : Corners{0.0f, 0.0f, 1.0f, 1.0f};
   const bool oriented = (flags & (PsbEmitterData::Radial | PsbEmitterData::AlongVelocity)) != 0;
   U32 written = 0;
   for (U32 i = 0; i < particles; i++)
   {
      const FrkParticle& particle = emitter.particles()[i];
      Point3F p = engine(particle.position);
      const GFXVertexColor colour(ColorI(
          colourByte(data.colour[0], particle.colour[0]), colourByte(data.colour[1], particle.colour[1]),
          colourByte(data.colour[2], particle.colour[2]), colourByte(data.colour[3], particle.colour[3])));
      GFXVertexPCT* v = out + written;
      if (shape == PsbEmitterData::Point)
      {
         // A point carries only position and colour: size, rotation and jitter have no effect on
         // it.
         v[0].point = p;
         v[0].color = colour;
         v[0].texCoord.set(0.0f, 0.0f);
         written += 1;
         continue;
      }
      if (shape == PsbEmitterData::Ribbon)
      {
         // Ribbons ignore the base frame and always start from the view axes; y serves only the
         // jitter.
         Point3F x = a0, y = a2;
         if (particle.rotation != 0.0f)
         {
            x = turned(a0, a1, particle.rotation);
            y = turned(a2, a1, particle.rotation);
         }
         jitter(p, particle.jitter, x, y);
         // Half the width, since the edges lie at p + x and p - x.
         x *= 0.5f * particle.size * data.sizeScale[0];
         F32 ua = particle.ribbon[0], ub = particle.ribbon[1], va = particle.ribbon[2];
         F32 uc = particle.ribbon[3], ud = particle.ribbon[4], vb = particle.ribbon[5];
         if (data.scrollsTexture())
         {
            F32 du = 0.0f, dv = 0.0f;
            emitter.scrollOffset(particle, du, dv);
            ua += du, ub += du, uc += du, ud += du, va += dv, vb += dv;
         }
         // The four vertices share two positions, so the two strip triangles inside a particle
         // have no area. The visible segment runs from v[2] and v[3] of one particle to v[0] and
         // v[1] of the next. The doubling lets a segment end with one pair of texture coordinates
         // and the next begin with another.
         v[0].point = p + x, v[0].texCoord.set(ub, va);
         v[1].point = p - x, v[1].texCoord.set(ua, va);
         v[2].point = p + x, v[2].texCoord.set(ud, vb);
         v[3].point = p - x, v[3].texCoord.set(uc, vb);
         for (U32 k = 0; k < 4; k++)
            v[k].color = colour;
         written += 4;
         continue;
      }

      // Copies, because rotation and scaling below change them for this particle alone.
      Point3F x = baseX, y = baseY, z = baseZ;
      // Radial comes first and wins when both flags are set. Either one replaces the base frame
      // chosen above.
      if (oriented && (flags & PsbEmitterData::Radial))
      {
         z = unit(p - emitterPosition);
         y.set(1.0f, 0.0f, 0.0f);
         x = unit(mCross(z, Point3F(1.0f, 0.0f, 0.0f)));
      }
      else if (oriented)
      {
         // The sprite's y follows the motion and x is perpendicular to both it and the view axis,
         // so a streak shows its flat side. A particle at rest has zero for both, and its corners
         // fall together on p.
         y = unit(engine(particle.velocity));
         z = a1;
         x = unit(mCross(z, y));
      }
      if (particle.rotation != 0.0f)
      {
         x = turned(x, z, particle.rotation);
         y = turned(y, z, particle.rotation);
      }
      // The order matters: the rotation decides the directions of the jitter, and x and y must not
      // be scaled yet.
      jitter(p, particle.jitter, x, y);
      // Half extents: a size of 2 with a scale of 1 turns a unit x into length 1, so a square is 2
      // wide.
      x *= 0.5f * particle.size * data.sizeScale[0];
      y *= 0.5f * particle.size * data.sizeScale[1];
      const Corners c = oneRectangle ? shared : cornersOf(emitter, particle);
      if (shape == PsbEmitterData::Triangle)
      {
         // An equilateral triangle about p when x and y are equally long: the tip is 0.577 up, the
         // base 0.288 down and 0.5 to each side, so its sides are as long as x, half the
         // particle's size.
         v[0].point = p + y * 0.577f, v[0].texCoord.set(c.u1, c.v0);
         v[1].point = p - x * 0.5f - y * 0.288f, v[1].texCoord.set(c.u0, c.v1);
         v[2].point = p + x * 0.5f - y * 0.288f, v[2].texCoord.set(c.u0, c.v0);
         for (U32 k = 0; k < 3; k++)
            v[k].color = colour;
         written += 3;
         continue;
      }
      // A square has its corners at the sums of x and y. The default shape puts them on the axes
      // themselves, a diamond with half the square's area. Both go round in the order the quad
      // indices expect.
      if (shape == PsbEmitterData::Square)
      {
         v[0].point = p + y - x;
         v[1].point = p - y - x;
         v[2].point = p - y + x;
         v[3].point = p + y + x;
      }
      else
      {
         v[0].point = p + y;
         v[1].point = p - x;
         v[2].point = p - y;
         v[3].point = p + x;
      }
      v[0].texCoord.set(c.u0, c.v0);
      v[1].texCoord.set(c.u0, c.v1);
      v[2].texCoord.set(c.u1, c.v1);
      v[3].texCoord.set(c.u1, c.v0);
      for (U32 k = 0; k < 4; k++)
         v[k].color = colour;
      written += 4;
   }
   return written;
}

// Only frame 0 names the texture; the other frames contribute just their rectangles. The result
// may be null, and the emitter is then still submitted, without a texture.
GFXTextureObject* ForkParticleEmitterNode::textureForEmitter(const FrkEmitter& emitter)
{
   const PsbFrame* frame = emitter.frame(0);
   if (!frame)
      return nullptr;
   // The texture sits beside the effect file: the resource folder and the name's file part.
   const size_t backslash = frame->name.find_last_of('\\');
   // A slash is looked for only when the name has no backslash: "fx\smoke.dds" and "fx/smoke.dds"
   // both give "smoke.dds".
   const size_t slash = backslash != std::string::npos ? backslash : frame->name.find_last_of('/');
   const std::string file = slash == std::string::npos ? frame->name : frame->name.substr(slash + 1);
   const String name = String(FrkDataServer::resourceFolder()) + String(file.c_str());
   if (mTextures)
   {
      // The owner is asked for the name as the effect spells it, then for the path in the resource
      // folder. Its answers are not cached here, so it is asked again each time.
      GFXTexHandle owned = mTextures->findTexture(frame->name.c_str());
      if (owned.isNull())
         owned = mTextures->findTexture(name.chars());
      if (!owned.isNull())
         return owned.get();
   }
   for (CachedTexture& cached : mTextureCache)
      if (cached.name == name)
         return cached.texture.isNull() ? nullptr : cached.texture.get();
   // The entry is added before loading, so a failed load leaves an empty one behind and later
   // calls return null without another attempt or log line. The reference is taken after the push,
   // which may move the elements.
   mTextureCache.push_back(CachedTexture{name, GFXTexHandle()});
   CachedTexture& entry = mTextureCache.last();
   if (!entry.texture.assignFromFile(name, &GFXDefaultStaticDiffuseProfile, "fork particle texture"))
   {
      Con::errorPrintf("Failed to load texture %s when creating fork effect %s", name.chars(),
                       mEffectName ? mEffectName : "");
      entry.texture = GFXTexHandle();
      return nullptr;
   }
   return entry.texture.get();
}

// Gathers all emitters of the node into one locked vertex buffer and queues one instance for each
// that wrote something. The debug drawing comes before the early returns, so the bounds show even
// for a node with nothing to draw.
void ForkParticleEmitterNode::submitRenderInstances(SceneRenderState* state)
{
   if (!state)
      return;
   const Point3F position = transformRef().getPosition();
   // Never in shadow passes, and in reflections only for nodes that ask for it.
   const bool drawable = mSystem && !mRenderList.empty() && !state->isShadowPass() &&
                         (!state->isReflectPass() || mRenderInReflections);
   if (gDebugParticleBoxes)
   {
      DebugDrawer* drawer = DebugDrawer::instance();
      drawer->drawBoxEdges(getWorldBox().minExtents, getWorldBox().maxExtents,
                           ColorF(0.0f, 0.0f, 1.0f, 1.0f));
      if (drawable)
         drawer->drawBoxEdges(position - Point3F(0.5f, 0.5f, 0.5f), position + Point3F(0.5f, 0.5f, 0.5f),
                              ColorF(0.0f, 1.0f, 0.0f, 1.0f));
   }
   if (gDebugParticleTransforms)
   {
      DebugDrawer* drawer = DebugDrawer::instance();
      const MatrixF& transform = transformRef();
      // Made unit so the lines are one unit long whatever the scale: x red, y green, z blue.
      drawer->drawLine(position, position + unit(transform.getColumn(0)), ColorF(1.0f, 0.0f, 0.0f, 1.0f));
      drawer->drawLine(position, position + unit(transform.getColumn(1)), ColorF(0.0f, 1.0f, 0.0f, 1.0f));
      drawer->drawLine(position, position + unit(transform.getColumn(2)), ColorF(0.0f, 0.0f, 1.0f, 1.0f));
   }
   GFXDevice* device = GFXDevice::get();
   RenderPassManager* pass = state->getRenderPass();
   if (!drawable || !device || !pass)
      return;

   Point3F scale = getScale();
   if (mUseRenderScale)
   {
      const Point3F encounter = Game::encounterRenderScale();
      scale = Point3F(scale.x * encounter.x, scale.y * encounter.y, scale.z * encounter.z);
   }
   // The node's own transform is not multiplied in, only the device's world matrix and the scale.
   // The rows taken below become the view axes for buildVertices.
   MatrixF modelView = device->viewMatrix();
   modelView.mul(device->worldMatrix());
   modelView.scale(scale);
   MatrixF modelViewProj = device->projectionMatrix();
   modelViewProj.mul(modelView);
   // The instances keep this pointer, so the matrix is placed in the pass and not left in a local.
   // All emitters of the node share it.
   const MatrixF* stored = pass->allocUniqueXform(modelViewProj);
   const Point3F a0 = modelView.getRow(0), a1 = modelView.getRow(1), a2 = modelView.getRow(2);

   // Uses the same limits as the writing below, so the emitters together cannot write beyond the
   // locked range.
   U32 vertexCount = 0;
   for (const FrkEmitter* emitter : mRenderList)
      vertexCount += std::min(vertexCountOf(*emitter), vertexLimit(emitter->shape()));
   if (vertexCount == 0)
      return;
   // Each pass type has its own buffer, so building the reflection's vertices does not overwrite
   // those of the diffuse pass.
   const U32 passType = state->isReflectPass() ? 1 : 0;
   GFXVertBufferRef& buffer = mVertexBuffers[passType];
   if (!buffer || mVertexCapacity[passType] < vertexCount)
   {
      // Rounds up to a power of two, 100 to 128, so a slowly growing effect does not reallocate
      // each frame. The buffer never shrinks here.
      U32 size = 1;
      while (size < vertexCount)
         size <<= 1;
      buffer.allocate(device, size, GFXVertexPCT::format(), sizeof(GFXVertexPCT),
                      device->adapterKind() == OpenGL ? GFXBufferKindVolatile : GFXBufferKindDynamic);
      mVertexCapacity[passType] = buffer ? size : 0;
   }
   if (!buffer)
      return;
   // Checked before the lock, so this return cannot leave the vertex buffer locked.
   SharedIndices& indices = sharedIndices();
   if (!indices.quads || !indices.sequential)
      return;
   GFXVertexPCT* vertices = nullptr;
   buffer->lock(0, vertexCount, reinterpret_cast<void**>(&vertices));
   if (!vertices)
      return;

   // The squared distance from the camera to the render box, 0 inside.
   const Box3F& box = getRenderWorldBox();
   const Point3F camera = state->getCameraPosition();
   const Point3F nearest(std::clamp(camera.x, box.minExtents.x, box.maxExtents.x),
                         std::clamp(camera.y, box.minExtents.y, box.maxExtents.y),
                         std::clamp(camera.z, box.minExtents.z, box.maxExtents.z));
   // With a box from 0 to 10 on each axis, a camera at (13, 5, 5) has its nearest point at (10, 5,
   // 5), which gives 9. All emitters of the node get the same distance.
   const F32 distanceSquared = (camera - nearest).lenSquared();

   U32 start = 0;
   for (const FrkEmitter* emitter : mRenderList)
   {
      const PsbEmitterData::Shape shape = emitter->shape();
      const U32 written = buildVertices(*emitter, a0, a1, a2, vertices + start, vertexLimit(shape));
      // Skipped before the texture lookup, so an emitter that wrote nothing loads no file.
      if (written == 0)
         continue;
      GFXTextureObject* texture = textureForEmitter(*emitter);
      ParticleRenderInst* inst = pass->allocInst<ParticleRenderInst>();
      inst->clear();
      inst->type = RenderInstType::Particle().key();
      inst->isTranslucent = true;
      inst->distanceSquared = distanceSquared;
      // The low 32 bits of an address, used only to give equal keys to instances with the same
      // texture, or with the same buffer when there is none.
      inst->sortKey =
          texture ? U64(uintptr_t(texture)) & 0xFFFFFFFFu : U64(uintptr_t(buffer.get())) & 0xFFFFFFFFu;
      // The address of the node's own reference, not a copy: the node must outlive the instance's
      // use.
      inst->vertexBuffer = &buffer;
      // Shifts the indices, which start at 0 for every emitter. That is why the index buffers
      // limit each emitter and not the node's total.
      inst->startVertex = start;
      inst->vertexCount = written;
      switch (shape)
      {
      case PsbEmitterData::Ribbon:
         inst->primitiveBuffer = &indices.sequential;
         inst->primitiveType = GFXTriangleStrip;
         // A strip of n vertices has n - 2 triangles; the test keeps the unsigned subtraction from
         // wrapping. Three particles give 12 vertices and 10 triangles, 4 of them with area.
         inst->primitiveCount = written >= 2 ? written - 2 : 0;
         break;
      case PsbEmitterData::Triangle:
         inst->primitiveBuffer = &indices.sequential;
         inst->primitiveType = GFXTriangleList;
         inst->primitiveCount = written / 3;
         break;
      case PsbEmitterData::Point:
         inst->primitiveBuffer = &indices.sequential;
         inst->primitiveType = GFXPointList;
         inst->primitiveCount = written;
         break;
      default:
         inst->primitiveBuffer = &indices.quads;
         inst->primitiveType = GFXTriangleList;
         // Two triangles for four vertices: 8 vertices are 2 quads and 4 triangles.
         inst->primitiveCount = written / 2;
         break;
      }
      inst->modelViewProj = stored;
      inst->billboardModelViewProj = stored;
      inst->blendStyle = ParticleRenderInst::BlendAdditive;
      inst->systemState = ParticleRenderInst::DrawInPlace;
      inst->softnessDistance = 0.1f;
      inst->emissionGain = emissionGain();
      inst->diffuseTexture = texture;
      inst->glow = mGlow;
      pass->addInstance(inst);
      // Advances by what was written, not by the limit, so the emitters lie in the buffer without
      // gaps.
      start += written;
   }
   buffer->unlock();
}
