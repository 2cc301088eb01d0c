// One layer of BasicClouds, pixel stage: the layer's texture as it is, blended by its alpha.

in vec2 texCoord;

uniform sampler2D diffuseMap;

out vec4 OUT_col;

void main()
{
   OUT_col = texture(diffuseMap, texCoord);
}
