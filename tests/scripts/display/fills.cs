// Filled rectangles and outlines on OpenGL cover exactly their pixels: a control's fill and its
// one-pixel border, at the window's last column and row, a one-by-one control as one pixel, and
// the background black where nothing draws (never the target's initial colour).

$pref::Video::displayDevice = "OpenGL";
$pref::Video::mode = "64 48 false 32 60 0";
exec("core/scripts/guiProfiles.cs");

new GuiControlProfile(FillRed) { opaque = true; fillColor = "255 0 0 255"; };
new GuiControlProfile(FillGreen) { opaque = true; fillColor = "0 255 0 255"; };
new GuiControlProfile(FillBlue) { opaque = true; fillColor = "0 0 255 255"; };
new GuiControlProfile(BorderWhite) { border = 1; borderColor = "255 255 255 255"; };

new GuiCanvas(Canvas) { showWhenCreated = true; };
// Each row: control name, position, extent, profile.
$rect[0] = "OnePixel 3 4 1 1 FillRed";
$rect[1] = "Wide 10 10 5 3 FillGreen";
$rect[2] = "Corner 60 44 4 4 FillBlue";
$rect[3] = "Frame 20 20 8 6 BorderWhite";
$rect[4] = "OneFrame 40 5 1 1 BorderWhite";
$rect[5] = "TwoByTwo 50 30 2 2 FillRed";
$rects = 6;
new GuiControl(Root) { extent = "64 48"; };
for (%i = 0; %i < $rects; %i++)
{
   %r = $rect[%i];
   %c = new GuiControl(getWord(%r, 0)) {
      position = getWords(%r, 1, 2);
      extent = getWords(%r, 3, 4);
      profile = getWord(%r, 5);
   };
   Root.add(%c);
}
Canvas.setContent(Root);
Canvas.repaint();
screenShot("fills", "PNG");
Canvas.repaint();

function expect(%x, %y, %colour, %what)
{
   echo("PIXEL fills.png" SPC %x SPC %y SPC %colour SPC 0 SPC %what);
}
$red = "255 0 0";
$green = "0 255 0";
$blue = "0 0 255";
$white = "255 255 255";
$black = "0 0 0";
// The one-pixel control: its pixel and its four neighbours.
expect(3, 4, $red, "the 1x1 fill");
expect(4, 4, $black, "right of the 1x1 fill");
expect(2, 4, $black, "left of the 1x1 fill");
expect(3, 3, $black, "above the 1x1 fill");
expect(3, 5, $black, "below the 1x1 fill");
// A 5 x 3 fill: its four corner pixels in, the pixels past them out.
expect(10, 10, $green, "the fill's upper-left");
expect(14, 10, $green, "the fill's upper-right");
expect(10, 12, $green, "the fill's lower-left");
expect(14, 12, $green, "the fill's lower-right");
expect(15, 12, $black, "past the fill's right edge");
expect(14, 13, $black, "below the fill's bottom edge");
expect(9, 10, $black, "before the fill's left edge");
expect(10, 9, $black, "above the fill's top edge");
// A fill in the window's corner reaches its last column and row.
expect(63, 47, $blue, "the window's last pixel");
expect(63, 44, $blue, "the window's last column");
expect(60, 47, $blue, "the window's last row");
expect(59, 47, $black, "before the corner fill");
// An 8 x 6 outline: the frame's corners and edges in, the inside and the outside black.
expect(20, 20, $white, "the frame's upper-left");
expect(27, 20, $white, "the frame's upper-right");
expect(20, 25, $white, "the frame's lower-left");
expect(27, 25, $white, "the frame's lower-right");
expect(24, 20, $white, "the frame's top edge");
expect(27, 23, $white, "the frame's right edge");
expect(24, 25, $white, "the frame's bottom edge");
expect(21, 21, $black, "inside the frame");
expect(26, 24, $black, "inside the frame, lower right");
expect(28, 22, $black, "past the frame's right edge");
expect(24, 26, $black, "below the frame");
// A one-pixel outline is that pixel.
expect(40, 5, $white, "the 1x1 outline");
expect(41, 5, $black, "right of the 1x1 outline");
expect(40, 6, $black, "below the 1x1 outline");
// A 2 x 2 fill.
expect(50, 30, $red, "2x2 upper-left");
expect(51, 31, $red, "2x2 lower-right");
expect(52, 31, $black, "right of the 2x2");
expect(51, 32, $black, "below the 2x2");
// Where nothing draws the frame is black.
expect(0, 0, $black, "the background");
expect(32, 40, $black, "the background");
quit();
