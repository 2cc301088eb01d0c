// The script face of WaterObject: its class, types, fields and console variables.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/stringFunctions.h"
#include "environment/waterObject.h"
#include "gameObjects/world/watchedAmbience.h"
#include "math/mathTypes.h"
#include "sfx/sfxTypes.h"

#include <cstdlib>

// Ties the shared water settings to the console, so that level files and scripts can read and
// write them by name. initPersistFields maps each script field to a member by its offset and type,
// and most writes then land in the member directly. Density, fullReflect and soundAmbience go
// through setter callbacks instead, which parse the text and hand the value to the matching
// WaterObject method, since other state depends on it. Fields that belong to the fog record or the
// reflector descriptor are bound inside those nested structs. consoleInit binds two static
// switches that act on all water bodies at once.
IMPLEMENT_CO_NETOBJECT_V1(WaterObject);
SIM_REF_TYPE(WaterObject);
DefineSimCreateExport(WaterObject);
ConsoleDocClass(WaterObject, "@brief The base of WaterBlock, WaterPlane and River: the fields for waves, "
                             "ripples, foam, reflection, underwater fog and buoyancy they share.\n\n"
                             "Scripts cannot create a WaterObject itself, only one of those three.\n");

namespace
{
// Recovers the water body from the untyped pointer the console gives a setter. The cast goes
// through ConsoleObject first because WaterObject has two bases, SceneObject and WaterQueryBody:
// the pointer is taken to be the address of the ConsoleObject part, and only a cast between the
// class types lets the compiler adjust it if the two addresses differ.
WaterObject* waterOf(void* object)
{
   return static_cast<WaterObject*>(static_cast<ConsoleObject*>(object));
}

bool setDensityField(void* object, void*, const char*, const char* value)
{
   // A null value is read as empty text, and strtod gives 0 for text that doesn't start with a
   // number, so "abc" sets density 0 while "1.5kg" sets 1.5. No range is enforced at this point.
   waterOf(object)->setDensity(F32(std::strtod(value ? value : "", nullptr)));
   // False tells the console that the value has been stored already, so it doesn't write the
   // member itself afterwards.
   return false;
}

bool setFullReflectField(void* object, void*, const char*, const char* value)
{
   const char* text = value ? value : "";
   // Accepts the word in any letter case or any number other than zero: "TRUE", "1" and "0.5"
   // switch it on. Other words parse as 0, so "false", "yes" and empty text all switch it off.
   const bool on = compareTextNoCase(text, "true") == 0 || std::strtod(text, nullptr) != 0.0;
   waterOf(object)->setFullReflect(on);
   return false;
}
} // namespace

void WaterObject::initPersistFields()
{
   REGISTER_FIELDS_ONCE(WaterObject);
   beginFieldGroup("WaterObject");
   // Only the write is special. Reads use the default getter, which takes mDensity straight from
   // the offset, so the setter must leave the effective value in that member.
   registerFieldWithAccessors(
       "density", TypeF32, Offset(mDensity, WaterObject), &setDensityField, &defaultFieldGetFn,
       "Affects buoyancy of an object, thus affecting the Z velocity of a player (jumping, falling, etc.");
   registerField("viscosity", TypeF32, Offset(mViscosity, WaterObject),
                 "Affects drag force applied to an object submerged in this container.");
   registerField("liquidType", TypeRealString, Offset(mLiquidType, WaterObject),
                 "Liquid type of WaterBlock, such as water, ocean, lava Currently only Water is defined "
                 "and used.");
   // Bound inside mFogData, so the base colour and the underwater fog colour are one value and
   // there is no second member to keep in step.
   registerField("baseColor", TypeColorI, Offset(mFogData.color, WaterObject), "Changes color of water fog.");
   registerField("fresnelBias", TypeF32, Offset(mFresnelBias, WaterObject),
                 "Extent of fresnel affecting reflection fogging.");
   registerField("fresnelPower", TypeF32, Offset(mFresnelPower, WaterObject),
                 "Measures intensity of affect on reflection based on fogging.");
   registerField("specularPower", TypeF32, Offset(mSpecularPower, WaterObject),
                 "Power used for specularity on the water surface ( sun only ).");
   registerField("specularColor", TypeColorF, Offset(mSpecularColor, WaterObject),
                 "Color used for specularity on the water surface ( sun only ).");
   registerField("emissive", TypeBool, Offset(mEmissive, WaterObject),
                 "When true the water colors don't react to changes to environment lighting.");
   endFieldGroup("WaterObject");

   beginFieldGroup("Waves (vertex undulation)");
   // Registration sees only an offset, a type and a count, so all three must agree with the
   // member's declaration. WaveCount is 3, which gives scripts the elements 0 to 2.
   registerFieldElements("waveDir", TypePoint2F, Offset(mWaveDir, WaterObject), WaveCount,
                         "Direction waves flow toward shores.");
   registerFieldElements("waveSpeed", TypeF32, Offset(mWaveSpeed, WaterObject), WaveCount,
                         "Speed of water undulation.");
   registerFieldElements("waveMagnitude", TypeF32, Offset(mWaveMagnitude, WaterObject), WaveCount,
                         "Height of water undulation.");
   endFieldGroup("Waves (vertex undulation)");

   // Reopens the group of the same name closed above. Groups here don't nest: each is closed under
   // its own name before the next one begins, so single fields that sit between array groups need
   // the group opened again.
   beginFieldGroup("WaterObject");
   registerField("overallWaveMagnitude", TypeF32, Offset(mOverallWaveMagnitude, WaterObject),
                 "Master variable affecting entire body of water's undulation");
   // Only the file name is a script field. The loaded texture is held apart in mRippleTex, and a
   // plain field write like this changes the name alone. The foam and depth gradient textures are
   // split the same way.
   registerField("rippleTex", TypeImageFilename, Offset(mRippleTexName, WaterObject),
                 "Normal map used to simulate small surface ripples");
   endFieldGroup("WaterObject");

   beginFieldGroup("Ripples (texture animation)");
   // Ripples take their count from WaveCount as well, so changing that constant resizes the wave
   // and the ripple arrays together.
   registerFieldElements("rippleDir", TypePoint2F, Offset(mRippleDir, WaterObject), WaveCount,
                         "Modifies the direction of ripples on the surface.");
   registerFieldElements("rippleSpeed", TypeF32, Offset(mRippleSpeed, WaterObject), WaveCount,
                         "Modifies speed of surface ripples.");
   registerFieldElements("rippleTexScale", TypePoint2F, Offset(mRippleTexScale, WaterObject), WaveCount,
                         "Intensifies the affect of the normal map applied to the surface.");
   registerFieldElements("rippleMagnitude", TypeF32, Offset(mRippleMagnitude, WaterObject), WaveCount,
                         "Intensifies the vertext modification of the surface.");
   endFieldGroup("Ripples (texture animation)");

   beginFieldGroup("WaterObject");
   registerField("overallRippleMagnitude", TypeF32, Offset(mOverallRippleMagnitude, WaterObject),
                 "Master variable affecting entire surface");
   registerField("foamTex", TypeImageFilename, Offset(mFoamTexName, WaterObject),
                 "Diffuse texture for foam in shallow water (advanced lighting only)");
   endFieldGroup("WaterObject");

   beginFieldGroup("Foam");
   // Foam has two layers, not three. With WaveCount here, element 2 of foamDir would lie 16 bytes
   // into a 16-byte array, on top of mFoamSpeed, and a script write to it would overwrite both
   // foam speeds.
   registerFieldElements("foamDir", TypePoint2F, Offset(mFoamDir, WaterObject), FoamCount, "");
   registerFieldElements("foamSpeed", TypeF32, Offset(mFoamSpeed, WaterObject), FoamCount, "");
   registerFieldElements("foamTexScale", TypePoint2F, Offset(mFoamTexScale, WaterObject), FoamCount,
                         "applied to the surface.");
   registerFieldElements("foamOpacity", TypeF32, Offset(mFoamOpacity, WaterObject), FoamCount, "");
   endFieldGroup("Foam");

   beginFieldGroup("WaterObject");
   registerField("overallFoamOpacity", TypeF32, Offset(mOverallFoamOpacity, WaterObject), "");
   registerField("foamMaxDepth", TypeF32, Offset(mFoamMaxDepth, WaterObject), "");
   registerField("foamAmbientLerp", TypeF32, Offset(mFoamAmbientLerp, WaterObject), "");
   registerField("foamRippleInfluence", TypeF32, Offset(mFoamRippleInfluence, WaterObject), "");
   endFieldGroup("WaterObject");

   beginFieldGroup("Reflect");
   registerField("cubemap", TypeCubemapName, Offset(mCubemapName, WaterObject),
                 "Cubemap used instead of reflection texture if fullReflect is off.");
   // Goes through setFullReflect because the flag decides whether the planar reflector is
   // attached. A plain registration would change the flag and leave the reflector as it was.
   registerFieldWithAccessors("fullReflect", TypeBool, Offset(mFullReflect, WaterObject),
                              &setFullReflectField, &defaultFieldGetFn,
                              "Enables dynamic reflection rendering.");
   registerField("reflectivity", TypeF32, Offset(mReflectivity, WaterObject),
                 "Overall scalar to the reflectivity of the water surface.");
   // This field and the rate, detail, occlusion and texture size fields below write into
   // mReflectorDesc, so WaterObject keeps no copies of them.
   registerField("reflectPriority", TypeF32, Offset(mReflectorDesc.priority, WaterObject),
                 "Affects the sort order of reflected objects.");
   registerField("reflectMaxRateMs", TypeS32, Offset(mReflectorDesc.maxRateMs, WaterObject),
                 "Affects the sort time of reflected objects.");
   registerField("reflectDetailAdjust", TypeF32, Offset(mReflectorDesc.detailAdjust, WaterObject),
                 "scale up or down the detail level for objects rendered in a reflection");
   registerField("reflectNormalUp", TypeBool, Offset(mReflectNormalUp, WaterObject),
                 "always use z up as the reflection normal");
   registerField("useOcclusionQuery", TypeBool, Offset(mReflectorDesc.useOcclusionQuery, WaterObject),
                 "turn off reflection rendering when occluded (delayed).");
   registerField("reflectTexSize", TypeS32, Offset(mReflectorDesc.texSize, WaterObject),
                 "The texture size used for reflections (square)");
   endFieldGroup("Reflect");

   beginFieldGroup("Underwater Fogging");
   // The four fields of this group are written straight into the fog record. Its plane and
   // depthGradMax are not exposed to scripts.
   registerField("waterFogDensity", TypeF32, Offset(mFogData.density, WaterObject),
                 "Intensity of underwater fogging.");
   registerField("waterFogDensityOffset", TypeF32, Offset(mFogData.densityOffset, WaterObject),
                 "Delta, or limit, applied to waterFogDensity.");
   registerField("wetDepth", TypeF32, Offset(mFogData.wetDepth, WaterObject),
                 "The depth in world units at which full darkening will be received, giving a wet look to "
                 "objects underwater.");
   registerField("wetDarkening", TypeF32, Offset(mFogData.wetDarkening, WaterObject),
                 "The refract color intensity scaled at wetDepth.");
   endFieldGroup("Underwater Fogging");

   beginFieldGroup("Misc");
   registerField("depthGradientTex", TypeImageFilename, Offset(mDepthGradientTexName, WaterObject),
                 "1D texture defining the base water color by depth");
   // Writes mDepthGradientMax only. The fog record's depthGradMax is a separate member, which this
   // write doesn't touch, although both start at 50.
   registerField("depthGradientMax", TypeF32, Offset(mDepthGradientMax, WaterObject),
                 "Depth in world units, the max range of the color gradient texture.");
   endFieldGroup("Misc");

   beginFieldGroup("Distortion");
   registerField("distortStartDist", TypeF32, Offset(mDistortStartDist, WaterObject),
                 "Determines start of distortion effect where water surface intersects the camera near "
                 "plane.");
   registerField("distortEndDist", TypeF32, Offset(mDistortEndDist, WaterObject),
                 "Max distance that distortion algorithm is performed. The lower, the more distorted the "
                 "effect.");
   registerField("distortFullDepth", TypeF32, Offset(mDistortFullDepth, WaterObject),
                 "Determines the scaling down of distortion in shallow water.");
   endFieldGroup("Distortion");

   beginFieldGroup("Basic Lighting");
   registerField("clarity", TypeF32, Offset(mClarity, WaterObject),
                 "Relative opacity or transparency of the water surface.");
   registerField("underwaterColor", TypeColorI, Offset(mUnderwaterColor, WaterObject),
                 "Changes the color shading of objects beneath the water surface.");
   endFieldGroup("Basic Lighting");

   beginFieldGroup("Sound");
   // The text is a datablock name, which WatchedAmbience::named turns into a pointer. It must pass
   // through setSoundAmbience, because the ambience is watched for deletion: a pointer written
   // directly into the member would go unwatched and could dangle once the datablock is deleted.
   registerFieldWithAccessors(
       "soundAmbience", TypeSFXAmbienceName, Offset(mSoundAmbience, WaterObject),
       [](void* object, void*, const char*, const char* value)
       {
          static_cast<WaterObject*>(static_cast<ConsoleObject*>(object))
              ->setSoundAmbience(WatchedAmbience::named(value));
          return false;
       },
       defaultFieldGetFn, "Ambient sound environment when listener is submerged.");
   endFieldGroup("Sound");

   // The inherited fields come after the water groups. Without this call the fields that
   // SceneObject and its bases add here would not be registered for water bodies.
   Parent::initPersistFields();
}

void WaterObject::consoleInit()
{
   // Both variables are bound to static members, so a script assignment changes the flag for every
   // water body, not for one object.
   Con::bindTypedVariable("$WaterObject::wireframe", TypeBool, &smWireframe,
                          "Draws every water body as a wireframe.");
   Con::bindTypedVariable("$pref::Water::disableTrueReflections", TypeBool, &smDisableTrueReflections,
                          "Water bodies reflect their cubemap instead of rendering the scene.");
}
