#pragma once

// The IRC library's host names and TCP sockets. Every descriptor is close-on-exec and writes never
// raise SIGPIPE. A socket may be closed from any thread while another reads or writes it: the
// handle is only used under the socket's handle lock, so a closed handle (or its number reused by
// another socket) is never read or written. Writers are served one at a time, each line whole.

#include "platform/types.h"

#include <atomic>
#include <cstdarg>
#include <mutex>

struct addrinfo;

namespace tiNet
{
/// The address list a host name resolved to.
class Hostname
{
public:
   Hostname() = default;
   ~Hostname();
   Hostname(const Hostname&) = delete;
   Hostname& operator=(const Hostname&) = delete;

   /// Resolves for stream sockets of any address family; false (and no list) on failure.
   bool resolve(const char* host, const char* service);
   bool resolve(const char* host, U16 port);
   const addrinfo* addresses() const { return mList; }

private:
   void release();

   addrinfo* mList = nullptr;
};

class Socket
{
public:
   Socket() = default;
   virtual ~Socket();
   Socket(const Socket&) = delete;
   Socket& operator=(const Socket&) = delete;

   /// Blocking connect to the first address of the list (the socket keeps the Hostname); the
   /// connected socket is switched to non-blocking mode. On failure the Hostname is deleted.
   virtual bool connect(Hostname* hostname);
   virtual bool connect(const char* host, const char* service);
   virtual bool connect(const char* host, U16 port);
   /// Shuts both directions down and closes; safe from any thread.
   virtual void close();
   /// Waits until n bytes came; fewer when the peer closed or an error closed the socket.
   virtual S32 read(void* buffer, S32 n);
   /// What has arrived, up to n bytes, without waiting; the peer closing answers what was read.
   virtual S32 readAvailable(void* buffer, S32 n);
   /// Sends all of the data, waiting a bounded time while the peer is slow; the length, or 0 on
   /// failure. A failure after part of the data went out closes the socket: the rest of the
   /// stream would otherwise run into a cut line.
   virtual S32 write(const void* data, S32 length);
   /// Formats into a line of at most 511 characters and writes it.
   virtual S32 writef(const char* format, ...) KORVEX_PRINTF(2, 3);
   virtual Hostname* getHostname() { return mHostname; }
   virtual bool isOpen() const { return mHandle.load() != -1; }
   /// A numeric IPv4 listener on the port with the system's largest backlog.
   virtual bool listen(U16 port);
   /// Waits for a connection and wraps it; null on failure.
   virtual Socket* accept();
   /// The peer's numeric host text in the buffer, or null.
   virtual const char* getPeerAddress(char* buffer, U32 size);

   /// The descriptor to wait on, -1 when closed.
   int handle() const { return mHandle.load(); }
   /// Looks at the next byte without taking it; a peer close or an error closes the socket.
   /// False once the socket is closed.
   bool checkAlive();

private:
   explicit Socket(int handle) : mHandle(handle) {}
   /// Runs the call on the open handle under the handle lock; -1 with 'error' EBADF when closed.
   template<class Call> long onHandle(int& error, Call call);
   /// recv under the handle lock; -1 with 'error' set on failure, also when closed.
   long receive(void* buffer, size_t size, int flags, int& error);
   /// One send under the handle lock, as receive.
   long sendSome(const void* data, size_t size, int& error);
   S32 writeLocked(const char* bytes, S32 length);

   std::mutex mHandleLock;
   std::mutex mWriteLock;
   std::atomic<int> mHandle{-1};
   Hostname* mHostname = nullptr;
};
} // namespace tiNet
