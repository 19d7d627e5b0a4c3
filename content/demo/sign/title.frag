#version 430
// The sign's upper left panel, drawn once before playback: the show's name
// from the title card (5100) in two lines, "AMBER" over "PASS", as a tube of
// group 2, and the card's line under it in paint, on a night blue ground.
// Canvas texels: linear paint in rgb, the tube group / 4 in alpha (0: none).
uniform vec2 resolution;
uniform sampler2D fbo5100;
layout(location = 0) out vec4 canvas;

const vec3 Frame = vec3(0.015, 0.02, 0.05);
const vec3 Amber = vec3(1.0, 0.55, 0.12);

// The card's texel where the panel rectangle `to` (x, y, width, height)
// shows the card rectangle `from` (u0, v0, u1, v1); clear outside it.
vec4 Card(vec2 p, vec4 to, vec4 from) {
    vec2 t = (p - to.xy) / to.zw;
    if (any(lessThan(t, vec2(0.0))) || any(greaterThanEqual(t, vec2(1.0)))) {
        return vec4(0.0);
    }
    return textureLod(fbo5100, mix(from.xy, from.zw, t), 0.0);
}

void main() {
    vec2 p = gl_FragCoord.xy / resolution * 2.0 - vec2(0.0, 1.0);
    if (p.x >= 1.0 || p.y < 0.0) {
        discard;
    }
    if (min(min(p.x, p.y), min(1.0 - p.x, 1.0 - p.y)) < 0.06) {
        canvas = vec4(Frame, 0.0);
        return;
    }
    vec3 c = mix(vec3(0.01, 0.015, 0.06), vec3(0.05, 0.02, 0.12), p.y);
    // The name's two words at 1.875 times the card's scale, its line at 1.
    float amber = Card(p, vec4(0.12, 0.58, 0.76, 0.157), vec4(0.125, 0.465, 0.53, 0.615)).a;
    float pass = Card(p, vec4(0.2325, 0.4, 0.535, 0.157), vec4(0.59, 0.465, 0.875, 0.615)).a;
    vec4 line = Card(p, vec4(0.2325, 0.25, 0.535, 0.046), vec4(0.23, 0.296, 0.765, 0.378));
    // The card's letters are opaque over a translucent wash: only they count.
    float name = max(amber, pass);
    c = mix(c, pow(line.rgb, vec3(2.2)) * 0.6, smoothstep(0.7, 0.95, line.a));
    c = mix(c, Amber * 0.3, smoothstep(0.7, 0.95, name));
    canvas = vec4(c, name > 0.85 ? 0.5 : 0.0);
}
