#pragma once
// Opens what the demo draws into: optional full-screen switch, the render
// window, the OpenGL 4.3 context, the entry points and the default GL state.

#include "app/render_settings.h"

#include <cstdint>

// The one attribute-less vertex array bound around every draw.
extern uint32_t SharedVertexArray;

// Returns with the context current and Gl filled, or ends the process.
void OpenDisplayAndContext(const RenderSettings& settings);

// The GL state every later draw relies on. Needs a current context.
void SetDefaultGlState();
