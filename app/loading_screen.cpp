/*
 * Compiles a one-triangle loading-bar shader and presents frames that draw it with the progress
 * value in uniform s. A message poll after each present can stop the loop early. Each frame may
 * also draw once with a newly built program, so the driver prepares it before playback.
 */
#include "app/loading_screen.h"

#include "app/display.h"
#include "core/gl_api.h"
#include "core/render_settings.h"
#include "platform/platform.h"

LoadingBar LoadingBarProgram;

namespace {

// Vertex IDs 0, 1 and 2 give corners (-1,-1), (-1,3) and (3,-1), one triangle that covers the
// viewport, with t running 0 to 1 across the visible part.
const char* const LoadingBarVertexSource =
    "#version 430\nout vec2 t;void "
    "main(){t=vec2((gl_VertexID>>1)*2.0,(gl_VertexID&1)*2.0);gl_Position=vec4(((gl_"
    "VertexID>>1)*4.0)-1.0,((gl_VertexID&1)*4.0)-1.0,0.0,1.0);}";

// The outline is the ring between boxes of half-size 0.8 x 0.06 and 0.79 x 0.05. The fill has
// half-width 0.78 * l and centre 0.78 * (l - 1), so its left edge stays at -0.78 and l = 1 reaches
// 0.78.
const char* const LoadingBarFragmentSource =
    "#version 430\nin vec2 t;layout(location = 0) out vec4 o;uniform float s;float b(vec2 p, vec2 b){ vec2 d "
    "= "
    "abs(p) - b; return min(max(d.x, d.y),0.0) + length(max(d, 0.0));}void main(){vec2 "
    "p=(t-vec2(0.5))*(vec2(1.0,9.0/16.0)*2.0);float l=clamp(s,0.0,1.0);o=vec4(vec3(smoothstep(1e-5, "
    "0.0,min(max(b(p,vec2(0.8,0.06)),-b(p,vec2(0.79,0.05))),b(p-vec2(0.78*(l-1.0),0.0),vec2(0.78*l,0.04))))),"
    "1.0)"
    ";}";

// The shader object stays attached to the program and is never deleted here.
void AttachStage(uint32_t program, GLenum type, const char* source) {
    const GLuint shader = Gl.glCreateShader(type);
    Gl.glShaderSource(shader, 1, &source, nullptr);
    Gl.glCompileShader(shader);
    Gl.glAttachShader(program, shader);
}

} // namespace

void BuildLoadingBar() {
    const GLuint program = Gl.glCreateProgram();
    AttachStage(program, GL_VERTEX_SHADER, LoadingBarVertexSource);
    AttachStage(program, GL_FRAGMENT_SHADER, LoadingBarFragmentSource);
    Gl.glLinkProgram(program);
    Gl.glUseProgram(program);
    LoadingBarProgram.program = program;
    // The uniform location is looked up after the link, while the program is in use.
    LoadingBarProgram.progressLocation = Gl.glGetUniformLocation(program, "s");
    Gl.glUseProgram(0);
}

// Each frame clears the whole mode area before the bar is drawn in the viewport. On a stop it
// returns before unbinding the vertex array and program.
bool ShowLoadingFrames(float progress, uint32_t warmupProgram, int32_t frames) {
    const RenderSettings& s = Settings;
    Gl.glBindVertexArray(SharedVertexArray);
    for (int32_t frame = 0; frame < frames; ++frame) {
        glViewport(0, 0, s.modeWidth, s.modeHeight);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (warmupProgram != 0) {
            // Forces the driver to finish the new program now, at the cost of
            // a 16 x 16 draw that the bar then covers.
            glViewport(s.viewportX, s.viewportY, 16, 16);
            Gl.glUseProgram(warmupProgram);
            // Twelve vertices, which make four triangles, drawn with the warmup program.
            glDrawArrays(GL_TRIANGLES, 0, 12);
        }
        glViewport(s.viewportX, s.viewportY, s.viewportWidth, s.viewportHeight);
        Gl.glUseProgram(LoadingBarProgram.program);
        Gl.glUniform1f(LoadingBarProgram.progressLocation, progress);
        // Three vertices: the single covering triangle.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        PlatformPresent();
        if (PlatformPumpMessages()) {
            return true;
        }
    }
    Gl.glBindVertexArray(0);
    Gl.glUseProgram(0);
    return false;
}
