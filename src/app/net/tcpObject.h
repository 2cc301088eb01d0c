#pragma once

// TCPObject: the script object of one TCP connection. It connects to "host:port" or listens on a
// port, sends text, and reports what it receives line by line through "onLine". It can also divert
// a number of received bytes into a FileObject (optionally inflating them) and send a FileObject's
// contents in pieces with progress callbacks. The platform's network pass reports socket events
// through three signals; the objects share one subscription and a socket table routes each event
// to the object that owns the socket. Every registered TCPObject joins "TCPGroup", and once per
// main-loop pass each member sends some of what it has queued.

#include "app/net/tcpLineSplitter.h"
#include "app/net/tcpSendQueue.h"
#include "console/simObject.h"
#include "platform/platformNet.h"

class FileObject;
class MemStream;

class TCPObject : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(TCPObject);

   enum State
   {
      NotConnected = 0,
      NameResolved = 1,
      Connected = 2,
      Listening = 3,
   };

   /// Bytes of queued text one pump sends at most.
   static const U32 SendPieceSize = 4096;
   /// Bytes of a file one pump sends at most.
   static const U32 FilePieceSize = 32768;

   TCPObject();
   ~TCPObject() override;

   bool onAdd() override;
   /// No argument, or one: a socket id (decimal) the object takes over.
   bool processArguments(S32 argc, const char** argv) override;

   /// Lets every member of "TCPGroup" send some of its queued data.
   static void pumpAll();

   // --- what scripts do -------------------------------------------------------------------------------
   /// Starts a connection to "host:port"; an earlier connection of the object is closed first.
   void connectTo(const char* address);
   /// Leaves the object without a socket; no callback. What is queued, and the rest of a file
   /// being sent, still goes out before the connection closes (within ten seconds).
   void disconnect();
   void listen(U16 port);
   /// Queues the bytes (no terminator added) and sends what the socket takes.
   void send(const U8* bytes, U32 count);
   /// Sends the file's in-memory copy from 'offset' on, after the text queued so far; false for a
   /// missing file or an offset at or beyond its size.
   bool sendFile(FileObject* file, U32 offset);
   /// 'idText' is parsed as a decimal id: 0 cancels a dump; an id no object has changes nothing;
   /// otherwise the next 'count' received bytes go to that FileObject.
   void setDumpFile(const char* idText, U32 count);
   /// As setDumpFile; the bytes are raw deflate data that inflate to 'inflatedSize' bytes, and the
   /// file gets them inflated once all have arrived.
   void setCompressedDumpFile(const char* idText, U32 count, U32 inflatedSize);

   NetSocket getSocket() const { return mSocket; }
   U32 getState() const { return mState; }

   // --- callbacks: the host's callback when set, else the script method of a registered object --------
   virtual void onConnectionRequest(const char* address, const char* id);
   virtual void onLine(const char* line);
   virtual void onDNSResolved();
   virtual void onDNSFailed();
   virtual void onConnected();
   virtual void onConnectFailed();
   virtual void onDisconnect();

   // --- received bytes --------------------------------------------------------------------------------
   /// Takes bytes into the dump; answers how many.
   virtual U32 consumeDumpBytes(const U8* bytes, U32 count);
   /// Takes some of the received bytes (into the dump, or one line); answers how many.
   virtual U32 consumeReceived(const U8* bytes, U32 count);
   virtual void deliverLine(const char* line);

   // --- socket events ---------------------------------------------------------------------------------
   virtual void handleDNSResolved();
   virtual void handleDNSFailed();
   virtual void handleConnected();
   virtual void handleConnectFailed();
   virtual void handleConnectionRequest(const NetAddress& address, NetSocket newSocket);
   virtual void handleDisconnected();

   // --- sending ---------------------------------------------------------------------------------------
   /// Sends one piece of the file being sent, or of the queued text.
   virtual void pumpSend();
   virtual void cancelSendFile();

protected:
   /// One line's worth of bytes through the line splitter; answers how many were taken.
   U32 splitLine(const U8* bytes, U32 count);
   /// Moves the object to another socket's chain of the socket table.
   void setSocket(NetSocket socket);
   void setState(U32 state) { mState = state; }

private:
   static void onNotify(NetSocket socket, U32 kind);
   static void onAccepted(NetSocket listening, NetSocket newSocket, NetAddress address);
   static void onReceived(NetSocket socket, RawData data);
   static TCPObject* findOwner(NetSocket socket);
   static void attachDelegates();
   static void detachDelegates();

   void unlinkFromTable();
   /// Starts a dump into 'target' (a FileObject, else none) of 'count' bytes.
   void beginDump(SimObject* target, U32 count);
   void endDump();
   void writeDumpBytes(const U8* bytes, U32 count);
   void inflateDumpIntoFile(FileObject* file);
   /// Sends the next piece of the file being sent.
   void pumpFile();
   void pumpQueue();
   /// Moves everything not sent yet, in the order it would go out, into 'bytes', and ends a
   /// file send without a callback.
   void takeUnsent(Vector<U8>& bytes);

   NetSocket mSocket;
   /// Counts setSocket calls, so a callback that gave the object another socket is noticed even
   /// when the new handle has the old one's number.
   U32 mSocketChanges = 0;
   TCPObject* mNextInTable = nullptr;
   U32 mState = NotConnected;
   TCPLineSplitter mLineSplitter;

   SimObjectPtr<FileObject> mDumpTarget;
   MemStream* mDumpBuffer = nullptr;
   U32 mDumpInflatedSize = 0;
   U32 mDumpRemaining = 0;
   bool mDumpActive = false;

   bool mSendingFile = false;
   U32 mFileBytesSent = 0;
   SimObjectPtr<FileObject> mFile;
   /// The file's id, for the cancel callback after the file object is gone.
   SimObjectId mFileId = 0;
   TCPSendQueue mSendQueue;
   U32 mQueuedBeforeFile = 0;
};
