// The script face of video capture.

#include "console/console.h"
#include "console/engineAPI.h"
#include "core/util/journal/journal.h"
#include "core/util/path.h"
#include "gfx/video/videoCapture.h"
#include "math/mathTypes.h"

// clang-format off
DefineEngineFunction(stopVideoCapture, void, (), ,
   "Stops the video capture session.\n@see startVideoCapture\n@ingroup Rendering\n")
{
   VideoCapture::instance().endRecording();
}

DefineEngineFunction(markVideoCaptureFrame, void, (), , "")
{
   VideoCapture::instance().requestFrame();
}

DefineEngineFunction(playJournalToVideo, void,
   ( const char *journalFile, const char *videoFile, const char *encoder, F32 framerate, Point2I resolution ),
   ( nullptr, "THEORA", 30.0f, Point2I( 0, 0 ) ),
   "Load a journal file and capture it video.\n@ingroup Rendering\n")
{
   // The recording is named after the video file, or after the journal without one: the bare
   // file name, without its folder or extension.
   VideoCapture& capture = VideoCapture::instance();
   capture.setFilename(Korvex::Path(videoFile ? videoFile : journalFile).fileNamePart());
   capture.applyRequest(encoder, framerate, resolution);
   // The canvas the journal makes begins the recording with its first frame. A journal that does
   // not play makes no canvas: left waiting, the capture would record the next canvas that draws,
   // the live one among them, without being asked to.
   capture.setWaitingForCanvas(true);
   Journal::Play(journalFile);
   if (!Journal::isPlaying())
      capture.setWaitingForCanvas(false);
}

DefineEngineFunction(setVideoCaptureAudioSource, void, ( const char *filename ), ( "" ),
   "Sets file to grab audio from.\n")
{
   VideoCapture::instance().setAudioFile(filename ? filename : "");
}
// clang-format on
