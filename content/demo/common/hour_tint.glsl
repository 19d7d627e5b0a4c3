// The colour of the daylight at the hour `daylight` (the world's daylight
// track: 1 by day, towards 0 at night): white by day, turning to the moon's
// cold blue in the last of it.
const vec3 Moonlight = vec3(0.45, 0.6, 1.0);

vec3 HourTint(float daylight) {
    return mix(Moonlight, vec3(1.0), smoothstep(0.0, 0.12, daylight));
}
