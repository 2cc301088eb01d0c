// The script face of Projectile and ProjectileData: classes and console types, fields (the time
// fields in milliseconds over stored ticks, the initial values that also set the flight), the
// "presimulate" method, the exports and the datablock's callbacks with their host slots.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/stringStack.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/projectile.h"
#include "gameObjects/world/lightDescription.h"
#include "lighting/common/decalData.h"
#include "math/mathTypes.h"
#include "sfx/sfxTypes.h"

#include <cstdio>

IMPLEMENT_CO_DATABLOCK_V1(ProjectileData);
IMPLEMENT_CO_NETOBJECT_V1(Projectile);
SIM_REF_TYPE(ProjectileData);
SIM_REF_TYPE(Projectile);
DefineSimCreateExport(ProjectileData);
DefineSimCreateExport(Projectile);
ConsoleDocClass(ProjectileData, "Stores properties for an individual projectile type.");
ConsoleDocClass(Projectile, "Base projectile class. Uses the ProjectileData class for properties of "
                            "individual projectiles.");

OBJECT_POINTER_CONSOLE_TYPE(ProjectileData)
OBJECT_POINTER_CONSOLE_TYPE(Projectile)

namespace
{
typedef void (*ProjectileDataCollisionHost)(SimObject* data, SimObject* projectile, SimObject* hit, F32 fade,
                                            Point3F position, Point3F normal);
typedef void (*ProjectileDataExplodeHost)(SimObject* data, SimObject* projectile, Point3F position, F32 fade);

const char* writePointText(const Point3F& point, char* buffer, size_t size)
{
   std::snprintf(buffer, size, "%g %g %g", point.x, point.y, point.z);
   return buffer;
}

Projectile* projectileOf(void* object)
{
   return static_cast<Projectile*>(static_cast<ConsoleObject*>(object));
}

bool setTicksField(void* object, void* fieldAddress, const char*, const char* value)
{
   *static_cast<U32*>(fieldAddress) =
       ProjectileData::ticksFromMilliseconds(S32(std::strtol(value, nullptr, 10)));
   return false;
}

const char* getTicksField(void*, void* fieldAddress, const char*)
{
   char* buffer = Con::reserveReturnBuffer(16);
   std::snprintf(buffer, 16, "%d", ProjectileData::millisecondsFromTicks(*static_cast<U32*>(fieldAddress)));
   return buffer;
}

bool readPoint(const char* value, Point3F& out)
{
   return std::sscanf(value, "%f %f %f", &out.x, &out.y, &out.z) == 3;
}

bool setInitialPositionField(void* object, void*, const char*, const char* value)
{
   Point3F position;
   if (readPoint(value, position))
      projectileOf(object)->setInitialPosition(position);
   else
      Con::normalPrintf("Projectile: Failed to parse initial position \"px py pz\" from '%s'", value);
   return false;
}

bool setInitialVelocityField(void* object, void*, const char*, const char* value)
{
   Point3F velocity;
   if (readPoint(value, velocity))
      projectileOf(object)->setInitialVelocity(velocity);
   else
      Con::normalPrintf("Projectile: Failed to parse initial velocity \"vx vy vz\" from '%s'", value);
   return false;
}

// Until a script sets them, the initial values report the flight's.
const char* getInitialPositionField(void* object, void*, const char*)
{
   Projectile* projectile = projectileOf(object);
   char* buffer = Con::reserveReturnBuffer(96);
   return writePointText(
       projectile->initialPositionSet ? projectile->initialPosition : projectile->flightPosition, buffer, 96);
}

const char* getInitialVelocityField(void* object, void*, const char*)
{
   Projectile* projectile = projectileOf(object);
   char* buffer = Con::reserveReturnBuffer(96);
   return writePointText(
       projectile->initialVelocitySet ? projectile->initialVelocity : projectile->flightVelocity, buffer, 96);
}
} // namespace

// Prototypes keep their spacing: they are part of the documented callbacks.
// clang-format off
DefineSimCallbackSlot(ProjectileData, onCollision, ProjectileDataCollisionHost, ( Projectile* proj, SceneObject* col, F32 fade, Point3F pos, Point3F normal ), "");
DefineSimCallbackSlot(ProjectileData, onExplode, ProjectileDataExplodeHost, ( Projectile* proj, Point3F pos, F32 fade ), "");
// clang-format on

void ProjectileData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ProjectileData);
   registerField("particleEmitter", TypeParticleEmitterData, Offset(particleEmitter, ProjectileData),
                 "@brief Particle emitter datablock used to generate particles while the projectile is "
                 "outside of water.\n");
   registerField("particleWaterEmitter", TypeParticleEmitterData,
                 Offset(particleWaterEmitter, ProjectileData),
                 "@brief Particle emitter datablock used to generate particles while the projectile is "
                 "submerged in water.\n");
   registerField("projectileShapeName", TypeShapeFilename, Offset(projectileShapeName, ProjectileData),
                 "@brief File path to the model of the projectile.\n");
   registerField("scale", TypePoint3F, Offset(scale, ProjectileData),
                 "@brief Scale to apply to the projectile's size.\n");
   registerField("sound", TypeSFXTrackName, Offset(sound, ProjectileData),
                 "@brief SFXTrack datablock used to play sounds while in flight.\n");
   registerField("explosion", TypeExplosionData, Offset(explosion, ProjectileData),
                 "@brief Explosion datablock used when the projectile explodes outside of water.\n");
   registerField("waterExplosion", TypeExplosionData, Offset(waterExplosion, ProjectileData),
                 "@brief Explosion datablock used when the projectile explodes underwater.\n");
   registerField("splash", TypeSplashData, Offset(splash, ProjectileData),
                 "@brief Splash datablock used to create splash effects as the projectile enters or "
                 "leaves water\n");
   registerField("decal", TypeDecalData, Offset(decal, ProjectileData),
                 "@brief Decal datablock used for decals placed at projectile explosion points.\n");
   registerField("lightDesc", TypeLightDescription, Offset(lightDesc, ProjectileData),
                 "@brief LightDescription datablock of the light the projectile carries.\n");
   registerField("isBallistic", TypeBool, Offset(isBallistic, ProjectileData),
                 "@brief Detetmines if the projectile should be affected by gravity and whether or not "
                 "it bounces before exploding.\n");
   registerField("velInheritFactor", TypeF32, Offset(velInheritFactor, ProjectileData),
                 "@brief Amount of velocity the projectile recieves from the source that created it.\n");
   registerField("muzzleVelocity", TypeF32, Offset(muzzleVelocity, ProjectileData),
                 "@brief Amount of velocity the projectile recieves from the \"muzzle\" of the gun.\n");
   registerField("impactForce", TypeF32, Offset(impactForce, ProjectileData), "");
   registerFieldWithAccessors("lifetime", TypeS32, Offset(lifetime, ProjectileData), setTicksField,
                              getTicksField,
                              "@brief Amount of time, in milliseconds, before the projectile "
                              "is removed from the simulation.\n");
   registerFieldWithAccessors("armingDelay", TypeS32, Offset(armingDelay, ProjectileData), setTicksField,
                              getTicksField,
                              "@brief Amount of time, in milliseconds, before the projectile "
                              "will cause damage or explode on impact.\n");
   registerFieldWithAccessors("fadeDelay", TypeS32, Offset(fadeDelay, ProjectileData), setTicksField,
                              getTicksField,
                              "@brief Amount of time, in milliseconds, before the projectile "
                              "begins to fade out.\n");
   registerField("bounceElasticity", TypeF32, Offset(bounceElasticity, ProjectileData),
                 "@brief Influences post-bounce velocity of a projectile that does not explode on "
                 "contact.\n");
   registerField("bounceFriction", TypeF32, Offset(bounceFriction, ProjectileData),
                 "@brief Factor to reduce post-bounce velocity parallel to a surface the projectile "
                 "hits.\n");
   registerField("gravityMod", TypeF32, Offset(gravityMod, ProjectileData),
                 "@brief Scales the influence of gravity on the projectile.\n");
   Parent::initPersistFields();
}

void ProjectileData::invokeScriptOnCollision(Projectile* projectile, SceneObject* hit, F32 fade,
                                             const Point3F& position, const Point3F& normal)
{
   if (cbProjectileData_onCollision)
   {
      cbProjectileData_onCollision(this, projectile, hit, fade, position, normal);
      return;
   }
   if (!isProperlyAdded())
      return;
   char fadeText[32], positionText[96], normalText[96];
   std::snprintf(fadeText, sizeof(fadeText), "%.9g", fade);
   Con::executeMethod5(this, "onCollision", projectile->getIdString(), hit->getIdString(), fadeText,
                       writePointText(position, positionText, sizeof(positionText)),
                       writePointText(normal, normalText, sizeof(normalText)));
}

void ProjectileData::invokeScriptOnExplode(Projectile* projectile, const Point3F& position, F32 fade)
{
   if (cbProjectileData_onExplode)
   {
      cbProjectileData_onExplode(this, projectile, position, fade);
      return;
   }
   if (!isProperlyAdded())
      return;
   char fadeText[32], positionText[96];
   std::snprintf(fadeText, sizeof(fadeText), "%.9g", fade);
   Con::executeMethod3(this, "onExplode", projectile->getIdString(),
                       writePointText(position, positionText, sizeof(positionText)), fadeText);
}

void Projectile::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Projectile);
   beginFieldGroup("Physics");
   registerFieldWithAccessors("initialPosition", TypePoint3F, Offset(initialPosition, Projectile),
                              setInitialPositionField, getInitialPositionField,
                              "@brief Starting position for the projectile.\n");
   registerFieldWithAccessors("initialVelocity", TypePoint3F, Offset(initialVelocity, Projectile),
                              setInitialVelocityField, getInitialVelocityField,
                              "@brief Starting velocity for the projectile.\n");
   endFieldGroup("Physics");
   beginFieldGroup("Source");
   registerField("sourceObject", TypeS32, Offset(mSourceObjectId, Projectile),
                 "@brief ID number of the object that fired the projectile.\n");
   registerField("sourceSlot", TypeS32, Offset(sourceSlot, Projectile),
                 "@brief The sourceObject's weapon slot that the projectile originates from.\n");
   endFieldGroup("Source");
   Parent::initPersistFields();
}

DefineSimMethod(Projectile, presimulate, void, (F32 seconds), (1.0f), 2, 3,
                "@brief Updates the projectile's positional and collision information.\n")
{
   SimObjectHold hold(object);
   object->presimulate(seconds);
}
