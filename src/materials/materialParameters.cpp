/*
 * Sets one named shader constant in all passes of a material with a single call. lookupHandle lays
 * out a run of per-pass constant pointers in mHandles and returns where the run starts; passHandle
 * adds the pass number to that start, and forPasses walks the passes for the setters, which differ
 * in the buffer call they make. The number of buffers is the pass count, so assign must fill the
 * table before a lookup can find anything.
 */
#include "materials/materialParameters.h"

void MaterialParameterTable::assign(const Vector<GFXShader*>& shaders,
                                    const Vector<GFXShaderConstDesc>& descs,
                                    const Vector<GFXShaderConstBuffer*>& buffers,
                                    Vector<MaterialParameterHandle>& handles)
{
   // Old contents go first, so the lists passed in must not be this table's own, such as the one
   // constantDescs() returns.
   releaseBuffers();
   for (GFXShader* shader : shaders)
      mShaders.push_back(GFXShaderRef(shader));
   for (const GFXShaderConstDesc& desc : descs)
      mDescs.push_back(desc);
   for (GFXShaderConstBuffer* buffer : buffers)
      mBuffers.push_back(StrongRefPtr<GFXShaderConstBuffer>(buffer));
   // Buffers and shaders must be in place by now, since lookupHandle takes the pass count from the
   // one and the constants from the other. Runs are laid out anew, so a record left out of the
   // list keeps an index that no longer stands for its name.
   for (MaterialParameterHandle& handle : handles)
   {
      // lookupHandle returns a fresh record with tag -1, so the caller's tag is carried across.
      const S16 tag = handle.tag;
      handle = lookupHandle(handle.name);
      handle.tag = tag;
   }
}

void MaterialParameterTable::releaseBuffers()
{
   mBuffers.clear();
   mShaders.clear();
   mDescs.clear();
   mHandles.clear();
}

MaterialParameterHandle MaterialParameterTable::lookupHandle(StringTableEntry name)
{
   MaterialParameterHandle handle;
   handle.name = name;
   const U32 passes = passCount();
   // The index is 16 bits: a table that long takes no more parameters.
   if (!name || passes == 0 || mHandles.size() + passes > 0x7fffu)
      return handle;
   // With 3 passes and 6 entries present, the run takes entries 6, 7 and 8 and the index is 6.
   // Asking for the same name again adds a second run.
   const U32 first = mHandles.size();
   bool found = false;
   for (U32 i = 0; i < passes; i++)
   {
      GFXShaderConstHandle* constant =
          i < mShaders.size() && mShaders[i] ? mShaders[i]->handleByName(name) : nullptr;
      if (constant && !constant->isValid())
         constant = nullptr;
      found |= constant != nullptr;
      // A pass without the constant still takes a null entry, or later passes would be read one
      // place off.
      mHandles.push_back(constant);
   }
   if (!found)
   {
      // A name that no shader has gives its null entries back and uses no room.
      mHandles.setSize(first);
      return handle;
   }
   handle.index = S16(first);
   return handle;
}

GFXShaderConstHandle* MaterialParameterTable::passHandle(const MaterialParameterHandle& handle,
                                                         U32 pass) const
{
   if (handle.index < 0 || pass >= passCount())
      return nullptr;
   const U32 entry = U32(handle.index) + pass;
   return entry < mHandles.size() ? mHandles[entry] : nullptr;
}

template<typename Write>
void MaterialParameterTable::forPasses(const MaterialParameterHandle& handle, U32 mask, Write write)
{
   if (handle.index < 0)
      return;
   for (U32 pass = 0; pass < passCount(); pass++)
   {
      // Mask 5 skips passes 0 and 2; pass 32 shares bit 0 with pass 0.
      if (mask & (1u << (pass % 32)))
         continue;
      GFXShaderConstHandle* constant = passHandle(handle, pass);
      if (constant && mBuffers[pass])
         write(mBuffers[pass].get(), constant);
   }
}

void MaterialParameterTable::set(const MaterialParameterHandle& handle, S32 value, U32 mask)
{
   forPasses(handle, mask, [&](GFXShaderConstBuffer* b, GFXShaderConstHandle* h) { b->setInt(h, value); });
}

void MaterialParameterTable::set(const MaterialParameterHandle& handle, F32 value, U32 mask)
{
   forPasses(handle, mask, [&](GFXShaderConstBuffer* b, GFXShaderConstHandle* h) { b->setFloat(h, value); });
}

void MaterialParameterTable::set(const MaterialParameterHandle& handle, const Point2F& value, U32 mask)
{
   forPasses(handle, mask, [&](GFXShaderConstBuffer* b, GFXShaderConstHandle* h) { b->setFloat2(h, value); });
}

void MaterialParameterTable::set(const MaterialParameterHandle& handle, const Point3F& value, U32 mask)
{
   forPasses(handle, mask, [&](GFXShaderConstBuffer* b, GFXShaderConstHandle* h) { b->setFloat3(h, value); });
}

void MaterialParameterTable::set(const MaterialParameterHandle& handle, const Point4F& value, U32 mask)
{
   forPasses(handle, mask, [&](GFXShaderConstBuffer* b, GFXShaderConstHandle* h) { b->setFloat4(h, value); });
}

void MaterialParameterTable::setInts(const MaterialParameterHandle& handle, const S32* values, U32 count,
                                     U32 mask)
{
   forPasses(handle, mask,
             [&](GFXShaderConstBuffer* b, GFXShaderConstHandle* h) { b->setInts(h, values, count); });
}

void MaterialParameterTable::setArray(const MaterialParameterHandle& handle, const Point4F* values, U32 count,
                                      U32 mask)
{
   forPasses(handle, mask,
             [&](GFXShaderConstBuffer* b, GFXShaderConstHandle* h) { b->setFloat4Array(h, values, count); });
}

void MaterialParameterTable::setMatrix(const MaterialParameterHandle* handle, const MatrixF& matrix,
                                       GFXConstType type, U32 mask)
{
   // A null pointer writes nothing, like a handle with index -1.
   if (handle)
      forPasses(*handle, mask,
                [&](GFXShaderConstBuffer* b, GFXShaderConstHandle* h) { b->setMatrix(h, matrix, type); });
}

void MaterialParameterTable::setMatrixArray(const MaterialParameterHandle* handle, const MatrixF* matrices,
                                            U32 count, GFXConstType type, U32 mask)
{
   if (handle)
      forPasses(*handle, mask,
                [&](GFXShaderConstBuffer* b, GFXShaderConstHandle* h)
                { b->setMatrixArray(h, matrices, count, type); });
}
