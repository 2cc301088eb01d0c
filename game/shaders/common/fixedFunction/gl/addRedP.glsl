// Fixed-function replacement, pixel stage for text: the vertex colour, its alpha scaled by the texture's red
// channel (single-channel glyph sheets hold their coverage in red), so a glyph shows its shape in the text colour.

in vec4 color;
in vec2 texCoord;
uniform sampler2D diffuseMap;
out vec4 OUT_col;

void main()
{
   OUT_col = vec4(color.rgb, color.a * texture(diffuseMap, texCoord).r);
}
