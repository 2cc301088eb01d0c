// Object motion blur: the velocity buffer holds each moving pixel's screen velocity (0.5 meaning
// still, offset by one 256th when written); the back buffer is averaged along it.

in vec2 uv0;
in vec2 uv1;
in vec3 wsEyeRay;

uniform sampler2D backBuffer;
uniform sampler2D velocityBuffer;

#define MOTION_BLUR_SAMPLES 8

out vec4 OUT_col;

void main()
{
   vec2 stored = texture(velocityBuffer, uv1).rg;
   vec2 velocity = (stored * 2.0 - 1.0 + 1.0 / 256.0) * 0.5 / float(MOTION_BLUR_SAMPLES);

   vec4 sum = vec4(0.0);
   for (int i = 0; i < MOTION_BLUR_SAMPLES; i++)
      sum += texture(backBuffer, uv0 - velocity * float(i));
   OUT_col = sum / float(MOTION_BLUR_SAMPLES);
}
