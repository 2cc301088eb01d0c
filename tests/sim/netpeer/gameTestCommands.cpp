// Script faces of the game connection that only the network tests need:
//
//    gameRequestIdentity(%connection, %gameString, %current, %minimum)
//                              makes the connection's request claim another game or protocol pair
//    registerSoundFilesTest()  makes WAVE files known to the sound system's file checks

#include "console/consoleConstructor.h"
#include "console/sim.h"
#include "gameObjects/gameConnection.h"
#include "sfx/media/sfxWavStream.h"
#include "sfx/sfxFileStream.h"

#include <cstdlib>

ConsoleFunction(gameRequestIdentity, void, 5, 5, "(connection, gameString, current, minimum)")
{
   if (GameConnection* connection = dynamic_cast<GameConnection*>(Sim::lookupObject(argv[1])))
      connection->setRequestIdentity(argv[2], U32(std::strtoul(argv[3], nullptr, 10)),
                                     U32(std::strtoul(argv[4], nullptr, 10)));
}

ConsoleFunction(registerSoundFilesTest, void, 1, 1, "()")
{
   SFXFileStream::registerExtension(".wav", &SFXWavStream::create);
}
