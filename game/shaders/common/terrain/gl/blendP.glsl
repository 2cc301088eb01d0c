// One layer of the terrain's base texture: the layer's diffuse map, tiled by texScale, with the
// layer's coverage as alpha. Coverage comes from the packed layer texture (a point's layer id and
// its three neighbours' towards +x, +y and +x+y), weighted bilinearly across the grid square.

#include "../terrain.glsl"

in vec2 layerCoord;

uniform sampler2D layerTex;
uniform sampler2D diffuseMap;
uniform vec2 texScale;
uniform float texId;
uniform float layerSize;

out vec4 OUT_col;

void main()
{
   vec4 layerSample = floor(texture(layerTex, layerCoord) * 255.0 + 0.5);
   float coverage = calcBlend(texId, layerCoord, layerSize, layerSample);
   vec4 color = texture(diffuseMap, layerCoord * texScale);
   OUT_col = vec4(color.rgb, coverage);
}
