/*
 * Gathers SDL events between polls and hands them over as one RawInput. Held keys, the mouse
 * position and resting fingers persist from poll to poll, while mouse movement, wheel steps and
 * finger movement add up until a poll reports and clears them. Controllers work differently:
 * events only open and close them, and poll reads their sticks and buttons directly. Positions
 * depend on the size and scale given to set_screen, and y is turned over so that it grows upward.
 */
#include "engine/render/window_input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {

SDL_GameController* pad(void* p) { return static_cast<SDL_GameController*>(p); }

// Sint16 reaches -32768, which divided by 32767 falls just below -1, so the low end is clamped.
float stick(Sint16 v) { return std::max(-1.0f, static_cast<float>(v) / 32767.0f); }

}  // namespace

WindowInput::WindowInput() {
  // Controllers plugged in before the game started arrive as added events too.
}

// Closing needs SDL's controller part still running, so this object should go before the Window
// whose destructor stops it.
WindowInput::~WindowInput() {
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(pad(c));
}

Key WindowInput::key_for_scancode(int sc) {
  // Relies on the letters being consecutive in both enums: SDL_SCANCODE_C becomes Key::A + 2. The
  // digits below work the same way, except 0, which SDL places after 9 and the switch handles.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<Key>(static_cast<int>(Key::Alpha1) + sc - SDL_SCANCODE_1);
  switch (sc) {
    case SDL_SCANCODE_0: return Key::Alpha0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    default: return Key::None;
  }
}

// Sizes are kept at 1 or more and a scale that is not positive becomes 1, so later conversions
// never multiply by zero or a negative number.
void WindowInput::set_screen(int width_px, int height_px, float ppx, float ppy) {
  width_ = std::max(1, width_px);
  height_ = std::max(1, height_px);
  scale_x_ = ppx > 0 ? ppx : 1.0f;
  scale_y_ = ppy > 0 ? ppy : 1.0f;
}

// With a height of 1440 and a scale of 2, the point (100, 50) becomes the pixel (200, 1340).
Vector2 WindowInput::to_pixels(float x, float y) const {
  return {x * scale_x_, static_cast<float>(height_) - y * scale_y_};
}

// With ids 0 and 2 in use the answer is 1; with all 32 taken it is -1.
int WindowInput::free_finger() const {
  for (int id = 0; id < 32; ++id)
    if (std::none_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second.id == id; })) return id;
  return -1;
}

// The fingers leave the map here, so later motion or lift events for them find nothing and are
// ignored. Their Canceled touches wait in ending_ for the next poll.
void WindowInput::release_all() {
  held_.clear();
  for (auto& [sdl_id, f] : fingers_) ending_.push_back({f.id, f.position, {}, TouchPhase::Canceled});
  fingers_.clear();
}

void WindowInput::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const Key k = key_for_scancode(e.key.keysym.scancode);
      if (k == Key::None) break;
      // held_ is a set, so the repeated key-down events of a key kept pressed change nothing.
      if (e.type == SDL_KEYDOWN) held_.insert(k);
      else held_.erase(k);
      break;
    }
    case SDL_MOUSEMOTION:
      // A mouse event that SDL made from a touch is skipped, or the same touch would count twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      mouse_ = to_pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      // Movement is scaled like a position but not offset by the height; only the sign of y turns,
      // since SDL counts downward as positive.
      mouse_delta_ += Vector2{static_cast<float>(e.motion.xrel) * scale_x_, -static_cast<float>(e.motion.yrel) * scale_y_};
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int b = -1;
      // SDL numbers the middle button before the right one, the engine the other way round, so the
      // buttons are mapped one by one.
      switch (e.button.button) {
        case SDL_BUTTON_LEFT: b = 0; break;
        case SDL_BUTTON_RIGHT: b = 1; break;
        case SDL_BUTTON_MIDDLE: b = 2; break;
        case SDL_BUTTON_X1: b = 3; break;
        case SDL_BUTTON_X2: b = 4; break;
        default: break;
      }
      if (b < 0) break;
      mouse_ = to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      const Key k = static_cast<Key>(static_cast<int>(Key::Mouse0) + b);
      if (e.type == SDL_MOUSEBUTTONDOWN) held_.insert(k);
      else held_.erase(k);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // preciseY carries fractions of a step; the whole count stands in when it is zero. A flipped
      // wheel reports the opposite sign and is turned back, so a flipped -1 adds 1.
      const float steps = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
      scroll_ += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps;
      break;
    }
    case SDL_FINGERDOWN: {
      const int id = free_finger();
      if (id < 0) break;  // more fingers than the engine counts
      Finger f;
      f.id = id;
      // SDL gives finger positions as fractions of the window, not points, so to_pixels does not
      // apply: y = 0.25 on a height of 720 becomes 540.
      f.position = {e.tfinger.x * static_cast<float>(width_), (1.0f - e.tfinger.y) * static_cast<float>(height_)};
      f.phase = TouchPhase::Began;
      fingers_[e.tfinger.fingerId] = f;
      break;
    }
    case SDL_FINGERMOTION: {
      auto it = fingers_.find(e.tfinger.fingerId);
      if (it == fingers_.end()) break;
      const Vector2 p{e.tfinger.x * static_cast<float>(width_), (1.0f - e.tfinger.y) * static_cast<float>(height_)};
      it->second.moved += p - it->second.position;
      it->second.position = p;
      // Began is kept until a poll has reported it, so a finger that lands and moves between two
      // polls is still seen to begin.
      if (it->second.phase != TouchPhase::Began) it->second.phase = TouchPhase::Moved;
      break;
    }
    case SDL_FINGERUP: {
      auto it = fingers_.find(e.tfinger.fingerId);
      if (it == fingers_.end()) break;
      const Vector2 p{e.tfinger.x * static_cast<float>(width_), (1.0f - e.tfinger.y) * static_cast<float>(height_)};
      // Adds the last stretch up to the lift point to the movement not yet reported, so none of
      // the path is lost.
      ending_.push_back({it->second.id, p, it->second.moved + (p - it->second.position), TouchPhase::Ended});
      fingers_.erase(it);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // In an added event, which is a device index; in a removed event it is the instance id. The
      // map is keyed by instance id so that removal can find its entry.
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) {
        log::warning("game controller ", e.cdevice.which, " cannot be opened: ", SDL_GetError());
        break;
      }
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      // Opening a controller that is already open returns the same handle with one more reference,
      // and this close drops just that extra one.
      if (controllers_.count(id)) SDL_GameControllerClose(c);
      else {
        controllers_[id] = c;
        const char* name = SDL_GameControllerName(c);
        log::info("game controller connected: ", name ? name : "(unnamed)");
      }
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = controllers_.find(e.cdevice.which);
      if (it == controllers_.end()) break;
      SDL_GameControllerClose(pad(it->second));
      controllers_.erase(it);
      break;
    }
    case SDL_WINDOWEVENT:
      // Key releases go elsewhere once focus is lost, so without this a key held at that moment
      // would stay held.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release_all();
      break;
    default: break;
  }
}

void WindowInput::poll(std::uint64_t, double, RawInput& out) {
  out = {};
  out.held.assign(held_.begin(), held_.end());
  out.mouse_position = mouse_;
  out.mouse_delta = mouse_delta_;
  out.scroll = scroll_;
  // Reading uses these up: a second poll with no events between reports no mouse movement and no
  // scroll.
  mouse_delta_ = {};
  scroll_ = 0;
  // Controllers are read as they stand now: SDL keeps their state.
  std::map<std::string, float> axes;
  // Keeps the reading furthest from zero with its sign: 0.3 on one controller and -0.8 on another
  // give -0.8.
  auto axis = [&](const char* name, float v) {
    float& a = axes[name];
    if (std::fabs(v) > std::fabs(a)) a = v;
  };
  for (auto& [id, c] : controllers_) {
    SDL_GameController* g = pad(c);
    const char* name = SDL_GameControllerName(g);
    out.controller_names.push_back(name && *name ? name : "Controller");
    auto get = [&](SDL_GameControllerAxis a) { return stick(SDL_GameControllerGetAxis(g, a)); };
    auto pressed = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(g, b) != 0; };
    axis("X", get(SDL_CONTROLLER_AXIS_LEFTX));
    axis("Y", -get(SDL_CONTROLLER_AXIS_LEFTY));
    axis("3rd", std::max(0.0f, get(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)));
    axis("4th", get(SDL_CONTROLLER_AXIS_RIGHTX));
    axis("5th", -get(SDL_CONTROLLER_AXIS_RIGHTY));
    // The two bools subtract to -1, 0 or 1, so opposite directions pressed together cancel out.
    axis("6th", static_cast<float>(pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT)));
    axis("7th", static_cast<float>(pressed(SDL_CONTROLLER_BUTTON_DPAD_UP) - pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN)));
    axis("9th", std::max(0.0f, get(SDL_CONTROLLER_AXIS_TRIGGERLEFT)));
    // The order sets the engine's button number: entry i becomes JoystickButton0 + i. The loop's
    // 10 must match the length of this list.
    const SDL_GameControllerButton buttons[] = {
        SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,         SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,          SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_START,     SDL_CONTROLLER_BUTTON_LEFTSTICK,
        SDL_CONTROLLER_BUTTON_RIGHTSTICK};
    for (int i = 0; i < 10; ++i)
      if (pressed(buttons[i])) {
        const Key k = static_cast<Key>(static_cast<int>(Key::JoystickButton0) + i);
        // The same button held on two controllers is listed once.
        if (std::find(out.held.begin(), out.held.end(), k) == out.held.end()) out.held.push_back(k);
      }
  }
  for (auto& [name, v] : axes) out.controller_axes.emplace_back(name, v);
  for (auto& [sdl_id, f] : fingers_) {
    out.touches.push_back({f.id, f.position, f.moved, f.phase});
    // Until another event moves the finger, later polls report it as Stationary with no movement.
    f.moved = {};
    f.phase = TouchPhase::Stationary;
  }
  for (Touch& t : ending_) out.touches.push_back(t);
  ending_.clear();
}

}  // namespace engine
