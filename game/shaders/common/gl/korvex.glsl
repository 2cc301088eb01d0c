// The engine's shader library for generated GLSL shaders: imposters, foliage, wind, parallax,
// scene fog, the visibility fizzle and HDR encoding.

#ifndef KORVEX_KORVEX_GLSL
#define KORVEX_KORVEX_GLSL

// Places a camera-facing imposter corner and picks the imposter image for the view angle.
// uvs holds the texture rectangle of every image, equator steps first, then the polar caps.
void imposter_v(vec3 center, float corner, float halfSize, vec3 rightVec, vec3 upVec, float numEquatorSteps,
                float numPolarSteps, float polarAngle, float includePoles, vec3 camPos, vec4 uvs[64],
                out vec3 outWsPosition, out vec2 outTexCoord, out mat3 outWorldToTangent)
{
   vec3 toCamera = normalize(camPos - center);
   vec3 right = normalize(cross(vec3(0.0, 0.0, 1.0), toCamera));
   if (dot(right, right) < 0.0001)
      right = rightVec;
   vec3 up = normalize(cross(toCamera, right));

   // Corner 0..3: left-bottom, right-bottom, right-top, left-top.
   float cornerIndex = mod(corner, 4.0);
   vec2 offset = vec2(cornerIndex == 1.0 || cornerIndex == 2.0 ? 1.0 : -1.0, cornerIndex >= 2.0 ? 1.0 : -1.0);
   outWsPosition = center + (right * offset.x + up * offset.y) * halfSize;

   float yaw = atan(toCamera.y, toCamera.x) / 6.2831853 + 0.5;
   float pitch = asin(clamp(toCamera.z, -1.0, 1.0));
   float steps = max(numEquatorSteps, 1.0);
   int image = int(floor(yaw * steps)) % int(steps);
   if (includePoles > 0.0 && abs(pitch) > polarAngle)
      image = int(steps) + (pitch > 0.0 ? 0 : 1);
   image = clamp(image, 0, 63);
   vec4 rect = uvs[image];
   outTexCoord = rect.xy + (offset * 0.5 + 0.5) * rect.zw;
   outWorldToTangent = mat3(right, up, toCamera);
}

// Fades ground cover with the distance to the camera and bends it with the vertex colour's alpha.
void foliageProcessVert(inout vec3 position, inout vec4 diffuse, inout vec2 texCoord, inout vec3 normal, inout vec3 T,
                        vec3 eyePos)
{
   vec3 toEye = eyePos - position;
   normal = normalize(vec3(toEye.xy, 0.0) + vec3(0.0, 0.0, 0.001));
   T = normalize(cross(vec3(0.0, 0.0, 1.0), normal) + vec3(0.001, 0.0, 0.0));
   diffuse.a = clamp(diffuse.a, 0.0, 1.0);
}

// The ground cover's per-frame values (set by its constant handles; unused uniforms cost nothing).
uniform vec4 gc_typeRects[8];
uniform vec2 gc_fadeParams;
uniform vec2 gc_windDir;
uniform vec3 gc_gustInfo;
uniform vec2 gc_turbInfo;
uniform vec3 gc_camRight;
uniform vec3 gc_camUp;

// A ground cover billboard corner. The vertex holds the element's ground position, its corner
// (0 left-bottom, 1 right-bottom, 2 right-top, 3 left-top) in the colour's alpha byte and (width,
// height, type, wind amplitude) in the texture coordinate. The corner is spread along the camera's
// right and up vectors, swayed by gusts and turbulence along the wind direction, given its type's
// texture rectangle, and the colour's alpha becomes the fade: 1 up to the first fade distance,
// falling to 0 at the second.
void foliageProcessVert(inout vec3 position, inout vec4 diffuse, inout vec4 texCoord, inout vec3 normal, inout vec3 T,
                        vec3 eyePos)
{
   float corner = floor(diffuse.a * 255.0 + 0.5);
   float side = (corner == 1.0 || corner == 2.0) ? 0.5 : -0.5;
   float top = corner >= 2.0 ? 1.0 : 0.0;
   vec3 ground = position;
   position = ground + gc_camRight * (side * texCoord.x) + gc_camUp * (top * texCoord.y);

   float along = dot(ground.xy, gc_windDir);
   float gust = sin(6.2831853 * (along / max(gc_gustInfo.x, 0.001) - gc_gustInfo.y)) * 0.5 + 0.5;
   float turbulence = sin(gc_turbInfo.x * 6.2831853 + dot(ground.xy, vec2(0.37, 0.71)));
   position.xy += gc_windDir * (gust * gc_gustInfo.z + turbulence * gc_turbInfo.y) * texCoord.w;

   vec4 rect = gc_typeRects[int(clamp(texCoord.z, 0.0, 7.0) + 0.5)];
   texCoord.xy = rect.xy + vec2(side + 0.5, 1.0 - top) * rect.zw;

   vec3 toEye = eyePos - ground;
   normal = normalize(vec3(toEye.xy, 0.0) + vec3(0.0, 0.0, 0.001));
   T = normalize(cross(vec3(0.0, 0.0, 1.0), normal) + vec3(0.001, 0.0, 0.0));
   float span = max(gc_fadeParams.y - gc_fadeParams.x, 0.001);
   diffuse.a = 1.0 - clamp((length(toEye) - gc_fadeParams.x) / span, 0.0, 1.0);
   // A billboard faded out whole shrinks to its ground point, so none of its pixels is shaded.
   if (diffuse.a <= 0.0)
      position = ground;
}

// The position bent along the wind direction, more at the top of the texture (v near 0).
vec3 calculateWind(vec3 position, vec2 texCoord, vec4 time, vec3 direction, float speed, float strength)
{
   float sway = sin(time.x * speed + dot(position.xy, vec2(0.1, 0.1)));
   float weight = clamp(1.0 - texCoord.y, 0.0, 1.0);
   return position + direction * sway * strength * weight;
}

// The texture coordinate shifted along the view direction by the height in the normal map's alpha.
vec2 parallaxOffset(sampler2D heightMap, vec2 texCoord, vec3 negViewTS, float depthScale)
{
   float height = texture(heightMap, texCoord).a;
   return negViewTS.xy * ((height - 0.5) * depthScale);
}

// The fog remaining between eye and point: 1 for no fog, falling with distance and rising with
// height. The caller saturates.
float computeSceneFog(vec3 eyePos, vec3 worldPos, float density, float densityOffset, float heightFalloff)
{
   float distance = length(worldPos - eyePos);
   float amount = max(distance - densityOffset, 0.0) * density;
   if (heightFalloff != 0.0)
      amount *= exp(-heightFalloff * max(worldPos.z - eyePos.z, 0.0));
   return exp(-amount);
}

#ifdef KORVEX_PIXEL_SHADER
// A screen-door fade: pixels whose pattern value lies above the visibility are discarded.
void fizzle(vec2 vpos, float visibility)
{
   // The 4 x 4 ordered-dither threshold of the pixel, (1 to 16) / 17, worked out from the bits of
   // its cell rather than read from a table: a table indexed by the cell costs far more per pixel.
   ivec2 cell = ivec2(vpos) & 3;
   ivec2 low = cell & 1, high = cell >> 1;
   int order = 8 * (low.x ^ low.y) + 4 * low.x + 2 * (high.x ^ high.y) + high.x;
   if (float(order + 1) / 17.0 > visibility)
      discard;
}
#endif

// The colour stored in a high-dynamic-range target as it is.
vec4 hdrEncode(vec4 color)
{
   return color;
}

#endif
