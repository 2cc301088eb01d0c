#pragma once

// lighttpd started by a test on 127.0.0.1 and [::1] at a free port, serving a folder the test fills,
// with CGI scripts (".cgi", run by /bin/sh) and responses streamed as they come, so a CGI page
// whose length is not known in advance goes out in chunks. Stopped when the object goes.

#include "console/telnetTestSupport.h"
#include "support/testSupport.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace WebTest
{
class Lighttpd
{
public:
   Lighttpd()
   {
      mPort = TelnetTest::freeLoopbackPort();
      mFolder.write("errors.log", "");
      mFolder.write("www/.keep", "");
      std::string config =
          "server.document-root = \"" + mFolder.file("www") + "\"\n" +
          "server.port = " + std::to_string(mPort) + "\n" + "server.bind = \"127.0.0.1\"\n" +
          (ipv6Available() ? "$SERVER[\"socket\"] == \"[::1]:" + std::to_string(mPort) + "\" { }\n"
                           : std::string()) +
          "server.modules = (\"mod_cgi\")\n"
          "cgi.assign = (\".cgi\" => \"/bin/sh\")\n"
          "server.stream-response-body = 2\n"
          "server.errorlog = \"" +
          mFolder.file("errors.log") + "\"\n";
      mFolder.write("lighttpd.conf", config);
      std::string configPath = mFolder.file("lighttpd.conf");
      const char* argv[] = {"/usr/sbin/lighttpd", "-D", "-f", configPath.c_str(), nullptr};
      if (posix_spawn(&mPid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
      {
         mPid = -1;
         return;
      }
      // Ready once it accepts a connection (about five seconds at most).
      for (int attempt = 0; attempt < 500 && !accepts(); attempt++)
         std::this_thread::sleep_for(std::chrono::milliseconds(10));
   }
   ~Lighttpd()
   {
      if (mPid > 0)
      {
         kill(mPid, SIGTERM);
         waitpid(mPid, nullptr, 0);
      }
   }
   Lighttpd(const Lighttpd&) = delete;
   Lighttpd& operator=(const Lighttpd&) = delete;

   bool running() const { return mPid > 0 && accepts(); }
   int port() const { return mPort; }
   /// Writes a file into the served folder.
   void serve(const std::string& name, const std::string& contents) const
   {
      mFolder.write("www/" + name, contents);
   }

   /// Whether the machine has the IPv6 loopback address.
   static bool ipv6Available()
   {
      int probe = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in6 address = {};
      address.sin6_family = AF_INET6;
      address.sin6_addr = in6addr_loopback;
      bool bound = probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
      if (probe >= 0)
         close(probe);
      return bound;
   }

private:
   bool accepts() const
   {
      int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      address.sin_port = htons(uint16_t(mPort));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      bool connected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
      close(probe);
      return connected;
   }

   VL2Test::TempFolder mFolder;
   int mPort = 0;
   pid_t mPid = -1;
};
} // namespace WebTest
