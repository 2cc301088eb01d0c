#pragma once

// Helpers of the IRC tests: a line server on 127.0.0.1 that one client connects to (the test's
// stand-in for an IRC server), a log that handlers on other threads write to, and waits that give
// up after a generous real-time watchdog. Nothing here depends on timing: every wait ends as soon
// as what it waits for has happened; the watchdog only turns a hang into a failure.

#include "platform/timeSource.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace IRCTest
{
/// Real-time bound of every wait: only a hang reaches it.
const int WatchdogMilliseconds = 20000;

/// Calls 'step' until 'done' answers true or the watchdog runs out; whether it became true.
inline bool pollUntil(const std::function<bool()>& done, const std::function<void()>& step = {})
{
   auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WatchdogMilliseconds);
   while (!done())
   {
      if (std::chrono::steady_clock::now() > deadline)
         return false;
      if (step)
         step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   return true;
}

/// A clock the test drives, in use while the scope lives.
class ManualClock
{
public:
   ManualClock() : clock(1000000000) { Platform::setTimeSource(&clock); }
   ~ManualClock() { Platform::setTimeSource(nullptr); }
   ManualClock(const ManualClock&) = delete;
   ManualClock& operator=(const ManualClock&) = delete;

   Platform::ManualTimeSource clock;
};

/// Texts written by any thread, read by the test.
class EventLog
{
public:
   void add(const std::string& entry)
   {
      std::lock_guard<std::mutex> lock(mMutex);
      mEntries.push_back(entry);
   }
   std::vector<std::string> entries()
   {
      std::lock_guard<std::mutex> lock(mMutex);
      return mEntries;
   }
   size_t count()
   {
      std::lock_guard<std::mutex> lock(mMutex);
      return mEntries.size();
   }
   bool contains(const std::string& entry)
   {
      std::lock_guard<std::mutex> lock(mMutex);
      for (const std::string& seen : mEntries)
         if (seen == entry)
            return true;
      return false;
   }

private:
   std::mutex mMutex;
   std::vector<std::string> mEntries;
};

/// A TCP listener on 127.0.0.1 with an ephemeral port; 'address' receives where it listens.
inline int loopbackListener(int backlog, sockaddr_in* address)
{
   int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
   *address = {};
   address->sin_family = AF_INET;
   address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   ::bind(listener, reinterpret_cast<sockaddr*>(address), sizeof(*address));
   ::listen(listener, backlog);
   socklen_t length = sizeof(*address);
   ::getsockname(listener, reinterpret_cast<sockaddr*>(address), &length);
   return listener;
}

/// A TCP line server on 127.0.0.1 with an ephemeral port. It accepts one client at a time,
/// collects the lines it receives (CR LF taken off) and sends what the test gives it.
class LineServer
{
public:
   LineServer()
   {
      sockaddr_in address;
      mListener = loopbackListener(4, &address);
      mPort = ntohs(address.sin_port);
      mThread = std::thread([this] { serve(); });
   }
   ~LineServer()
   {
      mStop = true;
      mThread.join();
      int client = mClient.exchange(-1);
      if (client != -1)
         ::close(client);
      ::close(mListener);
   }
   LineServer(const LineServer&) = delete;
   LineServer& operator=(const LineServer&) = delete;

   unsigned short port() const { return mPort; }

   bool waitForClient()
   {
      return pollUntil([this] { return mClient.load() != -1; });
   }
   /// Sends raw bytes to the client.
   void send(const std::string& bytes) { ::send(mClient.load(), bytes.data(), bytes.size(), MSG_NOSIGNAL); }
   void sendLine(const std::string& line) { send(line + "\r\n"); }
   /// Ends the connection to the client. The serving thread may be reading the socket: it closes
   /// the socket itself once its read ends, so that no read meets a number already reused.
   void closeClient()
   {
      int client = mClient.load();
      if (client == -1)
         return;
      mClosing = true;
      ::shutdown(client, SHUT_RDWR);
      pollUntil([this] { return mClient.load() == -1; });
      mClosing = false;
   }

   std::vector<std::string> lines()
   {
      std::lock_guard<std::mutex> lock(mMutex);
      return mLines;
   }
   /// Waits until the line was received.
   bool waitForLine(const std::string& line)
   {
      return pollUntil([&] { return indexOf(line) >= 0; });
   }
   /// Index of the first received line equal to 'line', or -1.
   int indexOf(const std::string& line)
   {
      std::lock_guard<std::mutex> lock(mMutex);
      for (size_t i = 0; i < mLines.size(); i++)
         if (mLines[i] == line)
            return int(i);
      return -1;
   }
   /// Waits until the client closed its side.
   bool waitForClientGone()
   {
      return pollUntil([this] { return mClientGone.load(); });
   }
   /// Sends a PING with the token and waits for the client's PONG: every line sent before it has
   /// then been handled by the client.
   bool sync(const std::string& token)
   {
      sendLine("PING :" + token);
      return waitForLine("PONG :" + token);
   }

private:
   void serve()
   {
      std::string pending;
      while (!mStop)
      {
         if (mClient.load() == -1)
         {
            pollfd entry = {mListener, POLLIN, 0};
            if (::poll(&entry, 1, 10) > 0)
            {
               pending.clear();
               mClientGone = false;
               mClient = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
            }
            continue;
         }
         receive(pending);
      }
   }

   void receive(std::string& pending)
   {
      int client = mClient.load();
      pollfd entry = {client, POLLIN, 0};
      if (::poll(&entry, 1, 10) <= 0)
         return;
      char buffer[4096];
      ssize_t count = ::recv(client, buffer, sizeof(buffer), MSG_DONTWAIT);
      if (count <= 0)
      {
         if (!mClosing)
            mClientGone = true;
         if (mClient.compare_exchange_strong(client, -1))
            ::close(client);
         return;
      }
      pending.append(buffer, size_t(count));
      size_t end;
      while ((end = pending.find("\r\n")) != std::string::npos)
      {
         std::lock_guard<std::mutex> lock(mMutex);
         mLines.push_back(pending.substr(0, end));
         pending.erase(0, end + 2);
      }
   }

   int mListener;
   unsigned short mPort = 0;
   std::atomic<int> mClient{-1};
   std::atomic<bool> mClientGone{false};
   std::atomic<bool> mClosing{false};
   std::atomic<bool> mStop{false};
   std::mutex mMutex;
   std::vector<std::string> mLines;
   std::thread mThread;
};

/// A listener on 127.0.0.1 whose accept queue one unaccepted client fills: the kernel drops every
/// further connection request, so a blocking connect to it hangs (a black-holed host without the
/// network). Once closed, the hanging connect's next retry is refused.
class BlackholeListener
{
public:
   BlackholeListener()
   {
      sockaddr_in address;
      mListener = loopbackListener(0, &address);
      mPort = ntohs(address.sin_port);
      mFiller = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      ::connect(mFiller, reinterpret_cast<sockaddr*>(&address), sizeof(address));
   }
   ~BlackholeListener() { close(); }
   BlackholeListener(const BlackholeListener&) = delete;
   BlackholeListener& operator=(const BlackholeListener&) = delete;

   unsigned short port() const { return mPort; }
   void close()
   {
      for (int* fd : {&mFiller, &mListener})
      {
         if (*fd != -1)
            ::close(*fd);
         *fd = -1;
      }
   }

private:
   int mListener = -1;
   int mFiller = -1;
   unsigned short mPort = 0;
};

/// Moves the clock on by 'step' milliseconds again and again, from another thread, while the scope
/// lives: a wait on the clock that the scope's owner blocks in runs out whenever it started.
class ClockPusher
{
public:
   ClockPusher(Platform::ManualTimeSource& clock, double step)
       : mThread(
             [this, &clock, step]
             {
                while (!mDone.load())
                {
                   clock.advanceMilliseconds(step);
                   std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
             })
   {
   }
   ~ClockPusher()
   {
      mDone = true;
      mThread.join();
   }
   ClockPusher(const ClockPusher&) = delete;
   ClockPusher& operator=(const ClockPusher&) = delete;

private:
   std::atomic<bool> mDone{false};
   std::thread mThread;
};

/// A port on 127.0.0.1 that nothing listens on, for as long as the object lives. The socket stays
/// bound without listening, so connects are refused and no other process can take the port for a
/// listener in the meantime (a port closed at once can become another test's server port).
class ClosedLoopbackPort
{
public:
   ClosedLoopbackPort()
   {
      mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
      socklen_t length = sizeof(address);
      ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length);
      mPort = ntohs(address.sin_port);
   }
   ~ClosedLoopbackPort() { ::close(mSocket); }
   ClosedLoopbackPort(const ClosedLoopbackPort&) = delete;
   ClosedLoopbackPort& operator=(const ClosedLoopbackPort&) = delete;
   unsigned short port() const { return mPort; }

private:
   int mSocket = -1;
   unsigned short mPort = 0;
};

/// A port on 127.0.0.1 that was free a moment ago, for a listener the test opens at once.
inline unsigned short freeLoopbackPort()
{
   return ClosedLoopbackPort().port();
}
} // namespace IRCTest
