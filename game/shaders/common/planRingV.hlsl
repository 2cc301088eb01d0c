// The plan's rings (waypoint walls, their pulses, unit radii), vertex stage: the ring's points
// placed by the view.

float4x4 modelview;

struct VertData
{
   float4 position : POSITION;
   float2 texCoord : TEXCOORD0;
};

float4 main(VertData IN) : POSITION
{
   return mul(modelview, IN.position);
}
