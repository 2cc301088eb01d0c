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
ConsoleDocClass(ItemData, "Stores properties for an individual Item type.");
ConsoleDocClass(Item, "Base Item class. Uses the ItemData datablock for common properties.");

OBJECT_POINTER_CONSOLE_TYPE(ItemData)
OBJECT_POINTER_CONSOLE_TYPE(Item)

namespace
{
const EngineEnumTable::Value kLightTypeValues[] = {
    {ItemData::NoLight, "NoLight", "The item has no light attached."},
    {ItemData::ConstantLight, "ConstantLight", "The item has a constantly emitting light attached."},
    {ItemData::PulsingLight, "PulsingLight", "The item has a pulsing light attached."},
};
const EngineEnumTable kLightTypeTable = {3, kLightTypeValues};

const EngineTypeInfo* engineTypeItemLightType()
{
   static EngineZeroedTypeInfo type("ItemLightType", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "The type of light the Item has", EngineTypeInstantiable, nullptr,
                                    &kLightTypeTable);
   return &type;
}

typedef void (*ItemStickyHost)(SimObject* item, const char* objID);
typedef void (*ItemEnterLiquidHost)(SimObject* item, const char* objID, const char* waterCoverage,
                                    const char* liquidType);
typedef void (*ItemLeaveLiquidHost)(SimObject* item, const char* objID, const char* liquidType);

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
   registerField(
       "friction", TypeF32, Offset(friction, ItemData),
       "A floating-point value specifying how much velocity is lost to impact and sliding friction.");
   registerField("elasticity", TypeF32, Offset(elasticity, ItemData),
                 "A floating-point value specifying how 'bouncy' this ItemData is.");
   registerField("sticky", TypeBool, Offset(sticky, ItemData),
                 "If true, ItemData will 'stick' to any surface it collides with.");
   registerField("gravityMod", TypeF32, Offset(gravityMod, ItemData),
                 "Floating point value to multiply the existing gravity with, just for this ItemData.");
   registerField("maxVelocity", TypeF32, Offset(maxVelocity, ItemData),
                 "Maximum velocity that this ItemData is able to move.");
   registerField("lightType", TypeItemLightType, Offset(lightType, ItemData),
                 "Type of light to apply to this ItemData.");
   registerField("lightColor", TypeColorF, Offset(lightColor, ItemData), "Color value to make this light.");
   registerField("lightTime", TypeS32, Offset(lightTime, ItemData),
                 "Time value for the light of this ItemData.");
   registerField("lightRadius", TypeF32, Offset(lightRadius, ItemData),
                 "Distance from the center point of this ItemData for the light to affect.");
   registerField("lightOnlyStatic", TypeBool, Offset(lightOnlyStatic, ItemData),
                 "If true, this ItemData will only cast a light if the Item for this ItemData has a static "
                 "value of true.");
   registerField("simpleServerCollision", TypeBool, Offset(simpleServerCollision, ItemData),
                 "Stored and sent to clients; drives nothing.");
   Parent::initPersistFields();
}

void Item::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Item);
   beginFieldGroup("Misc");
   registerField("static", TypeBool, Offset(isStatic, Item),
                 "If true, the object is not moving in the world.");
   registerField("rotate", TypeBool, Offset(rotate, Item),
                 "If true, the object will automatically rotate around its Z axis.");
   endFieldGroup("Misc");
   Parent::initPersistFields();
}

void Item::consoleInit()
{
   Con::bindTypedVariable("Item::minWarpTicks", TypeF32, &sMinWarpTicks,
                          "Fraction of tick at which instant warp occures on the client.");
   Con::bindTypedVariable(
       "Item::maxWarpTicks", TypeS32, &sMaxWarpTicks,
       "When a warp needs to occur due to the client being too far off from the server, this is "
       "the maximum number of ticks we'll allow the client to warp to catch up.");
}

void Item::onStickyCollision()
{
   if (cbItem_onStickyCollision)
      cbItem_onStickyCollision(this, getIdString());
   else if (isProperlyAdded())
      Con::executeMethod1(this, "onStickyCollision", getIdString());
}

void Item::onEnterLiquid(F32 coverage, const char* kind)
{
   char coverageText[32];
   std::snprintf(coverageText, sizeof(coverageText), "%g", coverage);
   if (cbItem_onEnterLiquid)
      cbItem_onEnterLiquid(this, getIdString(), coverageText, kind);
   else if (isProperlyAdded())
      Con::executeMethod3(this, "onEnterLiquid", getIdString(), coverageText, kind);
}

void Item::onLeaveLiquid(const char* kind)
{
   if (cbItem_onLeaveLiquid)
      cbItem_onLeaveLiquid(this, getIdString(), kind);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onLeaveLiquid", getIdString(), kind);
}

DefineSimMethod(Item, isStatic, bool, (), , 0, 0, "@brief Is the object static (ie, non-movable)?\n")
{
   return object->isStatic;
}

DefineSimMethod(Item, isAtRest, bool, (), , 0, 0, "@brief Is the object at rest (ie, no longer moving)?\n")
{
   return object->isResting;
}

DefineSimMethod(Item, isRotating, bool, (), , 0, 0, "@brief Is the object still rotating?\n")
{
   return object->rotate;
}

DefineSimMethod(Item, setCollisionTimeout, bool, (S32 ignoreColObj), (0), 2, 3,
                "@brief Temporarily disable collisions against a specific ShapeBase object.\n")
{
   return object->setCollisionTimeout(dynamic_cast<ShapeBase*>(Sim::objectById(SimObjectId(ignoreColObj))));
}

DefineSimMethod(Item, getLastStickyPos, const char*, (), , 0, 0,
                "@brief Get the position on the surface on which this Item is stuck.\n")
{
   return object->isServerObject() ? pointText(object->stuckPosition) : "0 0 0";
}

DefineSimMethod(Item, getLastStickyNormal, const char*, (), , 0, 0,
                "@brief Get the normal of the surface on which the object is stuck.\n")
{
   return object->isServerObject() ? pointText(object->stuckNormal) : "0 0 0";
}
