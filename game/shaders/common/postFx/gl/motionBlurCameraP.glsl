// Camera motion blur: each pixel's world position from the pre-pass depth, projected with last
// frame's world-to-screen matrix, gives its screen velocity; the back buffer is averaged along it.

#include "../../gl/hlslCompat.glsl"
#include "shadergen:/autogenConditioners.h"
#include "../../gl/conditionerDefaults.glsl"

in vec2 uv0;
in vec2 uv1;
in vec3 wsEyeRay;

uniform sampler2D backBuffer;
uniform sampler2D prepassTex;
uniform vec3 eyePosWorld;
uniform mat4 matPrevWorldToScreen;

#define MOTION_BLUR_SAMPLES 8

out vec4 OUT_col;

void main()
{
   float depth = prepassUncondition(prepassTex, uv1).w;
   vec3 wsPosition = eyePosWorld + wsEyeRay * depth;
   vec4 previous = matPrevWorldToScreen * vec4(wsPosition, 1.0);
   vec2 previousUV = previous.xy / previous.w * 0.5 + 0.5;
   vec2 velocity = (uv0 - previousUV) / float(MOTION_BLUR_SAMPLES);

   vec4 sum = vec4(0.0);
   for (int i = 0; i < MOTION_BLUR_SAMPLES; i++)
      sum += texture(backBuffer, uv0 - velocity * float(i));
   OUT_col = sum / float(MOTION_BLUR_SAMPLES);
}
