#pragma once

// Helpers of the zip tests: the machine's root mounted as "/", archives made at run time by
// Info-ZIP's zip and Python's zipfile and checked by 7-Zip and Python, console variables the tests
// can set, and a file-size limit that makes writes fail as on a full disk.

#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "platformPOSIX/posixVolume.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace ZipTest
{
/// The machine's root mounted as the volume "/" while it lives, so native paths reach files.
class NativeRoot
{
public:
   NativeRoot() : mFileSystem(Korvex::Win32::createNativeFileSystem("/"))
   {
      Korvex::FS::mount("/", mFileSystem.get());
   }
   ~NativeRoot() { Korvex::FS::mountSystem().unmount(mFileSystem.get()); }

private:
   Korvex::FS::FileSystemRef mFileSystem;
};

/// Console variables as the console would keep them, for the lifetime of the object.
class Variables
{
public:
   Variables() : mSaved(Con::variableHooks())
   {
      Con::VariableHooks hooks;
      hooks.read = [](const char* name) -> const char*
      {
         auto found = values().find(name);
         return found == values().end() ? "" : found->second.c_str();
      };
      hooks.write = [](const char* name, const char* value) { values()[name] = value; };
      Con::setVariableHooks(hooks);
   }
   ~Variables()
   {
      Con::setVariableHooks(mSaved);
      values().clear();
   }
   void set(const char* name, const char* value) { values()[name] = value; }

private:
   static std::map<std::string, std::string>& values()
   {
      static std::map<std::string, std::string> stored;
      return stored;
   }

   Con::VariableHooks mSaved;
};

inline std::string readFile(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Bytes that deflate cannot shrink.
inline std::string randomBytes(size_t count, unsigned seed)
{
   std::mt19937 random(seed);
   std::string bytes(count, '\0');
   for (char& c : bytes)
      c = char(random() & 0xFF);
   return bytes;
}

/// Text that deflates well, with enough variety to need real matching.
inline std::string compressibleText(size_t count, unsigned seed)
{
   static const char* const words[] = {"alpha ", "bravo ",   "charlie ", "delta ",
                                       "echo\n", "foxtrot ", "golf "};
   std::mt19937 random(seed);
   std::string text;
   while (text.size() < count)
      text += words[random() % 7];
   text.resize(count);
   return text;
}

/// Member name to contents.
typedef std::map<std::string, std::string> Members;

/// A small tree of every kind of member: text, binary, empty, and one in a nested folder.
inline Members sampleMembers()
{
   return {{"readme.txt", "hello zip\n"},
           {"data/Table.bin", randomBytes(70000, 1)},
           {"data/deep/story.txt", compressibleText(300000, 2)},
           {"data/empty.txt", ""}};
}

inline void writeMembers(const VL2Test::TempFolder& folder, const std::string& below, const Members& members)
{
   for (const auto& member : members)
      folder.write(below + "/" + member.first, member.second);
}

/// Runs a program by name (looked up on the path); fails the test when it exits non-zero.
inline std::string run(std::vector<std::string> argv)
{
   argv.insert(argv.begin(), "/usr/bin/env");
   std::string output;
   int status = VL2Test::runProgram(argv, &output);
   EXPECT_EQ(status, 0) << argv[1] << " failed:\n" << output;
   return output;
}

/// Runs a Python program with arguments, in Debian's Python (a version manager's shim on the path
/// can take seconds to start).
inline std::string python(const std::string& program, std::vector<std::string> arguments = {})
{
   arguments.insert(arguments.begin(), {"/usr/bin/python3", "-c", program});
   return run(arguments);
}

/// Makes 'archive' with Info-ZIP's zip from the members, written below 'folder'/src first; extra
/// options such as "-0", "-P" or "-z" (the comment "an archive comment") go before the archive
/// name. Members are named relative to src.
inline void infoZip(const VL2Test::TempFolder& folder, const Members& members, const std::string& archive,
                    const std::vector<std::string>& options = {})
{
   writeMembers(folder, "src", members);
   std::vector<std::string> arguments = {folder.file("src"), "zip", "-q", "-r"};
   arguments.insert(arguments.end(), options.begin(), options.end());
   arguments.push_back(archive);
   arguments.push_back(".");
   // zip reads the archive comment of "-z" from its input.
   python("import os, subprocess, sys\nos.chdir(sys.argv[1])\n"
          "sys.exit(subprocess.run(sys.argv[2:], input=b'an archive comment\\n').returncode)",
          arguments);
}

/// Writes an archive with Python's zipfile. With 'unseekable' the output cannot seek, as a pipe
/// cannot, so every member is followed by a data descriptor.
inline void pythonZip(const VL2Test::TempFolder& folder, const Members& members, const std::string& archive,
                      bool unseekable, size_t commentLength = 0)
{
   writeMembers(folder, "py", members);
   python("import io, os, sys, zipfile\n"
          "class Pipe(io.RawIOBase):\n"
          "   def __init__(self, f): self.f = f\n"
          "   def writable(self): return True\n"
          "   def write(self, b): return self.f.write(b)\n"
          "   def tell(self): raise OSError('a pipe')\n"
          "   def seekable(self): return False\n"
          "src, out, unseekable, comment = sys.argv[1], sys.argv[2], sys.argv[3] == '1', int(sys.argv[4])\n"
          "f = open(out, 'wb')\n"
          "z = zipfile.ZipFile(Pipe(f) if unseekable else f, 'w', zipfile.ZIP_DEFLATED)\n"
          "for root, dirs, files in os.walk(src):\n"
          "   for name in sorted(files):\n"
          "      path = os.path.join(root, name)\n"
          "      z.write(path, os.path.relpath(path, src))\n"
          "z.comment = b'c' * comment\n"
          "z.close()\n",
          {folder.file("py"), archive, unseekable ? "1" : "0", std::to_string(commentLength)});
}
/// Checks 'archive' with Python's zipfile (testzip) and returns its file members as it reads them.
inline Members readWithPython(const std::string& archive, const VL2Test::TempFolder& scratch)
{
   std::string out = scratch.file("python-out");
   std::filesystem::create_directories(out);
   python(
       "import sys, zipfile, os\n"
       "z = zipfile.ZipFile(sys.argv[1])\n"
       "bad = z.testzip()\n"
       "if bad is not None: sys.exit('bad member ' + bad)\n"
       "names = [i.filename for i in z.infolist() if not i.is_dir()]\n"
       "for n, name in enumerate(names): open(os.path.join(sys.argv[2], str(n)), 'wb').write(z.read(name))\n"
       "open(os.path.join(sys.argv[2], 'names'), 'w').write('\\n'.join(names))\n",
       {archive, out});
   Members members;
   std::ifstream names(out + "/names");
   std::string name;
   for (int n = 0; std::getline(names, name); n++)
      members[name] = readFile(out + "/" + std::to_string(n));
   std::filesystem::remove_all(out);
   return members;
}

/// 7-Zip's test of the archive (names read as UTF-8); its output, which ends with "Everything is Ok"
/// when the archive is sound.
inline std::string sevenZipTest(const std::string& archive)
{
   std::string output;
   VL2Test::runProgram({"/usr/bin/7z", "t", archive}, &output, {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
   return output;
}

/// Empty when every member's local header agrees with its central record (flags, method, CRC,
/// sizes and name bytes), else the first member that does not, as Python's zipfile reads them.
inline std::string localAndCentralDisagree(const std::string& archive)
{
   return python("import struct, sys, zipfile\n"
                 "z = zipfile.ZipFile(sys.argv[1])\n"
                 "f = open(sys.argv[1], 'rb')\n"
                 "for i in z.infolist():\n"
                 "   f.seek(i.header_offset)\n"
                 "   fields = struct.unpack('<IHHHHHIIIHH', f.read(30))\n"
                 "   name = f.read(fields[9])\n"
                 "   raw = i.orig_filename.encode('utf-8' if i.flag_bits & 0x800 else 'cp437')\n"
                 "   central = (i.flag_bits, i.compress_type, i.CRC, i.compress_size, i.file_size, raw)\n"
                 "   local = (fields[2], fields[3], fields[6], fields[7], fields[8], name)\n"
                 "   if local != central:\n"
                 "      print(i.filename, local[:5], central[:5])\n"
                 "      break\n",
                 {archive});
}

/// The process may write files only up to 'bytes' long while this lives, as on a disk that
/// fills: a write beyond fails (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
   explicit FileSizeLimit(rlim_t bytes)
   {
      mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
      getrlimit(RLIMIT_FSIZE, &mSaved);
      rlimit limit = mSaved;
      limit.rlim_cur = bytes;
      setrlimit(RLIMIT_FSIZE, &limit);
   }
   ~FileSizeLimit()
   {
      setrlimit(RLIMIT_FSIZE, &mSaved);
      std::signal(SIGXFSZ, mOldHandler);
   }
   FileSizeLimit(const FileSizeLimit&) = delete;
   FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
   rlimit mSaved = {};
   void (*mOldHandler)(int) = SIG_DFL;
};
} // namespace ZipTest
