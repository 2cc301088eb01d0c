// The graphics enumerations as engine types and console types: the value tables scripts read and
// write, in the order the console lists them.

#include "console/console.h"
#include "console/dynamicTypes.h"
#include "console/enumConsoleType.h"
#include "gfx/gfxEngineTypes.h"
#include "gfx/gfxStructs.h"
#include "math/mathTypes.h"

#include <cstddef>
#include <new>

// Gives scripts and the engine API their view of the graphics enumerations and of GFXVideoMode.
// Each enumeration exported here has a value table, which GFX_ENUM_TYPE turns into an engine type,
// built on first request, and a console type, built at start-up. Building the console type asks
// for the engine type, which asks for the "GFX" scope, so these function-local statics come up in
// the order they need, whichever file asks first. The format and adapter tables also serve the
// text conversions, so a changed row affects scripts and those functions alike.
EngineExportScope* engineScopeGFX()
{
   static EngineExportScope scope("GFX", engineApiGlobalScope(), "Graphics subystem.");
   return &scope;
}

namespace
{
// Number and script name come from one token, so they cannot drift apart: VALUE(GFXCullCW) yields
// 1 and "GFXCullCW". Renaming an enumerator therefore also renames what scripts must write.
#define VALUE(name)                                                                                          \
   {                                                                                                         \
      name, #name, ""                                                                                        \
   }

// The closing count enumerators, such as GFXAdapterTypeCount here, have no row in these tables.
// Scripts cannot name them, and GFXAdapterTypeToText finds no entry for the "does not exist"
// answer.
const EngineEnumTable::Value kAdapterTypeValues[] = {
    {OpenGL, "OpenGL", "OpenGL."},
    {D3D11, "D3D11", "Direct3D 11."},
    {D3D9, "D3D9", "Direct3D 9."},
    {NullDevice, "NullDevice", "Null device for dedicated servers."},
    {Xenon, "Xenon", "Direct3D 9 on Xbox 360."},
};

// The descriptions give the factor for each colour channel, with s for the source and d for the
// destination. For GFXBlendSrcAlphaSat, As = 0.75 and Ad = 0.5 give f = min(0.75, 0.5) = 0.5, so
// the factor is (0.5, 0.5, 0.5, 1).
const EngineEnumTable::Value kBlendValues[] = {
    {GFXBlendZero, "GFXBlendZero", "(0, 0, 0, 0)"},
    {GFXBlendOne, "GFXBlendOne", "(1, 1, 1, 1)"},
    {GFXBlendSrcColor, "GFXBlendSrcColor", "(Rs, Gs, Bs, As)"},
    {GFXBlendInvSrcColor, "GFXBlendInvSrcColor", "(1 - Rs, 1 - Gs, 1 - Bs, 1 - As)"},
    {GFXBlendSrcAlpha, "GFXBlendSrcAlpha", "(As, As, As, As)"},
    {GFXBlendInvSrcAlpha, "GFXBlendInvSrcAlpha", "( 1 - As, 1 - As, 1 - As, 1 - As)"},
    {GFXBlendDestAlpha, "GFXBlendDestAlpha", "(Ad Ad Ad Ad)"},
    {GFXBlendInvDestAlpha, "GFXBlendInvDestAlpha", "(1 - Ad 1 - Ad 1 - Ad 1 - Ad)"},
    {GFXBlendDestColor, "GFXBlendDestColor", "(Rd, Gd, Bd, Ad)"},
    {GFXBlendInvDestColor, "GFXBlendInvDestColor", "(1 - Rd, 1 - Gd, 1 - Bd, 1 - Ad)"},
    {GFXBlendSrcAlphaSat, "GFXBlendSrcAlphaSat", "(f, f, f, 1) where f = min(As, 1 - Ad)"},
};

const EngineEnumTable::Value kBlendOpValues[] = {
    VALUE(GFXBlendOpAdd), VALUE(GFXBlendOpSubtract), VALUE(GFXBlendOpRevSubtract),
    VALUE(GFXBlendOpMin), VALUE(GFXBlendOpMax),
};

// The values combine as bits: less is 1, equal is 2 and greater is 4. GFXCmpLessEqual is thus 1 +
// 2 = 3, GFXCmpNotEqual 1 + 4 = 5 and GFXCmpAlways 7.
const EngineEnumTable::Value kCmpFuncValues[] = {
    VALUE(GFXCmpNever),   VALUE(GFXCmpLess),     VALUE(GFXCmpEqual),        VALUE(GFXCmpLessEqual),
    VALUE(GFXCmpGreater), VALUE(GFXCmpNotEqual), VALUE(GFXCmpGreaterEqual), VALUE(GFXCmpAlways),
};

const EngineEnumTable::Value kCullModeValues[] = {
    VALUE(GFXCullNone),
    VALUE(GFXCullCW),
    VALUE(GFXCullCCW),
};

const EngineEnumTable::Value kStencilOpValues[] = {
    VALUE(GFXStencilOpKeep),    VALUE(GFXStencilOpZero),    VALUE(GFXStencilOpReplace),
    VALUE(GFXStencilOpIncrSat), VALUE(GFXStencilOpDecrSat), VALUE(GFXStencilOpInvert),
    VALUE(GFXStencilOpIncr),    VALUE(GFXStencilOpDecr),
};

const EngineEnumTable::Value kAddressModeValues[] = {
    VALUE(GFXAddressWrap),   VALUE(GFXAddressMirror),     VALUE(GFXAddressClamp),
    VALUE(GFXAddressBorder), VALUE(GFXAddressMirrorOnce),
};

const EngineEnumTable::Value kFilterTypeValues[] = {
    VALUE(GFXTextureFilterNone),          VALUE(GFXTextureFilterPoint),
    VALUE(GFXTextureFilterLinear),        VALUE(GFXTextureFilterAnisotropic),
    VALUE(GFXTextureFilterPyramidalQuad), VALUE(GFXTextureFilterGaussianQuad),
};

// Only GFXTOPDisable has a written number in the enumeration; the others count up from it to
// GFXTOPLERP at 24. An enumerator inserted in the middle shifts the later numbers, and these rows
// follow while the names stay the same.
const EngineEnumTable::Value kTextureOpValues[] = {
    VALUE(GFXTOPDisable),
    VALUE(GFXTOPSelectARG1),
    VALUE(GFXTOPSelectARG2),
    VALUE(GFXTOPModulate),
    VALUE(GFXTOPModulate2X),
    VALUE(GFXTOPModulate4X),
    VALUE(GFXTOPAdd),
    VALUE(GFXTOPAddSigned),
    VALUE(GFXTOPAddSigned2X),
    VALUE(GFXTOPSubtract),
    VALUE(GFXTOPAddSmooth),
    VALUE(GFXTOPBlendDiffuseAlpha),
    VALUE(GFXTOPBlendTextureAlpha),
    VALUE(GFXTOPBlendFactorAlpha),
    VALUE(GFXTOPBlendTextureAlphaPM),
    VALUE(GFXTOPBlendCURRENTALPHA),
    VALUE(GFXTOPPreModulate),
    VALUE(GFXTOPModulateAlphaAddColor),
    VALUE(GFXTOPModulateColorAddAlpha),
    VALUE(GFXTOPModulateInvAlphaAddColor),
    VALUE(GFXTOPModulateInvColorAddAlpha),
    VALUE(GFXTOPBumpEnvMap),
    VALUE(GFXTOPBumpEnvMapLuminance),
    VALUE(GFXTOPDotProduct3),
    VALUE(GFXTOPLERP),
};

// The console lists the formats in this order, not by value.
const EngineEnumTable::Value kFormatValues[] = {
    VALUE(GFXFormatR8G8B8),
    VALUE(GFXFormatR8G8B8A8),
    VALUE(GFXFormatR8G8B8X8),
    VALUE(GFXFormatR32F),
    VALUE(GFXFormatR5G6B5),
    VALUE(GFXFormatR5G5B5A1),
    VALUE(GFXFormatR5G5B5X1),
    VALUE(GFXFormatA4L4),
    VALUE(GFXFormatA8L8),
    VALUE(GFXFormatA8),
    VALUE(GFXFormatL8),
    VALUE(GFXFormatDXT1),
    VALUE(GFXFormatDXT2),
    VALUE(GFXFormatDXT3),
    VALUE(GFXFormatDXT4),
    VALUE(GFXFormatDXT5),
    VALUE(GFXFormatDXT1_SRGB),
    VALUE(GFXFormatDXT2_SRGB),
    VALUE(GFXFormatDXT3_SRGB),
    VALUE(GFXFormatDXT4_SRGB),
    VALUE(GFXFormatDXT5_SRGB),
    VALUE(GFXFormatD32),
    VALUE(GFXFormatD24X8),
    VALUE(GFXFormatD24S8),
    VALUE(GFXFormatD24FS8),
    VALUE(GFXFormatD16),
    VALUE(GFXFormatR32G32B32A32F),
    VALUE(GFXFormatR16G16B16A16F),
    VALUE(GFXFormatL16),
    VALUE(GFXFormatR16G16B16A16),
    VALUE(GFXFormatR16G16),
    VALUE(GFXFormatR16F),
    VALUE(GFXFormatR16G16F),
    VALUE(GFXFormatR10G10B10A2),
    VALUE(GFXFormatL8_SRGB),
    VALUE(GFXFormatA8L8_SRGB),
    VALUE(GFXFormatR8G8B8_SRGB),
    VALUE(GFXFormatR8G8B8A8_SRGB),
    VALUE(GFXFormatR8G8B8X8_SRGB),
};

#undef VALUE

// N is deduced from the array, so a row added to a value list is counted without further edits;
// kCullModeValues gives N = 3. It takes a reference because an array passed by value would decay
// to a pointer and lose its length.
template<U32 N> constexpr EngineEnumTable tableOf(const EngineEnumTable::Value (&values)[N])
{
   return EngineEnumTable{N, values};
}

const EngineEnumTable kAdapterTypeTable = tableOf(kAdapterTypeValues);
const EngineEnumTable kBlendTable = tableOf(kBlendValues);
const EngineEnumTable kBlendOpTable = tableOf(kBlendOpValues);
const EngineEnumTable kCmpFuncTable = tableOf(kCmpFuncValues);
const EngineEnumTable kCullModeTable = tableOf(kCullModeValues);
const EngineEnumTable kFormatTable = tableOf(kFormatValues);
const EngineEnumTable kStencilOpTable = tableOf(kStencilOpValues);
const EngineEnumTable kAddressModeTable = tableOf(kAddressModeValues);
const EngineEnumTable kFilterTypeTable = tableOf(kFilterTypeValues);
const EngineEnumTable kTextureOpTable = tableOf(kTextureOpValues);

} // namespace

// For GFXBlend this defines engineTypeGFXBlend(), the console type number TypeGFXBlend and the
// static object sConsoleTypeGFXBlend. The number is constant-initialised to -1 before any
// constructor runs, and the console type gets its address. The recorded size is that of the
// enumeration's storage, 1 byte for those based on U8 and 4 for those based on S32, so it must be
// the real enumeration type that is passed in. The engine type holds the address of the table,
// which therefore has to be a namespace-scope object and not a temporary.
#define GFX_ENUM_TYPE(enumName, table, docString)                                                            \
   const EngineTypeInfo* engineType##enumName()                                                              \
   {                                                                                                         \
      static EngineZeroedTypeInfo type(#enumName, engineScopeGFX(), EngineTypeKindEnum, sizeof(enumName),    \
                                       docString, EngineTypeInstantiable, nullptr, &table);                  \
      return &type;                                                                                          \
   }                                                                                                         \
   S32 Type##enumName = -1;                                                                                  \
   static EnumConsoleType<enumName> sConsoleType##enumName(&Type##enumName, "Type" #enumName,                \
                                                           engineType##enumName())

GFX_ENUM_TYPE(GFXAdapterType, kAdapterTypeTable,
              "Back-end graphics API used by the GFX subsystem.\n\n@ingroup GFX");
GFX_ENUM_TYPE(GFXBlend, kBlendTable, "The supported blend modes.\n@ingroup GFX");
GFX_ENUM_TYPE(GFXBlendOp, kBlendOpTable, "The blend operators.\n@ingroup GFX");
GFX_ENUM_TYPE(GFXCmpFunc, kCmpFuncTable, "The supported comparison functions.\n@ingroup GFX");
GFX_ENUM_TYPE(GFXCullMode, kCullModeTable, "The render cull modes.\n@ingroup GFX");
GFX_ENUM_TYPE(GFXFormat, kFormatTable,
              "The texture formats.\n@note Not all formats are supported on all platforms.\n@ingroup GFX");
GFX_ENUM_TYPE(GFXStencilOp, kStencilOpTable, "The stencil operators.\n@ingroup GFX");
GFX_ENUM_TYPE(GFXTextureAddressMode, kAddressModeTable, "The texture address modes.\n@ingroup GFX");
GFX_ENUM_TYPE(GFXTextureFilterType, kFilterTypeTable, "The texture filter types.\n@ingroup GFX");
GFX_ENUM_TYPE(GFXTextureOp, kTextureOpTable, "The texture operators.\n@ingroup GFX");

#undef GFX_ENUM_TYPE

// The table has 39 rows against a GFXFormatValueCount of 40, so at least one value in the range
// has no name and takes the fallback. The text belongs to the table or is a literal; callers must
// not free it.
const char* GFXFormatToText(GFXFormat format)
{
   const EngineEnumTable::Value* entry = kFormatTable.findByValue(S32(format));
   return entry ? entry->name : "";
}

const char* GFXAdapterTypeToText(GFXAdapterType type)
{
   const EngineEnumTable::Value* entry = kAdapterTypeTable.findByValue(S32(type));
   return entry ? entry->name : "";
}

GFXFormat GFXFormatFromText(const char* text)
{
   const EngineEnumTable::Value* entry = kFormatTable.findByName(text);
   // An unknown name gives the same result as the name of format 0, so a caller that must tell
   // them apart has to check the text itself.
   return GFXFormat(entry ? entry->value : 0);
}

// --- GFXVideoMode ------------------------------------------------------------------------------------

namespace
{
/// The struct type of video modes; its default value is a default mode.
class GFXVideoModeTypeInfo : public EngineTypeInfo
{
public:
   // The field table is kept by pointer, so it must live as long as the type does;
   // engineTypeGFXVideoMode() passes a static one.
   explicit GFXVideoModeTypeInfo(const EngineFieldTable* fields)
       : EngineTypeInfo("GFXVideoMode", engineScopeGFX(), EngineTypeKindStruct, sizeof(GFXVideoMode),
                        "Descriptor for a specific video mode.")
   {
      mTypeFlags = EngineTypeInstantiable;
      mFieldTable = fields;
   }
   // The caller supplies the storage, which must be aligned for GFXVideoMode and hold at least
   // sizeof(GFXVideoMode) bytes. Placement new allocates nothing, so the memory stays the caller's
   // to release.
   bool constructInstance(void* memory) const override
   {
      new (memory) GFXVideoMode();
      return true;
   }
};
} // namespace

// Builds the type once, on the first call, and returns the same object afterwards. The statics are
// initialised from top to bottom: the rows first, which also fetches the types of the fields, then
// the table that points at them, then the type.
const EngineTypeInfo* engineTypeGFXVideoMode()
{
   // Each row ties a script-visible name to an element count, a type and a byte offset in
   // GFXVideoMode. The type must match the member's real layout, since the offset alone says
   // nothing about how to read the bytes there.
   static const EngineFieldTable::Field fields[] = {
       {"resolution", "Width and height of the mode's resolution in pixels.", 1, engineTypePoint2I(),
        U32(offsetof(GFXVideoMode, resolution))},
       {"bitDepth", "Bits per pixel.", 1, engineTypeUint(), U32(offsetof(GFXVideoMode, bitDepth))},
       {"refreshRate", "Frequency at which the screen is refreshed (in Hertz).", 1, engineTypeUint(),
        U32(offsetof(GFXVideoMode, refreshRate))},
       {"fullScreen", "Whether this is a fullscreen or windowed mode.", 1, engineTypeBool(),
        U32(offsetof(GFXVideoMode, fullScreen))},
       {"wideScreen", "Whether this is a widescreen display mode.", 1, engineTypeBool(),
        U32(offsetof(GFXVideoMode, wideScreen))},
       {"antialiasLevel", "Maximum or desired antialiasing level.", 1, engineTypeUint(),
        U32(offsetof(GFXVideoMode, antialiasLevel))},
       {nullptr, nullptr, 0, nullptr, 0},
   };
   // The count is written by hand and leaves out the null row that ends the list: six fields,
   // seven rows. A new field needs its row before the null one and a higher count here.
   static const EngineFieldTable table = {6, fields};
   static GFXVideoModeTypeInfo type(&table);
   return &type;
}

namespace
{
// Listed with the engine's types from start-up on.
const EngineTypeInfo* const gVideoModeType = engineTypeGFXVideoMode();
} // namespace
