#pragma once
// The engine's view of OpenGL: the core-profile types and enums, the OpenGL 1.1
// functions taken straight from the system library, and the entry-point table
// through which every newer function is called. Nothing newer than 1.1 is
// declared as a plain function, so a direct call cannot slip in.

#include <GL/glcorearb.h>

extern "C" {
GLAPI void APIENTRY glBindTexture(GLenum target, GLuint texture);
GLAPI void APIENTRY glBlendFunc(GLenum sfactor, GLenum dfactor);
GLAPI void APIENTRY glClear(GLbitfield mask);
GLAPI void APIENTRY glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
GLAPI void APIENTRY glClearDepth(GLdouble depth);
GLAPI void APIENTRY glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
GLAPI void APIENTRY glCullFace(GLenum mode);
GLAPI void APIENTRY glDepthFunc(GLenum func);
GLAPI void APIENTRY glDepthMask(GLboolean flag);
GLAPI void APIENTRY glDisable(GLenum cap);
GLAPI void APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count);
GLAPI void APIENTRY glEnable(GLenum cap);
GLAPI void APIENTRY glFinish(void);
GLAPI void APIENTRY glFrontFace(GLenum mode);
GLAPI void APIENTRY glGenTextures(GLsizei n, GLuint* textures);
GLAPI void APIENTRY glPixelStorei(GLenum pname, GLint param);
GLAPI void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width,
                                 GLsizei height, GLint border, GLenum format, GLenum type,
                                 const void* pixels);
GLAPI void APIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param);
GLAPI void APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
// Used once at start-up to check the context's version.
GLAPI const GLubyte* APIENTRY glGetString(GLenum name);
}

#include "core/gl_entry_points.h"
