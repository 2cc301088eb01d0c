#include "sim/netAddressLimits.h"

#include "core/util/hashFunction.h"

#include <cstring>

namespace
{
/// Bytes of the address part of an address of that type; 0 for the types without one.
U32 hostByteCount(U32 type)
{
   switch (type)
   {
   case NetAddress::IPv4:
      return 4;
   case NetAddress::IPv6:
      return 16;
   default:
      return 0;
   }
}
} // namespace

U32 hashAddressBytes(const NetAddress& address)
{
   const U32 count = hostByteCount(address.type);
   return count ? computeJenkinsHash(address.address.address, count, 0) : 0;
}

bool sameHost(const NetAddress& a, const NetAddress& b)
{
   const U32 count = hostByteCount(a.type);
   return count && a.type == b.type && std::memcmp(a.address.address, b.address.address, count) == 0;
}

AddressRateLimiter::AddressRateLimiter(U32 perHostBurst, U32 perHostPerSecond, U32 totalBurst,
                                       U32 totalPerSecond)
    : mPerHostBurst(perHostBurst), mPerHostPerSecond(perHostPerSecond), mTotalBurst(totalBurst),
      mTotalPerSecond(totalPerSecond), mTotal{0, 0, false}
{
}

void AddressRateLimiter::reset()
{
   mTotal = Bucket{0, 0, false};
   for (Bucket& bucket : mHosts)
      bucket = Bucket{0, 0, false};
   mCleared = true;
}

bool AddressRateLimiter::take(Bucket& bucket, U32 burst, U32 perSecond, U32 now)
{
   const U64 full = U64(burst) * 1000;
   if (!bucket.used)
   {
      bucket = Bucket{U32(full), now, true};
   }
   else
   {
      // perSecond answers per 1000 ms are perSecond thousandths per millisecond.
      const U64 refilled = bucket.tokens + U64(now - bucket.lastRefill) * perSecond;
      bucket.tokens = U32(refilled < full ? refilled : full);
      bucket.lastRefill = now;
   }
   if (bucket.tokens < 1000)
      return false;
   bucket.tokens -= 1000;
   return true;
}

bool AddressRateLimiter::allow(const NetAddress& address, U32 now)
{
   if (!mCleared)
      reset();
   Bucket& host = mHosts[hashAddressBytes(address) % BucketCount];
   // The host's bucket is charged first, so one noisy host cannot use up everyone's answers.
   if (!take(host, mPerHostBurst, mPerHostPerSecond, now))
      return false;
   if (take(mTotal, mTotalBurst, mTotalPerSecond, now))
      return true;
   host.tokens += 1000;
   return false;
}
