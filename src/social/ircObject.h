#pragma once

// The script faces of the IRC client: IRCConnectInfo says where and as whom to connect, and
// IRCObject owns one IRC server record, makes its connection on a pool thread and offers methods
// to send, query and disconnect.
//
// A connect step runs on the "GLOBAL" pool. The object's shared connect state (its connection
// callback, which holds the server) outlives the object for as long as a step or the read thread
// still uses it, so a slow connect that ends after the object was deleted closes its socket and
// reports nothing. The step holds the object's connect gate only while it resolves and connects;
// it lets go before any event is raised, so a script handler that connects again (from
// "onFailConnect", say) never waits on a step that waits on the script.

#include "console/simObject.h"
#include "platform/threads/threadSafeRefCount.h"
#include "social/tiCore.h"

class ConnectStepCallback;

class IRCConnectInfo : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(IRCConnectInfo);
   static void initPersistFields();

   StringTableEntry serverName;
   S32 port = 6667;
   StringTableEntry nickname;
   StringTableEntry username;
   StringTableEntry userInfo;

   IRCConnectInfo();
};

class IRCObject : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(IRCObject);

   IRCObject();
   ~IRCObject() override;
   bool onAdd() override;
   void onRemove() override;

   /// Attaches the connection info and starts a connect step, after the one in flight ended; when
   /// that one is still running after ConnectWaitMilliseconds, this connect is dropped with an error.
   virtual void connect(IRCConnectInfo* info);

   /// The server record from onAdd to onRemove, else null.
   tiCore::Server* server() const { return mServer.ptr(); }

   /// How long connect and onRemove wait for a connect step in flight.
   static const S32 ConnectWaitMilliseconds = 60000;

private:
   ThreadSafeRef<ConnectStepCallback> mCallback;
   tiCore::ServerRef mServer;
};

ENGINE_EXPORT_FULL_DOCS(IRCConnectInfo);
ENGINE_EXPORT_FULL_DOCS(IRCObject);
