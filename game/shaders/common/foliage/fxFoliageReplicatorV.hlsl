// Foliage replicator billboards, vertex stage (see the GLSL form for the layout).

float4x4 projection;
float4x4 world;
float GlobalSwayPhase;
float SwayMagnitudeSide;
float SwayMagnitudeFront;
float GlobalLightPhase;
float LuminanceMagnitude;
float LuminanceMidpoint;
float DistanceRange;
float3 CameraPos;
float TrueBillboard;

struct VertIn
{
   float4 position : POSITION;
   float3 normal : NORMAL;
   float2 texCoord : TEXCOORD0;
   float2 sway : TEXCOORD1;
};

struct VertOut
{
   float4 hpos : POSITION;
   float2 texCoord : TEXCOORD0;
   float4 shade : TEXCOORD1;
};

VertOut main(VertIn IN)
{
   VertOut OUT;
   float3 base = IN.position.xyz;
   float3 toCamera = CameraPos - base;
   float3 flatDir = float3(toCamera.xy, 0.0);
   if (dot(flatDir, flatDir) < 0.000001)
      flatDir = float3(0.0, -1.0, 0.0);
   float3 right = normalize(cross(float3(0.0, 0.0, 1.0), flatDir));
   float3 up = float3(0.0, 0.0, 1.0);
   if (TrueBillboard > 0.5)
      up = normalize(cross(normalize(toCamera), right));
   float3 position = base + right * IN.normal.x + up * IN.normal.z;
   // While swaying, the top corners circle about their place; a billboard without sway (factor 0)
   // stands still rather than leaning by the front magnitude.
   float sway = GlobalSwayPhase * IN.sway.x;
   float swaying = IN.sway.x != 0.0 ? IN.sway.y : 0.0;
   position.x += sin(sway) * SwayMagnitudeSide * swaying;
   position.y += cos(sway) * SwayMagnitudeFront * swaying;
   OUT.hpos = mul(projection, mul(world, float4(position, 1.0)));
   OUT.texCoord = IN.texCoord;
   OUT.shade = float4(LuminanceMidpoint + LuminanceMagnitude * cos(GlobalLightPhase + IN.normal.y),
                      length(toCamera) / max(DistanceRange, 0.001), IN.sway.y, 0.0);
   return OUT;
}
