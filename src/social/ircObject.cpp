#include "social/ircObject.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simEvents.h"
#include "console/simSet.h"
#include "core/util/consoleSeam.h"
#include "core/util/vector.h"
#include "platform/threads/semaphore.h"
#include "platform/threads/thread.h"
#include "platform/threads/threadPool.h"
#include "platform/timeSource.h"

#include <cstdlib>

IMPLEMENT_CONOBJECT(IRCConnectInfo);
IMPLEMENT_CONOBJECT(IRCObject);
SIM_REF_TYPE(IRCConnectInfo);
SIM_REF_TYPE(IRCObject);
DefineSimCreateExport(IRCConnectInfo);
DefineSimCreateExport(IRCObject);

/// An IRC object's connection callback with its connect gate: held from the start of a connect
/// step until the step has connected or failed.
class ConnectStepCallback : public tiCore::IRCCallback
{
public:
   using IRCCallback::IRCCallback;

   /// Takes the gate, waiting for a step in flight (at most 'timeout' milliseconds); answers the new
   /// step's number, or 0 on time-out.
   U32 beginStep(S32 timeout)
   {
      if (!acquireGate(timeout))
         return 0;
      U32 step = mLastStep.fetch_add(1) + 1;
      if (step == 0)
         step = mLastStep.fetch_add(1) + 1;
      mOpenStep.store(step);
      return step;
   }

   /// Ends the given step once; a step ended before (or a later one) is left alone. A step that made
   /// no connection detaches the connection info.
   void settleStep(U32 step, bool connected)
   {
      U32 expected = step;
      if (step && mOpenStep.compare_exchange_strong(expected, 0))
         finish(connected);
   }

   /// Waits until no step is in flight; false when 'timeout' ran out first.
   bool waitForStep(S32 timeout)
   {
      if (!acquireGate(timeout))
         return false;
      mGate.release();
      return true;
   }

   void onConnect(tiNet::Connection* connection) override
   {
      settleOpenStep(true);
      IRCCallback::onConnect(connection);
   }

   void onConnectFailed() override
   {
      // On a connect thread the failure is raised before the gate opens: its handler detaches the
      // connection info, which must not be the info of a connect the main thread begins once the
      // gate is open. On the main thread (no pool) the script's handler may connect again at once,
      // so the step ends first.
      if (isMainThread())
      {
         settleOpenStep(false);
         IRCCallback::onConnectFailed();
         return;
      }
      IRCCallback::onConnectFailed();
      settleOpenStep(false);
   }

private:
   /// Takes the gate within 'timeout' milliseconds. A connect thread raising a failure holds the
   /// gate while its script handlers run on the main thread, so a main thread waiting here runs
   /// the script calls other threads wait on; waiting on the gate alone would hold both threads
   /// until the time-out.
   bool acquireGate(S32 timeout)
   {
      if (!isMainThread())
         return mGate.acquire(true, timeout);
      const U32 deadline = Platform::timeSource().tickMilliseconds() + U32(timeout);
      for (;;)
      {
         Sim::runCrossThreadCalls();
         S32 remaining = S32(deadline - Platform::timeSource().tickMilliseconds());
         if (remaining <= 0)
            return mGate.acquire(false);
         if (mGate.acquire(true, remaining < CrossThreadPollMilliseconds ? remaining : CrossThreadPollMilliseconds))
            return true;
      }
   }

   /// How long a main thread waits on the gate between looks for script calls to run.
   static const S32 CrossThreadPollMilliseconds = 5;

   /// Ends the step in flight, which is the one the connection reports on.
   void settleOpenStep(bool connected)
   {
      if (mOpenStep.exchange(0))
         finish(connected);
   }

   void finish(bool connected)
   {
      if (!connected)
         server()->detachInfo();
      mGate.release();
   }

   CountingSemaphore mGate{1};
   /// The step in flight, 0 when none. The connect item ends its own step by number: once the
   /// connection has reported, the gate is open and a new step may have begun, which it must not end.
   std::atomic<U32> mOpenStep{0};
   std::atomic<U32> mLastStep{0};
};

namespace
{
/// Objects that have started a connect step; an object leaves only in its onRemove.
Vector<IRCObject*> gPendingConnects;

class IRCObjectConnectItem : public ThreadPool::WorkItem
{
public:
   // The name gets text of its own: the item ends on the worker while the caller's copy ends on
   // the main thread.
   IRCObjectConnectItem(ConnectStepCallback* callback, U32 step, U16 port, const String& serverName)
       : mCallback(callback), mStep(step), mPort(port), mServerName(serverName.chars(), serverName.byteLength())
   {
   }

   void performWork() override
   {
      tiNet::SocketManager::connect(mServerName.chars(), mPort, mCallback.ptr());
      // Without a read thread nothing was reported: the step ends here.
      mCallback->settleStep(mStep, false);
   }

private:
   ThreadSafeRef<ConnectStepCallback> mCallback;
   U32 mStep;
   U16 mPort;
   String mServerName;
};

void queueConnect(IRCObjectConnectItem* item)
{
   if (ThreadPool* pool = ThreadPool::globalPool())
      pool->queueWorkItem(item);
   else
   {
      ThreadSafeRef<ThreadPool::WorkItem> reference(item);
      item->performWork();
   }
}
} // namespace

// --- IRCConnectInfo -------------------------------------------------------------------------------------

IRCConnectInfo::IRCConnectInfo() : serverName(""), nickname(""), username(""), userInfo("") {}

void IRCConnectInfo::initPersistFields()
{
   REGISTER_FIELDS_ONCE(IRCConnectInfo);
   beginFieldGroup("Server");
   registerField("serverName", TypeString, Offset(serverName, IRCConnectInfo),
                 "Address of server to connect to");
   registerField("port", TypeS32, Offset(port, IRCConnectInfo), "Port on server to connect to");
   endFieldGroup("Server");
   beginFieldGroup("IRC");
   registerField("nickname", TypeCaseString, Offset(nickname, IRCConnectInfo));
   registerField("username", TypeCaseString, Offset(username, IRCConnectInfo));
   registerField("userInfo", TypeCaseString, Offset(userInfo, IRCConnectInfo));
   endFieldGroup("IRC");
   Parent::initPersistFields();
}

// --- IRCObject ------------------------------------------------------------------------------------------

IRCObject::IRCObject() = default;
IRCObject::~IRCObject() = default;

bool IRCObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mServer = new tiCore::Server();
   mServer->ownerId.store(getId());
   mCallback = new ConnectStepCallback(mServer.ptr());
   Sim::getIRCObjectGroup()->addObject(this);
   return true;
}

void IRCObject::connect(IRCConnectInfo* info)
{
   if (mServer.isNull())
      return;
   // A step in flight may be a connect to a host that never answers; the main thread waits for it
   // no longer than onRemove does.
   const U32 step = mCallback->beginStep(ConnectWaitMilliseconds);
   if (!step)
   {
      Con::errorPrintf("IRCObject::connect - an earlier connect is still under way; this connect is dropped");
      return;
   }
   tiCore::ConnectDetails details;
   details.infoId = info->getId();
   details.serverName = info->serverName;
   details.nickname = info->nickname;
   details.username = info->username;
   details.userInfo = info->userInfo;
   mServer->attachInfo(details);
   if (!gPendingConnects.contains(this))
      gPendingConnects.push_back(this);
   queueConnect(new IRCObjectConnectItem(mCallback.ptr(), step, U16(info->port), details.serverName));
}

void IRCObject::onRemove()
{
   mServer->ownerId.store(0);
   // From here on a connect that ends late closes its socket and reports nothing.
   mCallback->detach();
   if (gPendingConnects.remove(this) && !mCallback->waitForStep(ConnectWaitMilliseconds))
      Con::normalPrintf("Fed up waiting!");
   mServer->releaseConnection();
   mCallback = nullptr;
   mServer = nullptr;
   Parent::onRemove();
}

// --- console methods ------------------------------------------------------------------------------------

namespace
{
const char* textOf(const String& text)
{
   return Con::cstringToReturnBuffer(text.chars());
}
} // namespace

DefineSimConsoleMethod(IRCObject, Connect, void, (const char* infoId), , 3, 3, "")
{
   SimObject* found = Sim::objectById(SimObjectId(std::strtoul(infoId, nullptr, 10)));
   if (IRCConnectInfo* info = dynamic_cast<IRCConnectInfo*>(found))
      object->connect(info);
}

DefineSimConsoleMethod(IRCObject, Disconnect, void, (), , 2, 2, "")
{
   if (tiCore::Server* server = object->server())
      server->closeConnection();
}

DefineSimConsoleMethod(IRCObject, ExecuteSlashCommand, bool, (const char* text), , 3, 3, "")
{
   tiCore::Server* server = object->server();
   return server && server->executeSlashCommand(text);
}

DefineSimConsoleMethod(IRCObject, GetCapabInt, S32, (const char* name), , 3, 3, "")
{
   tiCore::Server* server = object->server();
   return server ? server->getISupportInt(name) : 0;
}

DefineSimConsoleMethod(IRCObject, GetCapabStr, const char*, (const char* name), , 3, 3, "")
{
   tiCore::Server* server = object->server();
   return server ? textOf(server->getISupport(name)) : "";
}

DefineSimConsoleMethod(IRCObject, GetConnInfo, S32, (), , 2, 2, "")
{
   tiCore::Server* server = object->server();
   return server && server->hasAttachedInfo() ? S32(object->getId()) : 0;
}

#define IRC_TEXT_GETTER(method, getter)                                                                      \
   DefineSimConsoleMethod(IRCObject, method, const char*, (), , 2, 2, "")                                    \
   {                                                                                                         \
      tiCore::Server* server = object->server();                                                             \
      return server ? textOf(server->getter()) : "";                                                         \
   }

#define IRC_TEXT_SETTER(method, setter)                                                                      \
   DefineSimConsoleMethod(IRCObject, method, void, (const char* text), , 3, 3, "")                           \
   {                                                                                                         \
      if (tiCore::Server* server = object->server())                                                         \
         server->setter(text);                                                                               \
   }

IRC_TEXT_GETTER(GetIRCdName, getIRCdName)
IRC_TEXT_GETTER(GetNetworkName, getNetworkName)
IRC_TEXT_GETTER(GetNickname, getNickname)
IRC_TEXT_GETTER(GetServerAddr, getServerAddr)
IRC_TEXT_GETTER(GetServerName, getName)
IRC_TEXT_SETTER(SetIRCdName, setIRCdName)
IRC_TEXT_SETTER(SetNetworkName, setNetworkName)
IRC_TEXT_SETTER(SetServerName, setName)
#undef IRC_TEXT_GETTER
#undef IRC_TEXT_SETTER

DefineSimConsoleMethod(IRCObject, ISPendingConnect, bool, (), , 2, 2, "")
{
   tiCore::Server* server = object->server();
   return server && !server->isConnected() && server->hasAttachedInfo();
}

DefineSimConsoleMethod(IRCObject, IsCapable, bool, (const char* name), , 3, 3, "")
{
   tiCore::Server* server = object->server();
   return server && server->hasISupport(name);
}

DefineSimConsoleMethod(IRCObject, IsConnected, bool, (), , 2, 2, "")
{
   tiCore::Server* server = object->server();
   return server && server->isConnected();
}

DefineSimConsoleMethod(IRCObject, SendCTCPReply, void,
                       (const char* target, const char* type, const char* text), (nullptr), 4, 5, "")
{
   if (tiCore::Server* server = object->server())
      text ? server->sendCTCPReply(target, type, "%s", text) : server->sendCTCPReply(target, type, nullptr);
}

DefineSimConsoleMethod(IRCObject, SendCTCPRequest, void,
                       (const char* target, const char* type, const char* text), (nullptr), 4, 5, "")
{
   if (tiCore::Server* server = object->server())
      text ? server->sendCTCPRequest(target, type, "%s", text)
           : server->sendCTCPRequest(target, type, nullptr);
}

DefineSimConsoleMethod(IRCObject, SendRaw, void, (const char* line), , 3, 3, "")
{
   if (tiCore::Server* server = object->server())
      server->sendLine("%s", line);
}
