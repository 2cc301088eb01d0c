// The script face of lightning: classes, console types, fields, methods, the applyDamage
// callback and engine-API exports.

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/effects/lightning.h"
#include "gameObjects/shapeBase.h"
#include "math/mathTypes.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"

#include <cstdio>

// Connects the storm, its datablock and the strike event to the console and to a host program. The
// two initPersistFields methods tie script names to member offsets, and the datablock's sound
// fields are written through a WatchedSlot setter instead of a plain store. Calls from script
// arrive in the DefineSimMethod bodies, which for flashes and random strikes pass straight to the
// storm's own methods. Calls in the other direction leave through applyDamage, which turns a hit
// into text and gives it to a host function when one is set, otherwise to the script method of the
// same name.
IMPLEMENT_CO_DATABLOCK_V1(LightningData);
IMPLEMENT_CO_NETOBJECT_V1(Lightning);
// The direction makes this an event that the server sends and clients receive; it is not meant to
// travel from client to server.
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
   // The message does not stop the assignment. Whatever text is given, the pointer ends up null,
   // because an event has no name or id by which text could find it.
   if (argc != 1)
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
   *static_cast<LightningStrikeEvent**>(dptr) = nullptr;
}

extern "C" KORVEX_EXPORT LightningStrikeEvent* fnLightningStrikeEvent_create()
{
   // One reference for the host; the event is not sent.
   LightningStrikeEvent* event = new LightningStrikeEvent();
   // The count goes up before the pointer leaves, so the event is held by the caller's reference
   // from the start. The caller has to give that reference up when it is done.
   event->incRefCount();
   return event;
}
static EngineFunctionDefaults<void()> _fnLightningStrikeEvent_createdefaults;
// This record describes the exported function to the engine API. The symbol name in the text, the
// signature type, the defaults object and the function pointer all describe the same function, so
// a rename or a new parameter has to change them together.
static PermanentRecord<EngineFunctionInfo> _fnLightningStrikeEvent_createFunctionInfo(
    "create", engineTypeScope(LightningStrikeEvent::staticGetType()),
    "Create a new LightningStrikeEvent instance.", "LightningStrikeEvent* create()",
    "fnLightningStrikeEvent_create", EngineFunctionTypeOf<LightningStrikeEvent*()>::get(),
    &_fnLightningStrikeEvent_createdefaults, (void*)&fnLightningStrikeEvent_create, 0);

ConsoleDocClass(
    LightningData,
    "@brief Datablock of a Lightning storm: its strike and thunder sounds and its bolt textures.\n");
ConsoleDocClass(
    Lightning,
    "@brief A thunderstorm over the box of the object's position and scale. The server picks where lightning "
    "strikes and sends each strike to every client, which draws the bolts and plays the sounds.");
ConsoleDocClass(LightningStrikeEvent, "@brief Tells a client about one lightning strike.\n");

// The signature a host function must have. The position and normal point into local buffers of
// applyDamage, so they are valid only until the host function returns; a host that needs them
// later must copy them.
typedef void (*LightningDamageHost)(SimObject* storm, const char* hitPosition, const char* hitNormal,
                                    const char* hitObject);
// The parameter list here repeats that of LightningDamageHost after the storm pointer. Both have
// to change together, along with the two calls in applyDamage.
DefineSimCallbackSlot(Lightning, applyDamage, LightningDamageHost,
                      (const char* hitPosition, const char* hitNormal, const char* hitObject),
                      "Raised on the server when a strike hits an object, with the hit position, the normal "
                      "and the object; the storm itself does no damage.\n");

void LightningData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(LightningData);
   typedef LightningData T;
   // The track type appears twice, as the console type and as the setter's template argument. They
   // must agree, since the setter treats the memory at this offset as a slot for that type.
   registerFieldWithAccessors("strikeSound", TypeSFXTrackName, Offset(strikeSound, T),
                              &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn,
                              "Sound played at the hit point of every strike.");
   // The element count has to match the size of the member array, because script indexes are
   // turned into offsets from its first element.
   registerFieldElementsWithAccessors(
       "thunderSounds", TypeSFXTrackName, Offset(thunderSounds, T), &WatchedSlot::setField<SFXTrack>,
       &defaultFieldGetFn, MaxThunders,
       "Thunder sounds; after each strike one of them, picked at random, plays as late as "
       "sound takes to come from the strike to the camera.");
   // The script name differs from the member: what is stored here is the texture's name as text,
   // not a loaded texture.
   registerFieldElements("strikeTextures", TypeString, Offset(strikeTextureNames, T), MaxTextures,
                         "Bolt textures; only the first is drawn.");
   Parent::initPersistFields();
}

void Lightning::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Lightning);
   typedef Lightning T;
   beginFieldGroup("Strikes");
   registerField(
       "strikesPerMinute", TypeS32, Offset(strikesPerMinute, T),
       "Strikes the server makes on its own each minute; 0 makes none. Each is a strikeRandomPoint().");
   registerField("strikeWidth", TypeF32, Offset(strikeWidth, T), "Width of the main bolts.");
   registerField("strikeRadius", TypeF32, Offset(strikeRadius, T),
                 "Half the size of the square around the strike point in which a Player or Vehicle is looked "
                 "for. Of those that the bolt can reach from above, the highest is the target.");
   endFieldGroup("Strikes");
   beginFieldGroup("Colors");
   registerField("color", TypeColorF, Offset(color, T), "Colour of the bolts.");
   registerField("fadeColor", TypeColorF, Offset(fadeColor, T),
                 "Colour of a fading bolt; its alpha comes from the fade.");
   endFieldGroup("Colors");
   beginFieldGroup("Bolts");
   registerField("chanceToHitTarget", TypeF32, Offset(chanceToHitTarget, T),
                 "Chance, from 0 to 1, that a found target is hit.");
   registerField("boltStartRadius", TypeF32, Offset(boltStartRadius, T),
                 "Half the size of the square, at the top of the box, in which the bolts start.");
   registerField("useFog", TypeBool, Offset(useFog, T),
                 "Stored and sent to clients; the bolts are drawn without fog either way.");
   endFieldGroup("Bolts");
   Parent::initPersistFields();
}

// Reports a hit and changes nothing itself. Both vectors are passed as three numbers separated by
// spaces, the usual script form of a point, so (1.5, 0, -20) arrives as 1.5 0 -20.
void Lightning::applyDamage(const Point3F& hitPosition, const Point3F& hitNormal, SceneObject* hitObject)
{
   // Ample room: %g prints six significant digits, so a float takes about a dozen characters at
   // most, and three with their spaces stay under 40. As an example of the rounding, 1234.567 is
   // passed on as 1234.57.
   char position[96];
   char normal[96];
   std::snprintf(position, sizeof(position), "%g %g %g", hitPosition.x, hitPosition.y, hitPosition.z);
   std::snprintf(normal, sizeof(normal), "%g %g %g", hitNormal.x, hitNormal.y, hitNormal.z);
   // A strike may have no object. The receiver then gets empty text instead of a null pointer, so
   // it can read the argument without a test.
   const char* object = hitObject ? hitObject->getIdString() : "";
   // The host function takes the place of the script method; the two are never both called for one
   // hit. The registration test guards the script path alone, because a method call by name needs
   // an object that the console knows.
   if (cbLightning_applyDamage)
      cbLightning_applyDamage(this, position, normal, object);
   else if (isProperlyAdded())
      Con::executeMethod3(this, "applyDamage", position, normal, object);
}

DefineSimMethod(
    Lightning, warningFlashes, void, (), , 0, 0,
    "Sends every client a strike that hits nothing and damages nothing. Only the server object acts.\n")
{
   object->warningFlashes();
}

DefineSimMethod(Lightning, strikeRandomPoint, void, (), , 0, 0,
                "Strikes a random point of the storm's box, hitting a target there when one is found and the "
                "chance allows. Only the server object acts.\n")
{
   object->strikeRandomPoint();
}

DefineSimMethod(Lightning, strikeObject, void, (S32 id), (0), 2, 3,
                "Does nothing yet: the object is looked up but not struck.\n")
{
   // The object is looked up and left alone, as the method has always done.
   (void)dynamic_cast<ShapeBase*>(Sim::objectById(SimObjectId(id)));
}
