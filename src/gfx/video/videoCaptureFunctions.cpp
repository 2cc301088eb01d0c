// The script face of video capture.

#include "console/engineAPI.h"
#include "gfx/video/videoCapture.h"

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
// clang-format on
