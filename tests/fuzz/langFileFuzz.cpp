// Fuzz target: any bytes read as a language file (records of a length byte and that many bytes),
// then looked up through a language table with a second, fixed language as its default. Every string
// fits its record, the strings never hold more bytes than the file, and lookups past the end fall
// back or answer none.

#include "console/console.h"
#include "core/stream/memStream.h"
#include "gui/utility/langTable.h"
#include "netFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static const bool started = (startNetEngineForFuzzing(), true);
   (void)started;
   if (size > 0xFFFFFFFFu)
      return 0;
   U8 empty = 0;
   MemStream stream(U32(size), size ? const_cast<uint8_t*>(data) : &empty, true, false);
   LangFile* language = new LangFile("Fuzz");
   language->readStrings(stream);
   size_t total = 0;
   for (U32 i = 0; i < language->stringCount(); i++)
   {
      const size_t length = std::strlen(language->getString(i));
      if (length > 255)
         std::abort();
      total += 1 + length;
   }
   if (total > size)
      std::abort();

   LangTable* table = new LangTable();
   Vector<String> fallback;
   fallback.push_back("fallback 0");
   fallback.push_back("fallback 1");
   table->addLanguage(fallback, "Default");
   const S32 index = table->addLanguage(language);
   table->setCurrentLanguage(index);
   for (U32 id = 0; id < language->stringCount() + 3; id++)
   {
      const char* text = table->getString(id);
      if (id < language->stringCount() ? text != language->getString(id) : (id < 2 ? !text : text != nullptr))
         std::abort();
   }
   delete table;
   return 0;
}
