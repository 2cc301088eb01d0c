#pragma once

// The events a game server sends its clients outside the ghosting of objects (server to client
// only, ordered):
//
//    SimDataBlockEvent    1 present [10 id - 3, datablock class id, 10 index, 11 total, the
//                         datablock's packData]; present only while the client lacks the
//                         datablock's current version
//    SetMissionCRCEvent   32 mission checksum
//    Sim2DAudioEvent      10 profile id - 3
//    Sim3DAudioEvent      10 profile id - 3, 1 oriented [3 x 8 signed rotation quaternion x, y, z,
//                         1 w negative], packed position (scale 0.5, from the reference point);
//                         oriented when the profile's description has a cone
//
// A datablock event that arrives builds or reuses the client's datablock of that id and hands it to
// the connection's load queue; only a SimDataBlock may take the id (any other object there is an
// invalid packet). Delivered datablock events keep the download going, 16 in flight at most.

#include "math/mMatrix.h"
#include "sim/netEvent.h"

class SFXProfile;
class SimDataBlock;

class SimDataBlockEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(SimDataBlockEvent);

   /// Events in flight at once during a download.
   static const U32 Window = 16;

   SimDataBlockEvent(SimDataBlock* data = nullptr, U32 index = 0, U32 total = 0, U32 missionSequence = 0);
   ~SimDataBlockEvent() override;

   void writeForDemo(NetConnection* connection, BitStream* stream) override;
   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void applyOnReceiver(NetConnection* connection) override;
   void onDeliveryResult(NetConnection* connection, bool delivered) override;

   /// On the receiver: whether the packet carried the datablock.
   bool carriesDataBlock() const { return mProcess; }

private:
   /// Writes the datablock part after the present flag.
   void packBody(NetConnection* connection, BitStream* stream, SimDataBlock* data);

   S32 mId = 0;
   U32 mIndex = 0;
   U32 mTotal = 0;
   U32 mMissionSequence = 0;
   /// On the receiver: the datablock read, until it is handed over.
   SimDataBlock* mObject = nullptr;
   /// On the receiver: whether the object is new (owned here until registered).
   bool mOwnsObject = false;
   bool mProcess = false;
};

class SetMissionCRCEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(SetMissionCRCEvent);

   explicit SetMissionCRCEvent(U32 crc = 0xFFFFFFFFu) : mCrc(crc) {}

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void applyOnReceiver(NetConnection* connection) override;

private:
   U32 mCrc;
};

class Sim2DAudioEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(Sim2DAudioEvent);

   explicit Sim2DAudioEvent(SFXProfile* profile = nullptr);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void applyOnReceiver(NetConnection* connection) override;

private:
   /// The profile by id: it is looked up when the event is packed and when it is read.
   S32 mProfileId = 0;
   SFXProfile* mProfile = nullptr;
};

class Sim3DAudioEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(Sim3DAudioEvent);

   explicit Sim3DAudioEvent(SFXProfile* profile = nullptr, const MatrixF* transform = nullptr);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void applyOnReceiver(NetConnection* connection) override;

   const MatrixF& transform() const { return mTransform; }

private:
   S32 mProfileId = 0;
   SFXProfile* mProfile = nullptr;
   MatrixF mTransform = MatrixF::Identity;
};
