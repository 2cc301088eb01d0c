/*
 * Builds ring meshes as single triangle strips and submits the waypoint ring to the render pass.
 * Setting a material looks it up by name, makes an instance, reads the shape from the material's
 * script fields, and passes the generated vertices and indices to RingGeometry::upload.
 * WaypointRingRender::render then sets the colour on both instances and submits the band and the
 * turned pulse. Parameter handles come from the material instances, so the two are always replaced
 * together.
 */
#include "game/display/ringRenders.h"

#include "console/console.h"
#include "core/strings/internTable.h"
#include "gfx/gfxDevice.h"
#include "materials/customMaterial.h"
#include "materials/matInstance.h"
#include "materials/materialManager.h"
#include "materials/processedMaterial.h"
#include "math/mMatrix.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace
{
/// The most segments whose strip still fits 16-bit indices.
constexpr S32 kMostSegments = 32766;
constexpr F32 kTwoPi = 6.2831855f;

// An absent, empty or non-finite field gives the fallback. Text that is no number reads as 0 and
// is returned as 0.
F32 materialFloat(SimObject* material, const char* field, F32 fallback)
{
   const char* text = material ? material->lookupFieldValue(gInternTable->intern(field), nullptr) : nullptr;
   if (!text || !text[0])
      return fallback;
   const F32 value = F32(std::atof(text));
   return std::isfinite(value) ? value : fallback;
}

/// A new instance of the material for GFXVertexPT; null when it does not compile.
MatInstance* newRingInstance(CustomMaterial* material)
{
   // The caller owns the returned instance and must delete it.
   MaterialManager* manager = MaterialManager::get();
   if (!material || !manager)
      return nullptr;
   MatInstance* instance = material->newMatInstance();
   if (!instance->initFeatures(manager->defaultFeatures(), GFXVertexPT::format()))
   {
      delete instance;
      return nullptr;
   }
   return instance;
}
} // namespace

// Writes one column more than there are segments. On a full circle the last column lies on the
// first but carries v = 1 instead of 0, so the texture runs round once without folding back. Four
// segments give 10 vertices with v at 0, 0.25, 0.5, 0.75 and 1. Angle 0 points along +y, and
// positive angles turn towards -x.
void buildBandVertices(Vector<GFXVertexPT>& out, S32 segments, F32 radius, F32 height, F32 startAngle,
                       F32 endAngle)
{
   out.clear();
   if (segments <= 0)
      return;
   const F32 step = (endAngle - startAngle) / F32(segments);
   for (S32 i = 0; i <= segments; i++)
   {
      const F32 angle = startAngle + F32(i) * step;
      const F32 x = -radius * std::sin(angle);
      const F32 y = radius * std::cos(angle);
      const F32 v = F32(i) / F32(segments);
      GFXVertexPT bottom;
      bottom.point.set(x, y, 0.0f);
      bottom.texCoord.set(0.0f, v);
      GFXVertexPT top;
      top.point.set(x, y, height);
      top.texCoord.set(1.0f, v);
      out.push_back(bottom);
      out.push_back(top);
   }
}

void buildBandIndices(Vector<U16>& out, S32 segments)
{
   out.clear();
   // Vertices are already in strip order, so the indices just count up: 2 segments give 0 to 5,
   // which is 4 triangles.
   for (S32 i = 0; segments > 0 && i < 2 * segments + 2; i++)
      out.push_back(U16(i));
}

// Unlike the band, no closing column is written; buildAnnulusIndices returns to the first pair
// instead. That works because the texture coordinates vary only from inner to outer edge, so the
// shared pair fits both ends.
void buildAnnulusVertices(Vector<GFXVertexPT>& out, S32 segments, F32 innerRadius, F32 outerRadius)
{
   out.clear();
   for (S32 i = 0; i < segments; i++)
   {
      const F32 angle = kTwoPi * F32(i) / F32(segments);
      const Point3F direction(std::sin(angle), std::cos(angle), 0.0f);
      GFXVertexPT inner;
      inner.point = direction * innerRadius;
      inner.texCoord.set(0.0f, 0.0f);
      GFXVertexPT outer;
      outer.point = direction * outerRadius;
      outer.texCoord.set(1.0f, 0.0f);
      out.push_back(inner);
      out.push_back(outer);
   }
}

void buildAnnulusIndices(Vector<U16>& out, S32 segments)
{
   out.clear();
   if (segments <= 0)
      return;
   for (S32 i = 0; i < 2 * segments; i++)
      out.push_back(U16(i));
   // With 4 segments the strip is 0 to 7, then 0 and 1: 10 indices and 8 triangles, the last two
   // closing the ring.
   out.push_back(0);
   out.push_back(1);
}

S32 ringSegmentCount(SimObject* material, bool validate)
{
   const char* text =
       material ? material->lookupFieldValue(gInternTable->intern("segmentCount"), nullptr) : nullptr;
   S32 count = text && text[0] ? S32(std::strtol(text, nullptr, 10)) : 32;
   // Without validation a count of 2 or less is passed on, which suits an open arc. Zero or a
   // negative count then makes the builders return nothing, and upload refuses it.
   if (validate && count <= 2)
   {
      Con::errorPrintf("Invalid segment count, value must be greater than 2");
      count = 32;
   }
   // At the cap a band has 2 × 32766 + 2 = 65534 vertices, so its highest index, 65533, still fits
   // a U16.
   return count > kMostSegments ? kMostSegments : count;
}

// The counts are set before the checks, so they describe the requested mesh even when the result
// is false.
bool RingGeometry::upload(const Vector<GFXVertexPT>& points, const Vector<U16>& indices)
{
   vertexCount = points.size();
   // In a strip each index after the first two adds a triangle; the test keeps the unsigned
   // subtraction from wrapping on shorter input.
   triangleCount = indices.size() >= 2 ? indices.size() - 2 : 0;
   GFXDevice* device = GFXDevice::get();
   if (!device || points.empty() || indices.size() < 3)
      return false;
   vertices.allocate(device, points.size(), GFXVertexPT::format(), sizeof(GFXVertexPT), GFXBufferKindStatic);
   primitives.allocate(device, indices.size(), 1, GFXBufferKindStatic);
   if (!vertices || !primitives)
      return false;
   GFXVertexPT* written = nullptr;
   vertices->lock(0, points.size(), reinterpret_cast<void**>(&written));
   // A lock that yields no pointer skips the copy, but the unlock still follows.
   for (U32 i = 0; written && i < points.size(); i++)
      written[i] = points[i];
   vertices->unlock();
   U16* index = nullptr;
   primitives->lock(0, indices.size(), &index);
   for (U32 i = 0; index && i < indices.size(); i++)
      index[i] = indices[i];
   primitives->unlock();
   // The whole strip is described by primitive 0, the index that submit asks for.
   GFXPrimitive& strip = primitives->primitives()[0];
   strip.type = GFXTriangleStrip;
   strip.numPrimitives = triangleCount;
   strip.numVertices = points.size();
   return true;
}

// --- the waypoint ring -----------------------------------------------------------------------------

WaypointRingRender::~WaypointRingRender()
{
   releaseMaterials();
}

// The names are kept on purpose: render passes them back to setMaterials, which calls this before
// reading them. The handles are cleared because they belong to the deleted instances.
void WaypointRingRender::releaseMaterials()
{
   delete mBandInstance;
   delete mPulseInstance;
   mBandInstance = nullptr;
   mPulseInstance = nullptr;
   mBandMaterial = nullptr;
   mPulseMaterial = nullptr;
   mBandColour = nullptr;
   mPulseColour = nullptr;
}

void WaypointRingRender::setMaterials(const char* bandName, const char* pulseName)
{
   releaseMaterials();
   mBandName = gInternTable->intern(bandName ? bandName : "");
   mPulseName = gInternTable->intern(pulseName ? pulseName : "");
   CustomMaterial* band = Sim::lookupObjectOf<CustomMaterial>(mBandName);
   CustomMaterial* pulse = Sim::lookupObjectOf<CustomMaterial>(mPulseName);
   if (!band)
      MaterialManager::noteMissingMaterial(mBandName);
   if (!pulse)
      MaterialManager::noteMissingMaterial(mPulseName);
   // Both materials are needed. With one missing neither is stored, and since the names are
   // already saved, render can try again once the materials exist.
   if (!band || !pulse)
      return;
   mBandMaterial = band;
   mPulseMaterial = pulse;
   Vector<GFXVertexPT> points;
   Vector<U16> indices;
   if ((mBandInstance = newRingInstance(band)))
   {
      const S32 segments = ringSegmentCount(band, true);
      // The band runs a full turn from 0 to minus two pi, so its columns head towards +x first.
      buildBandVertices(points, segments, materialFloat(band, "radius", 0.5f),
                        materialFloat(band, "height", 0.5f), 0.0f, -kTwoPi);
      buildBandIndices(indices, segments);
      mBand.upload(points, indices);
      mBandColour = mBandInstance->getMaterialParameterHandle("$matColour");
   }
   if ((mPulseInstance = newRingInstance(pulse)))
   {
      mPulseSpeed = 1.0f;
      const S32 segments = ringSegmentCount(pulse, false);
      mPulseSpeed = materialFloat(pulse, "pulseSpeed", mPulseSpeed);
      // The field is in degrees: the default 10 becomes about 0.1745 radians, and the arc spans
      // half of that to either side of +y.
      const F32 size = materialFloat(pulse, "pulseSize", 10.0f) * 3.14159265f / 180.0f;
      buildBandVertices(points, segments, materialFloat(pulse, "radius", 0.5f),
                        materialFloat(pulse, "height", 0.5f), -size / 2.0f, size / 2.0f);
      buildBandIndices(indices, segments);
      mPulse.upload(points, indices);
      mPulseColour = mPulseInstance->getMaterialParameterHandle("$matColour");
   }
}

void WaypointRingRender::submit(SceneRenderState* state, const RingGeometry& part, MatInstance* instance,
                                const MatrixF& transform)
{
   RenderPassManager* pass = state->getRenderPass();
   // The state may hand back a different instance from the one passed in, so the sort keys and
   // translucency below are read from the result.
   MatInstance* material = state->resolveMaterial(instance);
   if (!pass || !material || !part.vertices || !part.primitives)
      return;
   MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
   inst->clear();
   inst->vertexBuffer = part.vertices;
   inst->primitiveBuffer = part.primitives;
   inst->primitiveIndex = 0;
   inst->materialInstance = material;
   inst->customData = this;
   inst->visibility = 1.0f;
   // The instance keeps a pointer to its matrix, and render's matrices are locals, so the
   // transform is put into storage belonging to the pass.
   inst->objectToWorld = pass->allocUniqueXform(transform);
   inst->worldToCamera = &pass->sceneMatrixRef(false);
   inst->projection = &pass->sceneMatrixRef(true);
   const PassStateKey& key = material->passStateKey(0);
   inst->sortKey = key.hintKey();
   // Using the buffer's address as the second key lets draws that share a vertex buffer sort next
   // to each other.
   inst->sortKey2 = U64(reinterpret_cast<uintptr_t>(static_cast<GFXVertexBuffer*>(part.vertices)));
   inst->debugName = "WAYPOINT RING";
   // An opaque ring material gets no render type: no bin takes it.
   if (material->getMaterial() && material->getMaterial()->isTranslucent())
   {
      inst->type = RenderInstType::Translucent().key();
      inst->isTranslucent = true;
   }
   pass->addInstance(inst);
}

void WaypointRingRender::render(SceneRenderState* state, const Point3F& position, F32 time,
                                const F32 colour[4])
{
   // Runs on each call until both materials are found, and again if one is deleted later. A
   // material that was found but failed to compile is not retried; the check below just skips
   // drawing.
   if (!mBandMaterial || !mPulseMaterial)
      setMaterials(mBandName, mPulseName);
   if (!state || !mBandInstance || !mPulseInstance || !mBandColour || !mPulseColour)
      return;
   const Point4F value(colour[0], colour[1], colour[2], colour[3]);
   for (auto [instance, handle] :
        {std::pair{mBandInstance, mBandColour}, std::pair{mPulseInstance, mPulseColour}})
      if (handle->isValid() && instance->processedMaterial())
         instance->processedMaterial()->parameters().set(*handle, value);
   MatrixF placed;
   placed.setPosition(position);
   submit(state, mBand, mBandInstance, placed);
   MatrixF turned;
   // The angle is in radians, so at speed 1 a full turn takes about 6.28 units of time. The
   // position is set after the rotation, which makes the arc spin around the ring's own centre.
   makeZRotationMatrix(time * mPulseSpeed, &turned);
   turned.setPosition(position);
   submit(state, mPulse, mPulseInstance, turned);
}

// --- the radius ring -------------------------------------------------------------------------------

UnitRadiusRing::~UnitRadiusRing()
{
   delete mInstance;
}

void UnitRadiusRing::advancePulse(F32 seconds)
{
   // At speed 1, a phase of 0.9 advanced by 0.3 reaches 1.2 and wraps to 0.2. A phase of exactly 1
   // is kept.
   pulsePhase += seconds * mPulseSpeed;
   if (pulsePhase > 1.0f)
      pulsePhase -= 1.0f;
}

void UnitRadiusRing::setMaterial(const char* name)
{
   // The old instance and its handles go before the lookup, so a missing material leaves
   // hasMaterial false rather than showing the previous one.
   delete mInstance;
   mInstance = nullptr;
   mMaterial = nullptr;
   mRadius = mColour = mPulseOffsetScale = nullptr;
   mName = gInternTable->intern(name ? name : "");
   CustomMaterial* material = Sim::lookupObjectOf<CustomMaterial>(mName);
   if (!material)
   {
      MaterialManager::noteMissingMaterial(mName);
      return;
   }
   mMaterial = material;
   if (!(mInstance = newRingInstance(material)))
      return;
   mPulseSpeed = 1.0f;
   S32 segments = 32;
   // A material without dynamic fields keeps the defaults of 32 segments and speed 1.
   if (material->getFieldDictionary())
   {
      segments = ringSegmentCount(material, true);
      mPulseSpeed = materialFloat(material, "pulseSpeed", mPulseSpeed);
   }
   mRadius = mInstance->getMaterialParameterHandle("$radius");
   mPulseOffsetScale = mInstance->getMaterialParameterHandle("$pulseTexOffsetScale");
   mColour = mInstance->getMaterialParameterHandle("$matColour");
   // The mesh is built only while there is no vertex buffer, so later material changes reuse the
   // annulus and its segment count.
   if (!mGeometry.vertices)
   {
      Vector<GFXVertexPT> points;
      Vector<U16> indices;
      buildAnnulusVertices(points, segments, 0.1f, 10.0f);
      buildAnnulusIndices(indices, segments);
      mGeometry.upload(points, indices);
   }
}
