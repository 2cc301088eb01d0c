// Recording what a canvas shows, as a script starts it on OpenGL: a start without a canvas and one
// with the default encoder name record nothing; stepped capture takes one frame for each request,
// calls the canvas back when it has taken it, and writes it as a numbered PNG of the window's size
// once the grabber's ring hands it over; a stop when nothing records does nothing.

$pref::Video::displayDevice = "OpenGL";
$pref::Video::mode = "64 48 false 32 60 0";
exec("core/scripts/guiProfiles.cs");

new GuiControlProfile(CaptureFill) { opaque = true; fillColor = "200 40 40 255"; };
new GuiCanvas(Canvas) { showWhenCreated = true; };
new GuiControl(Root) { profile = CaptureFill; extent = "64 48"; };
Canvas.setContent(Root);
Canvas.repaint();

$captured = 0;
function GuiCanvas::onVideoFrameCaptured(%this)
{
   $captured++;
   echo("frame captured" SPC $captured);
}

startVideoCapture(0, "clip", "PNG");
startVideoCapture(Canvas, "clip");
Canvas.repaint();
echo("after refused starts:" SPC isFile("clip/000000.png") SPC $captured);

startSteppedVideoCapture(Canvas, "clip", "png");
Canvas.repaint();
echo("no request:" SPC $captured);
markVideoCaptureFrame();
for (%i = 0; %i < 4; %i++)
   Canvas.repaint();
markVideoCaptureFrame();
for (%i = 0; %i < 4; %i++)
   Canvas.repaint();
stopVideoCapture();
stopVideoCapture();
echo("frames:" SPC isFile("clip/000000.png") SPC isFile("clip/000001.png") SPC isFile("clip/000002.png"));
echo("PIXEL clip/000000.png 0 0 200 40 40 2 the first frame's corner");
echo("PIXEL clip/000001.png 63 47 200 40 40 2 the second frame's far corner");
quit();
