#pragma once

// The local web server of the web-request tests (tests/fixtures/net/webTestServer.py), started as a
// child process on 127.0.0.1 with a free port; it ends when its standard input closes, which the
// destructor does. Also: a test CA and a server certificate for 127.0.0.1 made with openssl.

#include "support/testPaths.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace WebTest
{
class WebServer
{
public:
   /// A plain HTTP server, or an HTTPS one with the certificate and key files given.
   explicit WebServer(const std::string& certificate = "", const std::string& key = "")
   {
      std::string script = VL2Test::fixturePath("/net/webTestServer.py");
      std::vector<std::string> args = {"/usr/bin/python3", script};
      if (!certificate.empty())
         args.insert(args.end(), {"--tls", certificate, key});
      std::vector<char*> argv;
      for (std::string& arg : args)
         argv.push_back(arg.data());
      argv.push_back(nullptr);

      int input[2], output[2];
      if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
         return;
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_adddup2(&actions, input[0], 0);
      posix_spawn_file_actions_adddup2(&actions, output[1], 1);
      const bool started =
          posix_spawn(&mPid, "/usr/bin/python3", &actions, nullptr, argv.data(), environ) == 0;
      posix_spawn_file_actions_destroy(&actions);
      close(input[0]);
      close(output[1]);
      mInput = input[1];
      if (started)
         readPort(output[0]);
      close(output[0]);
   }
   ~WebServer()
   {
      if (mInput >= 0)
         close(mInput);
      if (mPid > 0)
         waitpid(mPid, nullptr, 0);
   }
   WebServer(const WebServer&) = delete;
   WebServer& operator=(const WebServer&) = delete;

   /// 0 when the server did not start.
   int port() const { return mPort; }
   /// "<scheme>://127.0.0.1:<port>"
   std::string url(const char* scheme = "http") const
   {
      return std::string(scheme) + "://127.0.0.1:" + std::to_string(mPort);
   }

private:
   /// The server's first line, "PORT <n>"; reading blocks until it is ready or has ended.
   void readPort(int from)
   {
      FILE* stream = fdopen(dup(from), "r");
      if (stream && std::fscanf(stream, "PORT %d", &mPort) != 1)
         mPort = 0;
      if (stream)
         std::fclose(stream);
   }

   pid_t mPid = -1;
   int mInput = -1;
   int mPort = 0;
};

/// A CA and a certificate for 127.0.0.1 signed by it, made in a temporary folder.
class TestCertificates
{
public:
   TestCertificates()
   {
      mFolder.write("server.ext", "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
      const std::vector<std::vector<std::string>> steps = {
          {"/usr/bin/openssl",
           "req",
           "-x509",
           "-newkey",
           "ec",
           "-pkeyopt",
           "ec_paramgen_curve:prime256v1",
           "-nodes",
           "-keyout",
           path("ca.key"),
           "-out",
           path("ca.pem"),
           "-days",
           "2",
           "-subj",
           "/CN=VL2 Test CA",
           "-addext",
           "basicConstraints=critical,CA:TRUE",
           "-addext",
           "keyUsage=critical,keyCertSign"},
          {"/usr/bin/openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
           "-keyout", path("server.key"), "-out", path("server.csr"), "-subj", "/CN=127.0.0.1"},
          {"/usr/bin/openssl", "x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey",
           path("ca.key"), "-CAcreateserial", "-out", path("server.pem"), "-days", "2", "-extfile",
           path("server.ext")},
      };
      for (const std::vector<std::string>& step : steps)
      {
         std::string output;
         mMade = VL2Test::runProgram(step, &output) == 0;
         if (!mMade)
         {
            ADD_FAILURE() << "openssl failed: " << output;
            return;
         }
      }
   }
   bool made() const { return mMade; }
   std::string path(const char* name) const { return mFolder.file(name); }

private:
   VL2Test::TempFolder mFolder;
   bool mMade = false;
};
} // namespace WebTest
