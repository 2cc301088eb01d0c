#pragma once

// Noise and shakes from camera files added to a camera line's targets, and the shot edits that
// fit an imported shot to the play (the rest are console methods of ScriptCamLine).

#include "core/util/vector.h"
#include "platform/types.h"

class CameraLine;
struct ShakeCue;

/// The number of 5 ms playback steps from 'from' up to 'to' (inclusive when asked), at most 100000
/// (500 s), so that a huge or non-number window cannot stall a pass.
S32 passStepCount(F32 from, F32 to, bool inclusive);

/// Every 5 ms of playback from..to: the target moved by the source's target wobble, turned into the
/// view and scaled by the view distance; the targets of that camera-time window are replaced. False,
/// with an error line, for a source without targets.
bool addCameraNoise(CameraLine& line, const CameraLine& source, F32 from, F32 to);
/// As the noise, scaled 0.4 (FOV 25 or less) to 1 (FOV 50 or more), ending with the source's targets
/// or, when 'longest' is not negative, after that many milliseconds; elapsed time in playback or
/// camera time. False when nothing was written.
bool addCameraShake(CameraLine& line, const CameraLine& source, F32 from, F32 to, F32 longest,
                    bool elapsedInPlayback);

/// Fills a scratch line from a shake file.
using ShakeSourceLoader = void (*)(CameraLine& source, const char* file);
/// The camera file import, as the console functions use it.
void importShakeSource(CameraLine& source, const char* file);
/// The animation shakes among the cues whose simulation time falls strictly inside the playback
/// window: each is found at its replay moment (searched in 50 ms steps) and applied from there to
/// 'to', limited to its entry's longest duration, when its unit is within 30 world units of the
/// camera and less than 60 degrees off the view direction. Returns how many were applied.
S32 addAnimationShakes(CameraLine& line, const Vector<ShakeCue>& cues, F32 from, F32 to,
                       ShakeSourceLoader load = importShakeSource);

/// Scales the shot's times to end - start when it is longer and 'shrink' is set, or shorter and
/// 'stretch' is set; the messages name "camImportCamPath". True when it scaled.
bool normaliseShotTime(CameraLine& shot, F32 start, F32 end, bool shrink, bool stretch);
/// Rescales the camera's travel along y by k in the proportion the proxy's path shows; targets keep
/// their offsets from the camera. False, with an error line, when either has no position frames.
bool normaliseShotWithProxy(CameraLine& shot, const CameraLine& proxy, F32 k);
