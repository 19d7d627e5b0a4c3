#version 430
// The sun's depth of a mesh: the rasteriser writes the depth, there is no
// colour to write.

void main() {
}
