// smoothstep's formula, which GLSL leaves undefined when edge0 > edge1: a
// falling edge from 1 to 0; a rising edge works as smoothstep.
float fallingStep(float e0, float e1, float x) {
    float t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
