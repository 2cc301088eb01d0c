/*
 * Turns address text into NetAddress records and back, compares and hashes them, and picks the
 * addresses listeners bind. parseAddress resets the record, lets splitAddressText cut the text
 * into family, host and port, and hands the host to parseHost, which tries keywords, then
 * literals, then the system resolver. Family 0 means either family throughout. The listen
 * functions read console preferences and parse them with look-up off, so a bind setting does not
 * wait for a name server.
 */
#include "platform/platformNet.h"

#include "core/util/consoleSeam.h"
#include "core/util/hashFunction.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <strings.h>
#include <sys/socket.h>

namespace
{
const char* const kDefaultMulticastGroup = "ff04::6B76::716E::6574::776B";

void copyBounded(char (&destination)[256], const char* begin, size_t length)
{
   if (length > sizeof(destination) - 1)
      length = sizeof(destination) - 1;
   std::memcpy(destination, begin, length);
   destination[length] = 0;
}

void setIPv4(NetAddress* out, const void* bytes)
{
   out->type = NetAddress::IPv4;
   std::memcpy(out->address.address, bytes, 4);
}

void setIPv6(NetAddress* out, const void* bytes, U32 flowInfo, U32 scopeId)
{
   out->type = NetAddress::IPv6;
   std::memcpy(out->address.address, bytes, 16);
   out->address.flowInfo = flowInfo;
   out->address.scopeId = scopeId;
}

/// Resolves 'host' with the system's resolver; without 'hostLookup' only literal addresses are
/// accepted and no name server is asked.
Net::Error lookUpHost(const char* host, S32 family, bool hostLookup, NetAddress* out)
{
   addrinfo hints = {};
   hints.ai_family = family ? family : AF_UNSPEC;
   hints.ai_socktype = SOCK_DGRAM;
   if (!hostLookup)
      hints.ai_flags = AI_NUMERICHOST;
   addrinfo* results = nullptr;
   if (getaddrinfo(host, nullptr, &hints, &results) != 0)
      return Net::UnknownError;

   // Without a family the resolver's first result is taken. With one, the list is walked to the
   // first entry of that family, and reaching the end leaves null, which answers UnknownError.
   const addrinfo* chosen = results;
   if (family)
      for (chosen = results; chosen && chosen->ai_family != family; chosen = chosen->ai_next)
      {
      }

   Net::Error result = Net::UnknownError;
   if (chosen && chosen->ai_family == AF_INET)
   {
      const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(chosen->ai_addr);
      setIPv4(out, &address->sin_addr);
      result = Net::NoError;
   }
   else if (chosen && chosen->ai_family == AF_INET6)
   {
      const sockaddr_in6* address = reinterpret_cast<const sockaddr_in6*>(chosen->ai_addr);
      setIPv6(out, &address->sin6_addr, address->sin6_flowinfo, address->sin6_scope_id);
      result = Net::NoError;
   }
   // The chosen entry lies inside this list, so its bytes have to be copied out before the list is
   // freed.
   freeaddrinfo(results);
   return result;
}

Net::Error parseHost(const char* host, S32 family, bool hostLookup, NetAddress* out)
{
   // Keywords are matched before any parsing, since a resolver would treat them as host names.
   // They set just the type; the address bytes stay as the caller prepared them.
   if (strcasecmp(host, "broadcast") == 0)
   {
      if (family == AF_INET6)
         return Net::WrongAddressType;
      out->type = NetAddress::IPv4Broadcast;
      return Net::NoError;
   }
   if (strcasecmp(host, "multicast") == 0)
   {
      if (family == AF_INET)
         return Net::WrongAddressType;
      out->type = NetAddress::IPv6Multicast;
      return Net::NoError;
   }

   // inet_pton does not take a zone suffix, so a text such as fe80::1%eth0 skips it and goes to
   // getaddrinfo, which fills in the scope id. That happens even with look-up off, because
   // lookUpHost then accepts numeric hosts alone.
   bool scoped = std::strchr(host, '%') != nullptr;
   U8 bytes[16];
   if (inet_pton(AF_INET, host, bytes) == 1)
   {
      if (family == AF_INET6)
         return Net::WrongAddressType;
      setIPv4(out, bytes);
      return Net::NoError;
   }
   if (!scoped && inet_pton(AF_INET6, host, bytes) == 1)
   {
      if (family == AF_INET)
         return Net::WrongAddressType;
      setIPv6(out, bytes, 0, 0);
      return Net::NoError;
   }
   if (!hostLookup && !scoped)
      return Net::NeedsHostLookup;
   return lookUpHost(host, family, hostLookup, out);
}

bool isAllOnesIPv4(const NetAddress& address)
{
   static const U8 kAllOnes[4] = {255, 255, 255, 255};
   return std::memcmp(address.address.address, kAllOnes, 4) == 0;
}

void setAnyAddress(U32 type, NetAddress* out)
{
   *out = NetAddress();
   out->type = type;
}

/// Parses the preference 'name' without look-up when it is set and 'useSetting'; otherwise
/// answers the any-address of 'type'.
Net::Error bindAddressFrom(const char* name, U32 type, bool useSetting, NetAddress* out)
{
   const char* setting = Con::readVariable(name);
   if (useSetting && setting[0])
      return Net::parseAddress(setting, out, false, 0);
   setAnyAddress(type, out);
   return Net::NoError;
}
} // namespace

namespace Net
{
Error splitAddressText(const char* text, AddressText& parts)
{
   if (strncasecmp(text, "ipx:", 4) == 0)
      return WrongAddressType;
   if (strncasecmp(text, "ip:", 3) == 0)
   {
      parts.family = AF_INET;
      text += 3;
   }
   else if (strncasecmp(text, "ip6:", 4) == 0)
   {
      parts.family = AF_INET6;
      text += 4;
   }
   size_t length = std::strlen(text);
   // Measured after the prefix is dropped: 255 characters plus the terminator just fill a part, so
   // the copies below lose nothing.
   if (length > 255)
      return WrongAddressType;

   if (text[0] == '[')
   {
      const char* close = std::strchr(text, ']');
      copyBounded(parts.host, text + 1, close ? size_t(close - text - 1) : length - 1);
      if (close && close[1] == ':')
         copyBounded(parts.port, close + 2, std::strlen(close + 2));
      if (!parts.family)
         parts.family = AF_INET6;
      return NoError;
   }

   const char* firstColon = std::strchr(text, ':');
   // Two colons without brackets mean a bare IPv6 address: the whole text is the host, and a port
   // cannot be given in this form.
   if (firstColon && std::strchr(firstColon + 1, ':'))
   {
      copyBounded(parts.host, text, length);
      if (!parts.family)
         parts.family = AF_INET6;
      return NoError;
   }
   if (firstColon)
   {
      copyBounded(parts.host, text, size_t(firstColon - text));
      copyBounded(parts.port, firstColon + 1, std::strlen(firstColon + 1));
   }
   else
      copyBounded(parts.host, text, length);
   return NoError;
}

Error parseAddress(const char* text, NetAddress* out, bool hostLookup, S32 family)
{
   *out = NetAddress();
   AddressText parts;
   Error error = splitAddressText(text, parts);
   if (error != NoError)
      return error;
   if (family && parts.family && family != parts.family)
      return WrongAddressType;
   if (!family)
      family = parts.family;

   S32 port = parts.port[0] ? S32(std::strtol(parts.port, nullptr, 10)) : 0;
   error = parseHost(parts.host, family, hostLookup, out);
   if (error != NoError)
   {
      *out = NetAddress();
      return error;
   }
   // A port that is absent, zero or not a number reads as 0 above and becomes DefaultPort.
   out->port = U16(port != 0 ? port : DefaultPort);
   return NoError;
}

Error listenAddressFor(U32 type, NetAddress* out, bool defaultsOnly)
{
   switch (type)
   {
   case NetAddress::IPv4:
      return bindAddressFrom("pref::Net::BindAddress", type, !defaultsOnly, out);
   case NetAddress::IPv6:
      return bindAddressFrom("pref::Net::BindAddress6", type, !defaultsOnly, out);
   case NetAddress::IPv4Broadcast:
      setAnyAddress(type, out);
      std::memset(out->address.address, 255, 4);
      return NoError;
   case NetAddress::IPv6Multicast:
   {
      const char* group = Con::readVariable("pref::Net::Multicast6Address");
      return parseAddress(defaultsOnly || !group[0] ? kDefaultMulticastGroup : group, out, false, 0);
   }
   default:
      return WrongAddressType;
   }
}

void preferredListenAddress(NetAddress* out)
{
   bool ipv6 = Con::readBoolVariable("pref::Net::IPV6Enabled", false);
   const char* name = ipv6 ? "pref::Net::BindAddress6" : "pref::Net::BindAddress";
   U32 type = ipv6 ? NetAddress::IPv6 : NetAddress::IPv4;
   *out = NetAddress();
   const char* setting = Con::readVariable(name);
   // Look-up is off here, so a setting that holds a host name falls through to the any-address of
   // the preferred family.
   if (setting[0] && parseAddress(setting, out, false, 0) != NeedsHostLookup)
      return;
   setAnyAddress(type, out);
}
} // namespace Net

void NetAddress::toDisplayString(const NetAddress& address, char out[256])
{
   char text[INET6_ADDRSTRLEN] = "";
   switch (address.type)
   {
   case IPv4:
   case IPv4Broadcast:
      if (address.type == IPv4Broadcast || isAllOnesIPv4(address))
         std::snprintf(out, 256, "IP:Broadcast");
      else
      {
         inet_ntop(AF_INET, address.address.address, text, sizeof(text));
         std::snprintf(out, 256, "IP:%s", text);
      }
      break;
   case IPv6:
      inet_ntop(AF_INET6, address.address.address, text, sizeof(text));
      // Brackets keep the port apart from the address's own colons: ::1 with port 28000 prints as
      // IP6:[::1]:28000, and without a port as IP6:::1.
      std::snprintf(out, 256, address.port ? "IP6:[%s]" : "IP6:%s", text);
      break;
   case IPv6Multicast:
      std::snprintf(out, 256, "IP6:Multicast");
      break;
   default:
      out[0] = 0;
      return;
   }
   if (address.port)
   {
      size_t length = std::strlen(out);
      std::snprintf(out + length, 256 - length, ":%d", address.port);
   }
}

// Broadcast and multicast records match on type alone, whatever their port. IPv6 ignores flow info
// and scope id, and a record of an unlisted type is not equal even to itself.
bool NetAddress::sameAs(const NetAddress& a, const NetAddress& b)
{
   if (a.type != b.type)
      return false;
   switch (a.type)
   {
   case IPv4Broadcast:
   case IPv6Multicast:
      return true;
   case IPv4:
      return std::memcmp(a.address.address, b.address.address, 4) == 0 && a.port == b.port;
   case IPv6:
      return std::memcmp(a.address.address, b.address.address, 16) == 0 && a.port == b.port;
   default:
      return false;
   }
}

// The port is left out, so one host's ports share a hash; records that sameAs calls equal still
// hash alike, which a hash table relies on.
U32 NetAddress::hash(const NetAddress& address)
{
   switch (address.type)
   {
   case IPv4:
      return computeJenkinsHash(address.address.address, 4, 0);
   case IPv6:
      return computeJenkinsHash(address.address.address, 16, 0);
   default:
      return 0;
   }
}
