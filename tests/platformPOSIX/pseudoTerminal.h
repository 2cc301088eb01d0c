#pragma once

// A pseudo-terminal for the terminal console's tests: the console reads and writes the terminal
// side, the test types into and reads from the other side.

#include "platform/winConsole.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace VL2Test
{
class PseudoTerminal
{
public:
   PseudoTerminal()
   {
      mMaster = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (mMaster >= 0 && grantpt(mMaster) == 0 && unlockpt(mMaster) == 0)
         mSlave = open(ptsname(mMaster), O_RDWR | O_NOCTTY | O_CLOEXEC);
   }
   ~PseudoTerminal()
   {
      if (mSlave >= 0)
         close(mSlave);
      if (mMaster >= 0)
         close(mMaster);
   }
   PseudoTerminal(const PseudoTerminal&) = delete;
   PseudoTerminal& operator=(const PseudoTerminal&) = delete;

   bool isOpen() const { return mSlave >= 0; }
   /// The console's side.
   int terminal() const { return mSlave; }
   const char* terminalName() const { return ptsname(mMaster); }
   termios mode() const
   {
      termios mode = {};
      tcgetattr(mSlave, &mode);
      return mode;
   }
   static bool sameMode(const termios& a, const termios& b)
   {
      return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
             std::memcmp(a.c_cc, b.c_cc, sizeof(a.c_cc)) == 0;
   }

   /// Types the bytes and runs the console's passes until 'done' holds.
   bool type(const std::string& bytes, const std::function<bool()>& done)
   {
      if (write(mMaster, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
         return false;
      return runUntil(mSlave, done);
   }

   /// Runs the console's passes and collects what it wrote until 'text' shows up.
   bool waitForOutput(const std::string& text)
   {
      return runUntil(mMaster,
                      [&]
                      {
                         char block[4096];
                         pollfd ready = {mMaster, POLLIN, 0};
                         if (poll(&ready, 1, 0) > 0)
                         {
                            ssize_t got = read(mMaster, block, sizeof(block));
                            if (got > 0)
                               mOutput.append(block, size_t(got));
                         }
                         return mOutput.find(text) != std::string::npos;
                      });
   }
   const std::string& output() const { return mOutput; }

private:
   // The time limit only stops a broken test; a passing one never waits for it.
   static bool runUntil(int descriptor, const std::function<bool()>& done)
   {
      auto start = std::chrono::steady_clock::now();
      while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
      {
         for (int pass = 0; pass < 8 && WinConsole::instance(); pass++)
            WinConsole::instance()->process();
         if (done())
            return true;
         pollfd ready = {descriptor, POLLIN, 0};
         poll(&ready, 1, 10);
      }
      return false;
   }

   int mMaster = -1;
   int mSlave = -1;
   std::string mOutput;
};
} // namespace VL2Test
