#include "core/util/uuid.h"

#include "core/util/md5.h"
#include "platform/platformSystemInfo.h"
#include "platform/timeSource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Time-based generation in the manner of RFC 4122: the time counts 100-nanosecond intervals from
// 1582-10-15, and up to UuidsPerTick identifiers share one clock reading by adding a count to it.
// This system's clock moves in steps far finer than that count, so readings are first rounded
// down to whole ticks of UuidsPerTick intervals; otherwise the counted values of one reading would
// run into the next readings and repeat identifiers.

namespace
{
const U64 GregorianToFileTime = 0x146BF33E42C000ULL; // 1582-10-15 to 1601-01-01
const U32 UuidsPerTick = 1024;
// Bytes of the computer name mixed into the node.
const U32 ComputerNameMixed = 16;

struct Generator
{
   bool initialized = false;
   U16 clockSequence = 0;
   U8 node[6] = {};
   U64 lastTick = 0;
   U32 countThisTick = 0;
};

Generator gGenerator;

U64 uuidTime()
{
   return Platform::systemTimeAsFileTime() + GregorianToFileTime;
}

U64 currentTick()
{
   return uuidTime() / UuidsPerTick * UuidsPerTick;
}

// The node is a digest of values that differ between machines and between runs.
void makeNode(U8 node[6])
{
   // Every member is 8 bytes wide (the name three times), so the block has no padding.
   struct
   {
      Platform::MemoryStatus memory;
      Platform::SystemInformation system;
      U64 systemTime;
      S64 counter;
      U64 tickCount;
      char computerName[24];
   } block{};
   static_assert(sizeof(block) == 128, "the hashed block has no padding");
   Platform::readMemoryStatus(block.memory);
   Platform::readSystemInformation(block.system);
   block.systemTime = Platform::systemTimeAsFileTime();
   block.counter = Platform::timeSource().counter();
   block.tickCount = Platform::timeSource().tickMilliseconds();
   Platform::readComputerName(block.computerName, ComputerNameMixed + 1);

   Md5State md5;
   md5.update(&block, sizeof(block));
   U8 digest[Md5State::DigestSize];
   md5.finalize(digest);
   std::memcpy(node, digest, 6);
   // 0x01 is the multicast bit of an IEEE 802 address: set, the node can never equal a real card's
   // address.
   node[0] |= 0x80 | 0x01;
}

void initializeGenerator()
{
   U64 time = uuidTime() >> 10;
   std::srand(U32((time >> 32) ^ time));
   gGenerator.clockSequence = U16(std::rand());
   makeNode(gGenerator.node);
   gGenerator.initialized = true;
}

U64 nextTimestamp()
{
   U64 tick = currentTick();
   if (tick == gGenerator.lastTick)
   {
      if (gGenerator.countThisTick + 1 < UuidsPerTick)
         gGenerator.countThisTick++;
      else
      {
         // Every value of this tick is used: wait for the clock to move on.
         while ((tick = currentTick()) == gGenerator.lastTick)
            Platform::timeSource().sleepMilliseconds(1);
         gGenerator.countThisTick = 0;
      }
   }
   else
      gGenerator.countThisTick = 0;
   gGenerator.lastTick = tick;
   return tick + gGenerator.countThisTick;
}

bool isHexDigit(char c)
{
   return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

U32 hexValue(char c)
{
   if (c >= '0' && c <= '9')
      return U32(c - '0');
   return U32((c | 0x20) - 'a' + 10);
}

// The value of 'digits' hex digits starting at 'text'.
U32 readHex(const char* text, U32 digits)
{
   U32 value = 0;
   for (U32 i = 0; i < digits; i++)
      value = value << 4 | hexValue(text[i]);
   return value;
}
} // namespace

namespace Korvex
{
const UUID& UUID::null()
{
   static const UUID zero;
   return zero;
}

UUID UUID::generate()
{
   if (!gGenerator.initialized)
      initializeGenerator();
   U64 time = nextTimestamp();

   UUID id;
   id.timeLow = U32(time);
   id.timeMid = U16(time >> 32);
   id.timeHighAndVersion = U16(((time >> 48) & 0x0FFF) | 0x1000);
   id.clockSeqHighAndReserved = U8(((gGenerator.clockSequence >> 8) & 0x3F) | 0x80);
   id.clockSeqLow = U8(gGenerator.clockSequence);
   std::memcpy(id.node, gGenerator.node, sizeof(id.node));
   return id;
}

String UUID::toString() const
{
   char text[40];
   std::snprintf(text, sizeof(text), "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", timeLow, timeMid,
                 timeHighAndVersion, clockSeqHighAndReserved, clockSeqLow, node[0], node[1], node[2], node[3],
                 node[4], node[5]);
   return String(text);
}

bool UUID::fromString(const char* text)
{
   *this = null();
   if (!text)
      return false;
   for (U32 i = 0; i < 36; i++)
   {
      bool dashPosition = i == 8 || i == 13 || i == 18 || i == 23;
      if (!isHexDigit(text[i]) && !(dashPosition && text[i] == '-'))
         return false;
   }
   if (text[36] != '\0')
      return false;

   timeLow = readHex(text, 8);
   timeMid = U16(readHex(text + 9, 4));
   timeHighAndVersion = U16(readHex(text + 14, 4));
   clockSeqHighAndReserved = U8(readHex(text + 19, 2));
   clockSeqLow = U8(readHex(text + 21, 2));
   for (U32 i = 0; i < 6; i++)
      node[i] = U8(readHex(text + 24 + 2 * i, 2));
   return true;
}

U32 UUID::hashValue() const
{
   U32 sum = timeLow + timeMid + timeHighAndVersion + clockSeqHighAndReserved + clockSeqLow;
   for (U8 byte : node)
      sum += byte;
   return sum;
}
} // namespace Korvex
