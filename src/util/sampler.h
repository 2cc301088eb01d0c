#pragma once

// The sampler records per-frame measurements into a file: while sampling is on, every n-th frame
// ("$Sampler::frequency") one row of values is written, one column per enabled sample key. Keys are
// named in a slash-separated hierarchy ("render/terrain/time") and numbered from 1 in the order they
// were added. Scripts start and stop sampling and choose the keys (beginSampling, stopSampling,
// enableSamples); the main loop marks where each frame begins and ends. One back end exists, "CSV",
// which writes comma-separated text. A module that wants to be sampled adds its keys while sampling
// is off and passes values for them between beginFrame and endFrame.

#include "platform/types.h"

/// Where the rows go. Values are passed between beginFrame and endFrame by key id.
class ISamplerBackend
{
public:
   virtual ~ISamplerBackend() = default;
   virtual bool init(const char* location) = 0;
   virtual void beginFrame() = 0;
   virtual void endFrame() = 0;
   virtual void sample(U32 key, const char* value) = 0;
   virtual void sample(U32 key, F32 value) = 0;
   virtual void sample(U32 key, U32 value) = 0;
   virtual void sample(U32 key, bool value) = 0;
};

namespace Sampler
{
/// Registers "$Sampler::frequency" (start-up).
void init();
/// Deletes the back end (shutdown).
void destroy();

void beginFrame();
void endFrame();

/// Starts sampling into 'location' through the named back end, stopping a running sampling first.
void beginSampling(const char* location, const char* backend);
void stopSampling();
bool isSampling();
/// Enables or disables every key whose name matches the pattern; refused while sampling.
void enableKeys(const char* pattern, bool state);
/// Whether the key name matches the pattern: letters without regard to case, "*" standing for the
/// rest of one level of the hierarchy, and a pattern matching every key it is a prefix of.
bool matchesPattern(const char* pattern, const char* name);

/// Adds a key (disabled) and answers its id; 0 while sampling, when keys cannot change.
U32 addKey(const char* name);
/// Passes a value for the key to the running back end; ignored when the key was not enabled when
/// sampling began, or when nothing is sampling.
void sample(U32 key, const char* value);
void sample(U32 key, F32 value);
void sample(U32 key, U32 value);
void sample(U32 key, bool value);

/// Removes every key (for tests).
void clearKeys();
} // namespace Sampler
