// The ray from the camera through the centre of pixel `pixelCentre` of a
// picture of `size` pixels, in world space: the camera's rotation applied
// to the direction through the lens, whose vertical field of view comes
// from the film size and the focus.
vec3 viewRay(vec2 pixelCentre, vec2 size) {
    Lens k = CameraLens;
    float tanHalfFov = k.filmSize * (k.focusDistance - k.focalLength) / (2.0 * k.focusDistance * k.focalLength);
    vec2 film = (2.0 * pixelCentre / size - 1.0) * vec2(size.x / size.y, 1.0);
    return normalize(mat3(jb) * vec3(film, -1.0 / tanHalfFov));
}
