/*
 * Turns control points into a table of world-space samples keyed by distance travelled, then
 * answers position, direction and movement queries from it. Queries first bring the table up to
 * date through ensure_built, usually by way of is_ready, so setters and moved transforms only have
 * to be noticed, not acted on. A relative position is scaled by the length, located between two
 * samples, and evaluated on the curve or on the straight line between them. The moves share one
 * walk, which steps from stop to stop and may change splines at connected control points.
 */
#include "engine/kits/spline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// Upper bound shared by awake and set_samples_per_segment, so loaded and assigned values obey the
// same limit.
constexpr int kMaxSamplesPerSegment = 256;
// A walk ends after this many stops (control points, ends, wraps), so a
// huge distance on a tiny loop cannot hang the frame.
constexpr int kMaxWalkSteps = 10000;

float clamp_relative(float r) { return r >= 0.0f ? (r <= 1.0f ? r : 1.0f) : 0.0f; }  // NaN reads as 0
}  // namespace

// --- content -------------------------------------------------------------------------------

void FieldCodec<SplineConnection>::read(SplineConnection& v, const JsonValue& j, LoadContext& ctx) {
  // The link is the one required key. A missing index leaves the value already in v, which is 0
  // for a fresh connection.
  if (!j.is_object() || !j.contains("spline"))
    throw FieldError("expected {\"point\": i, \"spline\": link, \"other_point\": j}");
  // Rejecting unknown keys makes a misspelt optional index fail the load instead of silently
  // reading as its default.
  for (std::size_t i = 0; i < j.size(); ++i)
    if (const std::string_view key = j.key(i); key != "point" && key != "spline" && key != "other_point")
      throw FieldError("unknown key " + content::quoted(key));
  if (const JsonValue point = j.find("point")) FieldCodec<int>::read(v.point, point, ctx);
  if (const JsonValue other = j.find("other_point")) FieldCodec<int>::read(v.other_point, other, ctx);
  // Just the lower bound is tested here. The upper bound depends on how many points each spline
  // has, so walk and choose_connection test it when the connection is used.
  if (v.point < 0 || v.other_point < 0) throw FieldError("control point indices are 0 or more");
  FieldCodec<Ref<Spline>>::read(v.other, j.find("spline"), ctx);
}

json FieldCodec<SplineConnection>::write(const SplineConnection& v) {
  return json{{"point", v.point}, {"spline", FieldCodec<Ref<Spline>>::write(v.other)}, {"other_point", v.other_point}};
}

void Spline::reflect(TypeBuilder<Spline>& t) {
  t.field("points", &Spline::points_);
  t.field("closed", &Spline::closed_);
  t.field("interpolation", &Spline::interpolation_,
          {{"catmull_rom", SplineInterpolation::catmull_rom}, {"linear", SplineInterpolation::linear}});
  t.field("samples_per_segment", &Spline::samples_per_segment_);
  t.field("tags", &Spline::tags_);
  t.field("connections", &Spline::connections_);
}

// The fields bound in reflect are plain members, so a loaded sample count has not been through the
// setter's clamp. It is clamped here with a warning, and the shape is marked for rebuilding.
void Spline::awake() {
  if (samples_per_segment_ < 1 || samples_per_segment_ > kMaxSamplesPerSegment) {
    log::warning("Spline on \"", transform().path(), "\": samples_per_segment ", samples_per_segment_,
                 " is outside 1..", kMaxSamplesPerSegment, "; clamped");
    samples_per_segment_ = std::clamp(samples_per_segment_, 1, kMaxSamplesPerSegment);
  }
  dirty_ = true;
}

// --- set-up ----------------------------------------------------------------------------------

void Spline::set_points(std::vector<Vector3> local_points) {
  points_ = std::move(local_points);
  dirty_ = true;
}
void Spline::set_closed(bool closed) {
  closed_ = closed;
  dirty_ = true;
}
void Spline::set_interpolation(SplineInterpolation i) {
  interpolation_ = i;
  dirty_ = true;
}
void Spline::set_samples_per_segment(int n) {
  samples_per_segment_ = std::clamp(n, 1, kMaxSamplesPerSegment);
  dirty_ = true;
}

// The shape does not depend on connections, so dirty_ stays as it is. Indices are stored
// unchecked; a walk passes over those outside either spline's range.
void Spline::connect(int point, Spline& other, int other_point) {
  connections_.push_back({point, Ref<Spline>(other), other_point});
}

// --- the sampled shape -------------------------------------------------------------------------

void Spline::ensure_built() const {
  if (shape_changed()) rebuild();
}

// Compares the current transforms with the signature taken at the last rebuild. Handles reveal
// replaced or reordered children, pose versions reveal movement. With inline points the signature
// holds the spline's own transform alone, so its expected size is 1; otherwise it is 1 plus the
// child count.
bool Spline::shape_changed() const {
  if (dirty_) return true;
  const Transform& own = transform();
  const std::size_t expected = points_.empty() ? 1 + own.child_count() : 1;
  if (signature_.size() != expected) return true;
  if (signature_[0] != std::pair{own.handle(), own.pose_version()}) return true;
  if (!points_.empty()) return false;
  for (std::size_t i = 0; i < own.child_count(); ++i) {
    const Transform* c = own.child(i);
    if (signature_[i + 1] != std::pair{c->handle(), c->pose_version()}) return true;
  }
  return false;
}

// Records the signature while collecting world points, in the same order shape_changed reads it:
// own transform first, then children. With fewer than two points it returns with no samples and
// length 0, which is what makes is_ready false.
void Spline::rebuild() const {
  const Transform& own = transform();
  signature_.assign(1, {own.handle(), own.pose_version()});
  world_points_.clear();
  if (!points_.empty()) {
    for (Vector3 p : points_) world_points_.push_back(own.transform_point(p));
  } else {
    for (const Transform* c : own.children()) {
      signature_.emplace_back(c->handle(), c->pose_version());
      world_points_.push_back(c->position());
    }
  }
  dirty_ = false;
  samples_.clear();
  length_ = 0;
  const int segments = span_count();
  if (segments <= 0) return;
  // A straight span is measured exactly by its two ends, so one sample is enough. This effective
  // count, not the configured one, must be used to index samples_.
  per_segment_ = interpolation_ == SplineInterpolation::linear ? 1 : samples_per_segment_;
  // The extra entry is the starting sample at distance 0: three spans of 16 samples need 49
  // entries.
  samples_.reserve(static_cast<std::size_t>(segments * per_segment_ + 1));
  samples_.push_back({0.0f, world_points_[0]});
  for (int k = 0; k < segments; ++k)
    for (int i = 1; i <= per_segment_; ++i) {
      Vector3 p = eval(k, static_cast<float>(i) / static_cast<float>(per_segment_));
      // Length is the sum of chords between neighbouring samples, so distances never decrease
      // along the table and locate can search it by bisection.
      length_ += distance(samples_.back().position, p);
      samples_.push_back({length_, p});
    }
}

int Spline::control_point_count() const {
  ensure_built();
  return static_cast<int>(world_points_.size());
}

int Spline::segment_count() const {
  ensure_built();
  return span_count();
}

int Spline::span_count() const {
  const int n = static_cast<int>(world_points_.size());
  if (n < 2) return 0;
  return closed_ ? n : n - 1;
}

// Fills p so that the span runs from p[1] to p[2], with p[0] and p[3] as its outer neighbours.
void Spline::span_points(int k, Vector3 (&p)[4]) const {
  const int n = static_cast<int>(world_points_.size());
  auto at = [&](int i) -> Vector3 {
    // Adding n before the second remainder handles negative indices: with 4 points, index -1 gives
    // (-1 + 4) % 4 = 3, the last point.
    if (closed_) return world_points_[static_cast<std::size_t>(((i % n) + n) % n)];
    // Mirrors the second point through the first. Points at x = 0 and x = 10 give a phantom at x =
    // -10, so the end span has a neighbour to take its slope from.
    if (i < 0) return world_points_[0] * 2.0f - world_points_[1];
    if (i >= n) return world_points_[static_cast<std::size_t>(n - 1)] * 2.0f - world_points_[static_cast<std::size_t>(n - 2)];
    return world_points_[static_cast<std::size_t>(i)];
  };
  for (int i = 0; i < 4; ++i) p[i] = at(k - 1 + i);
}

// The Catmull-Rom polynomial gives p[1] at u = 0 and p[2] at u = 1, so adjoining spans meet at
// their shared control point.
Vector3 Spline::eval(int k, float u) const {
  Vector3 p[4];
  span_points(k, p);
  if (interpolation_ == SplineInterpolation::linear) return p[1] + (p[2] - p[1]) * u;
  const float u2 = u * u, u3 = u2 * u;
  return (p[1] * 2.0f + (p[2] - p[0]) * u + (p[0] * 2.0f - p[1] * 5.0f + p[2] * 4.0f - p[3]) * u2 +
          (p[1] * 3.0f - p[0] - p[2] * 3.0f + p[3]) * u3) *
         0.5f;
}

// Derivative of eval with respect to u. Its size varies along the span, so callers wanting a
// direction must normalize it.
Vector3 Spline::eval_derivative(int k, float u) const {
  Vector3 p[4];
  span_points(k, p);
  if (interpolation_ == SplineInterpolation::linear) return p[2] - p[1];
  return ((p[2] - p[0]) + (p[0] * 2.0f - p[1] * 5.0f + p[2] * 4.0f - p[3]) * (2.0f * u) +
          (p[1] * 3.0f - p[0] - p[2] * 3.0f + p[3]) * (3.0f * u * u)) *
         0.5f;
}

// Needs at least two samples, so callers check is_ready first.
Spline::Location Spline::locate(float d) const {
  // The last sample whose distance is at or below d, kept off the very end
  // so a span follows it.
  auto it = std::upper_bound(samples_.begin(), samples_.end(), d,
                             [](float v, const Sample& s) { return v < s.distance; });
  int j = static_cast<int>(it - samples_.begin()) - 1;
  // At d equal to the length the search lands on the last sample. Stepping back one gives fraction
  // 1 on the final pair, instead of reading past the table.
  j = std::clamp(j, 0, static_cast<int>(samples_.size()) - 2);
  const float span = samples_[static_cast<std::size_t>(j + 1)].distance - samples_[static_cast<std::size_t>(j)].distance;
  const float f = span > 0.0f ? mathf::clamp01((d - samples_[static_cast<std::size_t>(j)].distance) / span) : 0.0f;
  Location loc{j, f, j / per_segment_, 0.0f};
  // Samples are evenly spaced in u, not in distance. With 16 per segment, sample 35 and fraction
  // 0.5 give segment 2 and u = (3 + 0.5) / 16 = 0.21875.
  loc.u = (static_cast<float>(j % per_segment_) + f) / static_cast<float>(per_segment_);
  return loc;
}

// Control point i sits at every per_segment_-th sample. It reads the table without building it, so
// the shape must be ready.
float Spline::point_distance(int i) const {
  return samples_[static_cast<std::size_t>(i * per_segment_)].distance;
}

Quaternion Spline::look_along(Vector3 direction) const {
  // A zero direction defines no rotation, so the spline object's own is used.
  if (direction.sqr_magnitude() <= 0.0f) return transform().rotation();
  return Quaternion::look_rotation(direction, transform().up());
}

// --- queries --------------------------------------------------------------------------------

bool Spline::is_ready() const {
  ensure_built();
  return span_count() > 0 && length_ > 0.0f;
}

float Spline::length() const {
  ensure_built();
  return length_;
}

float Spline::distance_to_relative(float d) const {
  ensure_built();
  return length_ > 0.0f ? clamp_relative(d / length_) : 0.0f;
}

float Spline::relative_to_distance(float relative) const {
  ensure_built();
  return clamp_relative(relative) * length_;
}

// A spline that is not ready still yields a place: its first control point, or the object's
// position when it has none.
Vector3 Spline::position_at(float relative) const {
  if (!is_ready()) return world_points_.empty() ? transform().position() : world_points_[0];
  Location loc = locate(clamp_relative(relative) * length_);
  return eval(loc.segment, loc.u);
}

Vector3 Spline::position_at_fast(float relative) const {
  if (!is_ready()) return world_points_.empty() ? transform().position() : world_points_[0];
  Location loc = locate(clamp_relative(relative) * length_);
  const auto j = static_cast<std::size_t>(loc.sample);
  return lerp(samples_[j].position, samples_[j + 1].position, loc.fraction);
}

Vector3 Spline::tangent_at(float relative) const {
  if (!is_ready()) return transform().forward();
  Location loc = locate(clamp_relative(relative) * length_);
  Vector3 t = eval_derivative(loc.segment, loc.u).normalized();
  // The derivative can vanish at a control point whose two neighbours coincide, as on a closed
  // spline of two points.
  if (t.sqr_magnitude() > 0.0f) return t;
  // A cusp: the sampled chord still points the way.
  const auto j = static_cast<std::size_t>(loc.sample);
  return (samples_[j + 1].position - samples_[j].position).normalized();
}

Quaternion Spline::orientation_at(float relative) const {
  if (!is_ready()) return transform().rotation();
  return look_along(tangent_at(relative));
}

Quaternion Spline::orientation_at_fast(float relative) const {
  if (!is_ready()) return transform().rotation();
  Location loc = locate(clamp_relative(relative) * length_);
  const auto j = static_cast<std::size_t>(loc.sample);
  return look_along(samples_[j + 1].position - samples_[j].position);
}

SplineControlPoint Spline::control_point(int i) const {
  if (i < 0 || i >= control_point_count()) return {};
  SplineControlPoint cp;
  cp.index = i;
  cp.position = world_points_[static_cast<std::size_t>(i)];
  // Without a usable length there are no distances to read, so the point keeps distance 0 and
  // takes the object's rotation.
  if (is_ready()) {
    cp.distance = point_distance(i);
    cp.rotation = orientation_at(cp.distance / length_);
  } else {
    cp.rotation = transform().rotation();
  }
  return cp;
}

SplineSegment Spline::segment_at(float relative) const {
  SplineSegment s;
  if (!is_ready()) return s;
  const int n = control_point_count();
  const int k = locate(clamp_relative(relative) * length_).segment;
  s.index = k;
  s.control_point = control_point(k);
  s.next = control_point(closed_ ? (k + 1) % n : k + 1);
  if (closed_) s.previous = control_point((k - 1 + n) % n);
  else if (k > 0) s.previous = control_point(k - 1);
  // On a closed spline the last segment runs to control point 0, whose stored distance is 0. Using
  // the full length as its end keeps the segment length positive.
  const float end = closed_ && k == n - 1 ? length_ : s.next.distance;
  s.length = end - s.control_point.distance;
  return s;
}

// Repeated walker tags count once: a, a, b against a spline tagged a gives 1.
int Spline::tag_matches(std::span<const std::string> walker_tags) const {
  int matches = 0;
  for (std::size_t i = 0; i < walker_tags.size(); ++i) {
    const std::string& t = walker_tags[i];
    if (std::find(walker_tags.begin(), walker_tags.begin() + static_cast<std::ptrdiff_t>(i), t) !=
        walker_tags.begin() + static_cast<std::ptrdiff_t>(i))
      continue;  // counted already
    if (std::find(tags_.begin(), tags_.end(), t) != tags_.end()) ++matches;
  }
  return matches;
}

// --- moves ----------------------------------------------------------------------------------

Vector3 Spline::move(float& relative, int& direction, float distance, SplineClamping clamping) {
  // Walking through a local reference with follow off means connections are never consulted and
  // this spline stays the one walked.
  Ref<Spline> self(this);
  return walk(self, relative, direction, distance, clamping, false, 0, {}, false);
}

Vector3 Spline::move_by_connection(Ref<Spline>& spline, float& relative, int& direction, float distance,
                                   SplineClamping clamping, int min_tag_matches, std::span<const std::string> tags) {
  return walk(spline, relative, direction, distance, clamping, true, min_tag_matches, tags, false);
}

Vector3 Spline::move_by_connection_fast(Ref<Spline>& spline, float& relative, int& direction, float distance,
                                        SplineClamping clamping, int min_tag_matches,
                                        std::span<const std::string> tags) {
  return walk(spline, relative, direction, distance, clamping, true, min_tag_matches, tags, true);
}

Spline* Spline::choose_connection(int point, int min_tag_matches, std::span<const std::string> tags,
                                  int& other_point) const {
  Spline* best = nullptr;
  // Starting below zero lets a connection with no shared tags win when the minimum is 0. The
  // strict comparison further down keeps the first declared on a tie.
  int best_matches = -1;
  for (const SplineConnection& c : connections_) {
    if (c.point != point) continue;
    Spline* other = c.other.get();
    // Calling is_ready also builds the other spline's table, which walk reads directly after going
    // over to it.
    if (!other || !other->is_ready() || c.other_point < 0 || c.other_point >= other->control_point_count()) continue;
    const int matches = other->tag_matches(tags);
    if (matches < min_tag_matches || matches <= best_matches) continue;
    best = other;
    best_matches = matches;
    other_point = c.other_point;
  }
  return best;
}

// Each pass covers the gap to the next stop, then deals with arrival: change spline, pass through,
// wrap, turn or stop. On length 10 from 8, moving 5 forward uses 2 to reach the end; the remaining
// 3 finish at 3 with loop, at 7 with ping_pong, and are dropped with clamp.
Vector3 Spline::walk(Ref<Spline>& spline, float& relative, int& direction, float distance, SplineClamping clamping,
                     bool follow, int min_tag_matches, std::span<const std::string> tags, bool fast) {
  Spline* s = &*spline;  // throws on an empty ref
  if (!std::isfinite(distance)) distance = 0.0f;
  // A negative distance walks against the direction; the direction given
  // back keeps the caller's sense.
  const int sense = distance < 0.0f ? -1 : 1;
  // Direction 0 counts as forward. With direction 1 and distance -5 the walk runs with dir -1, and
  // multiplying by sense at the end returns 1 unless it was turned round.
  int dir = (direction >= 0 ? 1 : -1) * sense;
  float left = std::fabs(distance);

  if (s->is_ready()) {
    float at = clamp_relative(relative) * s->length_;
    for (int step = 0; step < kMaxWalkSteps && left > 0.0f; ++step) {
      const float length = s->length_;
      const float boundary = dir > 0 ? length : 0.0f;
      // The nearest connected control point strictly ahead, else the boundary.
      float target = boundary;
      int node = -1;
      if (follow)
        for (const SplineConnection& c : s->connections_) {
          if (c.point < 0 || c.point >= s->control_point_count()) continue;
          float d = s->point_distance(c.point);
          if (s->closed_ && c.point == 0 && dir > 0) d = length;  // the seam, reached going forward
          const bool ahead = dir > 0 ? d > at : d < at;
          const bool nearer = dir > 0 ? d < target : d > target;
          // Strictly ahead keeps the point just arrived at from being taken again with no distance
          // covered. The equality case lets a connected point lying exactly on the boundary be
          // tried before the boundary's own rule.
          if (ahead && (nearer || (d == target && node < 0))) {
            target = d;
            node = c.point;
          }
        }
      const float gap = std::fabs(target - at);
      // A move that exactly reaches the target does not stop here; it still counts as arriving, so
      // it can change spline, wrap or turn.
      if (left < gap) {
        at += static_cast<float>(dir) * left;
        left = 0.0f;
        break;
      }
      left -= gap;
      at = target;
      int arrive = 0;
      if (node >= 0)
        if (Spline* next = s->choose_connection(node, min_tag_matches, tags, arrive)) {
          s = next;
          at = s->point_distance(arrive);
          // Arriving at an open spline's end facing out: walk back in.
          if (!s->closed_ && ((dir > 0 && arrive == s->control_point_count() - 1) || (dir < 0 && arrive == 0)))
            dir = -dir;
          // Skips the boundary test, since boundary belongs to the spline just left while at is
          // now measured on the new one.
          continue;
        }
      if (at != boundary) continue;  // a connected point that was not taken
      if (s->closed_ || clamping == SplineClamping::loop) {
        at = dir > 0 ? 0.0f : length;
      } else if (clamping == SplineClamping::ping_pong) {
        dir = -dir;
      } else {
        left = 0.0f;
      }
    }
    // Scaled by the length of the spline the walk ended on, which need not be the one it started
    // from.
    relative = s->length_ > 0.0f ? clamp_relative(at / s->length_) : 0.0f;
  }
  spline = Ref<Spline>(s);
  direction = dir * sense;
  return fast ? s->position_at_fast(relative) : s->position_at(relative);
}

}  // namespace engine
