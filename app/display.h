#pragma once
// Opens what the demo draws into: optional full-screen switch, the render
// window, the OpenGL 4.3 context, the entry points and the default GL state.

#include "core/render_settings.h"
#include "core/shared_vertex_array.h"

#include <cstdint>

// Returns with the context current and Gl filled, or ends the process.
void OpenDisplayAndContext(const RenderSettings& settings);

// Creates the 4.3 context on the open window, fills Gl and sets the default
// GL state, or ends the process.
void StartGlContext();

// The GL state every later draw relies on. Needs a current context.
void SetDefaultGlState();
