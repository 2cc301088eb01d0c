// The script face of GameConnection: its console class and types, the callbacks with their host
// slots, the console methods with their engine-API exports, and "getServerConnection".

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simDataBlock.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"
#include "math/mTransform.h"
#include "math/mathTypes.h"
#include "sfx/sfxProfile.h"

#include <cstdio>

// Ties GameConnection to scripts and to a native host in both directions. Inward, the console
// methods pass their arguments on to the object and turn null objects or missing values into
// false, 0 or an empty string. Outward, the game code calls a callback method such as onFlash,
// which goes through one of the raise overloads to the host function in its slot or, with the slot
// empty, to the script method of the same name. Callbacks run synchronously and may delete the
// connection, so a caller that goes on using it must check that it still exists.
IMPLEMENT_CONOBJECT(GameConnection);
SIM_REF_TYPE(GameConnection);
DefineSimCreateExport(GameConnection);
ConsoleDocClass(GameConnection, "The game's connection between a client and a server.");

ConsoleType(GameConnection, TypeGameConnection, GameConnection*, GameConnection::staticGetType());
// Reads the field as text: the object's name if it has one, otherwise its id, and an empty string
// for a null pointer.
ConsoleGetType(TypeGameConnection)
{
   GameConnection* connection = *static_cast<GameConnection**>(dptr);
   return connection ? (connection->getName() ? connection->getName() : connection->getIdString()) : "";
}
ConsoleSetType(TypeGameConnection)
{
   // Both a failed lookup and an object of another class store null, because dynamic_cast yields
   // null for either. With more than one argument the old pointer is kept.
   if (argc == 1)
      *static_cast<GameConnection**>(dptr) = dynamic_cast<GameConnection*>(Sim::lookupObject(argv[0]));
   else
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

// clang-format off
typedef void (*ConnectionHost)(SimObject* connection);
// The host types differ only in the value that follows the connection. Each one selects a raise
// overload below, so a new signature needs an overload of its own.
typedef void (*ConnectionTextHost)(SimObject* connection, const char* text);
typedef void (*ConnectionBoolHost)(SimObject* connection, bool state);
typedef void (*ConnectionU32Host)(SimObject* connection, U32 value);
// The methods below read a slot as cbGameConnection_ followed by the callback's name. The host
// type has to accept the connection and then the listed parameters.
DefineSimCallbackSlot(GameConnection, onConnectionTimedOut, ConnectionHost, (), "");
DefineSimCallbackSlot(GameConnection, onConnectionAccepted, ConnectionHost, (), "");
DefineSimCallbackSlot(GameConnection, onConnectRequestTimedOut, ConnectionHost, (), "");
DefineSimCallbackSlot(GameConnection, onConnectionDropped, ConnectionTextHost, (const char* reason), "");
DefineSimCallbackSlot(GameConnection, onConnectRequestRejected, ConnectionTextHost, (const char* reason), "");
DefineSimCallbackSlot(GameConnection, onConnectionError, ConnectionTextHost, (const char* errorString), "");
DefineSimCallbackSlot(GameConnection, onDrop, ConnectionTextHost, (const char* disconnectReason), "");
DefineSimCallbackSlot(GameConnection, initialControlSet, ConnectionHost, (), "");
DefineSimCallbackSlot(GameConnection, onControlObjectChange, ConnectionHost, (), "");
DefineSimCallbackSlot(GameConnection, setLagIcon, ConnectionBoolHost, (bool state), "");
DefineSimCallbackSlot(GameConnection, onDataBlocksDone, ConnectionU32Host, (U32 sequence), "");
DefineSimCallbackSlot(GameConnection, onFlash, ConnectionBoolHost, (bool state), "");
// clang-format on

namespace
{
// A host function replaces the script method; the two are not both called. The host is told even
// while the connection is not registered with the simulation, whereas the script call needs
// isProperlyAdded.
void raise(ConnectionHost host, GameConnection* connection, const char* name)
{
   if (host)
      host(connection);
   else if (connection->isProperlyAdded())
      Con::executeMethod0(connection, name);
}

void raise(ConnectionTextHost host, GameConnection* connection, const char* name, const char* text)
{
   if (host)
      host(connection, text);
   else if (connection->isProperlyAdded())
      Con::executeMethod1(connection, name, text);
}

void raise(ConnectionBoolHost host, GameConnection* connection, const char* name, bool state)
{
   // The host receives a real bool, while the script gets the text "1" or "0".
   if (host)
      host(connection, state);
   else if (connection->isProperlyAdded())
      Con::executeMethod1(connection, name, state ? "1" : "0");
}

void raise(ConnectionU32Host host, GameConnection* connection, const char* name, U32 value)
{
   if (host)
      host(connection, value);
   else if (connection->isProperlyAdded())
   {
      // The largest U32, 4294967295, takes ten digits and a terminator, so 16 bytes hold every
      // value.
      char text[16];
      std::snprintf(text, sizeof(text), "%u", value);
      Con::executeMethod1(connection, name, text);
   }
}
} // namespace

// This and the callback methods below read their slot at the moment of the call, so a host may set
// or clear it between two events. The quoted name is what scripts implement and must match the
// slot's name.
void GameConnection::onConnectionTimedOut()
{
   raise(cbGameConnection_onConnectionTimedOut, this, "onConnectionTimedOut");
}

void GameConnection::onConnectionAccepted()
{
   raise(cbGameConnection_onConnectionAccepted, this, "onConnectionAccepted");
}

void GameConnection::onConnectRequestTimedOut()
{
   raise(cbGameConnection_onConnectRequestTimedOut, this, "onConnectRequestTimedOut");
}

void GameConnection::onConnectionDropped(const char* reason)
{
   raise(cbGameConnection_onConnectionDropped, this, "onConnectionDropped", reason);
}

void GameConnection::onConnectRequestRejected(const char* reason)
{
   raise(cbGameConnection_onConnectRequestRejected, this, "onConnectRequestRejected", reason);
}

void GameConnection::onConnectionError(const char* errorString)
{
   raise(cbGameConnection_onConnectionError, this, "onConnectionError", errorString);
}

void GameConnection::onDrop(const char* disconnectReason)
{
   raise(cbGameConnection_onDrop, this, "onDrop", disconnectReason);
}

// Raised by readClientSection when a control object arrives while the client had none.
// onControlObjectChange follows in the same packet if the connection survives this call.
void GameConnection::initialControlSet()
{
   raise(cbGameConnection_initialControlSet, this, "initialControlSet");
}

void GameConnection::onControlObjectChange()
{
   raise(cbGameConnection_onControlObjectChange, this, "onControlObjectChange");
}

void GameConnection::setLagIcon(bool state)
{
   raise(cbGameConnection_setLagIcon, this, "setLagIcon", state);
}

// Raised on the server side when the client reports its datablocks loaded with the same sequence
// that transmitDataBlocks last stored. A report for an earlier sequence is dropped before it gets
// here.
void GameConnection::onDataBlocksDone(U32 sequence)
{
   raise(cbGameConnection_onDataBlocksDone, this, "onDataBlocksDone", sequence);
}

// Raised on the client when flashing begins or ends, not for each change of level: true on the
// first packet with a flash section, false once both levels are back at 0.
void GameConnection::onFlash(bool state)
{
   raise(cbGameConnection_onFlash, this, "onFlash", state);
}

void GameConnection::consoleInit()
{
   // The variable is bound by address as TypeS32, so lagThresholdMs must remain a signed 32-bit
   // integer in storage that outlives the binding.
   Con::bindTypedVariable("$pref::Net::LagThreshold", TypeS32, &lagThresholdMs,
                          "How many milliseconds without an acknowledged packet count as lag.");
}

// --- methods -------------------------------------------------------------------------------------------

DefineSimMethod(GameConnection, setJoinPassword, void, (const char* password), , 3, 3,
                "Sets the password a connection request sends to the server.")
{
   object->setJoinPassword(password);
}

ConsoleMethod(GameConnection, setConnectArgs, void, 3, 17, "")
{
   // The first two entries are the method name and the object, so the real arguments start at argv
   // + 2. The limits 3 and 17 thus allow 1 to 15 of them; an argc of 5 passes 3.
   object->setConnectArgs(U32(argc - 2), argv + 2);
}

DefineSimMethod(GameConnection, delete, void, (const char* reason), (""), 2, 3,
                "Deletes the connection, giving the peer the reason (at most 255 characters).")
{
   // The reason has to be stored before deleteObject, as the object may not be used after that
   // call. A null reason counts as an empty one.
   object->setDisconnectReason(reason ? reason : "");
   object->deleteObject();
}

DefineSimMethod(GameConnection, isAIControlled, bool, (), , 2, 2, "Whether an AI controls the connection.")
{
   return object->isAIControlled();
}

// Scripts get the objects as ids, "" for none; hosts get the objects themselves.
// clang-format off
DefineSimMethod(GameConnection, getControlObject, GameBase*, (), , 2, 2,
                "The object this connection controls, or \"\".")
{
   return object->getControlObject();
}

DefineSimMethod(GameConnection, setControlObject, bool, (GameBase* ctrlObj), , 3, 3,
                "Sets the object this connection controls; false when the argument is no GameBase.")
{
   // Null is refused here, so this method cannot take the control object away from a connection.
   if (!ctrlObj)
      return false;
   object->setControlObject(ctrlObj);
   // True means that the argument was a GameBase; it is also returned when that object was already
   // in control.
   return true;
}

DefineSimMethod(GameConnection, getCameraObject, SimObject*, (), , 2, 2,
                "The object the connection's view looks through, or \"\".")
{
   // This asks for the view object, not the stored camera object. In first person, or with no
   // camera object set, the answer is the control object.
   return object->getViewObject();
}

DefineSimMethod(GameConnection, setCameraObject, bool, (GameBase* camera), , 3, 3,
                "Sets the object viewed through in third person; false when the argument is no GameBase.")
{
   // A bad argument leaves the current camera in place; removing it takes clearCameraObject.
   if (!camera)
      return false;
   object->setCameraObject(camera);
   return true;
}
// clang-format on

DefineSimMethod(GameConnection, clearCameraObject, void, (), , 2, 2, "Clears the camera object.")
{
   // With the camera gone, the control object becomes the scope object again.
   object->setCameraObject(nullptr);
}

DefineSimMethod(GameConnection, getControlCameraFov, F32, (), , 2, 2,
                "The field of view of the innermost controlled object, 0 when there is none.")
{
   // getControlCameraFov leaves its output untouched when it fails, hence the starting value and
   // the test of the result.
   F32 fov = 0.0f;
   return object->getControlCameraFov(&fov) ? fov : 0.0f;
}

DefineSimMethod(GameConnection, getControlCameraDefaultFov, F32, (), , 2, 2,
                "The default field of view of the innermost controlled object, 0 when there is none.")
{
   return object->getControlCameraDefaultFov();
}

DefineSimMethod(GameConnection, setControlCameraFov, void, (F32 newFOV), , 3, 3,
                "Sets the field of view of the innermost controlled object (clamped to 1..179).")
{
   // Without a controlled or camera object the call does nothing, and the script is not told.
   object->setControlCameraFov(newFOV);
}

DefineSimMethod(GameConnection, getDamageFlash, F32, (), , 2, 2, "The damage flash level last received.")
{
   return object->damageFlash();
}

DefineSimMethod(GameConnection, getWhiteOut, F32, (), , 2, 2, "The white-out level last received.")
{
   return object->whiteOut();
}

DefineSimMethod(GameConnection, isControlObjectRotDampedCamera, bool, (), , 2, 2,
                "Whether the view object is a camera with damped rotation.")
{
   return object->isControlObjectRotDampedCamera();
}

DefineSimMethod(GameConnection, isFirstPerson, bool, (), , 2, 2,
                "Whether the view has finished moving into first person.")
{
   return object->isFirstPerson();
}

DefineSimMethod(GameConnection, setFirstPerson, void, (bool firstPerson), , 3, 3,
                "Views through the control object (true) or the camera object (false).")
{
   object->setFirstPerson(firstPerson);
}

DefineSimMethod(GameConnection, setBlackOut, void, (bool doFade, S32 timeMS), , 4, 4,
                "Fades the view to black (true) or back over timeMS milliseconds.")
{
   // A time of 0 or less sets the final level at once; otherwise the level moves when
   // updateBlackOut is called.
   object->setBlackOut(doFade, timeMS);
}

DefineSimMethod(GameConnection, chaseCam, bool, (S32 size), , 3, 3,
                "Resizes the chase-camera queue; false when the size is unchanged or 0.")
{
   // The queue is shared, so the call affects every connection, whichever object it is made on. A
   // size of 0 or below empties the queue, yet still returns false.
   return GameConnection::resizeChaseCam(size);
}

DefineSimMethod(GameConnection, activateGhosting, void, (), , 2, 2, "Starts ghosting objects to the client.")
{
   object->startGhosting();
}

DefineSimMethod(GameConnection, resetGhosting, void, (), , 2, 2,
                "Stops ghosting; the client deletes its ghosts.")
{
   object->stopGhosting();
}

DefineSimMethod(GameConnection, transmitDataBlocks, void, (S32 sequence), , 3, 3,
                "Sends the client the datablocks it lacks; onDataBlocksDone follows once it has loaded them.")
{
   // The sequence comes back in onDataBlocksDone, which lets a script tell one download from
   // another.
   object->transmitDataBlocks(sequence);
}

DefineSimMethod(GameConnection, setMissionCRC, void, (S32 CRC), , 3, 3,
                "Sends the client the mission checksum (ignored on the connection to the server).")
{
   // The checksum is unsigned inside and signed in script. The casts keep all 32 bits, so
   // 0xFFFFFFFF appears as -1 here and in getMissionCRC.
   object->setMissionCRC(U32(CRC));
}

DefineSimMethod(GameConnection, getMissionCRC, S32, (), , 2, 2, "The mission checksum the server sent.")
{
   return S32(object->missionCRC());
}

// clang-format off
DefineSimMethod(GameConnection, play2D, bool, (SFXProfile* profile), , 3, 3,
                "Plays the sound once on the client; false without a profile or with one that is no "
                "datablock.")
{
   // A null transform selects the sound without a position, which skips the distance test.
   return object->sendSoundEvent(profile, nullptr);
}

DefineSimMethod(GameConnection, play3D, bool, (SFXProfile* profile, TransformF location), , 4, 4,
   "Plays the sound once on the client at \"x y z ax ay az aa\"; false without a profile or with one "
   "that is no datablock (true also when it was too far away to be sent).")
{
   if (!profile)
      return false;
   const MatrixF transform = location.getMatrix();
   // With a transform, sendSoundEvent compares the distance to the control object with the
   // description's maximum. A sound at or beyond it is not sent but still counts as success.
   return object->sendSoundEvent(profile, &transform);
}
// clang-format on

DefineSimMethod(GameConnection, startRecording, void, (const char* fileName), , 3, 3,
                "Records the connection into a demo file.")
{
   object->startRecording(fileName);
}

DefineSimMethod(GameConnection, stopRecording, void, (), , 2, 2, "Ends the demo recording.")
{
   object->stopDemoRecording();
}

DefineSimMethod(GameConnection, playDemo, bool, (const char* demoFileName), , 3, 3,
                "Plays a demo file into this fresh connection; false when the file cannot be opened.")
{
   return object->playDemo(demoFileName);
}

DefineSimMethod(GameConnection, isDemoPlaying, bool, (), , 2, 2, "Whether a demo plays into the connection.")
{
   return object->isPlayingDemo();
}

DefineSimMethod(GameConnection, isDemoRecording, bool, (), , 2, 2, "Whether the connection records a demo.")
{
   return object->isRecordingDemo();
}

DefineSimMethod(GameConnection, listClassIDs, void, (), , 2, 2,
                "Prints the network class ids of this connection's class group.")
{
   object->listClassIDs();
}

// A datablock method, here because reloading needs the local game connection.
DefineSimConsoleMethod(SimDataBlock, reloadOnLocalClient, void, (), , 0, 0,
                       "Reload the datablock.  This can only be used with a local client configuration.")
{
   // The object here is the datablock itself. Without a local client connection the call returns
   // without doing anything.
   GameConnection::reloadOnLocalClient(object);
}

DefineEngineStaticFunction(GameConnection, engineTypeScope(GameConnection::staticGetType()),
                           getServerConnection, S32, (), , 1, 1,
                           "The id of the connection to the server, or -1 when there is none.")
{
   // Called on the class without an object, so scripts can use it to find the connection in the
   // first place.
   if (GameConnection* connection = GameConnection::getConnectionToServer())
      return S32(connection->getId());
   // Every failed call prints this error, so a script that polls for a connection fills the log.
   Con::errorPrintf("GameConnection::getServerConnection - no connection available.");
   return -1;
}
