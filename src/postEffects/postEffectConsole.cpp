// The script face of post effects: the class and its console types, the enumerations of render time,
// target clearing and render mode, the fields, the five script callbacks with their host slots, the
// console methods with their engine-API exports, and "dumpRandomNormalMap".

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/volume.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxEngineTypes.h"
#include "gfx/gfxStateBlockData.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mPoint3.h"
#include "math/mRandom.h"
#include "math/mathTypes.h"
#include "postEffects/postEffect.h"

IMPLEMENT_CONOBJECT(PostEffect);
DefineSimCreateExport(PostEffect);
SIM_REF_TYPE(PostEffect);

ConsoleDocClass(
    PostEffect,
    "@brief A fullscreen shader effect.\n\n@section PFXTextureIdentifiers\n\n@ingroup Rendering\n");

ConsoleType(PostEffect, TypePostEffect, PostEffect*, PostEffect::staticGetType());
ConsoleGetType(TypePostEffect)
{
   // A null pointer reads as an empty string, a named effect as its name and an unnamed one as its
   // id. Both non-empty forms can be written back, since the setter below looks the object up by
   // that text.
   PostEffect* effect = *static_cast<PostEffect**>(dptr);
   if (!effect)
      return "";
   return effect->getName() ? effect->getName() : Con::cstringToReturnBuffer(effect->getIdString());
}
ConsoleSetType(TypePostEffect)
{
   // A lookup that finds nothing, or finds an object of another class, stores null through the
   // dynamic_cast, so a misspelt name clears the reference rather than keeping the earlier one.
   // With more than one argument the pointer stays as it was and only an error is printed.
   if (argc == 1)
      *static_cast<PostEffect**>(dptr) = dynamic_cast<PostEffect*>(Sim::lookupObject(argv[0]));
   else
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

namespace
{
const EngineEnumTable::Value kRenderTimeValues[] = {
    {PFXBeforeBin, "PFXBeforeBin", "Before a RenderInstManager bin.\n"},
    {PFXAfterBin, "PFXAfterBin", "After a RenderInstManager bin.\n"},
    {PFXAfterDiffuse, "PFXAfterDiffuse", "After the diffuse rendering pass.\n"},
    {PFXEndOfFrame, "PFXEndOfFrame", "When the end of the frame is reached.\n"},
    {PFXTexGenOnDemand, "PFXTexGenOnDemand",
     "This PostEffect is not processed by the manager. It will generate its texture when it is requested.\n"},
};
// The count is written by hand and has to equal the number of rows above: a sixth render time
// needs a 6 here, or the table ends before it. The same holds for the two tables that follow.
const EngineEnumTable kRenderTimeTable = {5, kRenderTimeValues};

const EngineEnumTable::Value kTargetClearValues[] = {
    {PFXTargetClear_None, "PFXTargetClear_None", "Never clear the PostEffect target.\n"},
    {PFXTargetClear_OnCreate, "PFXTargetClear_OnCreate", "Clear once on create.\n"},
    {PFXTargetClear_OnDraw, "PFXTargetClear_OnDraw", "Clear before every draw.\n"},
};
const EngineEnumTable kTargetClearTable = {3, kTargetClearValues};

const EngineEnumTable::Value kRenderModeValues[] = {
    {PostEffect::PFXRenderModeNormal, "normal", ""},
    {PostEffect::PFXRenderModeNoiseTile, "noisetile", ""},
};
const EngineEnumTable kRenderModeTable = {2, kRenderModeValues};

const EngineTypeInfo* engineTypePFXRenderTime()
{
   // The description is a local static, built on the first call and returned by the same address
   // on later ones. That first call comes from the registration objects further down while the
   // program's globals are being constructed, and the value table it points to stands earlier in
   // this file, so it is ready by then.
   static EngineZeroedTypeInfo type("PFXRenderTime", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "When to process this effect during the frame.\n@ingroup Rendering\n\n",
                                    EngineTypeInstantiable, nullptr, &kRenderTimeTable);
   return &type;
}

const EngineTypeInfo* engineTypePFXTargetClear()
{
   static EngineZeroedTypeInfo type(
       "PFXTargetClear", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
       "Describes when the target texture should be cleared\n@ingroup Rendering\n\n", EngineTypeInstantiable,
       nullptr, &kTargetClearTable);
   return &type;
}

const EngineTypeInfo* engineTypePostFXRenderMode()
{
   static EngineZeroedTypeInfo type("PostFXRenderMode", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "Render mode of PostFX", EngineTypeInstantiable, nullptr,
                                    &kRenderModeTable);
   return &type;
}

} // namespace

// These three stand between the unnamed namespaces because the header declares them extern; inside
// one they would be private to this file and other users of the numbers would not link. Their
// addresses go to the registration objects below.
S32 TypePFXRenderTime = -1;
S32 TypePFXTargetClear = -1;
S32 TypePostFXRenderMode = -1;

namespace
{
EnumConsoleType<S32> sRenderTimeType(&TypePFXRenderTime, "TypePFXRenderTime", engineTypePFXRenderTime());
EnumConsoleType<S32> sTargetClearType(&TypePFXTargetClear, "TypePFXTargetClear", engineTypePFXTargetClear());
EnumConsoleType<S32> sRenderModeType(&TypePostFXRenderMode, "TypePostFXRenderMode",
                                     engineTypePostFXRenderMode());

/// Writing "isEnabled" enables or disables the effect; the written text itself is not kept.
bool setEnabledField(void* object, void*, const char*, const char* data)
{
   PostEffect* effect = static_cast<PostEffect*>(object);
   if (Con::textToBool(data))
      effect->enable();
   else
      effect->disable();
   // Returning false leaves mEnabled to enable() and disable(). If the text were stored as well,
   // writing true would mark the effect as enabled even when onEnabled() had refused it.
   return false;
}
} // namespace

void PostEffect::initPersistFields()
{
   REGISTER_FIELDS_ONCE(PostEffect);
   registerField("shader", TypeRealString, Offset(mShaderName, PostEffect),
                 "Name of a GFXShaderData for this effect.");
   registerField("stateBlock", TypeGFXStateBlockDataRef, Offset(mStateBlockData, PostEffect),
                 "Name of a GFXStateBlockData for this effect.");
   registerField("target", TypeRealString, Offset(mTargetName, PostEffect),
                 "String identifier of this effect's target texture.\n@see PFXTextureIdentifiers");
   registerField("targetDepthStencil", TypeRealString, Offset(mTargetDepthStencilName, PostEffect),
                 "Optional string identifier for this effect's target depth/stencil texture.\n"
                 "@see PFXTextureIdentifiers");
   registerField("targetScale", TypePoint2F, Offset(mTargetScale, PostEffect),
                 "If targetSize is zero this is used to set a relative size from the current target.");
   registerField("targetSize", TypePoint2I, Offset(mTargetSize, PostEffect),
                 "If non-zero this is used as the absolute target size.");
   registerField("targetFormat", TypeGFXFormat, Offset(mTargetFormat, PostEffect),
                 "Format of the target texture, not applicable if writing to the backbuffer.");
   registerField("targetClearColor", TypeColorF, Offset(mTargetClearColor, PostEffect),
                 "Color to which the target texture is cleared before rendering.");
   registerField("targetClear", TypePFXTargetClear, Offset(mTargetClear, PostEffect),
                 "Describes when the target texture should be cleared.");
   // One field name covers all eight stages, and the index given in script selects the element of
   // mTexFilename.
   registerFieldElements("texture", TypeImageFilename, Offset(mTexFilename, PostEffect), NumTextures,
                         "Input textures to this effect ( samplers ).\n@see PFXTextureIdentifiers");
   // The enumeration types read and write an S32 at this offset. That fits because RenderMode,
   // PFXRenderTime and PFXTargetClear are declared with S32 as their underlying type; a narrower
   // one would let a write spill into the neighbouring member.
   registerField("renderMode", TypePostFXRenderMode, Offset(mRenderMode, PostEffect),
                 "Render mode for PostFX");
   // The manager reads the render time and the bin name only when it adds the effect to a list.
   // Changing either on a listed effect leaves it where it is until it is removed and added again.
   registerField("renderTime", TypePFXRenderTime, Offset(mRenderTime, PostEffect),
                 "When to process this effect during the frame.");
   registerField("renderBin", TypeRealString, Offset(mRenderBin, PostEffect),
                 "Name of a renderBin, used if renderTime is PFXBeforeBin or PFXAfterBin.");
   // Sorting happens when an effect is added to a list, so a new priority on an effect already
   // listed shows only after the next addition to that same list.
   registerField(
       "renderPriority", TypeF32, Offset(mRenderPriority, PostEffect),
       "PostEffects are processed in DESCENDING order of renderPriority if more than one has the same "
       "renderBin/Time.");
   registerField("allowReflectPass", TypeBool, Offset(mAllowReflectPass, PostEffect),
                 "Is this effect processed during reflection render passes.");
   // Reading goes straight to mEnabled, while writing passes through setEnabledField() and so has
   // the side effects of enabling or disabling.
   registerFieldWithAccessors("isEnabled", TypeBool, Offset(mEnabled, PostEffect), setEnabledField,
                              defaultFieldGetFn, "Is the effect on.");
   registerField("onThisFrame", TypeBool, Offset(mOnThisFrame, PostEffect),
                 "Allows you to turn on a PostEffect for only a single frame.");
   registerField("oneFrameOnly", TypeBool, Offset(mOneFrameOnly, PostEffect),
                 "Allows you to turn on a PostEffect for only a single frame.");
   registerField(
       "skip", TypeBool, Offset(mSkip, PostEffect),
       "Skip processing of this PostEffect and its children even if its parent is enabled. Parent and "
       "sibling PostEffects in the chain are still processed.");
   registerField("computedTargetSize", TypePoint2I, Offset(mTargetComputedSize, PostEffect),
                 "The size of the output target. This value should only be read from script as it is updated "
                 "ever frame.");
   // The default of -1 has every bit set, so an effect that leaves this field alone is not
   // restricted by the mask.
   registerField("sceneTargetTypes", TypeS32, Offset(mSceneTargetTypes, PostEffect),
                 "Allowed targets to render in (bitset)");
   Parent::initPersistFields();
}

void PostEffect::consoleInit()
{
   // The variables are bound by address to static members, so script sees the current values
   // without a call, and one pair serves all effects: it holds what the last run left there, not a
   // value per effect.
   Con::bindTypedVariable("$Param::NearDist", TypeF32, &smNearDist);
   Con::bindTypedVariable("$Param::FarDist", TypeF32, &smFarDist);
}

// --- callbacks -----------------------------------------------------------------------------------------

// clang-format off
typedef void (*EffectCallbackHost)(PostEffect* effect);
// onEnabled needs a host signature of its own because its answer decides whether the enable goes
// through; the other four callbacks return nothing and share the type above.
typedef bool (*EffectEnabledCallbackHost)(PostEffect* effect);
// Each slot gives a function pointer named cbPostEffect_ plus the callback's name, which the
// methods below test first. A host program that fills a slot takes that callback over from script.
DefineSimCallbackSlot(PostEffect, onAdd, EffectCallbackHost, (),
   "Called when this object is first created and registered.");
DefineSimCallbackSlot(PostEffect, preProcess, EffectCallbackHost, (),
   "Called when an effect is processed but before textures are bound. This allows the user to change "
   "texture related paramaters or macros at runtime.");
DefineSimCallbackSlot(PostEffect, setShaderConsts, EffectCallbackHost, (),
   "Called immediate before processing this effect. This is the user's chance to set the value of shader "
   "uniforms (constants).\n@see setShaderConst");
DefineSimCallbackSlotReturning(PostEffect, onEnabled, bool, EffectEnabledCallbackHost, (),
   "Called when this effect becomes enabled. If the user returns false from this callback the effect will "
   "not be enabled.\n@return True to allow this effect to be enabled.");
DefineSimCallbackSlot(PostEffect, onDisabled, EffectCallbackHost, (),
   "Called when this effect becomes disabled.");
// clang-format on

void PostEffect::onAddCallback()
{
   // The host slot replaces the script callback; the two do not both run. The script branch also
   // requires a registered object, whereas the host function is called whether or not the effect
   // has been added.
   if (cbPostEffect_onAdd)
      cbPostEffect_onAdd(this);
   else if (isProperlyAdded())
      Con::executeMethod0(this, "onAdd");
}

void PostEffect::preProcess()
{
   // This call comes before textures are bound, so script can still change texture names and
   // macros for the run in progress. Constants belong in the later setShaderConsts callback.
   if (cbPostEffect_preProcess)
      cbPostEffect_preProcess(this);
   else if (isProperlyAdded())
      Con::executeMethod0(this, "preProcess");
}

void PostEffect::setShaderConstsCallback()
{
   if (cbPostEffect_setShaderConsts)
      cbPostEffect_setShaderConsts(this);
   else if (isProperlyAdded())
      Con::executeMethod0(this, "setShaderConsts");
}

bool PostEffect::onEnabled()
{
   // The host's answer is final: when it returns false the enable is refused and the script
   // callback is not asked.
   if (cbPostEffect_onEnabled)
      return cbPostEffect_onEnabled(this);
   // An undefined script callback answers "", which refuses the enable.
   return isProperlyAdded() && Con::textToBool(Con::executeMethod0(this, "onEnabled"));
}

void PostEffect::onDisabled()
{
   // No result is taken from either branch, so unlike onEnabled() this callback cannot veto the
   // change.
   if (cbPostEffect_onDisabled)
      cbPostEffect_onDisabled(this);
   else if (isProperlyAdded())
      Con::executeMethod0(this, "onDisabled");
}

// --- methods -------------------------------------------------------------------------------------------

// clang-format off
DefineEngineMethod(PostEffect, enable, void, (), ,
   "Enables the effect.")
{
   object->enable();
}

DefineEngineMethod(PostEffect, disable, void, (), ,
   "Disables the effect.")
{
   object->disable();
}

DefineEngineMethod(PostEffect, toggle, bool, (), ,
   "Toggles the effect between enabled / disabled.\n@return True if effect is enabled.")
{
   return object->toggle();
}

DefineEngineMethod(PostEffect, isEnabled, bool, (), ,
   "@return True if the effect is enabled.")
{
   return object->isEnabled();
}

DefineEngineMethod(PostEffect, reload, void, (), ,
   "Reloads the effect shader and textures.")
{
   object->reload();
}

// The single default belongs to the last argument, so a call with only a key defines the macro
// with an empty value.
DefineEngineMethod(PostEffect, setShaderMacro, void, ( const char* key, const char* value ), ( "" ),
   "Adds a macro to the effect's shader or sets an existing one's value. This will usually be called within "
   "the onAdd or preProcess callback.")
{
   object->setShaderMacro(key, value);
}

DefineEngineMethod(PostEffect, removeShaderMacro, void, ( const char* key ), ,
   "Remove a shader macro. This will usually be called within the preProcess callback.\n"
   "@param key Macro to remove.")
{
   object->removeShaderMacro(key);
}

DefineEngineMethod(PostEffect, clearShaderMacros, void, (), ,
   "Remove all shader macros.")
{
   object->clearShaderMacros();
}

DefineEngineMethod(PostEffect, setShaderConst, void, ( const char* name, const char* value ), ,
   "Sets the value of a uniform defined in the shader. This will usually be called within the "
   "setShaderConsts callback.")
{
   // The explicit String selects the text overload. The text is kept as it is and converted only
   // on upload, by the type the shader declares for that constant.
   object->setShaderConst(String(name), String(value));
}

DefineEngineMethod(PostEffect, setShaderFloatConst, void, ( const char* name, F32 value ), ,
   "")
{
   // A script name of its own leads to the F32 overload, so the number is stored directly and not
   // first turned into text.
   object->setShaderConst(String(name), value);
}

DefineEngineMethod(PostEffect, setTexture, void, ( S32 index, const char *filePath ), ,
   "This is used to set the texture file and load the texture on a running effect.")
{
   // No range check is needed here, because setTexture() ignores an index outside 0 to 7.
   object->setTexture(index, filePath);
}

DefineEngineMethod(PostEffect, dumpShaderDisassembly, String, (), ,
   "Dumps this PostEffect shader's disassembly to a temporary text file.")
{
   return object->dumpShaderDisassembly();
}

DefineEngineMethod(PostEffect, getAspectRatio, F32, (), ,
   "@return Width over height of the backbuffer.")
{
   return object->getAspectRatio();
}

DefineEngineFunction(dumpRandomNormalMap, void, (), ,
   "Creates a 64x64 normal map texture filled with noise. The texture is saved to randNormTex.png in the "
   "location of the game executable.\n\n@ingroup GFX")
{
   GFXTexHandle texture;
   texture.assignNew(64, 64, GFXFormatR8G8B8A8, &GFXDefaultPersistentProfile, "dumpRandomNormalMap", 1);
   if (!texture)
      return;
   GFXLockedRect* rect = texture->lock(0);
   if (rect && rect->bits)
   {
      // The numbers come from the generator that the noise tiles also use, so calling this
      // function advances their sequence too. Each texel takes three draws, 12288 for the whole
      // map.
      MRandomLCG& random = PostEffect::random();
      for (U32 y = 0; y < 64; y++)
      {
         // Rows are stepped by the pitch and not by 64 * 4 = 256 bytes, because a locked surface
         // may pad its rows; assuming 256 would then skew the image.
         U8* row = rect->bits + y * U32(rect->pitch);
         for (U32 x = 0; x < 64; x++)
         {
            Point3F normal;
            // Each component is stretched from the unit range to -1..1, so a draw of 0.25 becomes
            // -0.5.
            normal.x = random.randomUnit() * 2.0f - 1.0f;
            normal.y = random.randomUnit() * 2.0f - 1.0f;
            normal.z = random.randomUnit() * 2.0f - 1.0f;
            // The point was drawn inside a cube, so scaling it to unit length gives directions
            // that lean somewhat towards the cube's corners instead of an even spread over the
            // sphere.
            normal.normalizeGuarded();
            U8* texel = row + x * 4;
            // A component in -1..1 is packed into a byte and truncated: -1 gives 0, 0 gives 127
            // (from 127.5) and 1 gives 255. A shader reading the map has to undo this with value *
            // 2 - 1.
            texel[0] = U8((normal.x + 1.0f) * 0.5f * 255.0f);
            texel[1] = U8((normal.y + 1.0f) * 0.5f * 255.0f);
            texel[2] = U8((normal.z + 1.0f) * 0.5f * 255.0f);
            // The fourth byte is alpha; full opacity keeps image viewers from showing the saved
            // file as transparent.
            texel[3] = 255;
         }
      }
   }
   texture->unlockLevel(0);
   texture->dumpToDisk("png", Korvex::FS::makeUniquePath("", "randNormTex", "png"));
}
// clang-format on
