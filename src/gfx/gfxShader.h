#pragma once

// GFXShader: the renderer-neutral half of a compiled vertex and pixel shader pair. It keeps the two
// source files, the pixel shader version, its macros and sampler names, a description, and the
// constant buffers made from it; it compiles again when a source file changes and then tells its
// listeners. The back-ends compile. The global shader macros, one process-wide list, are merged
// into every compile.

#include "core/util/path.h"
#include "core/util/refBase.h"
#include "core/util/signal.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxResource.h"
#include "gfx/gfxStructs.h"
#include "gfx/gfxVertexFormat.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mPoint4.h"

class GFXShader;

/// One constant a compiled shader has.
struct GFXShaderConstDesc
{
   String name;
   GFXConstType constType = GFXConstFloat;
   /// Elements of an array constant.
   U32 arraySize = 0;
};

/// A back-end's handle of one named constant.
class GFXShaderConstHandle
{
public:
   virtual ~GFXShaderConstHandle() = default;

   /// Whether the shader has the constant.
   bool isValid() const { return mValid; }
   virtual const String& name() const = 0;
   virtual GFXConstType constType() const = 0;
   virtual U32 arraySize() const = 0;
   /// The sampler register, or -1 for a constant that is no sampler.
   virtual S32 samplerRegister() const = 0;

protected:
   bool mValid = false;
};

/// Constant values for one shader, applied before every draw that binds it.
class GFXShaderConstBuffer : public StrongRefBase, public GFXResource
{
public:
   /// The shader the buffer was made from, or null once it is gone.
   virtual GFXShader* shader() = 0;

   // Constant writes. An invalid or null handle writes nothing; a back-end without constants
   // ignores them all.
   virtual void setFloat(GFXShaderConstHandle* handle, F32 value) {}
   virtual void setFloat2(GFXShaderConstHandle* handle, const Point2F& value) {}
   virtual void setFloat3(GFXShaderConstHandle* handle, const Point3F& value) {}
   virtual void setFloat4(GFXShaderConstHandle* handle, const Point4F& value) {}
   virtual void setInt(GFXShaderConstHandle* handle, S32 value) {}
   /// At most the constant's element count of float4 rows is written.
   virtual void setFloat4Array(GFXShaderConstHandle* handle, const Point4F* values, U32 count) {}
   /// One to four integers.
   virtual void setInts(GFXShaderConstHandle* handle, const S32* values, U32 count) {}
   virtual void setMatrix(GFXShaderConstHandle* handle, const MatrixF& matrix,
                          GFXConstType type = GFXConstFloat4x4)
   {
   }
   /// At most the constant's element count of matrices is written.
   virtual void setMatrixArray(GFXShaderConstHandle* handle, const MatrixF* matrices, U32 count,
                               GFXConstType type = GFXConstFloat4x4)
   {
   }
   /// True while the buffer's values are not known to the hardware (new, or its shader rebuilt).
   virtual bool wasLost() const { return false; }

   /// Where the values of instancing constants go: the record of the instance being written, or
   /// null (they are then dropped).
   void setInstanceData(U8* data) { mInstanceData = data; }
   U8* instanceData() const { return mInstanceData; }

private:
   U8* mInstanceData = nullptr;
};

class GFXShader : public StrongRefBase, public GFXResource
{
public:
   typedef SignalBaseT<void()> ReloadSignal;

   GFXShader() = default;
   /// Stops watching the source files.
   ~GFXShader() override;

   virtual GFXShaderConstBuffer* newConstantBuffer() = 0;
   virtual const Vector<GFXShaderConstDesc>& constantDescList() const = 0;
   virtual GFXShaderConstHandle* handleByName(const String& name) = 0;
   virtual U32 constantAlignment(GFXConstType type) const = 0;
   virtual bool disassemblyText(String& text) const { return false; }
   /// The back-end compile of both files with the global and the shader's own macros.
   virtual bool init() = 0;

   /// Stores the files, version, macros and sampler names and compiles; on success builds the
   /// description and watches both files. Returns the compile's result.
   bool initFromFiles(const Korvex::Path& vertexFile, const Korvex::Path& pixelFile, F32 pixelVersion,
                      const Vector<GFXShaderMacro>& macros, const Vector<String>& samplerNames);
   /// Compiles again and raises the reload signal whether or not that worked.
   bool recompile();

   /// "Files: <vertex>, <pixel> Pix Version: %0.2f\nMacros: " with the global macros, then the own.
   String describe() const override { return mDescription; }

   const Korvex::Path& vertexFile() const { return mVertexFile; }
   const Korvex::Path& pixelFile() const { return mPixelFile; }
   F32 pixelVersion() const { return mPixelVersion; }
   const Vector<GFXShaderMacro>& macros() const { return mMacros; }
   const Vector<String>& samplerNames() const { return mSamplerNames; }
   U32 reloadCount() const { return mReloadCount; }
   /// The vertex layout and the per-instance layout the shader is made for; set before setup.
   void setVertexFormats(const GFXVertFormat& vertexFormat, const GFXVertFormat& instancingFormat)
   {
      mVertexFormat.copyFrom(vertexFormat);
      mInstancingFormat.copyFrom(instancingFormat);
   }
   const GFXVertFormat& vertexFormat() const { return mVertexFormat; }
   const GFXVertFormat& instancingFormat() const { return mInstancingFormat; }
   ReloadSignal& reloadSignal() { return mReloadSignal; }

   /// Constant buffers register when made and unlink when they die.
   void linkConstBuffer(GFXShaderConstBuffer* buffer) { mConstBuffers.push_back(buffer); }
   /// Ignores a buffer that is not in the list.
   void unlinkConstBuffer(GFXShaderConstBuffer* buffer);
   const Vector<GFXShaderConstBuffer*>& constBuffers() const { return mConstBuffers; }

   // --- the global macros -----------------------------------------------------------------------

   /// Replaces the value of a macro of that name, or appends the macro.
   static void addGlobalShaderMacro(const String& name, const String& value);
   /// False when there is no macro of that name.
   static bool removeGlobalShaderMacro(const String& name);
   static const Vector<GFXShaderMacro>& globalMacros();

   /// Whether the back-ends log compile and link errors; on at start.
   static bool reportErrors;
   /// Whether the back-ends log compile warnings and the logs of successful builds; on at start.
   static bool reportWarnings;

protected:
   Korvex::Path mVertexFile;
   Korvex::Path mPixelFile;
   F32 mPixelVersion = 0.0f;
   Vector<GFXShaderMacro> mMacros;
   Vector<String> mSamplerNames;
   String mDescription;
   U32 mReloadCount = 0;
   ReloadSignal mReloadSignal;
   Vector<GFXShaderConstBuffer*> mConstBuffers;
   /// For the back-end's use: the vertex layout and the instancing layout.
   GFXVertFormat mVertexFormat;
   GFXVertFormat mInstancingFormat;

private:
   void buildDescription();
   void onFileChanged(const Korvex::Path& path);

   bool mWatchingFiles = false;
};

typedef StrongRefPtr<GFXShader> GFXShaderRef;
