#pragma once

// The stand-in's controls for tests: the adapters it reports, the results it scripts, and the
// ordered call log.

#include "d3d9.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// --- configuration and the call log, for tests ---------------------------------------------------

namespace D3D9Standin
{
struct AdapterConfig
{
   std::string description = "Korvex Test Adapter";
   D3DCAPS9 caps;
   /// Modes per display format; only R5G6B5 and X8R8G8B8 are asked for.
   std::vector<D3DDISPLAYMODE> modes16;
   std::vector<D3DDISPLAYMODE> modes32;
   /// Quality levels of the non-maskable multisample type.
   DWORD multisampleLevels = 1;
   D3DDISPLAYMODE desktop = {1024, 768, 60, D3DFMT_X8R8G8B8};

   /// A capable card: pixel and vertex shaders 3.0, 16 textures, 4 targets, 8192 x 8192 textures.
   AdapterConfig();
};

/// Removes every adapter and scripted result, empties the log and restores the defaults.
void resetAll();
void addAdapter(const AdapterConfig& config);
/// Direct3DCreate9 returns null while set (a machine without Direct3D).
void setCreateFails(bool fails);
/// Results of the next CreateDevice calls, first first; once used up, CreateDevice succeeds.
void scriptCreateDevice(const std::vector<HRESULT>& results);
/// Results of the next TestCooperativeLevel calls; once used up it answers D3D_OK.
void scriptCooperativeLevel(const std::vector<HRESULT>& results);
void scriptReset(const std::vector<HRESULT>& results);
/// Polls a query needs before it answers (default 1); 0 means it never completes.
void setQueryPolls(UINT polls);
/// While set, every query answers D3DERR_DEVICELOST (the device was lost under it).
void setQueryDeviceLost(bool lost);
/// The pixel count an occlusion query reports.
void setOcclusionPixels(DWORD pixels);
/// Decides CheckDeviceFormat; without one every format is supported.
void setFormatCheck(std::function<HRESULT(DWORD usage, D3DFORMAT format)> check);
/// Refuses the next device creations of a resource kind ("CreateQuery", ...) with E_OUTOFMEMORY.
void failNext(const std::string& call, UINT count);

/// The calls in order, each "Name arg arg ...".
const std::vector<std::string>& callLog();
void clearCallLog();
/// Adds an entry to the log (the compiler's calls).
void appendToLog(const std::string& entry);
/// Every entry that starts with the prefix.
std::vector<std::string> callsStartingWith(const std::string& prefix);
/// The x and y of every vertex the last non-indexed draw took from stream 0, in order (the first two
/// floats of each vertex); empty before any such draw or after clearCallLog.
const std::vector<std::pair<float, float>>& lastDrawnPositions();
/// The number of live objects of the stand-in, for leak checks.
UINT liveObjects();
/// Bytes per pixel of a format (block formats: 0).
UINT bytesPerPixel(D3DFORMAT format);
} // namespace D3D9Standin
