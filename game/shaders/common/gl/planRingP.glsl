// The plan's rings, pixel stage: the colour the ring is drawn in (its side's colour).

uniform vec4 matColour;

out vec4 OUT_col;

void main()
{
   OUT_col = matColour;
}
