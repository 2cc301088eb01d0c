// The script face of Item and ItemData: fields, the light type, the warp variables, methods,
// exports and the item's callbacks.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/enumConsoleType.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/item.h"

#include <cstdio>

IMPLEMENT_CO_DATABLOCK_V1(ItemData);
IMPLEMENT_CO_NETOBJECT_V1(Item);
SIM_REF_TYPE(ItemData);
SIM_REF_TYPE(Item);
DefineSimCreateExport(ItemData);
DefineSimCreateExport(Item);
ConsoleDocClass(
    ItemData, "The datablock of an item: how it bounces, slides, sticks and falls, and its light settings.");
ConsoleDocClass(Item,
                "A small shape that falls, bounces, slides and comes to rest, simulated alike on the server "
                "and the clients: pick-ups, thrown objects and mines. Its ItemData describes it.");

OBJECT_POINTER_CONSOLE_TYPE(ItemData)
OBJECT_POINTER_CONSOLE_TYPE(Item)

namespace
{
// Each row ties an ItemData light value to its script name and help text. These names are what
// scripts and saved datablocks spell out, so renaming one changes the script interface.
const EngineEnumTable::Value kLightTypeValues[] = {
    {ItemData::NoLight, "NoLight", "The item has no light attached."},
    {ItemData::ConstantLight, "ConstantLight", "The item has a constantly emitting light attached."},
    {ItemData::PulsingLight, "PulsingLight", "The item has a pulsing light attached."},
};
// The 3 is the row count of kLightTypeValues, kept by hand. A new light type needs both a row and
// a higher count, and a count above the rows would let a reader run past the array.
const EngineEnumTable kLightTypeTable = {3, kLightTypeValues};

// The type object is a function-local static: it is built on the first call, which the initialiser
// of sItemLightType makes during static start-up, and later calls return the same address.
const EngineTypeInfo* engineTypeItemLightType()
{
   static EngineZeroedTypeInfo type("ItemLightType", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "The type of light the Item has", EngineTypeInstantiable, nullptr,
                                    &kLightTypeTable);
   return &type;
}

// Signatures for native code that takes an item's events in place of script. Arguments after the
// object travel as text, and their order must match both the callback slots below and the calls in
// the on... methods.
typedef void (*ItemStickyHost)(SimObject* item, const char* objID);
typedef void (*ItemEnterLiquidHost)(SimObject* item, const char* objID, const char* waterCoverage,
                                    const char* liquidType);
typedef void (*ItemLeaveLiquidHost)(SimObject* item, const char* objID, const char* liquidType);

// Joins the coordinates with spaces, six significant digits each: 1234.567 comes out as 1234.57.
// The result lives in one static buffer that the next call overwrites, so copy it before asking
// for a second point.
const char* pointText(const Point3F& point)
{
   static char buffer[96];
   std::snprintf(buffer, sizeof(buffer), "%g %g %g", point.x, point.y, point.z);
   return buffer;
}
} // namespace

S32 TypeItemLightType = -1;
static EnumConsoleType<S32> sItemLightType(&TypeItemLightType, "TypeItemLightType",
                                           engineTypeItemLightType());

// Prototypes keep their spacing: they are part of the documented callbacks.
// clang-format off
DefineSimCallbackSlot(Item, onStickyCollision, ItemStickyHost, ( const char* objID ), "");
DefineSimCallbackSlot(Item, onEnterLiquid, ItemEnterLiquidHost, ( const char* objID, const char* waterCoverage, const char* liquidType ), "");
DefineSimCallbackSlot(Item, onLeaveLiquid, ItemLeaveLiquidHost, ( const char* objID, const char* liquidType ), "");
// clang-format on

void ItemData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ItemData);
   // Fields are reached by byte offset and console type alone, so the type named here must agree
   // with the member's C++ type. Changing a member in ItemData means changing its line here too.
   registerField("friction", TypeF32, Offset(friction, ItemData),
                 "Velocity along the surface a bounce removes, as a fraction of the speed into it.");
   registerField("elasticity", TypeF32, Offset(elasticity, ItemData),
                 "Bounciness: a bounce reflects the speed into the surface by 1 + elasticity.");
   registerField("sticky", TypeBool, Offset(sticky, ItemData),
                 "The item sticks to the first static shape it hits and raises onStickyCollision.");
   registerField("gravityMod", TypeF32, Offset(gravityMod, ItemData), "Factor on gravity for this item.");
   registerField("maxVelocity", TypeF32, Offset(maxVelocity, ItemData), "Speed limit; 0 or less is none.");
   registerField("lightType", TypeItemLightType, Offset(lightType, ItemData),
                 "Kind of light; stored and sent to clients only.");
   registerField("lightColor", TypeColorF, Offset(lightColor, ItemData),
                 "Light colour; stored and sent to clients only.");
   registerField("lightTime", TypeS32, Offset(lightTime, ItemData),
                 "Light pulse time in ms; stored and sent to clients only.");
   registerField("lightRadius", TypeF32, Offset(lightRadius, ItemData),
                 "Light radius; stored and sent to clients only.");
   registerField("lightOnlyStatic", TypeBool, Offset(lightOnlyStatic, ItemData),
                 "Light only for static items; stored and sent to clients only.");
   registerField("simpleServerCollision", TypeBool, Offset(simpleServerCollision, ItemData),
                 "Stored and sent to clients; drives nothing.");
   Parent::initPersistFields();
}

void Item::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Item);
   beginFieldGroup("Misc");
   // "static" is a reserved word in C++, so the member behind this script field is called
   // isStatic. The script method isStatic reads the same member.
   registerField("static", TypeBool, Offset(isStatic, Item),
                 "The item never moves: it is at rest from the start and nothing wakes it.");
   registerField("rotate", TypeBool, Offset(rotate, Item), "Clients spin the item about its vertical axis.");
   endFieldGroup("Misc");
   Parent::initPersistFields();
}

void Item::consoleInit()
{
   // Both variables are bound by address, so the type given must match the C++ variable: this
   // threshold is an F32 and may be fractional, while the limit below is a whole S32 count.
   Con::bindTypedVariable(
       "Item::minWarpTicks", TypeF32, &sMinWarpTicks,
       "A client correction needing fewer ticks than this is applied at once, without warping.");
   Con::bindTypedVariable("Item::maxWarpTicks", TypeS32, &sMaxWarpTicks,
                          "The most ticks a client takes to warp an item to the server's position.");
}

// A host callback, when set, takes the event and script is not called. Otherwise the script method
// runs, but only for an item that is properly added. One event therefore reaches at most one of
// the two; the liquid callbacks choose in the same way.
void Item::onStickyCollision()
{
   if (cbItem_onStickyCollision)
      cbItem_onStickyCollision(this, getIdString());
   else if (isProperlyAdded())
      Con::executeMethod1(this, "onStickyCollision", getIdString());
}

void Item::onEnterLiquid(F32 coverage, const char* kind)
{
   // As the console formats a float argument, in a buffer of our own that no call overwrites.
   char coverageText[32];
   // Nine significant digits are enough to get the same float back from the text: 0.5 gives "0.5"
   // and 0.1f gives "0.100000001". The longest float in this form fits well within 32 bytes.
   std::snprintf(coverageText, sizeof(coverageText), "%.9g", F64(coverage));
   if (cbItem_onEnterLiquid)
      cbItem_onEnterLiquid(this, getIdString(), coverageText, kind);
   else if (isProperlyAdded())
      Con::executeMethod3(this, "onEnterLiquid", getIdString(), coverageText, kind);
}

// Passes only the liquid's kind, as there is no coverage left to report. The pointer is handed on
// as it is, so the caller's text must stay valid until the callback returns.
void Item::onLeaveLiquid(const char* kind)
{
   if (cbItem_onLeaveLiquid)
      cbItem_onLeaveLiquid(this, getIdString(), kind);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onLeaveLiquid", getIdString(), kind);
}

DefineSimMethod(Item, isStatic, bool, (), , 0, 0,
                "Returns the static field: true for an item that never moves.")
{
   return object->isStatic;
}

// Differs from isStatic in that it reports the present state, not a setting: a thrown item that
// has settled answers true here and still false to isStatic.
DefineSimMethod(Item, isAtRest, bool, (), , 0, 0, "Returns true while the item is at rest and not simulated.")
{
   return object->isResting;
}

DefineSimMethod(Item, isRotating, bool, (), , 0, 0, "Returns the rotate field.")
{
   return object->rotate;
}

DefineSimMethod(Item, setCollisionTimeout, bool, (S32 ignoreColObj), (0), 2, 3,
                "Lets the item pass through the shape with id @a ignoreColObj for the next 15 ticks (a "
                "thrower does not pick up its item again at once).\n@return false when no shape has that id.")
{
   // An id that finds no object and one that finds something other than a ShapeBase both arrive as
   // null, since dynamic_cast gives null in either case. The method on Item thus has a single
   // failure case to answer with false.
   return object->setCollisionTimeout(dynamic_cast<ShapeBase*>(Sim::objectById(SimObjectId(ignoreColObj))));
}

DefineSimMethod(Item, getLastStickyPos, const char*, (), , 0, 0,
                "Returns the world point where the item last stuck (\"0 0 0\" on a client object).")
{
   // stuckPosition is read on server objects only. The text sits in pointText's buffer, which
   // getLastStickyNormal uses too, so C++ code wanting both must copy the first.
   return object->isServerObject() ? pointText(object->stuckPosition) : "0 0 0";
}

DefineSimMethod(Item, getLastStickyNormal, const char*, (), , 0, 0,
                "Returns the normal of the surface where the item last stuck (\"0 0 0\" on a client object).")
{
   return object->isServerObject() ? pointText(object->stuckNormal) : "0 0 0";
}
