#pragma once
// Splines walked by distance.
//
// A Spline's control points are its inline "points" (in the spline object's
// own space) or, when that list is empty, its child transforms in sibling
// order. The curve runs through every control point, Catmull-Rom (uniform;
// an open end continues in the direction of its last span) or straight
// spans; a closed spline also joins the last point to the first.
//
// Positions along the curve are arc length: a distance in units from the
// first control point, or a relative position 0..1 (distance / length). The
// length comes from a table of samples per span, rebuilt whenever a control
// point, the spline object or a setting changes.
//
// A segment is the span that starts at a control point; its previous and
// next control points are that point's neighbours (an open spline's first
// segment has no previous one).
//
// Splines carry tags and connections: at control point i of this spline a
// walker may go over to control point j of another spline. Moves by distance
// follow connections whose spline shares at least a given number of the
// walker's tags, and treat the ends of an open spline by a clamping mode;
// closed splines have no ends and always wrap.
//
// Content fields: "points" (list of [x, y, z], units), "closed",
// "interpolation" ("catmull_rom" | "linear"), "samples_per_segment",
// "tags" (list of strings), "connections" (list of
// {"point": i, "spline": "/Path/To/Other", "other_point": j}).
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {

class Spline;

enum class SplineInterpolation { catmull_rom, linear };

/// What a move does at an end of an open spline.
enum class SplineClamping {
  clamp,      // stop at the end
  loop,       // carry on from the other end
  ping_pong,  // turn round and walk back
};

/// A way from control point `point` of the spline that holds it to control
/// point `other_point` of `other`. One way only: declare the reverse on the
/// other spline to walk back.
struct SplineConnection {
  int point = 0;
  Ref<Spline> other;
  int other_point = 0;
};

/// Written in content as {"point": i, "spline": link, "other_point": j}.
template <>
struct FieldCodec<SplineConnection> {
  static constexpr FieldKind kind = FieldKind::list;
  static void read(SplineConnection& v, const JsonValue& j, LoadContext& ctx);
  static json write(const SplineConnection& v);
};

struct SplineControlPoint {
  int index = -1;       // -1: no such control point
  float distance = 0;   // units along the spline
  Vector3 position;     // world
  Quaternion rotation;  // the spline's orientation there
  bool valid() const { return index >= 0; }
};

struct SplineSegment {
  int index = -1;                   // = its control point's index; -1 when the spline is not ready
  SplineControlPoint control_point; // where the segment starts
  SplineControlPoint previous;      // the control point before it (none at an open spline's first segment)
  SplineControlPoint next;          // the control point it runs to
  float length = 0;                 // units
};

class Spline : public Component {
 public:
  // --- shape ------------------------------------------------------------------
  /// At least two control points and a length above 0.
  bool is_ready() const;
  /// Arc length, units.
  float length() const;
  bool closed() const { return closed_; }
  SplineInterpolation interpolation() const { return interpolation_; }
  int control_point_count() const;
  int segment_count() const;
  /// Control point i; invalid (index -1) when out of range.
  SplineControlPoint control_point(int i) const;

  // --- positions (relative positions are clamped to 0..1) ---------------------
  float distance_to_relative(float distance) const;
  float relative_to_distance(float relative) const;
  /// On the curve (exact).
  Vector3 position_at(float relative) const;
  /// On the sampled polyline (cheaper, slightly inside the curve's bends).
  Vector3 position_at_fast(float relative) const;
  /// Unit direction of travel towards the end.
  Vector3 tangent_at(float relative) const;
  /// Forward along the tangent, up towards the spline object's up.
  Quaternion orientation_at(float relative) const;
  Quaternion orientation_at_fast(float relative) const;
  SplineSegment segment_at(float relative) const;

  // --- tags and connections ------------------------------------------------------
  const std::vector<std::string>& tags() const { return tags_; }
  void set_tags(std::vector<std::string> tags) { tags_ = std::move(tags); }
  /// How many distinct entries of `walker_tags` this spline carries.
  int tag_matches(std::span<const std::string> walker_tags) const;
  const std::vector<SplineConnection>& connections() const { return connections_; }
  void connect(int point, Spline& other, int other_point);

  // --- moves ----------------------------------------------------------------------
  /// Moves `distance` units from `relative` in `direction` (+1 towards the
  /// end, -1 towards the start; a negative distance goes the other way) on
  /// this spline only. Updates relative and direction (ping-pong turns it);
  /// returns the new position.
  Vector3 move(float& relative, int& direction, float distance, SplineClamping clamping);
  /// As move, following connections: at each control point passed or reached
  /// (not the one it starts on) that has connections, it goes over to the
  /// connected spline sharing the most of `tags`, if that is at least
  /// `min_tag_matches` (first declared wins a tie), and walks on there in the
  /// same direction (turned round when it arrives at that spline's end).
  /// Updates spline, relative and direction. Throws MissingReferenceError
  /// when `spline` is empty.
  static Vector3 move_by_connection(Ref<Spline>& spline, float& relative, int& direction, float distance,
                                    SplineClamping clamping, int min_tag_matches,
                                    std::span<const std::string> tags);
  /// The same walk; the position comes from the sampled polyline.
  static Vector3 move_by_connection_fast(Ref<Spline>& spline, float& relative, int& direction, float distance,
                                         SplineClamping clamping, int min_tag_matches,
                                         std::span<const std::string> tags);

  // --- set-up ---------------------------------------------------------------------
  /// Inline control points in the spline object's space (units); an empty
  /// list uses the child transforms.
  void set_points(std::vector<Vector3> local_points);
  void set_closed(bool closed);
  void set_interpolation(SplineInterpolation i);
  /// Arc-length samples per span for Catmull-Rom (1..256; straight spans need one).
  void set_samples_per_segment(int n);

  void awake() override;

  static void reflect(TypeBuilder<Spline>& t);

 private:
  struct Sample {
    float distance;    // units from the first control point
    Vector3 position;  // world
  };
  struct Location {
    int sample;      // samples_[sample] .. samples_[sample + 1]
    float fraction;  // 0..1 between them
    int segment;
    float u;         // 0..1 inside the segment
  };
  void ensure_built() const;
  /// Spans of the built shape (callers have built it).
  int span_count() const;
  bool shape_changed() const;
  void rebuild() const;
  Vector3 eval(int segment, float u) const;
  Vector3 eval_derivative(int segment, float u) const;
  /// The four points Catmull-Rom needs around span `segment` (phantoms at open ends).
  void span_points(int segment, Vector3 (&p)[4]) const;
  Location locate(float distance) const;
  float point_distance(int i) const;
  Quaternion look_along(Vector3 direction) const;
  static Vector3 walk(Ref<Spline>& spline, float& relative, int& direction, float distance,
                      SplineClamping clamping, bool follow, int min_tag_matches,
                      std::span<const std::string> tags, bool fast);
  Spline* choose_connection(int point, int min_tag_matches, std::span<const std::string> tags,
                            int& other_point) const;

  // fields
  std::vector<Vector3> points_;  // units, spline space; empty: child transforms
  bool closed_ = false;
  SplineInterpolation interpolation_ = SplineInterpolation::catmull_rom;
  int samples_per_segment_ = 16;
  std::vector<std::string> tags_;
  std::vector<SplineConnection> connections_;

  // the sampled shape, rebuilt on demand
  mutable bool dirty_ = true;
  mutable std::vector<std::pair<Handle, std::uint64_t>> signature_;  // transforms and their pose versions
  mutable std::vector<Vector3> world_points_;
  mutable std::vector<Sample> samples_;
  mutable int per_segment_ = 1;
  mutable float length_ = 0;  // units
};

}  // namespace engine
