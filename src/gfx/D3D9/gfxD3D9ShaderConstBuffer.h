#pragma once

// GFXD3D9ShaderConstBuffer: the constant values a material sets for one Direct3D 9 shader. Four
// byte stores (vertex float, pixel float, vertex integer, pixel integer registers) follow the
// shader's layouts; a setter writes only when the bytes change and widens the store's dirty range;
// apply uploads what is dirty, and after another buffer sends nothing its stores already hold.

#include "core/util/refBase.h"
#include "gfx/genericConstBuffer.h"
#include "gfx/gfxShader.h"

#include <d3d9.h>

class GFXD3D9Shader;
class GFXD3D9ShaderBufferLayout;
class GFXD3D9ShaderConstHandle;
class MatrixF;
struct Point2F;
struct Point3F;
struct Point4F;
struct Point2I;

/// Bytes of one register file laid out by a layout, with the range changed since the last upload.
class GFXD3D9ConstStore
{
public:
   /// Zero-filled bytes of the layout's size, clean.
   explicit GFXD3D9ConstStore(GFXD3D9ShaderBufferLayout* layout);

   GFXD3D9ShaderBufferLayout* layout() const { return mLayout; }
   U8* bytes() { return mBytes.address(); }
   U32 size() const { return mBytes.size(); }
   U32 dirtyStart() const { return mDirtyStart; }
   U32 dirtyEnd() const { return mDirtyEnd; }
   bool isDirty() const { return mDirtyEnd != 0; }
   void widenDirty(U32 start, U32 end);
   /// The whole store dirty (nothing for a store without bytes).
   void makeWhollyDirty();
   void clean();
   /// Same layout size and the same bytes.
   bool sameAs(const GFXD3D9ConstStore& other) const;

private:
   GFXD3D9ShaderBufferLayout* mLayout;
   Vector<U8> mBytes;
   U32 mDirtyStart = 0xFFFFFFFF;
   U32 mDirtyEnd = 0;
};

/// A run of array elements: stride in bytes, element count, data.
struct GFXD3D9StridedArray
{
   U32 stride = 0;
   U32 count = 0;
   const void* data = nullptr;
};

class GFXD3D9ShaderConstBuffer : public GFXShaderConstBuffer
{
public:
   GFXD3D9ShaderConstBuffer(GFXD3D9Shader* shader, IDirect3DDevice9* device);
   ~GFXD3D9ShaderConstBuffer() override;

   GFXShader* shader() override;
   void releaseForReset() override {}
   void resurrect() override {}
   String describe() const override;

   // Value setters: the handle's vertex and pixel parts each get the value in their store; an
   // instancing handle's value goes to the instance data instead.
   void setFloat(GFXShaderConstHandle* handle, F32 value) override;
   void setFloat2(GFXShaderConstHandle* handle, const Point2F& value) override;
   void setFloat3(GFXShaderConstHandle* handle, const Point3F& value) override;
   void setFloat4(GFXShaderConstHandle* handle, const Point4F& value) override;
   void setInt(GFXShaderConstHandle* handle, S32 value) override;
   /// One to four integers by the count (others write nothing).
   void setInts(GFXShaderConstHandle* handle, const S32* values, U32 count) override;
   /// Rows of four floats, 16 bytes apart.
   void setFloat4Array(GFXShaderConstHandle* handle, const Point4F* values, U32 count) override;
   void setInt2(GFXShaderConstHandle* handle, const Point2I& value);
   void setInt3(GFXShaderConstHandle* handle, const S32* values);
   void setInt4(GFXShaderConstHandle* handle, const S32* values);
   /// Arrays hand their bytes over as they lie (count x stride), cut to the constant's extent: the
   /// register layout is not applied per element, so elements 16 bytes apart fill one register
   /// each and packed elements fill registers four components at a time. The element width of
   /// each setter only names what the caller holds.
   void setFloatArray(GFXShaderConstHandle* handle, const GFXD3D9StridedArray& values);
   void setFloat2Array(GFXShaderConstHandle* handle, const GFXD3D9StridedArray& values);
   void setFloat3Array(GFXShaderConstHandle* handle, const GFXD3D9StridedArray& values);
   void setFloat4Array(GFXShaderConstHandle* handle, const GFXD3D9StridedArray& values);
   void setIntArray(GFXShaderConstHandle* handle, const GFXD3D9StridedArray& values);
   void setInt2Array(GFXShaderConstHandle* handle, const GFXD3D9StridedArray& values);
   void setInt3Array(GFXShaderConstHandle* handle, const GFXD3D9StridedArray& values);
   void setInt4Array(GFXShaderConstHandle* handle, const GFXD3D9StridedArray& values);
   /// The matrix transposed (unchanged for 3x4) into the float stores.
   void setMatrix(GFXShaderConstHandle* handle, const MatrixF& matrix,
                  GFXConstType type = GFXConstFloat4x4) override;
   void setMatrixArray(GFXShaderConstHandle* handle, const MatrixF* matrices, U32 count,
                       GFXConstType type = GFXConstFloat4x4) override;

   /// Uploads after the previously applied buffer (or null): what is dirty, all pixel float
   /// registers, nothing a store equal to the previous buffer's already sent.
   void apply(GFXD3D9ShaderConstBuffer* previous);
   /// New zero-filled clean stores from the shader's layouts; the buffer is lost.
   void rebuildStores();

   bool wasLost() const override { return mWasLost; }
   GFXD3D9ConstStore* vertexFloatStore() const { return mVertexFloat; }
   GFXD3D9ConstStore* pixelFloatStore() const { return mPixelFloat; }
   GFXD3D9ConstStore* vertexIntStore() const { return mVertexInt; }
   GFXD3D9ConstStore* pixelIntStore() const { return mPixelInt; }

private:
   friend class GFXD3D9Shader;

   /// Writes bytes of a kind to each present part of the handle, into the float or the integer
   /// stores; 'instanceBytes' go to the instance data for an instancing handle.
   void setValue(GFXShaderConstHandle* handle, GFXConstType type, const void* data, U32 bytes, bool integer,
                 U32 instanceBytes);
   void writeTo(GFXD3D9ConstStore* store, const GFXConstParamDesc& param, GFXConstType type, const void* data,
                U32 bytes);
   /// An array's bytes into the float or the integer stores; an instancing handle takes none.
   void setArray(GFXShaderConstHandle* handle, GFXConstType type, const GFXD3D9StridedArray& values,
                 bool integer);
   void deleteStores();

   IDirect3DDevice9* mDevice;
   WeakRefPtr<GFXD3D9Shader> mShader;
   GFXD3D9ConstStore* mVertexFloat = nullptr;
   GFXD3D9ConstStore* mPixelFloat = nullptr;
   GFXD3D9ConstStore* mVertexInt = nullptr;
   GFXD3D9ConstStore* mPixelInt = nullptr;
   bool mWasLost = true;
};
