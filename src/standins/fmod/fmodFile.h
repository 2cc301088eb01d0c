#pragma once

// Reading whole files for the stand-in: only regular files, and none larger than 256 MiB, so that
// a name pointing at a device, a pipe or a huge file never blocks or exhausts memory.

#include <vector>

/// The largest file the stand-in reads, and the largest sound it holds.
constexpr unsigned long StandinFmodMaxFileBytes = 256ul * 1024 * 1024;

/// Reads the file into 'bytes'; 0 (FMOD_OK) or the result code to answer.
int standinFmodReadFile(const char* name, std::vector<unsigned char>& bytes);
