#include "game/world/gamePlayerData.h"

#include "console/simEngineExports.h"
#include "game/match/dedavudeZozoroz.h"

IMPLEMENT_CONOBJECT(GamePlayerData);
DefineSimCreateExport(GamePlayerData);

bool GamePlayerData::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->addPlayerData(this);
   return true;
}

void GamePlayerData::onRemove()
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->removePlayerData(this);
   Parent::onRemove();
}
