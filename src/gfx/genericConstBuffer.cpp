/*
 * Records where named shader constants lie and writes their values into constant memory only when
 * the bytes change. Add the constants before creating a buffer, because GenericConstBuffer sizes
 * its memory once, at construction.
 */
#include "gfx/genericConstBuffer.h"

#include <algorithm>
#include <cstring>

namespace
{
bool copyIfChanged(U8* destination, const void* source, U32 size)
{
   // The comparison is bytewise, so 0.0f and -0.0f count as different.
   if (std::memcmp(destination, source, size) == 0)
      return false;
   std::memcpy(destination, source, size);
   return true;
}
} // namespace

void GenericConstBufferLayout::addConstant(const String& name, GFXConstType constType, U32 offset, U32 size,
                                           U32 arraySize, U32 alignValue)
{
   GFXConstParamDesc param;
   param.name = name;
   param.offset = offset;
   param.size = size;
   param.constType = constType;
   param.arraySize = arraySize;
   param.alignValue = alignValue;
   param.index = mNextIndex++;
   mParams.push_back(param);
   // The furthest end counts, not the sum, so constants may be added in any order: offset 16 with
   // size 64 gives 80, and a later one at 0 with size 16 leaves it at 80.
   mBufferSize = std::max(mBufferSize, offset + size);
}

bool GenericConstBufferLayout::setConstant(const GFXConstParamDesc& param, GFXConstType constType, U32 size,
                                           const void* source, U8* basePointer)
{
   switch (constType)
   {
   case GFXConstFloat2x2:
   case GFXConstFloat3x3:
   case GFXConstFloat4x3:
   case GFXConstFloat4x4:
      return setMatrixConstant(param, constType, size, source, basePointer);
   default:
      return copyIfChanged(basePointer + param.offset, source, size);
   }
}

bool GenericConstBufferLayout::setMatrixConstant(const GFXConstParamDesc& param, GFXConstType, U32 size,
                                                 const void* source, U8* basePointer)
{
   return copyIfChanged(basePointer + param.offset, source, size);
}

void GenericConstBufferLayout::clearConstants()
{
   mParams.clear();
   mBufferSize = 0;
   mNextIndex = 0;
   // The count is not reset with the rest, so it differs after each clear.
   mChangeCount++;
}

bool GenericConstBufferLayout::constantAt(U32 index, GFXConstParamDesc& param) const
{
   if (index >= mParams.size())
      return false;
   param = mParams[index];
   return true;
}

GenericConstBuffer::GenericConstBuffer(GenericConstBufferLayout* layout) : mLayout(layout)
{
   if (mLayout && mLayout->bufferSize() > 0)
      mMemory = new U8[mLayout->bufferSize()]();
}

GenericConstBuffer::~GenericConstBuffer()
{
   // Memory may be null here, which delete[] accepts.
   delete[] mMemory;
}
