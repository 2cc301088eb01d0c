#include "social/curlLibrary.h"

#include "social/requestParty.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
/// The libraries some loaded object names as needed, for a loaded object's dynamic section.
int collectNeeded(struct dl_phdr_info* info, size_t, void* data)
{
   auto* names = static_cast<std::vector<std::string>*>(data);
   for (ElfW(Half) i = 0; i < info->dlpi_phnum; i++)
   {
      if (info->dlpi_phdr[i].p_type != PT_DYNAMIC)
         continue;
      const auto* dynamic = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
      const char* strings = nullptr;
      for (const ElfW(Dyn)* entry = dynamic; entry->d_tag != DT_NULL; entry++)
         if (entry->d_tag == DT_STRTAB)
         {
            // The loader makes the address absolute for the objects it loads, not for the vDSO.
            ElfW(Addr) address = entry->d_un.d_ptr;
            if (address < info->dlpi_addr)
               address += info->dlpi_addr;
            strings = reinterpret_cast<const char*>(address);
         }
      if (!strings)
         continue;
      for (const ElfW(Dyn)* entry = dynamic; entry->d_tag != DT_NULL; entry++)
         if (entry->d_tag == DT_NEEDED)
            names->push_back(std::string(info->dlpi_name) + " needs " + (strings + entry->d_un.d_val));
   }
   return 0;
}
} // namespace

TEST(CurlLibraryTest, NothingLoadedAtStartNeedsLibcurl)
{
   std::vector<std::string> needed;
   dl_iterate_phdr(collectNeeded, &needed);
   ASSERT_FALSE(needed.empty());
   // libcurl itself may be loaded already (an earlier use in this process): what matters is that
   // nothing names it as needed.
   for (const std::string& line : needed)
      EXPECT_EQ(line.find("libcurl", line.find(" needs ")), std::string::npos) << line;
}

TEST(CurlLibraryTest, OpensOnFirstUseAndStartsAgainAfterClosing)
{
   const CurlLibrary* curl = curlLibrary();
   ASSERT_NE(curl, nullptr);
   EXPECT_EQ(curlLibrary(), curl);

   // Closed as at shutdown, the next use starts the library again and works.
   closeCurlLibrary();
   ASSERT_EQ(curlLibrary(), curl);
   CURL* handle = curl->easyInit();
   ASSERT_NE(handle, nullptr);
   curl->easyCleanup(handle);
   EXPECT_STREQ(RequestParty::HTTPEscape("a b").chars(), "a%20b");

   // Closing twice ends the global state once.
   closeCurlLibrary();
   closeCurlLibrary();
   EXPECT_STREQ(RequestParty::HTTPUnescape("a%20b").chars(), "a b");
}
