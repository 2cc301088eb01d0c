// The script face of advanced lighting: the shadow-type console type, the light fields it declares
// on light classes and the shadow-map visualisation function.

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/enumConsoleType.h"
#include "console/sim.h"
#include "gfx/gfxTextureObject.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/sceneLight.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "materials/matTextureTarget.h"
#include "math/mathTypes.h"

#include <cstddef>
#include <cstdio>
#include <type_traits>

namespace
{
// The script names of the shadow types. Scripts read and write a light's shadowType by these
// names, while the light stores the enum value.
const EngineEnumTable::Value kShadowTypeValues[] = {
    {ShadowType_Spot, "Spot", ""},
    {ShadowType_PSSM, "PSSM", ""},
    {ShadowType_Paraboloid, "Paraboloid", ""},
    {ShadowType_DualParaboloidSinglePass, "DualParaboloidSinglePass", ""},
    {ShadowType_DualParaboloid, "DualParaboloid", ""},
    {ShadowType_CubeMap, "CubeMap", ""},
};
// The count is kept by hand: adding or removing a row in kShadowTypeValues means changing the 6
// too, since the table carries no other end mark.
const EngineEnumTable kShadowTypeTable = {6, kShadowTypeValues};

// The description is a local static because sShadowTypeType asks for it during static
// initialisation; it is built on that first call and keeps one address afterwards. Its size is
// that of S32, matching EnumConsoleType<S32>.
const EngineTypeInfo* engineTypeShadowType()
{
   static EngineZeroedTypeInfo type("ShadowType", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "\n\n@ingroup AdvancedLighting", EngineTypeInstantiable, nullptr,
                                    &kShadowTypeTable);
   return &type;
}
} // namespace

// The id is -1 until a real one is stored through the pointer handed to sShadowTypeType. Because
// ids are run-time values, LightField takes the variable's address as its template argument and
// reads the id at each access.
S32 TypeShadowType = -1;

namespace
{
EnumConsoleType<S32> sShadowTypeType(&TypeShadowType, "TypeShadowType", engineTypeShadowType());

// --- light fields ---------------------------------------------------------------------------------

LightInfo* lightOf(void* object)
{
   // The void pointer must have started as a SimObject pointer, or the static_cast yields a wrong
   // address. The dynamic_cast then crosses over to the ISceneLight side of the object and gives
   // null for an object that isn't a light, or for null itself.
   ISceneLight* sceneLight = dynamic_cast<ISceneLight*>(static_cast<SimObject*>(object));
   return sceneLight ? sceneLight->getLightInfo() : nullptr;
}

/// One field kept in a light extension E as the member M of console type *Type. Shadow settings
/// validate themselves after every write; light-map settings are stored as written.
template<class E, auto M, S32* Type> struct LightField
{
   // Reads the setting out of the light's extension, ignoring the field's own storage. An object
   // without a light, or a light without the extension, reads as an empty string.
   static const char* get(void* object, void*, const char*)
   {
      LightInfo* light = lightOf(object);
      E* extension = light ? light->getExtension<E>() : nullptr;
      if (!extension)
         return "";
      // The value is formatted through its address and a run-time type id, so the type of member M
      // and the console type behind *Type have to agree; nothing here checks that they do.
      auto value = extension->*M;
      return Con::formatTypedValue(*Type, &value, 0, nullptr, 0);
   }

   // Returns false on every path, after a completed write as well, so the result does not tell
   // whether the text was stored.
   static bool set(void* object, void*, const char*, const char* text)
   {
      LightInfo* light = lightOf(object);
      E* extension = light ? light->getExtension<E>() : nullptr;
      if (!extension || !text)
         return false;
      // Parsing starts from a copy of the current setting, so any part the parser leaves unwritten
      // keeps its old value.
      auto value = extension->*M;
      Con::parseTypedValue(*Type, &value, 0, 1, &text, nullptr, 0);
      extension->*M = value;
      // Decided at compile time, so an extension class without a validate() still instantiates. It
      // runs after the store because it works on the extension itself; a script may therefore read
      // back a different value from the one it wrote.
      if constexpr (std::is_same_v<E, ShadowMapParams>)
         extension->validate();
      return false;
   }
};

// The type and offset given here must match the ones Field was built for: Field converts with its
// own *Type and never sees the offset.
template<class Field> void declare(const char* name, S32 type, U32 offset, const char* docs)
{
   ConsoleObject::registerFieldWithAccessors(name, type, offset, &Field::set, &Field::get, docs);
}
} // namespace

void AdvancedLightManager::declareLightSettings(U32 storageOffset)
{
   // Several fields share one member of LightFieldStorage: shadowType, texSize and numSplits all
   // point at integer. If storageOffset were 200 and integer lay 40 bytes in, all three would be
   // declared at 240. The storage therefore can't hold their values; the accessors must go to the
   // light's extensions.
   const U32 point3 = storageOffset + U32(offsetof(LightFieldStorage, point3));
   const U32 point4 = storageOffset + U32(offsetof(LightFieldStorage, point4));
   const U32 color = storageOffset + U32(offsetof(LightFieldStorage, color));
   const U32 text = storageOffset + U32(offsetof(LightFieldStorage, text));
   const U32 integer = storageOffset + U32(offsetof(LightFieldStorage, integer));
   const U32 number = storageOffset + U32(offsetof(LightFieldStorage, number));
   const U32 flag = storageOffset + U32(offsetof(LightFieldStorage, flag));
   typedef ShadowMapParams S;
   typedef LightMapParams L;

   ConsoleObject::beginFieldGroup("Advanced Lighting");
   declare<LightField<S, &S::attenuationRatio, &TypePoint3F>>(
       "attenuationRatio", TypePoint3F, point3,
       "The proportions of constant, linear, and quadratic attenuation to use for the falloff for point and "
       "spot "
       "lights.");
   // The type id is read here by value, so TypeShadowType must have received its id before this
   // runs.
   declare<LightField<S, &S::shadowType, &TypeShadowType>>("shadowType", TypeShadowType, integer,
                                                           "The type of shadow to use on this light.");
   declare<LightField<S, &S::cookie, &TypeStringFilename>>(
       "cookie", TypeStringFilename, text, "A custom pattern texture which is projected from the light.");
   declare<LightField<S, &S::texSize, &TypeS32>>("texSize", TypeS32, integer,
                                                 "The texture size of the shadow map.");
   declare<LightField<S, &S::overDarkFactor, &TypePoint4F>>("overDarkFactor", TypePoint4F, point4,
                                                            "The ESM shadow darkening factor");
   declare<LightField<S, &S::shadowDistance, &TypeF32>>(
       "shadowDistance", TypeF32, number, "The distance from the camera to extend the PSSM shadow.");
   declare<LightField<S, &S::shadowSoftness, &TypeF32>>("shadowSoftness", TypeF32, number, "");
   declare<LightField<S, &S::numSplits, &TypeS32>>("numSplits", TypeS32, integer,
                                                   "The logrithmic PSSM split distance factor.");
   declare<LightField<S, &S::logWeight, &TypeF32>>("logWeight", TypeF32, number,
                                                   "The logrithmic PSSM split distance factor.");
   declare<LightField<S, &S::fadeStartDistance, &TypeF32>>(
       "fadeStartDistance", TypeF32, number,
       "Start fading shadows out at this distance.  0 = auto calculate this distance.");
   declare<LightField<S, &S::lastSplitTerrainOnly, &TypeBool>>(
       "lastSplitTerrainOnly", TypeBool, flag,
       "This toggles only terrain being rendered to the last split of a PSSM shadow map.");
   ConsoleObject::endFieldGroup("Advanced Lighting");

   ConsoleObject::beginFieldGroup("Advanced Lighting Lightmap");
   declare<LightField<L, &L::representedInLightmap, &TypeBool>>(
       "representedInLightmap", TypeBool, flag,
       "This light is represented in lightmaps (static light, default: false)");
   declare<LightField<L, &L::shadowDarkenColor, &TypeColorF>>(
       "shadowDarkenColor", TypeColorF, color,
       "The color that should be used to multiply-blend dynamic shadows onto lightmapped geometry (ignored "
       "if "
       "'representedInLightmap' is false)");
   declare<LightField<L, &L::includeLightmappedGeometryInShadow, &TypeBool>>(
       "includeLightmappedGeometryInShadow", TypeBool, flag,
       "This light should render lightmapped geometry during its shadow-map update (ignored if "
       "'representedInLightmap' is false)");
   ConsoleObject::endFieldGroup("Advanced Lighting Lightmap");
}

// --- shadow-map visualisation ---------------------------------------------------------------------

namespace
{
/// The target that shows a shadow map; it holds the map's texture while registered.
NamedTexTarget& shadowVizTarget()
{
   // One target lives across calls, which is how the next call finds the registration left by the
   // last one.
   static NamedTexTarget target;
   return target;
}
} // namespace

// Shows the shadow map of the light object named by the argument and returns its width, height and
// aspect ratio: a 1024 by 512 map gives "1024 512 2". Returns an empty string when there is no
// active manager, no map, no texture or the name can't be registered.
ConsoleFunction(setShadowVizLight, const char*, 2, 2, "")
{
   NamedTexTarget& viz = shadowVizTarget();
   // The old view is dropped before any early return, so a call that fails leaves no earlier map
   // on display and no texture held by the target.
   if (viz.isRegistered())
   {
      viz.unregister();
      viz.releaseTextures();
   }
   if (!AdvancedLightManager::active())
      return "";
   LightShadowMap* map = AdvancedLightManager::shadowMapForObject(Sim::lookupObject(argv[1]));
   GFXTextureObject* texture = map ? map->getTexture().get() : nullptr;
   if (!texture)
      return "";
   if (!viz.registerName("AL_ShadowVizTexture"))
      return "";
   viz.putTexture(0, texture);
   char result[64];
   const U32 width = texture->getWidth();
   const U32 height = texture->getHeight();
   // A height of zero is divided as 1 to avoid a division by zero. Two S32 values and a %g number
   // fit well within the 64 characters.
   snprintf(result, sizeof(result), "%d %d %g", S32(width), S32(height),
            F64(width) / F64(height ? height : 1));
   // The text sits in a local array, so it has to be copied out before the function returns.
   return Con::cstringToReturnBuffer(result);
}
