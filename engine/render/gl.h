#pragma once
// OpenGL 3.3 core, called through glvnd's libOpenGL: every call dispatches
// to the context that is current, the window's or the offscreen one, so the
// renderer draws through one code path whichever it has.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
