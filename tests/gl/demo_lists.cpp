/*
 * Helpers for the demo's GL tests that move data in and out of storage buffers and textures, and
 * run single passes. On its first call, BuildListBuffers builds the list and light buffers and
 * snapshots the sprite list and sprite texture array. RestoreSprites writes that snapshot back
 * after a test has overwritten them. WriteGBuffer turns Texel records into the G-buffer's four
 * colour textures and its depth. HeadAt and ListAt walk per-pixel linked lists, with heads in
 * Ssbo20 and nodes in Ssbo21. Light runs the lighting effect on whatever these have written.
 */
#include "tests/gl/demo_lists.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "core/content_tables.h"
#include "core/render_settings.h"
#include "core/timeline.h"
#include "resources/storage_buffer.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace demo_test {
namespace {

constexpr double Near = 0.1;
constexpr double Far = 128.0;
constexpr double Ticks = 100.0;
constexpr int32_t SpriteCount = 256;

// Passed as the clip data to every DrawEffect call here.
const ClipData NoTracks{};
// The demo's sprite list and texture array as built, for RestoreSprites.
std::vector<uint8_t> spriteList;
std::vector<uint8_t> spriteSheet;

GLsizeiptr BufferSize(demo::StorageBufferIndex buffer) {
    return Content.storageBuffers[buffer].size;
}

} // namespace

// Binds the buffer only for the copy and then unbinds it, so no binding leaks into later draws.
void ReadBuffer(demo::StorageBufferIndex buffer, int64_t offset, void* bytes, int64_t size) {
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, Content.storageBuffers[buffer].buffer);
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, offset, size, bytes);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

void BuildListBuffers() {
    // The static flag means the builds and the snapshot happen once per process, and later calls
    // do nothing.
    static bool built = false;
    if (!built) {
        for (demo::StorageBufferIndex b :
             {demo::Ssbo20, demo::Ssbo21, demo::Ssbo901, demo::Ssbo3511, demo::Ssbo3601}) {
            BuildStorageBuffer(b);
        }
        spriteList.resize(static_cast<size_t>(BufferSize(demo::Ssbo3601)));
        ReadBuffer(demo::Ssbo3601, 0, spriteList.data(), BufferSize(demo::Ssbo3601));
        const RenderTargetDesc& t = Content.renderTargets[demo::Fbo3600];
        spriteSheet.resize(static_cast<size_t>(t.width) * t.height * t.depth * 4);
        glBindTexture(GL_TEXTURE_2D_ARRAY, t.textures[0]);
        // The byte copy is tightly packed, so its size matches width * height * depth * 4.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA, GL_UNSIGNED_BYTE, spriteSheet.data());
        glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
        built = true;
    }
}

void WriteBuffer(demo::StorageBufferIndex buffer, int64_t offset, const void* bytes, int64_t size) {
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, Content.storageBuffers[buffer].buffer);
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, offset, size, bytes);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

void WriteStaticLights(const std::vector<std::array<double, 3>>& lamps, int32_t count) {
    // Writes an 8-float header (32 bytes) followed by 80 entries of 4 floats. The count goes into
    // word 3 as raw int bits and may be larger than the number of lamps given; slots that are not
    // written stay zero.
    std::vector<float> data(8 + 4 * 80, 0.0f);
    std::memcpy(&data[3], &count, 4);
    for (size_t k = 0; k < lamps.size(); ++k) {
        for (int32_t c = 0; c < 3; ++c) {
            data[8 + 4 * k + c] = static_cast<float>(lamps[k][c]);
        }
        // Each lamp written gets 1 as its fourth component.
        data[8 + 4 * k + 3] = 1.0f;
    }
    WriteBuffer(demo::Ssbo901, 0, data.data(), static_cast<int64_t>(data.size() * 4));
}

ListHeader ReadListHeader() {
    int32_t words[4] = {};
    ReadBuffer(demo::Ssbo20, 0, words, sizeof words);
    // The header's words 0, 2 and 3 become the ListHeader fields. Word 1 is not read.
    return ListHeader{words[0], static_cast<uint32_t>(words[2]), static_cast<uint32_t>(words[3])};
}

void WriteNodeCount(int32_t count) {
    WriteBuffer(demo::Ssbo20, 0, &count, sizeof count);
}

int32_t HeadAt(int32_t x, int32_t y) {
    const ListHeader h = ReadListHeader();
    int32_t head = -1;
    // Per-pixel heads start at byte 16, in row-major order by the header's width. A head of -1
    // means the pixel has no list.
    ReadBuffer(demo::Ssbo20, 16 + 4 * (static_cast<int64_t>(y) * h.width + x), &head, sizeof head);
    return head;
}

std::vector<ListEntry> ListAt(int32_t x, int32_t y) {
    std::vector<ListEntry> list;
    // Nodes are 16 bytes each, and node[3] holds the next index. A negative index ends the walk,
    // and the 1000-entry cap stops a cyclic list from looping forever.
    for (int32_t next = HeadAt(x, y); next >= 0 && list.size() < 1000;) {
        Node node{};
        ReadBuffer(demo::Ssbo21, 16 * static_cast<int64_t>(next), node.data(), sizeof node);
        list.push_back({next, node});
        next = node[3];
    }
    return list;
}

void StartLists() {
    RunPass(demo::TransparencyResetPass, Ticks);
    RunPass(demo::GBufferClearPass, Ticks);
}

// Maps a view distance to window depth for a perspective projection with these near and far
// planes. For example, z = 0.1 gives ndc -1 and depth 0, and z = 128 gives ndc 1 and depth 1.
double DepthAt(double z) {
    const double ndc = (Far + Near) / (Far - Near) - 2.0 * Far * Near / ((Far - Near) * z);
    return ndc * 0.5 + 0.5;
}

void WriteGBuffer(const std::vector<Texel>& texels) {
    std::vector<float> t[4];
    std::vector<float> depth;
    for (const Texel& g : texels) {
        t[0].insert(t[0].end(), {g.base[0], g.base[1], g.base[2], g.azimuth});
        t[1].insert(t[1].end(), {g.emitted[0], g.emitted[1], g.emitted[2], g.height});
        t[2].insert(t[2].end(),
                    {g.lightMap[0], g.lightMap[1], g.lightMap[2], static_cast<float>(g.id) / 255.0f});
        t[3].insert(t[3].end(), g.material.begin(), g.material.end());
        // A distance of zero or less writes depth 1, the far plane.
        depth.push_back(g.distance > 0.0 ? static_cast<float>(DepthAt(g.distance)) : 1.0f);
    }
    for (int32_t k = 0; k < 4; ++k) {
        WriteTexture(demo::Fbo23, k, t[k]);
    }
    WriteTexture(demo::Fbo23, 4, depth);
}

void WriteSprites(const std::vector<Sprite>& sprites, const Vec3& parked) {
    // All 256 records are written. Records past the sprites given are moved to `parked` with layer
    // 0, and each position is stored as float bits inside the int array.
    std::vector<int32_t> records(4 * SpriteCount);
    for (int32_t k = 0; k < SpriteCount; ++k) {
        const bool listed = k < static_cast<int32_t>(sprites.size());
        const Vec3& p = listed ? sprites[k].position : parked;
        for (int32_t c = 0; c < 3; ++c) {
            const float f = static_cast<float>(p[c]);
            std::memcpy(&records[4 * k + c], &f, 4);
        }
        records[4 * k + 3] = listed ? sprites[k].layer : 0;
    }
    WriteBuffer(demo::Ssbo3601, 0, records.data(), static_cast<int64_t>(records.size() * 4));
}

void DrawSparks() {
    DrawEffect(demo::Fbo23, demo::SparksEffect, NoTracks);
}

void FillSpriteLayer(int32_t layer, const std::array<uint8_t, 4>& rgba) {
    const RenderTargetDesc& t = Content.renderTargets[demo::Fbo3600];
    // Fills one layer of the sprite array with a single RGBA colour.
    std::vector<uint8_t> texels(static_cast<size_t>(t.width) * t.height * 4);
    for (size_t i = 0; i < texels.size(); ++i) {
        texels[i] = rgba[i % 4];
    }
    glBindTexture(GL_TEXTURE_2D_ARRAY, t.textures[0]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, t.width, t.height, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                    texels.data());
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

void RestoreSprites() {
    // Depends on BuildListBuffers having taken the snapshot first; otherwise the vectors are
    // empty.
    WriteBuffer(demo::Ssbo3601, 0, spriteList.data(), static_cast<int64_t>(spriteList.size()));
    const RenderTargetDesc& t = Content.renderTargets[demo::Fbo3600];
    glBindTexture(GL_TEXTURE_2D_ARRAY, t.textures[0]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, t.width, t.height, t.depth, GL_RGBA, GL_UNSIGNED_BYTE,
                    spriteSheet.data());
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

std::array<double, 4> SparkColour(const std::array<uint8_t, 4>& rgba) {
    std::array<double, 4> c{};
    for (int32_t k = 0; k < 3; ++k) {
        // Converts each 8-bit channel to linear with a 2.2 power and scales it by SparkGlow, so
        // 255 gives exactly SparkGlow. Alpha stays linear.
        c[k] = SparkGlow * std::pow(rgba[k] / 255.0, 2.2);
    }
    c[3] = rgba[3] / 255.0;
    return c;
}

Vec3 OnPixelRay(const Vec3& camera, int32_t x, int32_t y, double distance) {
    const double aspect = static_cast<double>(Settings.renderWidth) / Settings.renderHeight;
    // Assumes a camera looking along -z. At distance d the point lies d * tan(fov/2) across the
    // film per unit of normalised screen coordinate.
    const double sx = ((x + 0.5) / Settings.renderWidth * 2.0 - 1.0) * aspect * TanHalfFov();
    const double sy = ((y + 0.5) / Settings.renderHeight * 2.0 - 1.0) * TanHalfFov();
    return {camera[0] + sx * distance, camera[1] + sy * distance, camera[2] - distance};
}

std::vector<float> Light() {
    // Returns the first texture of Fbo20, four floats per pixel.
    DrawEffect(demo::Fbo20, demo::LightingEffect, NoTracks);
    return ReadTexture(demo::Fbo20, 0);
}

} // namespace demo_test
