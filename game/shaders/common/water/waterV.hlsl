// Water surfaces, vertex stage (every water material): the waves lift the surface along their
// directions, fading out towards the undulation distance; the ripples and the foam scroll their
// texture coordinates; the pixel stage gets the world position, the screen position and the
// direction to the eye.

float4x4 modelview : register(c0);
float4x4 modelMat : register(c4);
float3 eyePosWorld : register(c8);
float elapsedTime : register(c9);
float undulateMaxDist : register(c10);
// Pairs and 2 x 2 matrices go as rows of four.
float4 waveDir[3] : register(c11);
float4 waveData[3] : register(c14);
float4 rippleDir[3] : register(c17);
float4 rippleTexScale[3] : register(c20);
float4 rippleMat[3] : register(c23);
float3 rippleSpeed : register(c26);
float4 foamDir : register(c27);
float2 foamSpeed : register(c28);
float4 foamTexScale : register(c29);

struct VertData
{
   float4 position : POSITION;
   float3 normal : NORMAL;
   float4 color : COLOR0;
   float2 undulateData : TEXCOORD0;
   float4 horizonFactor : TEXCOORD1;
};

struct ConnectData
{
   float4 hpos : POSITION;
   float4 screenPos : TEXCOORD0;
   float3 worldPos : TEXCOORD1;
   float3 toEye : TEXCOORD2;
   float2 rippleCoord0 : TEXCOORD3;
   float2 rippleCoord1 : TEXCOORD4;
   float2 rippleCoord2 : TEXCOORD5;
   float4 foamCoord : TEXCOORD6;
   float4 vertColor : COLOR0;
};

float2 rippleCoord(int i, float2 at)
{
   float2 scaled = at * rippleTexScale[i].xy;
   float2 turned = float2(dot(rippleMat[i].xy, scaled), dot(rippleMat[i].zw, scaled));
   return turned + rippleDir[i].xy * (elapsedTime * rippleSpeed[i]);
}

ConnectData main(VertData IN)
{
   ConnectData OUT;
   float4 position = IN.position;
   float3 world = mul(modelMat, IN.position).xyz;
   float fade = 1.0 - saturate(length(world.xy - eyePosWorld.xy) / max(undulateMaxDist, 0.0001));
   float lift = 0.0;
   for (int i = 0; i < 3; i++)
      lift += sin(dot(IN.undulateData, waveDir[i].xy) + elapsedTime * waveData[i].x) * waveData[i].y;
   // The horizon strip stays where it is.
   position.z += lift * fade * (1.0 - IN.horizonFactor.x);

   OUT.hpos = mul(modelview, position);
   OUT.screenPos = OUT.hpos;
   OUT.worldPos = mul(modelMat, position).xyz;
   OUT.toEye = eyePosWorld - OUT.worldPos;
   OUT.rippleCoord0 = rippleCoord(0, IN.undulateData);
   OUT.rippleCoord1 = rippleCoord(1, IN.undulateData);
   OUT.rippleCoord2 = rippleCoord(2, IN.undulateData);
   OUT.foamCoord = float4(IN.undulateData * foamTexScale.xy + foamDir.xy * (elapsedTime * foamSpeed.x),
                          IN.undulateData * foamTexScale.zw + foamDir.zw * (elapsedTime * foamSpeed.y));
   OUT.vertColor = IN.color;
   return OUT;
}
