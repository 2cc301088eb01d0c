#pragma once

// Where the tests and benchmarks find the tree's files and the programs built beside them. The
// folders are compiled into testPaths.cpp alone, so no other object carries the clone's folder in
// its compile line or its text, and a clone in another folder takes them from the compiler cache.

#include <string>

namespace VL2Test
{
/// The source tree's root followed by 'below' ("" or a path starting with '/'):
/// sourcePath("/game/core") names the game's core folder.
std::string sourcePath(const std::string& below = {});
/// The tests' fixture folder (tests/fixtures) followed by 'below'.
std::string fixturePath(const std::string& below = {});
/// The folder vl2 runs from (vl2, the game's files, lib/ with the libraries) followed by 'below'.
std::string runPath(const std::string& below = {});

/// The programs and libraries the unit tests start or load (tests/CMakeLists.txt); empty in a
/// program built without them.
/// The host that calls an engine export after korvex_winmain returns.
std::string startUpHostProgram();
/// One process of the multi-process network tests.
std::string netPeerProgram();
/// The FMOD event stand-in built without EventSystem::getInfo.
std::string fmodIncompleteEventLibrary();
/// The library with dynamic TLS of the sanitizer tree's start-up test.
std::string dynamicTlsLibrary();
} // namespace VL2Test
