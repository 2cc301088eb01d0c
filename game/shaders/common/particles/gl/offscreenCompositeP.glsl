// Composite of off-screen particles: the quarter-size particle colour, except along depth edges,
// which are left out so the full-resolution re-draw fills them.

in vec2 offscreenUV;
in vec2 edgeUV;

uniform sampler2D offscreenTex;
uniform sampler2D edgeSource;

out vec4 OUT_col;

void main()
{
   if (texture(edgeSource, edgeUV).r > 0.5)
      discard;
   OUT_col = texture(offscreenTex, offscreenUV);
}
