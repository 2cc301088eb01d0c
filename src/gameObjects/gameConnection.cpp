#include "gameObjects/gameConnection.h"

GameConnection* GameConnection::getConnectionToServer()
{
   return nullptr;
}
