// The script face of the physics objects: classes, console types, the simulation-type
// enumeration, fields, global settings, console methods and engine-API exports.

#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/enumConsoleType.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/physics/physicsData.h"
#include "gameObjects/physics/physicsDebris.h"
#include "gameObjects/physics/physicsForce.h"
#include "gameObjects/physics/physicsShape.h"
#include "math/mathTypes.h"

// Publishes the physics datablocks, PhysicsShape, PhysicsDebris, PhysicsForce and
// RadialImpulseEvent to script and to native hosts. The macros make the classes and their pointer
// and reference types known, and initPersistFields then ties script fields to members by type id
// and offset, so those type ids must be set before the fields are registered. consoleInit binds
// script variables straight to static members, which all objects of the class share. The script
// methods do little themselves: they hand their arguments to the C++ object or function that does
// the work.
extern S32 TypeExplosionDataRef;

IMPLEMENT_CO_DATABLOCK_V1(PhysicsShapeData);
IMPLEMENT_CO_DATABLOCK_V1(PhysicsDebrisData);
IMPLEMENT_CONOBJECT(PhysicsShape);
IMPLEMENT_CONOBJECT(PhysicsDebris);

OBJECT_POINTER_CONSOLE_TYPE(PhysicsShapeData)
OBJECT_POINTER_CONSOLE_TYPE(PhysicsDebrisData)
OBJECT_POINTER_CONSOLE_TYPE(PhysicsShape)
OBJECT_POINTER_CONSOLE_TYPE(PhysicsDebris)
SIM_REF_TYPE(PhysicsShapeData);
// The debris field of PhysicsShapeData uses the reference type of this class: it keeps a name or
// id as text and finds the object when it is needed, so a datablock can name one that is created
// later.
SIM_REF_TYPE(PhysicsDebrisData);
SIM_REF_TYPE(PhysicsShape);
SIM_REF_TYPE(PhysicsDebris);
DefineSimCreateExport(PhysicsShapeData);
DefineSimCreateExport(PhysicsDebrisData);
DefineSimCreateExport(PhysicsShape);
DefineSimCreateExport(PhysicsDebris);

ConsoleDocClass(PhysicsShapeData, "@brief Datablock of a PhysicsShape: its shape, its body settings, where "
                                  "it is simulated and what it leaves behind when destroyed.\n");
ConsoleDocClass(PhysicsShape, "@brief A shape with a physics body that can be destroyed and restored; "
                              "without a physics plug-in it has no body and only draws.\n");
ConsoleDocClass(PhysicsDebrisData,
                "@brief Datablock of PhysicsDebris: its shape, lifetime and body settings.\n");
ConsoleDocClass(PhysicsDebris,
                "@brief Short-lived client-side debris whose pieces are the bodies of one shape file.\n");

namespace
{
// Script uses the names, the network the numbers: packData sends the value in 3 bits. Renumbering
// these changes the network form, and renaming them breaks scripts that set simType.
const EngineEnumTable::Value kSimTypeValues[] = {
    {PhysicsSimClientOnly, "ClientOnly", "Only handle physics on the client."},
    {PhysicsSimServerOnly, "ServerOnly", "Only handle physics on the server."},
    {PhysicsSimClientServer, "ClientServer", "Handle physics on both the client and server."},
};
// The count is written by hand and must equal the number of rows above; a fourth simulation type
// needs a 4 here.
const EngineEnumTable kSimTypeTable = {3, kSimTypeValues};

// Builds the type on the first call and returns the same object on later ones. sPhysicsSimType
// below asks for it while statics are still being constructed, so it has to be ready on demand.
const EngineTypeInfo* engineTypePhysicsSimType()
{
   // The size is that of S32, the type of PhysicsShapeData::simType and of the EnumConsoleType
   // below. The three have to agree, or the field would be read and written with the wrong width.
   static EngineZeroedTypeInfo type(
       "PhysicsSimType", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
       "Where a physics body is simulated: on the client, on the server or on both.\n"
       "@ingroup Physics",
       EngineTypeInstantiable, nullptr, &kSimTypeTable);
   return &type;
}

/// The body settings' fields, the same in both datablocks.
template<class T> void registerBodyFields()
{
   struct Row
   {
      const char* name;
      U32 offset;
      const char* docs;
   };
   // The offsets are worked out for T because body lies at a different place in each datablock, so
   // one shared table would not do. A setting added to PhysicsBodySettings needs a row here as
   // well as entries in pack and unpack.
   const Row rows[] = {
       {"mass", Offset(body.mass, T), "Mass of the body; 0 or less makes a shape's body kinematic."},
       {"friction", Offset(body.friction, T), "Friction while sliding."},
       {"staticFriction", Offset(body.staticFriction, T), "Friction at rest."},
       {"restitution", Offset(body.restitution, T), "Bounciness."},
       {"linearDamping", Offset(body.linearDamping, T), "How fast the body's speed decays."},
       {"angularDamping", Offset(body.angularDamping, T), "How fast the body's spin decays."},
       {"linearSleepThreshold", Offset(body.linearSleepThreshold, T),
        "Speed below which the body may sleep."},
       {"angularSleepThreshold", Offset(body.angularSleepThreshold, T),
        "Spin below which the body may sleep."},
       {"waterDampingScale", Offset(body.waterDampingScale, T), "Factor on both dampings while in water."},
       {"buoyancyDensity", Offset(body.buoyancyDensity, T),
        "Density compared with the water's, for buoyancy; 0 or less gives none."},
   };
   // The fields fall into whichever group the caller has open: "Physics" for PhysicsShapeData,
   // "Physical Properties" for PhysicsDebrisData.
   for (const Row& row : rows)
      T::registerField(row.name, TypeF32, row.offset, row.docs);
}
} // namespace

// Holds -1 until the console type below, which is given its address, fills in the id.
// initPersistFields passes the value on as it is at that moment, so it must not run earlier.
S32 TypePhysicsSimType = -1;
static EnumConsoleType<S32> sPhysicsSimType(&TypePhysicsSimType, "TypePhysicsSimType",
                                            engineTypePhysicsSimType());

// --- PhysicsShapeData ------------------------------------------------------------------------------

void PhysicsShapeData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(PhysicsShapeData);
   Parent::initPersistFields();
   typedef PhysicsShapeData T;
   beginFieldGroup("Media");
   registerField("shapeName", TypeShapeFilename, Offset(shapeName, T),
                 "Shape file, DTS or COLLADA, whose collision meshes make the body.");
   registerField("debris", TypePhysicsDebrisDataRef, Offset(debris, T),
                 "PhysicsDebrisData that a client spawns when the shape is destroyed (optional).");
   registerField("explosion", TypeExplosionDataRef, Offset(explosion, T),
                 "ExplosionData that a client plays when the shape is destroyed (optional).");
   // Names a datablock of this same class, so replacements can form a chain: the destroyed shape
   // may have a destroyedShape of its own.
   registerField("destroyedShape", TypePhysicsShapeDataRef, Offset(destroyedShape, T),
                 "PhysicsShapeData of the shape that the server puts in this one's place when it is "
                 "destroyed (optional).");
   endFieldGroup("Media");
   beginFieldGroup("Physics");
   registerBodyFields<T>();
   endFieldGroup("Physics");
   beginFieldGroup("Networking");
   registerField("simType", TypePhysicsSimType, Offset(simType, T),
                 "Where the body is simulated: ClientOnly, ServerOnly or ClientServer.\n");
   endFieldGroup("Networking");
}

// --- PhysicsDebrisData -----------------------------------------------------------------------------

void PhysicsDebrisData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(PhysicsDebrisData);
   typedef PhysicsDebrisData T;
   beginFieldGroup("Display");
   // Script says shapeFile, the member is shapeName. Leaving it unset is accepted: preload
   // succeeds and the debris then has no pieces.
   registerField("shapeFile", TypeShapeFilename, Offset(shapeName, T),
                 "Shape file, DTS or COLLADA, whose bodies become the debris pieces.");
   registerField("castShadows", TypeBool, Offset(castShadows, T), "Draw the debris into shadow passes.\n");
   endFieldGroup("Display");
   beginFieldGroup("Physical Properties");
   // At a scale of 1 a lifetime of 0.5 gives no debris, while 0 or less passes the test in
   // PhysicsDebris::create and gives debris that does not run out.
   registerField("lifetime", TypeF32, Offset(lifetime, T),
                 "Seconds the debris lasts. No debris appears when lifetime times "
                 "$pref::PhysicsDebris::lifetimeScale is below 1.\n");
   // At a scale of 1, lifetime 5 with lifetimeVariance 1 lasts between 2 and 6 seconds, with 4 in
   // the middle.
   registerField("lifetimeVariance", TypeF32, Offset(lifetimeVariance, T),
                 "Random spread of lifetime, in seconds. The spread is not centred: the debris lasts from "
                 "lifetime - 3 x lifetimeVariance up to lifetime + lifetimeVariance.\n");
   registerBodyFields<T>();
   endFieldGroup("Physical Properties");
   Parent::initPersistFields();
}

// Lets script load the shape again, for instance after shapeFile was changed.
DefineSimConsoleMethod(PhysicsDebrisData, preload, void, (), , 2, 2, "")
{
   String errorText;
   // PhysicsDebrisData::preload skips the load while a shape is held, so the old one is dropped
   // first. If the load then fails, the datablock is left without a shape and new debris has no
   // pieces.
   object->shape = Resource<TSShape>();
   // The false asks for the client's load; with true, preload would return before it reached the
   // shape.
   if (!object->preload(false, errorText))
      Con::errorPrintf("PhsysicsDebrisData::preload - error: %s", errorText.chars());
}

// --- PhysicsShape ----------------------------------------------------------------------------------

void PhysicsShape::initPersistFields()
{
   REGISTER_FIELDS_ONCE(PhysicsShape);
   beginFieldGroup("PhysicsShape");
   registerField("playAmbient", TypeBool, Offset(playAmbient, PhysicsShape),
                 "Play the shape's sequence named \"ambient\" once it is loaded.");
   endFieldGroup("PhysicsShape");
   Parent::initPersistFields();
   // Must follow the Parent call, which registers the inherited fields; before it there would be
   // no scale field to take away. The datablock's one collision is built at unit scale.
   unregisterField("scale");
}

void PhysicsShape::consoleInit()
{
   // The flag is static, so it acts on every PhysicsShape in the process, server and client
   // objects alike.
   Con::bindTypedVariable("$PhysicsShape::noCorrections", TypeBool, &smNoCorrections,
                          "Clients keep their own simulation: the server sends no state updates and clients "
                          "take no corrections.\n");
   Con::bindTypedVariable("$PhysicsShape::noSmoothing", TypeBool, &smNoSmoothing,
                          "Clients jump to a corrected position at once instead of easing into it.\n");
}

DefineSimMethod(PhysicsShape, isDestroyed, bool, (), , 0, 0, "Returns true while the shape is destroyed.\n")
{
   return object->isDestroyed();
}

DefineSimMethod(PhysicsShape, destroy, void, (), , 0, 0,
                "Destroys the shape: its body stops, clients stop drawing it and spawn its debris and "
                "explosion, and the server creates its destroyedShape. The object stays; restore() brings it "
                "back. Destroying it again does nothing.\n")
{
   object->destroy();
}

DefineSimMethod(PhysicsShape, restore, void, (), , 0, 0,
                "Brings a destroyed shape back: its body moves again, clients draw it again and the "
                "destroyedShape put in its place is deleted. Does nothing when it is not destroyed.\n")
{
   object->restore();
}

// --- PhysicsDebris ---------------------------------------------------------------------------------

void PhysicsDebris::consoleInit()
{
   // create, advanceFrame and fade read the scale each time, so a change also reaches debris
   // already in the world. With lifetime 5, a scale of 2 gives about 10 seconds and 0.5 about 2.5;
   // 0.1 comes to 0.5, for which create returns null.
   Con::bindTypedVariable("$pref::PhysicsDebris::lifetimeScale", TypeF32, &smLifetimeScale,
                          "Factor on the lifetime of all PhysicsDebris; 0 turns debris off.");
}

// --- PhysicsForce ----------------------------------------------------------------------------------

IMPLEMENT_CONOBJECT(PhysicsForce);
OBJECT_POINTER_CONSOLE_TYPE(PhysicsForce)
SIM_REF_TYPE(PhysicsForce);
DefineSimCreateExport(PhysicsForce);
ConsoleDocClass(PhysicsForce, "@brief A scene object that holds one dynamic physics body and pulls it to its "
                              "own position every tick; mounted on another object, it follows it.");

// The argument lists keep their inner blanks: they are part of the prototype texts hosts bind by.
// clang-format off
DefineSimMethod(PhysicsForce, attach, void, ( Point3F start, Point3F direction, F32 maxDist ), , 5, 5,
   "Casts a ray from start along direction, maxDist times its length, and holds the first dynamic body it "
   "hits, letting go of any body held before. isAttached() tells whether one was found.\n")
{
   // The reach depends on both values: direction (0, 0, -2) with maxDist 10 casts a ray 20 units
   // long.
   object->attach(start, direction, maxDist);
}

// The limits 2 and 3 count the method name and the object besides the arguments, so force may be
// left out. It is then the zero vector, and the body is let go without a push.
DefineSimMethod(PhysicsForce, detach, void, ( Point3F force ), (Point3F(0.0f, 0.0f, 0.0f)), 2, 3,
   "Lets go of the held body.\n@param force push given to the body as it is let go, in proportion to its "
   "mass (optional).\n")
// clang-format on
{
   object->detach(force);
}

DefineSimMethod(PhysicsForce, isAttached, bool, (), , 0, 0,
                "Returns true while the force holds a body that still exists.\n")
{
   return object->isAttached();
}

// --- RadialImpulseEvent ----------------------------------------------------------------------------

IMPLEMENT_CO_NETEVENT_V1(RadialImpulseEvent, NetEvent::DirectionServerToClient);
// Events are not sim objects: a field of this type names none and shows nothing.
ConsoleType(RadialImpulseEvent, TypeRadialImpulseEvent, RadialImpulseEvent*,
            RadialImpulseEvent::staticGetType());
ConsoleGetType(TypeRadialImpulseEvent)
{
   return "";
}
// Whatever text is given, the pointer ends up null. Several arguments also log an error, but the
// result is the same.
ConsoleSetType(TypeRadialImpulseEvent)
{
   if (argc != 1)
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
   *static_cast<RadialImpulseEvent**>(dptr) = nullptr;
}
ConsoleDocClass(RadialImpulseEvent, "@brief Applies a radial impulse to every object around a point, on "
                                    "the server and on each client.\n");

// Creates an event for a native host, which has to give its reference up again for the event to be
// freed.
extern "C" KORVEX_EXPORT RadialImpulseEvent* fnRadialImpulseEvent_create()
{
   // One reference for the host; the event is not sent.
   RadialImpulseEvent* event = new RadialImpulseEvent();
   event->incRefCount();
   return event;
}
static EngineFunctionDefaults<void()> _fnRadialImpulseEvent_createdefaults;
// The export name and the prototype are plain text here and have to be kept in step with the
// function above by hand; the compiler does not compare them.
static PermanentRecord<EngineFunctionInfo> _fnRadialImpulseEvent_createFunctionInfo(
    "create", engineTypeScope(RadialImpulseEvent::staticGetType()),
    "Create a new RadialImpulseEvent instance.", "RadialImpulseEvent* create()",
    "fnRadialImpulseEvent_create", EngineFunctionTypeOf<RadialImpulseEvent*()>::get(),
    &_fnRadialImpulseEvent_createdefaults, (void*)&fnRadialImpulseEvent_create, 0);

// All three arguments have defaults, so send() alone uses radius 10 and magnitude 20. The limits 1
// and 4 count the function name plus none to three arguments; a static function has no object to
// count.
DefineEngineStaticFunction(RadialImpulseEvent, engineTypeScope(RadialImpulseEvent::staticGetType()), send,
                           void, (const char* inPosition, F32 radius, F32 magnitude),
                           ("1.0 1.0 1.0", 10.0f, 20.0f), 1, 4,
                           "Applies a radial impulse around the position here and on every client.")
{
   // No event is passed in: the call goes straight to globalRadialImpulse, so an event made with
   // create plays no part.
   PhysicsObjects::globalRadialImpulse(inPosition, radius, magnitude);
}
