// Host replies: messages a host application sends back to the game come from
// outside it. The input is a list of messages, one a line, the object name,
// the method and the value apart by tabs; half arrive through the host's
// hand-over (as answers to a call and on their own), half are posted. The
// receivers hide, disable, destroy and post while they are delivered to.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/host_bridge.h"
#include "engine/core/registry.h"
#include "fuzz/fuzz_support.h"

namespace {

class FuzzReceiver : public engine::Component {
 public:
  std::size_t received = 0;
  void take(std::string value) {
    ++received;
    if (value == "hide") game_object().set_active(false);
    else if (value == "disable") set_enabled(false);
    else if (value == "destroy") world().destroy(game_object());
    else if (value == "post") world().service<engine::HostBridge>().post({"A", "take", "posted"});
  }
  void ping() { ++received; }
  static void reflect(engine::TypeBuilder<FuzzReceiver>& t) {
    t.method("take", &FuzzReceiver::take);
    t.method("ping", &FuzzReceiver::ping);
    t.method("quiet", &FuzzReceiver::ping);
  }
};

std::vector<engine::HostMessage> messages(std::string_view input) {
  std::vector<engine::HostMessage> out;
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    std::string_view line = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    engine::HostMessage m;
    const std::size_t a = line.find('\t');
    m.object = line.substr(0, a);
    if (a != std::string_view::npos) {
      line.remove_prefix(a + 1);
      const std::size_t b = line.find('\t');
      m.method = line.substr(0, b);
      if (b != std::string_view::npos) m.value = line.substr(b + 1);
    }
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init("host_replies");
  engine::Registry::instance().add<FuzzReceiver>("FuzzReceiver");
  engine::HostBridge::register_receiver("FuzzReceiver", "take");
  engine::HostBridge::register_receiver("FuzzReceiver", "ping");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::World world;
  auto& bridge = world.service<engine::HostBridge>();
  auto host = std::make_unique<engine::ScriptedHost>();
  engine::ScriptedHost& scripted = *host;
  bridge.set_host(std::move(host));
  // Two objects named "A" (the first active one with receivers takes a
  // message), one inactive, one under an inactive parent, and "B".
  for (const char* name : {"A", "A", "B", "Hidden"}) world.create_object(name).add_component<FuzzReceiver>();
  world.find("Hidden")->set_active(false);
  engine::GameObject& parent = world.create_object("Parent");
  engine::GameObject& child = world.create_object("Child");
  child.add_component<FuzzReceiver>();
  child.transform().set_parent(&parent.transform());
  parent.set_active(false);

  std::vector<engine::HostMessage> all = messages(fuzz::as_text(data, size));
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (i % 3 == 0) bridge.post(all[i]);
    else if (i % 3 == 1) scripted.send(all[i]);
    else scripted.answer("Echo", all[i]);
  }
  bridge.call("Echo", "first");
  for (int frame = 0; frame < 3; ++frame) world.run_frame(1.0f / 60.0f);
  if (bridge.queued() > 0 && all.empty()) fuzz::fail("messages queued from nothing");
  return 0;
}
