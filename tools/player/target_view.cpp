/*
 * Puts a render target's texture in the player's window instead of the show's picture. The texture
 * is either blitted as it is, or drawn through a shader that fetches texels and scales them.
 * ChooseTargetView, StepTargetView and ClampTargetView keep a TargetView's texture, level and
 * layer inside the target's ranges. ShowInWindow clears the window, fits the picture's or
 * texture's shape into it, and hands a target to DrawTargetView. DrawTargetView then picks blit,
 * depth grey or exposure through ShadeOf. The read framebuffer, program, vertex array and sampler
 * are made lazily on first use and kept afterwards, so every call needs a current GL context.
 */
#include "tools/player/target_view.h"

#include "core/content_tables.h"
#include "resources/render_target.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// One framebuffer that reads the viewed level and layer, made on first use.
uint32_t ViewFramebuffer = 0;

// Reads one texel of a texture of any target kind, nearest, at the level and
// layer asked, and shades it: colour times 2^EV, or depth as grey
// 1 - (1 - depth) * 2^EV, which at higher EV spreads the values a perspective
// projection crowds near 1. One sampler per kind, each on its own unit.
const char* const ViewVertex = "#version 430\n"
                               "void main(){vec2 p=vec2(gl_VertexID&1,gl_VertexID>>1)*4.0-1.0;"
                               "gl_Position=vec4(p,0.0,1.0);}";
// The texel is found from the fragment's position inside rect, scaled to the level's size and
// clamped to the last texel. Cube kinds use textureLod along a direction through the texel centre,
// because texelFetch takes no cube sampler. For a cube array, `layer` is face + 6 * cube. Kind
// numbers must match KindIndex, which also picks the unit each sampler is bound to.
const char* const ViewFragment =
    "#version 430\n"
    "layout(binding=0) uniform sampler2D t2;layout(binding=1) uniform sampler2DArray ta;"
    "layout(binding=2) uniform sampler3D t3;layout(binding=3) uniform samplerCube tc;"
    "layout(binding=4) uniform samplerCubeArray tca;"
    "uniform int kind;uniform int level;uniform int layer;uniform int depthView;uniform float scale;"
    "uniform vec4 rect;uniform ivec2 size;layout(location=0) out vec4 o;"
    "vec3 face(int f,vec2 s){"
    "if(f==0)return vec3(1.0,-s.y,-s.x);if(f==1)return vec3(-1.0,-s.y,s.x);"
    "if(f==2)return vec3(s.x,1.0,s.y);if(f==3)return vec3(s.x,-1.0,-s.y);"
    "if(f==4)return vec3(s.x,-s.y,1.0);return vec3(-s.x,-s.y,-1.0);}"
    "void main(){ivec2 p=min(ivec2((gl_FragCoord.xy-rect.xy)/rect.zw*vec2(size)),size-1);vec4 c;"
    "vec2 s=(vec2(p)+0.5)/vec2(size)*2.0-1.0;"
    "if(kind==0)c=texelFetch(t2,p,level);"
    "else if(kind==1)c=texelFetch(ta,ivec3(p,layer),level);"
    "else if(kind==2)c=texelFetch(t3,ivec3(p,layer),level);"
    "else if(kind==3)c=textureLod(tc,face(layer,s),float(level));"
    "else c=textureLod(tca,vec4(face(layer%6,s),float(layer/6)),float(level));"
    "o=depthView!=0?vec4(vec3(1.0-(1.0-c.r)*scale),1.0):vec4(c.rgb*scale,1.0);}";

// GL names made together by ViewShader. A program of 0 means none has been made yet.
struct ViewProgram {
    uint32_t program = 0;
    uint32_t vertexArray = 0;
    uint32_t sampler = 0;
};
ViewProgram Shader;

// The compile status is not read here; an error shows up as the link failure reported in
// ViewShader.
uint32_t Compile(uint32_t kind, const char* source) {
    const uint32_t shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

const ViewProgram& ViewShader() {
    // Runs once. After a failed link the program name is nonzero, so the log is printed once and
    // the build is not tried again.
    if (Shader.program == 0) {
        Shader.program = glCreateProgram();
        const uint32_t vertex = Compile(GL_VERTEX_SHADER, ViewVertex);
        const uint32_t fragment = Compile(GL_FRAGMENT_SHADER, ViewFragment);
        glAttachShader(Shader.program, vertex);
        glAttachShader(Shader.program, fragment);
        glLinkProgram(Shader.program);
        int32_t linked = 0;
        glGetProgramiv(Shader.program, GL_LINK_STATUS, &linked);
        if (linked == 0) {
            char log[2048] = {};
            glGetProgramInfoLog(Shader.program, sizeof log, nullptr, log);
            std::fprintf(stderr, "player: the target view's shader: %s\n", log);
        }
        // Attached shaders may be deleted once linked; the program keeps what it needs.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        // The draw uses no vertex buffers. The vertex shader turns IDs 0, 1 and 2 into (-1,-1),
        // (3,-1) and (-1,3), one triangle that covers the viewport. An empty vertex array is still
        // bound because the core profile requires one for drawing.
        glGenVertexArrays(1, &Shader.vertexArray);
        // Nearest and never compared, whatever the target samples with.
        glGenSamplers(1, &Shader.sampler);
        // The min filter is set at each draw in ShadeTexture, since it depends on the target's
        // level count.
        glSamplerParameteri(Shader.sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(Shader.sampler, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    }
    return Shader;
}

// The shader's kind and sampler unit of a GL texture kind.
int32_t KindIndex(uint32_t kind) {
    // Every other kind, GL_TEXTURE_2D included, becomes kind 0 on unit 0.
    switch (kind) {
    case GL_TEXTURE_2D_ARRAY:
        return 1;
    case GL_TEXTURE_3D:
        return 2;
    case GL_TEXTURE_CUBE_MAP:
        return 3;
    case GL_TEXTURE_CUBE_MAP_ARRAY:
        return 4;
    default:
        return 0;
    }
}

bool IsDepth(const RenderTargetDesc& target, int32_t texture) {
    // When a depth texture exists, it is the target's last texture.
    return HasDepthTexture(target) && texture == target.textureCount - 1;
}

bool IsFloatFormat(uint32_t format) {
    // Float formats are shaded with exposure; every other colour format, rgba8 and rgb565 among
    // them, is blitted.
    switch (format) {
    case GL_RGBA16F:
    case GL_RGBA32F:
    case GL_RGB16F:
    case GL_RGB32F:
    case GL_RG16F:
    case GL_RG32F:
    case GL_R16F:
    case GL_R32F:
    case GL_R11F_G11F_B10F:
        return true;
    default:
        return false;
    }
}

const char* FormatName(uint32_t format) {
    // Short names used by DescribeTarget; unlisted formats read "other".
    switch (format) {
    case GL_RGBA8:
        return "rgba8";
    case GL_RGBA16F:
        return "rgba16f";
    case GL_RGBA32F:
        return "rgba32f";
    case GL_R32F:
        return "r32f";
    case GL_R16F:
        return "r16f";
    case GL_R8:
        return "r8";
    case GL_R11F_G11F_B10F:
        return "r11g11b10f";
    case GL_RGB565:
        return "rgb565";
    default:
        return "other";
    }
}

int32_t ColourTextures(const RenderTargetDesc& target) {
    return target.textureCount - (HasDepthTexture(target) ? 1 : 0);
}

// The largest rectangle of the source's shape centred in the window.
void Fit(int32_t width, int32_t height, int32_t windowWidth, int32_t windowHeight, int32_t* x, int32_t* y,
         int32_t* w, int32_t* h) {
    // A 640x360 source in a 1000x1000 window scales by min(1.5625, 2.78). That gives w 1000, h 562
    // (from 562.5), x 0 and y 219.
    const double scale =
        std::min(static_cast<double>(windowWidth) / width, static_cast<double>(windowHeight) / height);
    *w = std::max(1, static_cast<int32_t>(width * scale));
    *h = std::max(1, static_cast<int32_t>(height * scale));
    *x = (windowWidth - *w) / 2;
    *y = (windowHeight - *h) / 2;
}

void BlitTexture(const RenderTargetDesc& target, const TargetView& view, uint32_t framebuffer, int32_t x,
                 int32_t y, int32_t w, int32_t h) {
    // Attaches one level, and for non-2D kinds one layer or slice, of the texture to a private
    // read framebuffer. Only colour textures reach this path, since ShadeOf sends depth to the
    // shader.
    if (ViewFramebuffer == 0) {
        glGenFramebuffers(1, &ViewFramebuffer);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ViewFramebuffer);
    const uint32_t texture = target.textures[view.texture];
    if (RenderTargetTextureKindAt(target, view.texture) != GL_TEXTURE_2D) {
        glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture, view.level, view.layer);
    } else {
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, view.level);
    }
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Each level halves the size, down to at least 1: width 640 at level 3 is 80.
    const int32_t width = std::max(target.width >> view.level, 1);
    const int32_t height = std::max(target.height >> view.level, 1);
    glBlitFramebuffer(0, 0, width, height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

void ShadeTexture(const RenderTargetDesc& target, const TargetView& view, ViewShade shade,
                  uint32_t framebuffer, int32_t x, int32_t y, int32_t w, int32_t h) {
    // The texture is bound to the unit that matches its kind, so the shader's `kind` branch reads
    // the sampler holding it.
    const ViewProgram& s = ViewShader();
    const uint32_t kind = RenderTargetTextureKindAt(target, view.texture);
    const int32_t unit = KindIndex(kind);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The fragment shader maps gl_FragCoord back through `rect`, so the viewport and `rect` must
    // match.
    glViewport(x, y, w, h);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(s.program);
    glActiveTexture(GL_TEXTURE0 + static_cast<uint32_t>(unit));
    glBindTexture(kind, target.textures[view.texture]);
    // A mipmap filter on a texture of one level would leave it incomplete.
    glSamplerParameteri(s.sampler, GL_TEXTURE_MIN_FILTER,
                        TargetLevelCount(target) > 1 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glBindSampler(static_cast<uint32_t>(unit), s.sampler);
    glUniform1i(glGetUniformLocation(s.program, "kind"), unit);
    glUniform1i(glGetUniformLocation(s.program, "level"), view.level);
    glUniform1i(glGetUniformLocation(s.program, "layer"), view.layer);
    glUniform1i(glGetUniformLocation(s.program, "depthView"), shade == ViewShade::Depth ? 1 : 0);
    // EV 0 leaves values as they are; EV 2 multiplies colour by 4, or stretches depth's distance
    // from 1 by 4.
    glUniform1f(glGetUniformLocation(s.program, "scale"), std::exp2(view.exposure));
    glUniform4f(glGetUniformLocation(s.program, "rect"), static_cast<float>(x), static_cast<float>(y),
                static_cast<float>(w), static_cast<float>(h));
    glUniform2i(glGetUniformLocation(s.program, "size"), std::max(target.width >> view.level, 1),
                std::max(target.height >> view.level, 1));
    glBindVertexArray(s.vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Unbinding leaves unit 0 active, with no sampler, texture or program bound, for the drawing
    // that follows.
    glBindSampler(static_cast<uint32_t>(unit), 0);
    glBindTexture(kind, 0);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
}

} // namespace

int32_t TargetLevelCount(const RenderTargetDesc& target) {
    // Every level of a generated mip chain, else the levels the target is drawn at.
    if (!HasGeneratedMipmaps(target)) {
        return target.maxLevel + 1;
    }
    int32_t level = 0;
    while ((std::max(target.width, target.height) >> (level + 1)) > 0) {
        ++level;
    }
    return level + 1;
}

int32_t TargetLayerCount(const RenderTargetDesc& target, int32_t texture, int32_t level) {
    // A 3D texture's slices halve at each level; array layers and cube counts do not. In a cube
    // array, `depth` counts cubes, each with six faces.
    switch (RenderTargetTextureKindAt(target, texture)) {
    case GL_TEXTURE_3D:
        return std::max(target.depth >> level, 1);
    case GL_TEXTURE_CUBE_MAP:
        return 6;
    case GL_TEXTURE_CUBE_MAP_ARRAY:
        return std::max(target.depth, 1) * 6;
    case GL_TEXTURE_2D_ARRAY:
        return std::max(target.depth, 1);
    default:
        return 1;
    }
}

ViewShade ShadeOf(const RenderTargetDesc& target, int32_t texture) {
    if (IsDepth(target, texture)) {
        return ViewShade::Depth;
    }
    // Depth is checked first, so a float depth format still shows as depth grey.
    return IsFloatFormat(target.internalFormats[texture]) ? ViewShade::Exposure : ViewShade::Blit;
}

std::string DescribeTarget(const RenderTargetDesc& target) {
    std::string text = std::to_string(target.width) + "x" + std::to_string(target.height);
    if (RenderTargetTextureKind(target) != GL_TEXTURE_2D) {
        // The layer count shown is always texture 0's at level 0, and the format is texture 0's.
        text += "x" + std::to_string(TargetLayerCount(target, 0, 0));
    }
    const int32_t colours = ColourTextures(target);
    if (colours > 0) {
        text += std::string(" ") + FormatName(target.internalFormats[0]);
    }
    if (colours > 1) {
        text += " x" + std::to_string(colours);
    }
    if (IsDepth(target, target.textureCount - 1)) {
        text += " +depth";
    }
    if (TargetLevelCount(target) > 1) {
        text += " " + std::to_string(TargetLevelCount(target)) + " levels";
    }
    return text;
}

bool ChooseTargetView(const std::string& id, int32_t level, int32_t layer, TargetView* view,
                      std::string* error) {
    if (id == "screen") {
        *view = TargetView{};
        return true;
    }
    char* end = nullptr;
    // "23:2" gives wanted 23 and suffix ":2". An id that does not start with a number leaves end
    // at the start, so the loop never runs and the "no render target" reason follows.
    const long wanted = std::strtol(id.c_str(), &end, 10);
    const std::string suffix = end != id.c_str() ? std::string(end) : std::string();
    for (int32_t i = 0; end != id.c_str() && i < Content.renderTargetCount; ++i) {
        const RenderTargetDesc& target = Content.renderTargets[i];
        // Targets are matched by content id, and the first match wins. Its index, not the id, goes
        // into the view.
        if (target.id != wanted) {
            continue;
        }
        int32_t texture = 0;
        // ":depth" on a target without a depth texture falls through to the reason below. Colour
        // suffixes are one digit, so only textures 0 to 9 can be named.
        if (suffix == ":depth" && IsDepth(target, target.textureCount - 1)) {
            texture = target.textureCount - 1;
        } else if (suffix.size() == 2 && suffix[0] == ':' && suffix[1] >= '0' &&
                   suffix[1] - '0' < ColourTextures(target)) {
            texture = suffix[1] - '0';
        } else if (!suffix.empty()) {
            *error = "target " + std::to_string(wanted) +
                     " has textures :0 to :" + std::to_string(ColourTextures(target) - 1) +
                     (IsDepth(target, target.textureCount - 1) ? " and :depth" : "");
            return false;
        }
        // The level is checked before the layer, because a 3D texture's layer count depends on the
        // level.
        if (level < 0 || level >= TargetLevelCount(target)) {
            *error = "target " + id + " has levels 0 to " + std::to_string(TargetLevelCount(target) - 1);
            return false;
        }
        if (layer < 0 || layer >= TargetLayerCount(target, texture, level)) {
            *error = "target " + id + " has layers 0 to " +
                     std::to_string(TargetLayerCount(target, texture, level) - 1);
            return false;
        }
        *view = TargetView{i, texture, level, layer, view->exposure};
        return true;
    }
    *error = "no render target has the id '" + id + "' (or say screen)";
    return false;
}

void StepTargetView(TargetView* view, int32_t direction) {
    const int32_t count = Content.renderTargetCount;
    // -1 (the picture) and 0..count-1 in a ring.
    const int32_t next = (view->target + 1 + direction + count + 1) % (count + 1) - 1;
    *view = TargetView{next, 0, 0, 0, view->exposure};
    ClampTargetView(view);
}

void ClampTargetView(TargetView* view) {
    // A target index outside the content's list returns to the picture.
    if (view->target < 0 || view->target >= Content.renderTargetCount) {
        view->target = -1;
        return;
    }
    const RenderTargetDesc& target = Content.renderTargets[view->target];
    view->texture = std::clamp(view->texture, 0, std::max(target.textureCount - 1, 0));
    view->level = std::clamp(view->level, 0, TargetLevelCount(target) - 1);
    // The layer is clamped last, since its range depends on the clamped texture and level.
    view->layer = std::clamp(view->layer, 0, TargetLayerCount(target, view->texture, view->level) - 1);
}

void DrawTargetView(const TargetView& view, uint32_t framebuffer, int32_t x, int32_t y, int32_t w,
                    int32_t h) {
    // Requires view.target to be a valid index; there is no check here. Ends with the default
    // framebuffer bound for both reading and drawing.
    const RenderTargetDesc& target = Content.renderTargets[view.target];
    const ViewShade shade = ShadeOf(target, view.texture);
    if (shade == ViewShade::Blit) {
        BlitTexture(target, view, framebuffer, x, y, w, h);
    } else {
        ShadeTexture(target, view, shade, framebuffer, x, y, w, h);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ShowInWindow(const Picture& picture, const TargetView& view, int32_t windowWidth, int32_t windowHeight) {
    int32_t width = picture.width;
    int32_t height = picture.height;
    if (view.target >= 0) {
        const RenderTargetDesc& target = Content.renderTargets[view.target];
        // The fit uses the viewed level's size, so a small mip level is scaled up to fill the
        // window like level 0.
        width = std::max(target.width >> view.level, 1);
        height = std::max(target.height >> view.level, 1);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    // Scissor and colour mask are reset so the clear reaches the whole window, whatever state
    // earlier drawing left.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    Fit(width, height, windowWidth, windowHeight, &x, &y, &w, &h);
    if (view.target >= 0) {
        DrawTargetView(view, 0, x, y, w, h);
        return;
    }
    // The picture is read from its colour attachment 0 at its full size.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBlitFramebuffer(0, 0, width, height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
