/*
 * Loads small libraries built beside the test program through the platform layer and asks the
 * system loader whether they are mapped. That shows when a library is really unloaded: with its
 * last reference, after a refusal, or not at all once kept.
 */
#include "platform/platformDlibrary.h"

#include "platform/platformFile.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace
{
/// Whether the library at that path is mapped in the process.
bool isMapped(const std::string& path)
{
   // RTLD_NOLOAD loads nothing and gives a handle only if the library is already there. That
   // handle counts as a reference, so it must be closed or the check itself would keep the library
   // loaded.
   void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
   if (handle)
      dlclose(handle);
   return handle != nullptr;
}

/// The path of a test library built beside the test program.
std::string besideTests(const char* file)
{
   return std::string(Platform::executablePath()) + "/" + file;
}
} // namespace

TEST(DLibraryTest, LoadsByDllNameBesideTheEngine)
{
   // The name is turned into libvl2DllPlain.so in the program's folder.
   DLibraryRef library = Platform::loadDynamicLibrary("vl2DllPlain.dll");
   ASSERT_TRUE(library);
   auto value = reinterpret_cast<int (*)()>(library->bind("vl2TestValue"));
   ASSERT_NE(value, nullptr);
   EXPECT_EQ(value(), 42);
   EXPECT_EQ(library->bind("noSuchSymbol"), nullptr);

   int closes = 0;
   reinterpret_cast<void (*)(int*)>(library->bind("vl2SetCloseCounter"))(&closes);
   // Drops the last reference. The library counts its closing in the local variable, and the
   // function pointers bound above are invalid from here on.
   library = nullptr;
   EXPECT_EQ(closes, 1);
   EXPECT_FALSE(isMapped(besideTests("libvl2DllPlain.so")));
}

TEST(DLibraryTest, AKeptLibraryStaysLoadedWithoutItsCaller)
{
   // A copy under its own name: the plain library itself must still unload in the other tests.
   VL2Test::TempFolder folder;
   const std::string path = folder.file("libvl2DllKept.so");
   std::filesystem::copy_file(besideTests("libvl2DllPlain.so"), path);
   {
      DLibraryRef library = Platform::loadDynamicLibrary(path.c_str());
      ASSERT_TRUE(library);
      Platform::keepLoaded(library);
      Platform::keepLoaded(nullptr);
   }
   EXPECT_TRUE(isMapped(path));
   DLibraryRef again = Platform::loadDynamicLibrary(path.c_str());
   ASSERT_TRUE(again);
   auto value = reinterpret_cast<int (*)()>(again->bind("vl2TestValue"));
   ASSERT_NE(value, nullptr);
   EXPECT_EQ(value(), 42);
   // Gives up only the new reference; the kept one still holds the library.
   again = nullptr;
   EXPECT_TRUE(isMapped(path));
}

TEST(DLibraryTest, RefusalsAndMissingLibrariesGiveNull)
{
   EXPECT_FALSE(Platform::loadDynamicLibrary("vl2DllRefuses.dll"));
   // A library that refuses is unloaded again, not just reported as null.
   EXPECT_FALSE(isMapped(besideTests("libvl2DllRefuses.so")));
   EXPECT_FALSE(Platform::loadDynamicLibrary("vl2NoSuchLibrary.dll"));
   EXPECT_FALSE(Platform::loadDynamicLibrary(""));
}

TEST(DLibraryTest, ALibraryWithoutDllopenLoads)
{
   DLibraryRef library = Platform::loadDynamicLibrary("vl2DllNoOpen.dll");
   ASSERT_TRUE(library);
   // A missing dllopen is no refusal; the library is used without it.
   EXPECT_EQ(library->bind("dllopen"), nullptr);
   auto value = reinterpret_cast<int (*)()>(library->bind("vl2TestValue"));
   ASSERT_NE(value, nullptr);
   EXPECT_EQ(value(), 42);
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
   // The full path works, so the two failures above come from the search, not from the file.
   EXPECT_TRUE(Platform::loadDynamicLibrary(folder.file("libvl2OnlyHere.so").c_str()));
   // The working folder belongs to the whole process, so later tests need it back.
   Platform::setCurrentDirectory(original.c_str());
}
