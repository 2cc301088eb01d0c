#pragma once

// Sound files made by the tests: WAVE files written byte by byte, chunk by chunk, and Ogg Vorbis
// files encoded through libvorbisenc. Expected samples come from the files' own data chunks or
// from a plain libvorbisfile decode, never from the engine.

#include "platform/types.h"

#include <string>
#include <vector>

namespace SFXTestMedia
{
/// One RIFF chunk; an odd-sized chunk gets its pad byte unless 'pad' is false.
struct Chunk
{
   std::string id;
   std::string data;
   bool pad = true;
   /// When set, written in place of the data's size.
   bool overrideSize = false;
   U32 size = 0;
};

/// Sample bytes of 'frames' frames: every byte differs from its neighbours, so a misplaced
/// byte shows.
std::string pcmBytes(U32 frames, U32 channels, U32 bitsPerChannel, U32 seed = 1);
/// A "fmt " chunk of 16 bytes.
Chunk formatChunk(U16 formatTag, U16 channels, U32 sampleRate, U16 bitsPerChannel);
Chunk dataChunk(const std::string& samples);
/// "RIFF", the RIFF size (or 'riffSize' when given), "WAVE" and the chunks.
std::string riffFile(const std::vector<Chunk>& chunks, const U32* riffSize = nullptr);
/// A plain tag-1 PCM WAVE file; 'samples' receives the data chunk's bytes.
std::string wavFile(U32 channels, U32 sampleRate, U32 bitsPerChannel, U32 frames,
                    std::string* samples = nullptr);

/// An Ogg Vorbis file of 'frames' frames of a test signal (tones and a little noise per channel),
/// its logical stream numbered 'serial' (files joined end to end make a chained stream when their
/// serials differ).
std::string oggFile(U32 channels, U32 sampleRate, U32 frames, F32 quality = 0.3f, int serial = 7);
/// Every byte libvorbisfile decodes from the file as 16-bit signed little-endian samples; empty
/// when it does not open.
std::string decodeOgg(const std::string& file);
/// The decoder's sample count of the file, or -1.
S64 oggSampleCount(const std::string& file);

/// Writes bytes to a native file.
void writeFile(const std::string& path, const std::string& bytes);
/// Reads a native file whole; empty when it cannot be read.
std::string readFile(const std::string& path);
} // namespace SFXTestMedia
