#version 430
// Keeps the previous frame's final picture before this frame overwrites it.
// The first playback frame has no previous picture (the final target has
// never been drawn and holds undefined memory): it keeps black, so that the
// screen shows that frame at half brightness.
in vec2 T;
uniform sampler2D fbo2;
uniform float frameNumber;
layout(location = 0) out vec4 previous;

void main() {
    previous = frameNumber > 0.0 ? texelFetch(fbo2, ivec2(gl_FragCoord.xy), 0) : vec4(0.0);
}
