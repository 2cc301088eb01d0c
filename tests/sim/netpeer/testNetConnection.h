#pragma once

// TestNetConnection: the connection class of the network tests, standing in for the game's
// connection. A peer may create it; its connect request carries one text after the net class
// fields; once established both ends send events and translate strings, the initiating end
// becomes the process's connection to the server and the other end joins "ClientGroup". Every report calls a
// script method of the object, so test scripts follow the connection's life:
//
//    onConnectRequest(%address, %joinText)    server end; a non-empty answer rejects with it
//    onEstablished(%initiator)                 onRejected(%reason)      onConnectTimedOut()
//    onTimedOut()      onLost(%reason)         onStartupError(%text)    onPacketError(%text)
//
// Switches (console variables): "$TestNet::joinText" is the text a request carries;
// "$TestNet::badChecksum" sends a wrong class-table checksum; "$TestNet::refuseSilently" makes
// the server end refuse every request without an answer.
//
// A packet error ends the connection, as the game's connection does.

#include "sim/netConnection.h"

class TestNetConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   DECLARE_CONOBJECT(TestNetConnection);

   bool allowsRemoteCreation() override { return true; }
   void onRemove() override;

   void composeConnectRequest(BitStream* stream) override;
   bool checkConnectRequest(BitStream* stream, const char** errorText) override;
   void reportConnectionEstablished(bool isInitiator) override;
   void reportConnectRequestRejected(const char* reason) override;
   void reportConnectRequestTimeout() override;
   void reportTimeout() override;
   void reportConnectionLost(const char* reason) override;
   void reportStartupError(const char* errorText) override;
   void reportConnectionError(const char* text) override;
};
