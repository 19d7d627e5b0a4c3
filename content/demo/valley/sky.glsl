// The world's light: the sun's path over the day and the sky's colours.
// `daylight` runs from 0 (night) over dawn to 1 (full day).
vec3 sunDirection(float daylight) {
    float elevation = mix(-0.35, 0.75, daylight);
    return normalize(vec3(-0.45, sin(elevation), -cos(elevation)));
}

vec3 sunColor(float daylight) {
    vec3 dir = sunDirection(daylight);
    vec3 warm = vec3(1.0, 0.42, 0.16);
    vec3 white = vec3(1.0, 0.93, 0.82);
    return mix(warm, white, smoothstep(0.05, 0.45, dir.y)) * 2.6 * smoothstep(-0.08, 0.06, dir.y);
}

// The sky without the sun's disc: also the colour of the haze.
vec3 skyGradient(vec3 rd, float daylight) {
    vec3 sun = sunDirection(daylight);
    float up = clamp(rd.y, 0.0, 1.0);
    vec3 nightZenith = vec3(0.004, 0.008, 0.03);
    vec3 nightHorizon = vec3(0.02, 0.03, 0.07);
    vec3 dayZenith = vec3(0.16, 0.34, 0.72);
    vec3 dayHorizon = vec3(0.62, 0.72, 0.85);
    vec3 zenith = mix(nightZenith, dayZenith, smoothstep(0.15, 0.8, daylight));
    vec3 horizon = mix(nightHorizon, dayHorizon, smoothstep(0.2, 0.8, daylight));
    vec3 sky = mix(horizon, zenith, pow(up, 0.45));
    // Dawn and dusk glow around the sun's side of the horizon.
    float twilight = smoothstep(0.0, 0.3, daylight) * (1.0 - smoothstep(0.45, 0.8, daylight));
    float towardsSun = max(dot(normalize(rd.xz), normalize(sun.xz)), 0.0);
    sky += vec3(1.0, 0.35, 0.1) * twilight * pow(towardsSun, 3.0) * exp(-up * 6.0) * 1.4;
    return sky;
}

vec3 skyColor(vec3 rd, float daylight) {
    vec3 sun = sunDirection(daylight);
    vec3 sky = skyGradient(rd, daylight);
    float sunDisc = smoothstep(0.9994, 0.9998, dot(rd, sun));
    sky += sunColor(daylight) * (sunDisc * 12.0 + pow(max(dot(rd, sun), 0.0), 64.0) * 0.6);
    return sky;
}
