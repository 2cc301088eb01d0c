/*
 * Builds a GLSL program from a vertex and a pixel shader file and feeds its uniforms from constant
 * buffers. init compiles both stages, links them, reflects the uniforms and lays them out in one
 * packed byte block, mCurrentValues, which mirrors what the program holds. A constant buffer keeps
 * its own copy of that block: setters write into the copy through handles carrying offset and
 * size, and activate uploads the constants that differ from the mirror. Handles belong to the
 * shader and survive rebuilds, while values are reset.
 */
#include "gfx/gl/gfxGLShader.h"

#include "console/console.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "gfx/gfxShaderSource.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/glFunctions.h"
#include "math/mMatrix.h"

#include <algorithm>
#include <string.h>

namespace
{
// GLSL wants #version ahead of everything but comments and white space, so this goes before the
// macros, and a shader file must not bring a #version line of its own.
const char* const kVersionPrologue = "#version 150\r\n\r\n\r\n";
/// A larger source is refused: it cannot be a shader the engine wrote.
const U32 kMaxSourceBytes = 1024 * 1024;

struct AttributeBinding
{
   const char* name;
   GLuint location;
};

// Fixed locations let one vertex layout serve different programs. Texture coordinate n sits at 8 +
// n, so the last, vTexCoord7, takes 15, the highest location OpenGL guarantees; 6 and 7 stay free.
const AttributeBinding kAttributes[] = {
    {"vPosition", 0},   {"vNormal", 1},     {"vColor", 2},      {"vTangent", 3},    {"vTangentW", 4},
    {"vBinormal", 5},   {"vTexCoord0", 8},  {"vTexCoord1", 9},  {"vTexCoord2", 10}, {"vTexCoord3", 11},
    {"vTexCoord4", 12}, {"vTexCoord5", 13}, {"vTexCoord6", 14}, {"vTexCoord7", 15},
};

// Reads a whole file into text. An empty file counts as success and gives an empty string; an
// unreadable one returns false without a message, which is left to the caller.
bool readText(const Korvex::Path& path, String& text)
{
   void* buffer = nullptr;
   U32 size = 0;
   if (!Korvex::FS::readWholeFile(path, buffer, size, true))
      return false;
   // The buffer is owned here once the read succeeds, so this early return has to free it as well.
   // A file of exactly kMaxSourceBytes still passes.
   if (size > kMaxSourceBytes)
   {
      delete[] static_cast<U8*>(buffer);
      Con::errorPrintf("GFXGLShader - '%s' is too large for a shader source", path.fullPathString().chars());
      return false;
   }
   text = buffer ? String(static_cast<const char*>(buffer), size) : String();
   delete[] static_cast<U8*>(buffer);
   return true;
}

/// memcmp's answer for equality, inline: constants are a few words, and the library call's code
/// would be fetched again at every draw.
bool sameBytes(const U8* a, const U8* b, U32 size)
{
   // Compares in steps of 8 bytes, then at most one of 4, then single bytes: a 36-byte 3x3 matrix
   // takes four steps of 8 and one of 4. The words are loaded with memcpy because constants are
   // packed and may sit at unaligned addresses. The comparison is of bits, so 0.0 and -0.0 count
   // as different.
   U32 i = 0;
   for (; i + 8 <= size; i += 8)
   {
      U64 x, y;
      memcpy(&x, a + i, 8);
      memcpy(&y, b + i, 8);
      if (x != y)
         return false;
   }
   if (i + 4 <= size)
   {
      U32 x, y;
      memcpy(&x, a + i, 4);
      memcpy(&y, b + i, 4);
      if (x != y)
         return false;
      i += 4;
   }
   for (; i < size; i++)
      if (a[i] != b[i])
         return false;
   return true;
}

void reportIncludeFailure(const String& path)
{
   Con::errorPrintf("failed to open include '%s'.", path.chars());
   if (GFXShader::reportErrors)
      Con::errorPrintf("GFXGLShader::_handleIncludes - Failed to open include '%s'.", path.chars());
}

// Maps a reflected uniform type to the engine's constant type. For a type it does not know it
// returns false and leaves out unset, so the caller must not read it then.
bool typeToConst(GLenum type, GFXConstType& out)
{
   switch (type)
   {
   case GL_FLOAT:
      out = GFXConstFloat;
      return true;
   case GL_FLOAT_VEC2:
      out = GFXConstFloat2;
      return true;
   case GL_FLOAT_VEC3:
      out = GFXConstFloat3;
      return true;
   case GL_FLOAT_VEC4:
      out = GFXConstFloat4;
      return true;
   case GL_INT:
      out = GFXConstInt;
      return true;
   case GL_INT_VEC2:
      out = GFXConstInt2;
      return true;
   case GL_INT_VEC3:
      out = GFXConstInt3;
      return true;
   case GL_INT_VEC4:
      out = GFXConstInt4;
      return true;
   case GL_FLOAT_MAT2:
      out = GFXConstFloat2x2;
      return true;
   case GL_FLOAT_MAT3:
      out = GFXConstFloat3x3;
      return true;
   case GL_FLOAT_MAT4:
      out = GFXConstFloat4x4;
      return true;
   // GLSL names columns first and the engine rows first: four columns of three rows is mat4x3
   // there and Float3x4 here.
   case GL_FLOAT_MAT4x3:
      out = GFXConstFloat3x4;
      return true;
   case GL_SAMPLER_1D:
   case GL_SAMPLER_2D:
   case GL_SAMPLER_3D:
   case GL_SAMPLER_1D_SHADOW:
   case GL_SAMPLER_2D_SHADOW:
      out = GFXConstSampler;
      return true;
   case GL_SAMPLER_CUBE:
      out = GFXConstSamplerCube;
      return true;
   default:
      return false;
   }
}
} // namespace

// --- GFXGLShaderConstBuffer --------------------------------------------------------------------------

GFXGLShaderConstBuffer::GFXGLShaderConstBuffer(GFXGLShader* shader) : mShader(shader)
{
   // Starting from the shader's current values means that a new buffer differs in nothing and
   // uploads nothing until a constant is set.
   mValues = shader->mCurrentValues;
   shader->linkConstBuffer(this);
}

GFXGLShaderConstBuffer::~GFXGLShaderConstBuffer()
{
   // The pointer is null when the shader was destroyed first.
   if (mShader)
      mShader->unlinkConstBuffer(this);
}

GFXShader* GFXGLShaderConstBuffer::shader()
{
   return mShader;
}

// The common end of the setters. It writes at most the constant's own size, so longer input is cut
// off and shorter input leaves the rest of the constant as it was. Null or invalid handles are
// ignored, which lets callers set constants the current program does not have.
void GFXGLShaderConstBuffer::setBytes(GFXShaderConstHandle* handle, const void* data, U32 bytes)
{
   if (!handle || !handle->isValid())
      return;
   // An instancing offset counts from the start of an instance record, not of mValues, so the two
   // cases must not be mixed. Without an instance record the value is dropped.
   GFXGLShaderConstHandle* glHandle = static_cast<GFXGLShaderConstHandle*>(handle);
   if (glHandle->isInstancing())
   {
      if (instanceData())
         memcpy(instanceData() + glHandle->offset(), data, std::min(bytes, glHandle->size()));
      return;
   }
   // Handles outlive rebuilds: check against the block as it is now, not as it was.
   if (glHandle->offset() >= mValues.size())
      return;
   // The offset was checked just before, so this subtraction cannot wrap below zero.
   const U32 room = std::min(glHandle->size(), U32(mValues.size()) - glHandle->offset());
   memcpy(mValues.address() + glHandle->offset(), data, std::min(bytes, room));
}

void GFXGLShaderConstBuffer::setMatrix(GFXShaderConstHandle* handle, const MatrixF& matrix, GFXConstType type)
{
   if (handle && handle->isValid() && static_cast<GFXGLShaderConstHandle*>(handle)->isInstancing())
   {
      // An instance record holds a full matrix, transposed as the vertex stream reads it.
      if (type == GFXConstFloat4x4)
      {
         MatrixF transposed = matrix;
         transposed.transpose();
         setBytes(handle, transposed.m, 64);
      }
      return;
   }
   switch (type)
   {
   case GFXConstFloat2x2:
   {
      // The matrix is stored row by row, four floats to a row, so the upper left 2x2 block is
      // elements 0, 1, 4 and 5. The smaller types must be packed without gaps because the upload
      // reads them that way.
      const F32 values[4] = {matrix.m[0], matrix.m[1], matrix.m[4], matrix.m[5]};
      setBytes(handle, values, sizeof(values));
      break;
   }
   case GFXConstFloat3x3:
   {
      const F32 values[9] = {matrix.m[0], matrix.m[1], matrix.m[2], matrix.m[4], matrix.m[5],
                             matrix.m[6], matrix.m[8], matrix.m[9], matrix.m[10]};
      setBytes(handle, values, sizeof(values));
      break;
   }
   case GFXConstFloat3x4:
      // The first 48 bytes are the upper three rows; the fourth row is left out.
      setFixed<48>(handle, matrix.m);
      break;
   case GFXConstFloat4x4:
      setFixed<64>(handle, matrix.m);
      break;
   default:
      break;
   }
}

// Packs the matrices back to back and sets them as one constant. With GFXConstFloat3x4 the stride
// is 48, so matrix 2 starts at byte 96 and its fourth row is skipped. Matrices beyond the declared
// array size are cut off by setBytes.
void GFXGLShaderConstBuffer::setMatrixArray(GFXShaderConstHandle* handle, const MatrixF* matrices, U32 count,
                                            GFXConstType type)
{
   if (!handle || !handle->isValid() || (type != GFXConstFloat3x4 && type != GFXConstFloat4x4) ||
       static_cast<GFXGLShaderConstHandle*>(handle)->isInstancing())
      return;
   const U32 stride = type == GFXConstFloat3x4 ? 48 : 64;
   Vector<U8> packed;
   packed.setSize(count * stride);
   for (U32 i = 0; i < count; i++)
      memcpy(packed.address() + i * stride, matrices[i].m, stride);
   setBytes(handle, packed.address(), packed.size());
}

// The shader's program must already be in use: the upload goes through glUniform calls, which act
// on the current program, and nothing on this path selects it.
void GFXGLShaderConstBuffer::activate()
{
   if (mShader)
      mShader->uploadChanged(this);
   mWasLost = false;
}

// --- GFXGLShader -------------------------------------------------------------------------------------

GFXGLShader::GFXGLShader() = default;

GFXGLShader::~GFXGLShader()
{
   // Buffers can outlive the shader. Clearing their back pointers keeps their destructors and
   // activate from reaching into freed memory.
   for (GFXShaderConstBuffer* buffer : mConstBuffers)
      static_cast<GFXGLShaderConstBuffer*>(buffer)->mShader = nullptr;
   releaseProgram();
   // Handles die with the shader, so a handle pointer must not be kept longer than the shader
   // itself.
   for (GFXGLShaderConstHandle* handle : mHandles)
      delete handle;
}

// Size in bytes of one element, packed without padding: a 3x3 matrix is 9 floats, 36 bytes.
// Offsets in the value block and the byte counts compared at upload both rest on these sizes, so
// they must match what the glUniform calls read.
U32 GFXGLShader::constTypeSize(GFXConstType type)
{
   switch (type)
   {
   case GFXConstFloat:
   case GFXConstInt:
   case GFXConstSampler:
   case GFXConstSamplerCube:
      return 4;
   case GFXConstFloat2:
   case GFXConstInt2:
      return 8;
   case GFXConstFloat3:
   case GFXConstInt3:
      return 12;
   case GFXConstFloat4:
   case GFXConstInt4:
      return 16;
   case GFXConstFloat2x2:
      return 16;
   case GFXConstFloat3x3:
      return 36;
   case GFXConstFloat3x4:
      return 48;
   case GFXConstFloat4x4:
      return 64;
   case GFXConstFloat4x3:
      // No uniform type reflects to it and the upload sends nothing of it.
      return 0;
   }
   return 0;
}

U32 GFXGLShader::constantAlignment(GFXConstType type) const
{
   return constTypeSize(type);
}

GFXShaderConstBuffer* GFXGLShader::newConstantBuffer()
{
   GFXGLShaderConstBuffer* buffer = new GFXGLShaderConstBuffer(this);
   if (GFXDevice::get())
      buffer->attachToDevice(GFXDevice::get());
   return buffer;
}

// Does not return null: an unknown name gets a handle that the shader keeps. Callers may therefore
// ask before the program is built or for a constant it lacks, and a later rebuild that has the
// constant fills in the same object.
GFXShaderConstHandle* GFXGLShader::handleByName(const String& name)
{
   for (GFXGLShaderConstHandle* handle : mHandles)
      if (handle->mName.equalsWithMode(name, 1))
         return handle;
   GFXGLShaderConstHandle* handle = new GFXGLShaderConstHandle;
   handle->mName = name;
   mHandles.push_back(handle);
   return handle;
}

void GFXGLShader::releaseProgram()
{
   GFXGLDevice* device = GFXGLDevice::current();
   // Without a device there is nothing to delete the objects through, so only the names are
   // forgotten.
   if (!device)
   {
      mProgram = mVertexShader = mFragmentShader = 0;
      return;
   }
   // The program is taken out of use first. OpenGL would otherwise put off the deletion, and the
   // device would go on recording a name that may be given to a new program.
   if (mProgram && device->currentProgram() == mProgram)
      device->applyShader(nullptr);
   if (mVertexShader)
      gGL.glDeleteShader(mVertexShader);
   if (mFragmentShader)
      gGL.glDeleteShader(mFragmentShader);
   if (mProgram)
      gGL.glDeleteProgram(mProgram);
   mProgram = mVertexShader = mFragmentShader = 0;
}

void GFXGLShader::releaseForReset()
{
   releaseProgram();
   // The mirror must not claim values that no program holds any more. Its size stays, and
   // uploadChanged does nothing while mProgram is 0.
   if (!mCurrentValues.empty())
      memset(mCurrentValues.address(), 0, mCurrentValues.size());
}

void GFXGLShader::resurrect()
{
   // A shader never built (no files yet) has nothing to rebuild.
   if (mVertexFile.fullPathString().hasNoChars() && mPixelFile.fullPathString().hasNoChars())
      return;
   recompile();
}

String GFXGLShader::describe() const
{
   return String::formatted("   Program: %i   Vertex Path: %s   Pixel Path: %s", S32(mProgram),
                            mVertexFile.fullPathString().chars(), mPixelFile.fullPathString().chars());
}

// Starts out as a copy of the text and expands it in place. On failure, failed names the file to
// report, and out must not be used.
bool GFXGLShader::expandIncludes(const Korvex::Path& path, const String& text, String& out)
{
   out = text;
   String failed;
   switch (GFXShaderSource::expandText(path, out, failed))
   {
   case GFXShaderSource::Expanded:
      return true;
   case GFXShaderSource::MalformedInclude:
      Con::errorPrintf("GFXGLShader::_handleIncludes - Malformed include in '%s'.", failed.chars());
      return false;
   default:
      reportIncludeFailure(failed);
      return false;
   }
}

bool GFXGLShader::buildStage(const Korvex::Path& path, bool vertexStage, const Vector<GFXShaderMacro>& macros)
{
   // The name is stored and attached before anything can fail, so that init can clean up after any
   // early return here by calling releaseProgram.
   GLuint shader = gGL.glCreateShader(vertexStage ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
   (vertexStage ? mVertexShader : mFragmentShader) = shader;
   gGL.glAttachShader(mProgram, shader);

   const String& fullPath = path.fullPathString();
   String fileText;
   if (!readText(path, fileText))
   {
      Con::errorPrintf("GFXGLShader::initShader - failed to open shader '%s'.", fullPath.chars());
      if (reportErrors)
         Con::errorPrintf("GFXGLShader::initShader - Failed to open shader file '%s'.", fullPath.chars());
      return false;
   }
   String body;
   if (!expandIncludes(path, fileText, body))
      return false;

   // The order matters: version line, macros, then the file's text, which may test those macros
   // from its first line on.
   Vector<String> texts;
   texts.push_back(String(kVersionPrologue));
   for (const GFXShaderMacro& macro : macros)
      texts.push_back(String::formatted("#define %s %s\n", macro.name.chars(), macro.value.chars()));
   texts.push_back(body);
   // These pointers lead into the strings of texts, which must not change until glShaderSource has
   // copied them.
   Vector<const char*> pointers;
   for (const String& text : texts)
      pointers.push_back(text.chars());
   // A null length array tells OpenGL that each string ends at its terminating zero.
   gGL.glShaderSource(shader, pointers.size(), pointers.address(), nullptr);
   gGL.glCompileShader(shader);

   GLint status = 0;
   gGL.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
   if (!status)
   {
      // The whole source as the compiler saw it, for whoever reads the error.
      String all;
      for (const String& text : texts)
         all += text;
      FileStream stream;
      if (stream.openPath("shaderError.log", Korvex::FS::File::Write))
      {
         stream.writeBytes(all.byteLength(), all.chars());
         stream.closeFile();
      }
   }
   GLint logLength = 0;
   gGL.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
   // The length includes the terminating zero, so 1 means an empty log. Longer logs are cut to the
   // size of the local array.
   if (logLength > 1)
   {
      char log[4096];
      gGL.glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
      if (!status && reportErrors)
      {
         Con::errorPrintf("GFXGLShader::initShader - Error compiling shader!");
         Con::errorPrintf("Program %s: %s", fullPath.chars(), log);
      }
      else if (status && reportWarnings)
         Con::warnPrintf("Program %s: %s", fullPath.chars(), log);
   }
   return status != 0;
}

// Builds the program from scratch and returns whether it can be used. The old program is released
// first, so a failed build leaves the shader with none rather than with the previous one.
// Reflection has to precede the handle binding, which reads mConstants, and the buffers come last
// because they copy the block that the binding sizes.
bool GFXGLShader::init()
{
   const String& vertexPath = mVertexFile.fullPathString();
   const String& pixelPath = mPixelFile.fullPathString();
   if (vertexPath.hasNoChars() && pixelPath.hasNoChars())
      return false;
   releaseProgram();
   mProgram = gGL.glCreateProgram();

   Vector<GFXShaderMacro> macros = mMacros;
   for (const GFXShaderMacro& macro : globalMacros())
      macros.push_back(macro);
   const U32 major = U32(mPixelVersion);
   // The factor is slightly above 10 because the cast truncates. For 1.4 the float remainder is
   // about 0.39999998; times 10 it would end just under 4 and give 3, times 10.01 it gives 4, and
   // the macro becomes 14.
   const U32 minor = U32((mPixelVersion - F32(major)) * 10.01f);
   macros.push_back(GFXShaderMacro("KORVEX_SM", String::formatted("%u", major * 10 + minor)));
   // Must stay the last macro: its name is swapped in place before the pixel stage is built, so
   // each stage sees just its own define.
   macros.push_back(GFXShaderMacro("KORVEX_VERTEX_SHADER", String()));

   // Both stages are built, so that a failed vertex stage does not hide the fragment stage's errors.
   const bool vertexBuilt = vertexPath.hasNoChars() || buildStage(mVertexFile, true, macros);
   macros.last().name = "KORVEX_PIXEL_SHADER";
   const bool pixelBuilt = pixelPath.hasNoChars() || buildStage(mPixelFile, false, macros);
   if (!vertexBuilt || !pixelBuilt)
   {
      // An unlinked program must not be mistaken for a usable one.
      releaseProgram();
      return false;
   }

   mVertexFormat.resolveDecl();
   mInstancingFormat.resolveDecl();

   // Attribute and output locations take effect at the next link, so they must be set before
   // glLinkProgram. Names the shader does not use do no harm.
   for (const AttributeBinding& attribute : kAttributes)
      gGL.glBindAttribLocation(mProgram, attribute.location, attribute.name);
   // Two colour outputs get fixed locations rather than whatever order the driver picks.
   gGL.glBindFragDataLocation(mProgram, 0, "OUT_col");
   gGL.glBindFragDataLocation(mProgram, 1, "OUT_col1");
   gGL.glLinkProgram(mProgram);

   GLint linked = 0;
   gGL.glGetProgramiv(mProgram, GL_LINK_STATUS, &linked);
   GLint logLength = 0;
   gGL.glGetProgramiv(mProgram, GL_INFO_LOG_LENGTH, &logLength);
   if (logLength > 1)
   {
      char log[4096];
      gGL.glGetProgramInfoLog(mProgram, sizeof(log), nullptr, log);
      if (!linked && reportErrors)
      {
         Con::errorPrintf("GFXGLShader::init - Error linking shader!");
         Con::errorPrintf("Program %s / %s: %s", vertexPath.chars(), pixelPath.chars(), log);
      }
      else if (linked && reportWarnings)
         Con::warnPrintf("Program %s / %s: %s", vertexPath.chars(), pixelPath.chars(), log);
   }
   // The linked program no longer needs the stage objects. OpenGL frees them together with the
   // program they are attached to, and zeroing the names keeps releaseProgram from deleting them a
   // second time.
   if (mVertexShader)
      gGL.glDeleteShader(mVertexShader);
   if (mFragmentShader)
      gGL.glDeleteShader(mFragmentShader);
   mVertexShader = mFragmentShader = 0;
   if (!linked)
   {
      Con::errorPrintf("Warning: failed to link");
      gGL.glDeleteProgram(mProgram);
      mProgram = 0;
      return false;
   }

   reflectUniforms();
   bindUniformHandles();
   // Old buffer contents follow the previous layout, so they are replaced, not carried over.
   // mWasLost stays set until the next activate and marks that the constants have to be set again.
   for (GFXShaderConstBuffer* buffer : mConstBuffers)
   {
      static_cast<GFXGLShaderConstBuffer*>(buffer)->mValues = mCurrentValues;
      static_cast<GFXGLShaderConstBuffer*>(buffer)->mWasLost = true;
   }
   return true;
}

// Lists the program's active uniforms in mConstants. Uniforms of a type typeToConst does not know
// are left out, so they get no valid handle.
void GFXGLShader::reflectUniforms()
{
   mConstants.clear();
   GLint count = 0, maxLength = 0;
   gGL.glGetProgramiv(mProgram, GL_ACTIVE_UNIFORMS, &count);
   gGL.glGetProgramiv(mProgram, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
   if (maxLength <= 0)
      return;
   Vector<char> name(maxLength + 1);
   for (GLint i = 0; i < count; i++)
   {
      GLint size = 0;
      GLenum type = 0;
      gGL.glGetActiveUniform(mProgram, i, maxLength, nullptr, &size, &type, name.address());
      GFXConstType kind;
      if (!typeToConst(type, kind))
         continue;
      // OpenGL reports an array by its first element: a float array of 4 arrives as weights[0]
      // with size 4 and is recorded as $weights with arraySize 4.
      char* bracket = strchr(name.address(), '[');
      if (bracket)
         *bracket = 0;
      GFXShaderConstDesc desc;
      desc.name = String("$") + name.address();
      desc.constType = kind;
      desc.arraySize = U32(size);
      mConstants.push_back(desc);
   }
}

// Lays out the value block and points the handles at it. All handles are invalidated first, so
// those whose constant vanished in the rebuild are ignored by the setters. Offsets run on without
// padding: a 4x4 matrix, a float3 and a float array of 4 get offsets 0, 64 and 76, for a total of
// 92 bytes.
void GFXGLShader::bindUniformHandles()
{
   for (GFXGLShaderConstHandle* handle : mHandles)
   {
      handle->mValid = false;
      handle->mInstancing = false;
   }
   mActiveHandles.clear();
   U32 total = 0;
   for (const GFXShaderConstDesc& desc : mConstants)
   {
      GFXGLShaderConstHandle* handle = static_cast<GFXGLShaderConstHandle*>(handleByName(desc.name));
      handle->mName = desc.name;
      handle->mType = desc.constType;
      handle->mArraySize = desc.arraySize;
      // The leading $ belongs to the engine's name only; GLSL does not know it.
      handle->mLocation = gGL.glGetUniformLocation(mProgram, desc.name.chars() + 1);
      // A sampler's texture unit is its index in mSamplerNames; -1 marks one that is not listed.
      handle->mSamplerNumber = -1;
      if (desc.constType == GFXConstSampler || desc.constType == GFXConstSamplerCube)
         for (U32 i = 0; i < mSamplerNames.size(); i++)
            if (mSamplerNames[i] == desc.name)
               handle->mSamplerNumber = S32(i);
      handle->mSize = constTypeSize(desc.constType) * desc.arraySize;
      handle->mOffset = total;
      handle->mValid = true;
      total += handle->mSize;
      mActiveHandles.push_back(handle);
   }
   mCurrentValues.setSize(total);
   // Uniforms without an initializer are zero after linking, so a zeroed block matches them.
   if (total)
      memset(mCurrentValues.address(), 0, total);

   GFXGLDevice* device = GFXGLDevice::current();
   // glUniform1i below acts on the program in use, so this one has to be selected first.
   gGL.glUseProgram(mProgram);
   for (GFXGLShaderConstHandle* handle : mActiveHandles)
   {
      if (handle->mType != GFXConstSampler && handle->mType != GFXConstSamplerCube)
         continue;
      // A sampler not in the name list keeps its default unit: -1 is not a unit to send.
      if (handle->mSamplerNumber >= 0)
         gGL.glUniform1i(handle->mLocation, handle->mSamplerNumber);
      // Storing the number in the mirror, even -1, means that buffers copied from it see no
      // difference and do not send the sampler again.
      memcpy(mCurrentValues.address() + handle->mOffset, &handle->mSamplerNumber, 4);
   }
   bindInstancingHandles();
   // The device no longer knows which program is in use.
   if (device)
      device->forgetProgram();
}

// Gives each semantic of the instancing format a handle into the instance record. It must run
// after the uniforms are bound, since it takes over handles of the same name and removes them from
// mActiveHandles, which keeps uploadChanged away from their new offsets. The a-- after an erase
// may wrap at 0, and the loop's a++ brings it back.
void GFXGLShader::bindInstancingHandles()
{
   U32 offset = 0;
   const U32 count = mInstancingFormat.elementCount();
   for (U32 i = 0; i < count;)
   {
      const GFXVertElement& first = mInstancingFormat.element(i);
      U32 bytes = 0;
      U32 end = i;
      // Neighbouring elements with the same semantic form one constant: four elements of 16 bytes
      // add up to 64 and become a 4x4 matrix. Any other total is treated as a float4.
      while (end < count && mInstancingFormat.element(end).semantic == first.semantic)
         bytes += mInstancingFormat.element(end++).sizeInBytes();
      GFXGLShaderConstHandle* handle =
          static_cast<GFXGLShaderConstHandle*>(handleByName(String("$") + first.semantic));
      handle->mName = String("$") + first.semantic;
      handle->mType = bytes == 64 ? GFXConstFloat4x4 : GFXConstFloat4;
      handle->mArraySize = 1;
      handle->mLocation = -1;
      handle->mSamplerNumber = -1;
      handle->mOffset = offset;
      handle->mSize = bytes;
      handle->mValid = true;
      handle->mInstancing = true;
      // A uniform of the same name gives way: the value is per instance now.
      for (U32 a = 0; a < mActiveHandles.size(); a++)
         if (mActiveHandles[a] == handle)
            mActiveHandles.erase(a--);
      // Offsets advance over the whole group, so the record follows the element order of the
      // format with no gaps.
      offset += bytes;
      i = end;
   }
}

// Sends the constants in which the buffer differs from the mirror and updates the mirror as it
// goes. An array is sent whole even if one element changed.
void GFXGLShader::uploadChanged(GFXGLShaderConstBuffer* buffer)
{
   // A buffer of another size does not fit the present layout, and the offsets below would run
   // past its end.
   if (!mProgram || buffer->mValues.size() != mCurrentValues.size())
      return;
   for (GFXGLShaderConstHandle* handle : mActiveHandles)
   {
      U8* current = mCurrentValues.address() + handle->mOffset;
      const U8* wanted = buffer->mValues.address() + handle->mOffset;
      if (sameBytes(current, wanted, handle->mSize))
         continue;
      memcpy(current, wanted, handle->mSize);
      const GLint location = handle->mLocation;
      const GLint count = GLint(handle->mArraySize);
      const F32* floats = reinterpret_cast<const F32*>(current);
      const GLint* ints = reinterpret_cast<const GLint*>(current);
      switch (handle->mType)
      {
      case GFXConstFloat:
         gGL.glUniform1fv(location, count, floats);
         break;
      case GFXConstFloat2:
         gGL.glUniform2fv(location, count, floats);
         break;
      case GFXConstFloat3:
         gGL.glUniform3fv(location, count, floats);
         break;
      case GFXConstFloat4:
         gGL.glUniform4fv(location, count, floats);
         break;
      case GFXConstInt:
      case GFXConstSampler:
      case GFXConstSamplerCube:
         gGL.glUniform1iv(location, count, ints);
         break;
      case GFXConstInt2:
         gGL.glUniform2iv(location, count, ints);
         break;
      case GFXConstInt3:
         gGL.glUniform3iv(location, count, ints);
         break;
      case GFXConstInt4:
         gGL.glUniform4iv(location, count, ints);
         break;
      case GFXConstFloat2x2:
         // The matrices are stored by rows while GLSL keeps columns; GL_TRUE has OpenGL transpose
         // them on the way in.
         gGL.glUniformMatrix2fv(location, count, GL_TRUE, floats);
         break;
      case GFXConstFloat3x3:
         gGL.glUniformMatrix3fv(location, count, GL_TRUE, floats);
         break;
      case GFXConstFloat3x4:
         // Reads 12 floats for each matrix, the three rows of four that setMatrix stored.
         gGL.glUniformMatrix4x3fv(location, count, GL_TRUE, floats);
         break;
      case GFXConstFloat4x4:
         gGL.glUniformMatrix4fv(location, count, GL_TRUE, floats);
         break;
      case GFXConstFloat4x3:
         break;
      }
   }
}
