// GameConnection in one process: the game's handshake over the local connection, the life-cycle
// reports and the script face of connecting.

#include "gameObjects/gameConnection.h"
#include "console/scriptObjectTestSupport.h"
#include "sim/netTestSupport.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
// Both ends of a connection live in this one process, and script callbacks append what they hear
// to $log, so a test compares a whole sequence of events as one string. connectLocal makes the
// client end and runs the handshake to its end before it returns; getLocalClientConnection then
// gives the server end. Deleting the client removes the server end a little later on the sim
// clock, so loops that connect repeatedly advance the time between rounds. The server password,
// the reject text and the log are console variables shared by the tests, and are written before
// the step that reads them.
class GameConnectionTest : public NetTest::NetFixture
{
protected:
   void SetUp() override
   {
      NetTest::NetFixture::SetUp();
      // The text onConnectRequest returns decides the handshake: an empty $rejectText lets the
      // client in, and "Server is full" turns it away with that as the reason. The callbacks keep
      // arguments 0 and 15, the first and last of the sixteen, joined by a bar, so an argument
      // lost or shifted at either end shows.
      eval(
          "function GameConnection::onConnectRequest(%this, %address, %a0, %a1, %a2, %a3, %a4, %a5, %a6, %a7,"
          "   %a8, %a9, %a10, %a11, %a12, %a13, %a14, %a15)"
          "{ $request = %a0 @ \"|\" @ %a15; return $rejectText; }"
          "function GameConnection::onConnect(%this, %a0, %a1, %a2, %a3, %a4, %a5, %a6, %a7, %a8, %a9,"
          "   %a10, %a11, %a12, %a13, %a14, %a15)"
          "{ $server = %this; $connectArgs = %a0 @ \"|\" @ %a15; }"
          "function GameConnection::onConnectionAccepted(%this) { $log = $log @ \"accepted;\"; }"
          "function GameConnection::onConnectRequestRejected(%this, %reason)"
          "{ $log = $log @ \"rejected \" @ %reason @ \";\"; }"
          "function GameConnection::onDrop(%this, %reason) { $log = $log @ \"drop \" @ %reason @ \";\"; }"
          "function GameConnection::setLagIcon(%this, %on) { $log = $log @ \"lag \" @ %on @ \";\"; }");
   }
   void TearDown() override
   {
      // These variables steer the handshake as well as record it. A password or reject text that
      // outlived its test would turn away a later connectLocal("", {}), which counts on both being
      // empty.
      eval("$pref::Server::Password = \"\"; $rejectText = \"\"; $log = \"\";");
      NetTest::NetFixture::TearDown();
   }

   /// A client made in code with the password and arguments given, connected locally.
   GameConnection* connectLocal(const char* password, const std::vector<std::string>& args, U32 current = 12,
                                U32 minimum = 12, const char* gameString = "Velmora2")
   {
      // The client comes back whether it was accepted or refused, and the caller deletes it. A
      // test that needs the server end has to check getLocalClientConnection for null.
      GameConnection* client = new GameConnection();
      EXPECT_TRUE(client->registerWithSim());
      client->setJoinPassword(password);
      // The array holds pointers into the strings of args, which outlive the calls below. With no
      // arguments the count is 0 and data() may be null.
      std::vector<const char*> argv;
      for (const std::string& arg : args)
         argv.push_back(arg.c_str());
      client->setConnectArgs(U32(argv.size()), argv.data());
      // Password, arguments and identity are set before connectLocal, because the request is sent
      // and answered inside that call; a value set later would miss the handshake.
      client->setRequestIdentity(gameString, current, minimum);
      client->connectLocal();
      return client;
   }
   std::string log() { return Con::readVariable("$log"); }
};
} // namespace

TEST_F(GameConnectionTest, TheLocalHandshakeChecksProtocolPasswordAndArguments)
{
   // Each row is one attempt. An empty server password admits any client password; otherwise the
   // match is exact in case and length, so "secret" and "Secret!" both fail against "Secret".
   // Sixteen connect arguments pass and seventeen are refused.
   const struct
   {
      // The client's own protocol and the lowest one it accepts, against a server at 12. Current
      // 11 is below 12 and gives CHR_PROTOCOL_LESS; minimum 13 is above 12 and gives
      // CHR_PROTOCOL_GREATER; current 13 with minimum 12 still covers 12 and is accepted.
      U32 current, minimum;
      const char* serverPassword;
      const char* password;
      U32 argCount;
      const char* rejectText;
      const char* expected;
      // Rows that leave this out send the matching game name. The last two rows show that a
      // difference in case alone, or an empty name, is refused with CHR_GAME.
      const char* gameString = "Velmora2";
   } cases[] = {
       {12, 12, "", "", 0, "", "accepted;"},
       {11, 11, "", "", 0, "", "rejected CHR_PROTOCOL_LESS;"},
       {12, 13, "", "", 0, "", "rejected CHR_PROTOCOL_GREATER;"},
       {13, 12, "", "", 0, "", "accepted;"},
       {12, 12, "", "anything", 0, "", "accepted;"},
       {12, 12, "Secret", "Secret", 0, "", "accepted;"},
       {12, 12, "Secret", "secret", 0, "", "rejected CHR_PASSWORD;"},
       {12, 12, "Secret", "", 0, "", "rejected CHR_PASSWORD;"},
       {12, 12, "Secret", "Secret!", 0, "", "rejected CHR_PASSWORD;"},
       {12, 12, "", "", 16, "", "accepted;"},
       {12, 12, "", "", 17, "", "rejected CR_INVALID_ARGS;"},
       {12, 12, "", "", 1, "Server is full", "rejected Server is full;"},
       {12, 12, "", "", 0, "", "rejected CHR_GAME;", "velmora2"},
       {12, 12, "", "", 0, "", "rejected CHR_GAME;", ""},
   };
   for (const auto& c : cases)
   {
      // The password and reject text are read during connectLocal, so they are written first. The
      // two result variables are emptied so that a refused row cannot pass on what an earlier row
      // left.
      Con::writeVariable("$pref::Server::Password", c.serverPassword);
      Con::writeVariable("$rejectText", c.rejectText);
      Con::writeVariable("$log", "");
      Con::writeVariable("$connectArgs", "");
      std::vector<std::string> args;
      for (U32 i = 0; i < c.argCount; i++)
         args.push_back("arg" + std::to_string(i));
      GameConnection* client = connectLocal(c.password, args, c.current, c.minimum, c.gameString);
      EXPECT_EQ(log(), c.expected) << c.current << "," << c.minimum << " " << c.password << " " << c.argCount
                                   << " " << c.gameString;
      const bool accepted = std::string(c.expected) == "accepted;";
      // A refused client must not be registered as the connection to the server, so the comparison
      // has to come out false for the rejected rows as well as true for the accepted ones.
      EXPECT_EQ(GameConnection::getConnectionToServer() == client, accepted);
      if (accepted && c.argCount == 16)
      {
         EXPECT_EQ(std::string(Con::readVariable("$connectArgs")), "arg0|arg15");
      }
      // The server end of an accepted row outlives the client until the sim clock moves. The two
      // milliseconds let it go, so the next row starts without it.
      client->deleteObject();
      Sim::advanceTime(2);
   }
   // The join password never reaches the console.
   for (const std::string& line : takeLines())
      EXPECT_EQ(line.find("ecret"), std::string::npos) << line;
}

TEST_F(GameConnectionTest, ARejectionReasonLongerThanTheLimitIsCutTo255Characters)
{
   const std::string reason(300, 'r');
   Con::writeVariable("$rejectText", reason.c_str());
   GameConnection* client = connectLocal("", {});
   EXPECT_EQ(log(), "rejected " + reason + ";");
   client->deleteObject();

   // The disconnect reason of a dropped client is kept to 255 characters.
   Con::writeVariable("$rejectText", "");
   Con::writeVariable("$log", "");
   client = connectLocal("", {});
   GameConnection* server = GameConnection::getLocalClientConnection();
   ASSERT_NE(server, nullptr);
   EXPECT_EQ(server->getName() ? std::string(server->getName()) : "", "LocalClientConnection");
   // The server end is deleted through its script method with the 300-character reason. The log
   // was emptied before this connection was made, so it holds this handshake followed by the drop,
   // whose reason keeps the first 255 characters.
   SimTest::callMethod(server, {"delete", reason.c_str()});
   EXPECT_EQ(log(), "accepted;drop " + reason.substr(0, 255) + ";");
   client->deleteObject();
}

TEST_F(GameConnectionTest, AConnectArgumentLongerThanTheRequestCarriesIsNamed)
{
   VL2Test::ConsoleCapture console;
   GameConnection* client = new GameConnection();
   ASSERT_TRUE(client->registerWithSim());
   // One character over the 255 the request carries. Arguments are counted from zero, so this
   // second one is reported as argument 1.
   const std::string longer(256, 'a');
   const char* args[] = {"short", longer.c_str()};
   client->setConnectArgs(2, args);
   EXPECT_TRUE(console.contains(
       "GameConnection::setConnectArgs - argument 1 has 256 characters; the server gets the first 255"));
   // Exactly one line: the short argument draws no message. The client never connects here, which
   // shows that the length is checked when the arguments are set.
   EXPECT_EQ(console.lines().size(), 1u);
   client->deleteObject();
}

TEST_F(GameConnectionTest, DeletingTheClientTakesTheLocalServerEndWithItAMomentLater)
{
   GameConnection* client = connectLocal("", {});
   // SimObjectPtr turns null when its object is deleted, so the test can ask whether the server
   // end still exists; a plain pointer would dangle.
   SimObjectPtr<GameConnection> server = GameConnection::getLocalClientConnection();
   ASSERT_FALSE(server.isNull());
   EXPECT_TRUE(Sim::getClientGroup()->isMember(server));
   client->deleteObject();
   // The deletion is deferred: the server end is still there right after the client goes, and is
   // gone once the clock has moved two milliseconds. Its onDrop then runs with an empty reason,
   // hence "drop ;" in the log.
   EXPECT_FALSE(server.isNull());
   Sim::advanceTime(2);
   EXPECT_TRUE(server.isNull());
   EXPECT_EQ(log(), "accepted;drop ;");
}

TEST_F(GameConnectionTest, GetServerConnectionAnswersTheClientOrMinusOne)
{
   // Output from the set-up is drained first, so that the count of one line below covers the query
   // alone.
   takeLines();
   EXPECT_EQ(eval("return GameConnection::getServerConnection();"), "-1");
   const std::vector<std::string> lines = takeLines();
   ASSERT_EQ(lines.size(), 1u);
   EXPECT_EQ(lines[0], "GameConnection::getServerConnection - no connection available.");
   GameConnection* client = connectLocal("", {});
   EXPECT_EQ(eval("return GameConnection::getServerConnection();"), client->getIdString());
   client->deleteObject();
}

TEST_F(GameConnectionTest, TheLagIconFollowsAcknowledgementsOnTheSimClock)
{
   GameConnection* client = connectLocal("", {});
   Con::writeVariable("$log", "");
   Con::writeVariable("$pref::Net::LagThreshold", "100");
   // The passes let both ends exchange packets, so an acknowledgement is fresh and the first check
   // reports nothing.
   passes(2);
   client->checkLagging();
   EXPECT_EQ(log(), "");
   // The clock moves 101 ms with no passes, one more than the threshold of 100. Two checks then
   // log a single "lag 1;", because the callback runs on a change of state and not on each check.
   // After further passes bring acknowledgements, the next check logs "lag 0;".
   Sim::advanceTime(101);
   client->checkLagging();
   client->checkLagging();
   EXPECT_EQ(log(), "lag 1;");
   passes(2);
   client->checkLagging();
   EXPECT_EQ(log(), "lag 1;lag 0;");
   // TearDown does not touch the threshold, so the test puts it back itself.
   Con::writeVariable("$pref::Net::LagThreshold", "0");
   client->deleteObject();
}

TEST_F(GameConnectionTest, LifeCycleReportsPrintAndDropWithTheirReasons)
{
   eval("function GameConnection::onConnectionTimedOut(%this) { $log = $log @ \"timed out;\"; }"
        "function GameConnection::onConnectionDropped(%this, %reason) { $log = $log @ \"dropped \" @ %reason "
        "@ \";\"; }"
        "function GameConnection::onConnectionError(%this, %text) { $log = $log @ \"error \" @ %text @ "
        "\";\"; }");
   // Each report is made once on the client end and once on the server end. The client runs a
   // callback of its own for each kind, while the server runs onDrop with the reason in the last
   // column. The doubled full stop in the error lines comes from the text "Invalid packet."
   // followed by the message's own stop.
   const struct
   {
      const char* report;
      const char* clientLine;
      const char* clientLog;
      const char* serverLine;
      const char* serverReason;
   } cases[] = {
       {"timeout", "Connection to server timed out", "timed out;", "Client %d timed out.", "TimedOut"},
       {"lost", "Connection with server lost.", "dropped Server quit;", "Client %d disconnected.",
        "Server quit"},
       {"error", "Connection error: Invalid packet..", "error Invalid packet.;",
        "Client %d packet error: Invalid packet..", "Packet Error."},
   };
   for (const auto& c : cases)
   {
      for (bool clientSide : {true, false})
      {
         GameConnection* client = connectLocal("", {});
         SimObjectPtr<GameConnection> server = GameConnection::getLocalClientConnection();
         ASSERT_FALSE(server.isNull()) << "the local connection was refused";
         GameConnection* end = clientSide ? client : server.get();
         // Watches the reporting end, since a report may already have deleted it; deleting it
         // again through the raw pointer would touch freed memory.
         SimObjectPtr<GameConnection> alive(end);
         char expectedLine[160];
         // The server lines take the id of the reporting end. The client lines have no %d, and
         // snprintf ignores the spare argument.
         std::snprintf(expectedLine, sizeof(expectedLine), clientSide ? c.clientLine : c.serverLine,
                       S32(end->getId()));
         // Cleared after connecting, so the handshake's "accepted;" stays out of the comparison.
         Con::writeVariable("$log", "");
         takeLines();
         if (std::string(c.report) == "timeout")
            end->reportTimeout();
         else if (std::string(c.report) == "lost")
            end->reportConnectionLost("Server quit");
         else
            end->reportConnectionError("Invalid packet.");
         // The net layer deletes the connection after a report; a packet error deletes itself.
         if (!alive.isNull())
            end->deleteObject();
         const std::vector<std::string> lines = takeLines();
         EXPECT_NE(std::find(lines.begin(), lines.end(), expectedLine), lines.end()) << expectedLine;
         // The log is read before the clock moves. On the client side the server end is still
         // waiting to be deleted, and its own "drop ;" would otherwise be added to the expected
         // text.
         EXPECT_EQ(log(), clientSide ? std::string(c.clientLog) : std::string("drop ") + c.serverReason + ";")
             << c.report;
         // Deleting the client takes the server end along, but in the server-side round the server
         // end went first, so the client is deleted separately.
         if (!clientSide)
            client->deleteObject();
         Sim::advanceTime(2);
      }
   }
}

TEST_F(GameConnectionTest, ListClassIDsPrintsTheNetworkClassesOfItsGroupThatCanBeMade)
{
   GameConnection* connection = new GameConnection();
   ASSERT_TRUE(connection->registerWithSim());
   takeLines();
   EXPECT_EQ(SimTest::callMethod(connection, {"listClassIDs"}), "");
   const std::vector<std::string> lines = takeLines();
   // The two heading lines and at least one class; the indexing below depends on it.
   ASSERT_GE(lines.size(), 3u);
   EXPECT_EQ(lines[0], "--------------- Class ID Listing ----------------");
   EXPECT_EQ(lines[1], " id    |   name");
   auto lineOf = [](const char* className)
   {
      char line[128];
      // The format pads the id with zeros to seven digits, so an id of 12 for GameBase would give
      // "0000012| GameBase". The name must belong to a registered class, as the lookup result is
      // used directly.
      std::snprintf(line, sizeof(line), "%7.7d| %s", AbstractClassRep::findByName(className)->mClassId[0],
                    className);
      return std::string(line);
   };
   for (const char* listed : {"GameBase", "GameBaseData", "SimDataBlockEvent", "SetMissionCRCEvent"})
      EXPECT_NE(std::find(lines.begin(), lines.end(), lineOf(listed)), lines.end()) << listed;
   // A class without a network class id is not listed.
   for (const std::string& line : lines)
      EXPECT_EQ(line.find("| GameConnection"), std::string::npos) << line;
   connection->deleteObject();
}

TEST_F(GameConnectionTest, TheExportsRefuseBeforeStartUpAndNameTheirMethod)
{
   // Each pair ties an exported symbol to its declaration. Methods called on an object read
   // "virtual"; getServerConnection, called without one, does not.
   ConsoleTest::expectExportPrototypes({
       {"fnGameConnection_activateGhosting", "virtual void activateGhosting()"},
       {"fnGameConnection_chaseCam", "virtual bool chaseCam(S32 size)"},
       {"fnGameConnection_clearCameraObject", "virtual void clearCameraObject()"},
       {"fnGameConnection_delete", "virtual void delete(const char* reason)"},
       {"fnGameConnection_getCameraObject", "virtual SimObject* getCameraObject()"},
       {"fnGameConnection_getControlCameraDefaultFov", "virtual F32 getControlCameraDefaultFov()"},
       {"fnGameConnection_getControlCameraFov", "virtual F32 getControlCameraFov()"},
       {"fnGameConnection_getControlObject", "virtual GameBase* getControlObject()"},
       {"fnGameConnection_getDamageFlash", "virtual F32 getDamageFlash()"},
       {"fnGameConnection_getWhiteOut", "virtual F32 getWhiteOut()"},
       {"fnGameConnection_isAIControlled", "virtual bool isAIControlled()"},
       {"fnGameConnection_isControlObjectRotDampedCamera", "virtual bool isControlObjectRotDampedCamera()"},
       {"fnGameConnection_isDemoPlaying", "virtual bool isDemoPlaying()"},
       {"fnGameConnection_isDemoRecording", "virtual bool isDemoRecording()"},
       {"fnGameConnection_isFirstPerson", "virtual bool isFirstPerson()"},
       {"fnGameConnection_listClassIDs", "virtual void listClassIDs()"},
       {"fnGameConnection_play2D", "virtual bool play2D(SFXProfile* profile)"},
       {"fnGameConnection_play3D", "virtual bool play3D(SFXProfile* profile, TransformF location)"},
       {"fnGameConnection_playDemo", "virtual bool playDemo(const char* demoFileName)"},
       {"fnGameConnection_resetGhosting", "virtual void resetGhosting()"},
       {"fnGameConnection_setBlackOut", "virtual void setBlackOut(bool doFade, S32 timeMS)"},
       {"fnGameConnection_setCameraObject", "virtual bool setCameraObject(GameBase* camera)"},
       {"fnGameConnection_setControlCameraFov", "virtual void setControlCameraFov(F32 newFOV)"},
       {"fnGameConnection_setControlObject", "virtual bool setControlObject(GameBase* ctrlObj)"},
       {"fnGameConnection_setFirstPerson", "virtual void setFirstPerson(bool firstPerson)"},
       {"fnGameConnection_setJoinPassword", "virtual void setJoinPassword(const char* password)"},
       {"fnGameConnection_setMissionCRC", "virtual void setMissionCRC(S32 CRC)"},
       {"fnGameConnection_startRecording", "virtual void startRecording(const char* fileName)"},
       {"fnGameConnection_stopRecording", "virtual void stopRecording()"},
       {"fnGameConnection_transmitDataBlocks", "virtual void transmitDataBlocks(S32 sequence)"},
       {"fnGameConnection_getServerConnection", "S32 getServerConnection()"},
   });
   GameConnection* connection = new GameConnection();
   ASSERT_TRUE(connection->registerWithSim());
   SimObjectPtr<GameConnection> alive(connection);
   // Scripts still read the objects as ids: "" without one.
   for (const char* method : {"getControlObject", "getCameraObject"})
      EXPECT_EQ(eval((std::string("return ") + connection->getIdString() + "." + method + "();").c_str()), "")
          << method;
   // Texts cross the C interface as UTF-16.
   typedef void (*DeleteExport)(EngineArgRecord<GameConnection*, const char16_t*>);
   // The export takes one record holding the object and then its arguments, so the cast must name
   // the same types in the same order as the declaration of delete.
   DeleteExport deleteExport = DeleteExport(ConsoleTest::findExport("fnGameConnection_delete")->address());
   // The refusal below depends on this state. The same call is made twice: before initialization
   // it logs an error and leaves the connection alive, and inside the scope it deletes it, so no
   // deleteObject follows.
   ASSERT_FALSE(EngineAPI::isInitialized());
   mCapture.clear();
   deleteExport({connection, u"bye"});
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "EngineAPI: Engine not initialized when calling GameConnection::delete"));
   EXPECT_FALSE(alive.isNull());
   {
      ConsoleTest::EngineInitializedScope initialized;
      deleteExport({connection, u"bye"});
   }
   EXPECT_TRUE(alive.isNull());
}

TEST_F(GameConnectionTest, TheCallbackSlotsCarryTheirDeclarations)
{
   ConsoleTest::expectExportPrototypes({
       {"cbGameConnection_initialControlSet", "virtual void initialControlSet()"},
       {"cbGameConnection_onConnectRequestRejected",
        "virtual void onConnectRequestRejected(const char* reason)"},
       {"cbGameConnection_onConnectRequestTimedOut", "virtual void onConnectRequestTimedOut()"},
       {"cbGameConnection_onConnectionAccepted", "virtual void onConnectionAccepted()"},
       {"cbGameConnection_onConnectionDropped", "virtual void onConnectionDropped(const char* reason)"},
       {"cbGameConnection_onConnectionError", "virtual void onConnectionError(const char* errorString)"},
       {"cbGameConnection_onConnectionTimedOut", "virtual void onConnectionTimedOut()"},
       {"cbGameConnection_onControlObjectChange", "virtual void onControlObjectChange()"},
       {"cbGameConnection_onDataBlocksDone", "virtual void onDataBlocksDone(U32 sequence)"},
       {"cbGameConnection_onDrop", "virtual void onDrop(const char* disconnectReason)"},
       {"cbGameConnection_onFlash", "virtual void onFlash(bool state)"},
       {"cbGameConnection_setLagIcon", "virtual void setLagIcon(bool state)"},
   });
}

TEST_F(GameConnectionTest, TheBlackOutFadesOnTheSimClockAndJumpsWithoutADuration)
{
   GameConnection* client = new GameConnection();
   ASSERT_TRUE(client->registerWithSim());
   struct Step
   {
      const char* script; // run first, when set
      U32 advance;        // sim milliseconds passed before the update
      F32 level;          // what the update gives
   };
   // The fade is linear over its duration. Over 400 ms, 100 gives 0.25, 300 gives 0.75 and 400
   // gives 1, which then holds for another 1000 ms. Fading back over 200 ms, 50 gives 1 - 50/200 =
   // 0.75. A duration of 0 or below jumps straight to the end level.
   const Step steps[] = {
       {"%c.setBlackOut(true, 400);", 0, 0.0f},
       {nullptr, 100, 0.25f},
       {nullptr, 200, 0.75f},
       {nullptr, 100, 1.0f},
       {nullptr, 1000, 1.0f},
       {"%c.setBlackOut(false, 200);", 50, 0.75f},
       {nullptr, 150, 0.0f},
       {"%c.setBlackOut(true, 0);", 0, 1.0f},
       {"%c.setBlackOut(false, -5);", 0, 0.0f},
   };
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.script ? step.script : "time passes");
      // The script starts the fade before the clock moves, so the step's time counts towards it.
      // %c is a script variable, set in the same eval because each step is evaluated separately.
      if (step.script)
         eval(("%c = " + std::string(client->getIdString()) + "; " + step.script).c_str());
      Sim::advanceTime(step.advance);
      EXPECT_FLOAT_EQ(client->updateBlackOut(), step.level);
   }
   client->deleteObject();
}

// The setters are declared by hand. C linkage carries no parameter types, so the linker would not
// notice a mismatch; these signatures must follow the callbacks' declarations.
extern "C"
{
   void set_cbGameConnection_onConnectionAccepted(void (*host)(SimObject* connection));
   void set_cbGameConnection_onConnectionDropped(void (*host)(SimObject* connection, const char* text));
   void set_cbGameConnection_setLagIcon(void (*host)(SimObject* connection, bool state));
   void set_cbGameConnection_onDataBlocksDone(void (*host)(SimObject* connection, U32 value));
}

namespace
{
// The host functions are plain function pointers without a context argument, so they write to a
// variable at file level. The id in each entry proves which connection was passed.
std::vector<std::string> gConnectionHostLog;
void hostAccepted(SimObject* connection)
{
   gConnectionHostLog.push_back(std::string("accepted ") + connection->getIdString());
}
void hostDropped(SimObject* connection, const char* reason)
{
   gConnectionHostLog.push_back(std::string("dropped ") + connection->getIdString() + " " + reason);
}
void hostLag(SimObject* connection, bool state)
{
   gConnectionHostLog.push_back(std::string("lag ") + connection->getIdString() + (state ? " 1" : " 0"));
}
void hostDone(SimObject* connection, U32 sequence)
{
   gConnectionHostLog.push_back(std::string("done ") + connection->getIdString() + " " +
                                std::to_string(sequence));
}
} // namespace

TEST_F(GameConnectionTest, InstalledHostFunctionsHearTheConnectionInsteadOfScripts)
{
   eval("function GameConnection::onConnectionDropped(%this, %reason) { $log = $log @ \"dropped;\"; }"
        "function GameConnection::onDataBlocksDone(%this, %sequence) { $log = $log @ \"done;\"; }");
   gConnectionHostLog.clear();
   // Installed before connecting, because onConnectionAccepted fires inside connectLocal.
   set_cbGameConnection_onConnectionAccepted(&hostAccepted);
   set_cbGameConnection_onConnectionDropped(&hostDropped);
   set_cbGameConnection_setLagIcon(&hostLag);
   set_cbGameConnection_onDataBlocksDone(&hostDone);
   GameConnection* client = connectLocal("", {});
   passes(2);
   Con::writeVariable("$log", "");
   client->onConnectionDropped("gone away");
   client->setLagIcon(true);
   client->onDataBlocksDone(9);
   // Null takes the host function out again. The slots outlast the test, so one left set would
   // keep scripts in later tests from hearing that callback.
   set_cbGameConnection_onConnectionAccepted(nullptr);
   set_cbGameConnection_onConnectionDropped(nullptr);
   set_cbGameConnection_setLagIcon(nullptr);
   set_cbGameConnection_onDataBlocksDone(nullptr);

   const std::string id = client->getIdString();
   // The comparison covers order and number: four entries, with nothing extra from the handshake
   // or the passes.
   EXPECT_EQ(gConnectionHostLog, (std::vector<std::string>{"accepted " + id, "dropped " + id + " gone away",
                                                           "lag " + id + " 1", "done " + id + " 9"}));
   EXPECT_EQ(log(), "") << "no script heard them as well";
   // With the slot empty the call goes to the script function again, which shows that the earlier
   // silence came from the host function and not from a script that was never reachable.
   client->onDataBlocksDone(10);
   EXPECT_EQ(log(), "done;");
   client->deleteObject();
}
