#pragma once

// MaterialParameterTable: one named shader constant set in the constant buffers of every pass of a
// processed material at once. A parameter takes one handle per pass, in a run of pass-count entries
// of the table; MaterialParameterHandle names the run (index -1 when no pass's shader has it).

#include "core/strings/internTable.h"
#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "gfx/gfxShader.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mPoint4.h"
#include "platform/types.h"

/// Names one parameter of a table: its first entry, the caller's tag and the interned name.
struct MaterialParameterHandle
{
   S16 index = -1;
   S16 tag = -1;
   StringTableEntry name = nullptr;

   bool isValid() const { return index >= 0; }
};

class MaterialParameterTable
{
public:
   /// Takes the pass shaders, every pass's constant descriptions in pass order and strong
   /// references to the passes' constant buffers (one per pass), then gives each handle record its
   /// run of entries by its name (the records keep their tags).
   void assign(const Vector<GFXShader*>& shaders, const Vector<GFXShaderConstDesc>& descs,
               const Vector<GFXShaderConstBuffer*>& buffers, Vector<MaterialParameterHandle>& handles);
   /// Drops every buffer, shader and handle.
   void releaseBuffers();

   /// A new handle for the name: index -1 when no pass's shader has the constant.
   MaterialParameterHandle lookupHandle(StringTableEntry name);

   U32 passCount() const { return mBuffers.size(); }
   const Vector<GFXShaderConstDesc>& constantDescs() const { return mDescs; }
   /// The pass's shader handle of the parameter, or null.
   GFXShaderConstHandle* passHandle(const MaterialParameterHandle& handle, U32 pass) const;

   // Setters: the value goes to every pass whose bit in the mask is clear (bit i for pass i,
   // rotating after 32); mask 0 writes every pass. A handle with index -1 writes nothing.
   void set(const MaterialParameterHandle& handle, S32 value, U32 mask = 0);
   void set(const MaterialParameterHandle& handle, F32 value, U32 mask = 0);
   void set(const MaterialParameterHandle& handle, const Point2F& value, U32 mask = 0);
   void set(const MaterialParameterHandle& handle, const Point3F& value, U32 mask = 0);
   void set(const MaterialParameterHandle& handle, const Point4F& value, U32 mask = 0);
   /// Two to four integers.
   void setInts(const MaterialParameterHandle& handle, const S32* values, U32 count, U32 mask = 0);
   /// At most the constant's element count of rows is written (the buffer clamps).
   void setArray(const MaterialParameterHandle& handle, const Point4F* values, U32 count, U32 mask = 0);
   void setMatrix(const MaterialParameterHandle* handle, const MatrixF& matrix,
                  GFXConstType type = GFXConstFloat4x4, U32 mask = 0);
   void setMatrixArray(const MaterialParameterHandle* handle, const MatrixF* matrices, U32 count,
                       GFXConstType type = GFXConstFloat4x4, U32 mask = 0);

private:
   template<typename Write> void forPasses(const MaterialParameterHandle& handle, U32 mask, Write write);

   Vector<GFXShaderConstDesc> mDescs;
   Vector<GFXShaderRef> mShaders;
   Vector<StrongRefPtr<GFXShaderConstBuffer>> mBuffers;
   Vector<GFXShaderConstHandle*> mHandles;
};
