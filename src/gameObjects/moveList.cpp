/*
 * Turns input into quantised moves, queues them per connection and carries them between client and
 * server as bit-packed deltas. On the client, collectMove samples the MoveManager variables and
 * appendMove numbers the result; pendingMoves and consumeMoves step a cursor over the queue, and
 * moves stay queued until readServerAck drops them, so writeClientMoves can repeat them. On the
 * server, readClientMoves fills the queue, and consumeMoves erases what was stepped and charges
 * the move credit. Each delta reader must take the fields in the writer's order and against the
 * same base.
 */
#include "gameObjects/moveList.h"

#include "core/stream/bitStream.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"

#include <algorithm>
#include <cstring>

namespace
{
/// Rotations are clamped just inside a half turn before quantising (0xC0490F91, 0x40490F91).
const F32 kMaxRotation = 3.141575f;
const F64 kAngleToQuant = 10430.378350470453;
const F64 kQuantToAngle = 9.587379924285257e-05;
const U32 kChecksumMask = 0xFFFF;

U32 quantizeAngle(F32 angle)
{
   const F32 clamped = std::clamp(angle, -kMaxRotation, kMaxRotation);
   return U32(S32(F64(clamped) * kAngleToQuant)) & 0xFFFF;
}

// Maps -1..1 to 0..32 and caps what lies outside, so the result fits the six bits writeDelta gives
// it. For 0.3 the sum is 1.33125, times 16 is 21.3, cut to 21, which axisOf turns back into
// 0.3125.
S32 quantizeAxis(F32 value)
{
   if (value < -1.0f)
      return 0;
   if (value > 1.0f)
      return 32;
   // The offset of 1/32 makes the truncation pick the nearest step, halves going up.
   return S32((F64(value) + 1.03125) * 16.0);
}

F32 angleOf(U32 quant)
{
   return F32(F64(S16(U16(quant))) * kQuantToAngle);
}

F32 axisOf(S32 quant)
{
   return F32(quant - 16) * 0.0625f;
}

bool sameTriggers(const Move& a, const Move& b)
{
   return std::equal(a.trigger, a.trigger + Move::TriggerCount, b.trigger);
}

// Writes the low byte first by shifting, so the layout does not depend on the machine's byte
// order, and moves the caller's pointer on by four.
void putU32(U8*& out, U32 value)
{
   for (U32 i = 0; i < 4; i++)
      *out++ = U8(value >> (8 * i));
}

U32 takeU32(const U8*& in)
{
   U32 value = 0;
   for (U32 i = 0; i < 4; i++)
      value |= U32(*in++) << (8 * i);
   return value;
}

void putF32(U8*& out, F32 value)
{
   U32 bits;
   std::memcpy(&bits, &value, sizeof(bits));
   putU32(out, bits);
}

F32 takeF32(const U8*& in)
{
   const U32 bits = takeU32(in);
   F32 value;
   std::memcpy(&value, &bits, sizeof(value));
   return value;
}
} // namespace

// --- Move ----------------------------------------------------------------------------------------

const Move Move::NullMove;

void Move::rebuildFloats()
{
   yaw = angleOf(quantYaw);
   pitch = angleOf(quantPitch);
   roll = angleOf(quantRoll);
   x = axisOf(quantX);
   y = axisOf(quantY);
   z = axisOf(quantZ);
}

// Rounds the floats to what the wire can carry, so the client steps its own object with the same
// values the server rebuilds in readDelta.
void Move::quantize()
{
   quantYaw = quantizeAngle(yaw);
   quantPitch = quantizeAngle(pitch);
   quantRoll = quantizeAngle(roll);
   quantX = quantizeAxis(x);
   quantY = quantizeAxis(y);
   quantZ = quantizeAxis(z);
   rebuildFloats();
}

// Without a base, one leading flag says whether anything differs from the null move, so an idle
// move costs a single bit. With a base that flag is absent, so readDelta must be given a base in
// exactly the same cases. A move equal to its base costs nine bits: six field flags, two plain
// flags and one for the triggers.
void Move::writeDelta(BitStream* stream, const Move* base) const
{
   const Move& from = base ? *base : NullMove;
   if (!base)
   {
      const bool differs = quantYaw != from.quantYaw || quantPitch != from.quantPitch ||
                           quantRoll != from.quantRoll || quantX != from.quantX || quantY != from.quantY ||
                           quantZ != from.quantZ || keyboardMouse != from.keyboardMouse ||
                           freeLook != from.freeLook || !sameTriggers(*this, from);
      if (!stream->putFlag(differs))
         return;
   }
   for (auto [value, old] : {std::pair{quantYaw, from.quantYaw}, std::pair{quantPitch, from.quantPitch},
                             std::pair{quantRoll, from.quantRoll}})
      if (stream->putFlag(value != old))
         stream->writeIntBits(value, 16);
   for (auto [value, old] :
        {std::pair{quantX, from.quantX}, std::pair{quantY, from.quantY}, std::pair{quantZ, from.quantZ}})
      if (stream->putFlag(value != old))
         stream->writeIntBits(U32(value), 6);
   stream->putFlag(freeLook);
   stream->putFlag(keyboardMouse);
   if (stream->putFlag(!sameTriggers(*this, from)))
      for (bool held : trigger)
         stream->putFlag(held);
}

void Move::readDelta(BitStream* stream, const Move* base)
{
   const Move& from = base ? *base : NullMove;
   if (!base && !stream->getFlag())
   {
      *this = NullMove;
      return;
   }
   for (auto [value, old] : {std::pair{&quantYaw, from.quantYaw}, std::pair{&quantPitch, from.quantPitch},
                             std::pair{&quantRoll, from.quantRoll}})
      *value = stream->getFlag() ? stream->readIntBits(16) : old;
   // Six bits carry up to 63; a peer gets no more than the full axis.
   for (auto [value, old] :
        {std::pair{&quantX, from.quantX}, std::pair{&quantY, from.quantY}, std::pair{&quantZ, from.quantZ}})
      *value = stream->getFlag() ? std::min(S32(stream->readIntBits(6)), 32) : old;
   freeLook = stream->getFlag();
   keyboardMouse = stream->getFlag();
   if (stream->getFlag())
   {
      for (bool& held : trigger)
         held = stream->getFlag();
   }
   else
      std::copy(from.trigger, from.trigger + TriggerCount, trigger);
   // Only quantised values travel, so the floats must be rebuilt before the move is used.
   rebuildFloats();
}

// Fills exactly RecordBytes: 15 four-byte values make 60, and two flags and six triggers make 68.
// The caller supplies the room, and readRecord must keep the same order.
void Move::writeRecord(U8* out) const
{
   for (S32 value : {quantX, quantY, quantZ})
      putU32(out, U32(value));
   for (U32 value : {quantYaw, quantPitch, quantRoll})
      putU32(out, value);
   for (F32 value : {x, y, z, yaw, pitch, roll})
      putF32(out, value);
   for (U32 value : {id, timesSent, stateChecksum})
      putU32(out, value);
   *out++ = keyboardMouse ? 1 : 0;
   *out++ = freeLook ? 1 : 0;
   for (bool held : trigger)
      *out++ = held ? 1 : 0;
}

void Move::readRecord(const U8* in)
{
   for (S32* value : {&quantX, &quantY, &quantZ})
      *value = S32(takeU32(in));
   for (U32* value : {&quantYaw, &quantPitch, &quantRoll})
      *value = takeU32(in);
   for (F32* value : {&x, &y, &z, &yaw, &pitch, &roll})
      *value = takeF32(in);
   for (U32* value : {&id, &timesSent, &stateChecksum})
      *value = takeU32(in);
   keyboardMouse = *in++ != 0;
   freeLook = *in++ != 0;
   for (bool& held : trigger)
      held = *in++ != 0;
}

// --- MoveList ------------------------------------------------------------------------------------

bool MoveList::isClientList() const
{
   return mConnection && mConnection->isConnectionToServer();
}

bool MoveList::buildMoveFromInput(Move* move)
{
   using namespace MoveManager;
   // Refusing before any variable is read leaves the gathered rotation and trigger counts in place
   // for the next move that can be built.
   if (mMoves.size() > MaxClientQueue - 1)
      return false;

   *move = Move();
   move->pitch = (pitchUpSpeed - pitchDownSpeed) + MoveManager::pitch;
   move->yaw = MoveManager::yaw + (yawLeftSpeed - yawRightSpeed);
   move->roll = MoveManager::roll + (rollRightSpeed - rollLeftSpeed);
   // These three hold turning gathered since the last move, so they are cleared once used or the
   // same turn would be applied again. The speed variables are left standing and count in each
   // move.
   MoveManager::pitch = 0.0f;
   MoveManager::yaw = 0.0f;
   MoveManager::roll = 0.0f;

   move->x = (rightAction - leftAction) + xAxisL;
   move->y = (forwardAction - backwardAction) + yAxisL;
   move->z = upAction - downAction;
   move->freeLook = MoveManager::freeLook;
   move->keyboardMouse = deviceIsKeyboardMouse;

   for (U32 i = 0; i < Move::TriggerCount; i++)
   {
      // A count going from 4 to 6 is a tap between two moves and still fires for one move. Going
      // from 5 to 6 is the release of a button already reported as held, so it gives false.
      const S32 count = triggerCount[i];
      const S32 previous = previousTriggerCount[i];
      // Odd counts are held buttons; an even count that changed saw a press and a release.
      if (count & 1)
         move->trigger[i] = true;
      else
         move->trigger[i] = (previous & 1) == 0 && previous != count;
      previousTriggerCount[i] = count;
   }

   // Runs before quantize, so whatever the control object changes in the floats is rounded along
   // with the rest.
   if (mConnection)
      if (GameBase* control = mConnection->getControlObject())
         control->prepareOutgoingMove(move);
   move->quantize();
   return true;
}

void MoveList::collectMove()
{
   if (mConnection->isPlayingDemo())
      return;
   Move move;
   if (!buildMoveFromInput(&move))
      return;
   // The state after this move is unknown until it has been stepped, so the checksum starts at the
   // "not yet known" value.
   move.stateChecksum = 0xFFFFFFFFu;
   appendMove(move);
   if (mConnection->isRecordingDemo())
   {
      U8 record[Move::RecordBytes];
      mMoves.last().writeRecord(record);
      mConnection->recordDemoBlock(GameConnection::MoveDemoBlock, Move::RecordBytes, record);
   }
}

// Ids follow queue position: with mFirstId 100 and five moves queued, the new one gets 105. The
// other client methods turn ids into indices by subtracting mFirstId.
void MoveList::appendMove(const Move& move)
{
   Move copy = move;
   copy.id = mFirstId + mMoves.size();
   copy.timesSent = 0;
   mMoves.push_back(copy);
}

U32 MoveList::pendingMoves(Move** first, U32* count)
{
   // With mFirstId 100, mNextToProcess 103 and five moves, the start is index 3 and two moves are
   // pending. The minimum covers a cursor beyond the queue, which yields none.
   const U32 start = std::min(mNextToProcess - mFirstId, mMoves.size());
   *first = mMoves.address() + start;
   *count = mMoves.size() - start;
   return *count;
}

void MoveList::consumeMoves(U32 count)
{
   // Only the cursor moves; the moves stay queued for resending and for stepping again after
   // rewindToAck.
   mNextToProcess += count;
}

bool MoveList::tooFarAhead() const
{
   return isClientList() && mNextToProcess - mFirstId == mMoves.size() && mMoves.size() >= BacklogMoves;
}

void MoveList::resetIds()
{
   mAckId = 0;
   mFirstId = 0;
   mMoves.clear();
}

void MoveList::writeRecordingState(BitStream* stream)
{
   stream->writeU32(mAckId);
   stream->writeU32(mNextToProcess);
   stream->writeU32(mFirstId);
   stream->writeU32(mMoves.size());
   for (const Move& move : mMoves)
      move.writeDelta(stream, nullptr);
}

bool MoveList::readRecordingState(BitStream* stream)
{
   U32 ack = 0, next = 0, first = 0, count = 0;
   stream->readU32(ack);
   stream->readU32(next);
   stream->readU32(first);
   stream->readU32(count);
   // Recordings come from other people: a queue no client could hold, ids that would let
   // pendingMoves reach past the queue, or a state cut short is refused.
   if (stream->hasError() || count > MaxClientQueue || first > ack || ack > next || next - first > count)
      return false;
   // Moves are gathered in a local queue, so a failure halfway leaves the members untouched.
   Vector<Move> moves;
   for (U32 i = 0; i < count; i++)
   {
      Move move;
      move.readDelta(stream, nullptr);
      move.id = first + i;
      move.timesSent = 0;
      moves.push_back(move);
   }
   if (stream->hasError())
      return false;
   mAckId = ack;
   mNextToProcess = next;
   mFirstId = first;
   mMoves = moves;
   return true;
}

// --- StdMoveList ---------------------------------------------------------------------------------

void StdMoveList::writeClientMoves(BitStream* stream)
{
   U32 start = 0;
   while (start < mMoves.size() && mMoves[start].timesSent >= MaxSends)
      start++;
   // When each queued move has used up its sends, the newest is sent once more, so a packet
   // carries no moves only when the queue is empty.
   if (start == mMoves.size() && !mMoves.empty())
      start = mMoves.size() - 1;

   stream->writeIntBits(mAckId + start, 32);
   const U32 count = std::min(mMoves.size() - start, MaxMovesPerPacket);
   stream->writeIntBits(count, 5);
   // The first move of a packet is coded against the null move, so the packet can be read even if
   // earlier ones were lost.
   const Move* previous = nullptr;
   for (U32 i = start; i < start + count; i++)
   {
      Move& move = mMoves[i];
      move.timesSent++;
      move.writeDelta(stream, previous);
      stream->writeIntBits(move.stateChecksum & kChecksumMask, 16);
      previous = &move;
   }
}

void StdMoveList::readClientMoves(BitStream* stream)
{
   U32 start = stream->readIntBits(32);
   U32 count = stream->readIntBits(5);
   // The signed difference tells overlap from gap. With mAckId 110 and a packet of five from 107,
   // behind is 3: moves 107 to 109 are known, 110 and 111 are new. A negative value means moves
   // were missed, and the expected id jumps forward.
   const S32 behind = S32(mAckId - start);
   if (behind < 0)
      mAckId = start;

   Move previous = Move::NullMove;
   bool havePrevious = false;
   if (behind > 0)
   {
      // Moves already received: their checksums refresh the copies still queued. Move
      // start + k sits behind - k places before the end of the queue.
      const U32 known = std::min(U32(behind), count);
      for (U32 k = 0; k < known; k++)
      {
         Move move;
         move.readDelta(stream, havePrevious ? &previous : nullptr);
         const U32 checksum = stream->readIntBits(16);
         if (stream->hasError())
            return;
         // If only 108 and 109 are still queued in that example, move 107 gets index -1 and is
         // skipped as already consumed, and 108 gets index 0. Known moves must be decoded anyway,
         // as each is the base for the next.
         const S32 index = S32(mMoves.size()) - behind + S32(k);
         if (index >= 0)
            mMoves[index].stateChecksum = checksum;
         previous = move;
         havePrevious = true;
      }
      start += known;
      count -= known;
   }

   for (U32 k = 0; k < count; k++)
   {
      Move move;
      move.readDelta(stream, havePrevious ? &previous : nullptr);
      move.stateChecksum = stream->readIntBits(16);
      // Checked before queueing, so a move cut short is not added; those read before it stay.
      if (stream->hasError())
         return;
      move.id = start + k;
      move.timesSent = 0;
      mMoves.push_back(move);
      mAckId++;
      previous = move;
      havePrevious = true;
   }
}

void StdMoveList::writeServerAck(BitStream* stream)
{
   stream->writeIntBits(mAckId - mMoves.size(), 32);
}

void StdMoveList::readServerAck(BitStream* stream)
{
   // An acknowledgement older than the queue's start is raised to mFirstId, so the queue never
   // moves backwards.
   const U32 ack = std::max(stream->readIntBits(32), mFirstId);
   mAckId = ack;
   mNextToProcess = std::max(mNextToProcess, ack);
   // With mFirstId 100, five moves and ack 103, three are dropped. An ack beyond the queue empties
   // it, and numbering goes on from that id.
   U32 drop = 0;
   while (drop < mMoves.size() && mFirstId + drop != ack)
      drop++;
   mMoves.erase(0, drop);
   mFirstId = ack;
}

void StdMoveList::cutToCredit()
{
   const U32 credit = U32(std::max(mMoveCredit, 0));
   // Shortening the vector removes the newest moves and keeps the oldest, which are stepped first.
   if (mMoves.size() > credit)
      mMoves.setSize(credit);
}

void StdMoveList::onServerTick()
{
   // One credit per tick against one per consumed move holds a client to one move a tick on
   // average, with saved credit allowing a burst of up to MaxMoveCredit.
   mMoveCredit = std::min(mMoveCredit + 1, MaxMoveCredit);
   if (!mConnection || !mConnection->getControlObject())
      mMoves.clear();
   else
      cutToCredit();
}

U32 StdMoveList::pendingMoves(Move** first, U32* count)
{
   if (isClientList())
      return MoveList::pendingMoves(first, count);
   cutToCredit();
   *first = mMoves.address();
   *count = mMoves.size();
   return *count;
}

void StdMoveList::consumeMoves(U32 count)
{
   if (isClientList())
   {
      MoveList::consumeMoves(count);
      return;
   }
   count = std::min(count, std::min(U32(std::max(mMoveCredit, 0)), mMoves.size()));
   mMoveCredit -= S32(count);
   // Needed before the next line, which would otherwise index with count - 1 below zero.
   if (count == 0)
      return;
   // A checksum from the wire has 16 bits, so this full 32-bit value can only have been written
   // after arrival, through the pointer pendingMoves hands out. Only the last move consumed
   // decides the flag.
   mMismatch = mMoves[count - 1].stateChecksum == 0xFFFFFFFFu;
   mMoves.erase(0, count);
}

// --- the move manager's variables ----------------------------------------------------------------

namespace MoveManager
{
F32 forwardAction = 0.0f, backwardAction = 0.0f, upAction = 0.0f, downAction = 0.0f, leftAction = 0.0f,
    rightAction = 0.0f;
F32 yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
F32 pitchUpSpeed = 0.0f, pitchDownSpeed = 0.0f, yawLeftSpeed = 0.0f, yawRightSpeed = 0.0f,
    rollLeftSpeed = 0.0f, rollRightSpeed = 0.0f;
F32 xAxisL = 0.0f, yAxisL = 0.0f, xAxisR = 0.0f, yAxisR = 0.0f;
bool freeLook = false;
bool deviceIsKeyboardMouse = false;
S32 triggerCount[Move::TriggerCount] = {};
S32 previousTriggerCount[Move::TriggerCount] = {};

// Both trigger arrays are cleared together: a remembered count of 4 against a fresh 0 is an even
// count that changed, which buildMoveFromInput would take for a tap.
void reset()
{
   for (F32* value : {&forwardAction, &backwardAction, &upAction, &downAction, &leftAction, &rightAction,
                      &yaw, &pitch, &roll, &pitchUpSpeed, &pitchDownSpeed, &yawLeftSpeed, &yawRightSpeed,
                      &rollLeftSpeed, &rollRightSpeed, &xAxisL, &yAxisL, &xAxisR, &yAxisR})
      *value = 0.0f;
   freeLook = false;
   deviceIsKeyboardMouse = false;
   std::fill(triggerCount, triggerCount + Move::TriggerCount, 0);
   std::fill(previousTriggerCount, previousTriggerCount + Move::TriggerCount, 0);
}
} // namespace MoveManager
