// Fixed-function replacement, pixel stage: the stage-0 texture.

in vec2 texCoord;
uniform sampler2D diffuseMap;
out vec4 OUT_col;

void main()
{
   OUT_col = texture(diffuseMap, texCoord);
}
