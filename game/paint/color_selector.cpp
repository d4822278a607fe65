/*
 * Turns a held pointer into a colour in two stages: a ring sets the pure hue, and a triangle mixes
 * that hue with white and black. The pointer is cast as a ray, the hit is brought into the
 * picker's local plane, and its distance from the centre decides which stage it feeds. A ring
 * choice always runs the triangle stage again, so the final colour follows the new hue. A static
 * pointer to the newest picker lets other code read the result without a reference.
 */
#include "game/paint/color_selector.h"

#include <cmath>
#include <limits>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"

namespace talonfell {

ColorSelector* ColorSelector::myslf = nullptr;

void ColorSelector::reflect(engine::TypeBuilder<ColorSelector>& t) {
  t.field("refCamera", &ColorSelector::refCamera);
  t.field("selectorImage", &ColorSelector::selectorImage);
  t.field("outerCursor", &ColorSelector::outerCursor);
  t.field("innerCursor", &ColorSelector::innerCursor);
  t.field("finalColorSprite", &ColorSelector::finalColorSprite);
  t.field("finalColor", &ColorSelector::finalColor);
  t.field("selectedColor", &ColorSelector::selectedColor);
  t.field("selectorAngle", &ColorSelector::selectorAngle);
  t.field("innerDelta", &ColorSelector::innerDelta);
}

void ColorSelector::awake() {
  myslf = this;
  if (!refCamera) refCamera = engine::Camera::main(world());
  selectedColor = {1, 0, 0, 1};
  // Needs selectedColor set first, as it mixes from it. The centre weighs about 0.54 hue, 0.23
  // white and 0.23 black, which passes the limits and gives roughly (0.77, 0.23, 0.23).
  triangle_choice({0, 0});
  finalColorSprite->color = finalColor;
}

void ColorSelector::on_destroy() {
  // The comparison matters when a newer picker has registered since: the older one going must not
  // clear the newer one's entry.
  if (myslf == this) myslf = nullptr;
}

// A world torn down without destruction callbacks still leaves no stale picker.
ColorSelector::~ColorSelector() {
  if (myslf == this) myslf = nullptr;
}

void ColorSelector::update() {
  engine::World& w = world();
  engine::Input& input = w.service<engine::Input>();
  if (!input.get_mouse_button(0)) return;
  const engine::Ray ray = refCamera->screen_point_to_ray(input.mouse_position());
  engine::RaycastHit hit;
  if (!w.service<engine::PhysicsWorld>().raycast(ray, std::numeric_limits<float>::infinity(), hit)) return;
  const engine::Vector3 local = transform().inverse_transform_point(hit.point);
  choose({local.x, local.y});
}

void ColorSelector::choose(engine::Vector2 P) {
  if (P.magnitude() > kRingBoundary) ring_choice(P);
  else triangle_choice(P);
}

engine::Color ColorSelector::GetColor() { return myslf ? myslf->finalColor : engine::Color{}; }

engine::Color ColorSelector::HSVToRGB(float H, float S, float V) {
  if (S == 0.0f) return {V, V, V, 1};
  if (V == 0.0f) return {0, 0, 0, 1};
  // H of 1 gives sector 6 with f = 0, which is handled like sector 0 and yields red again. For H =
  // 0.5 with S = V = 1, i is 3, p is 0 and q is 1, so the result is cyan (0, 1, 1).
  const float h6 = H * 6.0f;
  const int i = static_cast<int>(std::floor(h6));
  const float f = h6 - static_cast<float>(i);
  const float p = V * (1.0f - S), q = V * (1.0f - f * S), t = V * (1.0f - (1.0f - f) * S);
  float r = 0, g = 0, b = 0;
  switch (i) {
    case 0: case 6: r = V; g = t; b = p; break;
    case 1: r = q; g = V; b = p; break;
    case 2: r = p; g = V; b = t; break;
    case 3: r = p; g = q; b = V; break;
    case 4: r = t; g = p; b = V; break;
    case 5: case -1: r = V; g = p; b = q; break;
    default: return {0, 0, 0, 1};
  }
  using engine::mathf::clamp01;
  return {clamp01(r), clamp01(g), clamp01(b), 1};
}

void ColorSelector::ring_choice(engine::Vector2 P) {
  const float a = std::atan2(P.x, P.y);  // 0 at local +y, growing toward +x
  float angle = a * 180.0f / static_cast<float>(M_PI);
  // atan2 covers -180 to 180 degrees, while the hue needs 0 to 360. A point on local -x gives -90,
  // so 270, a hue of 0.75 and the colour (0.5, 0, 1).
  if (angle < 0.0f) angle += 360.0f;
  selectorAngle = angle / 360.0f;
  selectedColor = HSVToRGB(selectorAngle, 1, 1);
  // The picture's tint: its mesh's material colour, or its sprite's.
  if (auto* mesh = selectorImage->get_component<engine::MeshRenderer>()) mesh->color = selectedColor;
  else if (auto* sprite = selectorImage->get_component<engine::SpriteRenderer>()) sprite->color = selectedColor;
  // Placed from the angle rather than from P, so the marker stays on the ring however far out the
  // pointer is.
  outerCursor->transform().set_local_position({kRingRadius * std::sin(a), kRingRadius * std::cos(a), 0});
  // Reapplies the last accepted point, keeping its mix of white and black under the new hue.
  triangle_choice(innerDelta);
}

// Barycentric coordinates from dot products. The weights add up to 1, and one turns negative when
// P lies beyond the edge opposite its corner. At kHueCorner e2 is zero, which gives (1, 0, 0). The
// corners must not lie on one line, or den becomes 0.
ColorSelector::Weights ColorSelector::weights(engine::Vector2 P) {
  const engine::Vector2 e0 = kWhiteCorner - kHueCorner, e1 = kBlackCorner - kHueCorner, e2 = P - kHueCorner;
  const float d00 = engine::dot(e0, e0), d01 = engine::dot(e0, e1), d11 = engine::dot(e1, e1);
  const float d20 = engine::dot(e2, e0), d21 = engine::dot(e2, e1);
  const float den = d00 * d11 - d01 * d01;
  const float v = (d11 * d20 - d01 * d21) / den;
  const float w = (d00 * d21 - d01 * d20) / den;
  return {1.0f - v - w, v, w};
}

void ColorSelector::triangle_choice(engine::Vector2 P) {
  const Weights k = weights(P);
  // A rejected point changes nothing, so colour, marker and innerDelta keep matching each other.
  // Writing it as a negated "all hold" also rejects NaN weights.
  if (!(k.u >= kMinHueWeight && k.v >= kMinOtherWeight && k.w >= kMinOtherWeight)) return;
  // White adds v to each channel, black nothing; no clamping.
  finalColor = {k.u * selectedColor.r + k.v, k.u * selectedColor.g + k.v, k.u * selectedColor.b + k.v, 1};
  finalColorSprite->color = finalColor;
  innerCursor->transform().set_local_position({P.x, P.y, 0});
  innerDelta = P;
}

}  // namespace talonfell
