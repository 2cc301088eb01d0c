#pragma once

// Per-address helpers of the connection layer and the server queries: the hash and comparison of
// an address's host part (its port left out), and a rate limiter for answers sent to addresses
// that have not proven they can receive (a source address of a datagram may be forged, and an
// answer larger than the request would make the server an amplifier).

#include "platform/platformNet.h"
#include "platform/types.h"

/// Jenkins hash (initial value 0) of the address bytes: the 4 of an IPv4 address, the 16 of an
/// IPv6 address, 0 for any other type.
U32 hashAddressBytes(const NetAddress& address);

/// True when both addresses are IPv4 or both IPv6 with the same address bytes, whatever the ports.
bool sameHost(const NetAddress& a, const NetAddress& b);

/// Token buckets over virtual milliseconds: one per host (shared by the hosts whose hashes fall on
/// the same bucket, which only limits them more) and one for all answers together. Memory is fixed.
class AddressRateLimiter
{
public:
   AddressRateLimiter(U32 perHostBurst, U32 perHostPerSecond, U32 totalBurst, U32 totalPerSecond);

   /// True when one more answer to 'address' may go out at 'now'; it is then counted.
   bool allow(const NetAddress& address, U32 now);
   /// Full buckets again.
   void reset();

private:
   static const U32 BucketCount = 4096;

   struct Bucket
   {
      /// Thousandths of an answer.
      U32 tokens;
      U32 lastRefill;
      bool used;
   };

   bool take(Bucket& bucket, U32 burst, U32 perSecond, U32 now);

   U32 mPerHostBurst;
   U32 mPerHostPerSecond;
   U32 mTotalBurst;
   U32 mTotalPerSecond;
   Bucket mTotal;
   /// The host buckets are cleared at the first answer counted, not when the limiter is made: most
   /// processes count none, and clearing them would touch all 48 KB at start-up.
   bool mCleared = false;
   Bucket mHosts[BucketCount];
};
