// The map screen's thick line, pixel stage: the interpolated vertex colour, whose alpha falls from
// the centre line to the band's edges.

in vec4 color;
out vec4 OUT_col;

void main()
{
   OUT_col = color;
}
