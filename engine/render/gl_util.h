#pragma once
// Small GL helpers shared by the scene and UI painters.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/gl.h"

namespace engine::render_detail {

/// Compiles and links a program from GLSL 3.30 sources; 0 with `why` (the
/// compiler's log) on failure.
GLuint build_program(const char* vertex_source, const char* fragment_source, std::string& why);

/// A colour texture with depth, drawn into through its framebuffer: the
/// screen's picture and every render texture are one of these.
struct Target {
  GLuint framebuffer = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  /// (Re)makes the attachments for a new size; false when the framebuffer is incomplete.
  bool resize(int w, int h);
  void release();
  bool ready() const { return framebuffer != 0; }
};

/// The RGB pixels of a target, rows from the top.
std::vector<std::uint8_t> read_rgb(const Target& t);

}  // namespace engine::render_detail
