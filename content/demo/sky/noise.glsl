// The sky's noises: lattice value noise of sine hashes, the cloud layer's
// density built from it, a 2D noise of the lattice hash that sets the
// clouds' thresholds, and the star field.

float latticeValue(float u) {
    return fract(sin(u) * 43758.5453123);
}

float Noise3(vec3 p) {
    vec3 i = floor(p);
    vec3 w = smoothWeight(p - i);
    float u = dot(i, vec3(1.0, 57.0, 113.0));
    return mix(mix(mix(latticeValue(u), latticeValue(u + 1.0), w.x),
                   mix(latticeValue(u + 57.0), latticeValue(u + 58.0), w.x), w.y),
               mix(mix(latticeValue(u + 113.0), latticeValue(u + 114.0), w.x),
                   mix(latticeValue(u + 170.0), latticeValue(u + 171.0), w.x), w.y),
               w.z);
}

// The turn between octaves, written out as rows, then the octave's scale.
vec3 nextOctave(vec3 p, int i) {
    vec3 turned = vec3(0.8 * p.y + 0.6 * p.z, -0.8 * p.x + 0.36 * p.y - 0.48 * p.z,
                       -0.6 * p.x - 0.48 * p.y + 0.64 * p.z);
    return turned * (2.0 + 0.0059 * float(i));
}

// Octaves of Noise3 with halving amplitudes from 0.5, not normalised.
float octaves(vec3 p, int count) {
    float sum = 0.0;
    float amplitude = 0.5;
    for (int i = 0; i < count; ++i) {
        sum += amplitude * Noise3(p);
        amplitude *= 0.5;
        p = nextOctave(p, i);
    }
    return sum;
}

// Four octaves of 2D value noise of the lattice hash, normalised.
vec3 F(vec2 p) {
    vec3 sum = vec3(0.0);
    float amplitude = 1.0;
    for (int i = 0; i < 4; ++i) {
        vec2 c = floor(p);
        vec2 w = smoothWeight(vec3(p - c, 0.0)).xy;
        vec3 a = hash3(vec3(c.x, c.y, c.x));
        vec3 b = hash3(vec3(c.x + 1.0, c.y, c.x + 1.0));
        vec3 d = hash3(vec3(c.x, c.y + 1.0, c.x));
        vec3 e = hash3(vec3(c.x + 1.0, c.y + 1.0, c.x + 1.0));
        sum += amplitude * mix(mix(a, b, w.x), mix(d, e, w.x), w.y);
        amplitude *= 0.5;
        p = vec2(1.6 * p.x + 1.2 * p.y, -1.2 * p.x + 1.6 * p.y);
    }
    return sum / 1.875;
}

// The cloud thresholds and the density scale come from one fixed value of
// F; sky.frag sets them once per pixel instead of once per sample.
float cloudLow;
float cloudHigh;
float cloudScale;

void setCloudShape() {
    vec3 v = F(vec2(1.0, 0.5));
    cloudLow = min(v.x, v.y);
    cloudHigh = max(cloudLow + 0.1, max(v.x, v.y));
    cloudScale = mix(16.0, 64.0, v.z);
}

float CloudDensity(vec3 q) {
    float e = smoothstep(cloudLow, cloudHigh, octaves(q * 2e-4, 6));
    return e * e * cloudScale;
}

// A fractal field of stars and a faint nebula along the view ray, with
// single bright stars on a grid of the picture's height.
vec3 Stars(vec3 V, float height) {
    const float Depths[6] = float[6](0.1, 0.35, 0.6, 0.85, 1.1, 1.35);
    float w = 1.0 / 64.0;
    vec3 e = vec3(0.0);
    for (int s = 0; s < 6; ++s) {
        float t = Depths[s];
        vec3 p = abs(vec3(1.7) - mod(vec3(0.1, 0.2, 1.0) + V * t * 0.5, 3.4));
        float A = 0.0;
        float previous = 0.0;
        for (int i = 0; i < 16; ++i) {
            p = abs(p) / dot(p, p) - 0.5;
            float L = length(p);
            A += abs(L - previous);
            previous = L;
        }
        vec3 tint = vec3(pow(t, 2.0 + t / 6.4), pow(t, 1.0 + t / 6.4), pow(t, t / 6.4));
        e += (tint * A * A * A * 0.002 + 1.0) * w;
        w *= 0.785;
    }
    e = clamp(e / 128.0, 0.0, 2.0);
    float nebula = octaves(vec3(V.y, V.x, V.z) * vec3(7.0, 13.0, 1.0), 4) / 0.9375;
    e += max(vec3(0.0), (nebula - 0.5) * vec3(1.0, 2.0, 3.0)) * 2.0 / 128.0;
    float r = fract(sin(dot(floor(V * height) / height, vec3(12.9898, 78.233, 151.7182))) * 43758.5453123);
    e += pow(max(0.0, pow(r, 16.0) - 0.7) / 0.3, 8.0);
    return e;
}
