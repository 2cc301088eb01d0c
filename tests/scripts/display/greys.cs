// Grey images draw grey on OpenGL: an 8-bit, a 4-bit and a 16-bit grey PNG, a grey PNG with alpha
// and a grey JPEG, each drawn by a bitmap control at its own size, read back equal to ImageMagick's
// reading of the same file (red = green = blue = the grey value; never red alone, never stripes).

$pref::Video::displayDevice = "OpenGL";
$pref::Video::mode = "64 48 false 32 60 0";
exec("core/scripts/guiProfiles.cs");

new GuiCanvas(Canvas) { showWhenCreated = true; };
new GuiControl(Root) { extent = "64 48"; };
$image[0] = "grey8.png";
$image[1] = "grey4.png";
$image[2] = "grey16.png";
$image[3] = "greyAlpha.png";
$image[4] = "grey.jpg";
$images = 5;
for (%i = 0; %i < $images; %i++)
   Root.add(new GuiBitmapCtrl() { position = (%i * 12 + 2) SPC 4; extent = "8 8"; bitmap = $image[%i]; });
Canvas.setContent(Root);
Canvas.repaint();
screenShot("greys", "PNG");
Canvas.repaint();

// Both halves of each image (dark on the left, light on the right).
for (%i = 0; %i < $images; %i++)
{
   %x = %i * 12 + 2;
   echo("SAMEPIXEL greys.png" SPC (%x + 1) SPC 7 SPC $image[%i] SPC "1 3 2 the dark half of" SPC $image[%i]);
   echo("SAMEPIXEL greys.png" SPC (%x + 6) SPC 7 SPC $image[%i] SPC "6 3 2 the light half of" SPC $image[%i]);
}
quit();
