// Fixed-function replacement, pixel stage: the vertex colour.

in vec4 color;
out vec4 OUT_col;

void main()
{
   OUT_col = color;
}
