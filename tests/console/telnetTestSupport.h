#pragma once

// Helpers of the telnet console and debugger tests: a TCP client on the loopback address driven by
// the test, a free loopback port, the listening address the kernel reports for a port, and a clock
// the test moves by hand.

#include "platform/timeSource.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace TelnetTest
{
/// A port nothing listens on now, found by binding port 0 once.
inline int freeLoopbackPort()
{
   int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
   socklen_t length = sizeof(address);
   getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
   close(probe);
   return ntohs(address.sin_port);
}

/// The local address ("0100007F" for 127.0.0.1) of the socket listening on the port, from the
/// kernel's table; empty when nothing listens there.
inline std::string listeningAddress(int port)
{
   std::ifstream table("/proc/net/tcp");
   std::string line;
   std::getline(table, line);
   char wanted[8];
   std::snprintf(wanted, sizeof(wanted), ":%04X", port);
   while (std::getline(table, line))
   {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == wanted)
         return local.substr(0, local.size() - 5);
   }
   return "";
}

/// A telnet client on the loopback address.
class LoopbackClient
{
public:
   explicit LoopbackClient(int port)
   {
      mSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      address.sin_port = htons(U16(port));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      mConnected = connect(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
   }
   ~LoopbackClient() { close(mSocket); }
   LoopbackClient(const LoopbackClient&) = delete;
   LoopbackClient& operator=(const LoopbackClient&) = delete;

   bool connected() const { return mConnected; }
   void send(const std::string& text) { ::send(mSocket, text.data(), text.size(), MSG_NOSIGNAL); }
   void shutDown() { shutdown(mSocket, SHUT_RDWR); }

   /// Takes what has arrived, waiting at most 'waitMs' for the first byte. False once the server
   /// closed the connection.
   bool receive(int waitMs = 0)
   {
      pollfd entry = {mSocket, POLLIN, 0};
      while (poll(&entry, 1, waitMs) > 0)
      {
         char buffer[4096];
         ssize_t count = recv(mSocket, buffer, sizeof(buffer), 0);
         if (count <= 0)
         {
            mClosed = true;
            return false;
         }
         mReceived.append(buffer, size_t(count));
         waitMs = 0;
      }
      return !mClosed;
   }
   /// Receives until at least 'size' bytes are waiting or the server closed (at most about two
   /// seconds: small replies may wait for the acknowledgement of the previous one).
   void receiveAtLeast(size_t size)
   {
      for (int round = 0; round < 400 && mReceived.size() < size && receive(5);)
         round++;
   }
   bool closedByServer() const { return mClosed; }
   /// Everything received since the last take.
   std::string take()
   {
      std::string text = mReceived;
      mReceived.clear();
      return text;
   }
   const std::string& received() const { return mReceived; }

private:
   int mSocket = -1;
   bool mConnected = false;
   bool mClosed = false;
   std::string mReceived;
};

/// Ticks the server until 'done' holds, reading the client between ticks; a bounded number of
/// rounds (about two seconds), each waiting a little for data so that the test does not spin.
template<class Server, class Done> bool pumpUntil(Server& server, LoopbackClient& client, Done&& done)
{
   for (int round = 0; round < 400; round++)
   {
      server.tick();
      client.receive(5);
      if (done())
         return true;
   }
   return false;
}

/// The machine's clock replaced by one the test moves, for the life of the object.
class ManualClock : public Platform::ManualTimeSource
{
public:
   ManualClock() { Platform::setTimeSource(this); }
   ~ManualClock() override { Platform::setTimeSource(nullptr); }
};
} // namespace TelnetTest
