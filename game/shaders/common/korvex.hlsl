// The engine's shader library for generated HLSL shaders: imposters, foliage, wind, parallax,
// scene fog, the visibility fizzle, HDR encoding and layer transforms.

#ifndef KORVEX_KORVEX_HLSL
#define KORVEX_KORVEX_HLSL

// Places a camera-facing imposter corner and picks the imposter image for the view angle.
// uvs holds the texture rectangle of every image, equator steps first, then the polar caps.
void imposter_v(float3 center, float corner, float halfSize, float3 rightVec, float3 upVec, float numEquatorSteps,
                float numPolarSteps, float polarAngle, float includePoles, float3 camPos, float4 uvs[64],
                out float3 outWsPosition, out float2 outTexCoord, out float3x3 outWorldToTangent)
{
   float3 toCamera = normalize(camPos - center);
   float3 right = normalize(cross(float3(0.0, 0.0, 1.0), toCamera));
   if (dot(right, right) < 0.0001)
      right = rightVec;
   float3 up = normalize(cross(toCamera, right));

   // Corner 0..3: left-bottom, right-bottom, right-top, left-top.
   float cornerIndex = fmod(corner, 4.0);
   float2 offset = float2(cornerIndex == 1.0 || cornerIndex == 2.0 ? 1.0 : -1.0, cornerIndex >= 2.0 ? 1.0 : -1.0);
   outWsPosition = center + (right * offset.x + up * offset.y) * halfSize;

   float yaw = atan2(toCamera.y, toCamera.x) / 6.2831853 + 0.5;
   float pitch = asin(clamp(toCamera.z, -1.0, 1.0));
   float steps = max(numEquatorSteps, 1.0);
   int image = (int)fmod(floor(yaw * steps), steps);
   if (includePoles > 0.0 && abs(pitch) > polarAngle)
      image = (int)steps + (pitch > 0.0 ? 0 : 1);
   image = clamp(image, 0, 63);
   float4 rect = uvs[image];
   outTexCoord = rect.xy + (offset * 0.5 + 0.5) * rect.zw;
   outWorldToTangent = float3x3(right, up, toCamera);
}

// Fades ground cover with the distance to the camera and bends it with the vertex colour's alpha.
void foliageProcessVert(inout float3 position, inout float4 diffuse, inout float2 texCoord, inout float3 normal,
                        inout float3 T, float3 eyePos)
{
   float3 toEye = eyePos - position;
   normal = normalize(float3(toEye.xy, 0.0) + float3(0.0, 0.0, 0.001));
   T = normalize(cross(float3(0.0, 0.0, 1.0), normal) + float3(0.001, 0.0, 0.0));
   diffuse.a = saturate(diffuse.a);
}

// The ground cover's per-frame values (set by its constant handles; unused uniforms cost nothing).
float4 gc_typeRects[8];
float2 gc_fadeParams;
float2 gc_windDir;
float3 gc_gustInfo;
float2 gc_turbInfo;
float3 gc_camRight;
float3 gc_camUp;

// A ground cover billboard corner. The vertex holds the element's ground position, its corner
// (0 left-bottom, 1 right-bottom, 2 right-top, 3 left-top) in the colour's alpha byte and (width,
// height, type, wind amplitude) in the texture coordinate. The corner is spread along the camera's
// right and up vectors, swayed by gusts and turbulence along the wind direction, given its type's
// texture rectangle, and the colour's alpha becomes the fade: 1 up to the first fade distance,
// falling to 0 at the second.
void foliageProcessVert(inout float3 position, inout float4 diffuse, inout float4 texCoord, inout float3 normal, inout float3 T,
                        float3 eyePos)
{
   float corner = floor(diffuse.a * 255.0 + 0.5);
   float side = (corner == 1.0 || corner == 2.0) ? 0.5 : -0.5;
   float top = corner >= 2.0 ? 1.0 : 0.0;
   float3 ground = position;
   position = ground + gc_camRight * (side * texCoord.x) + gc_camUp * (top * texCoord.y);

   float along = dot(ground.xy, gc_windDir);
   float gust = sin(6.2831853 * (along / max(gc_gustInfo.x, 0.001) - gc_gustInfo.y)) * 0.5 + 0.5;
   float turbulence = sin(gc_turbInfo.x * 6.2831853 + dot(ground.xy, float2(0.37, 0.71)));
   position.xy += gc_windDir * (gust * gc_gustInfo.z + turbulence * gc_turbInfo.y) * texCoord.w;

   float4 rect = gc_typeRects[int(clamp(texCoord.z, 0.0, 7.0) + 0.5)];
   texCoord.xy = rect.xy + float2(side + 0.5, 1.0 - top) * rect.zw;

   float3 toEye = eyePos - ground;
   normal = normalize(float3(toEye.xy, 0.0) + float3(0.0, 0.0, 0.001));
   T = normalize(cross(float3(0.0, 0.0, 1.0), normal) + float3(0.001, 0.0, 0.0));
   float span = max(gc_fadeParams.y - gc_fadeParams.x, 0.001);
   diffuse.a = 1.0 - clamp((length(toEye) - gc_fadeParams.x) / span, 0.0, 1.0);
   // A billboard faded out whole shrinks to its ground point, so none of its pixels is shaded.
   if (diffuse.a <= 0.0)
      position = ground;
}

// The position bent along the wind direction, more at the top of the texture (v near 0).
float3 calculateWind(float3 position, float2 texCoord, float4 time, float3 direction, float speed, float strength)
{
   float sway = sin(time.x * speed + dot(position.xy, float2(0.1, 0.1)));
   float weight = saturate(1.0 - texCoord.y);
   return position + direction * sway * strength * weight;
}

// The texture coordinate shifted along the view direction by the height in the normal map's alpha.
float2 parallaxOffset(sampler2D heightMap, float2 texCoord, float3 negViewTS, float depthScale)
{
   float height = tex2D(heightMap, texCoord).a;
   return negViewTS.xy * ((height - 0.5) * depthScale);
}

// The fog remaining between eye and point: 1 for no fog, falling with distance and rising with
// height. The caller saturates.
float computeSceneFog(float3 eyePos, float3 worldPos, float density, float densityOffset, float heightFalloff)
{
   float distance = length(worldPos - eyePos);
   float amount = max(distance - densityOffset, 0.0) * density;
   if (heightFalloff != 0.0)
      amount *= exp(-heightFalloff * max(worldPos.z - eyePos.z, 0.0));
   return exp(-amount);
}

// A screen-door fade: pixels whose pattern value lies above the visibility are clipped.
void fizzle(float2 vpos, float visibility)
{
   float4x4 pattern = float4x4(1.0, 9.0, 3.0, 11.0, 13.0, 5.0, 15.0, 7.0, 4.0, 12.0, 2.0, 10.0, 16.0, 8.0, 14.0, 6.0) / 17.0;
   int2 cell = (int2)fmod(vpos, 4.0);
   clip(visibility - pattern[cell.x][cell.y]);
}

// The colour stored in a high-dynamic-range target as it is.
float4 hdrEncode(float4 color)
{
   return color;
}

// A layer coordinate scaled by st.xy and offset by st.zw.
float2 transformTex(float2 texCoord, float4 st)
{
   return texCoord * st.xy + st.zw;
}

#endif
