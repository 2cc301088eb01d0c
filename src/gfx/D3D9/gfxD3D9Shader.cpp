/*
 * Turns HLSL sources or finished token streams into a Direct3D 9 vertex and pixel shader and maps
 * their constants to named handles. init drives the build: it tries the compiled cache when that
 * is allowed and otherwise compiles, and both ways lead through createStageObject and
 * collectConstants, which fills the layouts and the sampler list. The bind methods then copy those
 * entries into the handles, which are kept by name across rebuilds so that pointers held by
 * callers stay good. Constant buffers can be made once init has created the layouts.
 */
#include "gfx/D3D9/gfxD3D9Shader.h"

#include "console/console.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "gfx/D3D9/gfxD3D9Device.h"
#include "gfx/D3D9/gfxD3D9ShaderConstBuffer.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char kCacheTag[4] = {'t', 'c', 's', 'f'};

/// Opens include files for the compiler relative to the folder of the file that includes them.
/// Every successful open pushes the opened file's folder; its close pops it.
class _gfxD3DInclude : public ID3DInclude
{
public:
   // Run before a compile, so that folders left from an earlier one cannot change where includes
   // are looked for. The bottom entry belongs to the shader itself, which the compiler does not
   // open through this handler.
   void reset(const String& folder)
   {
      mFolders.clear();
      mFolders.push_back(folder);
   }

   HRESULT Open(D3D_INCLUDE_TYPE, const char* fileName, const void*, const void** data, UINT* bytes) override
   {
      const String name(fileName ? fileName : "");
      void* buffer = nullptr;
      U32 size = 0;
      String opened;
      const String top = mFolders.empty() ? String() : mFolders.back();
      // The including file's folder wins over the name as it stands. With 'shaders' on top,
      // 'lib/b.hlsl' is tried as 'shaders/lib/b.hlsl' and then as 'lib/b.hlsl'; if the first is
      // found, 'shaders/lib' is pushed for the includes nested inside it.
      const String candidates[2] = {Korvex::Path::compressPath(Korvex::Path::joinWith(top, '/', name)),
                                    Korvex::Path::compressPath(name)};
      for (const String& candidate : candidates)
      {
         if (!candidate.hasNoChars() && Korvex::FS::readWholeFile(candidate, buffer, size, true))
         {
            opened = candidate;
            break;
         }
      }
      if (opened.hasNoChars())
      {
         Con::errorPrintf("Failed to open include '%s'.", name.chars());
         // Fails without pushing a folder: the compiler sends no Close for a refused open, so a
         // push here would leave the stack one too deep.
         return E_FAIL;
      }
      // An empty file still hands out text, so that its close is told apart from no open.
      if (!buffer)
         buffer = new U8[1]();
      *data = buffer;
      *bytes = size;
      mFolders.push_back(Korvex::Path(opened).rootAndPath());
      return S_OK;
   }

   HRESULT Close(const void* data) override
   {
      // Matches the U8 array made in Open. Blocks from the file reader are released the same way,
      // so they must come from new U8[] too.
      delete[] static_cast<const U8*>(data);
      if (!mFolders.empty())
         mFolders.pop_back();
      return S_OK;
   }

   U32 depth() const { return mFolders.size(); }

private:
   Vector<String> mFolders;
};

_gfxD3DInclude* includeHandler()
{
   static _gfxD3DInclude sHandler;
   return &sHandler;
}

bool allowCSF()
{
   return Con::readBoolVariable("shaders::allowCSF", false);
}

U32 readU32(const U8* bytes, U32 at)
{
   // Goes through memcpy because the offset need not be aligned. Nothing is bounds-checked here,
   // so the caller makes sure that at + 4 lies inside the bytes.
   U32 value;
   std::memcpy(&value, bytes + at, 4);
   return value;
}

U16 readU16(const U8* bytes, U32 at)
{
   U16 value;
   std::memcpy(&value, bytes + at, 2);
   return value;
}

/// The zero-terminated text at 'at', or false when it does not end inside the bytes.
bool textAt(const U8* bytes, U32 size, U32 at, String& out)
{
   // Tested first so that size - at cannot wrap into a huge search length.
   if (at >= size)
      return false;
   const void* end = std::memchr(bytes + at, 0, size - at);
   if (!end)
      return false;
   out = String(reinterpret_cast<const char*>(bytes + at), U32(static_cast<const U8*>(end) - (bytes + at)));
   return true;
}

/// Register sets, classes and types of the constant table.
enum : U32
{
   RegisterSetBool = 0,
   RegisterSetInt4 = 1,
   RegisterSetFloat4 = 2,
   RegisterSetSampler = 3,
   ClassScalar = 0,
   ClassVector = 1,
   ClassMatrixRows = 2,
   ClassMatrixColumns = 3,
   TypeSampler = 10,
   TypeSampler1D = 11,
   TypeSampler2D = 12,
   TypeSampler3D = 13,
   TypeSamplerCube = 14,
};
} // namespace

// --- the constant table --------------------------------------------------------------------------

bool D3D9ConstantTable::isWellFormed(const void* code, U32 size)
{
   // Direct3D's create calls take a token pointer without a size and read up to the end token, so
   // the walk must meet one inside the buffer. Eight bytes is the least that holds a version word
   // and an end word.
   if (!code || size < 8 || size % 4)
      return false;
   const U8* bytes = static_cast<const U8*>(code);
   const U32 words = size / 4;
   U32 at = 1;
   while (at < words)
   {
      const U32 token = readU32(bytes, at * 4);
      if (token == D3DSIO_END)
         return true;
      // A comment's length in words sits in the upper half of its token and leaves out the token
      // itself: 0x0003FFFE steps four words ahead. A length that runs past the buffer puts 'at'
      // beyond 'words', which ends the loop with false.
      if ((token & 0xFFFF) == D3DSIO_COMMENT)
         at += 1 + ((token & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT);
      else
         ++at;
   }
   return false;
}

// Walks the tokens as isWellFormed does and reads the first CTAB comment. False covers a damaged
// table as well as none at all, and the list may then hold the entries read so far, so use the
// constants after true only.
bool D3D9ConstantTable::parse(const void* code, U32 size)
{
   mCreator = String();
   mConstants.clear();
   if (!code || size < 8)
      return false;
   const U8* bytes = static_cast<const U8*>(code);
   const U32 words = size / 4;
   for (U32 at = 1; at < words;)
   {
      const U32 token = readU32(bytes, at * 4);
      if (token == D3DSIO_END)
         return false;
      if ((token & 0xFFFF) != D3DSIO_COMMENT)
      {
         ++at;
         continue;
      }
      const U32 length = (token & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT;
      // 'at' is below 'words' here, so the subtraction cannot wrap. The test keeps the FourCC and
      // the table inside the buffer.
      if (length > words - at - 1)
         return false;
      if (length == 0 || readU32(bytes, (at + 1) * 4) != d3dFourCC('C', 'T', 'A', 'B'))
      {
         at += 1 + length;
         continue;
      }

      // The table: from the word after the FourCC to the comment's end.
      const U8* table = bytes + (at + 2) * 4;
      // Offsets in the table count from its own start, after the FourCC: a comment of 10 words
      // leaves 9, so tableSize is 36 and an offset of 36 or more points outside.
      const U32 tableSize = (length - 1) * 4;
      if (tableSize < HeaderBytes || readU32(table, 0) != HeaderBytes)
         return false;
      if (!textAt(table, tableSize, readU32(table, 4), mCreator))
         return false;
      const U32 count = readU32(table, 12);
      const U32 infos = readU32(table, 16);
      // Divides instead of multiplying, because count * InfoBytes could wrap for a huge count and
      // pass the test.
      if (infos > tableSize || count > (tableSize - infos) / InfoBytes)
         return false;
      for (U32 i = 0; i < count; ++i)
      {
         const U32 info = infos + i * InfoBytes;
         D3D9ConstantInfo constant;
         if (!textAt(table, tableSize, readU32(table, info), constant.name))
            return false;
         constant.registerSet = readU16(table, info + 4);
         constant.registerIndex = readU16(table, info + 6);
         constant.registerCount = readU16(table, info + 8);
         const U32 type = readU32(table, info + 12);
         // Compares the room left instead of adding to 'type', which could wrap for an offset near
         // the top of the range.
         if (type > tableSize || tableSize - type < TypeInfoBytes)
            return false;
         constant.paramClass = readU16(table, type);
         constant.paramType = readU16(table, type + 2);
         constant.rows = readU16(table, type + 4);
         constant.columns = readU16(table, type + 6);
         constant.elements = readU16(table, type + 8);
         constant.structMembers = readU16(table, type + 10);
         // A float4x4 array of 3 gives 4 * 4 * 3 * 4 = 192 bytes. This is the packed size, not the
         // register space: a float3 counts 12 here but takes a 16-byte register.
         constant.byteSize = constant.rows * constant.columns * constant.elements * 4;
         mConstants.push_back(constant);
      }
      return true;
   }
   return false;
}

// --- the layout ----------------------------------------------------------------------------------

bool GFXD3D9ShaderBufferLayout::setConstant(const GFXConstParamDesc& param, GFXConstType constType, U32 size,
                                            const void* source, U8* basePointer)
{
   // The constant's declared type picks the path; the caller's constType is not consulted. 4x3
   // matrices take the plain copy below, together with scalars, vectors and ints.
   switch (param.constType)
   {
   case GFXConstFloat2x2:
   case GFXConstFloat3x3:
   case GFXConstFloat3x4:
   case GFXConstFloat4x4:
      return setMatrixConstant(param, param.constType, size, source, basePointer);
   default:
      break;
   }
   // The smaller size wins: a short source leaves the rest of the constant as it was, a long one
   // is cut at the constant's end. False tells the caller that the stored bytes already matched.
   const U32 bytes = std::min(size, param.size);
   U8* destination = basePointer + param.offset;
   if (std::memcmp(destination, source, bytes) == 0)
      return false;
   std::memcpy(destination, source, bytes);
   return true;
}

bool GFXD3D9ShaderBufferLayout::setMatrixConstant(const GFXConstParamDesc& param, GFXConstType constType,
                                                  U32 size, const void* source, U8* basePointer)
{
   U8* destination = basePointer + param.offset;
   const U8* from = static_cast<const U8*>(source);
   if (constType == GFXConstFloat4x4)
   {
      const U32 bytes = std::min(size, param.size);
      if (std::memcmp(destination, from, bytes) == 0)
         return false;
      std::memcpy(destination, from, bytes);
      return true;
   }
   // Bytes kept of one source matrix: 32 is two rows of four floats, 48 is three. The source
   // advances by whole 64-byte matrices while the destination is packed, so the second matrix of a
   // 3x3 array is read at 64 and written at 48.
   U32 chunk;
   switch (constType)
   {
   case GFXConstFloat2x2:
      chunk = 32;
      break;
   case GFXConstFloat3x3:
   case GFXConstFloat3x4:
      chunk = 48;
      break;
   default:
      return false;
   }
   // Both ends are tested for a whole chunk, so no part of a matrix is copied. A 96-byte 3x3
   // constant takes two matrices from 128 source bytes; from 64 bytes it takes one and keeps its
   // second as it was.
   bool changed = false;
   // Each 64-byte source matrix gives its first rows; the constant's extent ends the run.
   for (U32 read = 0, written = 0; read + chunk <= size && written + chunk <= param.size;
        read += 64, written += chunk)
   {
      if (std::memcmp(destination + written, from + read, chunk) != 0)
      {
         std::memcpy(destination + written, from + read, chunk);
         changed = true;
      }
   }
   return changed || constType == GFXConstFloat3x4;
}

// --- handles -------------------------------------------------------------------------------------

const String& GFXD3D9ShaderConstHandle::name() const
{
   // Samplers and instancing entries fill the pixel part alone, so that part answers whenever no
   // vertex constant was bound.
   return mVertexPresent ? mVertexPart.name : mPixelPart.name;
}

GFXConstType GFXD3D9ShaderConstHandle::constType() const
{
   return mVertexPresent ? mVertexPart.constType : mPixelPart.constType;
}

U32 GFXD3D9ShaderConstHandle::arraySize() const
{
   return mVertexPresent ? mVertexPart.arraySize : mPixelPart.arraySize;
}

S32 GFXD3D9ShaderConstHandle::samplerRegister() const
{
   // Relies on sampler types being numbered from GFXConstSampler upward, behind the plain constant
   // types. The register comes from the pixel part because bindSamplerHandles stores it there as
   // the offset.
   const bool sampler = (mVertexPresent && mVertexPart.constType >= GFXConstSampler) ||
                        (mPixelPresent && mPixelPart.constType >= GFXConstSampler);
   return mValid && sampler ? S32(mPixelPart.offset) : -1;
}

void GFXD3D9ShaderConstHandle::reset()
{
   mShader = nullptr;
   mValid = false;
   mVertexPresent = false;
   mPixelPresent = false;
   mInstancing = false;
   mVertexPart = GFXConstParamDesc();
   mPixelPart = GFXConstParamDesc();
}

// --- the shader ----------------------------------------------------------------------------------

GFXD3D9Shader::GFXD3D9Shader()
{
   GFXDevice* device = GFXDevice::get();
   if (device && device->adapterKind() == D3D9)
      mD3DDevice = static_cast<GFXD3D9Device*>(device)->d3dDevice();
   // The handler is a function-local static, so this builds it with the first shader instead of in
   // the middle of a compile.
   includeHandler();
}

GFXD3D9Shader::~GFXD3D9Shader()
{
   releaseStageObjects();
   // The shader owns its handles, so pointers given out by handleByName end with it.
   for (GFXD3D9ShaderConstHandle* handle : mHandles)
      delete handle;
   delete mVertexFloatLayout;
   delete mPixelFloatLayout;
   delete mVertexIntLayout;
   delete mPixelIntLayout;
}

void GFXD3D9Shader::releaseStageObjects()
{
   GFXD3D9Device::releaseD3DObject(mVertexShader);
   GFXD3D9Device::releaseD3DObject(mPixelShader);
}

U32 GFXD3D9Shader::alignmentOf(GFXConstType type)
{
   // Gives the bytes that one array element takes in 16-byte registers: a lone float still fills
   // one, a 3x3 matrix fills three. collectConstants multiplies this by the element count, so a
   // float3 array of 4 takes 64 bytes.
   switch (type)
   {
   case GFXConstFloat:
   case GFXConstFloat2:
   case GFXConstFloat3:
   case GFXConstFloat4:
   case GFXConstInt:
   case GFXConstInt2:
   case GFXConstInt3:
   case GFXConstInt4:
      return 16;
   case GFXConstFloat2x2:
      return 32;
   case GFXConstFloat3x3:
   case GFXConstFloat3x4:
      return 48;
   case GFXConstFloat4x3:
   case GFXConstFloat4x4:
      return 64;
   default:
      return 0;
   }
}

U32 GFXD3D9Shader::constantAlignment(GFXConstType type) const
{
   return alignmentOf(type);
}

void GFXD3D9Shader::profilesFor(F32 pixelVersion, String& vertexProfile, String& pixelProfile)
{
   const S32 major = S32(std::floor(pixelVersion));
   // The factor is slightly above 10 so that floating-point rounding does not lose a step: for 2.1
   // the remainder is just under 0.1, and times 10.01 it is about 1.001, which truncates to 1.
   const S32 minor = S32((pixelVersion - F32(major)) * 10.01f);
   vertexProfile = String::formatted("vs_%d_%d", major, minor);
   pixelProfile = String::formatted("ps_%d_%d", major, minor);
   // Versions 2.1 and 2.2 select the 2_a and 2_b pixel profiles, paired with a plain 2.0 vertex
   // profile. A version such as 1.4 keeps ps_1_4 but falls back to vs_1_1, as no vertex profile
   // lies between 1.1 and 2.0.
   if (major == 2 && minor == 1)
   {
      pixelProfile = "ps_2_a";
      vertexProfile = "vs_2_0";
   }
   else if (major == 2 && minor == 2)
   {
      pixelProfile = "ps_2_b";
      vertexProfile = "vs_2_0";
   }
   else if (pixelVersion > 1.101f && pixelVersion < 2.0f)
      vertexProfile = "vs_1_1";
}

Korvex::Path GFXD3D9Shader::cachePathFor(const Korvex::Path& source)
{
   // Reader and writer both get the name here, so they agree on it: 'shaders/a.hlsl' is cached as
   // 'shaders/a.d9csf'.
   Korvex::Path cache = source;
   cache.setExtensionPart("d9csf");
   return cache;
}

bool GFXD3D9Shader::disassemblyText(String& text) const
{
   text = mDisassembly;
   return !mDisassembly.hasNoChars();
}

GFXD3D9ShaderConstHandle* GFXD3D9Shader::lookupHandle(const String& name) const
{
   // Entry i of mHandleNames names entry i of mHandles, so the two lists must grow together. Case
   // is ignored: '$Diffuse' and '$diffuse' share a handle.
   for (U32 i = 0; i < mHandleNames.size(); ++i)
      if (mHandleNames[i].equalsWithMode(name, String::IgnoreCase))
         return mHandles[i];
   return nullptr;
}

GFXD3D9ShaderConstHandle* GFXD3D9Shader::handleFor(const String& name)
{
   if (GFXD3D9ShaderConstHandle* handle = lookupHandle(name))
      return handle;
   // Unknown names get a handle too, so callers may ask before init has run. The bind methods also
   // come through here and mark that same object valid once a build contains the name.
   GFXD3D9ShaderConstHandle* handle = new GFXD3D9ShaderConstHandle();
   handle->mShader = this;
   mHandles.push_back(handle);
   mHandleNames.push_back(name);
   return handle;
}

GFXShaderConstHandle* GFXD3D9Shader::handleByName(const String& name)
{
   return handleFor(name);
}

GFXShaderConstBuffer* GFXD3D9Shader::newConstantBuffer()
{
   // init makes the four layouts together, so null here means that it has not got that far.
   if (!mVertexFloatLayout || !mPixelFloatLayout)
      return nullptr;
   GFXD3D9ShaderConstBuffer* buffer = new GFXD3D9ShaderConstBuffer(this, mD3DDevice);
   linkConstBuffer(buffer);
   if (GFXDevice::get())
      buffer->attachToDevice(GFXDevice::get());
   return buffer;
}

void GFXD3D9Shader::resetHandles()
{
   // A reset handle keeps its owner, so that a later build finds it valid again.
   for (GFXD3D9ShaderConstHandle* handle : mHandles)
   {
      handle->reset();
      handle->mShader = this;
   }
}

void GFXD3D9Shader::resetBuild()
{
   // The layouts are used unchecked, so init must create them first. The two lists below are
   // appended to by both stages and are therefore emptied here, not in collectConstants.
   for (GFXD3D9ShaderBufferLayout* layout :
        {mVertexFloatLayout, mPixelFloatLayout, mVertexIntLayout, mPixelIntLayout})
      layout->clearConstants();
   mSamplers.clear();
   mConstants.clear();
}

bool GFXD3D9Shader::init()
{
   GFXDevice* device = GFXDevice::get();
   const F32 deviceVersion = device ? device->shaderModelVersion() : 0.0f;
   // Without a device the supported version counts as 0. This test and the next come before
   // anything is released, so a refusal leaves an earlier build untouched.
   if (mPixelVersion > deviceVersion)
   {
      if (reportErrors)
         Con::errorPrintf("GFXD3D9Shader::init - Bad pixel shader version!");
      return false;
   }
   if (mPixelVersion < 1.0f && !mPixelFile.fullPathString().hasNoChars())
   {
      if (reportErrors)
         Con::errorPrintf("GFXD3D9Shader::init - Pixel shaders not supported on SM %.1f!", mPixelVersion);
      return false;
   }
   releaseStageObjects();

   String vertexProfile, pixelProfile;
   profilesFor(mPixelVersion, vertexProfile, pixelProfile);
   const S32 major = S32(std::floor(mPixelVersion));
   const S32 minor = S32((mPixelVersion - F32(major)) * 10.01f);

   // The texts stay alive in 'macroTexts' while the compiler reads the pointers.
   Vector<GFXShaderMacro> macroTexts = globalMacros();
   for (const GFXShaderMacro& macro : mMacros)
      macroTexts.push_back(macro);
   // Hands the sources the shader model as one number: 3.0 becomes 30 and 2.1 becomes 21.
   macroTexts.push_back(GFXShaderMacro("KORVEX_SM", String::formatted("%d", major * 10 + minor)));
   // Pointers are taken after the last push into macroTexts, since growing it could move the
   // strings. The pair of nulls ends the list, which is passed without a count.
   Vector<D3D_SHADER_MACRO> macros;
   for (const GFXShaderMacro& macro : macroTexts)
      macros.push_back({macro.name.chars(), macro.value.chars()});
   macros.push_back({nullptr, nullptr});

   if (!mVertexFloatLayout)
   {
      mVertexFloatLayout = new GFXD3D9ShaderBufferLayout();
      mPixelFloatLayout = new GFXD3D9ShaderBufferLayout();
      mVertexIntLayout = new GFXD3D9ShaderBufferLayout();
      mPixelIntLayout = new GFXD3D9ShaderBufferLayout();
   }
   resetBuild();

   const String& vertexPath = mVertexFile.fullPathString();
   const String& pixelPath = mPixelFile.fullPathString();
   bool fromCache = false;
   if (allowCSF())
   {
      fromCache = (vertexPath.hasNoChars() ||
                   readCompiledCache(mVertexFile, vertexProfile, mVertexFloatLayout, mVertexIntLayout)) &&
                  (pixelPath.hasNoChars() ||
                   readCompiledCache(mPixelFile, pixelProfile, mPixelFloatLayout, mPixelIntLayout));
      if (!fromCache)
      {
         // The miss may follow a vertex stage that did load, or an object whose table was then
         // refused. Clearing lists and objects keeps compileStage from adding the same constants
         // twice.
         resetBuild();
         releaseStageObjects();
      }
   }
   if (!fromCache)
   {
      if (!compileStage(mVertexFile, vertexProfile, macros, mVertexFloatLayout, mVertexIntLayout))
      {
         // The objects that the handles described were released above, so the handles turn
         // invalid; they live on for the next init.
         resetHandles();
         if (reportErrors)
            Con::errorPrintf("GFXD3D9Shader::init - Unable to compile vertex shader for '%s'.",
                             vertexPath.chars());
         return false;
      }
      if (!compileStage(mPixelFile, pixelProfile, macros, mPixelFloatLayout, mPixelIntLayout))
      {
         resetHandles();
         if (reportErrors)
            Con::errorPrintf("GFXD3D9Shader::init - Unable to compile pixel shader for '%s'.",
                             pixelPath.chars());
         return false;
      }
   }

   // Starting from invalid handles keeps a name that is gone from the new build from holding on to
   // its old offset.
   resetHandles();
   bindLayoutHandles(mVertexFloatLayout, true);
   bindLayoutHandles(mVertexIntLayout, true);
   bindLayoutHandles(mPixelFloatLayout, false);
   bindLayoutHandles(mPixelIntLayout, false);
   bindSamplerHandles();
   bindInstancingHandles();
   // Comes last, because buffers made for an earlier build have to follow the layouts just
   // refilled.
   for (GFXShaderConstBuffer* buffer : mConstBuffers)
      static_cast<GFXD3D9ShaderConstBuffer*>(buffer)->rebuildStores();
   return true;
}

void GFXD3D9Shader::collectConstants(const D3D9ConstantTable& table, GFXD3D9ShaderBufferLayout* floatLayout,
                                     GFXD3D9ShaderBufferLayout* intLayout)
{
   for (const D3D9ConstantInfo& info : table.constants())
   {
      // Handle names carry a leading '$': 'diffuse' becomes '$diffuse', and a name that already
      // has one is kept.
      const String name = info.name.compareWithText("$", 1) == 0 ? info.name : String("$") + info.name;
      GFXConstType type;
      GFXD3D9ShaderBufferLayout* layout;
      switch (info.registerSet)
      {
      case RegisterSetInt4:
         type = GFXConstInt4;
         layout = intLayout;
         break;
      case RegisterSetFloat4:
      {
         layout = floatLayout;
         if (info.paramClass == ClassScalar)
            type = GFXConstFloat;
         else if (info.paramClass == ClassVector)
         {
            static const GFXConstType kVectors[] = {GFXConstFloat, GFXConstFloat2, GFXConstFloat3,
                                                    GFXConstFloat4};
            if (info.columns < 1 || info.columns > 4)
               continue;
            type = kVectors[info.columns - 1];
         }
         else if (info.paramClass == ClassMatrixRows || info.paramClass == ClassMatrixColumns)
         {
            if (info.elements == 0)
               continue;
            // A register holds one row or one column, so the registers per element give one side
            // and 'c' the other. A float3x4 stored by columns has 3 rows, 4 columns and 4
            // registers: r is 4, c is 3, and it becomes a 4x3. The compiler may also drop unused
            // trailing registers, so a 4x4 stored by columns and cut to 3 registers becomes a 3x4.
            const U32 r = info.registerCount / info.elements;
            const U32 c = info.paramClass == ClassMatrixRows ? info.columns : info.rows;
            if (r == 2)
               type = GFXConstFloat2x2;
            else if (r == 3 && c == 3)
               type = GFXConstFloat3x3;
            else if (r == 3 && c == 4)
               type = GFXConstFloat3x4;
            else if (r == 4 && c == 3)
               type = GFXConstFloat4x3;
            else if (r == 4 && c == 4)
               type = GFXConstFloat4x4;
            else
               continue;
         }
         else
            continue;
         break;
      }
      case RegisterSetSampler:
      {
         // Samplers go to a list of their own, since they have a register number but no bytes in a
         // layout. The plain, 1D, 2D and 3D kinds share one type, and the range test needs their
         // codes to stay consecutive.
         GFXD3D9SamplerInfo sampler;
         sampler.name = name;
         sampler.samplerRegister = info.registerIndex;
         if (info.paramType == TypeSamplerCube)
            sampler.constType = GFXConstSamplerCube;
         else if (info.paramType >= TypeSampler && info.paramType <= TypeSampler3D)
            sampler.constType = GFXConstSampler;
         else
            continue;
         mSamplers.push_back(sampler);
         continue;
      }
      default:
         // Bool registers end up here and add no constant.
         continue;
      }
      GFXShaderConstDesc desc;
      desc.name = name;
      desc.constType = type;
      desc.arraySize = info.elements;
      mConstants.push_back(desc);
      const U32 alignment = alignmentOf(type);
      // Offsets are bytes from register 0, so register 5 starts at 80. A float4x4 array of 3 there
      // takes 64 * 3 = 192 bytes and ends at 272.
      layout->addConstant(name, type, info.registerIndex * 16, alignment * info.elements, info.elements,
                          alignment);
   }
}

bool GFXD3D9Shader::createStageObject(const String& profile, const void* code)
{
   if (!mD3DDevice)
      return false;
   const DWORD* tokens = static_cast<const DWORD*>(code);
   if (profile.compareWithText("ps_", 3) == 0)
   {
      // Released first, because the create call overwrites the pointer and the old reference would
      // be lost.
      GFXD3D9Device::releaseD3DObject(mPixelShader);
      return SUCCEEDED(mD3DDevice->CreatePixelShader(tokens, &mPixelShader));
   }
   GFXD3D9Device::releaseD3DObject(mVertexShader);
   return SUCCEEDED(mD3DDevice->CreateVertexShader(tokens, &mVertexShader));
}

bool GFXD3D9Shader::readCacheStream(Stream& stream, Vector<U8>& code)
{
   const U32 streamSize = stream.totalSize();
   char tag[4];
   U32 length = 0;
   // The header is a 4-byte tag and a 4-byte length, so a stream of 108 bytes may claim at most
   // 100 bytes of code. The claim is tested before setSize, so a damaged length cannot ask for a
   // huge block.
   if (streamSize < 8 || !stream.readBytes(4, tag) || std::memcmp(tag, kCacheTag, 4) != 0 ||
       !stream.readU32(length) || length > streamSize - 8 || length > U32(MaxCachedCodeBytes))
      return false;
   code.setSize(length);
   return length == 0 || stream.readBytes(length, code.address());
}

bool GFXD3D9Shader::readCacheFile(const Korvex::Path& cachePath, Vector<U8>& code)
{
   FileStream stream;
   if (!stream.openPath(cachePath.fullPathString().chars(), Korvex::FS::File::Read))
      return false;
   const bool ok = readCacheStream(stream, code);
   stream.closeFile();
   return ok;
}

bool GFXD3D9Shader::readCompiledCache(const Korvex::Path& path, const String& profile,
                                      GFXD3D9ShaderBufferLayout* floatLayout,
                                      GFXD3D9ShaderBufferLayout* intLayout)
{
   Vector<U8> code;
   if (!readCacheFile(cachePathFor(path), code))
      return false;
   D3D9ConstantTable table;
   if (!D3D9ConstantTable::isWellFormed(code.address(), code.size()) ||
       !createStageObject(profile, code.address()))
      return false;
   // Stricter than compileStage, which accepts code without a table. The stage object already
   // exists at this point; init releases it before it compiles.
   if (!table.parse(code.address(), code.size()))
      return false;
   collectConstants(table, floatLayout, intLayout);
   return true;
}

bool GFXD3D9Shader::writeCompiledCache(const Korvex::Path& path, const void* code, U32 size)
{
   FileStream stream;
   if (!stream.openPath(cachePathFor(path).fullPathString().chars(), Korvex::FS::File::Write))
      return false;
   // Tag, length and code in the order that readCacheStream expects. If the code is cut short, the
   // length no longer fits the file, the reader refuses it and init compiles again.
   const bool ok = stream.writeBytes(4, kCacheTag) && stream.writeU32(size) && stream.writeBytes(size, code);
   stream.closeFile();
   return ok;
}

bool GFXD3D9Shader::compileStage(const Korvex::Path& path, const String& profile,
                                 const Vector<D3D_SHADER_MACRO>& macros,
                                 GFXD3D9ShaderBufferLayout* floatLayout, GFXD3D9ShaderBufferLayout* intLayout)
{
   const String& fullPath = path.fullPathString();
   const String& extension = path.extensionPart();
   // An 'hlsl' file is compiled, an 'obj' file is copied as finished code. Both arrive at a blob
   // in 'code' and share the steps after that.
   const bool hlsl = extension.equalsWithMode("hlsl", String::IgnoreCase);
   if (!hlsl && !extension.equalsWithMode("obj", String::IgnoreCase))
   {
      if (reportErrors)
         Con::errorPrintf("GFXD3D9Shader::_compileShader - Unsupported shader file type '%s'.",
                          fullPath.chars());
      return false;
   }

   void* fileBytes = nullptr;
   U32 fileSize = 0;
   if (!Korvex::FS::readWholeFile(path, fileBytes, fileSize, true))
   {
      Con::errorPrintf("GFXD3D9Shader::initShader - failed to open shader '%s'.", fullPath.chars());
      if (reportErrors)
         Con::errorPrintf("GFXD3D9Shader::_compileShader - Failed to open shader file '%s'.",
                          fullPath.chars());
      return false;
   }
   std::unique_ptr<U8[]> fileData(static_cast<U8*>(fileBytes));

   ID3DBlob* code = nullptr;
   ID3DBlob* errors = nullptr;
   HRESULT result = S_OK;
   if (hlsl)
   {
      // The shader's own folder is where its includes start. The handler is one shared object, so
      // this belongs right before the compile, and two compiles must not overlap.
      includeHandler()->reset(path.rootAndPath());
      Korvex::Path nativePath;
      const String sourceName =
          Korvex::FS::nativePathFor(path, nativePath) ? nativePath.fullPathString() : fullPath;
      // Makes messages name the source and count its first line as 1, although this added line
      // stands before it.
      String input = String::formatted("#line 1 \"%s\"\r\n", sourceName.chars());
      if (fileSize)
         input += String(reinterpret_cast<const char*>(fileData.get()), fileSize);
      result = D3DCompile(input.chars(), input.byteLength(), sourceName.chars(), macros.address(),
                          includeHandler(), "main", profile.chars(), 0, 0, &code, &errors);
   }
   else if (FAILED(D3DCreateBlob(fileSize, &code)) || !code)
   {
      Con::errorPrintf("Unable to create buffer!");
      return false;
   }
   else if (fileSize)
      std::memcpy(code->GetBufferPointer(), fileData.get(), fileSize);

   if (FAILED(result) && reportErrors)
      Con::errorPrintf("GFXD3D9Shader::_compileShader - Error compiling shader: %s: %s (%x)",
                       d3dErrorName(result), d3dErrorDescription(result), U32(result));
   D3D9ConstantTable table;
   const U32 codeSize = code ? U32(code->GetBufferSize()) : 0;
   // Code from a file is outside input: it is used only when its token stream holds together.
   const bool usable = code && D3D9ConstantTable::isWellFormed(code->GetBufferPointer(), codeSize);
   bool hasTable = false;
   // A failed parse does not fail the stage: code without a table can still become a shader, with
   // no constants collected.
   if (SUCCEEDED(result) && usable)
      hasTable = table.parse(code->GetBufferPointer(), codeSize);
   // A size above 1 means more than a bare terminator. Text can also come with a successful
   // compile and then holds warnings, so 'result' picks the channel.
   if (errors && errors->GetBufferSize() > 1)
   {
      String text(static_cast<const char*>(errors->GetBufferPointer()), U32(errors->GetBufferSize()));
      // The text ends in its terminator; the character before it is dropped too.
      const U32 length = U32(std::strlen(text.chars()));
      text = text.subString(0, length ? S32(length - 1) : 0);
      if (FAILED(result))
      {
         if (reportErrors)
            Con::errorPrintf("   %s", text.chars());
      }
      else if (reportWarnings)
         Con::warnPrintf("%s", text.chars());
   }
   else if (!code)
   {
      if (reportErrors)
         Con::errorPrintf(
             "GFXD3D9Shader::_compileShader - no compiled code produced; possibly missing file '%s'.",
             fullPath.chars());
   }
   if (!code || FAILED(result))
   {
      GFXD3D9Device::releaseD3DObject(code);
      GFXD3D9Device::releaseD3DObject(errors);
      return false;
   }

   ID3DBlob* listing = nullptr;
   if (SUCCEEDED(D3DDisassemble(code->GetBufferPointer(), codeSize, 0, nullptr, &listing)) && listing)
   {
      // Both stages store into this member, and init compiles the pixel stage second, so its
      // listing replaces the vertex one.
      mDisassembly = String(static_cast<const char*>(listing->GetBufferPointer()));
      GFXD3D9Device::releaseD3DObject(listing);
      if (GFXDevice::smDisassembleAllShaders)
      {
         String dumpPath = fullPath;
         dumpPath.replaceEvery(".hlsl", "_dis.txt");
         // A name the rule leaves unchanged is the source itself, which is never overwritten.
         if (dumpPath != fullPath)
         {
            FileStream dump;
            if (dump.openPath(dumpPath.chars(), Korvex::FS::File::Write))
            {
               dump.writeStringObject(mDisassembly);
               dump.closeFile();
            }
         }
      }
   }

   // The order matters: code that failed the token check must not reach Direct3D. Constants are
   // collected after the object exists, so a refused stage adds nothing to the layouts.
   const bool created = usable && createStageObject(profile, code->GetBufferPointer());
   if (created && hasTable)
      collectConstants(table, floatLayout, intLayout);
   if (allowCSF() && !writeCompiledCache(path, code->GetBufferPointer(), codeSize) && reportErrors)
      Con::errorPrintf("GFXD3D9Shader::_compileShader - Unable to save shader compile output for: %s",
                       fullPath.chars());
   if (!created && reportErrors)
      Con::errorPrintf("GFXD3D9Shader::_compileShader - Unable to create shader for '%s'.", fullPath.chars());
   GFXD3D9Device::releaseD3DObject(code);
   GFXD3D9Device::releaseD3DObject(errors);
   return created;
}

void GFXD3D9Shader::bindLayoutHandles(GFXD3D9ShaderBufferLayout* layout, bool vertexStage)
{
   GFXConstParamDesc param;
   for (U32 i = 0; layout->constantAt(i, param); ++i)
   {
      // A name used by both stages meets in one handle with a part for each, because the constant
      // may sit at offset 0 in one stage and at 80 in the other.
      GFXD3D9ShaderConstHandle* handle = handleFor(param.name);
      handle->mShader = this;
      handle->mValid = true;
      if (vertexStage)
      {
         handle->mVertexPresent = true;
         handle->mVertexPart = param;
      }
      else
      {
         handle->mPixelPresent = true;
         handle->mPixelPart = param;
      }
   }
}

void GFXD3D9Shader::bindSamplerHandles()
{
   for (const GFXD3D9SamplerInfo& sampler : mSamplers)
   {
      GFXD3D9ShaderConstHandle* handle = handleFor(sampler.name);
      handle->mShader = this;
      handle->mValid = true;
      // Samplers of either stage land in the pixel part, with the register number in place of a
      // byte offset.
      handle->mPixelPresent = true;
      handle->mPixelPart.name = sampler.name;
      handle->mPixelPart.constType = sampler.constType;
      handle->mPixelPart.offset = sampler.samplerRegister;
   }
}

void GFXD3D9Shader::bindInstancingHandles()
{
   const GFXVertFormat& format = mInstancingFormat;
   U32 offset = 0;
   // The inner loop does the stepping and passes at least the element just read. Four float4
   // elements of one semantic and then a float4 of another give offsets 0 and 64. Elements of one
   // semantic must stay together: a later second run would overwrite the handle's offset.
   for (U32 i = 0; i < format.elementCount();)
   {
      const String& semantic = format.element(i).semantic;
      GFXD3D9ShaderConstHandle* handle = handleFor(String("$") + semantic);
      handle->mShader = this;
      handle->mValid = true;
      handle->mInstancing = true;
      handle->mPixelPart.name = String("$") + semantic;
      handle->mPixelPart.offset = offset;
      // Consecutive elements of one semantic form one handle.
      while (i < format.elementCount() && format.element(i).semantic == semantic)
         offset += format.element(i++).sizeInBytes();
   }
}
