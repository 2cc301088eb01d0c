// Fuzz target: what a server sends to a client's end about ghosts: the ghost section (creations,
// updates and deletions), ghost-always objects and the ghosting messages, read by a connection
// that receives ghosts.
//
// The first input byte picks the form of the rest. Bit 0 clear: the bytes are a packet body as it
// comes off the wire (rate fields, event section, ghost section). Bit 0 set: the bytes describe
// entries from which the harness writes a well-formed body, so that most inputs reach the objects'
// update readers: each entry starts with a byte whose low two bits say what it is
//
//    0  ghost update or creation: index (2 bytes, up to 8191), class (1 byte, taken modulo the
//       object classes), length (1 byte, up to 31) and that many bytes of update data
//    1  ghost deletion: index (2 bytes)
//    2  ghost-always object: index (2 bytes, 12 bits used), class, length and data as for 0
//    3  ghosting message: kind (byte, modulo 4), sequence (byte)
//
// Events go into the ordered event section, ghost entries into the ghost section. A fresh
// connection reads each input; afterwards its ghost table must hold only registered ghosts.
//
// Bit 1 set (and bit 0 clear): a camera's update and control state. The next byte gives the length
// of the update part; the rest is the control state. Each part follows what a real camera's bases
// write (no base section set) and is read by a fresh camera ghost of a game connection, which then
// ticks once with a move and is placed between ticks; a part that is refused records a packet error
// beginning "Invalid packet".

#include "core/stream/bitStream.h"
#include "gameObjects/camera.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/moveList.h"
#include "netFuzzSupport.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <strings.h>

namespace
{
class Reader
{
public:
   Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
   bool more() const { return mPosition < mSize; }
   U32 byte() { return mPosition < mSize ? mData[mPosition++] : 0; }
   U32 word() { return byte() | (byte() << 8); }
   void bytesInto(BitStream& stream, U32 count)
   {
      for (U32 i = 0; i < count; i++)
         stream.writeIntBits(byte(), 8);
   }

private:
   const uint8_t* mData;
   size_t mSize;
   size_t mPosition = 0;
};

U32 objectClassId(Reader& reader)
{
   const U32 count = AbstractClassRep::netClassCount(0, AbstractClassRep::NetClassTypeObject);
   return count ? reader.byte() % count : 0;
}

void putEventClass(BitStream& stream, const char* className)
{
   AbstractClassRep* rep = AbstractClassRep::findByName(className);
   stream.putNetClassId(U32(rep->mClassId[0]), AbstractClassRep::NetClassTypeEvent, 0);
}

/// Writes a well-formed body from the entries the input describes.
void buildBody(Reader& reader, BitStream& events, BitStream& ghosts)
{
   // No unordered events; the ordered ones follow.
   events.putFlag(false);
   ghosts.putFlag(true);
   ghosts.writeIntBits(10, 4);
   S32 sequence = 0;
   while (reader.more() && events.getBitPosition() < 4000 && ghosts.getBitPosition() < 6000)
   {
      const U32 kind = reader.byte() & 3;
      if (kind == 0 || kind == 1)
      {
         ghosts.putFlag(true);
         ghosts.writeIntBits(reader.word() & 0x1FFF, 13);
         if (!ghosts.putFlag(kind == 1))
         {
            ghosts.putNetClassId(objectClassId(reader), AbstractClassRep::NetClassTypeObject, 0);
            reader.bytesInto(ghosts, reader.byte() & 31);
         }
         continue;
      }
      // An ordered event with an explicit sequence.
      events.putFlag(true);
      events.putFlag(false);
      events.writeIntBits(U32(sequence++), 7);
      if (kind == 2)
      {
         putEventClass(events, "GhostAlwaysObjectEvent");
         events.writeIntBits(reader.word() & 0xFFF, 12);
         events.putFlag(true);
         events.putNetClassId(objectClassId(reader), AbstractClassRep::NetClassTypeObject, 0);
         reader.bytesInto(events, reader.byte() & 31);
      }
      else
      {
         putEventClass(events, "ConnectionMessageEvent");
         events.writeU32(reader.byte());
         events.writeIntBits(reader.byte() & 3, 3);
         events.writeIntBits(0, 13);
      }
   }
   events.putFlag(false);
   ghosts.putFlag(false);
}
CameraData* gCameraData = nullptr;
/// The server camera whose bases write the part before the camera's own.
Camera* gServerCamera = nullptr;

/// A refused part must say so; an accepted one is used for one tick and one frame.
void useOrRefuse(Camera* camera)
{
   if (NetConnection::hasPacketError())
   {
      if (strncasecmp(NetConnection::lastPacketError(), "Invalid packet", 14) != 0)
         std::abort();
      NetConnection::recordPacketError("%s", "");
      return;
   }
   Move move;
   move.y = 1.0f;
   move.yaw = 0.1f;
   move.trigger[0] = true;
   camera->tickStep(&move);
   camera->interpolateStep(0.5f);
}

/// Reads 'bytes' as the camera part after what the server camera's bases write.
template<class WriteBases, class ReadAll>
void feedCameraPart(const uint8_t* bytes, size_t count, WriteBases writeBases, ReadAll readAll)
{
   static U8 buffer[2048];
   BitStream stream(buffer, sizeof(buffer));
   writeBases(&stream);
   stream.putBits(S32(count) * 8, bytes);
   const S32 end = stream.getBitPosition();
   stream.attachBuffer(buffer, (end + 7) / 8);
   readAll(&stream);
}

void runCameraInput(const uint8_t* data, size_t size)
{
   GameConnection* connection = new GameConnection();
   connection->registerWithSim();
   connection->setTypeFlag(NetConnection::ConnectionToServer);
   connection->enableGhostingFrom(true);
   Camera* camera = new Camera();
   camera->becomeGhost(0);
   camera->assignDataBlock(gCameraData);
   if (!camera->registerWithSim())
      std::abort();
   NetConnection::recordPacketError("%s", "");

   const size_t updateSize = size > 0 ? std::min<size_t>(data[0], size - 1) : 0;
   const uint8_t* update = data + 1;
   feedCameraPart(
       update, updateSize, [&](BitStream* s) { gServerCamera->ShapeBase::packUpdate(connection, 0, s); },
       [&](BitStream* s) { camera->unpackUpdate(connection, s); });
   useOrRefuse(camera);
   feedCameraPart(
       update + updateSize, size > 0 ? size - 1 - updateSize : 0,
       [&](BitStream* s) { gServerCamera->ShapeBase::writeControlState(connection, s); },
       [&](BitStream* s) { camera->readControlState(connection, s); });
   useOrRefuse(camera);
   camera->deleteObject();
   connection->deleteObject();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startNetEngineForFuzzing();
   gCameraData = new CameraData();
   gCameraData->registerWithSim();
   gServerCamera = new Camera();
   gServerCamera->assignDataBlock(gCameraData);
   if (!gServerCamera->registerWithSim())
      std::abort();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 1500)
      return 0;
   if ((data[0] & 3) == 2)
   {
      runCameraInput(data + 1, size - 1);
      return 0;
   }
   NetConnection* connection = new NetConnection();
   connection->registerWithSim();
   connection->setTypeFlag(NetConnection::ConnectionToServer);
   connection->enableStringTranslation(true);
   connection->enableGhostingFrom(true);
   SimObjectPtr<NetConnection> alive(connection);

   static U8 body[4096];
   BitStream stream(body, sizeof(body));
   if (data[0] & 1)
   {
      static U8 eventBytes[1024];
      static U8 ghostBytes[1024];
      BitStream events(eventBytes, sizeof(eventBytes));
      BitStream ghosts(ghostBytes, sizeof(ghostBytes));
      Reader reader(data + 1, size - 1);
      buildBody(reader, events, ghosts);
      stream.putFlag(false);
      stream.putFlag(false);
      stream.putBits(events.getBitPosition(), eventBytes);
      stream.putBits(ghosts.getBitPosition(), ghostBytes);
   }
   else
      stream.putBits(S32(size - 1) * 8, data + 1);
   const S32 end = stream.getBitPosition();
   stream.attachBuffer(body, (end + 7) / 8);
   connection->acceptPacketBody(&stream);

   if (!alive.isNull())
   {
      for (S32 index = 0; index < S32(GhostCount); index++)
      {
         NetObject* ghost = connection->localGhostAt(index);
         if (ghost && (!ghost->isProperlyAdded() || !ghost->isGhost() || ghost->getGroup() != connection))
            std::abort();
      }
      connection->deleteObject();
   }
   return 0;
}
