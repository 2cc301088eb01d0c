// Fuzz target: received IRC lines taken apart and dispatched through every handler the library
// installs (registration, capabilities, client queries, channels, users and modes), and slash
// commands, on a fresh server record per input. Nothing may crash, and every message keeps its
// parameter bounds.

#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "social/tiCore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   FrameScratch::init(1u << 20);
   InternTable::createGlobal();
   if (!tiCore::createEventRegistry() || !tiCore::initCore())
      std::abort();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   tiCore::ServerRef server(new tiCore::Server());
   std::string input(reinterpret_cast<const char*>(data), size);
   size_t start = 0;
   while (start <= input.size())
   {
      size_t end = input.find('\n', start);
      if (end == std::string::npos)
         end = input.size();
      // Lines reach the parser as the read thread cuts them: without NUL and at most 511 bytes.
      std::string line = input.substr(start, end - start).substr(0, 511);
      line = line.substr(0, line.find('\0'));
      start = end + 1;
      if (line[0] == '/')
      {
         server->executeSlashCommand(line.c_str());
         continue;
      }
      std::unique_ptr<tiCore::IRCMessage> message(server->parseMessage(line.c_str()));
      if (!message)
         continue;
      if (message->parc < 1 || message->parc > 31 || message->parv[message->parc] != nullptr)
         std::abort();
      tiCore::dispatchMessage(server.ptr(), message.get());
   }
   return 0;
}
