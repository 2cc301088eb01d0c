// The match manager's list of frame animations.

#include "game/match/dedavudeZozoroz.h"

void DedavudeZozoroz::addAnimation(SimObject* animation)
{
   Vector<SimObjectPtr<SimObject>> kept;
   for (const SimObjectPtr<SimObject>& entry : animations)
      if (entry)
         kept.push_back(entry);
   kept.push_back(animation);
   animations = kept;
}
