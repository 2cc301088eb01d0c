// Script faces of file download and demos for the scripts of the network tests. The engine leaves
// both to the game's connection class; these stand in for it on the test connection class.
//
//    mountGameFolderTest(%folder)          mounts the folder as the volume "game"
//    %c.ghostToPeerTest()                  the server's end ghosts to its client
//    %c.ghostFromPeerTest()                the client's end takes ghosts (and file sizes) from it
//    %c.fetchFilesTest(%names)             adds the tab-separated names to the missing files and
//                                          asks for them; answers how many were taken
//    %c.missingFilesTest()                 %c.downloadedFilesTest()
//    %c.recordDemoTest(%file)              %c.stopDemoTest()
//    %c.playDemoTest(%file)                makes the connection a client's end that takes ghosts
//                                          and opens the demo
//    %c.playDemoBlockTest()                plays one block; false once the demo has ended (the
//                                          connection is then deleted)

#include "console/consoleConstructor.h"
#include "core/util/path.h"
#include "core/volume.h"
#include "sim/netpeer/testNetConnection.h"

ConsoleFunction(mountGameFolderTest, bool, 2, 2, "(folder) Mounts the folder as the volume \"game\".")
{
   Korvex::FS::unmount("game");
   return Korvex::FS::mount("game", Korvex::Path::fromString(String(argv[1]) + "/"));
}

ConsoleMethod(TestNetConnection, ghostToPeerTest, void, 2, 2, "()")
{
   object->enableGhostingTo(true);
}

ConsoleMethod(TestNetConnection, ghostFromPeerTest, void, 2, 2, "()")
{
   object->enableGhostingFrom(true);
}

ConsoleMethod(TestNetConnection, fetchFilesTest, S32, 3, 3, "(names)")
{
   Vector<String> names;
   String(argv[2]).splitInto("\t", names);
   S32 taken = 0;
   for (const String& name : names)
      taken += object->addMissingFile(name.chars()) ? 1 : 0;
   object->requestNextMissingFile();
   return taken;
}

ConsoleMethod(TestNetConnection, missingFilesTest, S32, 2, 2, "()")
{
   return S32(object->missingFileCount());
}

ConsoleMethod(TestNetConnection, downloadedFilesTest, S32, 2, 2, "()")
{
   return S32(object->downloadedFileCount());
}

ConsoleMethod(TestNetConnection, recordDemoTest, bool, 3, 3, "(file)")
{
   return object->startDemoRecording(argv[2]);
}

ConsoleMethod(TestNetConnection, stopDemoTest, void, 2, 2, "()")
{
   object->stopDemoRecording();
}

ConsoleMethod(TestNetConnection, playDemoTest, bool, 3, 3, "(file)")
{
   object->setTypeFlag(NetConnection::ConnectionToServer);
   object->enableStringTranslation(true);
   object->enableGhostingFrom(true);
   return object->openDemoPlayback(argv[2]);
}

ConsoleMethod(TestNetConnection, playDemoBlockTest, bool, 2, 2, "()")
{
   return object->playNextDemoBlock();
}
