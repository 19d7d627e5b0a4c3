/*
 * Storage for the shared vertex array's GL name, zero as a global until set.
 */
#include "core/shared_vertex_array.h"

uint32_t SharedVertexArray;
