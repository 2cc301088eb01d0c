#pragma once

// The IRC socket layer's connection manager: connections are made on the thread that asks for
// them, then one read thread serves them all. It waits on every open socket (and on a wake-up
// descriptor, so a new connection or a stop request is seen at once), assembles the received bytes
// into lines of at most 511 characters, hands each line to the connection's callback, and closes
// connections the peer closed or that stayed silent for two minutes, reporting each closed
// connection once before removing it. Callbacks run without the list lock held.

#include "platform/threads/threadSafeRefCount.h"
#include "platform/types.h"
#include "social/tiSocket.h"

#include <mutex>

namespace tiNet
{
class Connection;

/// How the manager reports on a connection. Reference counted: a connection and the thread that
/// is calling it each hold a reference, so a callback outlives every call in progress.
class ConnectionCallback : public ThreadSafeRefCount<ConnectionCallback>
{
public:
   virtual ~ConnectionCallback() = default;
   virtual void onConnect(Connection*) {}
   virtual void onDisconnect(Connection*) {}
   /// A line was completed (Connection::line); true closes the connection.
   virtual bool onLine(Connection*) { return false; }
   /// Two minutes of silence; true closes the connection.
   virtual bool onIdle(Connection*) { return true; }
   virtual void onConnectFailed() {}
};

typedef ThreadSafeRef<ConnectionCallback> ConnectionCallbackRef;

/// One managed connection. Its record stays at one address until the read thread removes it.
class Connection
{
public:
   static const U32 LineBufferSize = 512;

   Connection(Socket* socket, ConnectionCallback* callback, U32 now);
   ~Connection();
   Connection(const Connection&) = delete;
   Connection& operator=(const Connection&) = delete;

   /// The callback, held for the caller; null once cleared.
   ConnectionCallbackRef callback();
   /// Replaces the callback (null: the connection reports nothing more); safe from any thread.
   void setCallback(ConnectionCallback* callback);

   Socket* socket;
   S32 lineLength = 0;
   char line[LineBufferSize] = {};
   /// Time-source milliseconds of the last byte received (or of the listing).
   U32 lastActivity;

private:
   std::mutex mCallbackLock;
   ConnectionCallbackRef mCallback;
};

class SocketManager
{
public:
   /// Silence after which a connection is offered to ConnectionCallback::onIdle.
   static const U32 IdleMilliseconds = 120000;
   /// Most sockets one pass waits on.
   static const U32 MaxPolled = 64;

   /// Makes the read thread, which starts with the first connection; false when it cannot.
   static bool start();
   /// Resolves and connects (blocking this thread), starts the read thread if it has not run yet,
   /// lists the connection and reports onConnect on this thread; a failure reports onConnectFailed. Null,
   /// without a report, when there is no read thread.
   static Connection* connect(const char* host, U16 port, ConnectionCallback* callback);
   /// Asks the read thread to end; true once it has ended and was deleted (at once without one).
   static bool stop();
   /// Deletes the read thread at once.
   static void destroyThread();
};
} // namespace tiNet
