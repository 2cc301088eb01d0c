// File download over a connection: the names a peer may ask for, whole transfers between two
// processes on loopback, and what a misbehaving peer gets.

#include "sim/netDownload.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "sim/netTestSupport.h"
#include "sim/netTransferSupport.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

using NetTransferTest::fileBytes;

namespace
{
// The generator is seeded afresh on each call, so a size always gives the same bytes, and a
// shorter result is a prefix of a longer one: the 63-byte content is the start of the 64-byte one.
// Contents can include zero bytes, so compare them as std::string, never as C strings.
std::string randomBytes(size_t count)
{
   std::mt19937 generator(7);
   std::string bytes(count, '\0');
   for (char& byte : bytes)
      byte = char(generator() & 0xFF);
   return bytes;
}

using DownloadLoopback = NetTransferTest::TransferLoopback;
} // namespace

TEST(NetDownloadNames, OnlyServableFilesOfTheGameVolumeAreTaken)
{
   // A null path marks a name that must be refused. For the others it is the form expected back:
   // always under "game:/", whether or not the peer wrote the volume, and with the volume in lower
   // case ("GAME:/x.dts" gives "game:/x.dts").
   const struct
   {
      const char* name;
      const char* path;
   } cases[] = {
       {"a.bin", "game:/a.bin"},
       {"art/sub/x.png", "game:/art/sub/x.png"},
       {"game:/art/x.png", "game:/art/x.png"},
       {"GAME:/x.dts", "game:/x.dts"},
       {"noextension", "game:/noextension"},
       // Refused: outside the volume, other volumes, climbing, odd segments.
       {"", nullptr},
       {"../x.png", nullptr},
       {"a/../../x.png", nullptr},
       {"a/../x.png", nullptr},
       {"a/./x.png", nullptr},
       {"a//x.png", nullptr},
       {"a\\x.png", nullptr},
       {"..", nullptr},
       {"sub/", nullptr},
       {"game:/", nullptr},
       {"game:/../x.png", nullptr},
       {"/etc/hostname", nullptr},
       {"other:/x.png", nullptr},
       {"c:/x.png", nullptr},
       // Refused: scripts, compiled scripts, preferences, logs, libraries.
       {"main.cs", nullptr},
       {"ui/x.gui", nullptr},
       {"x.cs.dso", nullptr},
       {"prefs.cs", nullptr},
       {"client/Prefs.xml", nullptr},
       {"console.log", nullptr},
       {"libfoo.so", nullptr},
       {"libfoo.so.1", nullptr},
       {"x.DLL", nullptr},
   };
   for (const auto& c : cases)
   {
      String path;
      const bool taken = NetConnection::servableFilePath(c.name, path);
      EXPECT_EQ(taken, c.path != nullptr) << c.name;
      // The result is read only for a name that was both expected and taken, which keeps a null
      // out of the string comparison. A wrong verdict has already been reported above, and the
      // loop goes on to the remaining rows.
      if (c.path && taken)
      {
         EXPECT_STREQ(path.chars(), c.path) << c.name;
      }
   }
   String path;
   // Three hundred plain letters contain no separator or extension, and "noextension" above shows
   // that a name without one is taken, so length alone is left as the ground for refusal.
   EXPECT_FALSE(NetConnection::servableFilePath(std::string(300, 'a').c_str(), path));
}

TEST_F(DownloadLoopback, FilesOfEverySizeArriveByteIdentical)
{
   // The sizes sit around the 63-byte chunk: 63 bytes fill one chunk exactly, 64 need a second
   // chunk of one byte, and 100000 need 1587 full chunks and one of 19 bytes. The empty file
   // covers a transfer without content.
   const std::string big = randomBytes(100000);
   const std::string small63 = randomBytes(63);
   const std::string small64 = randomBytes(64);
   folder.write("server/empty.bin", "");
   folder.write("server/sub/b63.bin", small63);
   folder.write("server/c64.bin", small64);
   folder.write("server/big.bin", big);
   folder.write("server/prefs.cs", "$pref::Server::Password = \"secret\";");
   folder.write("secret.txt", "outside the game folder");
   // Already there: never asked for.
   folder.write("client/have.bin", "mine");

   startServer();
   // Nine names in one tab-separated argument. Six pass the client's name check, have.bin and
   // absent.bin among them. Of those six, have.bin is already present and absent.bin does not
   // exist on the server, which leaves the four downloads counted below.
   const std::string files = "empty.bin\tsub/b63.bin\thave.bin\tc64.bin\tabsent.bin\tbig.bin\t../secret.txt\t"
                             "/etc/hostname\tgame:/prefs.cs";
   startClient({"test=download", "files=" + files});
   run(200000);
   ASSERT_EQ(client->doneCode(), 0) << logs();

   // The client refuses to ask for the names outside what a server may send.
   EXPECT_EQ(client->linesWith("CLIENT taking 6").size(), 1u) << logs();
   EXPECT_EQ(fileBytes(clientFolder() + "/sub/b63.bin"), small63);
   EXPECT_EQ(fileBytes(clientFolder() + "/c64.bin"), small64);
   EXPECT_EQ(fileBytes(clientFolder() + "/big.bin"), big);
   // The server has no have.bin at all, so this content can only be the client's own file, left
   // untouched.
   EXPECT_EQ(fileBytes(clientFolder() + "/have.bin"), "mine");
   struct stat info;
   // stat tells a file that was created empty from one that was never created, which comparing
   // contents could blur. The same call must fail for absent.bin below.
   ASSERT_EQ(stat((clientFolder() + "/empty.bin").c_str(), &info), 0) << logs();
   EXPECT_EQ(info.st_size, 0);
   EXPECT_NE(stat((clientFolder() + "/absent.bin").c_str(), &info), 0);
   EXPECT_EQ(client->linesWith("CLIENT downloaded 4").size(), 1u) << logs();

   EXPECT_EQ(server->linesWith("Sending file '").size(), 4u) << logs();
   // absent.bin stands before big.bin in the list, so this line together with the intact big.bin
   // shows that a missing file does not stop the names after it.
   EXPECT_EQ(server->linesWith("No such file 'absent.bin'.").size(), 1u) << logs();
   EXPECT_TRUE(server->linesWith("have.bin").empty()) << logs();
   // The word occurs in the name ../secret.txt and in the content of prefs.cs, so one search
   // covers a request for the first and a leak of the second into the server's log.
   EXPECT_TRUE(server->linesWith("secret").empty()) << logs();

   // A callback after every chunk but the last: none for 63 bytes, one (63 of 64) for 64 bytes.
   EXPECT_TRUE(client->linesWith("CHUNK sub/b63.bin").empty()) << logs();
   const auto chunks64 = client->linesWith("CHUNK c64.bin");
   ASSERT_EQ(chunks64.size(), 1u) << logs();
   EXPECT_EQ(NetPeerTest::Peer::textOf(chunks64[0]), "CHUNK c64.bin 63 64");
   const auto bigChunks = client->linesWith("CHUNK big.bin");
   // Integer division gives 1587 full chunks, each followed by more data and so by a callback. The
   // last callback reports 1587 * 63 = 99981 bytes; the final 19 bytes arrive without one.
   ASSERT_EQ(bigChunks.size(), 100000u / 63) << logs();
   EXPECT_EQ(NetPeerTest::Peer::textOf(bigChunks.back()), "CHUNK big.bin 99981 100000");
   EXPECT_TRUE(client->linesWith("packet error").empty()) << logs();
}

TEST_F(DownloadLoopback, LinksLeadingOutOfTheGameFolderAreAnsweredLikeMissingFiles)
{
   namespace fs = std::filesystem;
   // The names requested here contain no climbing segments, so the name check has no reason to
   // refuse them. Where a file really lies shows only once the links on disk are followed.
   folder.write("outside/secret.bin", "outside the server's game folder");
   folder.write("server/art/in.bin", "inside");
   folder.write("server/mine/new.bin", "the server's own file");
   fs::create_directory_symlink(folder.file("outside"), folder.file("server/linkOut"));
   fs::create_symlink(folder.file("outside/secret.bin"), folder.file("server/fileOut.bin"));
   // A relative target is resolved from the folder holding the link, so this one leads to
   // server/art and stays inside the game folder. It is the counterpart that must still be served.
   fs::create_directory_symlink("art", folder.file("server/linkIn"));
   // On the client a link leads out of its own game folder: nothing may be written through it.
   fs::create_directory(folder.file("clientOutside"));
   fs::create_directory_symlink(folder.file("clientOutside"), folder.file("client/mine"));

   startServer();
   startClient({"test=download", "files=linkOut/secret.bin\tfileOut.bin\tlinkIn/in.bin\tmine/new.bin"});
   run(200000);
   ASSERT_EQ(client->doneCode(), 0) << logs();

   EXPECT_EQ(server->linesWith("No such file 'linkOut/secret.bin'.").size(), 1u) << logs();
   EXPECT_EQ(server->linesWith("No such file 'fileOut.bin'.").size(), 1u) << logs();
   EXPECT_EQ(server->linesWith("Sending file 'linkIn/in.bin'.").size(), 1u) << logs();
   // The server does own mine/new.bin and could send it. Its silence shows that the client dropped
   // the name before asking, because saving would have gone through the client's link.
   EXPECT_TRUE(server->linesWith("mine/new.bin").empty()) << logs();
   EXPECT_EQ(client->linesWith("CLIENT downloaded 1").size(), 1u) << logs();
   // The copy is saved under the name that was asked for, linkIn/in.bin, and not under the art
   // folder the server's link leads to.
   EXPECT_EQ(fileBytes(clientFolder() + "/linkIn/in.bin"), "inside");
   EXPECT_FALSE(fs::exists(clientFolder() + "/linkOut"));
   EXPECT_FALSE(fs::exists(clientFolder() + "/fileOut.bin"));
   EXPECT_TRUE(fs::is_empty(folder.file("clientOutside")));
}

// --- one process, a local connection ------------------------------------------------------------

namespace
{
// Mounts a temporary folder as the game volume and joins a server and a client end inside this
// process. Both ends log to the same console, so one capture sees what either of them reports.
class NetDownloadLocal : public NetTest::NetFixture
{
protected:
   void SetUp() override
   {
      NetTest::NetFixture::SetUp();
      mkdir(folder.file("game").c_str(), 0700);
      // Mounts are shared by the whole process. The volume that was there is kept for TearDown to
      // put back; the reference is null when there was none.
      previousGame = Korvex::FS::unmount("game");
      Korvex::FS::mount("game", Korvex::Path::fromString(String(folder.file("game").c_str()) + "/"));
      // If this fails, the test body is skipped but TearDown still runs, so the mount made above
      // is undone in that case too.
      ASSERT_TRUE(connectLocally(pair));
      // Downloads run along the ghosting direction, from the server to the client. A client
      // without its half of this refuses the download messages with "not ghosting".
      pair.server->enableGhostingTo(true);
      pair.client->enableGhostingFrom(true);
   }
   void TearDown() override
   {
      // Both switches are global console variables. Resetting them here rather than in the tests
      // that set them also covers a test that a failed assertion ended early.
      Con::writeVariable("$NetConnection::neverUploadFiles", "");
      Con::writeVariable("$NetConnection::neverDownloadFiles", "");
      Korvex::FS::unmount("game");
      if (previousGame)
         Korvex::FS::mount("game", previousGame.get());
      NetTest::NetFixture::TearDown();
   }

   VL2Test::TempFolder folder;
   Korvex::FS::FileSystemRef previousGame;
   LocalPair pair;
};
} // namespace

TEST_F(NetDownloadLocal, RefusedNamesAreAnsweredLikeMissingOnes)
{
   folder.write("secret.txt", "outside");
   folder.write("game/prefs.cs", "$pref::Server::Password = \"secret\";");
   folder.write("game/libx.so", "library");
   folder.write("game/present.bin", "here");
   VL2Test::ConsoleCapture capture;

   // A client that asks for names the engine's clients never send: the list holds as many names
   // as the server will answer as missing.
   const String names[] = {"../secret.txt", "/etc/hostname", "game:/prefs.cs", "libx.so",
                           "game:/../secret.txt"};
   // The five placeholders match the five names requested below, one for each "missing" answer.
   // Their names differ from the requested ones, so the list does not reach 0 by matching names.
   for (U32 i = 0; i < 5; i++)
      ASSERT_TRUE(pair.client->addMissingFile(String::formatted("wanted%u.bin", i).chars()));
   // Queuing the event directly goes round the client's own name check, which would have dropped
   // these names, and so puts the server's check to the test.
   ASSERT_TRUE(pair.client->queueNetEvent(new FileDownloadRequestEvent(names, 5)));
   passes(20, 8);

   for (const String& name : names)
      EXPECT_TRUE(capture.contains("No such file '" + std::string(name.chars()) + "'.")) << name.chars();
   EXPECT_FALSE(capture.contains("Sending file"));
   EXPECT_FALSE(capture.contains("Saving file"));
   EXPECT_EQ(pair.client->missingFileCount(), 0u);
   EXPECT_EQ(pair.client->downloadedFileCount(), 0u);
   EXPECT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
}

TEST_F(NetDownloadLocal, FortyMissingNamesAreAskedForInTwoBatches)
{
   VL2Test::ConsoleCapture capture;
   for (U32 i = 0; i < 40; i++)
      ASSERT_TRUE(pair.client->addMissingFile(String::formatted("m%02u.bin", i).chars()));
   // This is the one request the test makes itself. The second batch has to follow from the
   // messages the two ends exchange during the passes.
   pair.client->requestNextMissingFile();
   passes(40, 8);

   // 31 names, then the other 9, each answered as missing, in order.
   std::vector<std::string> answered;
   // rfind with position 0 can match only at the start of the line, so this is a prefix test.
   for (const std::string& line : capture.lines())
      if (line.rfind("No such file '", 0) == 0)
         answered.push_back(line);
   // Must be a fatal check: the loop below indexes 40 entries.
   ASSERT_EQ(answered.size(), 40u);
   for (U32 i = 0; i < 40; i++)
      EXPECT_EQ(answered[i], String::formatted("No such file 'm%02u.bin'.", i).chars());
   EXPECT_EQ(pair.client->missingFileCount(), 0u);
   EXPECT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
}

TEST_F(NetDownloadLocal, NeverDownloadFilesEndsTheBatchAtOnce)
{
   Con::writeVariable("$NetConnection::neverDownloadFiles", "1");
   VL2Test::ConsoleCapture capture;
   ASSERT_TRUE(pair.client->addMissingFile("a.bin"));
   pair.client->requestNextMissingFile();
   passes(5, 8);
   EXPECT_EQ(pair.client->missingFileCount(), 0u);
   // "file '" is common to the "Sending file '" and "No such file '" lines, so its absence rules
   // out both a transfer and an answer to a request.
   EXPECT_FALSE(capture.contains("file '"));
}

TEST_F(NetDownloadLocal, NeverUploadFilesSendsNothing)
{
   folder.write("game/a.bin", "content");
   Con::writeVariable("$NetConnection::neverUploadFiles", "1");
   VL2Test::ConsoleCapture capture;
   // The local ends share one volume: the client's copy would be the server's file.
   const String names[] = {"a.bin"};
   ASSERT_TRUE(pair.client->addMissingFile("b.bin"));
   ASSERT_TRUE(pair.client->queueNetEvent(new FileDownloadRequestEvent(names, 1)));
   passes(10, 8);
   EXPECT_FALSE(capture.contains("Sending file"));
   // The entry stays because the server sends neither the file nor a "missing" answer; the latter
   // would have taken a name off the list.
   EXPECT_EQ(pair.client->missingFileCount(), 1u);
}

TEST_F(NetDownloadLocal, DownloadMessagesNeedAnEndThatReceivesGhosts)
{
   pair.client->enableGhostingFrom(false);
   ASSERT_TRUE(pair.client->addMissingFile("a.bin"));
   VL2Test::ConsoleCapture capture;
   // 4 asks for the next batch, 5 announces a size: both only from the ghosting end.
   for (U32 kind : {4u, 5u})
   {
      // The error is kept between calls. Without clearing it, the text left by kind 4 would
      // satisfy the check for kind 5.
      clearPacketError();
      pair.client->applyConnectionMessage(kind, 10, 0);
      EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet. (not ghosting)") << kind;
   }
   // Gives a request time to reach the server. a.bin does not exist there, so a request would show
   // up as a "No such file" line.
   passes(10, 8);
   EXPECT_FALSE(capture.contains("No such file")) << "no request was sent";
   EXPECT_EQ(pair.client->missingFileCount(), 1u);
}

TEST_F(NetDownloadLocal, StrayAndOversizedTransfersEndTheConnection)
{
   // Static, so that the lambdas below can use both arrays without capturing them. Only the last
   // row captures, because it writes into the fixture's folder.
   static const U8 kBytes[3] = {1, 2, 3};
   static const String kNames[] = {"a.bin"};
   const char* const directionError = "Invalid Packet. (invalid direction)";
   const char* const chunkError = "Invalid file chunk from server.";
   const struct
   {
      const char* what;
      // Tells which end sends the bad packet. The other end receives it, and that is the one
      // expected to be gone afterwards.
      bool serverSends;
      const char* error;
      std::function<void(LocalPair&)> act;
   } cases[] = {
       {"request from the server", true, directionError,
        [](LocalPair& p) { p.server->queueNetEvent(new FileDownloadRequestEvent(kNames, 1)); }},
       {"chunk from the client", false, directionError,
        [](LocalPair& p) { p.client->queueNetEvent(new FileChunkEvent(kBytes, 3)); }},
       {"chunk nobody asked for", true, chunkError,
        [](LocalPair& p) { p.server->queueNetEvent(new FileChunkEvent(kBytes, 3)); }},
       {"size nobody asked for", true, chunkError,
        [](LocalPair& p) { p.server->postConnectionMessage(5, 10, 0); }},
       {"size beyond the limit", true, chunkError,
        [](LocalPair& p)
        {
           // With a name on the list a size is expected, so the refusal comes from the limit,
           // passed by exactly one, and not from the "nobody asked for" case, which gives the same
           // error text.
           p.client->addMissingFile("a.bin");
           p.server->postConnectionMessage(5, NetConnection::MaxDownloadSize + 1, 0);
        }},
       {"chunk before its size", true, chunkError,
        [](LocalPair& p)
        {
           p.client->addMissingFile("a.bin");
           p.server->queueNetEvent(new FileChunkEvent(kBytes, 3));
        }},
       {"chunk past the size", true, chunkError,
        [](LocalPair& p)
        {
           p.client->addMissingFile("a.bin");
           // Two bytes are announced and three are sent, so the very first chunk already overruns
           // the file.
           p.server->postConnectionMessage(5, 2, 0);
           p.server->queueNetEvent(new FileChunkEvent(kBytes, 3));
        }},
       {"file that cannot be written", true, "Couldn't open file downloaded by server.",
        [this](LocalPair& p)
        {
           // A plain file where the folder of the name should be: the save cannot open.
           folder.write("game/plain", "not a folder");
           p.client->addMissingFile("plain/x.bin");
           // Size and chunk agree on three bytes, so the transfer itself is valid and reaches the
           // point of saving.
           p.server->postConnectionMessage(5, 3, 0);
           p.server->queueNetEvent(new FileChunkEvent(kBytes, 3));
        }},
   };
   bool first = true;
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      // SetUp connected the pair for the first row. Each row ends with both ends deleted, so the
      // later ones need a new connection with ghosting enabled again.
      if (!first)
      {
         ASSERT_TRUE(connectLocally(pair));
         pair.server->enableGhostingTo(true);
         pair.client->enableGhostingFrom(true);
      }
      first = false;
      // These pointers turn null when their object is deleted. They are taken before the row acts,
      // because the plain pointers in the pair would dangle once an end is gone.
      SimObjectPtr<TestNetConnection> client(pair.client);
      SimObjectPtr<TestNetConnection> server(pair.server);
      c.act(pair);
      passes(10, 8);
      EXPECT_STREQ(NetConnection::lastPacketError(), c.error);
      // The end that received the bad packet is gone; drop the other one too.
      EXPECT_TRUE(c.serverSends ? client.isNull() : server.isNull());
      if (!client.isNull())
         client->deleteObject();
      if (!server.isNull())
         server->deleteObject();
   }
}
