#pragma once

// Helpers of the network tests: loopback socket addresses, a wait that runs the engine's steps
// until a condition holds, with a watchdog instead of sleeps, and client programs run beside the
// test while the engine runs its steps.

#include "platform/types.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace NetTest
{
inline sockaddr_in loopbackAddress(U16 port, const char* host = "127.0.0.1")
{
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_port = htons(port);
   inet_pton(AF_INET, host, &address.sin_addr);
   return address;
}

/// Runs 'step' until 'done' holds; false when the watchdog's time runs out first.
inline bool runUntil(const std::function<bool()>& done, const std::function<void()>& step, int seconds)
{
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
   while (!done())
   {
      if (std::chrono::steady_clock::now() > deadline)
         return false;
      step();
      std::this_thread::yield();
   }
   return true;
}

/// A program started beside the test, reading its input from one file and writing its output
/// (standard output; standard error goes to the same name with ".errors") into another. Killed
/// when the object goes while it still runs.
class PeerProgram
{
public:
   PeerProgram(const std::vector<std::string>& argv, const std::string& input, const std::string& output)
   {
      std::vector<char*> args;
      for (const std::string& arg : argv)
         args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      const std::string errors = output + ".errors";
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (posix_spawn(&mPid, args[0], &actions, nullptr, args.data(), environ) != 0)
         mPid = -1;
      posix_spawn_file_actions_destroy(&actions);
   }
   ~PeerProgram()
   {
      if (mPid > 0 && !ended())
      {
         kill(mPid, SIGKILL);
         waitpid(mPid, nullptr, 0);
      }
   }
   PeerProgram(const PeerProgram&) = delete;
   PeerProgram& operator=(const PeerProgram&) = delete;

   bool started() const { return mPid > 0; }
   /// Whether the program has ended (without waiting).
   bool ended()
   {
      if (mPid > 0 && !mEnded && waitpid(mPid, &mStatus, WNOHANG) == mPid)
         mEnded = true;
      return mEnded;
   }
   /// The exit status once ended; -1 for a program killed by a signal.
   int exitStatus() const { return mEnded && WIFEXITED(mStatus) ? WEXITSTATUS(mStatus) : -1; }

private:
   pid_t mPid = -1;
   bool mEnded = false;
   int mStatus = 0;
};
} // namespace NetTest
