/*
 * Checks the plain data types that describe render states, samplers, shader macros and video
 * modes, and how their values turn into text and back. Render-state descriptions are hashed and
 * compared as raw bytes, so some tests dirty the memory first to show that copying settles the
 * padding as well. Where many values need the same check, a local Case table drives one loop, and
 * the failure message names the row. The last test reads the engine's type record for GFXVideoMode
 * and holds it against the C++ struct.
 */
#include "gfx/gfxStructs.h"

#include "console/consoleTestSupport.h"
#include "console/dynamicTypes.h"
#include "gfx/gfxEngineTypes.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxStringEnumTranslate.h"
#include "math/mathTypes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
class GFXStructs : public testing::Test
{
protected:
   // Runs before each test, since the tests that parse and format by type id look those types up
   // in the console.
   void SetUp() override { ConsoleTest::startConsole(); }
};

/// A description whose storage held garbage before it was assigned.
GFXRenderStateDesc* assignOverGarbage(void* storage, const GFXRenderStateDesc& source)
{
   // With 0xAB in every byte, one that the copy constructor leaves unwritten shows up later,
   // padding included. Placement new builds the object in the caller's storage, so the returned
   // pointer is valid only as long as that storage and must not be deleted.
   std::memset(storage, 0xAB, sizeof(GFXRenderStateDesc));
   GFXRenderStateDesc* desc = new (storage) GFXRenderStateDesc(source);
   return desc;
}
} // namespace

TEST_F(GFXStructs, DefaultDescriptionHoldsTheDefaults)
{
   const GFXRenderStateDesc desc;
   EXPECT_EQ(desc.cullMode, GFXCullCCW);
   EXPECT_TRUE(desc.zEnable);
   EXPECT_TRUE(desc.zWriteEnable);
   EXPECT_EQ(desc.zFunc, GFXCmpLessEqual);
   EXPECT_FALSE(desc.blendEnable);
   EXPECT_EQ(desc.blendSrc, GFXBlendOne);
   EXPECT_EQ(desc.blendDest, GFXBlendZero);
   EXPECT_FALSE(desc.alphaTestEnable);
   EXPECT_EQ(desc.alphaTestFunc, GFXCmpGreaterEqual);
   EXPECT_EQ(desc.alphaTestRef, 0);
   EXPECT_TRUE(desc.colorWriteRed && desc.colorWriteGreen && desc.colorWriteBlue && desc.colorWriteAlpha);
   EXPECT_FALSE(desc.stencilEnable);
   EXPECT_EQ(desc.stencilMask, 0xFFFFFFFFu);
   EXPECT_EQ(desc.stencilWriteMask, 0xFFFFFFFFu);
   EXPECT_EQ(desc.fillMode, GFXFillSolid);
   for (const GFXSamplerDesc& sampler : desc.samplers)
   {
      EXPECT_EQ(sampler.addressModeU, GFXAddressWrap);
      EXPECT_EQ(sampler.addressModeW, GFXAddressWrap);
      EXPECT_EQ(sampler.minFilter, GFXTextureFilterLinear);
      EXPECT_EQ(sampler.maxAnisotropy, 1);
   }
   // The two bytes after fillMode are padding and stay zero.
   const U8* bytes = reinterpret_cast<const U8*>(&desc);
   // A stray value here would make two equal descriptions differ in hashKey and in memcmp,
   // although no member differs.
   EXPECT_EQ(bytes[34], 0);
   EXPECT_EQ(bytes[35], 0);
}

TEST_F(GFXStructs, HashCoversEveryByteIncludingCopiedPadding)
{
   const GFXRenderStateDesc a;
   const GFXRenderStateDesc b;
   EXPECT_EQ(a.hashKey(), b.hashKey());

   GFXRenderStateDesc wireframe;
   // fillMode is written directly and belongs to no group, yet it must still change the hash.
   wireframe.fillMode = GFXFillWireframe;
   EXPECT_NE(wireframe.hashKey(), a.hashKey());

   // Copies made over dirty memory hash like the original.
   alignas(GFXRenderStateDesc) U8 storage[sizeof(GFXRenderStateDesc)];
   GFXRenderStateDesc* copy = assignOverGarbage(storage, a);
   EXPECT_EQ(copy->hashKey(), a.hashKey());
   EXPECT_EQ(std::memcmp(copy, &a, sizeof(a)), 0);
   // The first copy tested the copy constructor; filling the live object again does the same for
   // assignment, which must write the padding too.
   std::memset(static_cast<void*>(copy), 0xCD, sizeof(GFXRenderStateDesc));
   *copy = wireframe;
   EXPECT_EQ(copy->hashKey(), wireframe.hashKey());
}

TEST_F(GFXStructs, SettersMarkTheirGroup)
{
   GFXRenderStateDesc desc;
   desc.setColorWrites(true, false, true, false);
   EXPECT_TRUE(desc.colorWriteDefined);
   EXPECT_TRUE(desc.colorWriteRed);
   EXPECT_FALSE(desc.colorWriteGreen);
   EXPECT_TRUE(desc.colorWriteBlue);
   EXPECT_FALSE(desc.colorWriteAlpha);

   // GFXCmpAlways is not the default, so it shows that setDepthTest with two arguments leaves an
   // earlier zFunc as it was.
   desc.zFunc = GFXCmpAlways;
   desc.setDepthTest(false, false);
   EXPECT_TRUE(desc.zDefined);
   EXPECT_EQ(desc.zFunc, GFXCmpAlways);

   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpMax);
   EXPECT_TRUE(desc.blendDefined && desc.blendEnable);
   EXPECT_EQ(desc.blendOp, GFXBlendOpMax);
   desc.setAlphaTest(true, GFXCmpGreater, 128);
   EXPECT_TRUE(desc.alphaDefined);
   EXPECT_EQ(desc.alphaTestRef, 128);
   desc.setCulling(GFXCullNone);
   EXPECT_TRUE(desc.cullDefined);
}

TEST_F(GFXStructs, MergeCopiesOnlyDefinedGroups)
{
   GFXRenderStateDesc destination;
   // The destination gets two defined groups, two ungrouped fields and one sampler flag, each away
   // from its default, so an unwanted copy from the default source would be seen.
   destination.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   destination.setCulling(GFXCullNone);
   destination.vertexColorEnable = true;
   destination.fillMode = GFXFillWireframe;
   destination.samplers[2].srgbSample = true;
   // Taken before the merge; the fields that should change are then edited by hand, and the byte
   // comparison proves that nothing else did.
   GFXRenderStateDesc expected = destination;

   // A default source defines no group: only the three ungrouped fields come across.
   GFXRenderStateDesc::mergeDefined(destination, GFXRenderStateDesc());
   expected.vertexColorEnable = false;
   expected.fillMode = GFXFillSolid;
   EXPECT_EQ(std::memcmp(&destination, &expected, sizeof(expected)), 0);

   GFXRenderStateDesc source;
   source.setDepthTest(false, false);
   // zBias travels with the depth group that setDepthTest marked, so 0.5 arrives although no
   // setter was called for it.
   source.zBias = 0.5f;
   source.samplersDefined = true;
   // Slot 2 has srgbSample false here and true in the destination, slot 3 the other way round.
   // Both must end up true, so this flag is combined from the two sides, while the address mode
   // and filter of slot 2 are replaced.
   source.samplers[2] = GFXSamplerDesc::clampPoint();
   source.samplers[3].srgbSample = true;
   GFXRenderStateDesc::mergeDefined(destination, source);
   EXPECT_TRUE(destination.zDefined);
   EXPECT_FALSE(destination.zEnable);
   EXPECT_EQ(destination.zBias, 0.5f);
   EXPECT_TRUE(destination.blendEnable);
   EXPECT_EQ(destination.cullMode, GFXCullNone);
   EXPECT_EQ(destination.samplers[2].addressModeU, GFXAddressClamp);
   EXPECT_EQ(destination.samplers[2].magFilter, GFXTextureFilterPoint);
   // sRGB sampling sticks whichever side asked for it.
   EXPECT_TRUE(destination.samplers[2].srgbSample);
   EXPECT_TRUE(destination.samplers[3].srgbSample);
}

TEST_F(GFXStructs, FullDescriptionOfTheDefaults)
{
   const std::string expected =
       "  AlphaBlend: 0, BlendSrc: GFXBlendOne, BlendDest: GFXBlendZero, BlendOp: GFXBlendOpAdd\n"
       "  SeparateAlphaBlend: 0, SeparateAlphaBlendSrc: GFXBlendOne, SeparateAlphaBlendDest: GFXBlendZero, "
       "SeparateAlphaBlendOp: GFXBlendOpAdd\n"
       "  AlphaTest: 0, AlphaTestFunc: GFXCmpGreaterEqual, AlphaTestRef: 0\n"
       "  ColorWrites: r: 1 g: 1 b: 1 a: 1  CullMode: GFXCullCCW\n"
       "  ZEnable: 1, ZWriteEnable: 1, ZFunc: GFXCmpLessEqual, ZBias: 0.000000, ZSlopeBias: 0.000000\n"
       "  Stencil: 0, StencilFailOp: GFXStencilOpKeep, StencilZFailOp: GFXStencilOpKeep, StencilPassOp: "
       "GFXStencilOpKeep, \n"
       "  stencilFunc: GFXCmpNever, stencilRef: 0, stencilMask: 0xffffffff, stencilWriteMask: 0xffffffff\n"
       "  VertexColors: 0, fillMode: GFXFillSolid,  SRGB: 0";
   // The text is compared whole, so spacing counts as well: flags print as 0 or 1, biases with six
   // decimals, masks in hexadecimal.
   EXPECT_EQ(std::string(GFXRenderStateDesc().fullDescription().chars()), expected);

   GFXRenderStateDesc desc;
   desc.setColorWrites(true, false, true, false);
   desc.stencilFunc = GFXCmpAlways;
   const std::string text = desc.fullDescription().chars();
   EXPECT_NE(text.find("ColorWrites: r: 1 g: 0 b: 1 a: 0  CullMode"), std::string::npos) << text;
   EXPECT_NE(text.find("stencilFunc: GFXCmpAlways,"), std::string::npos) << text;
}

TEST_F(GFXStructs, EnumerationConsoleTypesReadAndWriteValueNames)
{
   struct Case
   {
      S32* type;
      const char* text;
      S32 stored;
      const char* formatted;
   };
   // Names match without regard to case and are formatted back in their own spelling:
   // gfxblendsrcalpha stores 4 and reads GFXBlendSrcAlpha. An unknown name stores 0, so notABlend
   // reads back as GFXBlendZero.
   const Case cases[] = {
       {&TypeGFXBlend, "gfxblendsrcalpha", 4, "GFXBlendSrcAlpha"},
       {&TypeGFXBlend, "notABlend", 0, "GFXBlendZero"},
       {&TypeGFXCmpFunc, "GFXCmpAlways", 7, "GFXCmpAlways"},
       {&TypeGFXCullMode, "GFXCullCW", 1, "GFXCullCW"},
       {&TypeGFXStencilOp, "GFXStencilOpDecr", 7, "GFXStencilOpDecr"},
       {&TypeGFXTextureAddressMode, "GFXAddressMirrorOnce", 4, "GFXAddressMirrorOnce"},
       {&TypeGFXTextureFilterType, "GFXTextureFilterAnisotropic", 3, "GFXTextureFilterAnisotropic"},
       {&TypeGFXBlendOp, "GFXBlendOpRevSubtract", 2, "GFXBlendOpRevSubtract"},
       {&TypeGFXTextureOp, "GFXTOPLERP", 24, "GFXTOPLERP"},
       {&TypeGFXAdapterType, "nulldevice", 3, "NullDevice"},
       {&TypeGFXFormat, "GFXFormatDXT5", 34, "GFXFormatDXT5"},
       {&TypeGFXFormat, "GFXFormatR8G8B8", 12, "GFXFormatR8G8B8"},
   };
   for (const Case& c : cases)
   {
      ConsoleBaseType* type = ConsoleBaseType::lookupById(*c.type);
      ASSERT_NE(type, nullptr) << c.text;
      // The value lies in the enumeration's own width; bytes after it stay untouched.
      alignas(4) U8 storage[12];
      std::memset(storage, 0xEE, sizeof(storage));
      // Starting four bytes in keeps the value aligned for a 4-byte type and leaves filled bytes
      // on both sides of it.
      U8* value = storage + 4;
      const char* text = c.text;
      Con::parseTypedValue(*c.type, value, 0, 1, &text, nullptr, 0);
      // A one-byte type fills value[0] alone. Reading four bytes for it would mix in the 0xEE
      // fill: a stored 4 would come out as 0xEEEEEE04.
      S32 stored = S32(value[0]);
      if (type->valueSize() == 4)
         std::memcpy(&stored, value, 4);
      EXPECT_EQ(stored, c.stored) << c.text;
      // The first byte past the value must still hold the fill, so a one-byte type that wrote four
      // would fail here.
      EXPECT_EQ(value[type->valueSize()], 0xEE) << c.text;
      EXPECT_STREQ(Con::formatTypedValue(*c.type, value, 0, nullptr, 0), c.formatted) << c.text;
   }
   EXPECT_EQ(ConsoleBaseType::lookupById(TypeGFXBlend)->valueSize(), 1);
   EXPECT_EQ(ConsoleBaseType::lookupById(TypeGFXFormat)->valueSize(), 4);
}

TEST_F(GFXStructs, ValuesWithoutANameReadAsEmpty)
{
   U8 blend = 11;
   EXPECT_STREQ(Con::formatTypedValue(TypeGFXBlend, &blend, 0, nullptr, 0), "");
   S32 format = 16;
   EXPECT_STREQ(Con::formatTypedValue(TypeGFXFormat, &format, 0, nullptr, 0), "");
   EXPECT_STREQ(GFXFormatToText(GFXFormat(16)), "");
   EXPECT_STREQ(GFXFormatToText(GFXFormatA8), "GFXFormatA8");
   EXPECT_STREQ(GFXAdapterTypeToText(D3D9), "D3D9");
   EXPECT_EQ(GFXFormatFromText("gfxformatr16g16f"), GFXFormatR16G16F);
   EXPECT_EQ(GFXFormatFromText("GFXFormatNone"), GFXFormatA8);

   // Two texts for one value leave the value alone.
   U8 cull = GFXCullCW;
   const char* texts[] = {"GFXCullNone", "GFXCullCCW"};
   Con::parseTypedValue(TypeGFXCullMode, &cull, 0, 2, texts, nullptr, 0);
   EXPECT_EQ(cull, GFXCullCW);
}

TEST_F(GFXStructs, VideoModeText)
{
   GFXVideoMode mode;
   // The text runs width, height, full screen, bit depth, refresh rate, antialiasing level.
   EXPECT_STREQ(mode.asText().chars(), "800 600 false 32 60 0");

   struct Case
   {
      const char* text;
      const char* expected;
   };
   // Width and height may be joined by x or split by a space, and 1 counts as true. Words left out
   // keep their defaults, and so does a size, depth or rate that is not a positive number: in "-5
   // 0 TRUE -1 abc 2" these stay 800, 600, 32 and 60, while TRUE and the final 2 are taken.
   const Case cases[] = {
       {"1024x768", "1024 768 false 32 60 0"},         {"1024 768 true 16 75 4", "1024 768 true 16 75 4"},
       {"1280x720 1", "1280 720 true 32 60 0"},        {"1280 720 false", "1280 720 false 32 60 0"},
       {"-5 0 TRUE -1 abc 2", "800 600 true 32 60 2"}, {"", "800 600 false 32 60 0"},
   };
   for (const Case& c : cases)
   {
      GFXVideoMode parsed;
      parsed.parseText(c.text);
      EXPECT_STREQ(parsed.asText().chars(), c.expected) << c.text;
      // The text has no word for wideScreen, so even 1280x720 leaves it false.
      EXPECT_FALSE(parsed.wideScreen);
   }

   // A mode that was full-screen stays so when the text says otherwise; null changes nothing.
   GFXVideoMode fullScreen;
   // A caller that wants a windowed mode must start from one or clear the field itself.
   fullScreen.fullScreen = true;
   fullScreen.parseText("640 480 false");
   EXPECT_TRUE(fullScreen.fullScreen);
   fullScreen.parseText(nullptr);
   EXPECT_STREQ(fullScreen.asText().chars(), "640 480 true 32 60 0");
   EXPECT_TRUE(fullScreen == fullScreen);
   EXPECT_TRUE(fullScreen != GFXVideoMode());
}

TEST_F(GFXStructs, ShaderMacroListText)
{
   Vector<GFXShaderMacro> macros;
   String text("start;");
   // The list is appended to what the text already holds; an empty list adds nothing.
   GFXShaderMacro::listToText(macros, text);
   EXPECT_STREQ(text.chars(), "start;");
   macros.push_back(GFXShaderMacro("A", "1"));
   // A macro with an empty value is written as its bare name, without an equals sign: "B;" rather
   // than "B=;".
   macros.push_back(GFXShaderMacro("B", ""));
   macros.push_back(GFXShaderMacro("C", "x y"));
   GFXShaderMacro::listToText(macros, text);
   EXPECT_STREQ(text.chars(), "start;A=1;B;C=x y;");
}

TEST_F(GFXStructs, SamplerPresets)
{
   const GFXSamplerDesc linear = GFXSamplerDesc::clampLinear();
   const GFXSamplerDesc point = GFXSamplerDesc::clampPoint();
   for (const GFXSamplerDesc* sampler : {&linear, &point})
   {
      EXPECT_EQ(sampler->addressModeU, GFXAddressClamp);
      EXPECT_EQ(sampler->addressModeV, GFXAddressClamp);
      EXPECT_EQ(sampler->addressModeW, GFXAddressClamp);
      EXPECT_FALSE(sampler->srgbSample);
      EXPECT_EQ(sampler->maxAnisotropy, 1);
   }
   EXPECT_EQ(linear.mipFilter, GFXTextureFilterLinear);
   EXPECT_EQ(point.mipFilter, GFXTextureFilterPoint);
}

TEST_F(GFXStructs, SamplerStateValuesFormatByTheirState)
{
   // Comes before this test's first read of the string and formatter tables.
   GFXStringEnumTranslate();
   EXPECT_STREQ(GFXStringSamplerState[GFXSAMPMipMapLODBias], "GFXSAMPMipMapLODBias");
   EXPECT_STREQ(GFXStringSamplerState[GFXSAMPDMapOffset], "GFXSAMPDMapOffset");
   struct Case
   {
      GFXSamplerState state;
      S32 value;
      const char* text;
   };
   const Case cases[] = {
       {GFXSAMPAddressU, GFXAddressClamp, "GFXAddressClamp"},
       {GFXSAMPAddressW, GFXAddressMirrorOnce, "GFXAddressMirrorOnce"},
       {GFXSAMPMagFilter, GFXTextureFilterPoint, "GFXTextureFilterPoint"},
       {GFXSAMPMipFilter, GFXTextureFilterGaussianQuad, "GFXTextureFilterGaussianQuad"},
       {GFXSAMPBorderColor, 3, "3"},
       {GFXSAMPMaxAnisotropy, 16, "16"},
       {GFXSAMPSRGBTexture, -1, "-1"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(GFXStringSamplerStateValueFormatter[c.state](c.value), c.text) << c.text;

   // Numbers share one buffer: the next number overwrites the text of the last.
   const char* first = GFXStringSamplerStateValueFormatter[GFXSAMPMaxMipLevel](5);
   const char* second = GFXStringSamplerStateValueFormatter[GFXSAMPElementIndex](7);
   // The two calls use different states yet return one address, so first, which read 5, now reads
   // 7. Text that must outlive the next call has to be copied.
   EXPECT_EQ(first, second);
   EXPECT_STREQ(first, "7");
   EXPECT_STREQ(GFXStringFillMode[GFXFillPoint], "GFXFillPoint");
   EXPECT_STREQ(GFXStringPrimType[GFXTriangleFan], "GFXTriangleFan");
   EXPECT_STREQ(GFXStringIndexFormat[GFXIndexFormat32], "GFXIndexFormat32");
}

TEST_F(GFXStructs, VideoModeStructTypeNamesItsFieldsAndDefaults)
{
   const EngineTypeInfo* type = engineTypeGFXVideoMode();
   EXPECT_STREQ(type->exportName(), "GFXVideoMode");
   EXPECT_STREQ(type->docString(), "Descriptor for a specific video mode.");
   EXPECT_EQ(type->typeKind(), EngineTypeKindStruct);
   ASSERT_NE(type->fieldTable(), nullptr);
   ASSERT_EQ(type->fieldTable()->count, 6u);
   struct Case
   {
      const char* name;
      const char* doc;
      const EngineTypeInfo* type;
      size_t offset;
   };
   // The rows stand in the order of the field table, which differs from the order of the words in
   // asText: fullScreen comes after refreshRate here. Types are compared by address, and offsetof
   // ties each row to the member itself.
   const Case cases[] = {
       {"resolution", "Width and height of the mode's resolution in pixels.", engineTypePoint2I(),
        offsetof(GFXVideoMode, resolution)},
       {"bitDepth", "Bits per pixel.", engineTypeUint(), offsetof(GFXVideoMode, bitDepth)},
       {"refreshRate", "Frequency at which the screen is refreshed (in Hertz).", engineTypeUint(),
        offsetof(GFXVideoMode, refreshRate)},
       {"fullScreen", "Whether this is a fullscreen or windowed mode.", engineTypeBool(),
        offsetof(GFXVideoMode, fullScreen)},
       {"wideScreen", "Whether this is a widescreen display mode.", engineTypeBool(),
        offsetof(GFXVideoMode, wideScreen)},
       {"antialiasLevel", "Maximum or desired antialiasing level.", engineTypeUint(),
        offsetof(GFXVideoMode, antialiasLevel)},
   };
   for (U32 i = 0; i < 6; i++)
   {
      const EngineFieldTable::Field& field = type->fieldTable()->fields[i];
      EXPECT_STREQ(field.name, cases[i].name);
      EXPECT_STREQ(field.docString, cases[i].doc) << cases[i].name;
      EXPECT_EQ(field.type, cases[i].type) << cases[i].name;
      EXPECT_EQ(field.offset, cases[i].offset) << cases[i].name;
   }

   // The type's default value is a default mode.
   alignas(GFXVideoMode) U8 storage[sizeof(GFXVideoMode)];
   // The fill makes a compared member that constructInstance left unset differ from the default
   // mode.
   std::memset(storage, 0xAB, sizeof(storage));
   ASSERT_TRUE(type->constructInstance(storage));
   EXPECT_TRUE(*reinterpret_cast<GFXVideoMode*>(storage) == GFXVideoMode());
}
