#pragma once

// GFXGLShader: a GLSL vertex and fragment pair linked into one program. Sources get the version
// prologue and the macros as define lines, includes are expanded by the engine (bounded depth),
// vertex inputs and fragment outputs are bound to fixed locations, and uniforms are found by
// reflection. A constant buffer holds packed values; applying it sends only the uniforms whose
// bytes differ from what the program last received.

#include "gfx/gfxShader.h"
#include <cstring>

typedef unsigned int GLuint;
typedef int GLint;

class MatrixF;
class GFXGLShader;

class GFXGLShaderConstHandle : public GFXShaderConstHandle
{
public:
   const String& name() const override { return mName; }
   GFXConstType constType() const override { return mType; }
   U32 arraySize() const override { return mArraySize; }
   S32 samplerRegister() const override { return mSamplerNumber; }

   GLint location() const { return mLocation; }
   U32 offset() const { return mOffset; }
   /// Bytes of the whole constant (all elements).
   U32 size() const { return mSize; }
   /// A per-instance value: its offset is in the instance record, and it is no uniform.
   bool isInstancing() const { return mInstancing; }

private:
   friend class GFXGLShader;

   String mName;
   GFXConstType mType = GFXConstFloat;
   U32 mArraySize = 0;
   GLint mLocation = -1;
   S32 mSamplerNumber = -1;
   U32 mOffset = 0;
   U32 mSize = 0;
   bool mInstancing = false;
};

class GFXGLShaderConstBuffer : public GFXShaderConstBuffer
{
public:
   explicit GFXGLShaderConstBuffer(GFXGLShader* shader);
   ~GFXGLShaderConstBuffer() override;

   GFXShader* shader() override;

   /// Copies bytes into the constant's storage; an invalid handle writes nothing and a write is
   /// cut to the constant's extent.
   void setBytes(GFXShaderConstHandle* handle, const void* data, U32 bytes);
   /// setBytes of a value whose size is known here, as most are: the usual case, a constant of the
   /// block at least that large, copies in place; every other goes through setBytes.
   template<U32 Bytes> void setFixed(GFXShaderConstHandle* handle, const void* data)
   {
      const auto* glHandle = static_cast<const GFXGLShaderConstHandle*>(handle);
      if (glHandle && glHandle->isValid() && !glHandle->isInstancing() && glHandle->size() >= Bytes &&
          U64(glHandle->offset()) + Bytes <= mValues.size())
         std::memcpy(mValues.address() + glHandle->offset(), data, Bytes);
      else
         setBytes(handle, data, Bytes);
   }
   void setFloat(GFXShaderConstHandle* handle, F32 value) override { setFixed<4>(handle, &value); }
   void setFloat2(GFXShaderConstHandle* handle, const Point2F& value) override
   {
      setFixed<8>(handle, &value.x);
   }
   void setFloat3(GFXShaderConstHandle* handle, const Point3F& value) override
   {
      setFixed<12>(handle, &value.x);
   }
   void setFloat4(GFXShaderConstHandle* handle, const Point4F& value) override
   {
      setFixed<16>(handle, &value.x);
   }
   void setInt(GFXShaderConstHandle* handle, S32 value) override { setFixed<4>(handle, &value); }
   void setFloat4Array(GFXShaderConstHandle* handle, const Point4F* values, U32 count) override
   {
      setBytes(handle, &values[0].x, count * 16);
   }
   void setInts(GFXShaderConstHandle* handle, const S32* values, U32 count) override
   {
      setBytes(handle, values, count * 4);
   }
   /// Two to four floats.
   void setFloats(GFXShaderConstHandle* handle, const F32* values, U32 count)
   {
      setBytes(handle, values, count * 4);
   }
   /// Stores the part of the matrix the kind holds; the upload transposes.
   void setMatrix(GFXShaderConstHandle* handle, const MatrixF& matrix,
                  GFXConstType type = GFXConstFloat4x4) override;
   void setMatrixArray(GFXShaderConstHandle* handle, const MatrixF* matrices, U32 count,
                       GFXConstType type = GFXConstFloat4x4) override;
   bool wasLost() const override { return mWasLost; }

   /// Sends the changed uniforms to the shader's program (the device makes it current first).
   void activate();

   void releaseForReset() override {}
   void resurrect() override {}
   String describe() const override { return String(); }

private:
   friend class GFXGLShader;

   GFXGLShader* mShader;
   Vector<U8> mValues;
   bool mWasLost = true;
};

class GFXGLShader : public GFXShader
{
public:
   GFXGLShader();
   ~GFXGLShader() override;

   GFXShaderConstBuffer* newConstantBuffer() override;
   const Vector<GFXShaderConstDesc>& constantDescList() const override { return mConstants; }
   GFXShaderConstHandle* handleByName(const String& name) override;
   U32 constantAlignment(GFXConstType type) const override;
   bool init() override;

   GLuint program() const { return mProgram; }
   /// Sends the buffer's values that differ from what the program holds.
   void uploadChanged(GFXGLShaderConstBuffer* buffer);

   /// Deletes the program and its stages and forgets what it held, so that the rebuild sends
   /// every value again.
   void releaseForReset() override;
   /// Builds the program again from its files.
   void resurrect() override;
   /// The program's name and its two source paths.
   String describe() const override;

   /// The file's text with its includes expanded, or false after reporting the include that failed.
   static bool expandIncludes(const Korvex::Path& path, const String& text, String& out);
   /// Bytes of one element of a constant kind.
   static U32 constTypeSize(GFXConstType type);

private:
   friend class GFXGLShaderConstBuffer;

   void releaseProgram();
   bool buildStage(const Korvex::Path& path, bool vertexStage, const Vector<GFXShaderMacro>& macros);
   void reflectUniforms();
   void bindUniformHandles();
   /// One valid instancing handle "$<semantic>" per run of instancing-format elements of one
   /// semantic, at the run's offset in the instance record.
   void bindInstancingHandles();

   GLuint mVertexShader = 0;
   GLuint mFragmentShader = 0;
   GLuint mProgram = 0;
   Vector<GFXShaderConstDesc> mConstants;
   Vector<GFXGLShaderConstHandle*> mHandles;
   /// The valid handles in offset order.
   Vector<GFXGLShaderConstHandle*> mActiveHandles;
   /// What the program holds now.
   Vector<U8> mCurrentValues;
};
