/*
 * Turns a render-target record into GL objects and writes each GL name back into it.
 * BuildRenderTarget unpacks any packed image, settles a render-relative size and the level count,
 * then creates the depth attachment, the colour textures and one framebuffer per mip level. The
 * depth texture is made before the framebuffers because they find it as the last entry of
 * `textures`. SetSampling and the allocation helpers act on whatever texture the caller has just
 * bound. RenderTargetTextureKind decides which upload and attach calls each helper uses.
 */
#include "resources/render_target.h"

#include "core/content_tables.h"
#include "core/gl_api.h"
#include "core/render_settings.h"
#include "resources/packed_stream.h"

#include <algorithm>
#include <bit>

namespace {

// Compatibility-profile parameters that only restate their defaults; a core
// context rejects them and nothing changes.
constexpr GLenum DepthTextureModeParameter = 0x884B; // GL_DEPTH_TEXTURE_MODE
constexpr GLint Luminance = 0x1909;                  // GL_LUMINANCE
constexpr GLenum GenerateMipmapParameter = 0x8191;   // GL_GENERATE_MIPMAP

// Floor for each side of a render-relative size, so a large divisor still yields a usable texture.
constexpr int32_t MinRelativeSize = 16;

// A fixed size is kept; if either side is 0, both sides are recomputed, so a width given with
// height 0 is discarded too. A divisor below 1 counts as 1. With a 1280 x 720 render size, divisor
// 2 gives 640 x 360, divisor -3 gives 1280 x 720, and divisor 100 gives 12 x 7, raised to 16 x 16.
void SettleSize(RenderTargetDesc& r) {
    if (r.width != 0 && r.height != 0) {
        return;
    }
    const int32_t divisor = r.sizeDivisor < 1 ? 1 : r.sizeDivisor;
    r.width = std::max(Settings.renderWidth / divisor, MinRelativeSize);
    r.height = std::max(Settings.renderHeight / divisor, MinRelativeSize);
}

// Returns the highest level index, not a count: floor(log2) of the smallest side, including the
// depth or layer count when set. 256 x 256 gives bit_width 9, so 8 (levels 0..8); 64 x 32 gives 5;
// 64 x 64 x 3 gives 1. A target that is not level by level gets 0, so it has one framebuffer.
int32_t LevelCount(const RenderTargetDesc& r) {
    if (!IsLevelByLevel(r)) {
        return 0;
    }
    int32_t smallest = std::min(r.width, r.height);
    if (r.depth >= 1) {
        smallest = std::min(smallest, r.depth);
    }
    return smallest > 0 ? std::bit_width(static_cast<uint32_t>(smallest)) - 1 : 0;
}

// MirroredLayered overrides every wrap mode with mirrored repeat; otherwise the record's own mode
// is used.
GLint MirroredOr(const RenderTargetDesc& r, uint32_t wrap) {
    return static_cast<GLint>((r.flags & RenderTargetFlags::MirroredLayered) != 0 ? GL_MIRRORED_REPEAT
                                                                                  : wrap);
}

// The R wrap is set only when the caller asks, for kinds with a third coordinate.
void SetSampling(const RenderTargetDesc& r, GLenum kind, bool wrapR) {
    glTexParameteri(kind, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(r.magFilter));
    glTexParameteri(kind, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(r.minFilter));
    glTexParameteri(kind, GL_TEXTURE_WRAP_S, MirroredOr(r, r.wrapS));
    glTexParameteri(kind, GL_TEXTURE_WRAP_T, MirroredOr(r, r.wrapT));
    if (wrapR) {
        glTexParameteri(kind, GL_TEXTURE_WRAP_R, MirroredOr(r, r.wrapR));
    }
}

struct PixelLayout {
    GLint internalFormat;
    GLenum format;
    GLenum type;
};

// One level of the bound texture. `data` is null or the level-0 image.
void AllocateLevel(const RenderTargetDesc& r, GLenum kind, int32_t level, PixelLayout layout,
                   const uint8_t* data) {
    // Each level halves the sides by shifting: level 3 of a 64-wide target is 8 wide.
    const GLsizei width = r.width >> level;
    const GLsizei height = r.height >> level;
    switch (kind) {
    // Six separate 2D uploads, one per face, each face's data `imageBytes` further into the image.
    case GL_TEXTURE_CUBE_MAP:
        for (int face = 0; face < 6; ++face) {
            const uint8_t* faceData =
                data != nullptr ? data + static_cast<ptrdiff_t>(face) * r.imageBytes : nullptr;
            glTexImage2D(FaceOrder[face], level, layout.internalFormat, width, height, 0, layout.format,
                         layout.type, faceData);
        }
        break;
    // A 3D texture also halves in depth per level, whereas the array layers below keep their count
    // at every level.
    case GL_TEXTURE_3D:
        Gl.glTexImage3D(kind, level, layout.internalFormat, width, height, r.depth >> level, 0, layout.format,
                        layout.type, data);
        break;
    case GL_TEXTURE_2D_ARRAY:
        Gl.glTexImage3D(kind, level, layout.internalFormat, width, height, r.depth, 0, layout.format,
                        layout.type, data);
        break;
    case GL_TEXTURE_CUBE_MAP_ARRAY:
        // `depth` cubes of six layer-faces each; the image holds them in GL's
        // layer-face order (cube by cube, faces in FaceOrder).
        Gl.glTexImage3D(kind, level, layout.internalFormat, width, height, std::max(r.depth, 1) * 6, 0,
                        layout.format, layout.type, data);
        break;
    default:
        glTexImage2D(GL_TEXTURE_2D, level, layout.internalFormat, width, height, 0, layout.format,
                     layout.type, data);
        break;
    }
}

// Storage of the bound texture: every level of a level-by-level target, else
// level 0 with the image and, for mipmapped targets, a generated chain.
void AllocateTexture(const RenderTargetDesc& r, GLenum kind, PixelLayout layout, const uint8_t* data) {
    // Level by level, every level is allocated empty and the image is not uploaded. Base and max
    // level limit sampling to the levels that exist, and automatic generation is switched off.
    if (IsLevelByLevel(r)) {
        glTexParameteri(kind, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(kind, GL_TEXTURE_MAX_LEVEL, r.maxLevel);
        glTexParameteri(kind, GenerateMipmapParameter, GL_FALSE);
        for (int32_t level = 0; level <= r.maxLevel; ++level) {
            AllocateLevel(r, kind, level, layout, nullptr);
        }
        return;
    }
    // Otherwise only level 0 gets the image; a Mipmapped target derives the rest from it, while
    // maxLevel stays 0, so only level 0 gets a framebuffer.
    AllocateLevel(r, kind, 0, layout, data);
    if ((r.flags & RenderTargetFlags::Mipmapped) != 0) {
        Gl.glGenerateMipmap(kind);
    }
}

// Creates the depth texture in `slot`, just after the colour textures, and raises textureCount to
// include it; CreateFramebuffers relies on it being last.
void CreateDepthTexture(RenderTargetDesc& r, int32_t slot) {
    glGenTextures(1, &r.textures[slot]);
    r.textureCount = slot + 1;
    const GLenum kind = RenderTargetDepthTextureKind(r);
    glBindTexture(kind, r.textures[slot]);
    // Any depth texture kind other than 2D, cube maps included, gets the R wrap too.
    SetSampling(r, kind, kind != GL_TEXTURE_2D);
    glTexParameteri(kind, DepthTextureModeParameter, Luminance);
    // Read as plain depth values, never compared.
    glTexParameteri(kind, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glTexParameteri(kind, GL_TEXTURE_COMPARE_FUNC, GL_ALWAYS);
    AllocateTexture(r, kind, {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_FLOAT}, nullptr);
}

// One 32-bit depth renderbuffer at the settled level-0 size, attached to every framebuffer of the
// target.
void CreateDepthRenderbuffer(RenderTargetDesc& r) {
    Gl.glGenRenderbuffers(1, &r.depthRenderbuffer);
    Gl.glBindRenderbuffer(GL_RENDERBUFFER, r.depthRenderbuffer);
    Gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32, r.width, r.height);
}

// Only texture 0 receives the record's image; textures 1 and up start empty.
void CreateColorTexture(RenderTargetDesc& r, int32_t k) {
    const GLenum kind = RenderTargetTextureKind(r);
    glGenTextures(1, &r.textures[k]);
    glBindTexture(kind, r.textures[k]);
    // Colour cube maps skip the R wrap, unlike depth cube maps.
    SetSampling(r, kind, kind != GL_TEXTURE_2D && kind != GL_TEXTURE_CUBE_MAP);
    const PixelLayout layout{static_cast<GLint>(r.internalFormats[k]), r.pixelFormats[k], r.pixelTypes[k]};
    AllocateTexture(r, kind, layout, k == 0 ? static_cast<const uint8_t*>(r.image) : nullptr);
}

// Makes framebuffers[level] for each level from 0 to maxLevel, attaching that level of the depth
// and colour textures.
void CreateFramebuffers(RenderTargetDesc& r, int32_t colorCount) {
    // A layered attachment binds every face or layer of a level at once; it uses the same flag as
    // the mirrored wraps.
    const bool layered = (r.flags & RenderTargetFlags::MirroredLayered) != 0;
    for (int32_t level = 0; level <= r.maxLevel; ++level) {
        Gl.glGenFramebuffers(1, &r.framebuffers[level]);
        Gl.glBindFramebuffer(GL_FRAMEBUFFER, r.framebuffers[level]);
        if ((r.flags & RenderTargetFlags::HasDepth) != 0) {
            if ((r.flags & RenderTargetFlags::DepthTexture) != 0) {
                const GLuint depth = r.textures[r.textureCount - 1];
                if (layered) {
                    Gl.glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depth, level);
                } else {
                    Gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth,
                                              level);
                }
            } else {
                Gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                             r.depthRenderbuffer);
            }
        }
        for (int32_t k = 0; k < colorCount; ++k) {
            const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(k);
            // 3D and array colour textures are attached with all their layers, as flagged ones
            // are; plain 2D ones use the 2D call.
            if (r.depth >= 1 || layered) {
                Gl.glFramebufferTexture(GL_FRAMEBUFFER, attachment, r.textures[k], level);
            } else {
                Gl.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, r.textures[k], level);
            }
        }
    }
    // Rebinds the default framebuffer so later draws do not land in the last one made.
    Gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace

const uint32_t FaceOrder[6] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
};

// The array bit chooses between the two array kinds. Without it, the cube bit takes precedence
// over depth, so a cube map's depth does not make it 3D.
uint32_t RenderTargetTextureKind(const RenderTargetDesc& target) {
    const bool cube = (target.flags & RenderTargetFlags::CubeMap) != 0;
    if ((target.flags & RenderTargetFlags::LayerArray) != 0) {
        return cube ? GL_TEXTURE_CUBE_MAP_ARRAY : GL_TEXTURE_2D_ARRAY;
    }
    if (cube) {
        return GL_TEXTURE_CUBE_MAP;
    }
    return target.depth >= 1 ? GL_TEXTURE_3D : GL_TEXTURE_2D;
}

// A 3D target gets a 2D depth texture of its width and height; every other kind is kept.
uint32_t RenderTargetDepthTextureKind(const RenderTargetDesc& target) {
    const uint32_t kind = RenderTargetTextureKind(target);
    return kind == GL_TEXTURE_3D ? GL_TEXTURE_2D : kind;
}

uint32_t RenderTargetTextureKindAt(const RenderTargetDesc& target, int32_t k) {
    // Valid only after the build, when textureCount includes the depth texture.
    return HasDepthTexture(target) && k == target.textureCount - 1 ? RenderTargetDepthTextureKind(target)
                                                                   : RenderTargetTextureKind(target);
}

// Order matters here: the size must be settled before LevelCount reads it, and both must come
// before any allocation.
void BuildRenderTarget(int32_t index) {
    RenderTargetDesc& r = Content.renderTargets[index];
    if (r.imageStream != nullptr) {
        UnpackStream(r.imageStream, *r.packedSizeRef, &r.image, static_cast<uint64_t>(r.imageSize));
    }
    SettleSize(r);
    r.maxLevel = LevelCount(r);
    // Row alignment is the pixel size in bytes, rounded up: 16 bits gives 2 and 32 bits gives 4.
    // With no image nothing is read, and 4 is used.
    glPixelStorei(GL_UNPACK_ALIGNMENT, r.image != nullptr ? (r.bitsPerPixel + 7) / 8 : 4);

    // Eight textures in all, as the format arrays and the draw-buffer list
    // have eight entries; a depth texture takes the last of them.
    const int32_t colorCount =
        std::clamp(r.textureCount, 0, HasDepthTexture(r) ? MaxColorTextures - 1 : MaxColorTextures);
    // From here until CreateDepthTexture, textureCount counts colour textures only.
    r.textureCount = colorCount;
    if ((r.flags & RenderTargetFlags::HasDepth) != 0) {
        if ((r.flags & RenderTargetFlags::DepthTexture) != 0) {
            // The depth texture takes slot colorCount, so textures[textureCount - 1] names it when
            // the framebuffers are built.
            CreateDepthTexture(r, colorCount);
        } else {
            CreateDepthRenderbuffer(r);
        }
    }
    for (int32_t k = 0; k < colorCount; ++k) {
        CreateColorTexture(r, k);
    }
    CreateFramebuffers(r, colorCount);
}
