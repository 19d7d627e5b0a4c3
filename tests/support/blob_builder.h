#pragma once
// Builds a blob of NUL-terminated strings that starts with a NUL byte, the
// layout of the shader-source and name blobs, and tells each string's offset.

#include <cstdint>
#include <string>

struct BlobBuilder {
    std::string bytes = std::string(1, '\0');
    int32_t Add(const std::string& text) {
        const auto offset = static_cast<int32_t>(bytes.size());
        bytes += text;
        bytes += '\0';
        return offset;
    }
};

// The attribute-less full-screen triangle most effects draw with.
inline const char* const FullScreenTriangleVertexSource =
    "#version 430\nout vec2 T;void main(){T=vec2((gl_VertexID>>1)*2.0,(gl_VertexID&1)*2.0);"
    "gl_Position=vec4(((gl_VertexID>>1)*4.0)-1.0,((gl_VertexID&1)*4.0)-1.0,0.0,1.0);}";
