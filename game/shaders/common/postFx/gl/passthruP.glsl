// The input texture unchanged: the lens-flare buffer added over the scene by the effect's blend
// state, the reflection effect's copy of its input.

in vec2 uv0;

uniform sampler2D inputTex;

out vec4 OUT_col;

void main()
{
   OUT_col = texture(inputTex, uv0);
}
