#pragma once
#include <cstdint>

// The one attribute-less vertex array bound around every draw: a core
// context refuses draws without a bound vertex array, and the content's
// vertex stages fetch everything from storage buffers or gl_VertexID.
extern uint32_t SharedVertexArray;
