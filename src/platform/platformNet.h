#pragma once

// Network addresses: the NetAddress record, its text forms, comparison and hashing, and the
// listen addresses taken from the network preferences. The socket layer answers with Net::Error
// as well.

#include "platform/types.h"

struct NetAddress
{
   enum Type
   {
      IPv4 = 0,
      IPv6 = 1,
      IPv4Broadcast = 2,
      IPv6Multicast = 3,
   };

   /// The address block as it travels in streams: 16 address bytes (an IPv4 address in bytes
   /// 0-3, network order), then the IPv6 flow information and scope id.
   struct Block
   {
      U8 address[16];
      U32 flowInfo;
      U32 scopeId;
   };
   static_assert(sizeof(Block) == 24, "the address block is 24 bytes in streams");

   U32 type = IPv4;
   Block address = {};
   /// Host byte order; 0 means no port.
   U16 port = 0;

   /// Formats the address into 'out' (256 bytes): "IP:%s:%i", "IP6:[%s]:%i", "IP:Broadcast"...
   static void toDisplayString(const NetAddress& address, char out[256]);
   /// Broadcast and multicast addresses equal any of their type; IPv4 and IPv6 compare address
   /// bytes and port.
   static bool sameAs(const NetAddress& a, const NetAddress& b);
   static U32 hash(const NetAddress& address);
};

namespace Net
{
enum Error
{
   NoError = 0,
   WrongAddressType = 1,
   WouldBlock = 3,
   NotASocket = 4,
   UnknownError = 5,
   NeedsHostLookup = 6,
};

/// Port given to parsed addresses that name none.
const U16 DefaultPort = 28000;

/// Parses "[ip:|ip6:]host[:port]", "[v6]:port", "broadcast" and "multicast". 'family' is 0 or the
/// platform's AF_INET / AF_INET6. Without 'hostLookup' names give NeedsHostLookup; with it the
/// calling thread blocks on the look-up. 'out' stays cleared on every failure.
Error parseAddress(const char* text, NetAddress* out, bool hostLookup, S32 family);

/// The address to listen on for 'type', from the bind preferences unless 'defaultsOnly'.
Error listenAddressFor(U32 type, NetAddress* out, bool defaultsOnly);
/// The bind address of the preferred family ("pref::Net::IPV6Enabled"), else the any-address.
void preferredListenAddress(NetAddress* out);
} // namespace Net
