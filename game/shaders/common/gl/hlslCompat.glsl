// Words of HLSL that generated GLSL shaders use, mapped to GLSL. Every generated GLSL shader
// includes this file first.

#ifndef KORVEX_HLSLCOMPAT_GLSL
#define KORVEX_HLSLCOMPAT_GLSL

#define float2 vec2
#define float3 vec3
#define float4 vec4
#define half float
#define half2 vec2
#define half3 vec3
#define half4 vec4
#define float3x3 mat3
#define float4x3 mat4x3
#define float4x4 mat4
#define int2 ivec2
#define int3 ivec3
#define int4 ivec4

#define tex2D texture
#define texCUBE texture
#define lerp mix
#define frac fract
#define ddx dFdx
#define ddy dFdy
#define atan2 atan

vec4 tex2Dlod(sampler2D s, vec4 coord)
{
   return textureLod(s, coord.xy, coord.w);
}

float saturate(float x) { return clamp(x, 0.0, 1.0); }
vec2 saturate(vec2 x) { return clamp(x, 0.0, 1.0); }
vec3 saturate(vec3 x) { return clamp(x, 0.0, 1.0); }
vec4 saturate(vec4 x) { return clamp(x, 0.0, 1.0); }

// HLSL's mul with a matrix first is the matrix times the column vector here; a three-element
// vector against a 4x4 matrix is taken as a direction.
vec4 mul(mat4 m, vec4 v) { return m * v; }
vec3 mul(mat4 m, vec3 v) { return (m * vec4(v, 0.0)).xyz; }
vec3 mul(mat3 m, vec3 v) { return m * v; }
vec4 mul(vec4 v, mat4 m) { return v * m; }
vec3 mul(vec3 v, mat3 m) { return v * m; }
mat4 mul(mat4 a, mat4 b) { return a * b; }
mat3 mul(mat3 a, mat3 b) { return a * b; }

// A layer coordinate scaled by st.xy and offset by st.zw.
vec2 transformTex(vec2 texCoord, vec4 st)
{
   return texCoord * st.xy + st.zw;
}

#endif
