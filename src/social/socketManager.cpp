#include "social/socketManager.h"

#include "core/util/vector.h"
#include "platform/threads/thread.h"
#include "platform/timeSource.h"
#include "social/tiArray.h"
#include "social/tiPlatform.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace tiNet
{
namespace
{
/// Longest wait of one pass, so idle checks and stop requests are seen within about a second.
const int PassWaitMilliseconds = 1000;
/// Pause after a failed wait.
const U32 WaitFailurePauseMilliseconds = 10;
/// Longest line delivered; a longer one arrives as several.
const S32 MaxLineLength = S32(Connection::LineBufferSize) - 1;

U32 now()
{
   return Platform::timeSource().tickMilliseconds();
}

/// The thread that reads every connection. Only it removes connections, and records are allocated
/// one by one, so it can work through a copy of the list with the list lock released; the lock
/// only guards the list itself against the connecting threads that append to it.
class _smReadThread : public tiPlatform::Thread
{
public:
   _smReadThread() : mWake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
   ~_smReadThread() override
   {
      stop();
      for (Connection* connection : mConnections)
         delete connection;
      if (mWake != -1)
         ::close(mWake);
   }

   bool createLock() { return mWake != -1 && mListLock.create(); }

   /// Starts the thread the first time a connection needs it: a program that never connects
   /// neither makes the thread nor waits for it to end at exit.
   bool startOnce()
   {
      if (!mStarted)
         mStarted = start();
      return mStarted;
   }

   bool append(Connection* connection)
   {
      {
         tiPlatform::ScopedLock lock(mListLock);
         if (!lock.locked())
            return false;
         mConnections.append(connection);
      }
      wake();
      return true;
   }

   void wake()
   {
      U64 one = 1;
      [[maybe_unused]] ssize_t written = ::write(mWake, &one, sizeof(one));
   }

protected:
   void run() override
   {
      while (!shouldStop())
         pass();
      finish();
   }

private:
   void copyList(Vector<Connection*>& connections)
   {
      tiPlatform::ScopedLock lock(mListLock);
      for (Connection* connection : mConnections)
         connections.push_back(connection);
   }

   void remove(Connection* connection)
   {
      {
         tiPlatform::ScopedLock lock(mListLock);
         for (U32 i = 0; i < mConnections.count(); i++)
            if (mConnections[i] == connection)
            {
               mConnections.removeAt(i);
               break;
            }
      }
      delete connection;
   }

   static void reportClosed(Connection* connection)
   {
      ConnectionCallbackRef callback = connection->callback();
      if (!callback.isNull())
         callback->onDisconnect(connection);
   }

   /// Closes a connection the peer left or that stayed silent too long.
   static void checkConnection(Connection* connection, U32 time)
   {
      Socket* socket = connection->socket;
      if (!socket->checkAlive() || time - connection->lastActivity < SocketManager::IdleMilliseconds)
         return;
      ConnectionCallbackRef callback = connection->callback();
      if (callback.isNull() || callback->onIdle(connection))
         socket->close();
   }

   void pass()
   {
      Vector<Connection*> connections;
      copyList(connections);
      Vector<pollfd> waits;
      Vector<Connection*> waiting;
      waits.push_back(pollfd{mWake, POLLIN, 0});
      U32 time = now();
      for (Connection* connection : connections)
      {
         if (connection->socket->isOpen())
            checkConnection(connection, time);
         if (!connection->socket->isOpen())
         {
            reportClosed(connection);
            remove(connection);
            continue;
         }
         if (waiting.size() < SocketManager::MaxPolled)
         {
            waits.push_back(pollfd{connection->socket->handle(), POLLIN, 0});
            waiting.push_back(connection);
         }
      }
      if (::poll(waits.address(), waits.size(), PassWaitMilliseconds) < 0)
      {
         Platform::sleep(WaitFailurePauseMilliseconds);
         return;
      }
      if (waits[0].revents)
         drainWake();
      for (U32 i = 0; i < waiting.size(); i++)
         if (waits[i + 1].revents && waiting[i]->socket->isOpen() && readLines(waiting[i]))
            waiting[i]->socket->close();
   }

   void drainWake()
   {
      U64 count;
      [[maybe_unused]] ssize_t taken = ::read(mWake, &count, sizeof(count));
   }

   /// Reads what has arrived into lines and delivers each; true when a delivery asked to close.
   bool readLines(Connection* connection)
   {
      char buffer[Connection::LineBufferSize];
      S32 count;
      while ((count = connection->socket->readAvailable(buffer, sizeof(buffer))) > 0)
      {
         connection->lastActivity = now();
         for (S32 i = 0; i < count; i++)
         {
            char byte = buffer[i];
            if (byte == '\r')
               continue;
            if (byte != '\n')
            {
               connection->line[connection->lineLength++] = byte;
               if (connection->lineLength < MaxLineLength)
                  continue;
            }
            if (deliver(connection))
               return true;
            // A handler that closed the connection ends its reading.
            if (!connection->socket->isOpen())
               return false;
         }
      }
      return false;
   }

   static bool deliver(Connection* connection)
   {
      connection->line[connection->lineLength] = 0;
      connection->lineLength = 0;
      ConnectionCallbackRef callback = connection->callback();
      return !callback.isNull() && callback->onLine(connection);
   }

   /// Closes every connection. One whose callback is still set is told, so that nothing keeps a
   /// pointer to a record about to be freed.
   void finish()
   {
      Vector<Connection*> connections;
      copyList(connections);
      for (Connection* connection : connections)
      {
         connection->socket->close();
         reportClosed(connection);
         remove(connection);
      }
   }

   tiCore::Array<Connection*> mConnections;
   tiPlatform::Mutex mListLock;
   int mWake;
   bool mStarted = false;
};

/// The one manager of the process: its read thread, guarded against a connect in progress.
struct ManagerState
{
   ~ManagerState() { delete thread; }
   std::mutex lock;
   _smReadThread* thread = nullptr;
};

ManagerState gManager;
} // namespace

// --- Connection -----------------------------------------------------------------------------------------

Connection::Connection(Socket* connectedSocket, ConnectionCallback* callback, U32 time)
    : socket(connectedSocket), lastActivity(time), mCallback(callback)
{
}

Connection::~Connection()
{
   delete socket;
}

ConnectionCallbackRef Connection::callback()
{
   std::lock_guard<std::mutex> lock(mCallbackLock);
   return ConnectionCallbackRef(mCallback);
}

void Connection::setCallback(ConnectionCallback* callback)
{
   // The old callback is let go outside the lock: its last release may free a whole server.
   ConnectionCallbackRef previous;
   std::lock_guard<std::mutex> lock(mCallbackLock);
   previous = mCallback;
   mCallback = callback;
}

// --- SocketManager --------------------------------------------------------------------------------------

bool SocketManager::start()
{
   std::lock_guard<std::mutex> lock(gManager.lock);
   if (gManager.thread)
      return true;
   _smReadThread* thread = new _smReadThread();
   if (!thread->createLock())
   {
      delete thread;
      return false;
   }
   gManager.thread = thread;
   return true;
}

Connection* SocketManager::connect(const char* host, U16 port, ConnectionCallback* callback)
{
   ConnectionCallbackRef hold(callback);
   {
      std::lock_guard<std::mutex> lock(gManager.lock);
      if (!gManager.thread)
         return nullptr;
   }
   Socket* socket = new Socket();
   if (!socket->connect(host, port))
   {
      delete socket;
      callback->onConnectFailed();
      return nullptr;
   }
   // Held until onConnect has returned, so the read thread (and the connection) cannot go away
   // under it; stop answers false meanwhile.
   std::unique_lock<std::mutex> lock(gManager.lock);
   Connection* connection = new Connection(socket, callback, now());
   if (!gManager.thread || !gManager.thread->startOnce() || !gManager.thread->append(connection))
   {
      delete connection;
      lock.unlock();
      callback->onConnectFailed();
      return nullptr;
   }
   callback->onConnect(connection);
   return connection;
}

bool SocketManager::stop()
{
   std::unique_lock<std::mutex> lock(gManager.lock, std::try_to_lock);
   if (!lock.owns_lock())
      return false;
   if (!gManager.thread)
      return true;
   gManager.thread->requestStop();
   gManager.thread->wake();
   if (gManager.thread->isRunning())
      return false;
   delete gManager.thread;
   gManager.thread = nullptr;
   return true;
}

void SocketManager::destroyThread()
{
   std::lock_guard<std::mutex> lock(gManager.lock);
   delete gManager.thread;
   gManager.thread = nullptr;
}
} // namespace tiNet
