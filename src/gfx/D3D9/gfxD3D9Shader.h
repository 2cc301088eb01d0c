#pragma once

// GFXD3D9Shader: a Direct3D 9 vertex and pixel shader pair built from two HLSL (or precompiled
// "obj") files. Each stage's constant table becomes register layouts and named handles; handles
// live as long as the shader, so materials keep them across rebuilds. With "shaders::allowCSF" the
// compiled code of each stage is kept beside its source in a ".d9csf" file ("tcsf", length, code),
// which later builds load without compiling. Cache files come from outside: every length and
// offset in them is checked, and a file that does not hold together is a cache miss.

#include "core/util/refBase.h"
#include "gfx/genericConstBuffer.h"
#include "gfx/gfxShader.h"

#include <d3d9.h>
#include <d3dCompiler.h>

class GFXD3D9Shader;
class Stream;

/// One constant of a stage's constant table.
struct D3D9ConstantInfo
{
   String name;
   U32 registerSet = 0;
   U32 registerIndex = 0;
   U32 registerCount = 0;
   U32 rows = 0;
   U32 columns = 0;
   U32 elements = 0;
   U32 structMembers = 0;
   U32 paramClass = 0;
   U32 paramType = 0;
   /// rows x columns x elements x 4.
   U32 byteSize = 0;
};

/// The constant table found in a stage's code.
class D3D9ConstantTable
{
public:
   enum
   {
      /// The table header's size field.
      HeaderBytes = 28,
      InfoBytes = 20,
      TypeInfoBytes = 16,
   };

   /// Reads the table from 'size' bytes of code; false when there is none or when it does not lie
   /// wholly inside the code (every comment, record, type info and name is checked).
   bool parse(const void* code, U32 size);
   /// Whether the code is a token stream of words that reaches its end token through whole
   /// comments, without leaving the 'size' bytes.
   static bool isWellFormed(const void* code, U32 size);

   const String& creator() const { return mCreator; }
   const Vector<D3D9ConstantInfo>& constants() const { return mConstants; }

private:
   String mCreator;
   Vector<D3D9ConstantInfo> mConstants;
};

/// Register layout of one register file: constants placed at register index x 16 bytes.
class GFXD3D9ShaderBufferLayout : public GenericConstBufferLayout
{
public:
   /// Matrices of the Direct3D 9 kinds (2x2, 3x3, 3x4, 4x4) go through setMatrixConstant, the rest
   /// compare and copy; a write never goes past the constant's extent.
   bool setConstant(const GFXConstParamDesc& param, GFXConstType constType, U32 size, const void* source,
                    U8* basePointer) override;
   /// A run of 64-byte matrices stored as the kind's rows of registers.
   bool setMatrixConstant(const GFXConstParamDesc& param, GFXConstType constType, U32 size,
                          const void* source, U8* basePointer) override;
};

class GFXD3D9ShaderConstHandle : public GFXShaderConstHandle
{
public:
   const String& name() const override;
   GFXConstType constType() const override;
   U32 arraySize() const override;
   /// The pixel part's register when the handle is a valid sampler, else -1.
   S32 samplerRegister() const override;

   bool hasVertexPart() const { return mVertexPresent; }
   bool hasPixelPart() const { return mPixelPresent; }
   bool isInstancing() const { return mInstancing; }
   const GFXConstParamDesc& vertexPart() const { return mVertexPart; }
   const GFXConstParamDesc& pixelPart() const { return mPixelPart; }
   GFXD3D9Shader* shader() const { return mShader; }

   /// Back to an empty, invalid handle.
   void reset();

private:
   friend class GFXD3D9Shader;

   GFXD3D9Shader* mShader = nullptr;
   bool mVertexPresent = false;
   GFXConstParamDesc mVertexPart;
   bool mPixelPresent = false;
   GFXConstParamDesc mPixelPart;
   bool mInstancing = false;
};

/// A sampler of a stage: its name with "$", kind and register.
struct GFXD3D9SamplerInfo
{
   String name;
   GFXConstType constType = GFXConstSampler;
   U32 samplerRegister = 0;
};

class GFXD3D9Shader : public GFXShader
{
public:
   enum
   {
      /// The largest compiled code a cache file may hold.
      MaxCachedCodeBytes = 4 * 1024 * 1024,
   };

   /// Over the current Direct3D 9 device's Direct3D device (null without one).
   GFXD3D9Shader();
   ~GFXD3D9Shader() override;

   GFXShaderConstBuffer* newConstantBuffer() override;
   const Vector<GFXShaderConstDesc>& constantDescList() const override { return mConstants; }
   GFXShaderConstHandle* handleByName(const String& name) override;
   U32 constantAlignment(GFXConstType type) const override;
   bool disassemblyText(String& text) const override;
   bool init() override;

   void releaseForReset() override {}
   void resurrect() override {}

   /// The handle of the name, or null; nothing is made.
   GFXD3D9ShaderConstHandle* lookupHandle(const String& name) const;

   IDirect3DVertexShader9* vertexShader() const { return mVertexShader; }
   IDirect3DPixelShader9* pixelShader() const { return mPixelShader; }
   GFXD3D9ShaderBufferLayout* vertexFloatLayout() const { return mVertexFloatLayout; }
   GFXD3D9ShaderBufferLayout* pixelFloatLayout() const { return mPixelFloatLayout; }
   GFXD3D9ShaderBufferLayout* vertexIntLayout() const { return mVertexIntLayout; }
   GFXD3D9ShaderBufferLayout* pixelIntLayout() const { return mPixelIntLayout; }
   const Vector<GFXD3D9SamplerInfo>& samplers() const { return mSamplers; }

   /// The bytes one element of a kind takes in Direct3D 9 registers.
   static U32 alignmentOf(GFXConstType type);
   /// The vertex and pixel profiles of a pixel shader version ("vs_2_0" and "ps_2_a" for 2.1).
   static void profilesFor(F32 pixelVersion, String& vertexProfile, String& pixelProfile);
   /// The cache file beside a source: the extension replaced by "d9csf".
   static Korvex::Path cachePathFor(const Korvex::Path& source);
   /// Reads a cache file's code: false for a missing file, a wrong tag, or a length beyond the
   /// file or MaxCachedCodeBytes. Nothing is allocated for a length that is refused.
   static bool readCacheFile(const Korvex::Path& cachePath, Vector<U8>& code);
   /// The same from a stream positioned at the tag.
   static bool readCacheStream(Stream& stream, Vector<U8>& code);

private:
   bool compileStage(const Korvex::Path& path, const String& profile, const Vector<D3D_SHADER_MACRO>& macros,
                     GFXD3D9ShaderBufferLayout* floatLayout, GFXD3D9ShaderBufferLayout* intLayout);
   bool readCompiledCache(const Korvex::Path& path, const String& profile,
                          GFXD3D9ShaderBufferLayout* floatLayout, GFXD3D9ShaderBufferLayout* intLayout);
   bool writeCompiledCache(const Korvex::Path& path, const void* code, U32 size);
   /// Makes the stage's shader object from checked code; false when the device refuses it.
   bool createStageObject(const String& profile, const void* code);
   void collectConstants(const D3D9ConstantTable& table, GFXD3D9ShaderBufferLayout* floatLayout,
                         GFXD3D9ShaderBufferLayout* intLayout);
   void bindLayoutHandles(GFXD3D9ShaderBufferLayout* layout, bool vertexStage);
   void bindSamplerHandles();
   void bindInstancingHandles();
   void resetBuild();
   /// Every handle invalid, as after a failed build, until a build succeeds.
   void resetHandles();
   void releaseStageObjects();
   GFXD3D9ShaderConstHandle* handleFor(const String& name);

   IDirect3DDevice9* mD3DDevice = nullptr;
   IDirect3DVertexShader9* mVertexShader = nullptr;
   IDirect3DPixelShader9* mPixelShader = nullptr;
   GFXD3D9ShaderBufferLayout* mVertexFloatLayout = nullptr;
   GFXD3D9ShaderBufferLayout* mPixelFloatLayout = nullptr;
   GFXD3D9ShaderBufferLayout* mVertexIntLayout = nullptr;
   GFXD3D9ShaderBufferLayout* mPixelIntLayout = nullptr;
   /// Handles and the names they were made for (a reset handle keeps its place under its name).
   Vector<GFXD3D9ShaderConstHandle*> mHandles;
   Vector<String> mHandleNames;
   String mDisassembly;
   Vector<GFXD3D9SamplerInfo> mSamplers;
   Vector<GFXShaderConstDesc> mConstants;
};
