#pragma once
// Where the renderer's GL context comes from: a window (window.h) or, with
// no window, an offscreen EGL context that draws into framebuffers only.
#include <memory>
#include <string>

namespace engine::render_detail {

class GpuContext {
 public:
  virtual ~GpuContext() = default;
  /// Makes the context current on this thread; false when it cannot be.
  virtual bool make_current() = 0;
  /// "llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5 (Core Profile) Mesa 22.3.6", once current.
  virtual std::string describe() const;
};

/// An OpenGL 3.3 core context on EGL without any surface (Mesa's surfaceless
/// platform, which needs no display server and runs on the software renderer
/// where there is no GPU), made current. nullptr with `why` set when there is
/// no such context to be had.
std::unique_ptr<GpuContext> open_offscreen_context(std::string& why);

}  // namespace engine::render_detail
