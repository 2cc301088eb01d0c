/*
 * Exposes a touch to scripts: its position, previous position, tap count, id and widget become
 * console fields, and script methods measure it against another touch. The widget pointer is
 * registered with the widget it names, so field writes and destruction both change it through
 * setWidget.
 */
#include "platform/touch/gameTouch.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "platform/touch/gameTouchPool.h"

#include <cmath>

IMPLEMENT_CONOBJECT(GameTouch);
SIM_REF_TYPE(GameTouch);
DefineSimCreateExport(GameTouch);

namespace
{
F32 distanceBetween(const Point2I& a, const Point2I& b)
{
   // In doubles: far-apart points cannot overflow.
   F64 dx = F64(a.x) - F64(b.x);
   F64 dy = F64(a.y) - F64(b.y);
   return F32(std::sqrt(dx * dx + dy * dy));
}

GameTouch* touchOf(void* object)
{
   // Goes back through ConsoleObject, the type the void pointer is taken to hold, so that any
   // base-class offset is applied.
   return static_cast<GameTouch*>(static_cast<ConsoleObject*>(object));
}

bool setWidgetField(void* object, void*, const char*, const char* value)
{
   touchOf(object)->setWidget(Sim::lookupObject(value));
   return false;
}

/// The console type of Point2I belongs to the math types; the position fields appear once it is
/// registered.
S32 point2ITypeId()
{
   ConsoleBaseType* type = ConsoleBaseType::lookupByName("TypePoint2I");
   // -1 marks a missing type, because 0 passes as a valid id in initPersistFields.
   return type ? type->typeId() : -1;
}
} // namespace

GameTouch::GameTouch() = default;

GameTouch::~GameTouch()
{
   // Without this the widget would keep the address of a member that is about to disappear.
   setWidget(nullptr);
   if (mPool)
      mPool->forget(this);
}

void GameTouch::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GameTouch);
   Parent::initPersistFields();
   beginFieldGroup("Misc");
   S32 pointType = point2ITypeId();
   if (pointType >= 0)
   {
      registerField("pos", pointType, Offset(mPosition, GameTouch));
      registerField("previousPos", pointType, Offset(mPreviousPosition, GameTouch));
   }
   registerField("tapCount", TypeS32, Offset(mTapCount, GameTouch));
   // Scripts see the low 32 bits of the id.
   registerField("ptr", TypeS32, Offset(mTouchId, GameTouch));
   registerFieldWithAccessors("widget", SimObject::_smTypeId, Offset(mWidget, GameTouch), setWidgetField,
                              defaultFieldGetFn);
   endFieldGroup("Misc");
}

void GameTouch::setWidget(SimObject* widget)
{
   // Must run before the assignment, while mWidget still names the old widget; passing null just
   // drops the registration.
   if (mWidget)
      mWidget->unregisterReference(&mWidget);
   mWidget = widget;
   if (mWidget)
      mWidget->registerReference(&mWidget);
}

F32 GameTouch::distanceFrom(const GameTouch& other) const
{
   return distanceBetween(mPosition, other.mPosition);
}

F32 GameTouch::previousDistanceFrom(const GameTouch& other) const
{
   return distanceBetween(mPreviousPosition, other.mPreviousPosition);
}

Point2F GameTouch::midpointWith(const GameTouch& other) const
{
   // Converting before adding avoids integer overflow and keeps halves: x values 3 and 4 give 3.5.
   return Point2F((F32(mPosition.x) + F32(other.mPosition.x)) / 2.0f,
                  (F32(mPosition.y) + F32(other.mPosition.y)) / 2.0f);
}

// clang-format off
DefineSimMethod(GameTouch, distanceFromTouch, F32, ( GameTouch* other ), , 3, 3, "")
{
   // A null touch yields 0, the same result as two touches at one point.
   return other ? object->distanceFrom(*other) : 0.0f;
}

DefineSimMethod(GameTouch, previousDistanceFromTouch, F32, ( GameTouch* other ), , 3, 3, "")
{
   return other ? object->previousDistanceFrom(*other) : 0.0f;
}

DefineSimMethod(GameTouch, midpointBetweenTouch, String, ( GameTouch* other ), , 3, 3, "")
{
   if (!other)
      return String("0 0");
   Point2F midpoint = object->midpointWith(*other);
   // %g drops trailing zeros, so 3.5 and 10 become "3.5 10".
   return String::formatted("%g %g", midpoint.x, midpoint.y);
}
// clang-format on
