/*
 * Creates one shader storage buffer from its record. It unpacks any packed initial data and
 * allocates `size` empty bytes. It then copies the data in through a write-only mapping and
 * unbinds the buffer.
 */
#include "resources/storage_buffer.h"

#include "core/content_tables.h"
#include "core/gl_api.h"
#include "resources/packed_stream.h"

#include <algorithm>
#include <cstring>

void BuildStorageBuffer(int32_t index) {
    StorageBufferDesc& b = Content.storageBuffers[index];
    if (b.dataStream != nullptr) {
        UnpackStream(b.dataStream, *b.packedSizeRef, &b.initialData, static_cast<uint64_t>(b.initialSize));
    }
    Gl.glGenBuffers(1, &b.buffer);
    Gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, b.buffer);
    Gl.glBufferData(GL_SHADER_STORAGE_BUFFER, b.size, nullptr, GL_DYNAMIC_COPY);
    if (b.initialData != nullptr && b.initialSize > 0) {
        void* mapped = Gl.glMapBuffer(GL_SHADER_STORAGE_BUFFER, GL_WRITE_ONLY);
        if (mapped != nullptr) {
            // Never more than the buffer holds, and nothing for a negative size.
            const int32_t count = std::max(0, std::min(b.size, b.initialSize));
            std::memcpy(mapped, b.initialData, static_cast<size_t>(count));
            Gl.glUnmapBuffer(GL_SHADER_STORAGE_BUFFER);
        }
    }
    Gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}
