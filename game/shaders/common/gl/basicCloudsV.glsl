// One layer of BasicClouds, vertex stage: the dome around the camera, the texture coordinate
// scaled, offset and scrolled by time.

in vec4 vPosition;
in vec2 vTexCoord0;

uniform mat4 modelview;
uniform float accumTime;
uniform float texScale;
// Scroll direction times speed.
uniform vec2 texDirection;
uniform vec2 texOffset;

out vec2 texCoord;

void main()
{
   gl_Position = modelview * vPosition;
   gl_Position.z = gl_Position.w * 0.9999;
   texCoord = (vTexCoord0 + texOffset) * texScale + texDirection * accumTime;
}
