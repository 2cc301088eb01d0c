#include "d3dCompiler.h"
#include "d3d9Control.h"
#include "support/outsideReaders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
/// Include files from memory; records the opens and closes.
class MemoryInclude : public ID3DInclude
{
public:
   // Open hands out pointers into these strings and Close recognises a file by the same pointer,
   // so the contents must not change while a compile is running.
   std::map<std::string, std::string> files;
   std::vector<std::string> events;

   HRESULT Open(D3D_INCLUDE_TYPE, const char* fileName, const void*, const void** data, UINT* bytes) override
   {
      auto found = files.find(fileName);
      // Recorded before the lookup result is tested, so that a failed open shows up in the events
      // as well.
      events.push_back(std::string("open ") + fileName);
      if (found == files.end())
         return E_FAIL;
      *data = found->second.c_str();
      *bytes = UINT(found->second.size());
      return S_OK;
   }
   HRESULT Close(const void* data) override
   {
      // Close receives only the data pointer, not a name, so the file is found by comparing
      // addresses rather than contents. A pointer that Open never gave out records nothing and
      // leaves an open without its close.
      for (auto& file : files)
         if (file.second.c_str() == data)
            events.push_back("close " + file.first);
      return S_OK;
   }
};

// One constant as the compiled table describes it. Both readTable and the expected values fill it
// by position, so a change in member order has to be made in all of them.
struct TableEntry
{
   std::string name;
   unsigned set, index, count, paramClass, type, rows, columns, elements;
};

// Copies the bytes instead of casting the pointer, so the offset need not be aligned. The value is
// read in the byte order of the machine.
std::uint32_t word(const std::uint8_t* bytes, std::size_t at)
{
   std::uint32_t value;
   std::memcpy(&value, bytes + at, 4);
   return value;
}

std::uint16_t half(const std::uint8_t* bytes, std::size_t at)
{
   std::uint16_t value;
   std::memcpy(&value, bytes + at, 2);
   return value;
}

/// The version token and the constant table of compiled code, read independently of the engine.
std::vector<TableEntry> readTable(ID3DBlob* code, DWORD& version)
{
   // The stream starts with the version at byte 0, the comment token at 4, the table's tag at 8
   // and the table itself at 12. The checks are EXPECTs because the function returns a value, so
   // after a mismatch reading simply goes on.
   const std::uint8_t* bytes = static_cast<const std::uint8_t*>(code->GetBufferPointer());
   version = word(bytes, 0);
   const DWORD comment = word(bytes, 4);
   EXPECT_EQ(comment & 0xFFFF, DWORD(D3DSIO_COMMENT));
   EXPECT_EQ(word(bytes, 8), D3D9_CTAB_FOURCC);
   // Bits 16 to 30 hold the comment length in 4-byte words, counting the tag. The end token must
   // therefore follow directly, after the two leading tokens and that many words.
   const std::size_t length = (comment >> 16) & 0x7FFF;
   EXPECT_EQ(word(bytes, 4 + 4 + length * 4), DWORD(D3DSIO_END));
   const std::uint8_t* table = bytes + 12;
   EXPECT_EQ(word(table, 0), 28u);
   std::vector<TableEntry> entries;
   // The table header holds the number of constants at byte 12 and the offset of the first record
   // at 16; records are 20 bytes apart. Offsets count from the start of the table, not of the
   // code.
   for (std::uint32_t i = 0; i < word(table, 12); ++i)
   {
      const std::uint8_t* info = table + word(table, 16) + i * 20;
      const std::uint8_t* type = table + word(info, 12);
      // A record holds the name offset at 0, then register set, index and count as 16-bit values,
      // and the type offset at 12. The type begins with class, type, rows, columns and elements, 2
      // bytes each.
      entries.push_back({reinterpret_cast<const char*>(table + word(info, 0)), half(info, 4), half(info, 6),
                         half(info, 8), half(type, 0), half(type, 2), half(type, 4), half(type, 6),
                         half(type, 8)});
   }
   return entries;
}

// Fixes the source name as test.hlsl and the entry point as main, which the tests rely on when
// they look for positions in errors. The caller owns the code blob; the error blob is released
// here, and errors stays unchanged if the compiler returned none.
HRESULT compile(const std::string& text, const char* target, ID3DInclude* include, ID3DBlob** code,
                std::string* errors = nullptr, const D3D_SHADER_MACRO* macros = nullptr)
{
   ID3DBlob* errorBlob = nullptr;
   const HRESULT hr = D3DCompile(text.data(), text.size(), "test.hlsl", macros, include, "main", target, 0, 0,
                                 code, &errorBlob);
   if (errorBlob)
   {
      if (errors)
         *errors = static_cast<const char*>(errorBlob->GetBufferPointer());
      errorBlob->Release();
   }
   return hr;
}

class D3DCompileTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      D3D9Standin::resetAll();
      mLive = D3D9Standin::liveObjects();
   }
   void TearDown() override
   {
      // The switch outlives a single test, so it goes back on for those that need validation, such
      // as the type error test.
      D3D9Standin::setValidateWithGlslang(true);
      EXPECT_EQ(D3D9Standin::liveObjects(), mLive);
   }
   UINT mLive = 0;
};
} // namespace

TEST_F(D3DCompileTest, RegisterDeclarationsBecomeTheConstantTable)
{
   // Covers the forms a declaration can take: row and column order, an array, integers, samplers,
   // a uniform parameter of main, upper-case register letters, and a commented-out line that must
   // add no entry.
   const std::string text = "row_major float4x4 foo : register(c8);\n"
                            "float4x3 bones[2] : register(c20);\n"
                            "int2 counts : register(i0);\n"
                            "sampler2D diffuseMap : register(S1);\n"
                            "samplerCUBE cubeMap : register(s3);\n"
                            "// float4 commented : register(c99);\n"
                            "float4 main(float4 p : POSITION, uniform float3 eye : register(C4)) : POSITION\n"
                            "{\n"
                            "   return mul(foo, p) + float4(eye, counts.x) + tex2D(diffuseMap, p.xy) +\n"
                            "          texCUBE(cubeMap, p.xyz) + float4(mul(p, bones[1]), 0);\n"
                            "}\n";
   ID3DBlob* code = nullptr;
   std::string errors;
   ASSERT_EQ(compile(text, "vs_3_0", nullptr, &code, &errors), S_OK) << errors;
   DWORD version = 0;
   const std::vector<TableEntry> entries = readTable(code, version);
   EXPECT_EQ(version, d3dVertexShaderVersion(3, 0));
   // Has to stop the test on a mismatch, because the loop below indexes expected by the number of
   // entries found.
   ASSERT_EQ(entries.size(), 6u);
   // Name, set, register, count, class, type, rows, columns, elements.
   const TableEntry expected[] = {
       {"foo", D3D9RS_FLOAT4, 8, 4, D3D9PC_MATRIX_ROWS, D3D9PT_FLOAT, 4, 4, 1},
       {"bones", D3D9RS_FLOAT4, 20, 6, D3D9PC_MATRIX_COLUMNS, D3D9PT_FLOAT, 4, 3, 2},
       {"counts", D3D9RS_INT4, 0, 1, D3D9PC_VECTOR, D3D9PT_INT, 1, 2, 1},
       {"diffuseMap", D3D9RS_SAMPLER, 1, 1, D3D9PC_OBJECT, D3D9PT_SAMPLER2D, 1, 1, 1},
       {"cubeMap", D3D9RS_SAMPLER, 3, 1, D3D9PC_OBJECT, D3D9PT_SAMPLERCUBE, 1, 1, 1},
       {"eye", D3D9RS_FLOAT4, 4, 1, D3D9PC_VECTOR, D3D9PT_FLOAT, 1, 3, 1},
   };
   // Register counts follow the matrix order: foo takes 4 rows, while each float4x3 in bones takes
   // 3 columns, so its two elements need 6. A vector such as counts fills one register with 1 row
   // and 2 columns.
   for (std::size_t i = 0; i < entries.size(); ++i)
   {
      SCOPED_TRACE(expected[i].name);
      EXPECT_EQ(entries[i].name, expected[i].name);
      EXPECT_EQ(entries[i].set, expected[i].set);
      EXPECT_EQ(entries[i].index, expected[i].index);
      EXPECT_EQ(entries[i].count, expected[i].count);
      EXPECT_EQ(entries[i].paramClass, expected[i].paramClass);
      EXPECT_EQ(entries[i].type, expected[i].type);
      EXPECT_EQ(entries[i].rows, expected[i].rows);
      EXPECT_EQ(entries[i].columns, expected[i].columns);
      EXPECT_EQ(entries[i].elements, expected[i].elements);
   }

   // Only the name, the register and the profile are looked for, so the layout of the listing may
   // change freely.
   ID3DBlob* listing = nullptr;
   ASSERT_EQ(D3DDisassemble(code->GetBufferPointer(), code->GetBufferSize(), 0, nullptr, &listing), S_OK);
   const std::string text1 = static_cast<const char*>(listing->GetBufferPointer());
   EXPECT_NE(text1.find("foo"), std::string::npos);
   EXPECT_NE(text1.find("c8"), std::string::npos);
   EXPECT_NE(text1.find("vs_3_0"), std::string::npos);
   listing->Release();
   code->Release();
}

TEST_F(D3DCompileTest, ProfilesGiveTheirVersionTokens)
{
   // The same small text is compiled for every profile, so only the target name decides the
   // outcome. A version of 0 in the table marks a target that must be refused; both ps_2_a and
   // ps_2_b map to 2.1.
   D3D9Standin::setValidateWithGlslang(false);
   const struct
   {
      const char* target;
      DWORD version;
   } cases[] = {
       {"vs_1_1", d3dVertexShaderVersion(1, 1)},
       {"vs_2_0", d3dVertexShaderVersion(2, 0)},
       {"ps_1_4", d3dShaderVersion(1, 4)},
       {"ps_2_a", d3dShaderVersion(2, 1)},
       {"ps_2_b", d3dShaderVersion(2, 1)},
       {"ps_3_0", d3dShaderVersion(3, 0)},
       {"vs_2_b", 0},
       {"ps_4_0", 0},
       {"xx_2_0", 0},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.target);
      ID3DBlob* code = nullptr;
      std::string errors;
      const HRESULT hr = compile("float4 main() : COLOR { return 0; }\n", c.target, nullptr, &code, &errors);
      if (c.version == 0)
      {
         EXPECT_EQ(hr, E_FAIL);
         EXPECT_NE(errors.find("invalid target"), std::string::npos);
         // A refused target leaves no code behind, so there is nothing to read or release and the
         // loop moves on.
         EXPECT_EQ(code, nullptr);
         continue;
      }
      ASSERT_EQ(hr, S_OK);
      EXPECT_EQ(*static_cast<const DWORD*>(code->GetBufferPointer()), c.version);
      code->Release();
   }
}

TEST_F(D3DCompileTest, IncludesExpandThroughTheHandler)
{
   // These texts only declare constants and have no main function, so validation has to be off.
   D3D9Standin::setValidateWithGlslang(false);
   MemoryInclude include;
   // The nested include stands before the file's own declaration, so innerValue comes ahead of
   // outerValue in the table.
   include.files["outer.h"] = "#include \"inner.h\"\nfloat4 outerValue : register(c1);\n";
   include.files["inner.h"] = "float4 innerValue : register(c2);\n";
   include.files["empty.h"] = "";
   const struct
   {
      const char* name;
      std::string text;
      HRESULT result;
      std::vector<std::string> events;
      std::vector<std::string> constants;
   } cases[] = {
       {"nested",
        "#include \"outer.h\"\nfloat4 own : register(c0);\n",
        S_OK,
        {"open outer.h", "open inner.h", "close inner.h", "close outer.h"},
        {"innerValue", "outerValue", "own"}},
       {"empty then another",
        "#include \"empty.h\"\n#include <inner.h>\n",
        S_OK,
        {"open empty.h", "close empty.h", "open inner.h", "close inner.h"},
        {"innerValue"}},
       {"missing", "float4 a : register(c0);\n  #include \"missing.h\"\n", E_FAIL, {"open missing.h"}, {}},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      // All cases share one handler, so events of the previous case would otherwise spoil the
      // comparison. Successful opens close in reverse order, inner before outer, and a failed open
      // has no close.
      include.events.clear();
      ID3DBlob* code = nullptr;
      std::string errors;
      EXPECT_EQ(compile(c.text, "ps_3_0", &include, &code, &errors), c.result);
      EXPECT_EQ(include.events, c.events);
      if (c.result != S_OK)
      {
         // The include stands on the second line of the main text, and the error has to name that
         // position as well as the file.
         EXPECT_NE(errors.find("test.hlsl(2)"), std::string::npos) << errors;
         EXPECT_NE(errors.find("missing.h"), std::string::npos) << errors;
         continue;
      }
      DWORD version;
      std::vector<std::string> names;
      for (const TableEntry& entry : readTable(code, version))
         names.push_back(entry.name);
      EXPECT_EQ(names, c.constants);
      code->Release();
   }
}

TEST_F(D3DCompileTest, AnIncludeCycleStopsAtTheDepthLimit)
{
   D3D9Standin::setValidateWithGlslang(false);
   MemoryInclude include;
   // The file includes itself, so only a limit on depth can end the expansion.
   include.files["self.h"] = "#include \"self.h\"\n";
   ID3DBlob* code = nullptr;
   std::string errors;
   EXPECT_EQ(compile("#include \"self.h\"\n", "vs_2_0", &include, &code, &errors), E_FAIL);
   EXPECT_EQ(code, nullptr);
   // Every open was closed again.
   std::size_t opens = 0, closes = 0;
   // Events begin with either "open" or "close", so whatever is not an open counts as a close.
   for (const std::string& event : include.events)
      (event.compare(0, 4, "open") == 0 ? opens : closes)++;
   // Nesting stops after 32 opens, and the failure still has to unwind through every level and
   // close each one.
   EXPECT_EQ(opens, 32u);
   EXPECT_EQ(closes, opens);
}

TEST_F(D3DCompileTest, GlslangRefusesATypeErrorWithItsLine)
{
   // The errors checked here come from glslang itself, so the test depends on that tool being
   // present.
   VL2_REQUIRE_PEER(D3D9Standin::glslangAvailable(), "glslangValidator (glslang-tools)");
   const std::string text = "#line 1 \"shaders/bad_P.hlsl\"\n"
                            "float4 main(float2 uv : TEXCOORD0) : COLOR0\n"
                            "{\n"
                            "   float3 colour = float3(1, 0, 0);\n"
                            "   return colour + undefinedThing;\n"
                            "}\n";
   ID3DBlob* code = nullptr;
   std::string errors;
   EXPECT_EQ(compile(text, "ps_2_0", nullptr, &code, &errors), E_FAIL);
   EXPECT_EQ(code, nullptr);
   EXPECT_NE(errors.find("shaders/bad_P.hlsl:4"), std::string::npos) << errors;
   EXPECT_NE(errors.find("undefinedThing"), std::string::npos) << errors;

   // A macro the text needs arrives as a definition.
   const D3D_SHADER_MACRO macros[] = {{"KORVEX_SM", "30"}, {"EXTRA", ""}, {nullptr, nullptr}};
   // The function exists only if both macros arrive: one with a value to compare, the other
   // defined but empty. The macro list ends at the entry with a null name.
   const std::string guarded = "#if KORVEX_SM >= 30 && defined(EXTRA)\n"
                               "float4 main() : COLOR0 { return 1; }\n"
                               "#endif\n";
   ASSERT_EQ(compile(guarded, "ps_3_0", nullptr, &code, &errors, macros), S_OK) << errors;
   code->Release();
}

TEST_F(D3DCompileTest, DeviceMakesShadersOnlyFromWellFormedCode)
{
   // The text compiled below has no main function, which validation would object to.
   D3D9Standin::setValidateWithGlslang(false);
   D3D9Standin::addAdapter(D3D9Standin::AdapterConfig());
   IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
   D3DPRESENT_PARAMETERS params;
   params.BackBufferWidth = 4;
   params.BackBufferHeight = 4;
   params.BackBufferFormat = D3DFMT_A8R8G8B8;
   params.Windowed = 1;
   IDirect3DDevice9* device = nullptr;
   ASSERT_EQ(
       d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
       D3D_OK);

   ID3DBlob* code = nullptr;
   ASSERT_EQ(compile("float4 c : register(c0);\n", "vs_2_0", nullptr, &code), S_OK);
   // The tokens point into the blob, so the blob must be kept until the last shader has been made
   // from them.
   const DWORD* tokens = static_cast<const DWORD*>(code->GetBufferPointer());
   IDirect3DVertexShader9* vertex = nullptr;
   IDirect3DPixelShader9* pixel = nullptr;
   EXPECT_EQ(device->CreateVertexShader(tokens, &vertex), D3D_OK);
   ASSERT_NE(vertex, nullptr);
   // Vertex code is no pixel shader; a stream whose comment runs past its end is refused.
   EXPECT_EQ(device->CreatePixelShader(tokens, &pixel), D3DERR_INVALIDCALL);
   // The comment claims 0x7FFF words, so the end token at index 3 lies inside it and does not
   // count as the end.
   const DWORD broken[] = {d3dVertexShaderVersion(2, 0), D3DSIO_COMMENT | (0x7FFFu << 16), 0, D3DSIO_END};
   // CreateVertexShader receives only a pointer and no length. The zeros give it a long stretch of
   // owned memory to read in which no end token appears.
   std::vector<DWORD> padded(broken, broken + 4);
   padded.resize((1u << 20) + 8, 0);
   IDirect3DVertexShader9* refused = nullptr;
   EXPECT_EQ(device->CreateVertexShader(padded.data(), &refused), D3DERR_INVALIDCALL);
   EXPECT_EQ(refused, nullptr);
   // Zero left means that the test held the only reference; the fixture's count of live objects
   // then covers the blob, the device and Direct3D.
   EXPECT_EQ(vertex->Release(), 0u);
   code->Release();
   device->Release();
   d3d->Release();
}
