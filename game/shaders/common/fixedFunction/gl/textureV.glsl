// Fixed-function replacement, vertex stage: the stage-0 texture.

in vec4 vPosition;

in vec2 vTexCoord0;

uniform mat4 modelview;

out vec2 texCoord;

void main()
{
   gl_Position = modelview * vPosition;

   texCoord = vTexCoord0;
}
