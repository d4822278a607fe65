/*
 * Builds shader programs, makes the framebuffers that pictures are drawn into, and copies their
 * pixels to memory. Every GL call here acts on the current context, so one must be current, and
 * bindings are left changed rather than restored. A failure comes back as 0 or false, after the GL
 * objects made so far are deleted.
 */
#include "engine/render/gl_util.h"

#include <cstdint>
#include <vector>

namespace engine::render_detail {

namespace {

GLuint compile(GLenum kind, const char* source, std::string& why) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  char log[2048] = {};
  glGetShaderInfoLog(s, sizeof log, nullptr, log);
  why = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
  glDeleteShader(s);
  return 0;
}

}  // namespace

GLuint build_program(const char* vertex_source, const char* fragment_source, std::string& why) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex_source, why);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source, why);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; GL frees it together with the program, so p stays
  // usable and its id is all the caller has to keep.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok) return p;
  char log[2048] = {};
  glGetProgramInfoLog(p, sizeof log, nullptr, log);
  why = std::string("link: ") + log;
  glDeleteProgram(p);
  return 0;
}

bool Target::resize(int w, int h) {
  // An unchanged size returns without binding anything, so callers cannot count on the framebuffer
  // being bound afterwards. After a failure framebuffer is 0, so the same size is tried again.
  if (framebuffer && w == width && h == height) return true;
  release();
  width = w;
  height = h;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!ok) release();
  return ok;
}

// Target has no destructor, so its owner calls this while the context that made the ids is
// current. Zeroing them makes a second call harmless and ready() false; width and height keep
// their values.
void Target::release() {
  if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
  if (color) glDeleteTextures(1, &color);
  if (depth) glDeleteRenderbuffers(1, &depth);
  framebuffer = color = depth = 0;
}

std::vector<std::uint8_t> read_rgb(const Target& t) {
  const auto w = static_cast<std::size_t>(t.width), h = static_cast<std::size_t>(t.height);
  std::vector<std::uint8_t> rgba(w * h * 4), rgb(w * h * 3);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run from the bottom; pictures' from the top.
  for (std::size_t y = 0; y < h; ++y)
    for (std::size_t x = 0; x < w; ++x) {
      // With h = 4, output row 0 reads GL row 3. The fourth source byte, alpha, is dropped.
      const std::uint8_t* src = &rgba[((h - 1 - y) * w + x) * 4];
      std::uint8_t* dst = &rgb[(y * w + x) * 3];
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
    }
  return rgb;
}

}  // namespace engine::render_detail
