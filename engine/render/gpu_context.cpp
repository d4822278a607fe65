/*
 * Makes an OpenGL 3.3 core context without a window, through EGL's surfaceless platform, and
 * leaves it current on the calling thread. open_offscreen_context checks the client extensions,
 * initialises the display, selects desktop OpenGL, then creates the context; a step that fails
 * ends it with null and a reason in why. The EglContext it returns owns the context but not the
 * display.
 */
#include "engine/render/gpu_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "engine/render/gl.h"

namespace engine::render_detail {

std::string GpuContext::describe() const {
  auto str = [](GLenum what) {
    // glGetString gives null when no context is current, hence the "?".
    const auto* s = reinterpret_cast<const char*>(glGetString(what));
    return std::string(s ? s : "?");
  };
  return str(GL_RENDERER) + ", OpenGL " + str(GL_VERSION);
}

namespace {

// eglGetError reports the latest EGL call and resets the code, so this must run straight after the
// step that failed.
std::string egl_error(const char* step) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  return std::string(step) + " failed (EGL error " + code + ")";
}

class EglContext final : public GpuContext {
 public:
  EglContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
  ~EglContext() override {
    // EGL puts off destroying a context while it is current, so it is released first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    // The display stays initialised: it is one per process, and terminating
    // it unloads the driver, which would leave its allocations unaccounted.
  }
  // Without a surface there is no default framebuffer to draw into; drawing needs a framebuffer
  // object such as Target.
  bool make_current() override { return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_); }

 private:
  EGLDisplay display_;
  EGLContext context_;
};

bool has_extension(const char* list, const char* name) {
  if (!list) return false;
  const std::size_t n = std::strlen(name);
  // Only whole names count: a search for "EGL_A" passes over "EGL_A_b", where '_' follows the
  // match, and goes on behind it.
  for (const char* p = list; (p = std::strstr(p, name)); p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

}  // namespace

std::unique_ptr<GpuContext> open_offscreen_context(std::string& why) {
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!get_display || !has_extension(client, "EGL_MESA_platform_surfaceless")) {
    why = "EGL has no surfaceless platform (Mesa's libegl-mesa0 is needed)";
    return nullptr;
  }
  EGLDisplay display = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    why = egl_error("eglInitialize");
    return nullptr;
  }
  auto fail = [&](const char* step) -> std::unique_ptr<GpuContext> {
    // The error is read before eglTerminate, which would replace the code.
    why = egl_error(step);
    eglTerminate(display);
    return nullptr;
  };
  // EGL's default API is OpenGL ES, so this has to come before eglCreateContext.
  if (!eglBindAPI(EGL_OPENGL_API)) return fail("eglBindAPI(OpenGL)");
  const EGLint config_attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                      EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  if (!eglChooseConfig(display, config_attributes, &config, 1, &configs)) return fail("eglChooseConfig");
  const EGLint context_attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                       EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                       EGL_NONE};
  // eglChooseConfig also succeeds with no match, so the count decides whether config is usable; at
  // 0 the context is asked for without one.
  EGLContext context = eglCreateContext(display, configs > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                        context_attributes);
  if (context == EGL_NO_CONTEXT) return fail("eglCreateContext(OpenGL 3.3 core)");
  auto out = std::make_unique<EglContext>(display, context);
  if (!out->make_current()) {
    why = egl_error("eglMakeCurrent");
    return nullptr;
  }
  return out;
}

}  // namespace engine::render_detail
