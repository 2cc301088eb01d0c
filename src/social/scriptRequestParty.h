#pragma once

// ScriptRequestParty: the script object of web requests. Scripts set its fields, call get or post,
// and receive "onRequestProgress" and "onRequestResponse" (or a callback they name) on the main
// thread. The transfers run on pool workers; their callbacks become sim events that carry the
// object's id rather than a pointer, so an object deleted during a transfer never hears from it.

#include "console/simObject.h"
#include "social/requestParty.h"

class RequestPartyBuffer;

class ScriptRequestParty : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(ScriptRequestParty);

   /// A request made and not yet answered.
   struct PendingRequest
   {
      U32 id;
      /// The buffer the request writes into; null when it had none or the buffer was busy.
      SimObjectPtr<RequestPartyBuffer> buffer;
      StringTableEntry callbackName;
   };

   ScriptRequestParty();
   ~ScriptRequestParty() override;
   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;

   /// A GET of the url with the parameters object's pairs as its query and the headers object's
   /// pairs as extra headers (either may be null); answers the request id.
   U32 doRequestGet(const char* url, SimObject* parameters, SimObject* headers, const char* callbackName);
   /// A POST with the form builder's body (null: an empty one); answers the request id, or -1 when
   /// a file-content body cannot be opened.
   S32 doRequestPost(const char* url, SimObject* formBuilder, SimObject* headers, const char* callbackName);

   RequestParty* party() const { return mParty.ptr(); }
   void setResponseBuffer(RequestPartyBuffer* buffer) { mResponseBuffer = buffer; }
   /// The buffer of the pending request with that id; null when none or the buffer is gone.
   RequestPartyBuffer* getResponseBuffer(U32 requestId) const;

   /// Calls "onRequestProgress" (main thread).
   void onRequestProgress(U32 requestId, F64 downloadTotal, F64 downloadNow, F64 uploadTotal, F64 uploadNow);
   /// Parses the request's buffer, calls the named callback ("onRequestResponse" when the name is
   /// empty) and forgets the request (main thread).
   void onRequestResponse(U32 requestId, S32 responseCode, StringTableEntry callbackName);

private:
   /// Copies the fields into the core and prepares the response buffer; answers the record for
   /// the request about to be made.
   PendingRequest* prepareRequest(const char* callbackName);
   S32 findPending(U32 requestId) const;
   void removePending(U32 index);

   ThreadSafeRef<RequestParty> mParty;
   Vector<PendingRequest*> mPending;
   SimObjectPtr<RequestPartyBuffer> mResponseBuffer;
   StringTableEntry mBaseURI = nullptr;
   StringTableEntry mRequestFormat = nullptr;
   StringTableEntry mResponseFormat = nullptr;
   bool mFollowRedirect = true;
};

ENGINE_EXPORT_FULL_DOCS(ScriptRequestParty);
