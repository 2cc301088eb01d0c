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

#ifndef KORVEX_SHADOWMAP_GLSL
#define KORVEX_SHADOWMAP_GLSL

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
uniform mat4 viewToLightProj;
// Range, over-darkening factor, unused.
uniform vec3 lightParams;

// Texture coordinate of a point in clip units (-1..1) of an atlas part.
vec2 clipToTexture(vec2 clip)
{
   return clip * 0.5 + 0.5;
}

#ifndef NO_SHADOW
// Filter radius in shadow-map texture coordinates.
uniform float shadowSoftness;

#ifdef SHADOW_CUBE
uniform samplerCube shadowMap;
#else
uniform sampler2D shadowMap;
#endif

#ifdef SOFTSHADOW_HIGH_QUALITY
uniform sampler2D gTapRotationTex;
#endif

#ifdef SHADOW_PSSM
uniform vec4 scaleX;
uniform vec4 scaleY;
uniform vec4 offsetX;
uniform vec4 offsetY;
uniform vec4 atlasXOffset;
uniform vec4 atlasYOffset;
uniform vec2 atlasScale;
uniform vec2 fadeStartLength;
uniform vec4 farPlaneScalePSSM;
uniform vec4 overDarkPSSM;
#endif

#ifdef SHADOW_PARABOLOID
uniform vec2 atlasScale;
uniform vec2 atlasXOffset;
#endif

// Lit (1) or shadowed (0) by one tap of the map.
float shadowTap(float casterDepth, float receiverDepth)
{
   return receiverDepth - SHADOW_BIAS <= casterDepth ? 1.0 : 0.0;
}

#ifdef SHADOW_CUBE
float filterShadow(vec3 direction, float receiverDepth, vec2 screenUV)
{
   float lit = shadowTap(texture(shadowMap, direction).r, receiverDepth);
#ifdef SOFTSHADOW
   // Taps across the two axes perpendicular to the direction.
   vec3 unit = normalize(direction);
   vec3 side = normalize(abs(unit.z) < 0.9 ? cross(unit, vec3(0.0, 0.0, 1.0)) : cross(unit, vec3(1.0, 0.0, 0.0)));
   vec3 up = cross(unit, side);
   float spread = shadowSoftness * 2.0;
   lit += shadowTap(texture(shadowMap, unit + side * spread).r, receiverDepth);
   lit += shadowTap(texture(shadowMap, unit - side * spread).r, receiverDepth);
   lit += shadowTap(texture(shadowMap, unit + up * spread).r, receiverDepth);
   lit += shadowTap(texture(shadowMap, unit - up * spread).r, receiverDepth);
   lit /= 5.0;
#endif
   return lit;
}
#else
float filterShadow(vec2 coord, float receiverDepth, vec2 screenUV)
{
#if defined(SOFTSHADOW) && defined(SOFTSHADOW_HIGH_QUALITY)
   // Eight taps on a disc, turned per pixel so the banding becomes noise.
   const vec2 disc[8] = vec2[8](vec2(-0.613, 0.617), vec2(0.170, -0.040), vec2(-0.299, 0.791),
                                vec2(0.645, 0.493), vec2(-0.651, 0.717), vec2(0.421, 0.027),
                                vec2(-0.817, -0.271), vec2(-0.705, -0.668));
   vec2 turn = texture(gTapRotationTex, screenUV * 16.0).rg * 2.0 - 1.0;
   mat2 rotation = mat2(turn.x, turn.y, -turn.y, turn.x);
   float lit = 0.0;
   for (int i = 0; i < 8; i++)
   {
      vec2 offset = rotation * disc[i] * shadowSoftness;
      lit += shadowTap(texture(shadowMap, coord + offset).r, receiverDepth);
   }
   return lit / 8.0;
#elif defined(SOFTSHADOW)
   const vec2 corners[4] = vec2[4](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(-0.5, 0.5), vec2(0.5, 0.5));
   float lit = 0.0;
   for (int i = 0; i < 4; i++)
      lit += shadowTap(texture(shadowMap, coord + corners[i] * shadowSoftness).r, receiverDepth);
   return lit / 4.0;
#else
   return shadowTap(texture(shadowMap, coord).r, receiverDepth);
#endif
}
#endif

#endif // !NO_SHADOW

// How lit a view-space position is by the light's shadow (1 lit, 0 in shadow); 'debugColor' gets
// the split tint of the split map under PSSM_DEBUG_RENDER and stays white otherwise.
float lightShadow(vec3 vsPosition, vec2 screenUV, float viewDistance, out vec3 debugColor)
{
   debugColor = vec3(1.0);
#if defined(NO_SHADOW)
   return 1.0;
#else
   vec4 lightPos = viewToLightProj * vec4(vsPosition, 1.0);
   float overDark = lightParams.y;
   float lit = 1.0;
#if defined(SHADOW_SPOT)
   vec3 projected = lightPos.xyz / lightPos.w;
   lit = filterShadow(clipToTexture(projected.xy), projected.z, screenUV);
#elif defined(SHADOW_PSSM)
   // The first split whose crop holds the point.
   vec2 clip = vec2(0.0);
   int split = 3;
   for (int i = 3; i >= 0; i--)
   {
      vec2 candidate = lightPos.xy * vec2(scaleX[i], scaleY[i]) + vec2(offsetX[i], offsetY[i]);
      if (all(lessThanEqual(abs(candidate), vec2(1.0))))
      {
         clip = candidate;
         split = i;
      }
   }
   clip = vec2(clamp(clip, -1.0, 1.0));
   vec2 coord = clipToTexture(clip) * atlasScale + vec2(atlasXOffset[split], atlasYOffset[split]);
   lit = filterShadow(coord, lightPos.z * farPlaneScalePSSM[split], screenUV);
   overDark = overDarkPSSM[split];
   // Beyond the fade start the shadow thins out to nothing at the last split's end.
   lit = mix(lit, 1.0, clamp((viewDistance - fadeStartLength.x) * fadeStartLength.y, 0.0, 1.0));
#ifdef PSSM_DEBUG_RENDER
   const vec3 tints[4] = vec3[4](vec3(1.0, 0.2, 0.2), vec3(0.2, 1.0, 0.2), vec3(0.2, 0.2, 1.0), vec3(1.0, 1.0, 0.2));
   debugColor = tints[split];
#endif
#elif defined(SHADOW_PARABOLOID) || defined(SHADOW_ANY_DUALPARABOLOID)
   // Paraboloids look along the light's forward (y) axis.
   float distance = length(lightPos.xyz);
   vec3 unit = lightPos.xyz / max(distance, 0.0001);
   float depth = distance / max(lightParams.x, 0.0001);
#ifdef SHADOW_PARABOLOID
   vec2 clip = unit.xz / (1.0 + abs(unit.y));
   vec2 coord = clipToTexture(clip * atlasScale + atlasXOffset);
#else
   // Front half on the left of the map, back half (right and forward turned) on the right.
   vec2 clip = unit.y >= 0.0 ? unit.xz / (1.0 + unit.y) : vec2(-unit.x, unit.z) / (1.0 - unit.y);
   vec2 coord = clipToTexture(vec2(clip.x * 0.5 + (unit.y >= 0.0 ? -0.5 : 0.5), clip.y));
#endif
   lit = filterShadow(coord, depth, screenUV);
#elif defined(SHADOW_CUBE)
   // The face looking down the major axis holds the projected depth along that axis.
   vec3 axes = abs(lightPos.xyz);
   float major = max(max(axes.x, axes.y), max(axes.z, 0.0001));
   float range = max(lightParams.x, 0.1001);
   float depth = range / (range - 0.1) * (1.0 - 0.1 / major);
   // Cube faces are stored in the texture's own orientation: the y axis mirrored.
   lit = filterShadow(lightPos.xyz * vec3(1.0, -1.0, 1.0), depth, screenUV);
#endif
   // Over-darkening deepens the shadow: 0 keeps it as filtered.
   return clamp(pow(lit, 1.0 + overDark), 0.0, 1.0);
#endif
}

#ifdef USE_COOKIE_TEX
#ifdef LIGHT_COOKIE_CUBE
uniform samplerCube cookieMap;
#else
uniform sampler2D cookieMap;
#endif

// The cookie's colour at a view-space position: cube cookies by direction from the light,
// flat ones through the light's projection.
vec3 lightCookie(vec3 vsPosition)
{
   vec4 lightPos = viewToLightProj * vec4(vsPosition, 1.0);
#ifdef LIGHT_COOKIE_CUBE
   return texture(cookieMap, lightPos.xyz).rgb;
#else
   return texture(cookieMap, clipToTexture(lightPos.xy / lightPos.w)).rgb;
#endif
}
#endif

#ifdef USE_SSAO_MASK
uniform sampler2D ssaoMask;

float ambientOcclusion(vec2 screenUV)
{
   return 1.0 - texture(ssaoMask, screenUV).r;
}
#endif

#endif
