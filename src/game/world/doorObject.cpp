// The door in play: its tick, state requests and transforms. Records and copies are with the other
// placed objects.

#include "game/encounter/gameCoordinates.h"
#include "game/world/angleGeometry.h"
#include "game/world/placedObjects.h"

#include <strings.h>

namespace
{
// stateFromName returns the index into this table as the state, so the order must match the state
// values.
const char* const kStateNames[] = {"Open", "Closed", "Opening", "Closing"};
} // namespace

DoorObject::~DoorObject()
{
   effectHandle.detach();
}

// openSpeed is a share per tick, not per second: at 0.25 a closed door is open after four ticks.
// The amount is clamped in the tick that reaches the end, together with the change of state.
void DoorObject::tick()
{
   if (state == Opening)
   {
      openAmount += openSpeed;
      if (openAmount >= 1.0f)
      {
         openAmount = 1.0f;
         state = Open;
      }
   }
   else if (state == Closing)
   {
      openAmount -= openSpeed;
      if (openAmount <= 0.0f)
      {
         state = Closed;
         openAmount = 0.0f;
      }
   }
}

void DoorObject::requestState(S32 value)
{
   if (value == state)
      return;
   // A door already at rest at an end ignores the request to move there. openAmount is left alone,
   // so a door reversed halfway moves back from where it is.
   if ((value == Closing && state == Closed) || (value == Opening && state == Open))
      return;
   state = value;
}

S32 DoorObject::stateFromName(const char* text)
{
   for (S32 i = 0; i < 4; i++)
      if (text && strcasecmp(text, kStateNames[i]) == 0)
         return i;
   return Open;
}

void DoorObject::setPosition(const Point2F& point)
{
   Parent::setPosition(point);
   geometryDirty = true;
}

MatrixF DoorObject::getWorldTransform() const
{
   // Placement is built at the origin and then given the converted world position;
   // getGameTransform keeps game-plane coordinates throughout.
   MatrixF matrix = GameMath::placementTransform(rotation, scale, Point2F());
   matrix.setPosition(gameToWorldCoord(Point3F(position.x, position.y, 0.0f), false));
   return matrix;
}

MatrixF DoorObject::getGameTransform() const
{
   return GameMath::placementTransform(rotation, scale, position);
}

void DoorObject::updateWorldRect()
{
   Parent::updateWorldRect();
   geometryDirty = true;
}

void DoorObject::setRotation(F32)
{
   Parent::updateWorldRect();
   geometryDirty = true;
}

void DoorObject::setScale(const Point2F& value)
{
   scale = Point2F(1.0f, 1.0f);
   Parent::setScale(value);
}
