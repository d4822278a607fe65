// The paint scene's canvas composed on the CPU: reading a 256 x 256 render
// texture back with the strokes of one bake's worth of painting (up to
// 1000 brush dabs of 10 pixels across) under its camera.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/register.h"
#include "engine/render/render_texture.h"
#include "engine/ui/camera.h"

namespace {

void BM_CanvasRead(benchmark::State& state) {
  engine::register_engine(engine::Registry::instance());
  engine::World world;
  engine::GameObject& cam_object = world.create_object("CanvasCamera");
  cam_object.transform().set_position({0, 0, -1});
  auto& cam = cam_object.add_component<engine::Camera>();
  cam.orthographic = true;
  cam.orthographic_size = 0.5f;
  auto& texture = world.create_object("Canvas").add_component<engine::RenderTexture>();
  texture.width = texture.height = 256;
  texture.camera = &cam;
  const int strokes = static_cast<int>(state.range(0));
  for (int i = 0; i < strokes; ++i) {
    engine::GameObject& s = world.create_object("BrushEntity");
    s.transform().set_position({-0.45f + 0.0009f * static_cast<float>(i), 0.3f * std::sin(0.01f * static_cast<float>(i)), 0});
    auto& sprite = s.add_component<engine::SpriteRenderer>();
    sprite.sprite.name = "circle";
    sprite.size = {0.04f, 0.04f};
    sprite.color = {0.8f, 0.2f, 0.2f, 1};
  }
  for (auto _ : state) benchmark::DoNotOptimize(texture.read_pixels());
  state.counters["strokes"] = strokes;
}
BENCHMARK(BM_CanvasRead)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
