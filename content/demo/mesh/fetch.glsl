// Fetching vertex i of the mesh whose blocks the including source declares
// as meshRecords and meshTable (frame count, then start and count per frame).

MeshRecord FrameRecord(int frame, int i) {
    return meshRecords[meshTable[meshTable[1 + 2 * frame] + i]];
}

// Blends the two frames around frame position cycles * N.
MeshVertex FetchAnimated(int i, float cycles) {
    MeshVertex v = InvalidVertex();
    int n = meshTable[0];
    if (n <= 0) {
        return v;
    }
    float phi = cycles * float(n);
    int a = 0;
    int b = 0;
    if (n > 1) {
        a = int(mod(trunc(phi), float(n)));
        b = (a + 1) % n;
    }
    float f = fract(phi);
    int count = meshTable[2 + 2 * a];
    if (count != meshTable[2 + 2 * b] || i >= count) {
        return v;
    }
    MeshRecord r0 = FrameRecord(a, i);
    v.p = r0.a.xyz;
    v.uv = RecordUv(r0);
    v.q = RecordQuaternion(r0);
    if (a != b) {
        MeshRecord r1 = FrameRecord(b, i);
        v.p = mix(v.p, r1.a.xyz, f);
        v.uv = mix(v.uv, RecordUv(r1), f);
        v.q = SlerpTangentQuaternion(v.q, RecordQuaternion(r1), f);
    }
    v.valid = true;
    return v;
}

// Frame 0 gives position, surface coordinates and frame; frame 1 the
// light-map coordinates.
MeshVertex FetchTwoSet(int i) {
    MeshVertex v = InvalidVertex();
    int n = meshTable[0];
    if (n <= 1) {
        return v;
    }
    int count = meshTable[2];
    if (count != meshTable[4] || i >= count) {
        return v;
    }
    MeshRecord r0 = FrameRecord(0, i);
    v.p = r0.a.xyz;
    v.uv = RecordUv(r0);
    v.q = RecordQuaternion(r0);
    v.uv2 = RecordUv(FrameRecord(1, i));
    v.valid = true;
    return v;
}
