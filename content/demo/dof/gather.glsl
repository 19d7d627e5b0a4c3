// One sample of a bokeh blur. A sample at distance r (in picture heights)
// takes part when its circle of confusion reaches the pixel, and, if it lies
// behind the focus, only when the pixel does too: near samples spread over
// everything, far ones never over nearer pixels. Its weight fades in over
// the last texel of its reach. The alpha keeps the nearest near CoC seen.
struct Bokeh {
    vec3 sum;
    float weight;
    float nearest; // starts as the centre's CoC
};

void gather(inout Bokeh b, vec4 s, float r, float centre, float heightTexels) {
    float cs = s.a;
    if (abs(cs) > r && (cs < 0.0 || centre > 0.0)) {
        float weight = clamp((abs(cs) - r) * heightTexels, 0.0, 1.0);
        b.sum += s.rgb * weight;
        b.weight += weight;
        if (cs < 0.0) {
            if (b.nearest < 0.0) {
                b.nearest = min(b.nearest, cs);
            } else if (-cs > b.nearest) {
                b.nearest = cs;
            }
        }
    }
}

// The mean of what took part, or `fallback` when nothing did.
vec3 mean(Bokeh b, vec3 fallback) {
    return b.weight > 0.0 ? b.sum / b.weight : fallback;
}

// Taps of a blur: 32 per direction, at (k + 0.5) texels of the picture height.
const int BokehTaps = 32;
// A hexagon's axes in texels per unit of distance: up, down-right, down-left.
const vec2 BokehUp = vec2(0.0, 1.0);
const vec2 BokehDownRight = vec2(0.866, -0.5);
const vec2 BokehDownLeft = vec2(-0.866, -0.5);
