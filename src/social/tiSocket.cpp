/*
 * Resolves host names and carries TCP traffic over a descriptor kept in an atomic, where -1 means
 * closed. A connect or listen publishes the descriptor only after its set-up has succeeded, and
 * close swaps it back to -1. Reads, peeks and sends go through onHandle, which holds the handle
 * lock for one non-blocking call; the waiting is done in poll with that lock free, so close can
 * get in between. The write lock is taken before the handle lock and keeps one writer's bytes
 * together across its retries.
 */
#include "social/tiSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tiNet
{
namespace
{
/// How long a writer waits for a peer that does not take data before the line counts as failed.
const int WriteWaitMilliseconds = 10000;
/// Longest line writef builds, without its terminating zero.
const S32 MaxFormattedLine = 511;

bool wouldBlock(int error)
{
   // EINTR counts too: an interrupted call moved no data and says nothing about the connection, so
   // the socket stays open.
   return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

bool waitFor(int fd, short events, int timeoutMilliseconds)
{
   pollfd entry = {fd, events, 0};
   // A hang-up or error also counts as ready, so that the caller goes on to its next recv or send
   // and learns the cause there. A timeout of -1 waits without limit; one that runs out gives
   // false.
   return ::poll(&entry, 1, timeoutMilliseconds) > 0 && (entry.revents & (events | POLLHUP | POLLERR));
}

void setNonBlocking(int fd)
{
   ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}
} // namespace

// --- Hostname -------------------------------------------------------------------------------------------

Hostname::~Hostname()
{
   release();
}

void Hostname::release()
{
   if (mList)
      ::freeaddrinfo(mList);
   mList = nullptr;
}

bool Hostname::resolve(const char* host, const char* service)
{
   release();
   addrinfo hints = {};
   hints.ai_family = AF_UNSPEC;
   hints.ai_socktype = SOCK_STREAM;
   if (::getaddrinfo(host, service, &hints, &mList) != 0)
   {
      mList = nullptr;
      return false;
   }
   return true;
}

bool Hostname::resolve(const char* host, U16 port)
{
   char service[8];
   std::snprintf(service, sizeof(service), "%d", port);
   return resolve(host, service);
}

// --- Socket ---------------------------------------------------------------------------------------------

Socket::~Socket()
{
   close();
}

bool Socket::connect(Hostname* hostname)
{
   close();
   // Ownership passes to the socket here, before anything can fail, so the failure path below
   // deletes the Hostname and a caller must not touch it after false.
   mHostname = hostname;
   const addrinfo* address = hostname ? hostname->addresses() : nullptr;
   int fd = address ? ::socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
   if (fd != -1 && ::connect(fd, address->ai_addr, address->ai_addrlen) == 0)
   {
      // Switched only now, because connect on a non-blocking socket would return before the
      // connection stands.
      setNonBlocking(fd);
      std::lock_guard<std::mutex> lock(mHandleLock);
      mHandle.store(fd);
      return true;
   }
   if (fd != -1)
      ::close(fd);
   delete mHostname;
   mHostname = nullptr;
   return false;
}

bool Socket::connect(const char* host, const char* service)
{
   Hostname* hostname = new Hostname();
   if (!hostname->resolve(host, service))
   {
      delete hostname;
      return false;
   }
   return connect(hostname);
}

bool Socket::connect(const char* host, U16 port)
{
   char service[8];
   std::snprintf(service, sizeof(service), "%d", port);
   return connect(host, service);
}

void Socket::close()
{
   std::lock_guard<std::mutex> lock(mHandleLock);
   // The exchange hands the descriptor to one caller alone; a second close gets -1 and skips the
   // system calls.
   int fd = mHandle.exchange(-1);
   if (fd != -1)
   {
      // Shutting down first wakes a thread that waits on the descriptor.
      ::shutdown(fd, SHUT_RDWR);
      ::close(fd);
   }
   delete mHostname;
   mHostname = nullptr;
}

template<class Call> long Socket::onHandle(int& error, Call call)
{
   std::lock_guard<std::mutex> lock(mHandleLock);
   int fd = mHandle.load();
   if (fd == -1)
   {
      error = EBADF;
      return -1;
   }
   long count = call(fd);
   // Read straight after the call, before other code can change errno. It means something only
   // when count is negative.
   error = errno;
   return count;
}

long Socket::receive(void* buffer, size_t size, int flags, int& error)
{
   return onHandle(error, [&](int fd) { return ::recv(fd, buffer, size, flags | MSG_DONTWAIT); });
}

long Socket::sendSome(const void* data, size_t size, int& error)
{
   return onHandle(error, [&](int fd) { return ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT); });
}

S32 Socket::read(void* buffer, S32 n)
{
   S32 total = 0;
   while (total < n && isOpen())
   {
      // Waiting happens outside the handle lock; inside it, a close from another thread would
      // block until data came.
      waitFor(handle(), POLLIN, -1);
      S32 count = readAvailable(static_cast<char*>(buffer) + total, n - total);
      if (count == 0 && !isOpen())
         break;
      total += count;
   }
   return total;
}

S32 Socket::readAvailable(void* buffer, S32 n)
{
   S32 total = 0;
   while (total < n)
   {
      int error = 0;
      long count = receive(static_cast<char*>(buffer) + total, size_t(n - total), 0, error);
      if (count > 0)
      {
         total += S32(count);
         continue;
      }
      // recv gives 0 when the peer has closed. An error that merely means nothing is waiting
      // leaves the socket open, which is how a caller tells a quiet peer from a gone one.
      if (count == 0 || !wouldBlock(error))
         close();
      break;
   }
   return total;
}

bool Socket::checkAlive()
{
   char byte;
   int error = 0;
   long count = receive(&byte, 1, MSG_PEEK, error);
   if (count == 0 || (count < 0 && !wouldBlock(error)))
      close();
   return isOpen();
}

S32 Socket::write(const void* data, S32 length)
{
   std::lock_guard<std::mutex> writer(mWriteLock);
   return writeLocked(static_cast<const char*>(data), length);
}

S32 Socket::writeLocked(const char* bytes, S32 length)
{
   S32 sent = 0;
   while (sent < length)
   {
      int error = 0;
      long count = sendSome(bytes + sent, size_t(length - sent), error);
      if (count > 0)
      {
         sent += S32(count);
         continue;
      }
      // A stale descriptor number only makes the wait return early; the next send sees it closed.
      if (count < 0 && wouldBlock(error) && waitFor(handle(), POLLOUT, WriteWaitMilliseconds))
         continue;
      break;
   }
   if (sent == length)
      return sent;
   // With nothing sent yet the stream is still whole, so the socket stays open and the caller may
   // try again.
   if (sent > 0)
      close();
   return 0;
}

S32 Socket::writef(const char* format, ...)
{
   char line[MaxFormattedLine + 1];
   va_list args;
   va_start(args, format);
   S32 length = std::vsnprintf(line, sizeof(line), format, args);
   va_end(args);
   if (length < 0)
      return 0;
   // vsnprintf gives the length the full text would have had: for 600 characters it returns 600
   // while the buffer holds 511, so 511 are written.
   return write(line, length < MaxFormattedLine ? length : MaxFormattedLine);
}

bool Socket::listen(U16 port)
{
   close();
   char service[8];
   std::snprintf(service, sizeof(service), "%d", port);
   addrinfo hints = {};
   hints.ai_family = AF_INET;
   hints.ai_socktype = SOCK_STREAM;
   hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
   addrinfo* list = nullptr;
   if (::getaddrinfo(nullptr, service, &hints, &list) != 0)
      return false;
   int fd = ::socket(list->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
   int reuse = 1;
   bool listening = fd != -1 && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse)) == 0 &&
                    ::bind(fd, list->ai_addr, list->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0;
   ::freeaddrinfo(list);
   if (!listening)
   {
      if (fd != -1)
         ::close(fd);
      return false;
   }
   std::lock_guard<std::mutex> lock(mHandleLock);
   mHandle.store(fd);
   return true;
}

Socket* Socket::accept()
{
   int listener = handle();
   if (listener == -1 || !waitFor(listener, POLLIN, -1))
      return nullptr;
   int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
   if (fd == -1)
      return nullptr;
   setNonBlocking(fd);
   return new Socket(fd);
}

const char* Socket::getPeerAddress(char* buffer, U32 size)
{
   std::lock_guard<std::mutex> lock(mHandleLock);
   sockaddr_storage address = {};
   socklen_t length = sizeof(address);
   // The lock keeps close from swapping the handle between the two loads.
   if (mHandle.load() == -1 ||
       ::getpeername(mHandle.load(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return nullptr;
   if (::getnameinfo(reinterpret_cast<sockaddr*>(&address), length, buffer, size, nullptr, 0,
                     NI_NUMERICHOST) != 0)
      return nullptr;
   return buffer;
}
} // namespace tiNet
