/*
 * Replaces the GPU with bookkeeping: back-end operations append text lines to one call list, and a
 * draw also stores a copy of the state and data it used. Lines name objects by labels looked up by
 * address, so a numbered resource is labelled before a line first mentions it. Cubemaps, fences,
 * targets and index buffers record through a plain pointer to the device, which must therefore
 * outlive their use. A draw runs prepareDraw, writes its own line, then calls recordDraw, which
 * reads what the apply functions last left in mHardwareState and mHardwareTextures.
 */
#include "gfx/recordingDevice.h"

#include "core/volume.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxVertexFormat.h"

#include <algorithm>
#include <cstring>

namespace GFXTest
{
namespace
{
// Has no content; its address alone serves as its identity and as the key of its label.
class RecordingDecl : public GFXVertexDecl
{
};

// The signed 64-bit parameter takes U8 colour channels, U32 counts and enum values without loss.
std::string number(S64 value)
{
   return std::to_string(value);
}
} // namespace

void RecordingCubemap::setToTexUnit(U32 stage)
{
   mDevice->record("cubemap " + number(stage) + " " + mDevice->label(this));
}

void RecordingFence::issue()
{
   mDevice->record("issue " + mDevice->label(this));
}

// Returns at once, since there is no GPU work to wait for.
void RecordingFence::block()
{
   mDevice->record("block " + mDevice->label(this));
}

void RecordingWindowTarget::activate()
{
   markApplied();
   mDevice->record("activate window");
}

bool RecordingWindowTarget::presentFrame()
{
   mDevice->record("present");
   return true;
}

void RecordingTarget::activate()
{
   // Clears the pending change, so flushRenderTarget does not activate this target again until it
   // is touched or the device marks its target dirty.
   markApplied();
   mDevice->record("activate " + mDevice->label(this));
}

void RecordingTarget::resolve()
{
   mDevice->record("resolve " + mDevice->label(this));
}

void RecordingTarget::deactivate()
{
   mDevice->record("deactivate " + mDevice->label(this));
}

// The count is widened before the multiplication so that the byte size cannot wrap at 32 bits. The
// vector starts zero-filled.
RecordingVertexBuffer::RecordingVertexBuffer(GFXDevice* device, U32 vertexCount, const GFXVertFormat* format,
                                             U32 vertexSize, GFXBufferKind kind)
    : GFXVertexBuffer(device, vertexCount, format, vertexSize, kind), mBytes(size_t(vertexCount) * vertexSize)
{
}

void RecordingVertexBuffer::lock(U32 vertexStart, U32 vertexEnd, void** vertexPointer)
{
   // Writes go straight into mBytes, which is why unlock has nothing to do. With 24-byte vertices,
   // a lock from vertex 4 starts at byte 96. The end is not consulted, so the caller must stay
   // inside the buffer.
   mLockedVertexPointer = mBytes.data() + size_t(vertexStart) * mVertexSize;
   *vertexPointer = mLockedVertexPointer;
}

RecordingPrimitiveBuffer::RecordingPrimitiveBuffer(RecordingDevice* device, U32 indexCount,
                                                   U32 primitiveCount, GFXBufferKind kind)
    : GFXPrimitiveBuffer(device, indexCount, primitiveCount, kind), mRecorder(device), mIndices(indexCount)
{
}

void RecordingPrimitiveBuffer::lock(U32 indexStart, U32 indexEnd, U16** indexPointer)
{
   *indexPointer = mIndices.data() + indexStart;
}

void RecordingPrimitiveBuffer::prepare()
{
   mRecorder->record("prepare " + mRecorder->label(this));
}

// --- RecordingDevice ----------------------------------------------------------------------------------

RecordingDevice::RecordingDevice() : mHardwareTextures(GFXDevice::TextureStageCount, nullptr) {}

RecordingDevice::~RecordingDevice()
{
   // The device owns the declarations it made; callers of newVertexDecl only borrow them.
   for (auto& [format, decl] : mDecls)
      delete decl;
}

std::vector<std::string> RecordingDevice::takeCalls()
{
   std::vector<std::string> calls;
   // The swap leaves mCalls empty, so the next take returns only what was recorded after this one.
   calls.swap(mCalls);
   return calls;
}

void RecordingDevice::setLabel(const void* object, const std::string& name)
{
   // Labels stay when their object dies. Renaming a known address keeps a new object placed there
   // from showing the old name.
   for (auto& [pointer, text] : mLabels)
   {
      if (pointer == object)
      {
         text = name;
         return;
      }
   }
   mLabels.emplace_back(object, name);
}

std::string RecordingDevice::label(const void* object) const
{
   if (!object)
      return "none";
   for (const auto& [pointer, text] : mLabels)
      if (pointer == object)
         return text;
   return "?";
}

// Counts separately for each prefix: the first "vb" gives "vb1" and the second "vb2", while "pb"
// still begins at "pb1".
std::string RecordingDevice::nextLabel(const char* prefix)
{
   for (auto& [made, count] : mMade)
      if (made == prefix)
         return prefix + number(++count);
   mMade.emplace_back(prefix, 1);
   return prefix + number(1);
}

StrongRefPtr<RecordingTexture> RecordingDevice::makeTexture(const std::string& name)
{
   RecordingTexture* texture = new RecordingTexture(this);
   texture->attachToDevice(this);
   setLabel(texture, name);
   // The raw pointer turns into the caller's strong reference here; the label table holds only the
   // address and does not keep the texture alive.
   return texture;
}

StrongRefPtr<RecordingCubemap> RecordingDevice::makeCubemap(const std::string& name)
{
   RecordingCubemap* cubemap = new RecordingCubemap(this);
   cubemap->attachToDevice(this);
   setLabel(cubemap, name);
   return cubemap;
}

StrongRefPtr<RecordingTarget> RecordingDevice::makeTarget(const std::string& name, Point2I size)
{
   RecordingTarget* target = new RecordingTarget(this, size);
   target->attachToDevice(this);
   setLabel(target, name);
   return target;
}

void RecordingDevice::init(const GFXVideoMode& mode, PlatformWindow* window)
{
   record("init");
   // Set before completeInit, so anything that step runs already sees an initialised device.
   mInitialized = true;
   completeInit();
}

void RecordingDevice::beginDebugEvent(const ColorI& color, const char* name)
{
   record("beginDebugEvent " + number(color.red) + " " + number(color.green) + " " + number(color.blue) +
          " " + number(color.alpha) + " " + name);
}

void RecordingDevice::endDebugEvent()
{
   record("endDebugEvent");
}

void RecordingDevice::markDebugEvent(const ColorI& color, const char* name)
{
   // Unlike beginDebugEvent, the line leaves the colour out.
   record(std::string("markDebugEvent ") + name);
}

void RecordingDevice::enumerateVideoModes()
{
   record("enumerateVideoModes");
   // Each call adds one more default mode; the list is not cleared first.
   mVideoModes.push_back(GFXVideoMode());
}

GFXFormat RecordingDevice::pickSupportedFormat(GFXTexProfile* profile, const Vector<GFXFormat>& candidates,
                                               bool mustBeTexture, bool mustBlend, bool mustFilter)
{
   // The first candidate wins whatever the profile and the three requirements say, and an empty
   // list gives R8G8B8A8.
   return candidates.empty() ? GFXFormatR8G8B8A8 : candidates.first();
}

StrongRefPtr<GFXStateBlock> RecordingDevice::newStateBlockObject(const GFXRenderStateDesc& desc)
{
   RecordingStateBlock* block = new RecordingStateBlock(desc);
   setLabel(block, nextLabel("sb"));
   // These are plain pointers that hold no reference, so a test may follow one only while
   // something else keeps the block alive.
   madeStateBlocks.push_back(block);
   record("newStateBlockObject " + label(block));
   return block;
}

void RecordingDevice::applyStateBlockObject(GFXStateBlock* block, bool force)
{
   // Kept without a reference and read again by recordDraw, so the block must live until the last
   // draw made under it. Null is allowed and is recorded as "none".
   mHardwareState = block;
   record("applyStateBlockObject " + label(block) + (force ? " force" : ""));
}

void RecordingDevice::applyConstBuffer(GFXShaderConstBuffer* buffer)
{
   record("applyConstBuffer " + label(buffer));
}

void RecordingDevice::applyTextureToStage(U32 stage, GFXTextureObject* texture)
{
   // The stage must be below TextureStageCount, the size this vector was given at construction.
   mHardwareTextures[stage] = texture;
   record("applyTextureToStage " + number(stage) + " " + label(texture));
}

bool RecordingDevice::beginScene()
{
   record("beginScene");
   mInScene = true;
   return true;
}

void RecordingDevice::closeScene()
{
   record("closeScene");
   mInScene = false;
}

void RecordingDevice::applyDefaultStates()
{
   record("applyDefaultStates");
}

GFXVertexBuffer* RecordingDevice::newVertexBuffer(U32 vertexCount, const GFXVertFormat* format,
                                                  U32 vertexSize, GFXBufferKind kind)
{
   RecordingVertexBuffer* buffer = new RecordingVertexBuffer(this, vertexCount, format, vertexSize, kind);
   buffer->attachToDevice(this);
   setLabel(buffer, nextLabel("vb"));
   return buffer;
}

// Formats are matched by description text and not by address, so two format objects with equal
// text share one declaration, and only the first request records a line.
GFXVertexDecl* RecordingDevice::newVertexDecl(const GFXVertFormat* format)
{
   const std::string description = format->descriptionText().chars();
   for (auto& [text, decl] : mDecls)
      if (text == description)
         return decl;
   GFXVertexDecl* decl = new RecordingDecl;
   mDecls.emplace_back(description, decl);
   setLabel(decl, nextLabel("decl"));
   record("newVertexDecl " + label(decl));
   return decl;
}

void RecordingDevice::applyVertexDecl(GFXVertexDecl* decl)
{
   record("applyVertexDecl " + label(decl));
}

void RecordingDevice::applyVertexBuffer(U32 stream, GFXVertexBuffer* buffer)
{
   record("applyVertexBuffer " + number(stream) + " " + label(buffer));
}

void RecordingDevice::applyStreamFrequency(U32 stream, U32 frequency)
{
   record("applyStreamFrequency " + number(stream) + " " + number(frequency));
}

void RecordingDevice::commitVertexInput()
{
   record("commitVertexInput");
}

GFXPrimitiveBuffer* RecordingDevice::newPrimitiveBuffer(U32 indexCount, U32 primitiveCount,
                                                        GFXBufferKind kind)
{
   RecordingPrimitiveBuffer* buffer = new RecordingPrimitiveBuffer(this, indexCount, primitiveCount, kind);
   buffer->attachToDevice(this);
   setLabel(buffer, nextLabel("pb"));
   return buffer;
}

void RecordingDevice::flushRenderTarget()
{
   record("flushRenderTarget");
   // An unchanged target is not activated again, and the change count rises only with a real
   // activation.
   if (mActiveTarget && (mTargetDirty || mActiveTarget->changedSinceApplied()))
   {
      if (mTargetToDeactivate)
      {
         // The old target is deactivated before the new one is activated, and clearing the pointer
         // makes that happen once.
         mTargetToDeactivate->deactivate();
         mTargetToDeactivate = nullptr;
      }
      mStatistics.renderTargetChanges++;
      mActiveTarget->activate();
      mTargetDirty = false;
   }
   // Checked apart from the target, so a viewport change alone still reaches the records.
   if (mViewportDirty)
   {
      record("viewport " + number(mViewport.point.x) + " " + number(mViewport.point.y) + " " +
             number(mViewport.extent.x) + " " + number(mViewport.extent.y));
      mViewportDirty = false;
   }
}

GFXCubemap* RecordingDevice::newCubemap()
{
   RecordingCubemap* cubemap = new RecordingCubemap(this);
   cubemap->attachToDevice(this);
   setLabel(cubemap, nextLabel("cube"));
   return cubemap;
}

GFXTextureTarget* RecordingDevice::newTextureTarget()
{
   RecordingTarget* target = new RecordingTarget(this, Point2I(256, 256));
   target->attachToDevice(this);
   setLabel(target, nextLabel("rt"));
   return target;
}

GFXWindowTarget* RecordingDevice::newWindowTarget(PlatformWindow* window)
{
   if (!makeWindowTargets)
      return nullptr;
   // Gets no label, because its own lines use the fixed text "activate window" and "present".
   RecordingWindowTarget* target = new RecordingWindowTarget(this, window, windowTargetSize);
   target->attachToDevice(this);
   return target;
}

GFXFence* RecordingDevice::newFence()
{
   if (!makeFences)
      return nullptr;
   RecordingFence* fence = new RecordingFence(this);
   fence->attachToDevice(this);
   // Numbered from the public fencesMade instead of nextLabel, so tests can read how many fences
   // were made.
   setLabel(fence, "fence" + number(++fencesMade));
   return fence;
}

void RecordingDevice::clearTargets(U32 flags, const ColorI& color, F32 z, U32 stencil)
{
   record("clearTargets " + number(flags));
}

// Must run before recordDraw, since applying the pending states is what updates the hardware state
// and textures copied there. States are applied only when dirty, but a current constant buffer is
// applied for every draw, changed or not.
void RecordingDevice::prepareDraw()
{
   if (mStateDirty)
      applyPendingStates(false);
   if (mCurrentConstBuffer)
      applyConstBuffer(mCurrentConstBuffer);
}

void RecordingDevice::drawPrims(GFXPrimitiveType type, U32 startVertex, U32 primitiveCount)
{
   prepareDraw();
   record("drawPrims " + number(type) + " " + number(startVertex) + " " + number(primitiveCount));
   recordDraw(type, false, startVertex, primitiveCount);
}

void RecordingDevice::drawIndexedPrims(GFXPrimitiveType type, U32 startVertex, U32 minIndex, U32 vertexCount,
                                       U32 startIndex, U32 primitiveCount)
{
   prepareDraw();
   record("drawIndexedPrims " + number(type) + " " + number(startVertex) + " " + number(minIndex) + " " +
          number(vertexCount) + " " + number(startIndex) + " " + number(primitiveCount));
   recordDraw(type, true, startVertex, primitiveCount);
}

void RecordingDevice::recordDraw(GFXPrimitiveType type, bool indexed, U32 startVertex, U32 primitiveCount)
{
   Draw draw;
   draw.type = type;
   draw.indexed = indexed;
   draw.startVertex = startVertex;
   draw.primitiveCount = primitiveCount;
   draw.genericShader = mGenericShader;
   draw.world = worldMatrix();
   // With no block applied, draw.state keeps its default description.
   if (mHardwareState)
      draw.state = mHardwareState->desc();
   // Copies the first samplers entries, so samplers must not exceed TextureStageCount.
   draw.textures.assign(mHardwareTextures.begin(), mHardwareTextures.begin() + samplers);
   draw.vertexSize = 0;
   // The cast gives null for an empty stream or another buffer type, and the draw then has vertex
   // size 0 and no bytes.
   if (auto* buffer = dynamic_cast<RecordingVertexBuffer*>(mVertexStreams[0].buffer.get()))
   {
      draw.vertexSize = buffer->vertexSize();
      // A copy of the whole buffer, so later writes to it do not alter this draw.
      draw.vertices = buffer->bytes();
   }
   // Filled from whatever index buffer is bound, even for a draw that is not indexed; draw.indexed
   // tells the two apart.
   if (auto* buffer = dynamic_cast<RecordingPrimitiveBuffer*>(mCurrentPrimitiveBuffer.get()))
      draw.indices = buffer->indices();
   draws.push_back(draw);

   // The statistics every back-end keeps: an instanced draw counts once per instance.
   mStatistics.drawCalls++;
   // A stream 1 frequency of 2 or more is the instance count; 0 and 1 mean a single instance. Two
   // primitives at frequency 3 add 6 to polyCount but one to drawCalls.
   const U32 instances = mVertexStreams[1].frequency >= 2 ? mVertexStreams[1].frequency : 1;
   mStatistics.polyCount += S32(primitiveCount * instances);
}

GFXShaderConstBuffer* RecordingShader::newConstantBuffer()
{
   return mDevice->shaderConstants.empty() ? nullptr : new MaterialTest::RecordedConstants;
}

GFXShaderConstHandle* RecordingShader::handleByName(const String& name)
{
   // With no constants configured every name gives null; otherwise an unknown name gets a handle
   // marked invalid.
   if (mDevice->shaderConstants.empty())
      return nullptr;
   for (const std::unique_ptr<MaterialTest::NamedHandle>& handle : mHandles)
      if (handle->name() == name)
         return handle.get();
   const std::vector<std::string>& names = mDevice->shaderConstants;
   const bool valid = std::find(names.begin(), names.end(), std::string(name.chars())) != names.end();
   // Handles are kept, so asking again for a name returns the same pointer with the validity
   // decided at first lookup. Holding them by unique_ptr keeps those pointers good when the vector
   // grows.
   mHandles.push_back(std::make_unique<MaterialTest::NamedHandle>(name, valid));
   return mHandles.back().get();
}

bool RecordingShader::init()
{
   // Recorded before the outcome is known, so failed compiles appear in the calls and in
   // compilesReportingErrors too.
   mDevice->record("compile " + std::string(vertexFile().fullPathString().chars()) + " " +
                   std::string(pixelFile().fullPathString().chars()));
   mDevice->compilesReportingErrors.push_back(reportErrors);
   return mDevice->shadersCompile && Korvex::FS::fileExists(vertexFile()) &&
          Korvex::FS::fileExists(pixelFile());
}
} // namespace GFXTest
