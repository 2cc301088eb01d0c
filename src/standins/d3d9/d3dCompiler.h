#pragma once

// The shader compiler the Direct3D 9 back-end calls, kept small: D3DCompile expands includes
// through the caller's include handler, checks the HLSL with glslang's HLSL front end (Direct3D 9
// mode) when glslangValidator is installed, and builds a token stream of the profile's version, a
// constant table made from the "register(...)" declarations of the text, and the end token. No
// instruction is generated: the stand-in device records draws and never runs a shader.
//
// The constant table is the comment "CTAB" the back-end reads: a 28-byte header (size, creator
// offset, version, constant count, constant-info offset, flags, target offset), 20-byte
// constant-info records (name offset, register set, register index, register count, reserved,
// type-info offset, default-value offset) and 16-byte type infos (class, type, rows, columns,
// elements, struct members, member-info offset); offsets count from the header's start.

#include "d3d9.h"

#include <cstddef>
#include <vector>

/// A byte array handed between the compiler and its caller.
class ID3DBlob : public D3D9Object
{
public:
   explicit ID3DBlob(std::size_t size) : mBytes(size, 0) {}
   void* GetBufferPointer() { return mBytes.data(); }
   std::size_t GetBufferSize() const { return mBytes.size(); }

private:
   std::vector<std::uint8_t> mBytes;
};

HRESULT D3DCreateBlob(std::size_t size, ID3DBlob** blob);

enum D3D_INCLUDE_TYPE : DWORD
{
   D3D_INCLUDE_LOCAL = 0,
   D3D_INCLUDE_SYSTEM = 1,
};

/// The caller's source of include files: Open hands out the text, Close takes it back.
class ID3DInclude
{
public:
   virtual HRESULT Open(D3D_INCLUDE_TYPE type, const char* fileName, const void* parentData,
                        const void** data, UINT* bytes) = 0;
   virtual HRESULT Close(const void* data) = 0;

protected:
   ~ID3DInclude() = default;
};

struct D3D_SHADER_MACRO
{
   const char* Name;
   const char* Definition;
};

/// Register sets, classes and types of the constant table.
enum D3D9RegisterSet : std::uint16_t
{
   D3D9RS_BOOL = 0,
   D3D9RS_INT4 = 1,
   D3D9RS_FLOAT4 = 2,
   D3D9RS_SAMPLER = 3,
};

enum D3D9ParamClass : std::uint16_t
{
   D3D9PC_SCALAR = 0,
   D3D9PC_VECTOR = 1,
   D3D9PC_MATRIX_ROWS = 2,
   D3D9PC_MATRIX_COLUMNS = 3,
   D3D9PC_OBJECT = 4,
   D3D9PC_STRUCT = 5,
};

enum D3D9ParamType : std::uint16_t
{
   D3D9PT_VOID = 0,
   D3D9PT_BOOL = 1,
   D3D9PT_INT = 2,
   D3D9PT_FLOAT = 3,
   D3D9PT_SAMPLER = 10,
   D3D9PT_SAMPLER1D = 11,
   D3D9PT_SAMPLER2D = 12,
   D3D9PT_SAMPLER3D = 13,
   D3D9PT_SAMPLERCUBE = 14,
};

/// The "CTAB" FourCC of the constant-table comment.
constexpr DWORD D3D9_CTAB_FOURCC = d3dFourCC('C', 'T', 'A', 'B');

/// Compiles one stage for a profile ("vs_1_1" ... "vs_3_0", "ps_1_4" ... "ps_3_0", "ps_2_a",
/// "ps_2_b"). E_FAIL with the messages in 'errors' when an include cannot be opened, the profile is
/// unknown or glslang refuses the text; warnings come back in 'errors' with S_OK.
HRESULT D3DCompile(const void* source, std::size_t sourceSize, const char* sourceName,
                   const D3D_SHADER_MACRO* defines, ID3DInclude* include, const char* entryPoint,
                   const char* target, UINT flags1, UINT flags2, ID3DBlob** code, ID3DBlob** errors);

/// A listing of the stream's version and constant table, one line each, deterministic.
HRESULT D3DDisassemble(const void* code, std::size_t size, UINT flags, const char* comments,
                       ID3DBlob** disassembly);

/// The name and the description of a result code, for messages.
const char* d3dErrorName(HRESULT hr);
const char* d3dErrorDescription(HRESULT hr);

namespace D3D9Standin
{
/// Whether D3DCompile checks texts with glslang (true by default; it does only when
/// glslangValidator is found on the PATH). Each call logs "D3DCompile <source name> <target>" and
/// " NAME=VALUE" for each macro.
void setValidateWithGlslang(bool validate);
/// Whether glslangValidator was found.
bool glslangAvailable();
} // namespace D3D9Standin
