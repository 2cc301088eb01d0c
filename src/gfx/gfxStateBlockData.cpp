/*
 * Exposes sampler states and render states to script as two object classes. Script assignments
 * write through registered offsets straight into each object's mState description. Sampler slots
 * are the exception: they hold pointers to sampler objects, and onAdd turns those pointers into
 * descriptions inside mState. Because the slots point at objects that can be deleted
 * independently, each one is watched, and onWatchedObjectDeleted clears it.
 */
#include "gfx/gfxStateBlockData.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "gfx/gfxEnums.h"

// These registrations let script create both classes by name, as the examples in the class docs
// do.
IMPLEMENT_CONOBJECT(GFXSamplerStateData);
IMPLEMENT_CONOBJECT(GFXStateBlockData);
DefineSimCreateExport(GFXSamplerStateData);
DefineSimCreateExport(GFXStateBlockData);
SIM_REF_TYPE(GFXSamplerStateData);
SIM_REF_TYPE(GFXStateBlockData);

ConsoleDocClass(
    GFXSamplerStateData,
    "@brief A sampler state used by GFXStateBlockData.\n\nThe samplers define how a texture will be "
    "sampled when used from the shader or fixed function device\n@tsexample\nsingleton "
    "GFXSamplerStateData(SamplerClampLinear)\n{\n   addressModeU = GFXAddressClamp;\n   "
    "addressModeV = GFXAddressClamp;\n   addressModeW = GFXAddressClamp;\n   magFilter = "
    "GFXTextureFilterLinear;\n   minFilter = GFXTextureFilterLinear;\n   mipFilter = "
    "GFXTextureFilterLinear;\n};\n@endtsexample\nThere are a few predefined samplers in the core "
    "scripts which you can use with GFXStateBlockData for the most common rendering cases:\n  - "
    "SamplerClampLinear\n  - SamplerClampPoint\n  - SamplerWrapLinear\n  - SamplerWrapPoint\n\n@see "
    "GFXStateBlockData\n@ingroup GFX\n");

ConsoleDocClass(
    GFXStateBlockData,
    "@brief A state block description for rendering.\n\nThis object is used with ShaderData in "
    "CustomMaterial and PostEffect to define the render state.\n@tsexample\nsingleton "
    "GFXStateBlockData( PFX_DOFDownSampleStateBlock )\n{\n   zDefined = true;\n   zEnable = "
    "false;\n   zWriteEnable = false;\n\n   samplersDefined = true;\n   samplerStates[0] = "
    "SamplerClampLinear;\n   samplerStates[1] = SamplerClampPoint;\n\n   // Copy the clamped linear "
    "sampler, but change\n   // the u coord to wrap for this special case.\n   samplerStates[2] = new "
    "GFXSamplerStateData( : SamplerClampLinear )\n   {\n      addressModeU = GFXAddressWrap;\n   "
    "};\n};\n@endtsexample\n@note The 'xxxxDefined' fields are used to know what groups of fields are "
    "modified when combining multiple state blocks in material processing.  You should take care to "
    "enable the right ones when setting values.\n@ingroup GFX\n");

// --- GFXSamplerStateData --------------------------------------------------------------------------------

void GFXSamplerStateData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GFXSamplerStateData);
   Parent::initPersistFields();

   beginFieldGroup("Address Mode");
   // Wrap repeats the texture and clamp holds its edge: at u = 1.25, wrap samples at 0.25 while
   // clamp stays at the border texel.
   registerField("addressModeU", TypeGFXTextureAddressMode, Offset(mState.addressModeU, GFXSamplerStateData),
                 "The texture address mode for the u coordinate.  The default is GFXAddressWrap.");
   registerField("addressModeV", TypeGFXTextureAddressMode, Offset(mState.addressModeV, GFXSamplerStateData),
                 "The texture address mode for the v coordinate.  The default is GFXAddressWrap.");
   registerField("addressModeW", TypeGFXTextureAddressMode, Offset(mState.addressModeW, GFXSamplerStateData),
                 "The texture address mode for the w coordinate.  The default is GFXAddressWrap.");
   endFieldGroup("Address Mode");

   beginFieldGroup("Filter State");
   registerField("magFilter", TypeGFXTextureFilterType, Offset(mState.magFilter, GFXSamplerStateData),
                 "The texture magnification filter.  The default is GFXTextureFilterLinear.");
   registerField("minFilter", TypeGFXTextureFilterType, Offset(mState.minFilter, GFXSamplerStateData),
                 "The texture minification filter.  The default is GFXTextureFilterLinear.");
   // This filter works between mip levels, while minFilter works within one. With both linear, as
   // by default, minification is trilinear.
   registerField(
       "mipFilter", TypeGFXTextureFilterType, Offset(mState.mipFilter, GFXSamplerStateData),
       "The texture mipmap filter used during minification.  The default is GFXTextureFilterLinear.");
   // The bias is added to the computed mip level: level 2 with a bias of 1 samples level 3, which
   // is blurrier, and a negative bias sharpens.
   registerField("mipLODBias", TypeF32, Offset(mState.mipLODBias, GFXSamplerStateData),
                 "The mipmap level of detail bias.  The default value is zero.");
   // Registered as a signed byte, so a value above 127 does not fit. A value of 1 means no
   // anisotropy.
   registerField("maxAnisotropy", TypeS8, Offset(mState.maxAnisotropy, GFXSamplerStateData),
                 "The maximum texture anisotropy.  The default value is 1.");
   registerField("srgbSample", TypeBool, Offset(mState.srgbSample, GFXSamplerStateData),
                 "Hint as to whether or not the texture should be in SRGB space.  The default value is 1=0.");
   endFieldGroup("Filter State");
}

// --- GFXStateBlockData ----------------------------------------------------------------------------------

GFXStateBlockData::GFXStateBlockData()
{
   // onAdd and the deletion handler tell used slots from empty ones by null, so the slots must be
   // null before any field is written.
   for (GFXSamplerStateData*& sampler : mSamplerStates)
      sampler = nullptr;
}

bool GFXStateBlockData::onAdd()
{
   // The parent must accept the object first; when it refuses, mState gets no sampler
   // descriptions.
   if (!Parent::onAdd())
      return false;
   // Slot i fills sampler i, and an empty slot leaves the description mState already has. With
   // slots 0 and 2 set, samplers 0 and 2 are replaced and sampler 1 keeps its earlier value. Slots
   // must be assigned before registration for this pass to see them.
   for (U32 i = 0; i < GFXRenderStateDesc::SamplerCount; i++)
      if (mSamplerStates[i])
         mState.samplers[i] = mSamplerStates[i]->samplerDesc();
   return true;
}

// Clears the slots that point at the dying object so that none dangles. One sampler object may
// fill several slots, so the loop goes through them all instead of stopping at the first match.
// The descriptions onAdd put into mState are not touched.
void GFXStateBlockData::onWatchedObjectDeleted(SimObject* object)
{
   // Each entry holds its own watch (WatchedSlot::setField).
   for (GFXSamplerStateData*& entry : mSamplerStates)
      WatchedSlot::forget(entry, object);
   Parent::onWatchedObjectDeleted(object);
}

// One token gives both the script name and the mState member: STATE_FIELD(zBias, ...) registers
// "zBias" at the offset of mState.zBias. Renaming a description member therefore renames the
// script field and breaks scripts that use it. The type must agree with the member's C++ type,
// because the offset carries no type for the compiler to check.
#define STATE_FIELD(name, type, docs) registerField(#name, type, Offset(mState.name, GFXStateBlockData), docs)

void GFXStateBlockData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GFXStateBlockData);
   beginFieldGroup("Alpha Blending");
   // The fields are plain memory writes, so setting blendEnable does not raise this flag; a script
   // has to set both. The same holds for the other "Defined" flags below.
   STATE_FIELD(blendDefined, TypeBool, "Set to true if the alpha blend state is not all defaults.");
   STATE_FIELD(blendEnable, TypeBool, "Enables alpha blending.  The default is false.");
   STATE_FIELD(blendSrc, TypeGFXBlend, "The source blend state.  The default is GFXBlendOne.");
   // With the defaults One, Zero and Add, blending returns the source unchanged: source 0.8 over
   // destination 0.5 gives 0.8 * 1 + 0.5 * 0 = 0.8. Enabling blending alone therefore has no
   // visible effect; the factors must be set too.
   STATE_FIELD(blendDest, TypeGFXBlend, "The destination blend state.  The default is GFXBlendZero.");
   STATE_FIELD(blendOp, TypeGFXBlendOp,
               "The arithmetic operation applied to alpha blending.  The default is GFXBlendOpAdd.");
   endFieldGroup("Alpha Blending");

   beginFieldGroup("Separate Alpha Blending");
   STATE_FIELD(separateAlphaBlendDefined, TypeBool,
               "Set to true if the seperate alpha blend state is not all defaults.");
   STATE_FIELD(separateAlphaBlendEnable, TypeBool,
               "Enables the separate blend mode for the alpha channel.  The default is false.");
   // The alpha factors have the same defaults as the color ones, so enabling this mode alone
   // writes the source alpha as it is.
   STATE_FIELD(separateAlphaBlendSrc, TypeGFXBlend, "The source blend state.  The default is GFXBlendOne.");
   STATE_FIELD(separateAlphaBlendDest, TypeGFXBlend,
               "The destination blend state.  The default is GFXBlendZero.");
   STATE_FIELD(separateAlphaBlendOp, TypeGFXBlendOp,
               "The arithmetic operation applied to separate alpha blending.  The default is GFXBlendOpAdd.");
   endFieldGroup("Separate Alpha Blending");

   beginFieldGroup("Alpha Test");
   STATE_FIELD(alphaDefined, TypeBool, "Set to true if the alpha test state is not all defaults.");
   STATE_FIELD(alphaTestEnable, TypeBool, "Enables per-pixel alpha testing.  The default is false.");
   // With the default function and a reference of 0, every pixel passes, since even alpha 0
   // satisfies 0 >= 0. A cutout needs a higher reference.
   STATE_FIELD(alphaTestFunc, TypeGFXCmpFunc,
               "The test function used to accept or reject a pixel based on its alpha value.  The default is "
               "GFXCmpGreaterEqual.");
   STATE_FIELD(alphaTestRef, TypeS32,
               "The reference alpha value against which pixels are tested.  The default is zero.");
   endFieldGroup("Alpha Test");

   beginFieldGroup("Color Write");
   STATE_FIELD(colorWriteDefined, TypeBool, "Set to true if the color write state is not all defaults.");
   // Each channel is masked separately. With all four off, a draw can still write depth and
   // stencil.
   STATE_FIELD(colorWriteRed, TypeBool, "Enables red channel writes.  The default is true.");
   STATE_FIELD(colorWriteBlue, TypeBool, "Enables blue channel writes.  The default is true.");
   STATE_FIELD(colorWriteGreen, TypeBool, "Enables green channel writes.  The default is true.");
   STATE_FIELD(colorWriteAlpha, TypeBool, "Enables alpha channel writes.  The default is true.");
   endFieldGroup("Color Write");

   beginFieldGroup("Culling");
   STATE_FIELD(cullDefined, TypeBool, "Set to true if the culling state is not all defaults.");
   STATE_FIELD(cullMode, TypeGFXCullMode,
               "Defines how back facing triangles are culled if at all.  The default is GFXCullCCW.");
   endFieldGroup("Culling");

   beginFieldGroup("Depth");
   STATE_FIELD(zDefined, TypeBool, "Set to true if the depth state is not all defaults.");
   STATE_FIELD(zEnable, TypeBool, "Enables z-buffer reads.  The default is true.");
   STATE_FIELD(zWriteEnable, TypeBool, "Enables z-buffer writes.  The default is true.");
   // Equal depth passes by default, so a second pass over the same geometry can draw on top of the
   // first.
   STATE_FIELD(zFunc, TypeGFXCmpFunc,
               "The depth comparision function which a pixel must pass to be written to the z-buffer.  The "
               "default is GFXCmpLessEqual.");
   STATE_FIELD(zBias, TypeF32,
               "A floating-point bias used when comparing depth values.  The default is zero.");
   // A triangle that faces the camera squarely has a depth slope of 0, so there this term adds
   // nothing and only zBias shifts it. Steep triangles get the larger shift.
   STATE_FIELD(zSlopeBias, TypeF32,
               "An additional floating-point bias based on the maximum depth slop of the triangle being "
               "rendered.  The default is zero.");
   endFieldGroup("Depth");

   beginFieldGroup("Stencil");
   STATE_FIELD(stencilDefined, TypeBool, "Set to true if the stencil state is not all defaults.");
   STATE_FIELD(stencilEnable, TypeBool, "Enables stenciling.  The default is false.");
   // A sample has one of three outcomes: the stencil test fails, it passes but depth fails, or
   // both pass. Only the operation for that outcome runs.
   STATE_FIELD(
       stencilFailOp, TypeGFXStencilOp,
       "The stencil operation to perform if the stencil test fails.  The default is GFXStencilOpKeep.");
   STATE_FIELD(stencilZFailOp, TypeGFXStencilOp,
               "The stencil operation to perform if the stencil test passes and the depth test fails.  The "
               "default is GFXStencilOpKeep.");
   STATE_FIELD(
       stencilPassOp, TypeGFXStencilOp,
       "The stencil operation to perform if both the stencil and the depth tests pass.  The default is "
       "GFXStencilOpKeep.");
   // The default never passes, so enabling the stencil without setting this function rejects every
   // pixel and runs only stencilFailOp.
   STATE_FIELD(
       stencilFunc, TypeGFXCmpFunc,
       "The comparison function to test the reference value to a stencil buffer entry.  The default is "
       "GFXCmpNever.");
   STATE_FIELD(stencilRef, TypeS32, "The reference value for the stencil test.  The default is zero.");
   // The mask applies to both sides of the comparison: with mask 0x0F, reference 0x13 and entry
   // 0x23 both become 3 and compare equal. The field is a signed 32-bit integer, so the all-ones
   // default has the same bits as -1.
   STATE_FIELD(stencilMask, TypeS32,
               "The mask applied to the reference value and each stencil buffer entry to determine the "
               "significant bits for the stencil test. The default is 0xFFFFFFFF.");
   // Limits writes only and leaves the comparison alone. With 0x0F, an operation changes the low
   // four bits of an entry and keeps the high four.
   STATE_FIELD(
       stencilWriteMask, TypeS32,
       "The write mask applied to values written into the stencil buffer. The default is 0xFFFFFFFF.");
   endFieldGroup("Stencil");

   beginFieldGroup("Fixed Function");
   // The two fields of this group have no "Defined" flag of their own.
   STATE_FIELD(
       vertexColorEnable, TypeBool,
       "Enables fixed function vertex coloring when rendering without a shader.  The default is false.");
   STATE_FIELD(srgbWrite, TypeBool, "Converts linear colorspace to SRGB.  The default is false.");
   endFieldGroup("Fixed Function");

   beginFieldGroup("Sampler States");
   STATE_FIELD(samplersDefined, TypeBool, "Set to true if the sampler states are not all defaults.");
   // The slots live outside mState and need more than a memory write, so STATE_FIELD does not fit.
   // The setter places a watch on the object it stores, and that watch is what brings
   // onWatchedObjectDeleted here; a plain write would leave the slot dangling once the sampler is
   // deleted. Reading needs no such care and uses the default getter. Valid indices run from 0 to
   // SamplerCount - 1.
   registerFieldElementsWithAccessors(
       "samplerStates", GFXSamplerStateData::_smTypeId, Offset(mSamplerStates, GFXStateBlockData),
       &WatchedSlot::setField<GFXSamplerStateData>, defaultFieldGetFn, GFXRenderStateDesc::SamplerCount,
       "The array of texture sampler states.\n@note Not all graphics devices support 16 "
       "samplers.  In general all systems support 4 samplers with most modern cards doing 8.");
   endFieldGroup("Sampler States");

   // Inherited fields are registered after these groups, whereas GFXSamplerStateData registers
   // them first.
   Parent::initPersistFields();
}

#undef STATE_FIELD
