#pragma once
// StorageBufferDesc: one record of the storage-buffer table, a shader storage
// buffer of `size` bytes with optional packed initial data. BuildStorageBuffer
// writes the GL buffer name back into the record.

#include <cstddef>
#include <cstdint>

struct StorageBufferDesc {
    int32_t id;
    int32_t size;
    int32_t initialSize; // 0 when the buffer starts without data
    uint32_t reserved0;
    void* initialData;
    const uint8_t* dataStream;
    const uint32_t* packedSizeRef;
    uint32_t buffer;
    uint32_t reserved1;
};

static_assert(sizeof(StorageBufferDesc) == 48);
static_assert(offsetof(StorageBufferDesc, initialSize) == 8 &&
              offsetof(StorageBufferDesc, initialData) == 16);
static_assert(offsetof(StorageBufferDesc, dataStream) == 24 &&
              offsetof(StorageBufferDesc, packedSizeRef) == 32);
static_assert(offsetof(StorageBufferDesc, buffer) == 40);

// Builds record `index` of the content's storage-buffer table: decodes its
// initial data, creates the buffer and copies the data into it.
void BuildStorageBuffer(int32_t index);
