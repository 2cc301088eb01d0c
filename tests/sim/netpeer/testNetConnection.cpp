/*
 * Adds a join text to the connect request and lets a script method accept or reject it, then
 * passes the connection's later events on to script methods of the same object. The request is
 * written and read in the same order, parent's fields first, so both sides must change together.
 */
#include "sim/netpeer/testNetConnection.h"

#include "console/consoleCalls.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "core/util/consoleSeam.h"

#include <string>

IMPLEMENT_CONOBJECT(TestNetConnection);

namespace
{
/// The reject text of the last request check; it must outlive the check.
std::string gRejectText;
} // namespace

void TestNetConnection::onRemove()
{
   if (isNetworkConnection() && isEstablished())
      sendDisconnect("Connection closed");
   Parent::onRemove();
}

void TestNetConnection::composeConnectRequest(BitStream* stream)
{
   Parent::composeConnectRequest(stream);
   if (Con::readBoolVariable("$TestNet::badChecksum", false))
   {
      // Rewrite the checksum word that the parent wrote last.
      stream->setBitPosition(stream->getBitPosition() - 32);
      // Flipping the lowest bit always gives a different value, and the word keeps its 32 bits, so
      // the join text still follows in its usual place.
      stream->writeU32(netClassTableChecksum(netClassGroup()) ^ 1);
   }
   stream->writePackedString(Con::readVariable("$TestNet::joinText"), 255);
}

bool TestNetConnection::checkConnectRequest(BitStream* stream, const char** errorText)
{
   if (!Parent::checkConnectRequest(stream, errorText))
      return false;
   // Holds the longest text the sender writes, 255 characters, and the closing zero.
   char joinText[256] = "";
   stream->readPackedString(joinText);
   // Leaves errorText unset, which sets this refusal apart from one with a reason.
   if (Con::readBoolVariable("$TestNet::refuseSilently", false))
      return false;
   char address[256];
   NetAddress::toDisplayString(netAddress(), address);
   gRejectText = Con::executeMethod2(this, "onConnectRequest", address, joinText);
   if (gRejectText.empty())
      return true;
   *errorText = gRejectText.c_str();
   return false;
}

void TestNetConnection::reportConnectionEstablished(bool isInitiator)
{
   enableEventSending(true);
   enableStringTranslation(true);
   if (isInitiator)
   {
      setTypeFlag(ConnectionToServer);
      setConnectionToServer(this);
   }
   else
      Sim::getClientGroup()->addObject(this);
   Con::executeMethod1(this, "onEstablished", isInitiator ? "1" : "0");
}

void TestNetConnection::reportConnectRequestRejected(const char* reason)
{
   Con::executeMethod1(this, "onRejected", reason);
}

void TestNetConnection::reportConnectRequestTimeout()
{
   Con::executeMethod0(this, "onConnectTimedOut");
}

void TestNetConnection::reportTimeout()
{
   Con::executeMethod0(this, "onTimedOut");
}

void TestNetConnection::reportConnectionLost(const char* reason)
{
   Con::executeMethod1(this, "onLost", reason);
}

void TestNetConnection::reportStartupError(const char* errorText)
{
   Con::executeMethod1(this, "onStartupError", errorText);
}

void TestNetConnection::reportConnectionError(const char* text)
{
   // The script method may delete this connection, so the pointer is checked before deleteObject()
   // touches it.
   SimObjectPtr<TestNetConnection> alive(this);
   Con::executeMethod1(this, "onPacketError", text);
   if (!alive.isNull())
      deleteObject();
}
