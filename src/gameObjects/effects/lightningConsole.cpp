// The script face of lightning: classes, console types, fields, methods, the applyDamage
// callback and engine-API exports.

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/effects/lightning.h"
#include "gameObjects/shapeBase.h"
#include "math/mathTypes.h"
#include "sfx/sfxTypes.h"

#include <cstdio>

IMPLEMENT_CO_DATABLOCK_V1(LightningData);
IMPLEMENT_CO_NETOBJECT_V1(Lightning);
IMPLEMENT_CO_NETEVENT_V1(LightningStrikeEvent, NetEvent::DirectionServerToClient);

OBJECT_POINTER_CONSOLE_TYPE(LightningData)
OBJECT_POINTER_CONSOLE_TYPE(Lightning)
SIM_REF_TYPE(LightningData);
SIM_REF_TYPE(Lightning);
DefineSimCreateExport(LightningData);
DefineSimCreateExport(Lightning);

// Events are not sim objects: a field of this type names none and shows nothing.
ConsoleType(LightningStrikeEvent, TypeLightningStrikeEvent, LightningStrikeEvent*,
            LightningStrikeEvent::staticGetType());
ConsoleGetType(TypeLightningStrikeEvent)
{
   return "";
}
ConsoleSetType(TypeLightningStrikeEvent)
{
   if (argc != 1)
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
   *static_cast<LightningStrikeEvent**>(dptr) = nullptr;
}

extern "C" KORVEX_EXPORT LightningStrikeEvent* fnLightningStrikeEvent_create()
{
   // One reference for the host; the event is not sent.
   LightningStrikeEvent* event = new LightningStrikeEvent();
   event->incRefCount();
   return event;
}
static EngineFunctionDefaults<void()> _fnLightningStrikeEvent_createdefaults;
static PermanentRecord<EngineFunctionInfo> _fnLightningStrikeEvent_createFunctionInfo(
    "create", engineTypeScope(LightningStrikeEvent::staticGetType()),
    "Create a new LightningStrikeEvent instance.", "LightningStrikeEvent* create()",
    "fnLightningStrikeEvent_create", EngineFunctionTypeOf<LightningStrikeEvent*()>::get(),
    &_fnLightningStrikeEvent_createdefaults, (void*)&fnLightningStrikeEvent_create, 0);

ConsoleDocClass(LightningData, "@brief Common data for a Lightning emitter object.\n");
ConsoleDocClass(Lightning, "@brief An emitter for lightning bolts.\n\n"
                           "Lightning strike events are created on the server and transmitted to all "
                           "clients to render the bolt.");
ConsoleDocClass(LightningStrikeEvent, "@brief Tells a client about one lightning strike.\n");

typedef void (*LightningDamageHost)(SimObject* storm, const char* hitPosition, const char* hitNormal,
                                    const char* hitObject);
DefineSimCallbackSlot(Lightning, applyDamage, LightningDamageHost,
                      (const char* hitPosition, const char* hitNormal, const char* hitObject),
                      "Informs an object that it was hit by a lightning bolt and needs to take damage.\n");

void LightningData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(LightningData);
   typedef LightningData T;
   registerField("strikeSound", TypeSFXTrackName, Offset(strikeSound, T),
                 "Sound profile to play when a lightning strike occurs.");
   registerFieldElements("thunderSounds", TypeSFXTrackName, Offset(thunderSounds, T), MaxThunders,
                         "@brief List of thunder sound effects to play.\n\n"
                         "A random one of these sounds will be played shortly after each strike occurs.");
   registerFieldElements("strikeTextures", TypeString, Offset(strikeTextureNames, T), MaxTextures,
                         "List of textures to use to render lightning strikes.");
   Parent::initPersistFields();
}

void Lightning::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Lightning);
   typedef Lightning T;
   beginFieldGroup("Strikes");
   registerField("strikesPerMinute", TypeS32, Offset(strikesPerMinute, T),
                 "@brief Number of lightning strikes to perform per minute.\n\n"
                 "Automatically invokes strikeRandomPoint() at regular intervals.");
   registerField("strikeWidth", TypeF32, Offset(strikeWidth, T), "Width of a lightning bolt.");
   registerField("strikeRadius", TypeF32, Offset(strikeRadius, T),
                 "@brief Horizontal size (XY plane) of the search box used to find and damage Player or "
                 "Vehicle objects within range of the strike.\n\n"
                 "Only the object at highest altitude with a clear line of sight to the bolt will be hit.");
   endFieldGroup("Strikes");
   beginFieldGroup("Colors");
   registerField("color", TypeColorF, Offset(color, T), "Color to blend the strike texture with.");
   registerField("fadeColor", TypeColorF, Offset(fadeColor, T),
                 "@brief Color to blend the strike texture with when the bolt is fading away.\n\n"
                 "Bolts fade away automatically shortly after the strike occurs.");
   endFieldGroup("Colors");
   beginFieldGroup("Bolts");
   registerField("chanceToHitTarget", TypeF32, Offset(chanceToHitTarget, T),
                 "Percentage chance (0-1) that a given lightning bolt will hit something.");
   registerField("boltStartRadius", TypeF32, Offset(boltStartRadius, T),
                 "@brief Radial distance from the center of the Lightning object for the start point of "
                 "the bolt.\n\n"
                 "The actual start point will be a random point within this radius.");
   registerField("useFog", TypeBool, Offset(useFog, T),
                 "Controls whether lightning bolts are affected by fog when they are rendered.");
   endFieldGroup("Bolts");
   Parent::initPersistFields();
}

void Lightning::applyDamage(const Point3F& hitPosition, const Point3F& hitNormal, SceneObject* hitObject)
{
   char position[96];
   char normal[96];
   std::snprintf(position, sizeof(position), "%g %g %g", hitPosition.x, hitPosition.y, hitPosition.z);
   std::snprintf(normal, sizeof(normal), "%g %g %g", hitNormal.x, hitNormal.y, hitNormal.z);
   const char* object = hitObject ? hitObject->getIdString() : "";
   if (cbLightning_applyDamage)
      cbLightning_applyDamage(this, position, normal, object);
   else if (isProperlyAdded())
      Con::executeMethod3(this, "applyDamage", position, normal, object);
}

DefineSimMethod(
    Lightning, warningFlashes, void, (), , 0, 0,
    "@brief Creates a LightningStrikeEvent that triggers harmless lightning bolts on all clients.\n"
    "No objects will be damaged by these bolts.\n")
{
   object->warningFlashes();
}

DefineSimMethod(Lightning, strikeRandomPoint, void, (), , 0, 0,
                "Creates a LightningStrikeEvent which attempts to strike and damage a random object in range "
                "of the Lightning object.\n")
{
   object->strikeRandomPoint();
}

DefineSimMethod(Lightning, strikeObject, void, (S32 id), (0), 2, 3,
                "Creates a LightningStrikeEvent which strikes a specific object.\n"
                "@note This method is currently unimplemented.\n")
{
   // The object is looked up and left alone, as the method has always done.
   (void)dynamic_cast<ShapeBase*>(Sim::objectById(SimObjectId(id)));
}
