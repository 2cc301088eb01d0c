/*
 * Keeps shader constant values in CPU-side copies of the register files and sends them to the
 * Direct3D 9 device. The typed setters funnel into setValue, which picks the float or integer
 * stores, and writeTo lets the layout place the bytes and marks the touched range. Nothing reaches
 * the device until apply, which compares the stores with those of the buffer applied before,
 * uploads, and leaves the stores clean. Stores take their size from the shader's layouts when they
 * are made, so new layouts need rebuildStores before values are set again.
 */
#include "gfx/D3D9/gfxD3D9ShaderConstBuffer.h"

#include "gfx/D3D9/gfxD3D9Shader.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mPoint4.h"

#include <algorithm>
#include <cstring>

// --- stores --------------------------------------------------------------------------------------

GFXD3D9ConstStore::GFXD3D9ConstStore(GFXD3D9ShaderBufferLayout* layout) : mLayout(layout)
{
   // A null layout gives a store without bytes; writeTo refuses every write to such a store, so
   // the setters need no case for it.
   const U32 size = layout ? layout->bufferSize() : 0;
   mBytes.setSize(size);
   // Cleared because a whole-store upload also sends registers that no setter has touched yet.
   if (size)
      std::memset(mBytes.address(), 0, size);
}

void GFXD3D9ConstStore::widenDirty(U32 start, U32 end)
{
   // The clean state, start 0xFFFFFFFF and end 0, is neutral for min and max, so the first write
   // sets the range exactly. Writes to bytes 16 to 32 and then 64 to 80 leave 16 to 80, and the
   // bytes between are uploaded too.
   mDirtyStart = std::min(mDirtyStart, start);
   mDirtyEnd = std::max(mDirtyEnd, end);
}

void GFXD3D9ConstStore::makeWhollyDirty()
{
   if (mBytes.size())
   {
      mDirtyStart = 0;
      mDirtyEnd = mBytes.size();
   }
}

void GFXD3D9ConstStore::clean()
{
   // isDirty looks at the end alone, but the start has to go back to the largest value as well:
   // with a 0 left here, a later write at byte 64 would upload from register 0.
   mDirtyStart = 0xFFFFFFFF;
   mDirtyEnd = 0;
}

bool GFXD3D9ConstStore::sameAs(const GFXD3D9ConstStore& other) const
{
   // The size test comes first so that memcmp cannot run past the shorter store; two empty stores
   // are equal without their addresses being used.
   return mBytes.size() == other.mBytes.size() &&
          (mBytes.size() == 0 || std::memcmp(mBytes.address(), other.mBytes.address(), mBytes.size()) == 0);
}

// --- the buffer ----------------------------------------------------------------------------------

namespace
{
/// Matrices converted for the registers, shared by every buffer; grown, never shrunk.
Vector<MatrixF>& matrixScratch()
{
   // No lock guards this vector, so matrix arrays must be set from one thread at a time. Its
   // contents count only until the setter that filled them returns.
   static Vector<MatrixF> sScratch;
   return sScratch;
}

MatrixF converted(const MatrixF& matrix, GFXConstType type)
{
   if (type == GFXConstFloat3x4)
      return matrix;
   // Transposing swaps the floats at index 3 and index 12, for example, and leaves the diagonal in
   // place.
   MatrixF transposed;
   matrix.transposeTo(transposed);
   return transposed;
}
} // namespace

GFXD3D9ShaderConstBuffer::GFXD3D9ShaderConstBuffer(GFXD3D9Shader* shader, IDirect3DDevice9* device)
    : mDevice(device), mShader(shader)
{
   // The shader must not be null here. The stores keep plain pointers to its layouts and never
   // free them.
   mVertexFloat = new GFXD3D9ConstStore(shader->vertexFloatLayout());
   mPixelFloat = new GFXD3D9ConstStore(shader->pixelFloatLayout());
   mVertexInt = new GFXD3D9ConstStore(shader->vertexIntLayout());
   mPixelInt = new GFXD3D9ConstStore(shader->pixelIntLayout());
}

GFXD3D9ShaderConstBuffer::~GFXD3D9ShaderConstBuffer()
{
   deleteStores();
   // The shader is held weakly and may already be gone; only a living one is told to forget this
   // buffer.
   if (GFXD3D9Shader* shader = mShader)
      shader->unlinkConstBuffer(this);
}

void GFXD3D9ShaderConstBuffer::deleteStores()
{
   delete mVertexFloat;
   delete mPixelFloat;
   delete mVertexInt;
   delete mPixelInt;
   mVertexFloat = mPixelFloat = mVertexInt = mPixelInt = nullptr;
}

GFXShader* GFXD3D9ShaderConstBuffer::shader()
{
   return mShader;
}

String GFXD3D9ShaderConstBuffer::describe() const
{
   String text("   GFXD3D9ShaderConstBuffer\n");
   GFXConstParamDesc param;
   // Lists the vertex float constants only; the walk ends at the first index the layout refuses.
   if (mVertexFloat && mVertexFloat->layout())
      for (U32 i = 0; mVertexFloat->layout()->constantAt(i, param); ++i)
         text += String::formatted("      Constant name: %s", param.name.chars());
   return text;
}

// The offset is tested before the subtraction so that the unsigned difference cannot wrap. In a
// 64-byte store a constant of 16 bytes at offset 48 fits, with 16 bytes left, while one at offset
// 56 does not, with 8 left.
void GFXD3D9ShaderConstBuffer::writeTo(GFXD3D9ConstStore* store, const GFXConstParamDesc& param,
                                       GFXConstType type, const void* data, U32 bytes)
{
   // A constant outside the store (a handle of another build) writes nothing.
   if (!store || !store->layout() || param.offset > store->size() ||
       param.size > store->size() - param.offset)
      return;
   // Setting a value the store already holds leaves the dirty range alone. After a change the
   // constant's full extent is marked, even if a single component differs.
   if (store->layout()->setConstant(param, type, bytes, data, store->bytes()))
      store->widenDirty(param.offset, param.offset + param.size);
}

// Common end of the scalar, array and matrix setters. The type describes the caller's data, while
// each part's own description says where it goes, so the vertex and pixel parts are written
// separately at their own offsets. A null handle is ignored.
void GFXD3D9ShaderConstBuffer::setValue(GFXShaderConstHandle* baseHandle, GFXConstType type, const void* data,
                                        U32 bytes, bool integer, U32 instanceBytes)
{
   GFXD3D9ShaderConstHandle* handle = static_cast<GFXD3D9ShaderConstHandle*>(baseHandle);
   if (!handle)
      return;
   if (handle->isInstancing())
   {
      // An instancing handle keeps its offset in the pixel part, counted in the instance data and
      // not in registers. That is why it returns even when nothing was copied and never falls
      // through to the stores.
      if (instanceData() && instanceBytes)
         std::memcpy(instanceData() + handle->pixelPart().offset, data, instanceBytes);
      return;
   }
   if (handle->hasVertexPart())
      writeTo(integer ? mVertexInt : mVertexFloat, handle->vertexPart(), type, data, bytes);
   if (handle->hasPixelPart())
      writeTo(integer ? mPixelInt : mPixelFloat, handle->pixelPart(), type, data, bytes);
}

void GFXD3D9ShaderConstBuffer::setFloat(GFXShaderConstHandle* handle, F32 value)
{
   // The size is given twice, for the register stores and for the instance data, where a zero
   // would drop the value.
   setValue(handle, GFXConstFloat, &value, 4, false, 4);
}

void GFXD3D9ShaderConstBuffer::setFloat2(GFXShaderConstHandle* handle, const Point2F& value)
{
   setValue(handle, GFXConstFloat2, &value, 8, false, 8);
}

void GFXD3D9ShaderConstBuffer::setFloat3(GFXShaderConstHandle* handle, const Point3F& value)
{
   setValue(handle, GFXConstFloat3, &value, 12, false, 12);
}

void GFXD3D9ShaderConstBuffer::setFloat4(GFXShaderConstHandle* handle, const Point4F& value)
{
   setValue(handle, GFXConstFloat4, &value, 16, false, 16);
}

void GFXD3D9ShaderConstBuffer::setInt(GFXShaderConstHandle* baseHandle, S32 value)
{
   // Both parts are tested because a handle may have just one of them; kinds that come after
   // GFXConstInt4 in the enum are turned away.
   GFXD3D9ShaderConstHandle* handle = static_cast<GFXD3D9ShaderConstHandle*>(baseHandle);
   // A sampler's register is set through its texture stage, never as a value.
   if (handle && ((handle->hasVertexPart() && handle->vertexPart().constType > GFXConstInt4) ||
                  (handle->hasPixelPart() && handle->pixelPart().constType > GFXConstInt4)))
      return;
   setValue(handle, GFXConstInt, &value, 4, true, 4);
}

void GFXD3D9ShaderConstBuffer::setInt2(GFXShaderConstHandle* handle, const Point2I& value)
{
   setValue(handle, GFXConstInt2, &value, 8, true, 8);
}

void GFXD3D9ShaderConstBuffer::setInt3(GFXShaderConstHandle* handle, const S32* values)
{
   setValue(handle, GFXConstInt3, values, 12, true, 12);
}

void GFXD3D9ShaderConstBuffer::setInt4(GFXShaderConstHandle* handle, const S32* values)
{
   setValue(handle, GFXConstInt4, values, 16, true, 16);
}

void GFXD3D9ShaderConstBuffer::setInts(GFXShaderConstHandle* handle, const S32* values, U32 count)
{
   if (!values)
      return;
   switch (count)
   {
   // Going through setInt keeps its sampler test in force for a single value.
   case 1:
      setInt(handle, values[0]);
      break;
   case 2:
      setInt2(handle, Point2I(values[0], values[1]));
      break;
   case 3:
      setInt3(handle, values);
      break;
   case 4:
      setInt4(handle, values);
      break;
   default:
      break;
   }
}

void GFXD3D9ShaderConstBuffer::setFloat4Array(GFXShaderConstHandle* handle, const Point4F* values, U32 count)
{
   // With a stride of 16 each point covers one register: three points make 48 bytes, or three
   // registers.
   GFXD3D9StridedArray array;
   array.stride = sizeof(Point4F);
   array.count = count;
   array.data = values;
   setFloat4Array(handle, array);
}

// The elements are passed on as one run of bytes: five packed floats with stride 4 make 20 bytes,
// one full register and one component of the next.
void GFXD3D9ShaderConstBuffer::setArray(GFXShaderConstHandle* handle, GFXConstType type,
                                        const GFXD3D9StridedArray& values, bool integer)
{
   GFXD3D9ShaderConstHandle* d3dHandle = static_cast<GFXD3D9ShaderConstHandle*>(handle);
   if (d3dHandle && !d3dHandle->isInstancing())
      setValue(handle, type, values.data, values.count * values.stride, integer, 0);
}

void GFXD3D9ShaderConstBuffer::setFloatArray(GFXShaderConstHandle* handle, const GFXD3D9StridedArray& values)
{
   setArray(handle, GFXConstFloat, values, false);
}

void GFXD3D9ShaderConstBuffer::setFloat2Array(GFXShaderConstHandle* handle, const GFXD3D9StridedArray& values)
{
   setArray(handle, GFXConstFloat2, values, false);
}

void GFXD3D9ShaderConstBuffer::setFloat3Array(GFXShaderConstHandle* handle, const GFXD3D9StridedArray& values)
{
   setArray(handle, GFXConstFloat3, values, false);
}

void GFXD3D9ShaderConstBuffer::setFloat4Array(GFXShaderConstHandle* handle, const GFXD3D9StridedArray& values)
{
   setArray(handle, GFXConstFloat4, values, false);
}

void GFXD3D9ShaderConstBuffer::setIntArray(GFXShaderConstHandle* handle, const GFXD3D9StridedArray& values)
{
   setArray(handle, GFXConstInt, values, true);
}

void GFXD3D9ShaderConstBuffer::setInt2Array(GFXShaderConstHandle* handle, const GFXD3D9StridedArray& values)
{
   setArray(handle, GFXConstInt2, values, true);
}

void GFXD3D9ShaderConstBuffer::setInt3Array(GFXShaderConstHandle* handle, const GFXD3D9StridedArray& values)
{
   setArray(handle, GFXConstInt3, values, true);
}

void GFXD3D9ShaderConstBuffer::setInt4Array(GFXShaderConstHandle* handle, const GFXD3D9StridedArray& values)
{
   setArray(handle, GFXConstInt4, values, true);
}

void GFXD3D9ShaderConstBuffer::setMatrix(GFXShaderConstHandle* baseHandle, const MatrixF& matrix,
                                         GFXConstType type)
{
   GFXD3D9ShaderConstHandle* handle = static_cast<GFXD3D9ShaderConstHandle*>(baseHandle);
   if (!handle)
      return;
   if (handle->isInstancing())
   {
      // Instance data gets the matrix as it lies, without the transposition used for registers,
      // and only as a 4x4; other kinds are dropped.
      if (type == GFXConstFloat4x4 && instanceData())
         std::memcpy(instanceData() + handle->pixelPart().offset, matrix.m, 64);
      return;
   }
   // All 64 bytes are handed over even for the smaller kinds, since the layout picks the rows that
   // the kind stores.
   const MatrixF registers = converted(matrix, type);
   setValue(handle, type, registers.m, 64, false, 0);
}

void GFXD3D9ShaderConstBuffer::setMatrixArray(GFXShaderConstHandle* baseHandle, const MatrixF* matrices,
                                              U32 count, GFXConstType type)
{
   GFXD3D9ShaderConstHandle* handle = static_cast<GFXD3D9ShaderConstHandle*>(baseHandle);
   if (!handle || handle->isInstancing() || !matrices || count == 0)
      return;
   // Growing only when needed spares repeated calls an allocation. Entries past the count may hold
   // matrices of an earlier call, but only count x 64 bytes are passed on.
   Vector<MatrixF>& scratch = matrixScratch();
   if (scratch.size() < count)
      scratch.setSize(count);
   for (U32 i = 0; i < count; ++i)
      scratch[i] = converted(matrices[i], type);
   setValue(handle, type, scratch.address(), count * 64, false, 0);
}

// The previous buffer must be the one whose values the registers hold now. If it is this buffer,
// just its own dirty ranges matter. After another buffer the registers may hold foreign values, so
// a store is either equal to its counterpart or marked whole; with null, every store that has
// bytes is marked whole.
void GFXD3D9ShaderConstBuffer::apply(GFXD3D9ShaderConstBuffer* previous)
{
   GFXD3D9ConstStore* mine[4] = {mVertexFloat, mPixelFloat, mVertexInt, mPixelInt};
   if (previous != this)
   {
      GFXD3D9ConstStore* theirs[4] = {};
      bool compare = previous != nullptr;
      if (previous)
      {
         theirs[0] = previous->mVertexFloat;
         theirs[1] = previous->mPixelFloat;
         theirs[2] = previous->mVertexInt;
         theirs[3] = previous->mPixelInt;
         // A dirty store holds values that were never uploaded, so its bytes do not show what the
         // registers contain. One such store turns the comparison off for all four.
         for (GFXD3D9ConstStore* store : theirs)
            compare = compare && store && !store->isDirty();
      }
      for (U32 i = 0; i < 4; ++i)
      {
         if (!mine[i] || mine[i]->size() == 0)
            continue;
         // Equality also discards this store's own pending range, because the other buffer already
         // sent the same bytes.
         if (compare && mine[i]->sameAs(*theirs[i]))
            mine[i]->clean();
         else
            mine[i]->makeWhollyDirty();
      }
   }

   if (mDevice)
   {
      // A register is 16 bytes, so dirty bytes 32 to 64 become start register 2 and count 2. The
      // divisions drop remainders, which is why a range has to begin and end on register
      // boundaries.
      if (mVertexFloat->isDirty())
      {
         const U32 start = mVertexFloat->dirtyStart();
         mDevice->SetVertexShaderConstantF(start / 16,
                                           reinterpret_cast<const float*>(mVertexFloat->bytes() + start),
                                           (mVertexFloat->dirtyEnd() - start) / 16);
      }
      // Tests the size and not the dirty state, so the upload happens even if the comparison above
      // has just cleaned this store.
      if (mPixelFloat->size())
      {
         // Every pixel float register on every apply.
         mPixelFloat->makeWhollyDirty();
         mDevice->SetPixelShaderConstantF(0, reinterpret_cast<const float*>(mPixelFloat->bytes()),
                                          mPixelFloat->size() / 16);
      }
      if (mVertexInt->isDirty())
      {
         const U32 start = mVertexInt->dirtyStart();
         mDevice->SetVertexShaderConstantI(start / 16,
                                           reinterpret_cast<const int*>(mVertexInt->bytes() + start),
                                           (mVertexInt->dirtyEnd() - start) / 16);
      }
      if (mPixelInt->isDirty())
      {
         const U32 start = mPixelInt->dirtyStart();
         mDevice->SetPixelShaderConstantI(start / 16,
                                          reinterpret_cast<const int*>(mPixelInt->bytes() + start),
                                          (mPixelInt->dirtyEnd() - start) / 16);
      }
   }
   // Runs with or without a device. Clean stores are what allow the next buffer to compare itself
   // with this one.
   for (GFXD3D9ConstStore* store : mine)
      store->clean();
   mWasLost = false;
}

// Values set earlier are discarded, as their offsets belong to the old layouts. If the shader is
// gone, the stores come out empty and take no writes. wasLost stays true until the next apply, so
// an owner can tell that its values must be set again.
void GFXD3D9ShaderConstBuffer::rebuildStores()
{
   deleteStores();
   GFXD3D9Shader* shader = mShader;
   mVertexFloat = new GFXD3D9ConstStore(shader ? shader->vertexFloatLayout() : nullptr);
   mVertexInt = new GFXD3D9ConstStore(shader ? shader->vertexIntLayout() : nullptr);
   mPixelFloat = new GFXD3D9ConstStore(shader ? shader->pixelFloatLayout() : nullptr);
   mPixelInt = new GFXD3D9ConstStore(shader ? shader->pixelIntLayout() : nullptr);
   mWasLost = true;
}
