/*
 * Checks how network addresses are read from text, shown, compared, hashed and stored in a stream,
 * and how listen addresses are chosen. Most tests parse a text without host look-up and compare
 * the display form, which exposes type, host and port at once. Listen addresses depend on console
 * preferences, which a scoped helper supplies through replaced variable hooks. The last test maps
 * errno values to result codes.
 */
#include "platform/platformNet.h"

#include "core/stream/memStream.h"
#include "core/util/consoleSeam.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <map>
#include <string>
#include <sys/socket.h>

namespace
{
std::string display(const NetAddress& address)
{
   char text[256];
   NetAddress::toDisplayString(address, text);
   return text;
}

NetAddress parsed(const char* text)
{
   NetAddress address;
   // No look-up, and 0 accepts either address family. This is an EXPECT because the fatal ASSERT
   // macros cannot be used in a function that returns a value.
   EXPECT_EQ(Net::parseAddress(text, &address, false, 0), Net::NoError) << text;
   return address;
}

typedef std::map<std::string, std::string> PreferenceValues;
// Kept outside the class because the hook below captures nothing and can reach only static data.
PreferenceValues gAddressPreferences;

/// The network preferences a test sets, read through the console seam in place of the console.
class AddressPreferences
{
public:
   // The current hooks are saved before they are replaced, so the destructor can put them back.
   explicit AddressPreferences(PreferenceValues values) : mSaved(Con::variableHooks())
   {
      gAddressPreferences = std::move(values);
      Con::VariableHooks hooks;
      hooks.read = [](const char* name) -> const char*
      {
         auto found = gAddressPreferences.find(name);
         // A missing name reads as an empty text. The pointer leads into the map, so it is good
         // only until that entry changes or the map is cleared.
         return found == gAddressPreferences.end() ? "" : found->second.c_str();
      };
      Con::setVariableHooks(hooks);
   }
   ~AddressPreferences()
   {
      // The hooks go back first, so that no read reaches the map while it is being emptied.
      Con::setVariableHooks(mSaved);
      gAddressPreferences.clear();
   }

private:
   Con::VariableHooks mSaved;
};
} // namespace

TEST(NetAddressTest, ParsesTheTextForms)
{
   // Without a port the result is 28000. The prefix may be in any case or absent, and then the
   // host decides the type: "::1" is IPv6 and "multicast" is the IPv6 group.
   struct Case
   {
      const char* text;
      U32 type;
      const char* display;
   } cases[] = {
       {"ip:192.168.0.5:28001", NetAddress::IPv4, "IP:192.168.0.5:28001"},
       {"192.168.0.5", NetAddress::IPv4, "IP:192.168.0.5:28000"},
       {"ip6:[::1]:5000", NetAddress::IPv6, "IP6:[::1]:5000"},
       {"::1", NetAddress::IPv6, "IP6:[::1]:28000"},
       {"[fe80::1]", NetAddress::IPv6, "IP6:[fe80::1]:28000"},
       {"IP:BROADCAST:28000", NetAddress::IPv4Broadcast, "IP:Broadcast:28000"},
       {"multicast", NetAddress::IPv6Multicast, "IP6:Multicast:28000"},
   };
   for (const Case& c : cases)
   {
      NetAddress address = parsed(c.text);
      EXPECT_EQ(address.type, c.type) << c.text;
      EXPECT_EQ(display(address), c.display) << c.text;
   }
}

TEST(NetAddressTest, RefusalsLeaveTheAddressCleared)
{
   NetAddress address;
   // Refused as the wrong type: an unknown prefix, broadcast under IPv6, multicast under IPv4, an
   // address outside the requested family, and a text of 300 characters.
   EXPECT_EQ(Net::parseAddress("ipx:1.2.3.4", &address, false, 0), Net::WrongAddressType);
   EXPECT_EQ(Net::parseAddress("ip6:broadcast", &address, false, 0), Net::WrongAddressType);
   EXPECT_EQ(Net::parseAddress("ip:multicast", &address, false, 0), Net::WrongAddressType);
   EXPECT_EQ(Net::parseAddress("ip:1.2.3.4", &address, false, AF_INET6), Net::WrongAddressType);
   EXPECT_EQ(Net::parseAddress("::1", &address, false, AF_INET), Net::WrongAddressType);
   EXPECT_EQ(Net::parseAddress(std::string(300, 'a').c_str(), &address, false, 0), Net::WrongAddressType);
   // A host name is well formed but cannot be resolved without look-up, so it gets a result of its
   // own.
   EXPECT_EQ(Net::parseAddress("some.host.name:80", &address, false, 0), Net::NeedsHostLookup);
   // The address is shared by all the calls above, so this checks the state after the last of
   // them.
   EXPECT_EQ(address.type, 0u);
   EXPECT_EQ(address.port, 0);

   // Look-up is allowed here, and AF_INET holds the resolver to IPv4.
   EXPECT_EQ(Net::parseAddress("localhost:99", &address, true, AF_INET), Net::NoError);
   EXPECT_EQ(display(address), "IP:127.0.0.1:99");

   // A scoped host goes to the resolver even without look-up, which reads it as a literal.
   EXPECT_EQ(Net::parseAddress("[::1%1]:7", &address, false, 0), Net::NoError);
   EXPECT_EQ(display(address), "IP6:[::1]:7");
   // The scope is kept in the address although the display text leaves it out.
   EXPECT_EQ(address.address.scopeId, 1u);
}

TEST(NetAddressTest, DisplayTextsParseBack)
{
   NetAddress v4 = parsed("10.0.0.1");
   // Port 0 means no port, and the display drops it together with its colon.
   v4.port = 0;
   EXPECT_EQ(display(v4), "IP:10.0.0.1");
   // Typed as plain IPv4 but shown as Broadcast, so parsing that text gives the type
   // IPv4Broadcast: the display form does not keep the type in this case.
   NetAddress allOnes = parsed("255.255.255.255:28000");
   EXPECT_EQ(allOnes.type, NetAddress::IPv4);
   EXPECT_EQ(display(allOnes), "IP:Broadcast:28000");
   NetAddress v6 = parsed("::1");
   // Without a port the brackets go too, so "IP6:" followed by "::1" reads "IP6:::1".
   v6.port = 0;
   EXPECT_EQ(display(v6), "IP6:::1");

   for (const char* text : {"IP:10.0.0.1:5", "IP6:[2001:db8::7]:9", "IP6:Multicast:4"})
   {
      // These texts are already in display form, so parsing and showing them twice must give the
      // same text.
      NetAddress address = parsed(text);
      EXPECT_EQ(display(parsed(display(address).c_str())), text);
   }
   EXPECT_EQ(parsed("IP:Broadcast:28000").type, NetAddress::IPv4Broadcast);
}

TEST(NetAddressTest, ComparisonAndHash)
{
   // The ports differ, 1 and 2, yet two broadcast addresses count as the same.
   NetAddress a = parsed("broadcast:1"), b = parsed("broadcast:2");
   EXPECT_TRUE(NetAddress::sameAs(a, b));
   NetAddress c = parsed("[fe80::1]:5"), d = c;
   // The scope takes no part in the comparison, so it must stay out of the hash as well: equal
   // addresses need equal hashes. The port does count, as the change to 6 shows.
   d.address.scopeId = 3;
   EXPECT_TRUE(NetAddress::sameAs(c, d));
   EXPECT_EQ(NetAddress::hash(c), NetAddress::hash(d));
   d.port = 6;
   EXPECT_FALSE(NetAddress::sameAs(c, d));
   EXPECT_FALSE(NetAddress::sameAs(parsed("1.2.3.4"), parsed("1.2.3.5")));
   EXPECT_EQ(NetAddress::hash(a), 0u);
}

TEST(NetAddressTest, StreamFormIsThirtyBytes)
{
   NetAddress address = parsed("ip6:[2001:db8::1]:4000");
   // The buffer has room for 64 bytes, but the size counts only the 30 written.
   MemStream stream(64, true, true);
   EXPECT_TRUE(stream.writeNetAddress(address));
   EXPECT_EQ(stream.totalSize(), 30u);
   const U8* bytes = static_cast<const U8*>(stream.getBuffer());
   EXPECT_EQ(bytes[0], 1);
   // The port begins at byte 4 with its low byte: 4000 is 0x0FA0, so 0xA0 is stored. The address
   // follows at byte 6 in network order, and 2001 begins with 0x20.
   EXPECT_EQ(bytes[4], 4000 & 0xFF);
   EXPECT_EQ(bytes[6], 0x20);
   // Writing left the position at the end, so it goes back before reading.
   stream.seek(0);
   NetAddress back;
   EXPECT_TRUE(stream.readNetAddress(back));
   EXPECT_TRUE(NetAddress::sameAs(address, back));
   // All 30 bytes have been read, so a second read must fail.
   EXPECT_FALSE(stream.readNetAddress(back));
}

TEST(NetAddressTest, ListenAddresses)
{
   NetAddress address;
   EXPECT_EQ(Net::listenAddressFor(NetAddress::IPv4, &address, false), Net::NoError);
   // The any-address with port 0, which is why no port is shown.
   EXPECT_EQ(display(address), "IP:0.0.0.0");
   EXPECT_EQ(Net::listenAddressFor(NetAddress::IPv4Broadcast, &address, true), Net::NoError);
   EXPECT_EQ(display(address), "IP:Broadcast");
   // 7 is not a known address type.
   EXPECT_EQ(Net::listenAddressFor(7, &address, true), Net::WrongAddressType);
   Net::preferredListenAddress(&address);
   EXPECT_EQ(address.type, NetAddress::IPv4);
}

// The bind and multicast preferences, and whether defaults only are asked for; a setting that names
// a host is never looked up, and the default multicast group is no valid IPv6 literal.
TEST(NetAddressTest, ListenAddressesFromThePreferences)
{
   const struct
   {
      const char* name;
      const char* value;
      U32 type;
      bool defaultsOnly;
      Net::Error result;
      const char* display;
   } cases[] = {
       {"pref::Net::BindAddress", "127.0.0.1:5", NetAddress::IPv4, false, Net::NoError, "IP:127.0.0.1:5"},
       {"pref::Net::BindAddress", "127.0.0.1:5", NetAddress::IPv4, true, Net::NoError, "IP:0.0.0.0"},
       {"pref::Net::BindAddress", "some.host", NetAddress::IPv4, false, Net::NeedsHostLookup, "IP:0.0.0.0"},
       {"pref::Net::BindAddress", "::1", NetAddress::IPv6, false, Net::NoError, "IP6:::"},
       {"pref::Net::BindAddress6", "::1", NetAddress::IPv6, false, Net::NoError, "IP6:[::1]:28000"},
       {"pref::Net::BindAddress6", "::1", NetAddress::IPv6, true, Net::NoError, "IP6:::"},
       {"pref::Net::BindAddress6", "", NetAddress::IPv4Broadcast, false, Net::NoError, "IP:Broadcast"},
       {"pref::Net::Multicast6Address", "ff02::1", NetAddress::IPv6Multicast, false, Net::NoError,
        "IP6:[ff02::1]:28000"},
       {"pref::Net::Multicast6Address", "ff02::1", NetAddress::IPv6Multicast, true, Net::NeedsHostLookup, ""},
       {"pref::Net::Multicast6Address", "", NetAddress::IPv6Multicast, false, Net::NeedsHostLookup, ""},
   };
   for (const auto& c : cases)
   {
      // Lives for one row, so the saved hooks are back before the next row sets its own.
      AddressPreferences preferences(PreferenceValues{{c.name, c.value}});
      NetAddress address;
      // Set to 1 beforehand, so that the 0 expected after a failure proves the address was
      // cleared.
      address.port = 1;
      EXPECT_EQ(Net::listenAddressFor(c.type, &address, c.defaultsOnly), c.result)
          << c.name << " " << c.value;
      if (c.result == Net::NoError)
         EXPECT_EQ(display(address), c.display) << c.name << " " << c.value;
      else
         EXPECT_EQ(address.port, 0) << c.name << " " << c.value;
   }
}

TEST(NetAddressTest, PreferredListenAddressFollowsTheIPv6Preference)
{
   // An empty or "0" switch selects the IPv4 setting, "true" or "1" the IPv6 one. A host name such
   // as "some.host:7" is not resolved: the any-address is used, and port 7 is dropped with it.
   const struct
   {
      const char* ipv6Enabled;
      const char* bind4;
      const char* bind6;
      const char* display;
   } cases[] = {
       {"", "10.0.0.2:9", "::1", "IP:10.0.0.2:9"},
       {"0", "", "::1", "IP:0.0.0.0"},
       {"true", "10.0.0.2:9", "::1", "IP6:[::1]:28000"},
       {"1", "10.0.0.2:9", "", "IP6:::"},
       {"1", "", "some.host:7", "IP6:::"},
       {"", "some.host:7", "", "IP:0.0.0.0"},
   };
   for (const auto& c : cases)
   {
      AddressPreferences preferences(PreferenceValues{{"pref::Net::IPV6Enabled", c.ipv6Enabled},
                                                      {"pref::Net::BindAddress", c.bind4},
                                                      {"pref::Net::BindAddress6", c.bind6}});
      NetAddress address;
      Net::preferredListenAddress(&address);
      EXPECT_EQ(display(address), c.display) << c.ipv6Enabled << " " << c.bind4 << " " << c.bind6;
   }
}

// The system's last socket error as a result code: a non-blocking call that has not finished yet
// (EINPROGRESS for a connect, where the other platform answers "would block") is WouldBlock too.
TEST(NetAddressTest, LastSocketErrorCodes)
{
   // A refused connection and a bad descriptor have no code of their own and fall under
   // UnknownError.
   const struct
   {
      int error;
      Net::Error result;
   } cases[] = {
       {0, Net::NoError},
       {EAGAIN, Net::WouldBlock},
       {EWOULDBLOCK, Net::WouldBlock},
       {EINPROGRESS, Net::WouldBlock},
       {ECONNREFUSED, Net::UnknownError},
       {EBADF, Net::UnknownError},
   };
   for (const auto& c : cases)
   {
      // Set directly before the call, since other library calls in between could change errno.
      errno = c.error;
      EXPECT_EQ(Net::lastSocketError(), c.result) << c.error;
   }
   // Leaves no made-up error behind for later code that reads errno.
   errno = 0;
}
