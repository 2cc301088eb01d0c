/*
 * Feeds network events to script-visible connection objects and moves their bytes both ways.
 * Static handlers, shared by the living objects, get accept, notify and receive signals and find
 * the owning object through a hash table keyed by socket. Received bytes go either into a dump
 * file or through a line splitter to the line callback. Outgoing text waits in a queue, a file can
 * be slotted into that order, and each pump sends at most one piece. Callbacks may delete or
 * reconnect the object, so code around them sets state first or checks that the object still
 * lives.
 */
#include "app/net/tcpObject.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "core/fileObject.h"
#include "core/stream/memStream.h"
#include "core/util/journal/journaledSignal.h"
#include "core/util/zip/zipSubStream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_CONOBJECT(TCPObject);
SIM_REF_TYPE(TCPObject);
DefineSimCreateExport(TCPObject);

// clang-format off
typedef void (*TCPObjectCallbackHost)(SimObject* object);
typedef void (*TCPObjectLineCallbackHost)(SimObject* object, const char* line);
typedef void (*TCPObjectRequestCallbackHost)(SimObject* object, const char* address, const char* id);
// Each slot is a function pointer named cbTCPObject_ plus the callback's name. While it is set, it
// is called instead of the script method of that name.
DefineSimCallbackSlot(TCPObject, onConnectFailed, TCPObjectCallbackHost, (), "");
DefineSimCallbackSlot(TCPObject, onConnected, TCPObjectCallbackHost, (), "");
DefineSimCallbackSlot(TCPObject, onConnectionRequest, TCPObjectRequestCallbackHost, ( const char* address, const char* ID ), "");
DefineSimCallbackSlot(TCPObject, onDNSFailed, TCPObjectCallbackHost, (), "");
DefineSimCallbackSlot(TCPObject, onDNSResolved, TCPObjectCallbackHost, (), "");
DefineSimCallbackSlot(TCPObject, onDisconnect, TCPObjectCallbackHost, (), "");
DefineSimCallbackSlot(TCPObject, onLine, TCPObjectLineCallbackHost, ( const char* line ), "");
// clang-format on

namespace
{
/// Chains of the socket table, indexed by the low 8 bits of the socket id.
const U32 SocketTableSize = 256;
// Chain heads. The chains run through mNextInTable of the objects themselves, so an object can be
// in one chain only.
TCPObject* gSocketTable[SocketTableSize] = {};
/// Living TCPObjects: the first one subscribes to the network signals, the last one leaves.
U32 gLivingObjects = 0;
/// Pieces of a compressed dump are inflated into the file at most this large.
const U32 InflatePieceSize = 4096;

U32 tableSlot(NetSocket socket)
{
   // The mask works because the table size is a power of two: handles 3 and 259 both give slot 3,
   // and findOwner then tells them apart by comparing the sockets.
   return U32(socket.getHandle()) & (SocketTableSize - 1);
}

// The text lives in the caller's buffer, so two numbers passed to one callback need two buffers. A
// U32 has at most 10 digits, which fits 16 bytes with the zero.
const char* decimal(U32 value, char (&buffer)[16])
{
   std::snprintf(buffer, sizeof(buffer), "%u", value);
   return buffer;
}
} // namespace

TCPObject::TCPObject()
{
   if (gLivingObjects++ == 0)
      attachDelegates();
}

TCPObject::~TCPObject()
{
   // Takes the object out of the socket table, so that later network signals cannot find it, and
   // hands its unsent bytes to the network layer.
   disconnect();
   endDump();
   if (--gLivingObjects == 0)
      detachDelegates();
}

bool TCPObject::onAdd()
{
   // A named object gets a namespace of its name below the class's, so scripts can give one
   // connection its own callbacks.
   setForceLinkName(true);
   if (!Parent::onAdd())
      return false;
   // Membership in this group is what lets pumpAll reach the object and send what it still has
   // queued.
   if (SimGroup* group = Sim::getTCPGroup())
      group->addObject(this);
   return true;
}

bool TCPObject::processArguments(S32 argc, const char** argv)
{
   // The optional argument is a socket handle in decimal, the same form handleConnectionRequest
   // passes as the id. A script can thus create an object with that id inside onConnectionRequest
   // and so take over the new connection.
   if (argc == 0)
      return true;
   if (argc != 1)
      return false;
   setSocket(NetSocket::fromHandle(S32(std::strtol(argv[0], nullptr, 10))));
   return true;
}

void TCPObject::pumpAll()
{
   SimGroup* group = Sim::getTCPGroup();
   if (!group)
      return;
   // By index: a callback may delete members or move them out of the group.
   for (U32 i = 0; i < group->size(); i++)
      if (TCPObject* object = dynamic_cast<TCPObject*>(group->at(i)))
         object->pumpSend();
}

// --- socket table and network signals -----------------------------------------------------------------

void TCPObject::attachDelegates()
{
   Net::connectionAcceptSignal().insertByOrder(&TCPObject::onAccepted, 0.5f);
   Net::connectionNotifySignal().insertByOrder(&TCPObject::onNotify, 0.5f);
   Net::connectionReceiveSignal().insertByOrder(&TCPObject::onReceived, 0.5f);
}

void TCPObject::detachDelegates()
{
   Net::connectionAcceptSignal().removeDelegate(&TCPObject::onAccepted);
   Net::connectionNotifySignal().removeDelegate(&TCPObject::onNotify);
   Net::connectionReceiveSignal().removeDelegate(&TCPObject::onReceived);
}

void TCPObject::setSocket(NetSocket socket)
{
   // Must run before mSocket changes, because the chain to search is computed from the old socket.
   unlinkFromTable();
   mSocket = socket;
   // Lets onNotify see that a callback replaced or dropped the socket, even if the new handle
   // happens to equal the old one.
   mSocketChanges++;
   if (!mSocket.isValid())
      return;
   TCPObject*& head = gSocketTable[tableSlot(mSocket)];
   mNextInTable = head;
   head = this;
}

void TCPObject::unlinkFromTable()
{
   if (!mSocket.isValid())
      return;
   // Walks the links rather than the objects, so removing the chain's head and removing a later
   // member are the same assignment.
   for (TCPObject** link = &gSocketTable[tableSlot(mSocket)]; *link; link = &(*link)->mNextInTable)
      if (*link == this)
      {
         *link = mNextInTable;
         break;
      }
   mNextInTable = nullptr;
}

TCPObject* TCPObject::findOwner(NetSocket socket)
{
   // New entries go in at the head, so if two objects hold the same socket, the one that took it
   // last is found.
   for (TCPObject* walk = gSocketTable[tableSlot(socket)]; walk; walk = walk->mNextInTable)
      if (walk->mSocket == socket)
         return walk;
   return nullptr;
}

void TCPObject::onNotify(NetSocket socket, U32 kind)
{
   TCPObject* owner = findOwner(socket);
   if (!owner)
      return;
   // After these reports the network pass closes the handle and may hand it to a new connection:
   // the object lets go of it now, so that it never closes or receives for another connection.
   if (kind == Net::DNSFailed || kind == Net::ConnectFailed)
      owner->setSocket(NetSocket::INVALID);
   if (kind == Net::Disconnected)
   {
      // The peer has ended its side, but may still read: the object keeps the socket through its
      // callbacks, so what they send is queued as before, and then closes it after what is queued
      // has gone out.
      SimObjectPtr<TCPObject> alive(owner);
      const U32 socketChanges = owner->mSocketChanges;
      owner->handleDisconnected();
      // If a callback has already disconnected or connected anew, the counter differs and the
      // socket now held must not be closed here.
      if (alive && owner->mSocketChanges == socketChanges)
         owner->disconnect();
      return;
   }
   switch (kind)
   {
   case Net::DNSResolved:
      owner->handleDNSResolved();
      break;
   case Net::DNSFailed:
      owner->handleDNSFailed();
      break;
   case Net::Connected:
      owner->handleConnected();
      break;
   case Net::ConnectFailed:
      owner->handleConnectFailed();
      break;
   default:
      break;
   }
}

void TCPObject::onAccepted(NetSocket listening, NetSocket newSocket, NetAddress address)
{
   TCPObject* owner = findOwner(listening);
   if (!owner)
      return;
   // The callback runs synchronously, so an object that takes the connection is in the table by
   // the time of the check below.
   owner->handleConnectionRequest(address, newSocket);
   // A connection no object took would stay open, unanswered, until the engine quits.
   if (!findOwner(newSocket))
      Net::closeConnection(newSocket);
}

void TCPObject::onReceived(NetSocket socket, RawData data)
{
   TCPObject* owner = findOwner(socket);
   if (!owner)
   {
      Con::normalPrintf("Got bad connected receive event.");
      return;
   }
   // A callback may delete the object or hand its socket to another; the rest of the bytes then
   // has no owner here any more.
   SimObjectPtr<TCPObject> alive(owner);
   const U8* bytes = reinterpret_cast<const U8*>(data.data);
   U32 left = data.size;
   while (left > 0 && alive && owner->mSocket == socket)
   {
      // May be 0 when the splitter delivers a full buffered line without taking a new byte; the
      // next round then starts an empty line and makes progress, so the loop still ends.
      const U32 used = owner->consumeReceived(bytes, left);
      bytes += used;
      left -= used;
   }
}

// --- script operations --------------------------------------------------------------------------------

void TCPObject::connectTo(const char* address)
{
   if (mSocket.isValid())
      disconnect();
   setSocket(Net::connectTo(address));
}

void TCPObject::disconnect()
{
   if (!mSocket.isValid())
      return;
   // Copied first, because setSocket overwrites mSocket and the close below still needs the
   // handle. No script callback is made on this path.
   const NetSocket socket = mSocket;
   setSocket(NetSocket::INVALID);
   mState = NotConnected;
   // What was sent before the disconnect still reaches the peer: the network pass sends it and
   // then closes the connection.
   Vector<U8> pending;
   takeUnsent(pending);
   Net::closeConnectionAfterSending(socket, pending.address(), pending.size());
}

// Empties the send queue and the file send into one block, in the order the peer should read them.
// With 10 bytes queued, 4 of them before the file, and 70 of 100 file bytes sent, the result is 40
// bytes: text 0 to 3, file 70 to 99, text 4 to 9.
void TCPObject::takeUnsent(Vector<U8>& bytes)
{
   const U32 queued = mSendQueue.size();
   Vector<U8> text;
   text.setSize(queued);
   mSendQueue.peek(text.address(), queued);
   mSendQueue.consume(queued);
   // Text queued before a file being sent goes first, then the rest of the file, then the text
   // queued after it.
   const FileObject* file = mSendingFile ? static_cast<FileObject*>(mFile) : nullptr;
   // The comparison comes before the subtraction because the values are unsigned: a file that is
   // now shorter than what was sent gives 0 instead of a huge count.
   const U32 fileRest = file && mFileBytesSent < file->bufferSize() ? file->bufferSize() - mFileBytesSent : 0;
   const U32 before = mSendingFile && mQueuedBeforeFile < queued ? mQueuedBeforeFile : queued;
   bytes.setSize(queued + fileRest);
   if (before > 0)
      std::memcpy(bytes.address(), text.address(), before);
   if (fileRest > 0)
      std::memcpy(bytes.address() + before, file->buffer() + mFileBytesSent, fileRest);
   if (queued > before)
      std::memcpy(bytes.address() + before + fileRest, text.address() + before, queued - before);
   mQueuedBeforeFile = 0;
   mSendingFile = false;
   mFile = nullptr;
}

void TCPObject::listen(U16 port)
{
   if (mSocket.isValid())
      disconnect();
   mState = Listening;
   mDumpActive = false;
   // The listener binds the address of "$pref::Net::BindAddress" (any address when it is unset).
   setSocket(Net::listenOnPort(port, NetAddress::IPv4));
}

void TCPObject::send(const U8* bytes, U32 count)
{
   // The bytes always go through the queue, which keeps them behind earlier text. One call sends
   // at most one piece; the rest waits for later calls of send or pumpAll.
   mSendQueue.append(bytes, count);
   pumpSend();
}

bool TCPObject::sendFile(FileObject* file, U32 offset)
{
   // An empty file is refused too, since offset 0 is already at its end. A refused call leaves the
   // current send state untouched.
   if (!file || offset >= file->bufferSize())
      return false;
   mFile = file;
   // Kept apart from the file pointer so that the cancel and finish callbacks can still name the
   // file once the pointer is cleared or its object is gone.
   mFileId = file->getId();
   mFileBytesSent = offset;
   mSendingFile = true;
   // Marks the file's place in the stream: what is queued now goes out before it, what is queued
   // later waits until the file is done.
   mQueuedBeforeFile = mSendQueue.size();
   pumpSend();
   return true;
}

// --- callbacks ----------------------------------------------------------------------------------------

void TCPObject::onConnectionRequest(const char* address, const char* id)
{
   // The host's slot wins over the script method. The script method is called only for a
   // registered object.
   if (cbTCPObject_onConnectionRequest)
      cbTCPObject_onConnectionRequest(this, address, id);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onConnectionRequest", address, id);
}

void TCPObject::onLine(const char* line)
{
   if (cbTCPObject_onLine)
      cbTCPObject_onLine(this, line);
   else if (isProperlyAdded())
      Con::executeMethod1(this, "onLine", line);
}

// Builds the callbacks without arguments; the method's own name, turned into a string, is the
// script method's name.
#define TCP_PLAIN_CALLBACK(name)                                                                             \
   void TCPObject::name()                                                                                    \
   {                                                                                                         \
      if (cbTCPObject_##name)                                                                                \
         cbTCPObject_##name(this);                                                                           \
      else if (isProperlyAdded())                                                                            \
         Con::executeMethod0(this, #name);                                                                   \
   }
TCP_PLAIN_CALLBACK(onDNSResolved)
TCP_PLAIN_CALLBACK(onDNSFailed)
TCP_PLAIN_CALLBACK(onConnected)
TCP_PLAIN_CALLBACK(onConnectFailed)
TCP_PLAIN_CALLBACK(onDisconnect)
#undef TCP_PLAIN_CALLBACK

// --- socket events ------------------------------------------------------------------------------------

void TCPObject::handleDNSResolved()
{
   mState = NameResolved;
   onDNSResolved();
}

void TCPObject::handleDNSFailed()
{
   mState = NotConnected;
   onDNSFailed();
}

void TCPObject::handleConnected()
{
   mState = Connected;
   // Cleared before the callback, so a dump that onConnected sets up stays active and the first
   // bytes received go into it.
   mDumpActive = false;
   onConnected();
}

void TCPObject::handleConnectFailed()
{
   mState = NotConnected;
   onConnectFailed();
}

void TCPObject::handleConnectionRequest(const NetAddress& address, NetSocket newSocket)
{
   char addressText[256];
   NetAddress::toDisplayString(address, addressText);
   char idText[16];
   std::snprintf(idText, sizeof(idText), "%d", newSocket.getHandle());
   onConnectionRequest(addressText, idText);
}

void TCPObject::handleDisconnected()
{
   // Text that came without a line end is delivered before onDisconnect, so the script does not
   // lose the last line. That callback may delete the object, hence the check after it.
   if (const char* last = mLineSplitter.finishPartial())
   {
      SimObjectPtr<TCPObject> alive(this);
      deliverLine(last);
      if (!alive)
         return;
   }
   mState = NotConnected;
   onDisconnect();
}

// --- received bytes -----------------------------------------------------------------------------------

U32 TCPObject::consumeReceived(const U8* bytes, U32 count)
{
   if (mDumpActive)
   {
      const U32 used = consumeDumpBytes(bytes, count);
      // The order of the test matters: when bytes were taken, a dump callback may have deleted
      // this object, and then no member may be read. With none taken and the dump switched off,
      // the same bytes are treated as line text.
      if (used > 0 || mDumpActive)
         return used;
   }
   return splitLine(bytes, count);
}

U32 TCPObject::splitLine(const U8* bytes, U32 count)
{
   // The cap is read again for each step, so a changed preference applies at once. With a cap of
   // 4, the bytes "abcdef" and a line feed give the lines "abcd" and "ef".
   const U32 used = mLineSplitter.take(bytes, count, TCPLineSplitter::maxLineLengthFromPrefs());
   if (mLineSplitter.hasLine())
      deliverLine(mLineSplitter.line());
   return used;
}

void TCPObject::deliverLine(const char* line)
{
   onLine(line);
}

// --- dumps --------------------------------------------------------------------------------------------

void TCPObject::setDumpFile(const char* idText, U32 count)
{
   // Text that does not start with a number gives 0, which ends the current dump like an explicit
   // 0.
   const SimObjectId id = SimObjectId(std::strtoul(idText, nullptr, 10));
   if (id == 0)
   {
      endDump();
      mDumpRemaining = 0;
      return;
   }
   SimObject* target = Sim::objectById(id);
   if (target)
      beginDump(target, count);
}

void TCPObject::setCompressedDumpFile(const char* idText, U32 count, U32 inflatedSize)
{
   setDumpFile(idText, count);
   if (!mDumpActive)
      return;
   mDumpInflatedSize = inflatedSize;
   // Created after setDumpFile, which by way of endDump deletes an older buffer. It collects the
   // compressed bytes, and nothing reaches the file until the last of the count has arrived.
   mDumpBuffer = new MemStream(count, nullptr, true, true);
}

void TCPObject::beginDump(SimObject* target, U32 count)
{
   // Has to come first, as it clears the target and the active flag that are set below. A target
   // that is no FileObject becomes null and leaves the dump inactive.
   endDump();
   mDumpTarget = dynamic_cast<FileObject*>(target);
   mDumpRemaining = count;
   mDumpActive = !mDumpTarget.isNull();
}

void TCPObject::endDump()
{
   mDumpTarget = nullptr;
   delete mDumpBuffer;
   mDumpBuffer = nullptr;
   mDumpActive = false;
}

U32 TCPObject::consumeDumpBytes(const U8* bytes, U32 count)
{
   // Returning 0 with the dump inactive makes consumeReceived pass the bytes to the line splitter.
   // A dump started with a count of 0 ends here, without onDumpDone.
   if (mDumpTarget.isNull() || mDumpRemaining == 0)
   {
      mDumpActive = false;
      return 0;
   }
   // With 300 bytes remaining and 1000 received, 300 go to the dump; the loop in onReceived offers
   // the other 700 again, normally as lines.
   const U32 taken = count < mDumpRemaining ? count : mDumpRemaining;
   writeDumpBytes(bytes, taken);
   return taken;
}

void TCPObject::writeDumpBytes(const U8* bytes, U32 count)
{
   if (mDumpBuffer)
      mDumpBuffer->writeBytes(count, bytes);
   else
      mDumpTarget->writeBytes(count, bytes);
   mDumpRemaining -= count;
   if (mDumpRemaining > 0)
   {
      char remaining[16];
      Con::executeMethod1(this, "onDumpProcess", decimal(mDumpRemaining, remaining));
      return;
   }
   // Inflating needs both the buffer and the target, which endDump releases. endDump in turn
   // precedes the callback, so that onDumpDone can start the next dump without having it cleared.
   if (mDumpBuffer)
      inflateDumpIntoFile(mDumpTarget);
   endDump();
   Con::executeMethod0(this, "onDumpDone");
}

void TCPObject::inflateDumpIntoFile(FileObject* file)
{
   // Writing left the position at the end of the buffer, and the inflater reads from the current
   // one.
   mDumpBuffer->seek(0);
   ZipSubRStream inflater;
   inflater.attachStream(mDumpBuffer);
   inflater.setUncompressedSize(mDumpInflatedSize);
   U8 piece[InflatePieceSize];
   for (U32 moved = 0; moved < mDumpInflatedSize;)
   {
      // An inflated size of 10000 is read as 4096, 4096 and 1808 bytes.
      const U32 want =
          mDumpInflatedSize - moved < InflatePieceSize ? mDumpInflatedSize - moved : InflatePieceSize;
      // Stops on data that is broken or shorter than announced, where the loop would otherwise
      // never reach its count. Pieces written before that stay in the file.
      if (!inflater.readBytes(want, piece) || inflater.lastBytesRead() == 0)
         break;
      file->writeBytes(inflater.lastBytesRead(), piece);
      moved += inflater.lastBytesRead();
   }
   inflater.detachStream();
}

// --- sending ------------------------------------------------------------------------------------------

void TCPObject::pumpSend()
{
   // The file's turn comes once the text queued ahead of it is gone; until then, and when no file
   // is being sent, the queue is served.
   if (mSendingFile && mQueuedBeforeFile == 0)
      pumpFile();
   else
      pumpQueue();
}

void TCPObject::pumpFile()
{
   FileObject* file = mFile;
   if (!file)
   {
      // The file object was deleted during the send.
      cancelSendFile();
      return;
   }
   const U32 size = file->bufferSize();
   if (mFileBytesSent < size)
   {
      const U32 remaining = size - mFileBytesSent;
      const U32 piece = remaining < FilePieceSize ? remaining : FilePieceSize;
      S32 sent = 0;
      // On an error the position stays put, so the next pump tries the same piece again.
      if (NetSocket::sendData(mSocket, file->buffer() + mFileBytesSent, S32(piece), &sent) != Net::NoError)
         return;
      mFileBytesSent += U32(sent);
      char id[16], now[16], before[16], total[16];
      SimObjectPtr<TCPObject> alive(this);
      // The script gets the file's id, the bytes sent now, the bytes left before this piece, and
      // the file's size. If 2000 of 5000 bytes were out and 1000 more are accepted, the numbers
      // are 1000, 3000 and 5000.
      Con::executeMethod4(this, "onSendFileData", decimal(mFileId, id), decimal(U32(sent), now),
                          decimal(remaining, before), decimal(size, total));
      if (!alive)
         return;
   }
   // The flag is tested again because the callback may have disconnected, which ends the file
   // send. It is cleared before onSendFileFinished, so that callback can start another file.
   if (mSendingFile && mFileBytesSent >= size)
   {
      mSendingFile = false;
      mFile = nullptr;
      char id[16];
      Con::executeMethod1(this, "onSendFileFinished", decimal(mFileId, id));
   }
}

void TCPObject::pumpQueue()
{
   U32 limit = SendPieceSize;
   // Stops the piece at the file's place in the stream: with 500 bytes queued, 100 of them before
   // the file, at most 100 are sent now.
   if (mSendingFile && mQueuedBeforeFile < limit)
      limit = mQueuedBeforeFile;
   U8 piece[SendPieceSize];
   const U32 count = mSendQueue.peek(piece, limit);
   if (count == 0)
      return;
   S32 sent = 0;
   if (NetSocket::sendData(mSocket, piece, S32(count), &sent) != Net::NoError)
      return;
   // The bytes were only peeked at, so they leave the queue once the socket has accepted them;
   // after an error or a partial send the rest is still there for the next pump.
   mSendQueue.consume(U32(sent));
   if (mSendingFile)
      mQueuedBeforeFile -= U32(sent);
}

void TCPObject::cancelSendFile()
{
   if (!mSendingFile)
      return;
   // State is cleared before the callback, so the script may start a new send from it.
   mSendingFile = false;
   mFile = nullptr;
   char id[16];
   Con::executeMethod1(this, "onSendFileCancelled", decimal(mFileId, id));
}

// --- console methods and exports ----------------------------------------------------------------------

DefineSimMethod(TCPObject, connect, void, (const char* address), , 3, 3, "")
{
   object->connectTo(address);
}

DefineSimMethod(TCPObject, disconnect, void, (), , 0, 0, "")
{
   object->disconnect();
}

DefineSimMethod(TCPObject, listen, void, (U32 port), , 3, 3, "")
{
   object->listen(U16(port));
}

DefineSimMethod(TCPObject, send, void, (const char* data), , 3, 3, "")
{
   // The text ends at its first zero byte, which is not sent, and no line end is added.
   object->send(reinterpret_cast<const U8*>(data), U32(std::strlen(data)));
}

DefineSimConsoleMethod(TCPObject, sendFile, bool, (const char* fileObject, U32 offset), (0), 3, 4, "")
{
   return object->sendFile(Sim::lookupObjectOf<FileObject>(fileObject), offset);
}

DefineSimConsoleMethod(TCPObject, setDumpFile, void, (const char* fileObject, U32 count), , 4, 4, "")
{
   object->setDumpFile(fileObject, count);
}

DefineSimConsoleMethod(TCPObject, setCompressedDumpFile, void,
                       (const char* fileObject, U32 count, U32 inflatedSize), , 5, 5, "")
{
   object->setCompressedDumpFile(fileObject, count, inflatedSize);
}
