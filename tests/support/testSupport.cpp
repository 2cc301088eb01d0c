/*
 * Gives the unit tests their bridge to the engine and the system: asserts become test failures,
 * console lines are recorded, and temporary folders and child programs are managed. All
 * ConsoleCapture objects share one listener, one line store and one depth count, so nested
 * captures see the same lines and the outermost one does the attaching and detaching. runProgram
 * reads its child's output to the end before it asks for the exit status.
 */
#include "support/testSupport.h"

#include "core/util/consoleSeam.h"
#include "platform/platformAssert.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
U32 gWarnings = 0;

class TestAssertHandler : public PlatformAssert
{
public:
   bool handleAssert(Type kind, const char* file, U32 line, const char* message) override
   {
      if (kind == Warning)
      {
         gWarnings++;
         return false;
      }
      // The failure is reported at the asserting engine line and is not fatal to the test, which
      // runs on past the assert.
      ADD_FAILURE_AT(file, int(line)) << typeName(kind) << " assert: " << message;
      return false;
   }
};

std::mutex gCaptureMutex;
std::vector<std::string> gCaptured;
U32 gCaptureDepth = 0;

void captureListener(U32, const char* line)
{
   std::lock_guard<std::mutex> lock(gCaptureMutex);
   gCaptured.push_back(line);
}
} // namespace

namespace VL2Test
{
void installTestAssertHandler()
{
   PlatformAssert::uninstall();
   PlatformAssert::install(new TestAssertHandler());
}

U32 assertWarningCount()
{
   return gWarnings;
}

ConsoleCapture::ConsoleCapture()
{
   // Only the step from 0 to 1 empties the store and attaches the listener. A capture made inside
   // another takes the count to 2 and keeps the lines gathered so far.
   if (gCaptureDepth++ == 0)
   {
      gCaptured.clear();
      Con::attachLineListener(captureListener);
   }
   Con::setPrinterActive(true);
}

ConsoleCapture::~ConsoleCapture()
{
   if (--gCaptureDepth == 0)
   {
      Con::detachLineListener(captureListener);
      Con::setPrinterActive(false);
   }
}

const std::vector<std::string>& ConsoleCapture::lines() const
{
   return gCaptured;
}

bool ConsoleCapture::contains(const std::string& text) const
{
   std::lock_guard<std::mutex> lock(gCaptureMutex);
   for (const std::string& line : gCaptured)
      if (line.find(text) != std::string::npos)
         return true;
   return false;
}

bool ConsoleCapture::containsIgnoringCase(const std::string& text) const
{
   auto lower = [](std::string value)
   {
      // The cast matters for bytes above 127: where char is signed they are negative, and tolower
      // is undefined for those.
      for (char& c : value)
         c = char(std::tolower(static_cast<unsigned char>(c)));
      return value;
   };
   const std::string wanted = lower(text);
   std::lock_guard<std::mutex> lock(gCaptureMutex);
   for (const std::string& line : gCaptured)
      if (lower(line).find(wanted) != std::string::npos)
         return true;
   return false;
}

void ConsoleCapture::clear()
{
   std::lock_guard<std::mutex> lock(gCaptureMutex);
   gCaptured.clear();
}

TempFolder::TempFolder()
{
   std::string pattern = (std::filesystem::temp_directory_path() / "vl2test.XXXXXX").string();
   // mkdtemp writes the chosen name over the six X's, so it needs a writable, zero-terminated
   // copy.
   std::vector<char> buffer(pattern.begin(), pattern.end());
   buffer.push_back(0);
   if (!mkdtemp(buffer.data()))
      std::abort();
   mPath = buffer.data();
}

TempFolder::~TempFolder()
{
   // Owner rights come back first, since a test may have made the folder read-only and its entries
   // could not be deleted then. The error_code overloads keep the destructor from throwing.
   std::error_code ignored;
   std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, ignored);
   std::filesystem::remove_all(mPath, ignored);
}

std::string commandOutput(const std::string& command)
{
   std::string output;
   FILE* pipe = popen(command.c_str(), "r");
   if (!pipe)
      return output;
   char buffer[512];
   while (std::fgets(buffer, sizeof(buffer), pipe))
      output += buffer;
   pclose(pipe);
   return output;
}

std::string TempFolder::file(const std::string& name) const
{
   return mPath + "/" + name;
}

void TempFolder::write(const std::string& name, const std::string& contents) const
{
   std::filesystem::path path = file(name);
   std::filesystem::create_directories(path.parent_path());
   std::ofstream out(path, std::ios::binary);
   out << contents;
}

std::string readFileText(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool pathExists(const std::string& path)
{
   struct stat info;
   return stat(path.c_str(), &info) == 0;
}

long maxResidentKilobytes()
{
   struct rusage usage;
   getrusage(RUSAGE_SELF, &usage);
   return usage.ru_maxrss;
}

int runProgram(const std::vector<std::string>& argv, std::string* output,
               const std::vector<std::string>& extraEnvironment)
{
   std::vector<char*> args;
   for (const std::string& arg : argv)
      args.push_back(const_cast<char*>(arg.c_str()));
   args.push_back(nullptr);

   std::vector<std::string> envStrings;
   for (char** e = environ; *e; e++)
      envStrings.push_back(*e);
   for (const std::string& extra : extraEnvironment)
      envStrings.push_back(extra);
   // Pointers are taken only once envStrings is complete: growing it moves the strings, and short
   // ones carry their characters along.
   std::vector<char*> env;
   for (std::string& e : envStrings)
      env.push_back(e.data());
   env.push_back(nullptr);

   int pipeFds[2];
   if (pipe2(pipeFds, O_CLOEXEC) != 0)
      return -1;
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
   posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
   pid_t child;
   int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), env.data());
   posix_spawn_file_actions_destroy(&actions);
   // While this process holds a write end, the read loop below would never see the end of the
   // output.
   close(pipeFds[1]);
   std::string collected;
   char block[4096];
   ssize_t got;
   while ((got = read(pipeFds[0], block, sizeof(block))) > 0)
      collected.append(block, size_t(got));
   close(pipeFds[0]);
   // A failed spawn leaves no child to wait for, and 'output' stays untouched.
   if (spawned != 0)
      return -1;
   int status = 0;
   waitpid(child, &status, 0);
   if (output)
      *output = collected;
   // A child killed by SIGSEGV (11) gives 139.
   if (WIFSIGNALED(status))
      return 128 + WTERMSIG(status);
   return WEXITSTATUS(status);
}
bool glRequired()
{
   // Unset, empty and "0" mean no; other values mean yes.
   const char* value = std::getenv("VL2_REQUIRE_GL");
   return value && value[0] && std::strcmp(value, "0") != 0;
}
} // namespace VL2Test
