// Water surfaces, pixel stage. Above the surface the water colour (the scene behind it seen through
// with the clarity, the base colour over it) takes the reflection by the Fresnel term: the planar
// reflection while it is live, the cubemap otherwise; the sun adds its highlight and, under
// advanced lighting, the foam lies on top. From below (UNDERWATER) the surface shows the scene
// through it tinted by the base colour, without reflection. BASIC_LIGHTING draws without the
// scene behind: the base colour blends over it by the clarity instead.

sampler2D bumpMap : register(s0);
sampler2D reflectMap : register(s2);
sampler2D refractBuff : register(s3);
samplerCUBE skyMap : register(s4);
sampler2D foamMap : register(s5);

float4 baseColor : register(c0);
// Fresnel bias, Fresnel power, clarity, and 1 for a river.
float4 miscParams : register(c1);
// Surface height, near, far, and 1 when there is no live reflection.
float4 reflectParams : register(c2);
float3 reflectNormal : register(c3);
float3 ambientColor : register(c4);
float3 inLightVec : register(c5);
// Colour times the sun, and the power.
float4 specularParams : register(c6);
float4 rippleMagnitude : register(c7);
// Overall opacity, maximum depth, ambient blend, ripple influence.
float4 foamParams : register(c8);
float2 foamOpacity : register(c9);
float reflectivity : register(c10);

struct ConnectData
{
   float4 screenPos : TEXCOORD0;
   float3 worldPos : TEXCOORD1;
   float3 toEye : TEXCOORD2;
   float2 rippleCoord0 : TEXCOORD3;
   float2 rippleCoord1 : TEXCOORD4;
   float2 rippleCoord2 : TEXCOORD5;
   float4 foamCoord : TEXCOORD6;
   float4 vertColor : COLOR0;
};

float3 surfaceNormal(ConnectData IN)
{
   float2 tilt = (tex2D(bumpMap, IN.rippleCoord0).xy * 2.0 - 1.0) * rippleMagnitude.x +
                 (tex2D(bumpMap, IN.rippleCoord1).xy * 2.0 - 1.0) * rippleMagnitude.y +
                 (tex2D(bumpMap, IN.rippleCoord2).xy * 2.0 - 1.0) * rippleMagnitude.z;
   return normalize(float3(tilt * rippleMagnitude.w, 1.0));
}

float4 main(ConnectData IN) : COLOR0
{
   float3 normal = surfaceNormal(IN);
   float3 eye = normalize(IN.toEye);
   // Texture rows run down the screen.
   float2 screen = IN.screenPos.xy / IN.screenPos.w * float2(0.5, -0.5) + 0.5;
   float3 base = baseColor.rgb * ambientColor;
   float clarity = saturate(miscParams.z);

#ifdef UNDERWATER
#ifdef BASIC_LIGHTING
   return float4(base, 1.0 - clarity);
#else
   float3 behind = tex2D(refractBuff, screen + normal.xy * 0.02).rgb;
   return float4(lerp(base, behind * base, clarity), 1.0);
#endif
#else
   float facing = saturate(abs(dot(eye, normal)));
   float fresnel = saturate(miscParams.x + (1.0 - miscParams.x) * pow(1.0 - facing, miscParams.y));
   float3 reflected;
   if (reflectParams.w > 0.5)
      reflected = texCUBE(skyMap, reflect(-eye, normal)).rgb;
   else
      reflected = tex2D(reflectMap, screen + normal.xy * 0.02).rgb;
   float mirror = saturate(fresnel * reflectivity);
   float3 highlight = specularParams.rgb * pow(saturate(dot(reflect(inLightVec, normal), eye)),
                                               max(specularParams.w, 1.0));
#ifdef BASIC_LIGHTING
   return float4(lerp(base, reflected, mirror) + highlight, lerp(1.0 - clarity, 1.0, mirror));
#else
   float3 behind = tex2D(refractBuff, screen + normal.xy * 0.02).rgb;
   float3 water = lerp(base, behind, clarity);
   float3 color = lerp(water, reflected, mirror) + highlight;
   float4 foam = tex2D(foamMap, IN.foamCoord.xy) * foamOpacity.x + tex2D(foamMap, IN.foamCoord.zw) * foamOpacity.y;
   float foamAmount = saturate(foam.a * foamParams.x);
   color = lerp(color, foam.rgb * lerp(float3(1.0, 1.0, 1.0), ambientColor, foamParams.z), foamAmount);
   return float4(color, 1.0);
#endif
#endif
}
