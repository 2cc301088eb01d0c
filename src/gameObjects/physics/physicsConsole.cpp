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
SIM_REF_TYPE(PhysicsDebrisData);
SIM_REF_TYPE(PhysicsShape);
SIM_REF_TYPE(PhysicsDebris);
DefineSimCreateExport(PhysicsShapeData);
DefineSimCreateExport(PhysicsDebrisData);
DefineSimCreateExport(PhysicsShape);
DefineSimCreateExport(PhysicsDebris);

ConsoleDocClass(PhysicsShapeData, "@brief Defines the properties of a PhysicsShape.\n");
ConsoleDocClass(PhysicsShape, "@brief Represents a destructible physical object simulated through the "
                              "plugin system.\n");
ConsoleDocClass(PhysicsDebrisData, "@brief Defines the properties of a PhysicsDebris object.\n");
ConsoleDocClass(PhysicsDebris, "@brief Represents one or more rigid bodies defined in a single mesh file "
                               "with a limited lifetime.\n");

namespace
{
const EngineEnumTable::Value kSimTypeValues[] = {
    {PhysicsSimClientOnly, "ClientOnly", "Only handle physics on the client."},
    {PhysicsSimServerOnly, "ServerOnly", "Only handle physics on the server."},
    {PhysicsSimClientServer, "ClientServer", "Handle physics on both the client and server."},
};
const EngineEnumTable kSimTypeTable = {3, kSimTypeValues};

const EngineTypeInfo* engineTypePhysicsSimType()
{
   static EngineZeroedTypeInfo type("PhysicsSimType", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "How to handle the physics simulation with the client's and server.\n"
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
   const Row rows[] = {
       {"mass", Offset(body.mass, T), "Value representing the mass of the shape."},
       {"friction", Offset(body.friction, T), "Coefficient of kinetic friction to be applied to the shape."},
       {"staticFriction", Offset(body.staticFriction, T),
        "Coefficient of static friction to be applied to the shape."},
       {"restitution", Offset(body.restitution, T), "Coefficient of a bounce applied to the shape."},
       {"linearDamping", Offset(body.linearDamping, T),
        "Value that reduces an object's linear velocity over "
        "time."},
       {"angularDamping", Offset(body.angularDamping, T),
        "Value that reduces an object's rotational velocity over time."},
       {"linearSleepThreshold", Offset(body.linearSleepThreshold, T),
        "Minimum linear velocity before the shape can be put to sleep."},
       {"angularSleepThreshold", Offset(body.angularSleepThreshold, T),
        "Minimum rotational velocity before the shape can be put to sleep."},
       {"waterDampingScale", Offset(body.waterDampingScale, T),
        "Scale to apply to linear and angular dampening while underwater."},
       {"buoyancyDensity", Offset(body.buoyancyDensity, T),
        "The density of the shape for calculating buoyant forces."},
   };
   for (const Row& row : rows)
      T::registerField(row.name, TypeF32, row.offset, row.docs);
}
} // namespace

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
                 "@brief Path to the .DAE or .DTS file to use for this shape.\n\n"
                 "Compatable with Live-Asset Reloading.");
   registerField("debris", TypePhysicsDebrisDataRef, Offset(debris, T),
                 "@brief Name of a PhysicsDebrisData to spawn when this shape is destroyed (optional).");
   registerField("explosion", TypeExplosionDataRef, Offset(explosion, T),
                 "@brief Name of an ExplosionData to spawn when this shape is destroyed (optional).");
   registerField("destroyedShape", TypePhysicsShapeDataRef, Offset(destroyedShape, T),
                 "@brief Name of a PhysicsShapeData to spawn when this shape is destroyed (optional).");
   endFieldGroup("Media");
   beginFieldGroup("Physics");
   registerBodyFields<T>();
   endFieldGroup("Physics");
   beginFieldGroup("Networking");
   registerField("simType", TypePhysicsSimType, Offset(simType, T),
                 "@brief Controls whether this shape is simulated on the server, client, or both physics "
                 "simulations.\n\n");
   endFieldGroup("Networking");
}

// --- PhysicsDebrisData -----------------------------------------------------------------------------

void PhysicsDebrisData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(PhysicsDebrisData);
   typedef PhysicsDebrisData T;
   beginFieldGroup("Display");
   registerField("shapeFile", TypeShapeFilename, Offset(shapeName, T),
                 "@brief Path to the .DAE or .DTS file to use for this shape.\n\n"
                 "Compatable with Live-Asset Reloading.");
   registerField("castShadows", TypeBool, Offset(castShadows, T),
                 "Determines if the shape's shadow should be cast onto the environment.\n");
   endFieldGroup("Display");
   beginFieldGroup("Physical Properties");
   registerField("lifetime", TypeF32, Offset(lifetime, T),
                 "@brief Base time, in seconds, that debris persists after time of creation.\n\n"
                 "@note A PhysicsDebris' lifetime multiplied by its $pref::PhysicsDebris::lifetimeScale "
                 "must be equal to or greater than 1.0.\n\n");
   registerField("lifetimeVariance", TypeF32, Offset(lifetimeVariance, T),
                 "@brief Range of variation randomly applied to lifetime when debris is created.\n\n");
   registerBodyFields<T>();
   endFieldGroup("Physical Properties");
   Parent::initPersistFields();
}

DefineSimConsoleMethod(PhysicsDebrisData, preload, void, (), , 2, 2, "")
{
   String errorText;
   object->shape = Resource<TSShape>();
   if (!object->preload(false, errorText))
      Con::errorPrintf("PhsysicsDebrisData::preload - error: %s", errorText.chars());
}

// --- PhysicsShape ----------------------------------------------------------------------------------

void PhysicsShape::initPersistFields()
{
   REGISTER_FIELDS_ONCE(PhysicsShape);
   beginFieldGroup("PhysicsShape");
   registerField("playAmbient", TypeBool, Offset(playAmbient, PhysicsShape),
                 "@brief Enables or disables playing of an ambient animation upon loading the shape.\n\n"
                 "@note The ambient animation must be named \"ambient\".");
   endFieldGroup("PhysicsShape");
   Parent::initPersistFields();
   unregisterField("scale");
}

void PhysicsShape::consoleInit()
{
   Con::bindTypedVariable("$PhysicsShape::noCorrections", TypeBool, &smNoCorrections,
                          "@brief Determines if the shape will recieve corrections from the server or will "
                          "instead be allowed to diverge.\n\n");
   Con::bindTypedVariable("$PhysicsShape::noSmoothing", TypeBool, &smNoSmoothing,
                          "@brief Determines if client-side shapes will attempt to smoothly transition to "
                          "their new position after receiving a correction.\n\n");
}

DefineSimMethod(PhysicsShape, isDestroyed, bool, (), , 0, 0,
                "@brief Returns if a PhysicsShape has been destroyed or not.\n\n")
{
   return object->isDestroyed();
}

DefineSimMethod(PhysicsShape, destroy, void, (), , 0, 0,
                "@brief Disables rendering and physical simulation.\n\n"
                "Calling destroy() will also spawn any explosions, debris, and/or destroyedShape defined for "
                "it, as well as remove it from the scene graph.\n\n"
                "Destroyed objects are only created on the server. Ghosting will later update the client.\n\n"
                "@note This does not actually delete the PhysicsShape.")
{
   object->destroy();
}

DefineSimMethod(PhysicsShape, restore, void, (), , 0, 0,
                "@brief Restores the shape to its state before being destroyed.\n\n"
                "Re-enables rendering and physical simulation on the object and adds it to the client's "
                "scene graph. Has no effect if the shape is not destroyed.\n\n")
{
   object->restore();
}

// --- PhysicsDebris ---------------------------------------------------------------------------------

void PhysicsDebris::consoleInit()
{
   Con::bindTypedVariable("$pref::PhysicsDebris::lifetimeScale", TypeF32, &smLifetimeScale,
                          "@brief Scales how long PhysicsDebris will live before being removed.\n\n"
                          "@note A value of 0 will disable PhysicsDebris entirely.");
}

// --- PhysicsForce ----------------------------------------------------------------------------------

IMPLEMENT_CONOBJECT(PhysicsForce);
OBJECT_POINTER_CONSOLE_TYPE(PhysicsForce)
SIM_REF_TYPE(PhysicsForce);
DefineSimCreateExport(PhysicsForce);
ConsoleDocClass(PhysicsForce, "@brief Helper object for gameplay physical forces.\n\n"
                              "%PhysicsForces can be created and \"attached\" to other @link PhysicsBody "
                              "PhysicsBodies@endlink to attract them to the position of the PhysicsForce.");

DefineSimMethod(PhysicsForce, attach, void, (Point3F start, Point3F direction, F32 maxDist), , 5, 5,
                "@brief Attempts to associate the PhysicsForce with a PhysicsBody.\n\n"
                "Performs a physics ray cast of the provided length and direction. The %PhysicsForce "
                "will attach itself to the first dynamic PhysicsBody the ray collides with. On every tick "
                "process the %PhysicsForce will then move the attached body to its own position.\n\n")
{
   object->attach(start, direction, maxDist);
}

DefineSimMethod(PhysicsForce, detach, void, (Point3F force), (Point3F(0.0f, 0.0f, 0.0f)), 2, 3,
                "@brief Disassociates the PhysicsForce from any attached PhysicsBody.\n\n"
                "@param force Optional force to apply to the attached PhysicsBody before detaching.\n\n")
{
   object->detach(force);
}

DefineSimMethod(PhysicsForce, isAttached, bool, (), , 0, 0,
                "@brief Returns true if the PhysicsForce is currently attached to an object.\n\n")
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
ConsoleSetType(TypeRadialImpulseEvent)
{
   if (argc != 1)
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
   *static_cast<RadialImpulseEvent**>(dptr) = nullptr;
}
ConsoleDocClass(RadialImpulseEvent, "@brief Applies a radial impulse to every object around a point, on "
                                    "the server and on each client.\n");

extern "C" KORVEX_EXPORT RadialImpulseEvent* fnRadialImpulseEvent_create()
{
   // One reference for the host; the event is not sent.
   RadialImpulseEvent* event = new RadialImpulseEvent();
   event->incRefCount();
   return event;
}
static EngineFunctionDefaults<void()> _fnRadialImpulseEvent_createdefaults;
static PermanentRecord<EngineFunctionInfo> _fnRadialImpulseEvent_createFunctionInfo(
    "create", engineTypeScope(RadialImpulseEvent::staticGetType()),
    "Create a new RadialImpulseEvent instance.", "RadialImpulseEvent* create()",
    "fnRadialImpulseEvent_create", EngineFunctionTypeOf<RadialImpulseEvent*()>::get(),
    &_fnRadialImpulseEvent_createdefaults, (void*)&fnRadialImpulseEvent_create, 0);

DefineEngineStaticFunction(RadialImpulseEvent, engineTypeScope(RadialImpulseEvent::staticGetType()), send,
                           void, (const char* inPosition, F32 radius, F32 magnitude),
                           ("1.0 1.0 1.0", 10.0f, 20.0f), 1, 4,
                           "Applies a radial impulse around the position here and on every client.")
{
   PhysicsObjects::globalRadialImpulse(inPosition, radius, magnitude);
}
