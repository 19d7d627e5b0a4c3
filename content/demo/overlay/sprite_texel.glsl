// The sprite layer's texels, straight alpha as the atlas holds them, their
// alpha faded; both sources are read so that the choice stays outside any
// branch that filtering derivatives would straddle.
in vec3 U;
in float F;
uniform sampler2DArray fbo5000;
uniform sampler2D fbo5101;
layout(location = 0) out vec4 color;

vec4 SpriteTexel() {
    vec4 atlas = texture(fbo5000, U);
    vec4 column = texture(fbo5101, U.xy);
    vec4 c = U.z < 0.0 ? column : atlas;
    return vec4(c.rgb, c.a * F);
}
