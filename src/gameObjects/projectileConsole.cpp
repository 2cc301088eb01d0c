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
#include "console/watchedSlot.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/projectile.h"
#include "gameObjects/world/lightDescription.h"
#include "lighting/common/decalData.h"
#include "math/mathTypes.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"

#include <cstdio>

// The datablock and the projectile register through different macros because they reach a client
// differently: the datablock as shared data, the projectile as a networked object with updates.
// Both ends of a connection must register the same classes.
IMPLEMENT_CO_DATABLOCK_V1(ProjectileData);
IMPLEMENT_CO_NETOBJECT_V1(Projectile);
SIM_REF_TYPE(ProjectileData);
SIM_REF_TYPE(Projectile);
DefineSimCreateExport(ProjectileData);
DefineSimCreateExport(Projectile);
ConsoleDocClass(ProjectileData, "The datablock of a projectile: its shape, trail emitters, flight sound, "
                                "explosions, light and flight rules.");
ConsoleDocClass(Projectile,
                "A projectile in flight: it moves each tick along a ray, hits terrain, walls, static shapes, "
                "players and vehicles, and explodes or bounces. Its ProjectileData describes it.");

OBJECT_POINTER_CONSOLE_TYPE(ProjectileData)
OBJECT_POINTER_CONSOLE_TYPE(Projectile)

namespace
{
// The parameters must match the onCollision prototype given to DefineSimCallbackSlot below in
// order and type, since a host function is called through this pointer. Points go by value here,
// although the invoking method receives references.
typedef void (*ProjectileDataCollisionHost)(SimObject* data, SimObject* projectile, SimObject* hit, F32 fade,
                                            Point3F position, Point3F normal);
// Position comes before fade here, the reverse of the collision callback. The script call in
// invokeScriptOnExplode keeps the same order.
typedef void (*ProjectileDataExplodeHost)(SimObject* data, SimObject* projectile, Point3F position, F32 fade);

// Returns the caller's buffer so the call can stand directly as an argument. %g keeps six
// significant digits, so 1234.567 becomes "1234.57" and a point read back from a field may be
// slightly rounded.
const char* writePointText(const Point3F& point, char* buffer, size_t size)
{
   std::snprintf(buffer, size, "%g %g %g", point.x, point.y, point.z);
   return buffer;
}

// The field accessors receive the object as an untyped address, taken here to be that of its
// ConsoleObject base. Projectile has several bases, so the second cast lets the compiler apply any
// offset between them; casting straight from void* would skip that.
Projectile* projectileOf(void* object)
{
   return static_cast<Projectile*>(static_cast<ConsoleObject*>(object));
}

// Setter shared by the three time fields; the address tells it which one to write. "1000" becomes
// 1000 / 32 = 31 ticks, which reads back as 992. Text that doesn't start with a number parses as
// 0.
bool setTicksField(void* object, void* fieldAddress, const char*, const char* value)
{
   *static_cast<U32*>(fieldAddress) =
       ProjectileData::ticksFromMilliseconds(S32(std::strtol(value, nullptr, 10)));
   // False tells the field system that the value is already stored. True would let the default
   // write follow and put raw milliseconds where ticks belong.
   return false;
}

const char* getTicksField(void*, void* fieldAddress, const char*)
{
   // The text must outlive this function, so it goes in the console's return buffer and not on the
   // stack. The largest value, 4095 ticks or 131040 ms, fits easily in 16 bytes.
   char* buffer = Con::reserveReturnBuffer(16);
   std::snprintf(buffer, 16, "%d", ProjectileData::millisecondsFromTicks(*static_cast<U32*>(fieldAddress)));
   return buffer;
}

// True needs all three numbers, separated by white space: "1 2" and "1,2,3" fail, while text after
// the third number is ignored. A failed parse may already have written some of the components, so
// use the result only on true.
bool readPoint(const char* value, Point3F& out)
{
   return std::sscanf(value, "%f %f %f", &out.x, &out.y, &out.z) == 3;
}

// Goes through setInitialPosition because the flight position has to change together with the
// initial one. Text that fails to parse leaves the projectile as it was and prints a message.
bool setInitialPositionField(void* object, void*, const char*, const char* value)
{
   Point3F position;
   if (readPoint(value, position))
      projectileOf(object)->setInitialPosition(position);
   else
      Con::normalPrintf("Projectile: Failed to parse initial position \"px py pz\" from '%s'", value);
   // False after a failed parse too: a default write would reach initialPosition alone and leave
   // the flight position behind.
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

// While initialVelocitySet is false the result follows the flight, so repeated reads can differ. A
// newly constructed projectile gives "0 0 1", the default of flightVelocity.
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
// Creates the cbProjectileData_onExplode pointer that invokeScriptOnExplode tests before it turns
// to script.
DefineSimCallbackSlot(ProjectileData, onExplode, ProjectileDataExplodeHost, ( Projectile* proj, Point3F pos, F32 fade ), "");
// clang-format on

void ProjectileData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ProjectileData);
   // References to other objects are raw pointers, and the datablock is told through
   // onWatchedObjectDeleted when a watched one goes away. They are therefore set through
   // WatchedSlot::setField; a plain registerField would change the pointer without the watch.
   registerFieldWithAccessors("particleEmitter", TypeParticleEmitterData,
                              Offset(particleEmitter, ProjectileData),
                              &WatchedSlot::setField<ParticleEmitterData>, &defaultFieldGetFn,
                              "Trail emitter while the projectile is out of water.\n");
   registerFieldWithAccessors("particleWaterEmitter", TypeParticleEmitterData,
                              Offset(particleWaterEmitter, ProjectileData),
                              &WatchedSlot::setField<ParticleEmitterData>, &defaultFieldGetFn,
                              "Trail emitter while the projectile is in water.\n");
   registerField("projectileShapeName", TypeShapeFilename, Offset(projectileShapeName, ProjectileData),
                 "Shape file drawn for the projectile.\n");
   registerField("scale", TypePoint3F, Offset(scale, ProjectileData),
                 "Scale of the drawn shape, on top of the object's own.\n");
   registerFieldWithAccessors("sound", TypeSFXTrackName, Offset(sound, ProjectileData),
                              &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn,
                              "Sound played in a loop while the projectile flies.\n");
   registerFieldWithAccessors("explosion", TypeExplosionData, Offset(explosion, ProjectileData),
                              &WatchedSlot::setField<ExplosionData>, &defaultFieldGetFn,
                              "Explosion when the projectile explodes out of water.\n");
   registerFieldWithAccessors("waterExplosion", TypeExplosionData, Offset(waterExplosion, ProjectileData),
                              &WatchedSlot::setField<ExplosionData>, &defaultFieldGetFn,
                              "Explosion when the impact point is in water.\n");
   registerFieldWithAccessors("splash", TypeSplashData, Offset(splash, ProjectileData),
                              &WatchedSlot::setField<SplashData>, &defaultFieldGetFn,
                              "Splash where the projectile's path crosses a water surface.\n");
   registerFieldWithAccessors("decal", TypeDecalData, Offset(decal, ProjectileData),
                              &WatchedSlot::setField<DecalData>, &defaultFieldGetFn,
                              "Decal placed at the impact point.\n");
   registerFieldWithAccessors("lightDesc", TypeLightDescription, Offset(lightDesc, ProjectileData),
                              &WatchedSlot::setField<LightDescription>, &defaultFieldGetFn,
                              "Light the projectile carries.\n");
   registerField(
       "isBallistic", TypeBool, Offset(isBallistic, ProjectileData),
       "Gravity pulls the projectile, and hits before it is armed bounce it instead of exploding it.\n");
   registerField("velInheritFactor", TypeF32, Offset(velInheritFactor, ProjectileData),
                 "For scripts: the share of the source's velocity a new projectile takes. The engine does "
                 "not read it.\n");
   registerField("muzzleVelocity", TypeF32, Offset(muzzleVelocity, ProjectileData),
                 "For scripts: the launch speed. The engine does not read it.\n");
   registerField("impactForce", TypeF32, Offset(impactForce, ProjectileData), "");
   // The member holds ticks while scripts see milliseconds, so both accessors are needed. The
   // default of 625 ticks reads as 20000.
   registerFieldWithAccessors("lifetime", TypeS32, Offset(lifetime, ProjectileData), setTicksField,
                              getTicksField,
                              "Milliseconds until the server deletes the projectile; kept in 32 ms ticks.\n");
   // Truncation shortens a delay: "100" is stored as 3 ticks, or 96 ms, and anything from 0 to 31
   // as no delay at all.
   registerFieldWithAccessors("armingDelay", TypeS32, Offset(armingDelay, ProjectileData), setTicksField,
                              getTicksField,
                              "Milliseconds before a hit explodes the projectile; kept in 32 ms ticks.\n");
   // The default equals that of lifetime, so a datablock that should show a fade needs a fadeDelay
   // below its lifetime.
   registerFieldWithAccessors(
       "fadeDelay", TypeS32, Offset(fadeDelay, ProjectileData), setTicksField, getTicksField,
       "Milliseconds after which clients fade the projectile out; kept in 32 ms ticks.\n");
   registerField("bounceElasticity", TypeF32, Offset(bounceElasticity, ProjectileData),
                 "Factor on the velocity after a bounce (ballistic projectiles).\n");
   registerField("bounceFriction", TypeF32, Offset(bounceFriction, ProjectileData),
                 "Share of the velocity along the surface lost at a bounce (ballistic projectiles).\n");
   registerField("gravityMod", TypeF32, Offset(gravityMod, ProjectileData),
                 "Factor on gravity for ballistic projectiles.\n");
   Parent::initPersistFields();
}

// Reports a hit either to the host's function, with real objects and values, or to the script
// method, with everything as text. The script route calls getIdString on both projectile and hit,
// so neither may be null.
void ProjectileData::invokeScriptOnCollision(Projectile* projectile, SceneObject* hit, F32 fade,
                                             const Point3F& position, const Point3F& normal)
{
   if (cbProjectileData_onCollision)
   {
      // A host function replaces the script method; returning here keeps one hit from being
      // reported twice.
      cbProjectileData_onCollision(this, projectile, hit, fade, position, normal);
      return;
   }
   // Guards the script route alone: a datablock that isn't registered can't have its script method
   // called, but a host function has been served above.
   if (!isProperlyAdded())
      return;
   // Position and normal need separate buffers because both texts are arguments of the same call;
   // with a shared one they would read alike.
   char fadeText[32], positionText[96], normalText[96];
   // Nine significant digits are enough to restore an F32 exactly, so 0.1 goes out as
   // "0.100000001". The points use the shorter six-digit form.
   std::snprintf(fadeText, sizeof(fadeText), "%.9g", fade);
   Con::executeMethod5(this, "onCollision", projectile->getIdString(), hit->getIdString(), fadeText,
                       writePointText(position, positionText, sizeof(positionText)),
                       writePointText(normal, normalText, sizeof(normalText)));
}

// Works like the collision report, host function first and script second, but has no hit object or
// normal to pass.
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
   // Script handlers get position before fade here, whereas onCollision passes fade first.
   Con::executeMethod3(this, "onExplode", projectile->getIdString(),
                       writePointText(position, positionText, sizeof(positionText)), fadeText);
}

void Projectile::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Projectile);
   beginFieldGroup("Physics");
   registerFieldWithAccessors("initialPosition", TypePoint3F, Offset(initialPosition, Projectile),
                              setInitialPositionField, getInitialPositionField,
                              "Where the projectile starts; setting it also moves the projectile there.\n");
   registerFieldWithAccessors("initialVelocity", TypePoint3F, Offset(initialVelocity, Projectile),
                              setInitialVelocityField, getInitialVelocityField,
                              "The velocity it starts with; setting it also sets its velocity.\n");
   endFieldGroup("Physics");
   beginFieldGroup("Source");
   // A plain write of the id: it doesn't touch sourceShape, which is a separate member. The
   // default of -1 stands for no source.
   registerField("sourceObject", TypeS32, Offset(mSourceObjectId, Projectile),
                 "Id of the shape that fired the projectile.\n");
   // Updates carry the slot in 2 bits, which can represent 0 to 3.
   registerField("sourceSlot", TypeS32, Offset(sourceSlot, Projectile),
                 "The source's image slot the projectile came from.\n");
   endFieldGroup("Source");
   Parent::initPersistFields();
}

// The argument limits count the method name and the object, so 2 means no argument and 3 means
// seconds was given. Without it the step covers a full second, far more than a 32 ms tick: at a
// speed of 50 the ray spans about 50 units.
DefineSimMethod(Projectile, presimulate, void, (F32 seconds), (1.0f), 2, 3,
                "Runs one flight step of @a seconds at once: moves the projectile and handles what it hits. "
                "Its age does not advance.")
{
   // The step can hit something and run callbacks that delete the projectile. The hold keeps the
   // object valid until presimulate has returned.
   SimObjectHold hold(object);
   object->presimulate(seconds);
}
