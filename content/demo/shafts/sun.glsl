// The sun the shafts stream from: where the sky puts it for its time of day
// (0 sunrise, 0.25 noon, 0.5 sunset), and the colour of its light.

// Sky brighter than this counts as this much, so that the sun's disc does
// not swamp the sky around it.
const float SkyCap = 4.0;
// The mask falls off as cos(angle to the sun) to this power: a seventh at
// 20 degrees, nothing left at 40.
const float SunFocus = 32.0;
const vec3 LuminanceWeights = vec3(0.2126, 0.7152, 0.0722);

vec3 SunDirection(float timeOfDay) {
    float angle = 2.0 * 3.14159265 * timeOfDay;
    return normalize(vec3(0.0, sin(angle), cos(angle)));
}

// Deep amber while the sun is low, paler as it climbs.
vec3 ShaftColour(vec3 sun) {
    return mix(vec3(1.0, 0.6, 0.3), vec3(1.0, 0.9, 0.75), smoothstep(0.0, 0.5, sun.y));
}
