// Fixed-function replacement, pixel stage: vertex colour plus the texture.

in vec4 color;
in vec2 texCoord;
uniform sampler2D diffuseMap;
out vec4 OUT_col;

void main()
{
   OUT_col = texture(diffuseMap, texCoord) + color;
}
