// One vertex array and one 16-bit index buffer per shape: the layout of the shared vertices, packing
// or adopting the vertex bytes, and the GPU buffers. Sorted meshes pack and draw like standard meshes
// (their sorting records are carried, never used); decal records are never kept.

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "ts/tsShape.h"
#include "ts/tsSkinMesh.h"

#include <algorithm>

namespace
{
// A null mesh gives false, so callers can pass mesh slots directly and use the mesh without
// another test.
bool isPacked(const TSMesh* mesh)
{
   return mesh && (mesh->kind() == TSMesh::StandardKind || mesh->kind() == TSMesh::SkinKind ||
                   mesh->kind() == TSMesh::SortedKind);
}

/// The layout can hold two bone groups: the GL back-end has attribute locations for two.
constexpr S32 kMaxBoneGroups = 2;
} // namespace

// Points each packed mesh at its own slice of vertexArray. Meshes already bound, without a vertex
// size or with a slice running past the array stay as they are.
void TSShape::bindMeshVertexViews()
{
   if (basicVertexFormat.formatVertexSize == -1 || meshes.empty())
      return;
   for (TSMesh* mesh : meshes)
   {
      if (!isPacked(mesh) || mesh->vertexSize == 0 || mesh->vertexView.bound)
         continue;
      const U64 end = U64(mesh->vertexOffset) + U64(mesh->vertexCount) * mesh->vertexSize;
      if (!vertexArray.bytes() || end > vertexArray.size())
         continue;
      mesh->vertexView.set(vertexArray.bytes() + mesh->vertexOffset, mesh->vertexSize, mesh->vertexCount,
                           basicVertexFormat.texCoord2Offset, basicVertexFormat.boneDataOffset, false);
      mesh->vertexView.bound = true;
   }
}

// Takes one of two ways. Packed bytes that cover every packed mesh with at most two bone groups
// are adopted as they stand; otherwise the meshes are taken back to separate arrays, a new layout
// is chosen and everything is packed again.
void TSShape::buildSharedVertexData()
{
   bool anyMesh = false;
   bool allSized = true;
   for (const TSMesh* mesh : meshes)
      if (isPacked(mesh))
      {
         anyMesh = true;
         // One mesh without a packed size is enough to force all of them to be repacked, because
         // they share one layout.
         allSized = allSized && mesh->vertexSize != 0;
      }

   if (vertexSize != 0 && vertexArray.bytes() && allSized && anyMesh &&
       basicVertexFormat.boneGroupCount <= kMaxBoneGroups)
   {
      basicVertexFormat.buildFormat(vertexFormat);
      vertexSize = vertexFormat.sizeInBytes();
      bindMeshVertexViews();
      // The views must be bound first, since the influence table of a packed skin is read from its
      // bone data.
      for (TSMesh* mesh : meshes)
         if (mesh && mesh->kind() == TSMesh::SkinKind)
            static_cast<TSSkinMesh*>(mesh)->buildInfluenceTable();
      vertexArray.ready = true;
      buildSharedBuffers();
      return;
   }

   sharedVertexBuffer = nullptr;
   // Binding first lets prepareForEditing copy packed vertices out before the array that holds
   // them is replaced.
   bindMeshVertexViews();
   TSBasicVertexFormat layout;
   bool wantUV2 = false;
   bool wantColors = false;
   bool wantBones = false;
   S32 groups = 0;
   for (TSMesh* mesh : meshes)
   {
      if (!isPacked(mesh))
         continue;
      if (mesh->vertexView.bound)
         mesh->prepareForEditing();
      if (mesh->kind() == TSMesh::SkinKind)
      {
         TSSkinMesh* skin = static_cast<TSSkinMesh*>(mesh);
         // prepareForEditing has cleared the built flag, so the table is made again and the
         // influence count on the next line is current.
         skin->buildInfluenceTable();
         wantBones = true;
         // Rounds up to whole groups of four: 4 influences need one group and 5 need two.
         groups = std::max(groups, (skin->maxVertexInfluences() + 3) / 4);
      }
      wantUV2 = wantUV2 || mesh->carriesUV2();
      wantColors = wantColors || mesh->carriesColors();
   }
   U32 size = 48;
   // Either feature reserves both fields, the only wide form that validate accepts.
   if (wantUV2 || wantColors)
   {
      layout.texCoord2Offset = 48;
      layout.colorOffset = 56;
      size = 60;
   }
   if (wantBones)
   {
      layout.boneDataOffset = S16(size);
      // A skin gets at least one group even when it has no influences. A need for three groups is
      // cut to two, and writeBoneData then stores only the first eight slots.
      layout.boneGroupCount = S16(std::min(std::max(groups, 1), kMaxBoneGroups));
   }
   layout.buildFormat(vertexFormat);
   layout.formatVertexSize = S16(vertexFormat.sizeInBytes());
   basicVertexFormat = layout;
   vertexSize = vertexFormat.sizeInBytes();

   U64 total = 0;
   // Offsets are set in a first pass because the array can be allocated only once the total is
   // known. At 48 bytes, meshes of 10 and 5 vertices get offsets 0 and 480 and a total of 720.
   for (TSMesh* mesh : meshes)
   {
      if (!isPacked(mesh))
         continue;
      mesh->vertexSize = vertexSize;
      mesh->vertexOffset = U32(total);
      // A skin is counted by its bind pose, which buildInfluenceTable filled above and
      // packVertexData writes out.
      const U32 count = mesh->kind() == TSMesh::SkinKind
                            ? static_cast<TSSkinMesh*>(mesh)->bindPositions.size()
                            : mesh->positions.size();
      mesh->vertexCount = count;
      total += U64(count) * vertexSize;
   }
   if (!anyMesh)
   {
      vertexArray.set(nullptr, 0, true);
      vertexArray.ready = false;
      return;
   }

   vertexArray.set(TSShapeVertexArray::alignedAlloc(U32(total)), U32(total), true);
   for (TSMesh* mesh : meshes)
   {
      if (!isPacked(mesh))
         continue;
      // The view must stay unbound until the packing is done, because a skin's packVertexData
      // returns at once when it is bound.
      mesh->vertexView.bound = false;
      // A frame cannot hold more vertices than the mesh. The value is lowered with a warning,
      // except for meshes without vertices.
      if (mesh->vertsPerFrame > S32(mesh->vertexCount) && mesh->vertexCount != 0)
      {
         Con::warnPrintf("Shape mesh has bad vertsPerFrame (%i, should be <= %i)", mesh->vertsPerFrame,
                         S32(mesh->vertexCount));
         mesh->vertsPerFrame = S32(mesh->vertexCount);
      }
      mesh->vertexView.set(vertexArray.bytes() + mesh->vertexOffset, vertexSize, mesh->vertexCount,
                           layout.texCoord2Offset, layout.boneDataOffset, false);
      mesh->packVertexData();
      mesh->vertexView.bound = true;
   }
   vertexArray.ready = true;
   buildSharedBuffers();
}

void TSShape::createSharedVertexBuffer()
{
   createVertexBuffer(sharedVertexBuffer, GFXBufferKindStatic);
}

// Without a device, a vertex size or packed bytes, the buffer passed in is left as it was.
void TSShape::createVertexBuffer(GFXVertBufferRef& buffer, GFXBufferKind kind) const
{
   GFXDevice* device = GFXDevice::get();
   if (!device || vertexSize == 0 || !vertexArray.bytes())
      return;
   const U32 count = vertexArray.size() / vertexSize;
   if (count == 0)
      return;
   buffer.allocate(device, count, &vertexFormat, vertexSize, kind);
   if (buffer.isNull())
      return;
   void* target = nullptr;
   buffer->lock(0, count, &target);
   if (target)
      std::memcpy(target, vertexArray.bytes(), size_t(count) * vertexSize);
   buffer->unlock();
}

// Adds up all indices and primitives, allocates once, then gives each mesh the next slice. Both
// loops must pick the same meshes, or the slices would run past the buffer.
void TSShape::buildSharedBuffers()
{
   U32 indexTotal = 0;
   U32 primTotal = 0;
   for (const TSMesh* mesh : meshes)
      if (isPacked(mesh))
      {
         indexTotal += mesh->indexList.size();
         primTotal += mesh->drawPrims.size();
      }

   // With no device the packed data stays ready and the buffers are made at the first draw.
   GFXDevice* device = GFXDevice::get();
   U16* indices = nullptr;
   GFXPrimitive* records = nullptr;
   sharedVertexBuffer = nullptr;
   sharedPrimitiveBuffer = nullptr;
   if (device)
   {
      if (smUseSharedVertexBuffer)
         createSharedVertexBuffer();
      // Both totals must be above zero. A shape with no indices or no primitives gets no primitive
      // buffer.
      if (indexTotal && primTotal)
      {
         sharedPrimitiveBuffer.allocate(device, indexTotal, primTotal, GFXBufferKindStatic);
         if (!sharedPrimitiveBuffer.isNull())
         {
            sharedPrimitiveBuffer->lock(0, indexTotal, &indices);
            records = sharedPrimitiveBuffer->primitives();
         }
      }
   }

   // These running starts advance by the same sizes that were totalled above. After a mesh with 30
   // indices and 2 primitives, the next one starts at index 30 and primitive 2.
   U32 firstVertex = 0;
   U32 firstIndex = 0;
   U32 firstPrim = 0;
   for (TSMesh* mesh : meshes)
   {
      if (!isPacked(mesh))
         continue;
      // Set even without a device, so that the numbering does not depend on the buffers.
      mesh->firstPrimitive = S32(firstPrim);
      if (indices && records)
         mesh->fillPrimitiveRecords(firstVertex, firstIndex, records + firstPrim, indices + firstIndex);
      // The meshes share the shape's buffers, and these references may be null.
      mesh->sharedVertexBuffer = sharedVertexBuffer;
      mesh->sharedPrimitiveBuffer = sharedPrimitiveBuffer;
      firstVertex += mesh->vertexCount;
      firstIndex += mesh->indexList.size();
      firstPrim += mesh->drawPrims.size();
   }
   if (indices)
      sharedPrimitiveBuffer->unlock();
}

bool TSShape::ensureSharedBuffers()
{
   // A missing vertex buffer is accepted when there is no vertex data or when shared vertex
   // buffers are switched off.
   if (!sharedPrimitiveBuffer.isNull() &&
       (!sharedVertexBuffer.isNull() || vertexSize == 0 || !smUseSharedVertexBuffer))
      return true;
   if (!vertexArray.ready || !GFXDevice::get())
      return false;
   buildSharedBuffers();
   // Success is judged by the primitive buffer alone, so a shape with nothing to index gives
   // false.
   return !sharedPrimitiveBuffer.isNull();
}

// The meshes must take their vertices back before the array is emptied, because their views point
// into it.
void TSShape::releaseSharedVertexData()
{
   for (TSMesh* mesh : meshes)
      if (isPacked(mesh))
         mesh->prepareForEditing();
   vertexArray.set(nullptr, 0, true);
   vertexArray.ready = false;
   vertexSize = 0;
}
