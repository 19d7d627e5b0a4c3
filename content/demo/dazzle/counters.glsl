// Two counters shared by the dazzle passes: the bright texels of the last
// lit scene, and the texels looked at.
layout(std430) buffer ssbo10 {
    int brightTexels;
    int countedTexels;
};
