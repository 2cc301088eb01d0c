#pragma once

// GameConnection: the game's connection between a client and a server. Until the connection layer
// and the game-object framework arrive there is never a connection to a server; they replace this
// file with the real connection.

class GameConnection
{
public:
   /// This process's connection to the server, or null.
   static GameConnection* getConnectionToServer();

   /// Updates the connection's lag state once per pass.
   void detectLag() {}
};
