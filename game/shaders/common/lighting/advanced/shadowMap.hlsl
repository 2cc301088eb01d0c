// Shadow, cookie and occlusion terms of the deferred light shaders.
//
// The shadow kind is one of NO_SHADOW, SHADOW_SPOT, SHADOW_PSSM, SHADOW_PARABOLOID,
// SHADOW_DUALPARABOLOID_SINGLE_PASS, SHADOW_DUALPARABOLOID and SHADOW_CUBE (none given reads as
// NO_SHADOW). SOFTSHADOW filters with four taps, SOFTSHADOW_HIGH_QUALITY with eight taps turned by
// the tap-rotation texture. USE_COOKIE_TEX projects the cookie texture, USE_SSAO_MASK darkens by the
// ambient-occlusion mask and PSSM_DEBUG_RENDER tints each shadow split.
//
// Shadow maps hold the caster's depth in red: the projected depth for spot and split maps and for
// each face of a cube map (a 90 degree view, near 0.1, far the range), the distance over the
// light's range for the paraboloid maps.
//
// Registers: samplers s1 shadow map, s2 cookie, s3 occlusion mask, s4 tap rotation; constants from
// c16 on (the light shaders keep c0-c15).

#ifndef KORVEX_SHADOWMAP_HLSL
#define KORVEX_SHADOWMAP_HLSL

#if defined(SHADOW_SPOT) || defined(SHADOW_PSSM) || defined(SHADOW_PARABOLOID) || defined(SHADOW_CUBE)
#define SHADOW_ANY_KIND
#endif
#if defined(SHADOW_DUALPARABOLOID_SINGLE_PASS) || defined(SHADOW_DUALPARABOLOID)
#define SHADOW_ANY_KIND
#endif
#if !defined(SHADOW_ANY_KIND) && !defined(NO_SHADOW)
#define NO_SHADOW
#endif

#if defined(SHADOW_DUALPARABOLOID_SINGLE_PASS) || defined(SHADOW_DUALPARABOLOID)
#define SHADOW_ANY_DUALPARABOLOID
#endif

// Depth the receiver may lie behind the caster and still count as lit.
#define SHADOW_BIAS 0.0015

// View space to the light's space: its projection for spot and split maps, its own frame for the
// paraboloid and cube maps (and for cookies of point lights).
float4x4 viewToLightProj : register(c16);
// Range, over-darkening factor, unused.
float3 lightParams : register(c20);

// Texture coordinate of a point in clip units (-1..1) of an atlas part.
float2 clipToTexture(float2 clip)
{
   return clip * float2(0.5, -0.5) + 0.5;
}

#ifndef NO_SHADOW
// Filter radius in shadow-map texture coordinates.
float shadowSoftness : register(c21);

#ifdef SHADOW_CUBE
samplerCUBE shadowMap : register(s1);
#else
sampler2D shadowMap : register(s1);
#endif

#ifdef SOFTSHADOW_HIGH_QUALITY
sampler2D gTapRotationTex : register(s4);
#endif

#ifdef SHADOW_PSSM
float4 scaleX : register(c22);
float4 scaleY : register(c23);
float4 offsetX : register(c24);
float4 offsetY : register(c25);
float4 atlasXOffset : register(c26);
float4 atlasYOffset : register(c27);
float2 atlasScale : register(c28);
float2 fadeStartLength : register(c29);
float4 farPlaneScalePSSM : register(c30);
float4 overDarkPSSM : register(c31);
#endif

#ifdef SHADOW_PARABOLOID
float2 atlasScale : register(c28);
float2 atlasXOffset : register(c26);
#endif

// Lit (1) or shadowed (0) by one tap of the map.
float shadowTap(float casterDepth, float receiverDepth)
{
   return receiverDepth - SHADOW_BIAS <= casterDepth ? 1.0 : 0.0;
}

#ifdef SHADOW_CUBE
float filterShadow(float3 direction, float receiverDepth, float2 screenUV)
{
   float lit = shadowTap(texCUBE(shadowMap, direction).r, receiverDepth);
#ifdef SOFTSHADOW
   // Taps across the two axes perpendicular to the direction.
   float3 unit = normalize(direction);
   float3 side = normalize(abs(unit.z) < 0.9 ? cross(unit, float3(0.0, 0.0, 1.0)) : cross(unit, float3(1.0, 0.0, 0.0)));
   float3 up = cross(unit, side);
   float spread = shadowSoftness * 2.0;
   lit += shadowTap(texCUBE(shadowMap, unit + side * spread).r, receiverDepth);
   lit += shadowTap(texCUBE(shadowMap, unit - side * spread).r, receiverDepth);
   lit += shadowTap(texCUBE(shadowMap, unit + up * spread).r, receiverDepth);
   lit += shadowTap(texCUBE(shadowMap, unit - up * spread).r, receiverDepth);
   lit /= 5.0;
#endif
   return lit;
}
#else
float filterShadow(float2 coord, float receiverDepth, float2 screenUV)
{
#if defined(SOFTSHADOW) && defined(SOFTSHADOW_HIGH_QUALITY)
   // Eight taps on a disc, turned per pixel so the banding becomes noise.
   const float2 disc[8] = {float2(-0.613, 0.617), float2(0.170, -0.040), float2(-0.299, 0.791),
                           float2(0.645, 0.493),  float2(-0.651, 0.717), float2(0.421, 0.027),
                           float2(-0.817, -0.271), float2(-0.705, -0.668)};
   float2 turn = tex2D(gTapRotationTex, screenUV * 16.0).rg * 2.0 - 1.0;
   float2x2 rotation = float2x2(turn.x, -turn.y, turn.y, turn.x);
   float lit = 0.0;
   for (int i = 0; i < 8; i++)
   {
      float2 offset = mul(rotation, disc[i]) * shadowSoftness;
      lit += shadowTap(tex2Dlod(shadowMap, float4(coord + offset, 0, 0)).r, receiverDepth);
   }
   return lit / 8.0;
#elif defined(SOFTSHADOW)
   const float2 corners[4] = {float2(-0.5, -0.5), float2(0.5, -0.5), float2(-0.5, 0.5), float2(0.5, 0.5)};
   float lit = 0.0;
   for (int i = 0; i < 4; i++)
      lit += shadowTap(tex2Dlod(shadowMap, float4(coord + corners[i] * shadowSoftness, 0, 0)).r, receiverDepth);
   return lit / 4.0;
#else
   return shadowTap(tex2Dlod(shadowMap, float4(coord, 0, 0)).r, receiverDepth);
#endif
}
#endif
#endif // !NO_SHADOW

// How lit a view-space position is by the light's shadow (1 lit, 0 in shadow); 'debugColor' gets
// the split tint of the split map under PSSM_DEBUG_RENDER and stays white otherwise.
float lightShadow(float3 vsPosition, float2 screenUV, float viewDistance, out float3 debugColor)
{
   debugColor = float3(1.0, 1.0, 1.0);
#if defined(NO_SHADOW)
   return 1.0;
#else
   float4 lightPos = mul(viewToLightProj, float4(vsPosition, 1.0));
   float overDark = lightParams.y;
   float lit = 1.0;
#if defined(SHADOW_SPOT)
   float3 projected = lightPos.xyz / lightPos.w;
   lit = filterShadow(clipToTexture(projected.xy), projected.z, screenUV);
#elif defined(SHADOW_PSSM)
   // The first split whose crop holds the point.
   float2 clip = float2(0.0, 0.0);
   int split = 3;
   for (int i = 3; i >= 0; i--)
   {
      float2 candidate = lightPos.xy * float2(scaleX[i], scaleY[i]) + float2(offsetX[i], offsetY[i]);
      if (all(abs(candidate) <= 1.0))
      {
         clip = candidate;
         split = i;
      }
   }
   clip = clamp(clip, -1.0, 1.0);
   float2 coord = clipToTexture(clip) * atlasScale + float2(atlasXOffset[split], atlasYOffset[split]);
   lit = filterShadow(coord, lightPos.z * farPlaneScalePSSM[split], screenUV);
   overDark = overDarkPSSM[split];
   // Beyond the fade start the shadow thins out to nothing at the last split's end.
   lit = lerp(lit, 1.0, saturate((viewDistance - fadeStartLength.x) * fadeStartLength.y));
#ifdef PSSM_DEBUG_RENDER
   const float3 tints[4] = {float3(1.0, 0.2, 0.2), float3(0.2, 1.0, 0.2), float3(0.2, 0.2, 1.0), float3(1.0, 1.0, 0.2)};
   debugColor = tints[split];
#endif
#elif defined(SHADOW_PARABOLOID) || defined(SHADOW_ANY_DUALPARABOLOID)
   // Paraboloids look along the light's forward (y) axis.
   float distance = length(lightPos.xyz);
   float3 unit = lightPos.xyz / max(distance, 0.0001);
   float depth = distance / max(lightParams.x, 0.0001);
#ifdef SHADOW_PARABOLOID
   float2 clip = unit.xz / (1.0 + abs(unit.y));
   float2 coord = clipToTexture(clip * atlasScale + atlasXOffset);
#else
   // Front half on the left of the map, back half (right and forward turned) on the right.
   float2 clip = unit.y >= 0.0 ? unit.xz / (1.0 + unit.y) : float2(-unit.x, unit.z) / (1.0 - unit.y);
   float2 coord = clipToTexture(float2(clip.x * 0.5 + (unit.y >= 0.0 ? -0.5 : 0.5), clip.y));
#endif
   lit = filterShadow(coord, depth, screenUV);
#elif defined(SHADOW_CUBE)
   // The face looking down the major axis holds the projected depth along that axis.
   float3 axes = abs(lightPos.xyz);
   float major = max(max(axes.x, axes.y), max(axes.z, 0.0001));
   float range = max(lightParams.x, 0.1001);
   float depth = range / (range - 0.1) * (1.0 - 0.1 / major);
   lit = filterShadow(lightPos.xyz, depth, screenUV);
#endif
   // Over-darkening deepens the shadow: 0 keeps it as filtered.
   return saturate(pow(lit, 1.0 + overDark));
#endif
}

#ifdef USE_COOKIE_TEX
#ifdef LIGHT_COOKIE_CUBE
samplerCUBE cookieMap : register(s2);
#else
sampler2D cookieMap : register(s2);
#endif

// The cookie's colour at a view-space position: cube cookies by direction from the light,
// flat ones through the light's projection.
float3 lightCookie(float3 vsPosition)
{
   float4 lightPos = mul(viewToLightProj, float4(vsPosition, 1.0));
#ifdef LIGHT_COOKIE_CUBE
   return texCUBE(cookieMap, lightPos.xyz).rgb;
#else
   return tex2D(cookieMap, clipToTexture(lightPos.xy / lightPos.w)).rgb;
#endif
}
#endif

#ifdef USE_SSAO_MASK
sampler2D ssaoMask : register(s3);

float ambientOcclusion(float2 screenUV)
{
   return 1.0 - tex2D(ssaoMask, screenUV).r;
}
#endif

#endif
