#pragma once

// Where named shader constants lie in a block of constant memory, and that memory. A constant is
// copied in only when its bytes differ, so unchanged constants cost no upload.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxEnums.h"

/// One constant of a layout.
struct GFXConstParamDesc
{
   String name;
   /// Bytes from the start of the constant memory.
   U32 offset = 0;
   U32 size = 0;
   GFXConstType constType = GFXConstFloat;
   U32 arraySize = 0;
   U32 alignValue = 0;
   /// The order in which it was added.
   U32 index = 0;
};

class GenericConstBufferLayout
{
public:
   GenericConstBufferLayout() = default;
   virtual ~GenericConstBufferLayout() = default;

   /// Appends a constant with the next index; the buffer grows to cover it.
   virtual void addConstant(const String& name, GFXConstType constType, U32 offset, U32 size, U32 arraySize,
                            U32 alignValue);
   /// Copies 'size' bytes of 'source' to the constant in 'basePointer' when they differ; true when
   /// they did. Matrix types (2x2, 3x3, 4x3, 4x4) go through setMatrixConstant.
   virtual bool setConstant(const GFXConstParamDesc& param, GFXConstType constType, U32 size,
                            const void* source, U8* basePointer);
   /// The same compare and copy; back-ends lay matrices out their own way.
   virtual bool setMatrixConstant(const GFXConstParamDesc& param, GFXConstType constType, U32 size,
                                  const void* source, U8* basePointer);

   /// Removes every constant; counts one more change.
   void clearConstants();
   /// False for an index beyond the constants.
   bool constantAt(U32 index, GFXConstParamDesc& param) const;

   U32 constantCount() const { return mParams.size(); }
   /// The largest offset + size added.
   U32 bufferSize() const { return mBufferSize; }
   U32 changeCount() const { return mChangeCount; }

protected:
   Vector<GFXConstParamDesc> mParams;
   U32 mBufferSize = 0;
   U32 mNextIndex = 0;
   U32 mChangeCount = 0;
};

/// The constant memory of one layout, with the range changed since it was last uploaded.
class GenericConstBuffer
{
public:
   /// Zero-filled memory of the layout's size (none for size 0 or no layout).
   explicit GenericConstBuffer(GenericConstBufferLayout* layout);
   ~GenericConstBuffer();
   GenericConstBuffer(const GenericConstBuffer&) = delete;
   GenericConstBuffer& operator=(const GenericConstBuffer&) = delete;

   GenericConstBufferLayout* layout() const { return mLayout; }
   U8* memory() const { return mMemory; }
   U32 dirtyStart() const { return mDirtyStart; }
   U32 dirtyEnd() const { return mDirtyEnd; }

private:
   GenericConstBufferLayout* mLayout;
   U8* mMemory = nullptr;
   /// An empty range is (0xFFFFFFFF, 0).
   U32 mDirtyStart = 0xFFFFFFFF;
   U32 mDirtyEnd = 0;
};
