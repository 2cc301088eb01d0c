// The network pass: the TCP sockets it watches, their connects by name (looked up on the
// "GLOBAL" thread pool), and the four journaled signals that report what happened. The socket
// calls themselves are the native layer's (netNative.h).

#include "platform/netNative.h"

#include "core/stream/stream.h"
#include "core/util/consoleSeam.h"
#include "core/util/journal/journaledSignal.h"
#include "core/util/journal/process.h"
#include "core/util/vector.h"
#include "platform/threads/threadPool.h"
#include "platform/timeSource.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Source tag and numbers under which connectTo and listenOnPort record their results in a journal.
const char* const kJournalSource = "platform/platformNet";
const U32 kConnectToJournalNumber = 995;
const U32 kListenOnPortJournalNumber = 874;

const S32 kListenBacklog = 4;
const S32 kConnectionReadSize = 15000;

enum PolledState
{
   InvalidState = 0,
   ConnectedState = 1,
   PendingState = 2,
   ListeningState = 3,
   LookupState = 4,
};

/// One TCP socket the network pass watches.
struct PolledSocket
{
   PolledSocket(NetSocket socketHandle, PolledState initialState) : handle(socketHandle), state(initialState)
   {
   }

   NetSocket handle;
   PolledState state;
   /// The host of a connect by name, for messages.
   char remoteAddress[256] = "";
   /// The port of a connect by name; -1 otherwise.
   S32 remotePort = -1;
};

/// A host-name look-up. The queue and the work item each hold a reference, so the entry stays in
/// place while the work item may write into it.
struct LookupEntry : ThreadSafeRefCount<LookupEntry>
{
   NetSocket handle;
   char text[4096] = "";
   NetAddress result;
   S32 resultSize = -1;
   /// Set last, after the result, by the worker.
   std::atomic<bool> done{false};
};

Net::Error defaultHostLookup(const char* text, NetAddress* out)
{
   return Net::parseAddress(text, out, true, 0);
}

std::atomic<Net::HostLookupFunction> gHostLookup{&defaultHostLookup};

class NameLookupWorkItem : public ThreadPool::WorkItem
{
public:
   explicit NameLookupWorkItem(LookupEntry* entry) : mEntry(entry) {}

   void performWork() override
   {
      NetAddress address;
      if (gHostLookup.load()(mEntry->text, &address) == Net::NoError)
      {
         mEntry->result = address;
         mEntry->resultSize = S32(sizeof(NetAddress));
      }
      mEntry->done.store(true, std::memory_order_release);
   }

private:
   ThreadSafeRef<LookupEntry> mEntry;
};

/// A connection that finishes sending before it closes; no longer reported to anyone.
struct ClosingSocket
{
   NetSocket handle;
   Vector<U8> bytes;
   U32 sent = 0;
   /// The sending side has ended.
   bool shut = false;
   U32 startTick = 0;
};

/// State of the network pass (main thread only).
struct NetState
{
   S32 initCount = 0;
   Net::PacketReceiveSignal* packetReceive = nullptr;
   Net::ConnectionNotifySignal* connectionNotify = nullptr;
   Net::ConnectionAcceptSignal* connectionAccept = nullptr;
   Net::ConnectionReceiveSignal* connectionReceive = nullptr;
   /// A closed socket leaves an empty place, removed by the next pass.
   Vector<PolledSocket*> polled;
   /// Each entry holds one reference.
   Vector<LookupEntry*> lookups;
   Vector<ClosingSocket*> closing;
};

NetState gNet;

// --- name look-ups ----------------------------------------------------------------------------

void queueLookup(const char* text, NetSocket handle)
{
   for (LookupEntry* entry : gNet.lookups)
      if (entry->handle == handle)
         return;
   LookupEntry* entry = new LookupEntry;
   entry->handle = handle;
   std::strncpy(entry->text, text, sizeof(entry->text) - 1);
   entry->addRef();
   gNet.lookups.push_back(entry);

   ThreadPool::WorkItem* item = new NameLookupWorkItem(entry);
   if (ThreadPool* pool = ThreadPool::globalPool())
      pool->queueWorkItem(item);
   else
   {
      // Without a pool (tools, early start-up) the look-up runs here.
      ThreadSafeRef<ThreadPool::WorkItem> reference(item);
      item->performWork();
   }
}

void removeLookupAt(U32 index)
{
   gNet.lookups[index]->release();
   gNet.lookups.erase(index);
}

/// Takes the finished look-up of a handle; false while none has finished.
bool takeLookupResult(NetSocket handle, NetAddress* address, S32* resultSize)
{
   for (U32 i = 0; i < gNet.lookups.size(); i++)
   {
      LookupEntry* entry = gNet.lookups[i];
      if (entry->handle != handle || !entry->done.load(std::memory_order_acquire))
         continue;
      *address = entry->result;
      *resultSize = entry->resultSize;
      removeLookupAt(i);
      return true;
   }
   return false;
}

/// A closed connection's look-up is forgotten, so the handle can be used for a new one.
void dropLookups(NetSocket handle)
{
   for (U32 i = 0; i < gNet.lookups.size();)
      if (gNet.lookups[i]->handle == handle)
         removeLookupAt(i);
      else
         i++;
}

// --- polled sockets ---------------------------------------------------------------------------

void watch(PolledSocket* socket)
{
   gNet.polled.push_back(socket);
}

/// Deletes the polled socket at 'index', leaving its place empty, and closes its handle.
void closePolledAt(U32 index)
{
   PolledSocket* socket = gNet.polled[index];
   gNet.polled[index] = nullptr;
   dropLookups(socket->handle);
   NetSocket::closeHandle(socket->handle);
   delete socket;
}

/// Reports 'state' for the socket at 'index' and closes it, unless a delegate already did.
void notifyAndClose(U32 index, Net::ConnectionState state)
{
   PolledSocket* socket = gNet.polled[index];
   Net::connectionNotifySignal().trigger(socket->handle, U32(state));
   if (index < gNet.polled.size() && gNet.polled[index] == socket)
      closePolledAt(index);
}

void processConnected(U32 index)
{
   NetSocket handle = gNet.polled[index]->handle;
   U8 buffer[kConnectionReadSize];
   S32 count = 0;
   Net::Error error = Net::receiveBytes(handle, buffer, kConnectionReadSize, &count);
   if (error == Net::WouldBlock)
      return;
   if (error == Net::NoError && count > 0)
   {
      RawData data;
      data.data = reinterpret_cast<char*>(buffer);
      data.size = U32(count);
      Net::connectionReceiveSignal().trigger(handle, data);
      return;
   }
   if (error != Net::NoError)
      Con::errorPrintf("Error reading from socket: %s", std::strerror(errno));
   else if (count < 0)
      Con::errorPrintf("Unexpected error on socket: %s", std::strerror(errno));
   notifyAndClose(index, Net::Disconnected);
}

void processPending(U32 index)
{
   PolledSocket* socket = gNet.polled[index];
   S32 error = 0;
   switch (Net::pendingConnectState(socket->handle, &error))
   {
   case Net::PendingQueryFailed:
      Con::errorPrintf("Error getting socket options: %s", std::strerror(error));
      notifyAndClose(index, Net::ConnectFailed);
      return;
   case Net::PendingStill:
      return;
   case Net::PendingDone:
      if (Net::socketWritable(socket->handle, 0))
      {
         socket->state = ConnectedState;
         Net::connectionNotifySignal().trigger(socket->handle, U32(Net::Connected));
      }
      return;
   case Net::PendingFailed:
      Con::errorPrintf("Error connecting: %s", std::strerror(error));
      notifyAndClose(index, Net::ConnectFailed);
      return;
   }
}

void processListening(U32 index)
{
   NetSocket listening = gNet.polled[index]->handle;
   NetAddress remote;
   NetSocket accepted = Net::acceptConnection(listening, &remote);
   if (!accepted.isValid())
      return;
   Net::setSocketBlocking(accepted, false);
   // The new connection reports Connected from its own pending check on a later pass.
   watch(new PolledSocket(accepted, PendingState));
   Net::connectionAcceptSignal().trigger(listening, accepted, remote);
}

void processLookup(U32 index)
{
   PolledSocket* socket = gNet.polled[index];
   NetAddress address;
   S32 resultSize = -1;
   if (!takeLookupResult(socket->handle, &address, &resultSize))
      return;
   if (resultSize == -1)
   {
      Con::errorPrintf("DNS lookup failed: %s", socket->remoteAddress);
      notifyAndClose(index, Net::DNSFailed);
      return;
   }
   if (address.type != NetAddress::IPv4 && address.type != NetAddress::IPv6)
   {
      Con::errorPrintf("Error connecting to %s: Invalid Protocol", socket->remoteAddress);
      notifyAndClose(index, Net::ConnectFailed);
      return;
   }
   address.port = U16(socket->remotePort);
   Net::Error error = Net::UnknownError;
   if (Net::createStreamSocket(socket->handle, address.type))
   {
      Net::setSocketBlocking(socket->handle, false);
      error = Net::connectSocket(socket->handle, address);
   }
   if (error != Net::NoError && error != Net::WouldBlock)
   {
      Con::errorPrintf("Error connecting to %s: %u", socket->remoteAddress, U32(error));
      notifyAndClose(index, Net::ConnectFailed);
      return;
   }
   // Even a connect that completed at once reports Connected from the pending check, so every
   // connection reports it exactly once.
   socket->state = PendingState;
   Net::connectionNotifySignal().trigger(socket->handle, U32(Net::DNSResolved));
}

/// One step for the socket at 'index'.
void processPolled(U32 index)
{
   switch (gNet.polled[index]->state)
   {
   case ConnectedState:
      processConnected(index);
      return;
   case PendingState:
      processPending(index);
      return;
   case ListeningState:
      processListening(index);
      return;
   case LookupState:
      processLookup(index);
      return;
   default:
      Con::errorPrintf("Error, InvalidState socket in polled sockets  list");
      return;
   }
}

// --- connections that finish sending before they close --------------------------------------

/// Bytes a closing connection reads and drops per pass at most, so a flooding peer cannot hold
/// the pass.
const S32 kClosingReadLimit = 4 * kConnectionReadSize;

void closeClosingAt(U32 index)
{
   ClosingSocket* socket = gNet.closing[index];
   gNet.closing.erase(index);
   NetSocket::closeHandle(socket->handle);
   delete socket;
}

/// Reads and drops what the peer sent; false once the peer has ended its side or is gone.
bool dropReceived(NetSocket handle)
{
   U8 buffer[kConnectionReadSize];
   for (S32 total = 0; total < kClosingReadLimit;)
   {
      S32 count = 0;
      const Net::Error error = Net::receiveBytes(handle, buffer, kConnectionReadSize, &count);
      if (error == Net::WouldBlock)
         return true;
      if (error != Net::NoError || count == 0)
         return false;
      total += count;
   }
   return true;
}

/// Sends what the socket takes of the rest and ends the sending side once all is out; false when
/// the connection failed.
bool sendRest(ClosingSocket& socket)
{
   while (socket.sent < socket.bytes.size())
   {
      S32 sent = 0;
      const Net::Error error = NetSocket::sendData(socket.handle, socket.bytes.address() + socket.sent,
                                                   S32(socket.bytes.size() - socket.sent), &sent);
      if (error == Net::WouldBlock)
         return true;
      if (error != Net::NoError)
         return false;
      socket.sent += U32(sent);
   }
   socket.shut = Net::shutdownSending(socket.handle) == Net::NoError;
   return socket.shut;
}

/// One step of the closing connection at 'index'; it is closed once done.
void processClosing(U32 index)
{
   ClosingSocket& socket = *gNet.closing[index];
   const bool peerOpen = dropReceived(socket.handle);
   // The bytes still go to a peer that has only ended its own side.
   const bool alive = socket.shut || sendRest(socket);
   const bool expired =
       Platform::timeSource().tickMilliseconds() - socket.startTick >= Net::ClosingTimeoutMilliseconds;
   if (!alive || (socket.shut && !peerOpen) || expired)
      closeClosingAt(index);
}

void processClosingSockets()
{
   for (U32 index = gNet.closing.size(); index-- > 0;)
      processClosing(index);
}

// --- connects and listeners -------------------------------------------------------------------

/// A connect to a host name: the handle is reserved now and the look-up runs on the pool.
NetSocket startNamedConnect(const char* text)
{
   NetSocket handle = Net::reserveSocket();
   Net::AddressText parts;
   if (Net::splitAddressText(text, parts) != Net::NoError)
   {
      NetSocket::closeHandle(handle);
      return NetSocket::INVALID;
   }
   PolledSocket* socket = new PolledSocket(handle, LookupState);
   std::snprintf(socket->remoteAddress, sizeof(socket->remoteAddress), "%s", parts.host);
   // A name without a port gets the default port, as a numeric address does.
   S32 port = parts.port[0] ? S32(std::strtol(parts.port, nullptr, 10)) : 0;
   socket->remotePort = U16(port != 0 ? port : Net::DefaultPort);
   watch(socket);
   queueLookup(text, handle);
   return handle;
}

NetSocket startConnect(const char* text)
{
   NetAddress address;
   Net::Error error = Net::parseAddress(text, &address, false, 0);
   if (error == Net::NeedsHostLookup)
      return startNamedConnect(text);
   if (error != Net::NoError || address.type == NetAddress::IPv4Broadcast ||
       address.type == NetAddress::IPv6Multicast)
      return NetSocket::INVALID;

   NetSocket handle = Net::reserveSocket();
   if (!Net::createStreamSocket(handle, address.type))
   {
      NetSocket::closeHandle(handle);
      return NetSocket::INVALID;
   }
   Net::setSocketBlocking(handle, false);
   error = Net::connectSocket(handle, address);
   if (error != Net::NoError && error != Net::WouldBlock)
   {
      Con::errorPrintf("Error connecting to %s: %u", text, U32(error));
      NetSocket::closeHandle(handle);
      return NetSocket::INVALID;
   }
   watch(new PolledSocket(handle, PendingState));
   return handle;
}

NetSocket startListening(U16 port, U32 addressType)
{
   NetAddress address;
   if (Net::listenAddressFor(addressType, &address, false) != Net::NoError)
      return NetSocket::INVALID;
   NetSocket handle = Net::reserveSocket();
   if (!Net::createStreamSocket(handle, address.type))
   {
      Con::errorPrintf("Unable to open listen socket: %s", std::strerror(errno));
      NetSocket::closeHandle(handle);
      return NetSocket::INVALID;
   }
   // A restarted server must get its port back while old connections linger in TIME_WAIT.
   Net::setSocketReuseAddress(handle);
   address.port = port;
   if (Net::bindSocket(address, handle, false) != Net::NoError)
   {
      Con::errorPrintf("Unable to bind port %d: %s", port, std::strerror(errno));
      NetSocket::closeHandle(handle);
      return NetSocket::INVALID;
   }
   if (Net::listenSocket(handle, kListenBacklog) != Net::NoError)
   {
      Con::errorPrintf("Unable to listen on port %d: %s", port, std::strerror(errno));
      NetSocket::closeHandle(handle);
      return NetSocket::INVALID;
   }
   Net::setSocketBlocking(handle, false);
   watch(new PolledSocket(handle, ListeningState));
   return handle;
}

/// Connects and listeners record the handle they answered, and play it back instead of touching
/// the network: the source tag, a number naming the call, and the handle.
template<class Start> NetSocket journaledHandle(U32 number, Start start)
{
   if (Stream* playback = Journal::playbackStream())
   {
      char tag[256];
      U32 recordedNumber = 0;
      U32 handle = U32(-1);
      playback->readShortString(tag);
      playback->readU32(recordedNumber);
      playback->readU32(handle);
      return NetSocket::fromHandle(S32(handle));
   }
   NetSocket handle = start();
   if (Stream* recording = Journal::recordingStream())
   {
      recording->writeShortString(kJournalSource);
      recording->writeU32(number);
      recording->writeU32(S32(handle.getHandle()));
   }
   return handle;
}

template<class SignalType> SignalType& checkedSignal(SignalType* signal)
{
   AssertFatal(signal, "Net - the network signals exist only between Net::init and Net::shutdown");
   return *signal;
}
} // namespace

namespace Net
{
bool init()
{
   if (gNet.initCount++ > 0)
      return true;
   // Made in a fixed order: the journal names signals by the order of their declaration.
   gNet.packetReceive = new PacketReceiveSignal;
   gNet.connectionNotify = new ConnectionNotifySignal;
   gNet.connectionAccept = new ConnectionAcceptSignal;
   gNet.connectionReceive = new ConnectionReceiveSignal;
   Process::processSignal().insertByOrder(&Net::process, 0.35f);
   return true;
}

void shutdown()
{
   if (gNet.initCount == 0 || --gNet.initCount > 0)
      return;
   Process::processSignal().removeDelegate(&Net::process);
   while (!gNet.polled.empty())
   {
      if (gNet.polled[0])
         closePolledAt(0);
      gNet.polled.erase(0);
   }
   while (!gNet.lookups.empty())
      removeLookupAt(0);
   while (!gNet.closing.empty())
      closeClosingAt(gNet.closing.size() - 1);
   closeUdpPorts();
   delete gNet.packetReceive;
   delete gNet.connectionNotify;
   delete gNet.connectionAccept;
   delete gNet.connectionReceive;
   gNet.packetReceive = nullptr;
   gNet.connectionNotify = nullptr;
   gNet.connectionAccept = nullptr;
   gNet.connectionReceive = nullptr;
}

void process()
{
   receiveDatagrams();
   for (U32 index = 0; index < gNet.polled.size();)
   {
      if (!gNet.polled[index])
      {
         gNet.polled.erase(index);
         continue;
      }
      processPolled(index);
      // A socket closed by its step leaves an empty place at this index, removed next.
      if (index < gNet.polled.size() && gNet.polled[index])
         index++;
   }
   processClosingSockets();
}

PacketReceiveSignal& packetReceiveSignal()
{
   return checkedSignal(gNet.packetReceive);
}

ConnectionNotifySignal& connectionNotifySignal()
{
   return checkedSignal(gNet.connectionNotify);
}

ConnectionAcceptSignal& connectionAcceptSignal()
{
   return checkedSignal(gNet.connectionAccept);
}

ConnectionReceiveSignal& connectionReceiveSignal()
{
   return checkedSignal(gNet.connectionReceive);
}

NetSocket connectTo(const char* addressText)
{
   return journaledHandle(kConnectToJournalNumber, [&] { return startConnect(addressText); });
}

NetSocket listenOnPort(U16 port, U32 addressType)
{
   return journaledHandle(kListenOnPortJournalNumber, [&] { return startListening(port, addressType); });
}

void closeConnection(NetSocket handle)
{
   if (Journal::isPlaying())
      return;
   for (U32 i = 0; i < gNet.polled.size(); i++)
      if (gNet.polled[i] && gNet.polled[i]->handle == handle)
      {
         closePolledAt(i);
         return;
      }
   NetSocket::closeHandle(handle);
}

void closeConnectionAfterSending(NetSocket handle, const U8* bytes, U32 count)
{
   if (Journal::isPlaying())
      return;
   PolledSocket* polled = nullptr;
   U32 index = 0;
   for (; index < gNet.polled.size() && !polled; index++)
      if (gNet.polled[index] && gNet.polled[index]->handle == handle)
         polled = gNet.polled[index];
   // Only a connection, made or on its way, has a peer to finish with.
   if (!polled || (polled->state != ConnectedState && polled->state != PendingState))
   {
      closeConnection(handle);
      return;
   }
   gNet.polled[index - 1] = nullptr;
   dropLookups(handle);
   delete polled;

   ClosingSocket* socket = new ClosingSocket;
   socket->handle = handle;
   socket->startTick = Platform::timeSource().tickMilliseconds();
   if (count > 0)
   {
      socket->bytes.setSize(count);
      std::memcpy(socket->bytes.address(), bytes, count);
   }
   gNet.closing.push_back(socket);
   // What the socket takes now goes at once; the rest follows in the network passes.
   if (!sendRest(*socket))
      closeClosingAt(gNet.closing.size() - 1);
}

U32 closingConnectionCount()
{
   return gNet.closing.size();
}

void setHostLookupFunction(HostLookupFunction function)
{
   gHostLookup.store(function ? function : &defaultHostLookup);
}
} // namespace Net
