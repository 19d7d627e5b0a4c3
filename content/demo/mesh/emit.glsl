// The mesh vertex stage's outputs, read by the G-buffer writers.
out vec3 meshWorld;
out mat3 meshFrame;
out vec2 meshUv;
out vec2 meshUv2;
out vec3 meshViewPosition;
out vec3 meshViewNormal;
out vec3 meshBarycentric;
flat out int meshInstance;

// Places vertex gl_VertexID with model matrix `model` for the camera.
void EmitVertex(MeshVertex v, mat4 model) {
    int i = gl_VertexID;
    meshInstance = gl_InstanceID;
    meshBarycentric = vec3(i % 3 == 0, i % 3 == 1, i % 3 == 2);
    meshUv = v.uv;
    meshUv2 = v.uv2;
    if (!v.valid) {
        meshWorld = vec3(0.0);
        meshFrame = mat3(1.0);
        meshViewPosition = vec3(0.0);
        meshViewNormal = vec3(0.0, 0.0, 1.0);
        gl_Position = OutsidePosition(i);
        return;
    }
    vec4 world = model * vec4(v.p, 1.0);
    meshWorld = world.xyz;
    meshFrame = mat3(model) * DecodeTangentFrame(v.q);
    meshViewPosition = (Mb * world).xyz;
    meshViewNormal = normalize(mat3(Mb) * meshFrame[2]);
    gl_Position = cc * world;
}
