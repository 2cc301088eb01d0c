// A 5 x 5 Gaussian blur of the input in nine bilinear taps: the glow buffer before it is added over
// the scene, and the near projected shadows' soft edge.

in vec2 uv0;

uniform sampler2D inputTex;
uniform vec2 oneOverTargetSize;

out vec4 OUT_col;

void main()
{
   // Each bilinear tap at 1.2 texels averages the 1- and 2-texel weights (4 and 1 of 16).
   const vec2 taps[3] = vec2[3](vec2(-1.2, 0.3125), vec2(0.0, 0.375), vec2(1.2, 0.3125));
   vec4 sum = vec4(0.0);
   for (int x = 0; x < 3; x++)
   {
      for (int y = 0; y < 3; y++)
      {
         vec2 offset = vec2(taps[x].x, taps[y].x) * oneOverTargetSize;
         sum += texture(inputTex, uv0 + offset) * taps[x].y * taps[y].y;
      }
   }
   OUT_col = sum;
}
