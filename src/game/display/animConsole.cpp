// The script face of the frame animations, with the two probes that live beside them: testAstar
// (does nothing) and testPick (whether an object of the current turn overlaps x 0..100, y 0..100).

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "game/display/anim.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/objectBase.h"

#include <algorithm>

IMPLEMENT_CONOBJECT(Anim);
SIM_REF_TYPE(Anim);
DefineSimCreateExport(Anim);
ConsoleDocClass(Anim, "@brief A flip-book animation: an ordered list of up to 200 image files.");

void Anim::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Anim);
   // Only the two fields: the object's own field table is left out.
   registerField("name", TypeString, Offset(mName, Anim), "The animation's name.");
   registerFieldElements("frameFiles", TypeString, Offset(frameFiles, Anim), kMaxFrames,
                         "The image files of the frames in order; the first empty one ends the list.");
}

ConsoleFunction(testAstar, void, 5, 5, "")
{
}

ConsoleFunction(testPick, bool, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
      return false;
   // The turn's game objects, not its walls.
   for (const ObjectBase* object : state->objects)
   {
      if (!object || object->inFogZone)
         continue;
      const RectF& r = object->worldRect;
      const F32 overlapX = std::min(r.point.x + r.extent.x, 100.0f) - std::max(r.point.x, 0.0f);
      const F32 overlapY = std::min(r.point.y + r.extent.y, 100.0f) - std::max(r.point.y, 0.0f);
      if (overlapX > 0.0f && overlapY > 0.0f)
         return true;
   }
   return false;
}
