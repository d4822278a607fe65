/*
 * Draws the world with OpenGL into an offscreen target, which is then shown in the window or read
 * back as pixels. A draw first makes sure of a current GL context, then gathers the active scene
 * once, draws it for each camera in depth order, paints the UI over the result and drops cache
 * entries that nothing marked as seen. GL names and caches live in Impl, which belongs to one
 * context and is thrown away whole when the window changes. Render textures take the same gather
 * and view steps but skip the UI and the pruning. Every entry point that touches GL has to make
 * the context current first.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/platform/screen_capture.h"
#include "engine/render/environment.h"
#include "engine/render/gl_util.h"
#include "engine/render/gpu_context.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/render/meshes.h"
#include "engine/render/ui_painter.h"
#include "engine/render/window.h"
#include "engine/ui/camera.h"

namespace engine {

using namespace render_detail;

namespace {

// The lit shader draws every kind: instanced meshes (the instance's model
// matrix and tint come as attributes), and skinned bodies (bone matrices).
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
layout(location = 7) in vec4 a_tint;
layout(location = 8) in uvec4 a_bones;
layout(location = 9) in vec4 a_weights;
layout(location = 10) in vec2 a_uv;
uniform mat4 u_view_proj;
uniform bool u_skinned;
uniform mat4 u_bones[96];
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
void main() {
  mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
  vec4 p = vec4(a_position, 1.0);
  vec3 n = a_normal;
  if (u_skinned) {
    mat4 skin = u_bones[a_bones.x] * a_weights.x + u_bones[a_bones.y] * a_weights.y +
                u_bones[a_bones.z] * a_weights.z + u_bones[a_bones.w] * a_weights.w;
    p = skin * p;
    n = mat3(skin) * n;
  }
  vec4 world = model * p;
  v_world = world.xyz;
  v_normal = mat3(model) * n;
  v_color = a_color * a_tint;
  v_uv = a_uv;
  gl_Position = u_view_proj * world;
}
)";

// Fog grows linearly with distance from the camera: with u_fog = (50, 250), a point 100 units away
// gets (100 - 50) / 200 = 0.25 of the fog colour. An end not beyond the start turns fog off, which
// also avoids dividing by zero. Alpha passes through unfogged, so blending still sees the tint's
// own value.
const char* kLitFragment = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
uniform bool u_textured;
uniform sampler2D u_texture;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_fog_color;
uniform vec2 u_fog;
uniform vec3 u_camera;
out vec4 o_color;
void main() {
  vec3 n = normalize(v_normal);
  // Both sides of a face are lit as its front: thin parts have no back.
  if (dot(n, u_camera - v_world) < 0.0) n = -n;
  float diffuse = max(dot(n, -u_light_dir), 0.0);
  vec4 base = u_textured ? v_color * texture(u_texture, v_uv) : v_color;
  vec3 lit = base.rgb * (u_ambient + u_light_color * diffuse);
  float fog = u_fog.y > u_fog.x ? clamp((distance(v_world, u_camera) - u_fog.x) / (u_fog.y - u_fog.x), 0.0, 1.0) : 0.0;
  o_color = vec4(mix(lit, u_fog_color, fog), base.a);
}
)";

// One element of the per-instance buffer, 20 floats or 80 bytes. The attribute offsets in upload()
// and the inputs a_model0..3 and a_tint in the vertex shader rely on this exact order.
struct Instance {
  float model[16];
  float tint[4];
};

// Holds GL names without owning them in the C++ sense: there is no destructor and copies share the
// names, so release() has to be called once, with the context current, before the entry is
// dropped. A zero vao means nothing has been uploaded yet.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0, instances = 0;
  GLsizei count = 0;
  Vector3 center;
  float radius = 0;
  void release() {
    if (vao) glDeleteVertexArrays(1, &vao);
    // GL ignores zero names here, so releasing a mesh that was never uploaded does nothing.
    // Resetting the struct afterwards lets a later upload() generate new names.
    GLuint buffers[] = {vbo, ibo, instances};
    glDeleteBuffers(3, buffers);
    *this = {};
  }
};

// Creates the buffers on first use and refills them on later calls, so a terrain can be rebuilt in
// place. The instance buffer only gets its layout here; draw_instances() supplies its contents.
void upload(GpuMesh& g, const MeshData& m) {
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glGenBuffers(1, &g.instances);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  // Normalized bytes: 255 reaches the shader as 1.0. The bone weights below are passed the same
  // way.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(8);
  // Bone numbers need the integer variant of the call, because the shader reads them as uvec4 to
  // index u_bones; the ordinary one would convert them to floats.
  glVertexAttribIPointer(8, 4, GL_UNSIGNED_BYTE, stride, reinterpret_cast<void*>(offsetof(Vertex, bones)));
  glEnableVertexAttribArray(9);
  glVertexAttribPointer(9, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, weights)));
  glEnableVertexAttribArray(10);
  glVertexAttribPointer(10, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  // An attribute pointer remembers the array buffer bound at the time of the call, so the instance
  // buffer must be bound before this loop. The five vec4 inputs start at bytes 0, 16, 32 and 48
  // for the matrix columns and 64 for the tint, and the divisor of 1 advances them per instance
  // instead of per vertex.
  glBindBuffer(GL_ARRAY_BUFFER, g.instances);
  for (int i = 0; i < 5; ++i) {
    glEnableVertexAttribArray(static_cast<GLuint>(3 + i));
    glVertexAttribPointer(static_cast<GLuint>(3 + i), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(static_cast<std::size_t>(i) * 16));
    glVertexAttribDivisor(static_cast<GLuint>(3 + i), 1);
  }
  // The index buffer binding is stored in the vertex array, so it is made while the vertex array
  // is still bound. Drawing later needs only the vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(m.indices.size());
  g.center = m.center;
  g.radius = m.radius;
}

Instance instance_of(const Matrix4x4& model, Color tint) {
  Instance i;
  std::copy(model.data(), model.data() + 16, i.model);
  i.tint[0] = tint.r;
  i.tint[1] = tint.g;
  i.tint[2] = tint.b;
  i.tint[3] = tint.a;
  return i;
}

/// The view volume's six planes (a, b, c, d with a·x + b·y + c·z + d >= 0 inside).
struct Frustum {
  // Two planes per clip axis, from -w <= x, y, z <= w: the matrix's last row plus row i gives one
  // side, minus row i the other.
  float planes[6][4];
  explicit Frustum(const Matrix4x4& m) {
    for (int i = 0; i < 3; ++i)
      for (int s = 0; s < 2; ++s) {
        float* p = planes[i * 2 + s];
        const float sign = s == 0 ? 1.0f : -1.0f;
        for (int c = 0; c < 4; ++c) p[c] = m(3, c) + sign * m(i, c);
        // With (a, b, c) at unit length, the plane equation gives a true distance, which sees()
        // can compare with a radius.
        const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (len > 0)
          for (float& v : std::span<float>(p, 4)) v /= len;
      }
  }
  // False only when the sphere lies wholly behind one plane. A centre 2 units outside with radius
  // 3 gives -2 < -3, which is false, so it stays. The test may keep a sphere just past a corner of
  // the volume, which costs a draw but never loses a visible object.
  bool sees(Vector3 c, float radius) const {
    for (const auto& p : planes)
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
    return true;
  }
};

// The longest axis bounds how far a sphere can grow under the matrix: radius 2 under scale (1, 3,
// 1) becomes 6, enough to enclose the stretched shape.
float max_scale(const Matrix4x4& m) {
  return std::max({m.column3(0).magnitude(), m.column3(1).magnitude(), m.column3(2).magnitude()});
}

// Index in the high half, generation in the low half: index 5, generation 2 gives
// 0x0000000500000002. Handles that share an index but differ in generation therefore get separate
// cache entries.
std::uint64_t key_of(Handle h) { return (static_cast<std::uint64_t>(h.index) << 32) | h.generation; }

bool is_water(const GameObject& o) { return o.name() == "Water" || o.compare_tag("Water"); }

// The result depends on byte order as well as content. The second argument lets a caller mix
// something else in first, as texture_for() does with the picture's size.
std::uint64_t hash_bytes(const std::vector<std::uint8_t>& bytes, std::uint64_t h = 1469598103934665603ULL) {
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ULL;
  return h;
}

/// A picture as a GL texture: rows flipped (GL's first row is v = 0),
/// bilinear, clamped at the edges.
void upload_texture(GLuint id, const RgbImage& img) {
  const auto row = static_cast<std::size_t>(img.width) * 3;
  std::vector<std::uint8_t> flipped(img.rgb.size());
  for (int y = 0; y < img.height; ++y)
    std::copy_n(img.rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row), row,
                flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(img.height - 1 - y) * row));
  glBindTexture(GL_TEXTURE_2D, id);
  // Rows are packed with no padding, while GL by default expects each to start on a multiple of 4
  // bytes. A picture 5 pixels wide has rows of 15 bytes and would come out skewed without this.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, img.width, img.height, 0, GL_RGB, GL_UNSIGNED_BYTE, flipped.data());
  // No mipmaps are uploaded and GL's default minification filter needs them, so without this line
  // the texture would count as incomplete and not be sampled properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace

struct Renderer::Impl {
  // Declared first and so destroyed last: the destructor body and the members below it, `ui` among
  // them, are done before the offscreen context goes. Stays null when drawing to a window.
  std::unique_ptr<GpuContext> offscreen;
  GLuint lit = 0;
  // Uniform locations in the lit program, looked up once by init().
  struct {
    GLint view_proj, skinned, bones, light_dir, light_color, ambient, fog_color, fog, camera, textured, texture;
  } u{};
  Target screen;
  // Set at the end of a successful Renderer::draw(); until then read_screen() has nothing to
  // return.
  bool screen_drawn = false;
  std::map<RenderTextureId, Target> textures;
  // Ids start at 1 because create_render_texture() returns 0 for failure.
  RenderTextureId next_texture = 1;
  UiPainter ui;

  // Geometry made once, and per object where it depends on the object.
  std::map<std::string, GpuMesh> builtin;  // by lower-case name
  GpuMesh standin;
  GpuMesh water;
  // `signature` is a hash of the grid and its look, compared on each use to decide whether the
  // mesh must be rebuilt.
  struct TerrainEntry {
    GpuMesh mesh;
    std::uint64_t signature = 0;
    bool seen = false;
  };
  std::unordered_map<std::uint64_t, TerrainEntry> terrains;  // by collider handle
  struct RigEntry {
    GpuMesh mesh;
    RigBody body;
  };
  // Name and bone count together stand for the rig, so animators whose rigs match in both share
  // one body, built from the first rig drawn. prune() leaves these entries alone; they last as
  // long as the Impl.
  std::map<std::pair<std::string, std::size_t>, RigEntry> rigs;  // by rig name and bone count
  struct BoneCache {
    std::vector<Ref<Transform>> bones;  // the skinned bones' transforms
    // Compared by address only, to notice that an animator has switched to another rig and its
    // bones must be looked up again.
    const Rig* rig = nullptr;
    bool seen = false;
  };
  std::unordered_map<std::uint64_t, BoneCache> animals;  // by animator handle
  std::unordered_set<std::string> warned;
  // The GL copies of the textures meshes show, by texture name: uploaded once
  // per version of the picture, freed when no mesh showed them in a frame
  // (a released run-time texture is never shown again).
  struct TextureEntry {
    GLuint id = 0;
    std::uint64_t version = 0;
    bool seen = false;
  };
  std::map<std::string, TextureEntry, std::less<>> gl_textures;
  // A running total since this Impl was made, unlike the counters in RenderStats that start from
  // zero with each draw.
  int texture_uploads = 0;

  // This frame's scene, gathered once and drawn by every camera.
  struct Animal {
    const Animator* animator;
    Matrix4x4 model;
    Color tint;
    float radius;
    Vector3 center;
  };
  // Holds bare pointers into the world's components, so it is good only until the world changes.
  // Every draw path calls gather() again before it uses them.
  struct Scene {
    const Atmosphere* atmosphere = nullptr;
    std::vector<const TerrainCollider*> terrains;
    std::vector<const BoxCollider*> water;
    std::vector<Animal> standins;
    std::vector<Animal> skinned;
    // By mesh and GL texture (0: untextured).
    std::map<std::pair<std::string, GLuint>, std::vector<std::pair<Instance, std::pair<Vector3, float>>>> meshes;
    std::map<std::string, GLuint, std::less<>> textures;  // this frame's lookups, by name
  } scene;
  // Scratch list reused by successive draws to save allocations; each user clears it before
  // filling it.
  std::vector<Instance> batch;

  ~Impl() {
    // Only with the context current; the renderer makes sure of it.
    if (lit) glDeleteProgram(lit);
    screen.release();
    for (auto& [id, t] : textures) t.release();
    for (auto& [n, m] : builtin) m.release();
    standin.release();
    water.release();
    for (auto& [k, t] : terrains) t.mesh.release();
    for (auto& [k, r] : rigs) r.mesh.release();
    for (auto& [n, t] : gl_textures) glDeleteTextures(1, &t.id);
  }

  // Builds everything that does not depend on the scene; the context must be current. On false,
  // `why` carries the reason and the caller discards the whole Impl.
  bool init(std::string& why) {
    lit = build_program(kLitVertex, kLitFragment, why);
    if (!lit) return false;
    u.view_proj = glGetUniformLocation(lit, "u_view_proj");
    u.skinned = glGetUniformLocation(lit, "u_skinned");
    u.bones = glGetUniformLocation(lit, "u_bones");
    u.light_dir = glGetUniformLocation(lit, "u_light_dir");
    u.light_color = glGetUniformLocation(lit, "u_light_color");
    u.ambient = glGetUniformLocation(lit, "u_ambient");
    u.fog_color = glGetUniformLocation(lit, "u_fog_color");
    u.fog = glGetUniformLocation(lit, "u_fog");
    u.camera = glGetUniformLocation(lit, "u_camera");
    u.textured = glGetUniformLocation(lit, "u_textured");
    u.texture = glGetUniformLocation(lit, "u_texture");
    upload(standin, standin_body());
    for (std::string_view name : builtin_mesh_names()) {
      std::string l(name);
      // Keys are lower case to match add_mesh(), which lowers the requested name before looking it
      // up, so "Cube" and "cube" find the same mesh.
      for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      upload(builtin[l], builtin_mesh(name));
    }
    // The water surface: a unit square at y = 0, stretched over each box's top.
    MeshData sq;
    for (auto [x, z] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {
      Vertex v;
      v.position = {x, 0, z};
      v.normal = Vector3::up();
      sq.vertices.push_back(v);
    }
    sq.indices = {0, 1, 2, 0, 2, 3};
    sq.compute_bounds();
    upload(water, sq);
    return ui.init(why);
  }

  void warn_once(const std::string& key, const std::string& message) {
    if (warned.insert(key).second) log::warning(message);
  }

  // Sorts the enabled components of active objects into the scene's lists, each component into at
  // most one. When there are several Atmospheres, the first one met is used. Clearing the scene
  // also forgets the texture lookups, so a changed render texture is noticed by the next gather.
  void gather(World& world) {
    scene = {};
    for (GameObject* o : world.all_objects()) {
      if (!o->active_in_hierarchy()) continue;
      for (auto& c : o->components()) {
        Component* comp = c.get();
        if (!comp->enabled()) continue;
        if (auto* t = dynamic_cast<const TerrainCollider*>(comp)) scene.terrains.push_back(t);
        else if (auto* b = dynamic_cast<const BoxCollider*>(comp)) {
          if (b->is_trigger && is_water(*o)) scene.water.push_back(b);
        } else if (auto* a = dynamic_cast<const Animator*>(comp)) add_animal(*a);
        else if (auto* m = dynamic_cast<const MeshRenderer*>(comp)) add_mesh(world, *m);
        else if (auto* at = dynamic_cast<const Atmosphere*>(comp)) {
          if (!scene.atmosphere) scene.atmosphere = at;
        }
      }
    }
  }

  void add_animal(const Animator& a) {
    const Transform& t = a.transform();
    const std::string species = !a.controller.empty() ? a.controller.name : a.game_object().name();
    const Color tint = color_for_name(species);
    const Rig* rig = a.runtime_rig();
    if (rig && rig->bones().size() >= 2) {
      // The identity model is deliberate: the bone matrices computed in draw_skinned() already
      // lead to world space, and applying the object's matrix too would move the body twice.
      scene.skinned.push_back({&a, Matrix4x4::identity(), tint, 0, t.position()});
      return;
    }
    // A stand-in as tall as the animal's capsule, if it has one.
    float height = 3.0f;
    if (auto* m = a.game_object().get_component<CharacterMotor>()) height = m->height;
    else if (auto* c = a.game_object().get_component<CapsuleCollider>()) height = c->height;
    // Written as a negated range so that NaN, which fails both comparisons, also falls back to 3
    // along with zero, negative and huge heights.
    if (!(height > 0.05f && height < 1000.0f)) height = 3.0f;
    const float k = height / 1.4f;  // the stand-in stands 1.4 units at its head
    const Matrix4x4 model = t.local_to_world_matrix() * Matrix4x4::scale({k, k, k});
    scene.standins.push_back({&a, model, tint, standin.radius * k * max_scale(t.local_to_world_matrix()),
                              model.multiply_point3x4(standin.center)});
  }

  /// The GL texture showing the texture of that name: a run-time texture of
  /// the Textures service (its names are never reused: one upload each), or
  /// the picture of the RenderTexture on the object of that path (uploaded
  /// again when its pixels change). 0 for any other name (logged once).
  GLuint texture_for(World& world, const MeshRenderer& m) {
    const std::string& name = m.texture.name;
    // A name is resolved once per gather. Without this, ten meshes showing one render texture
    // would draw and hash its picture ten times.
    if (auto it = scene.textures.find(name); it != scene.textures.end()) return it->second;
    // Inserts 0 at once and keeps a reference to the slot, which std::map leaves valid when other
    // names are added. A failed lookup is thereby remembered as well.
    GLuint& out = scene.textures[name];
    const RgbImage* image = nullptr;
    std::uint64_t version = 1;
    // Lives at function scope because `image` may point to it until the upload below.
    RgbImage drawn;
    if (const Textures* service = world.find_service<Textures>()) image = service->find(name);
    if (!image) {
      const GameObject* o = world.find(name);
      if (const RenderTexture* rt = o ? o->get_component<RenderTexture>() : nullptr) {
        drawn = rt->read_pixels();
        // The size seeds the hash, so pictures with equal bytes but different shapes get different
        // versions. Heights stay below 8192, so no two sizes share a seed: 256 x 128 gives 256 *
        // 8192 + 128 = 2097280.
        version = hash_bytes(drawn.rgb, static_cast<std::uint64_t>(drawn.width) * 8192 + drawn.height);
        image = &drawn;
      }
    }
    // The byte count must match the size exactly, since upload_texture() copies whole rows without
    // checking: 4 x 2 pixels need 24 bytes.
    if (!image || image->width < 1 || image->height < 1 ||
        image->rgb.size() != static_cast<std::size_t>(image->width) * image->height * 3) {
      warn_once("texture:" + name, "MeshRenderer on \"" + m.transform().path() + "\": no texture named " +
                                       content::quoted(name) + "; drawn untextured");
      return out = 0;
    }
    TextureEntry& e = gl_textures[name];
    // Marked before the early return below; otherwise an unchanged texture would look unused and
    // prune() would free it.
    e.seen = true;
    // A new GL name always goes on to the upload, while an existing one is uploaded again only if
    // the version differs.
    if (!e.id) glGenTextures(1, &e.id);
    else if (e.version == version) return out = e.id;
    upload_texture(e.id, *image);
    e.version = version;
    ++texture_uploads;
    return out = e.id;
  }

  void add_mesh(World& world, const MeshRenderer& m) {
    if (m.mesh.empty()) return;
    std::string_view species;
    const std::string_view part = species_part(m.mesh.name, &species);
    std::string l = part.empty() ? m.mesh.name : std::string(part);
    Color tint = m.color;
    // A species part multiplies the renderer's colour by the species' own, channel by channel: 0.5
    // times 0.8 gives 0.4. Other meshes keep the renderer's colour as it is.
    if (!part.empty()) {
      const Color c = color_for_name(species);
      tint = {tint.r * c.r, tint.g * c.g, tint.b * c.b, tint.a * c.a};
    }
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = builtin.find(l);
    if (it == builtin.end()) {
      warn_once("mesh:" + l, "MeshRenderer on \"" + m.transform().path() + "\": no mesh named " +
                                 content::quoted(m.mesh.name) + "; drawn as a cube");
      l = "cube";
      it = builtin.find(l);
    }
    const Matrix4x4 model = m.transform().local_to_world_matrix();
    const GLuint texture = m.texture.empty() ? 0 : texture_for(world, m);
    // Instances that share a mesh and a texture end up in one list and later in one draw call.
    // Each keeps its world-space bounding sphere beside it, so every camera can cull it without
    // going back to the component.
    scene.meshes[{l, texture}].push_back({instance_of(model, tint),
                               {model.multiply_point3x4(it->second.center), it->second.radius * max_scale(model)}});
  }

  GpuMesh* terrain_mesh_for(const TerrainCollider& t) {
    TerrainRenderer fallback;
    const TerrainRenderer* look = t.game_object().get_component<TerrainRenderer>();
    if (!look) look = &fallback;
    // Rebuilt when the grid or its colours change.
    std::uint64_t sig = 1469598103934665603ULL;
    // Continues the hash over raw bytes. The whole height grid passes through it on each call, so
    // even a terrain that has not changed costs time proportional to its samples, once per camera.
    auto mixin = [&](const void* p, std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) sig = (sig ^ static_cast<const std::uint8_t*>(p)[i]) * 1099511628211ULL;
    };
    mixin(&t.samples_x, sizeof t.samples_x);
    mixin(&t.samples_z, sizeof t.samples_z);
    mixin(&t.size, sizeof t.size);
    mixin(t.heights.data(), t.heights.size() * sizeof(float));
    for (const Color* c : {&look->low_color, &look->high_color, &look->steep_color}) mixin(c, sizeof *c);
    mixin(&look->speckle, sizeof look->speckle);
    TerrainEntry& e = terrains[key_of(t.handle())];
    e.seen = true;
    if (e.mesh.vao && e.signature == sig) return &e.mesh;
    // The wider of the two sample spacings. The inner max keeps the divisor at 1 or more when
    // there are fewer than two samples along a side.
    const float cell = std::max(t.size.x / static_cast<float>(std::max(t.samples_x - 1, 1)),
                                t.size.y / static_cast<float>(std::max(t.samples_z - 1, 1)));
    // Coarse grids are subdivided to bring cells down towards 12 units, with at most 12 steps per
    // cell: 11 samples over 480 units make cells of 48, so sub is 4.
    const int sub = std::clamp(static_cast<int>(std::ceil(cell / 12.0f)), 1, 12);
    const int samples = std::max(t.samples_x, 2) * std::max(t.samples_z, 2);
    // Subdivision is dropped altogether when it would pass a million points: 500 x 500 samples at
    // sub 4 would make 4,000,000, so sub becomes 1, while 101 x 101 at sub 4 makes 163,216 and
    // keeps it.
    upload(e.mesh, terrain_mesh(t, *look, samples * sub * sub > 1'000'000 ? 1 : sub));
    e.signature = sig;
    return &e.mesh;
  }

  // Expects the lit program and its uniforms to be set by the caller. With no items or no indices
  // it returns before counting a draw call.
  void draw_instances(GpuMesh& mesh, const std::vector<Instance>& items, RenderStats& stats) {
    if (items.empty() || !mesh.count) return;
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    // Replaces the buffer's storage on each call, so the same mesh can be filled and drawn again
    // for the next camera without disturbing draws already issued.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(items.size() * sizeof(Instance)), items.data(),
                 GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(items.size()));
    ++stats.draw_calls;
  }

  // Draws one animal per call, because the bone matrices are uniforms and cannot differ between
  // instances of a draw.
  void draw_skinned(const Animal& a, const Frustum& f, RenderStats& stats) {
    const Rig& rig = *a.animator->runtime_rig();
    RigEntry& r = rigs[{rig.name(), rig.bones().size()}];
    if (!r.mesh.vao) {
      r.body = rig_body(rig);
      upload(r.mesh, r.body.mesh);
      if (static_cast<int>(rig.bones().size()) > kMaxSkinBones)
        warn_once("rig:" + rig.name(), "rig " + content::quoted(rig.name()) + " has " +
                                           std::to_string(rig.bones().size()) + " bones; the first " +
                                           std::to_string(kMaxSkinBones) + " are skinned");
    }
    BoneCache& cache = animals[key_of(a.animator->handle())];
    // Set before the culling test, so an animal that is out of view keeps its bone lookups.
    cache.seen = true;
    const Transform& root = a.animator->transform();
    if (cache.rig != &rig) {
      cache.rig = &rig;
      cache.bones.clear();
      // Finding bones by path is done once per rig, not per frame. A path that finds nothing
      // leaves an empty reference, handled below.
      for (int b : r.body.rig_bones) cache.bones.emplace_back(root.find(rig.bones()[static_cast<std::size_t>(b)].path));
    }
    // Where a bone is missing, the body follows the animator's object.
    const Matrix4x4 object = root.local_to_world_matrix();
    const std::vector<Matrix4x4> bind = rig_bind_poses(rig);
    std::vector<float> bones(r.body.rig_bones.size() * 16);
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (std::size_t i = 0; i < r.body.rig_bones.size(); ++i) {
      const Transform* bt = cache.bones[i].get();
      const Matrix4x4 now =
          bt ? bt->local_to_world_matrix() : object * bind[static_cast<std::size_t>(r.body.rig_bones[i])];
      // The inverse bind matrix takes a vertex from the body's rest pose into the bone's space,
      // and `now` takes it from there to the world.
      const Matrix4x4 skin = now * r.body.inverse_bind[i];
      std::copy(skin.data(), skin.data() + 16, bones.begin() + static_cast<std::ptrdiff_t>(i * 16));
      const Vector3 p = now.translation();
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const Vector3 centre = (lo + hi) * 0.5f;
    // The bones' box leaves out the flesh around them, so the sphere is padded: a diagonal of 4
    // with a mesh radius of 2 gives 2 + 0.5 + 1 = 3.5.
    if (!f.sees(centre, distance(lo, hi) * 0.5f + r.mesh.radius * 0.25f + 1.0f)) {
      ++stats.culled;
      return;
    }
    glUniform1i(u.skinned, 1);
    glUniformMatrix4fv(u.bones, static_cast<GLsizei>(r.body.rig_bones.size()), GL_FALSE, bones.data());
    draw_instances(r.mesh, {instance_of(Matrix4x4::identity(), a.tint)}, stats);
    // Must be put back, because the water is drawn afterwards with the same program and has no
    // bones.
    glUniform1i(u.skinned, 0);
    ++stats.animals;
    ++stats.skinned;
  }

  /// One camera's view of the gathered scene into the bound framebuffer's `area`.
  void draw_view(const Camera& cam, Rect area, bool clear_color, RenderStats& stats) {
    const Atmosphere fallback;
    const Atmosphere& at = scene.atmosphere ? *scene.atmosphere : fallback;
    const auto x = static_cast<GLint>(std::lround(area.x)), y = static_cast<GLint>(std::lround(area.y));
    const auto w = static_cast<GLsizei>(std::lround(area.width)), h = static_cast<GLsizei>(std::lround(area.height));
    // An area that rounds to nothing is skipped, which also keeps the aspect ratio below from
    // dividing by zero.
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    // glClear ignores the viewport but respects the scissor box. Without it, a camera covering
    // part of the screen would wipe what the others drew.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glClearColor(at.sky_color.r, at.sky_color.g, at.sky_color.b, 1.0f);
    // Depth is cleared for every view, so a later camera draws over earlier ones whatever their
    // distances. Colour is cleared only when asked, which lets an overlay keep the picture beneath
    // it.
    glClear(GL_DEPTH_BUFFER_BIT | (clear_color ? GL_COLOR_BUFFER_BIT : 0));
    glDisable(GL_SCISSOR_TEST);
    ++stats.cameras;

    // The same matrix feeds the shader and the frustum, so culling agrees with what is drawn.
    const Matrix4x4 view_proj =
        cam.projection_matrix(static_cast<float>(w) / static_cast<float>(h)) * cam.world_to_camera_matrix();
    const Frustum frustum(view_proj);
    const Vector3 eye = cam.transform().position();
    // The direction in which the light travels; the shader negates it to get the direction towards
    // the sun.
    const Vector3 light = Quaternion::euler(at.sun_rotation) * Vector3::forward();
    glUseProgram(lit);
    glUniformMatrix4fv(u.view_proj, 1, GL_FALSE, view_proj.data());
    glUniform1i(u.skinned, 0);
    glUniform1i(u.textured, 0);
    glUniform3f(u.light_dir, light.x, light.y, light.z);
    glUniform3f(u.light_color, at.sun_color.r, at.sun_color.g, at.sun_color.b);
    glUniform3f(u.ambient, at.ambient_color.r, at.ambient_color.g, at.ambient_color.b);
    glUniform3f(u.fog_color, at.fog_color.r, at.fog_color.g, at.fog_color.b);
    glUniform2f(u.fog, at.fog_start, at.fog_end);
    glUniform3f(u.camera, eye.x, eye.y, eye.z);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // Faces are drawn from both sides, in step with the fragment shader, which turns the normal
    // towards the camera.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    // The ground: its object's position, as the physics places it.
    for (const TerrainCollider* t : scene.terrains) {
      GpuMesh* mesh = terrain_mesh_for(*t);
      // Only the position is used, not rotation or scale, which is why the mesh's radius can be
      // tested unscaled.
      const Matrix4x4 model = Matrix4x4::translate(t->transform().position());
      if (!frustum.sees(model.multiply_point3x4(mesh->center), mesh->radius)) {
        ++stats.culled;
        continue;
      }
      draw_instances(*mesh, {instance_of(model, {1, 1, 1, 1})}, stats);
      ++stats.terrains;
    }
    // The stand-in bodies in one draw, the meshes in one draw each.
    batch.clear();
    for (const Animal& a : scene.standins) {
      if (!frustum.sees(a.center, a.radius)) {
        ++stats.culled;
        continue;
      }
      batch.push_back(instance_of(a.model, a.tint));
    }
    draw_instances(standin, batch, stats);
    stats.animals += static_cast<int>(batch.size());
    for (auto& [key, items] : scene.meshes) {
      batch.clear();
      for (auto& [inst, sphere] : items) {
        if (!frustum.sees(sphere.first, sphere.second)) {
          ++stats.culled;
          continue;
        }
        batch.push_back(inst);
      }
      if (key.second && !batch.empty()) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, key.second);
        glUniform1i(u.texture, 0);
        glUniform1i(u.textured, 1);
      }
      draw_instances(builtin[key.first], batch, stats);
      // Back to untextured at once: the map is ordered by mesh name first, so an untextured group
      // can follow a textured one. The condition has to match the one before the draw.
      if (key.second && !batch.empty()) {
        glUniform1i(u.textured, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        stats.textured += static_cast<int>(batch.size());
      }
      stats.meshes += static_cast<int>(batch.size());
    }
    for (const Animal& a : scene.skinned) draw_skinned(a, frustum, stats);
    // Water last, over what lies below it, without hiding what lies behind.
    batch.clear();
    for (const BoxCollider* b : scene.water) {
      const Matrix4x4 object = b->transform().local_to_world_matrix();
      // Moves the unit square to the top of the box and stretches it to the box's sides. With
      // centre y 1 and size y 4, the surface lies at local y = 1 + 2 = 3.
      const Matrix4x4 model =
          object * Matrix4x4::trs(b->center + Vector3{0, b->size.y * 0.5f, 0}, Quaternion::identity(),
                                  {b->size.x, 1.0f, b->size.z});
      // Half the diagonal of the surface, scaled to the world: a 6 x 8 box gives 0.5 * 10 = 5.
      const float radius = 0.5f * std::sqrt(b->size.x * b->size.x + b->size.z * b->size.z) * max_scale(object);
      if (!frustum.sees(model.translation(), radius)) {
        ++stats.culled;
        continue;
      }
      batch.push_back(instance_of(model, at.water_color));
    }
    if (!batch.empty()) {
      glEnable(GL_BLEND);
      // Colour blends by the water's alpha, while the alpha channel accumulates separately: over
      // an opaque pixel, a + 1 * (1 - a) stays 1, so the target does not turn see-through.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      draw_instances(water, batch, stats);
      stats.water += static_cast<int>(batch.size());
      // Depth writes must be on again before the next view, because glClear leaves the depth
      // buffer alone while they are masked off.
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
  }

  /// Drops the caches of objects that were not drawn this frame.
  void prune() {
    // The same sweep runs over three caches: entries not marked since the last sweep go, and the
    // rest lose their mark and must earn it again. It has to run after all cameras are drawn,
    // since terrains and bones are marked while drawing.
    for (auto it = gl_textures.begin(); it != gl_textures.end();) {
      if (!it->second.seen) {
        glDeleteTextures(1, &it->second.id);
        it = gl_textures.erase(it);
      } else {
        it->second.seen = false;
        ++it;
      }
    }
    for (auto it = terrains.begin(); it != terrains.end();) {
      if (!it->second.seen) {
        it->second.mesh.release();
        it = terrains.erase(it);
      } else {
        it->second.seen = false;
        ++it;
      }
    }
    for (auto it = animals.begin(); it != animals.end();) {
      // Bone caches hold no GL names, so erasing the entry is enough.
      if (!it->second.seen) it = animals.erase(it);
      else {
        it->second.seen = false;
        ++it;
      }
    }
  }
};

// Registers the source of captured pixels. It draws only if the current frame has no picture yet,
// so several captures in one frame share one draw. The callback keeps a pointer to this renderer.
Renderer::Renderer(World& world) : world_(world) {
  world.service<ScreenCapture>().set_pixel_source([this](int, int) -> std::optional<RgbImage> {
    // Headless, the picture is drawn only when a capture asks for it.
    if (drawn_frame_ != world_.time().frame_count || !impl_ || !impl_->screen_drawn) draw();
    return read_screen();
  });
}

// Destroying Impl deletes GL objects, so the context that made them must be current at that
// moment.
Renderer::~Renderer() {
  if (impl_) {
    if (window_) window_->make_current();
    else if (impl_->offscreen) impl_->offscreen->make_current();
    impl_.reset();
  }
}

// Drops all GL state, including render textures, so ids handed out earlier no longer hold and
// numbering starts again at 1. The old context is made current while `window_` still names it.
// Setting the same window again changes nothing.
void Renderer::set_window(Window* window) {
  if (window == window_) return;
  // GL objects belong to the context that made them: start afresh in the new one.
  if (impl_) {
    if (window_) window_->make_current();
    else if (impl_->offscreen) impl_->offscreen->make_current();
    impl_.reset();
  }
  window_ = window;
  // A new target deserves a new attempt, even if the previous one could not be set up.
  failed_ = false;
}

// Creates the context and GL state on first need and afterwards only makes it current. A failure
// is remembered, so the setup is not retried and the warning not repeated on each frame until
// set_window() switches to another target.
bool Renderer::ensure_context() {
  if (impl_) return window_ ? window_->make_current() : impl_->offscreen->make_current();
  if (failed_) return false;
  // Built in a local and moved into impl_ only at the end, so a non-null impl_ means that setup
  // succeeded.
  auto impl = std::make_unique<Impl>();
  std::string why;
  if (window_) {
    if (!window_->make_current()) why = "the window's GL context cannot be made current";
  } else {
    impl->offscreen = open_offscreen_context(why);
  }
  if (why.empty() && !impl->init(why)) why = "the renderer's shaders do not build: " + why;
  if (!why.empty()) {
    failed_ = true;
    log::warning("no renderer: ", why, "; pictures come out blank");
    return false;
  }
  device_ = (window_ ? static_cast<const GpuContext&>(window_->context()) : *impl->offscreen).describe();
  log::info("renderer: ", device_, window_ ? " (window)" : " (offscreen)");
  impl_ = std::move(impl);
  return true;
}

bool Renderer::available() { return ensure_context(); }

void Renderer::run(Phase) {
  const ScreenCapture* capture = world_.find_service<ScreenCapture>();
  // With a window every frame is drawn; without one, only frames for which a capture is pending.
  const bool wanted = window_ || (capture && capture->pending() > 0);
  if (!wanted) return;
  if (!draw()) return;
  if (window_) window_->present(impl_->screen.framebuffer, impl_->screen.width, impl_->screen.height);
}

bool Renderer::draw() {
  if (!ensure_context()) return false;
  Impl& m = *impl_;
  // Rounded and kept at 1 or more: 1279.6 becomes 1280, and a zero-sized screen still gets a 1 x 1
  // target.
  const int w = std::max(1, static_cast<int>(std::lround(world_.screen_size.x)));
  const int h = std::max(1, static_cast<int>(std::lround(world_.screen_size.y)));
  if (!m.screen.resize(w, h)) {
    log::warning("renderer: no ", w, "x", h, " picture can be made");
    return false;
  }
  stats_ = {};
  m.gather(world_);
  glBindFramebuffer(GL_FRAMEBUFFER, m.screen.framebuffer);
  // Clears the whole target to black first, for areas that no camera covers or when there is no
  // camera at all.
  glViewport(0, 0, w, h);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  std::vector<const Camera*> cameras;
  for (const Camera* c : world_.find_objects_of_type<Camera>()) cameras.push_back(c);
  // Higher depth is drawn later and so on top. The stable sort leaves cameras of equal depth in
  // the order they were found, so overlapping ones do not swap between frames.
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  bool first = true;
  for (const Camera* c : cameras) {
    m.draw_view(*c, c->pixel_rect(), first, stats_);
    first = false;
  }
  // Each view has set the viewport to its own rectangle; the UI needs the full target again.
  glViewport(0, 0, w, h);
  m.ui.paint(world_, {static_cast<float>(w), static_cast<float>(h)}, stats_);
  m.prune();
  // Counted after pruning, so only textures still held are reported.
  stats_.gl_textures = static_cast<int>(m.gl_textures.size());
  stats_.texture_uploads = m.texture_uploads;
  m.screen_drawn = true;
  drawn_frame_ = world_.time().frame_count;
  ++frames_drawn_;
  return true;
}

// Returns the last finished picture without drawing, or nothing if there is none or the context
// cannot be made current.
std::optional<RgbImage> Renderer::read_screen() {
  if (!impl_ || !impl_->screen_drawn || !ensure_context()) return std::nullopt;
  RgbImage img;
  img.width = impl_->screen.width;
  img.height = impl_->screen.height;
  img.rgb = read_rgb(impl_->screen);
  return img;
}

// Returns 0 for a side outside 1..8192, a missing context or a target that cannot be made. The map
// entry then owns the GL names until release_render_texture() or the end of the Impl.
RenderTextureId Renderer::create_render_texture(int width, int height) {
  if (width < 1 || height < 1 || width > 8192 || height > 8192 || !ensure_context()) return 0;
  Target t;
  if (!t.resize(width, height)) return 0;
  const RenderTextureId id = impl_->next_texture++;
  impl_->textures[id] = t;
  return id;
}

bool Renderer::render_camera(const Camera& camera, RenderTextureId texture) {
  if (!ensure_context()) return false;
  auto it = impl_->textures.find(texture);
  if (it == impl_->textures.end()) return false;
  // Counts go to a local, so stats() figures kept in stats_ still describe the last screen draw.
  RenderStats stats;
  impl_->gather(world_);
  glBindFramebuffer(GL_FRAMEBUFFER, it->second.framebuffer);
  impl_->draw_view(camera, {0, 0, static_cast<float>(it->second.width), static_cast<float>(it->second.height)}, true,
                   stats);
  return true;
}

std::optional<RgbImage> Renderer::read_texture(RenderTextureId texture) {
  if (!impl_ || !ensure_context()) return std::nullopt;
  auto it = impl_->textures.find(texture);
  if (it == impl_->textures.end()) return std::nullopt;
  RgbImage img;
  img.width = it->second.width;
  img.height = it->second.height;
  img.rgb = read_rgb(it->second);
  return img;
}

// An unknown id is ignored. The GL names are freed before the entry is erased, as Target is
// released by hand here.
void Renderer::release_render_texture(RenderTextureId texture) {
  if (!impl_ || !ensure_context()) return;
  auto it = impl_->textures.find(texture);
  if (it == impl_->textures.end()) return;
  it->second.release();
  impl_->textures.erase(it);
}

}  // namespace engine
