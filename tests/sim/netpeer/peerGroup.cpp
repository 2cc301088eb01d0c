/*
 * Starts child processes, each joined by two pipes and a log file, and talks to them in strict
 * turns: one command line out, one answer line back. The constructor takes the answer that follows
 * the script, and step() takes one more per command. A peer that once fails to answer stays dead
 * for later steps, but its destructor still reaps the process.
 */
#include "sim/netpeer/peerGroup.h"
#include "support/testPaths.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace NetPeerTest
{
namespace
{
// A step takes well under a second; a peer that is silent this long is stuck.
const int kAnswerTimeoutMs = 30000;
} // namespace

U16 freeUdpPort()
{
   const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   socklen_t length = sizeof(address);
   // The port is still 0 here, so the kernel picks a free one and getsockname() reads it back.
   bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
   getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
   close(probe);
   return ntohs(address.sin_port);
}

std::string fixtureScript(const std::string& name)
{
   return VL2Test::fixturePath("/sim/net/") + name;
}

Peer::Peer(const std::string& script, const std::vector<std::string>& arguments, const std::string& logPath)
    : mLogPath(logPath)
{
   int toPeer[2];
   int fromPeer[2];
   // Close-on-exec keeps these ends out of peers spawned later; a copy of the write end held there
   // would keep this peer from seeing end of input. The dup2 actions below give the child its own
   // copies without the flag.
   if (pipe2(toPeer, O_CLOEXEC) != 0 || pipe2(fromPeer, O_CLOEXEC) != 0)
      return;
   const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_adddup2(&actions, toPeer[0], 0);
   posix_spawn_file_actions_adddup2(&actions, fromPeer[1], 1);
   posix_spawn_file_actions_adddup2(&actions, log, 2);
   const std::string program = VL2Test::netPeerProgram();
   // argv points into these strings, so the vector must not change once the pointers are taken.
   std::vector<std::string> texts = {program, script};
   texts.insert(texts.end(), arguments.begin(), arguments.end());
   std::vector<char*> argv;
   for (std::string& text : texts)
      argv.push_back(text.data());
   argv.push_back(nullptr);
   pid_t pid = -1;
   const bool started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
   posix_spawn_file_actions_destroy(&actions);
   // With the parent's copies of the child's ends closed, a peer that dies gives end of file on
   // mOutput at once instead of a wait for the time-out.
   close(toPeer[0]);
   close(fromPeer[1]);
   close(log);
   mInput = toPeer[1];
   mOutput = fromPeer[0];
   if (!started)
      return;
   mPid = pid;
   mAlive = true;
   // The peer answers once its script has run.
   readAnswer();
}

Peer::~Peer()
{
   if (mInput >= 0)
   {
      const char quit[] = "quit\n";
      (void)!write(mInput, quit, sizeof(quit) - 1);
      close(mInput);
   }
   if (mPid > 0)
   {
      int status = 0;
      // Waits up to 500 times 10 ms, about 5 seconds. If the loop reaped the child, the next
      // waitpid() returns -1 rather than 0, so only a process still running is killed.
      for (int i = 0; i < 500 && waitpid(mPid, &status, WNOHANG) == 0; i++)
         usleep(10000);
      if (waitpid(mPid, &status, WNOHANG) == 0)
      {
         kill(mPid, SIGKILL);
         waitpid(mPid, &status, 0);
      }
   }
   if (mOutput >= 0)
      close(mOutput);
}

// Takes exactly one line from the peer. Bytes past the newline stay in mPending for the next call,
// and "done 3" sets the done state with code 3, which a later "ok" would not clear.
bool Peer::readAnswer()
{
   for (;;)
   {
      const size_t newline = mPending.find('\n');
      if (newline != std::string::npos)
      {
         const std::string line = mPending.substr(0, newline);
         mPending.erase(0, newline + 1);
         if (line.compare(0, 5, "done ") == 0)
         {
            mDone = true;
            mDoneCode = std::atoi(line.c_str() + 5);
         }
         return true;
      }
      pollfd entry = {mOutput, POLLIN, 0};
      // A closed pipe also wakes poll(); read() then returns 0 and the peer counts as dead.
      if (poll(&entry, 1, kAnswerTimeoutMs) <= 0)
         break;
      char buffer[256];
      const ssize_t got = read(mOutput, buffer, sizeof(buffer));
      if (got <= 0)
         break;
      mPending.append(buffer, size_t(got));
   }
   mAlive = false;
   return false;
}

bool Peer::step(U32 milliseconds)
{
   if (!mAlive)
      return false;
   const std::string command = "step " + std::to_string(milliseconds) + "\n";
   if (write(mInput, command.data(), command.size()) != ssize_t(command.size()))
   {
      mAlive = false;
      return false;
   }
   return readAnswer();
}

std::vector<std::string> Peer::logLines() const
{
   std::vector<std::string> lines;
   std::ifstream file(mLogPath);
   for (std::string line; std::getline(file, line);)
      lines.push_back(line);
   return lines;
}

std::vector<std::string> Peer::linesWith(const std::string& text) const
{
   std::vector<std::string> found;
   for (const std::string& line : logLines())
      if (line.find(text) != std::string::npos)
         found.push_back(line);
   return found;
}

// "[320] hello" gives 320; a line without a stamp gives 0.
U32 Peer::timeOf(const std::string& line)
{
   return line.size() > 1 && line[0] == '[' ? U32(std::strtoul(line.c_str() + 1, nullptr, 10)) : 0;
}

std::string Peer::textOf(const std::string& line)
{
   const size_t end = line.find("] ");
   return end == std::string::npos ? line : line.substr(end + 2);
}

std::string Peer::logText() const
{
   std::string text;
   for (const std::string& line : logLines())
      text += line + "\n";
   return text;
}

bool runLockstep(const std::vector<Peer*>& peers, const std::vector<Peer*>& finishers, U32 limitMilliseconds,
                 U32 stepMilliseconds)
{
   // The finishers are checked before each round, so a limit of 100 with steps of 32 runs at most
   // four rounds. Running out of time also returns true; isDone() tells the two apart. Without
   // finishers the whole limit is run.
   for (U32 elapsed = 0; elapsed < limitMilliseconds; elapsed += stepMilliseconds)
   {
      bool allDone = true;
      for (Peer* peer : finishers)
         allDone = allDone && peer->isDone();
      if (allDone && !finishers.empty())
         return true;
      for (Peer* peer : peers)
         if (!peer->step(stepMilliseconds))
            return false;
   }
   return true;
}
} // namespace NetPeerTest
