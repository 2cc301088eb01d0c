#pragma once

// GhostTestObject: the replicated class of the ghosting tests (ghostTestCommands.cpp has the
// script faces). Its state is a tag and two numbers; 'a' (with the tag) travels under state bit 1
// and 'b' under bit 2, so that partial updates and their resends can be seen.

#include "sim/netObject.h"

#include <string>

class GhostTestObject : public NetObject
{
   typedef NetObject Parent;

public:
   DECLARE_CONOBJECT(GhostTestObject);

   enum : U32
   {
      ABit = 1,
      BBit = 2,
   };

   GhostTestObject();
   ~GhostTestObject() override;
   static void initPersistFields();
   /// Refuses to register while 'failingRegistrations' is above 0 (counting it down), as an object
   /// that misses files would.
   bool onAdd() override;

   static S32 failingRegistrations;
   /// Whether the last refused registration ran after a download batch.
   static bool lastRefusalAfterDownload;

   /// The change of a round: 'a' always, 'b' of every third object.
   void change(S32 round);
   S32 tag() const { return mTag; }
   S32 a() const { return mA; }
   S32 b() const { return mB; }
   void setState(S32 tag, S32 a, S32 b)
   {
      mTag = tag;
      mA = a;
      mB = b;
   }

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   /// "<count> <digest>" of the registered ghosts (true) or server objects (false), in tag order.
   static std::string digest(bool ghosts);

private:
   S32 mTag = 0;
   S32 mA = 0;
   S32 mB = 0;
};
