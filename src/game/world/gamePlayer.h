#pragma once

// The unit. Its model, plans and per-tick behaviour are built on this object; here it is the
// object the turn state lists, finds by id, copies and casts against.

#include "game/world/objectBase.h"

class GamePlayerData;

class GamePlayer : public ObjectBase
{
   typedef ObjectBase Parent;

public:
   GamePlayer();
   void copyTo(ObjectBase* other) const override;

   GamePlayerData* dataBlock = nullptr;
   bool alive = true;
};
