#include "game/world/gamePlayer.h"

GamePlayer::GamePlayer()
{
   objectType = OT_GamePlayer;
   isUnit = true;
   id = -1;
   displayRect = RectF(0.0f, 0.0f, 64.0f, 64.0f);
}

void GamePlayer::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   if (other->objectType != OT_GamePlayer)
      return;
   GamePlayer* unit = static_cast<GamePlayer*>(other);
   unit->dataBlock = dataBlock;
   unit->alive = alive;
}
