/*
 * Lets scripts start web requests and brings the answers back to them as sim events. A get or post
 * empties and locks the response buffer, copies the script's settings into the party, starts the
 * transfer and notes it in mPending under its id. The worker's callbacks only queue events, which
 * find the owner by id when they fire and call the script through it. The lock on the buffer's
 * streams travels with the response event, which releases it. The pending entry stays until the
 * script's callback has returned, so the callback can still ask for its buffer.
 */
#include "social/scriptRequestParty.h"

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "console/simObjectTypes.h"
#include "core/stream/fileStream.h"
#include "platform/platformTime.h"
#include "social/requestEnumerators.h"
#include "social/requestFormBuilder.h"
#include "social/requestPartyBuffer.h"
#include "social/requestPartyWorkItem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

IMPLEMENT_CONOBJECT(ScriptRequestParty);
SIM_REF_TYPE(ScriptRequestParty);
DefineSimCreateExport(ScriptRequestParty);

namespace
{
/// The target of every request event: an object that is never registered nor deleted, so that a
/// worker never holds a pointer to an object the main thread may delete. The events name their
/// ScriptRequestParty by id and find it (or not) when they fire.
SimObject* gEventTarget = nullptr;

// Null when the object is gone or the id belongs to an object of another class; the events then
// drop their report.
ScriptRequestParty* findOwner(SimObjectId id)
{
   return dynamic_cast<ScriptRequestParty*>(Sim::objectById(id));
}

// Carries the numbers of one progress report by value, because the work item may be gone by the
// time the event fires.
class ScriptRequestPartyProgressEvent : public SimEvent
{
public:
   ScriptRequestPartyProgressEvent(SimObjectId owner, U32 requestId, F64 downloadTotal, F64 downloadNow,
                                   F64 uploadTotal, F64 uploadNow)
       : mOwner(owner), mRequestId(requestId), mDownloadTotal(downloadTotal), mDownloadNow(downloadNow),
         mUploadTotal(uploadTotal), mUploadNow(uploadNow)
   {
   }
   void fire(SimObject*) override
   {
      if (ScriptRequestParty* owner = findOwner(mOwner))
         owner->onRequestProgress(mRequestId, mDownloadTotal, mDownloadNow, mUploadTotal, mUploadNow);
   }

private:
   SimObjectId mOwner;
   U32 mRequestId;
   F64 mDownloadTotal, mDownloadNow, mUploadTotal, mUploadNow;
};

/// Holds the streams the request locked, so that they are unlocked also when the event never
/// fires (its object was deleted, or the sim stopped).
class ScriptRequestPartyResponseEvent : public SimEvent
{
public:
   // The streams are null for a request that locked no buffer. Otherwise the event keeps its own
   // reference, so they outlive both the work item and the script's buffer.
   ScriptRequestPartyResponseEvent(SimObjectId owner, U32 requestId, S32 responseCode,
                                   StringTableEntry callbackName, RequestResponseStreams* lockedStreams)
       : mOwner(owner), mRequestId(requestId), mResponseCode(responseCode), mCallbackName(callbackName),
         mLockedStreams(lockedStreams)
   {
   }
   ~ScriptRequestPartyResponseEvent() override { unlockStreams(); }
   void fire(SimObject*) override
   {
      // Unlocked before the callback, which may lock the same buffer for its next request.
      unlockStreams();
      // A missing owner skips only the callback; the streams are already free for other requests.
      if (ScriptRequestParty* owner = findOwner(mOwner))
         owner->onRequestResponse(mRequestId, mResponseCode, mCallbackName);
   }

private:
   void unlockStreams()
   {
      if (!mLockedStreams.isNull())
         mLockedStreams->unlock();
      // Forgotten once unlocked, because the destructor calls this again after fire(). By then the
      // callback may have locked the same streams for a new request, and a second unlock would
      // take that lock away.
      mLockedStreams = nullptr;
   }

   SimObjectId mOwner;
   U32 mRequestId;
   S32 mResponseCode;
   StringTableEntry mCallbackName;
   ThreadSafeRef<RequestResponseStreams> mLockedStreams;
};

/// The callback data of a request is its owner's id, never a pointer the worker could follow.
SimObjectId ownerOf(void* data)
{
   // The pointer is only a number in disguise, packed the same way in prepareRequest(), and must
   // never be dereferenced.
   return SimObjectId(reinterpret_cast<uintptr_t>(data));
}

void queueForNextAdvance(SimEvent* event)
{
   // One past the target time, so the event waits for a later advance. gEventTarget exists by now:
   // onAdd() makes it before mParty, and without mParty no request starts.
   Sim::queueEvent(gEventTarget, event, Sim::targetTime() + 1);
}

void progressFromWorker(void* data, RequestPartyGetWorkItem*, U32 requestId, F64 downloadTotal,
                        F64 downloadNow, F64 uploadTotal, F64 uploadNow)
{
   queueForNextAdvance(new ScriptRequestPartyProgressEvent(ownerOf(data), requestId, downloadTotal,
                                                           downloadNow, uploadTotal, uploadNow));
}

void responseFromWorker(void* data, RequestPartyGetWorkItem* item, U32 requestId, S32 responseCode,
                        StringTableEntry callbackName)
{
   // This runs on the worker, so it touches neither the owner nor the script. The item's streams
   // are null when the request writes to no buffer.
   queueForNextAdvance(new ScriptRequestPartyResponseEvent(ownerOf(data), requestId, responseCode,
                                                           callbackName, item->responseStreams()));
}

const char* textOrEmpty(StringTableEntry text)
{
   return text ? text : "";
}

SimObject* objectFromIdText(const char* text)
{
   // Only decimal ids are understood: "12" looks up object 12, while a name is read as 0. Empty
   // text means no object and skips the look-up.
   return text[0] ? Sim::objectById(SimObjectId(std::strtoul(text, nullptr, 10))) : nullptr;
}
} // namespace

ScriptRequestParty::ScriptRequestParty()
{
   setClassName("");
   setForceLinkName(true);
}

// Frees the entries from the end, so that none has to be moved. Transfers still running are not
// stopped; their events find no owner later, but still unlock the streams.
ScriptRequestParty::~ScriptRequestParty()
{
   while (!mPending.empty())
      removePending(mPending.size() - 1);
}

void ScriptRequestParty::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ScriptRequestParty);
   Parent::initPersistFields();
   // prepareRequest() reads these fields anew for each request, so a change applies to the next
   // request and not to one already made.
   registerField("baseURI", TypeString, Offset(mBaseURI, ScriptRequestParty));
   registerField("requestFormat", TypeString, Offset(mRequestFormat, ScriptRequestParty));
   registerField("responseFormat", TypeString, Offset(mResponseFormat, ScriptRequestParty));
   registerField("followRedirect", TypeBool, Offset(mFollowRedirect, ScriptRequestParty));
}

bool ScriptRequestParty::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // One target serves the objects of this class together; the first one added makes it, and it is
   // kept when that object goes.
   if (!gEventTarget)
      gEventTarget = new SimObject();
   // The party exists only from here to onRemove(). Outside that time a get answers 0 and a post
   // -1.
   mParty = new RequestParty();
   return true;
}

void ScriptRequestParty::onRemove()
{
   mParty = nullptr;
   Parent::onRemove();
}

// --- requests
// -----------------------------------------------------------------------------------------------

ScriptRequestParty::PendingRequest* ScriptRequestParty::prepareRequest(const char* callbackName)
{
   // Emptied before it is locked, since reset() does nothing on a buffer in use. For the same
   // reason a buffer that another request is filling keeps its contents.
   RequestPartyBuffer* buffer = mResponseBuffer;
   if (buffer)
      buffer->reset();

   RequestParty* party = mParty.ptr();
   party->baseURI = textOrEmpty(mBaseURI);
   party->followRedirect = mFollowRedirect;
   party->requestFormat = mRequestFormat;
   party->responseFormat = mResponseFormat;
   // The id travels in place of a pointer to this object, which may be deleted before the transfer
   // ends.
   void* ownerId = reinterpret_cast<void*>(uintptr_t(getId()));
   party->progressCallback = &progressFromWorker;
   party->progressData = ownerId;
   party->responseCallback = &responseFromWorker;
   party->responseData = ownerId;
   // A busy buffer is not written by this request; only a request that locked the buffer unlocks
   // and parses it when it ends.
   party->responseStreams = buffer ? buffer->lock() : nullptr;

   // The id is filled in once the request is made. 0 matches no request until then, as ids start
   // at 1.
   PendingRequest* pending = new PendingRequest{0, nullptr, gInternTable->intern(callbackName)};
   // A request that found the buffer busy keeps a null here, so getResponseBuffer() answers
   // nothing for it and no headers are parsed at its end.
   if (!party->responseStreams.isNull())
      pending->buffer = buffer;
   return pending;
}

U32 ScriptRequestParty::doRequestGet(const char* url, SimObject* parameters, SimObject* headers,
                                     const char* callbackName)
{
   if (mParty.isNull())
      return 0;
   // Both enumerators are deleted when this method returns, so the request must have finished
   // reading them within get().
   std::unique_ptr<HTTEnumerator> parameterPairs(makeRequestEnumerator(parameters));
   std::unique_ptr<HTTEnumerator> headerPairs(makeRequestEnumerator(headers));
   PendingRequest* pending = prepareRequest(callbackName);
   pending->id = mParty->get(url, parameterPairs.get(), headerPairs.get(), pending->callbackName);
   // The worker may be running already, but the answer looks for this entry only when its event
   // fires in a later advance.
   mPending.push_back(pending);
   return pending->id;
}

S32 ScriptRequestParty::doRequestPost(const char* url, SimObject* formBuilder, SimObject* headers,
                                      const char* callbackName)
{
   if (mParty.isNull())
      return -1;
   // An object that is no RequestFormBuilder counts as no form, and the post goes on without
   // entries.
   RequestFormBuilder* builder = dynamic_cast<RequestFormBuilder*>(formBuilder);
   std::unique_ptr<HTTEnumerator> headerPairs(makeRequestEnumerator(headers));
   // From here the old response is gone even if the post fails: the failure branch gives back the
   // lock, not the contents.
   PendingRequest* pending = prepareRequest(callbackName);
   const S32 id =
       mParty->post(url, builder ? &builder->entries() : nullptr, headerPairs.get(), pending->callbackName);
   if (id < 0)
   {
      // No request was made, so nothing will unlock the buffer it locked.
      if (RequestPartyBuffer* buffer = pending->buffer)
         buffer->streams()->unlock();
      // It was not yet added to mPending, so nobody else would free it.
      delete pending;
      return id;
   }
   pending->id = U32(id);
   mPending.push_back(pending);
   return id;
}

// Answers null for an unknown id, for a request without a buffer of its own, and once the response
// callback has returned, because the entry is then removed. Scripts have to ask while the request
// runs or inside the callback.
RequestPartyBuffer* ScriptRequestParty::getResponseBuffer(U32 requestId) const
{
   const S32 index = findPending(requestId);
   return index >= 0 ? mPending[U32(index)]->buffer.get() : nullptr;
}

S32 ScriptRequestParty::findPending(U32 requestId) const
{
   for (U32 i = 0; i < mPending.size(); i++)
      if (mPending[i]->id == requestId)
         return S32(i);
   return -1;
}

void ScriptRequestParty::removePending(U32 index)
{
   // mPending holds plain pointers, so the entry is deleted first; after the erase the index would
   // mean another entry.
   delete mPending[index];
   mPending.erase(index);
}

// --- answers
// --------------------------------------------------------------------------------------------------

void ScriptRequestParty::onRequestProgress(U32 requestId, F64 downloadTotal, F64 downloadNow, F64 uploadTotal,
                                           F64 uploadNow)
{
   // An id has at most 10 digits. The amounts are printed with six significant digits, so 1234567
   // bytes reach the script as "1.23457e+06".
   char id[16], texts[4][32];
   std::snprintf(id, sizeof(id), "%u", requestId);
   const F64 amounts[4] = {downloadTotal, downloadNow, uploadTotal, uploadNow};
   for (U32 i = 0; i < 4; i++)
      std::snprintf(texts[i], sizeof(texts[i]), "%g", amounts[i]);
   Con::executeMethod5(this, "onRequestProgress", id, texts[0], texts[1], texts[2], texts[3]);
}

void ScriptRequestParty::onRequestResponse(U32 requestId, S32 responseCode, StringTableEntry callbackName)
{
   // The event has unlocked the streams before calling this, which parseHeaders() needs: on a
   // buffer in use it would only clear the table. Parsing comes before the callback so that the
   // script can read the headers there.
   const S32 index = findPending(requestId);
   if (index >= 0)
      if (RequestPartyBuffer* buffer = mPending[U32(index)]->buffer)
         buffer->parseHeaders();

   char id[16], code[16];
   std::snprintf(id, sizeof(id), "%u", requestId);
   std::snprintf(code, sizeof(code), "%u", U32(responseCode));
   // The callback may delete this object. The pointer turns null then, and no member may be
   // touched any more.
   SimObjectPtr<ScriptRequestParty> alive(this);
   // A request made without a callback name is answered through onRequestResponse. A failed
   // transfer arrives there with the code "0".
   Con::executeMethod2(this, callbackName && callbackName[0] ? callbackName : "onRequestResponse", id, code);
   if (!alive)
      return;
   // Searched again because the callback may have changed mPending, for example by starting
   // another request.
   const S32 after = findPending(requestId);
   if (after >= 0)
      removePending(U32(after));
}

// --- console methods and functions ------------------------------------------------------------------------

// clang-format off
DefineSimConsoleMethod(ScriptRequestParty, get, S32, ( const char* url, const char* parametersObjectId, const char* headersObjectId, const char* callbackName ), ( "", "", "" ), 3, 6, "")
{
   return S32(object->doRequestGet(url, objectFromIdText(parametersObjectId), objectFromIdText(headersObjectId),
                                   callbackName));
}

DefineSimConsoleMethod(ScriptRequestParty, post, S32, ( const char* url, const char* formBuilderId, const char* headersObjectId, const char* callbackName ), ( "", "", "" ), 3, 6, "")
{
   return object->doRequestPost(url, objectFromIdText(formBuilderId), objectFromIdText(headersObjectId),
                                callbackName);
}

DefineSimConsoleMethod(ScriptRequestParty, setHeader, void, ( const char* name, const char* value ), , 4, 4, "")
{
   // Before the object is registered there is no party, and the call has no effect.
   if (object->party())
      object->party()->setHeader(name, value);
}

DefineSimConsoleMethod(ScriptRequestParty, clearHeader, void, ( const char* name ), , 3, 3, "")
{
   if (object->party())
      object->party()->clearHeader(name);
}

DefineSimConsoleMethod(ScriptRequestParty, setResponseBuffer, void, ( const char* buffer ), , 3, 3, "")
{
   // Text that finds no RequestPartyBuffer leaves the present buffer in place.
   if (RequestPartyBuffer* found = Sim::lookupObjectOf<RequestPartyBuffer>(buffer))
      object->setResponseBuffer(found);
}

DefineSimConsoleMethod(ScriptRequestParty, getResponseBuffer, S32, ( U32 requestId ), , 3, 3, "")
{
   RequestPartyBuffer* buffer = object->getResponseBuffer(requestId);
   // 0 tells the script that there is no buffer for this request.
   return buffer ? S32(buffer->getId()) : 0;
}

DefineSimConsoleMethod(ScriptRequestParty, HTTPEscape, String, ( const char* text ), , 3, 3, "")
{
   // This and the three methods below work on the text alone; the object's settings play no part.
   return RequestParty::HTTPEscape(text);
}

DefineSimConsoleMethod(ScriptRequestParty, HTTPUnescape, String, ( const char* text ), , 3, 3, "")
{
   return RequestParty::HTTPUnescape(text);
}

DefineSimConsoleMethod(ScriptRequestParty, OAuthEscape, String, ( const char* text ), , 3, 3, "")
{
   return RequestParty::OAuthEscape(text);
}

DefineSimConsoleMethod(ScriptRequestParty, OAuthUnescape, String, ( const char* text ), , 3, 3, "")
{
   return RequestParty::OAuthUnescape(text);
}
// clang-format on

DefineConsoleFunction(getRequestFileSize, S32, (const char* path), , "")
{
   std::unique_ptr<FileStream> file(FileStream::openNew(path, Korvex::FS::File::Read));
   // A file that cannot be opened gives 0, the same as an empty one.
   return file ? S32(file->totalSize()) : 0;
}

DefineConsoleFunction(requestSystemTime, String, (), , "")
{
   // Handed over as unsigned text, so that a value above 2147483647 does not turn negative as it
   // would in an S32.
   return String::formatted("%u", Platform::getTime());
}
