// The plan's rings, pixel stage: the colour the ring is drawn in (its side's colour).

float4 matColour;

float4 main() : COLOR0
{
   return matColour;
}
