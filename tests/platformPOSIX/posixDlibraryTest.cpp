#include "platform/platformDlibrary.h"

#include "platform/platformFile.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(DLibraryTest, LoadsByDllNameBesideTheEngine)
{
   DLibraryRef library = Platform::loadDynamicLibrary("vl2DllPlain.dll");
   ASSERT_TRUE(library);
   auto value = reinterpret_cast<int (*)()>(library->bind("vl2TestValue"));
   ASSERT_NE(value, nullptr);
   EXPECT_EQ(value(), 42);
   EXPECT_EQ(library->bind("noSuchSymbol"), nullptr);

   int closes = 0;
   reinterpret_cast<void (*)(int*)>(library->bind("vl2SetCloseCounter"))(&closes);
   library = nullptr;
   EXPECT_EQ(closes, 1);
}

TEST(DLibraryTest, RefusalsAndMissingLibrariesGiveNull)
{
   EXPECT_FALSE(Platform::loadDynamicLibrary("vl2DllRefuses.dll"));
   EXPECT_FALSE(Platform::loadDynamicLibrary("vl2NoSuchLibrary.dll"));
   EXPECT_FALSE(Platform::loadDynamicLibrary(""));
}

TEST(DLibraryTest, TheWorkingFolderIsNeverSearched)
{
   VL2Test::TempFolder folder;
   std::string plain = std::string(Platform::executablePath()) + "/libvl2DllPlain.so";
   std::filesystem::copy_file(plain, folder.file("libvl2OnlyHere.so"));
   std::string original = Platform::currentDirectory();
   ASSERT_TRUE(Platform::setCurrentDirectory(folder.path().c_str()));
   EXPECT_FALSE(Platform::loadDynamicLibrary("vl2OnlyHere.dll"));
   EXPECT_FALSE(Platform::loadDynamicLibrary("./libvl2OnlyHere.so"));
   EXPECT_TRUE(Platform::loadDynamicLibrary(folder.file("libvl2OnlyHere.so").c_str()));
   Platform::setCurrentDirectory(original.c_str());
}
