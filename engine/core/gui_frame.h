#pragma once
// What the immediate-mode GUI pass hands each component's on_gui: the screen
// size, and a list of screen-space draws the renderer paints later.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct GuiDraw {
  enum class Kind { label, box, texture } kind = Kind::label;
  float x = 0, y = 0, width = 0, height = 0;  // pixels, origin top-left
  std::string content;                        // text, or a sprite name
};

struct GuiFrame {
  Vector2 screen_size;  // pixels
  std::vector<GuiDraw> draws;
  void label(float x, float y, float w, float h, std::string text) {
    draws.push_back({GuiDraw::Kind::label, x, y, w, h, std::move(text)});
  }
  void texture(float x, float y, float w, float h, std::string sprite) {
    draws.push_back({GuiDraw::Kind::texture, x, y, w, h, std::move(sprite)});
  }
};

}  // namespace engine
