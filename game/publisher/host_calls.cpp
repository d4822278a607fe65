/*
 * Sends the game's placement requests and the four controls' queries to the host by method name,
 * and turns every failure into a plain false. Outgoing calls pass through call_host(), which packs
 * the string arguments into a list for the HostBridge service. The controls also expect an answer:
 * on_enable() sends the object's name and a method name, and that method is both reflected and
 * listed in register_receivers() so the host can call it. An answer of "-1" hides the control.
 */
#include "game/publisher/host_calls.h"

#include <span>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/resources.h"
#include "engine/platform/settings.h"
#include "engine/ui/widgets.h"
#include "game/publisher/button_hooks.h"

namespace talonfell {

engine::Ref<QXADManager> QXADManager::_instance;
std::shared_ptr<const ADList> QXADManager::ADList_;

namespace {

// Indexed by the number of an ADClass value, so the order matters. The assertion below compares
// only the counts and would not notice two swapped entries.
constexpr HostMethod kADClassMethods[] = {"ShowTestNative", "ShowTestTable", "ShowADOnPlay", "ShowADOnAnyWhere"};
static_assert(std::size(kADClassMethods) == kADClassNames.size());

/// The call routine every caller shares: true when the host ran the method.
/// Any failure (no world, no host, no such method, a fault in the host) is
/// caught and reported as false, never thrown.
bool call_host(HostMethod method, std::span<const std::string> args) {
  try {
    engine::World* w = engine::World::current_or_null();
    // The null test comes first, so a call made with no world ends before the service is looked
    // up.
    return w && w->service<engine::HostBridge>().call_with(method.name, args);
  } catch (...) {
    return false;  // the game relies on nothing from the host
  }
}

template <class... S>
bool call_host(HostMethod method, const S&... args) {
  // The vector owns copies of the arguments, which keeps the span valid during the call; with no
  // arguments it is empty.
  const std::vector<std::string> list = {std::string(args)...};
  // The explicit span selects the overload above. Passing the vector itself would match this
  // template again and fail to compile.
  return call_host(method, std::span<const std::string>(list));
}

/// The hiding rule of the four controls: "-1" hides the control's object.
void hide_on_minus_one(engine::Component& c, const std::string& value) {
  // The match is exact, so any other answer leaves the control as it is. Nothing in these controls
  // shows a hidden object again.
  if (value != "-1") return;
  engine::log::info("隐藏", c.game_object().name());
  c.game_object().set_active(false);
}

/// The host's string as the mail label shows it: well-formed UTF-8 without
/// control characters, cut between characters at `max_bytes`.
std::string shown_host_text(std::string_view value, std::size_t max_bytes) {
  // Repaired first, so that the loop below can step through whole characters.
  const std::string clean = engine::text::utf8_sanitize(value);
  std::string out;
  for (std::size_t i = 0; i < clean.size();) {
    std::size_t n = engine::text::utf8_sequence_length(clean, i);
    // A length of 0 would stop the loop from advancing, so it counts as one byte.
    if (n == 0) n = 1;
    const unsigned char c = static_cast<unsigned char>(clean[i]);
    // Tabs and line breaks fall in this range, so they cannot split the label. Dropped bytes do
    // not count toward the limit.
    const bool control = n == 1 && (c < 0x20 || c == 0x7F);
    if (!control) {
      // Stops at the first character that does not fit: with a limit of 64 and 63 bytes written, a
      // three-byte character would make 66, so the result stays at 63.
      if (out.size() + n > max_bytes) break;
      out.append(clean, i, n);
    }
    i += n;
  }
  return out;
}

constexpr std::size_t kMaxMailDomainBytes = 64;

}  // namespace

// Accepts 0 to 3 and returns null for anything else, such as -1 or 4. The sign is tested before
// the cast to an unsigned type. The pointer refers to a static table and stays valid.
const HostMethod* host_method_of(ADClass value) {
  const auto i = static_cast<std::int32_t>(value);
  if (i < 0 || static_cast<std::size_t>(i) >= std::size(kADClassMethods)) return nullptr;
  return &kADClassMethods[i];
}

// --- QXADManager ---------------------------------------------------------------------------

void QXADManager::reflect(engine::TypeBuilder<QXADManager>&) {}

void QXADManager::awake() {
  // A later scene's copy of the bridge object leaves at once (ShowADManager
  // destroys it): it does not take over from the bridge that stays.
  const ShowADManager* bridge = ShowADManager::_instance.get();
  // All the conditions must hold for a copy to step aside. A QXADManager without a ShowADManager
  // beside it still takes over, since nothing would destroy its object.
  if (bridge && !bridge->game_object().destroying() && &bridge->game_object() != &game_object() &&
      game_object().get_component<ShowADManager>())
    return;
  _instance = this;
  // ShowADManager::start() picks this up when both components share an object; the result may be
  // null.
  ADList_ = engine::Resources::instance().try_load<ADList>(ADList::kResourceName);
}

void QXADManager::on_destroy() {
  // A copy that stepped aside in awake() never became _instance, so destroying it leaves the
  // pointer in place.
  if (_instance.get() == this) _instance = nullptr;
}

// The four overloads drop call_host()'s result, so callers cannot tell whether the host ran
// anything.
void QXADManager::ShowAD(HostMethod method) { call_host(method); }
void QXADManager::ShowAD(HostMethod method, const std::string& object) { call_host(method, object); }
void QXADManager::ShowAD(HostMethod method, const std::string& object, const std::string& callback) {
  call_host(method, object, callback);
}
void QXADManager::ShowAD(HostMethod method, const std::string& object, const std::string& callback,
                         const std::string& value) {
  call_host(method, object, callback, value);
}

// These strings are the host's method names, looked up at run time. A misspelt one would still
// compile and then silently do nothing.
void QXADManager::ShowADOnPlay() { ShowAD("ShowADOnPlay"); }
void QXADManager::ShowADOnAnyWhere() { ShowAD("ShowADOnAnyWhere"); }
void QXADManager::ShowADOnStart() { ShowAD("ShowADOnStart"); }
void QXADManager::ShowADOnPause() { ShowAD("ShowADOnPause"); }
void QXADManager::ShowADOnSetting() { ShowAD("ShowADOnSetting"); }
void QXADManager::ShowADOnBack() { ShowAD("ShowADOnBack"); }
void QXADManager::ShowADOnFinish() { ShowAD("ShowADOnFinish"); }
void QXADManager::ShowTestNative() { ShowAD("ShowTestNative"); }
void QXADManager::ShowTestTable() { ShowAD("ShowTestChaPing"); }
void QXADManager::VelmarExit() { ShowAD("VelmarExit"); }
// The overloads send one, two or three arguments; missing ones are not padded, so the host sees a
// different argument count.
void QXADManager::ShowVideo(const std::string& object) { ShowAD("ShowVideo", object); }
void QXADManager::ShowVideo(const std::string& object, const std::string& callback) {
  ShowAD("ShowVideo", object, callback);
}
void QXADManager::ShowVideo(const std::string& object, const std::string& callback, const std::string& value) {
  ShowAD("ShowVideo", object, callback, value);
}
void QXADManager::ShowOPPO() { ShowAD("ShowOPPO"); }
void QXADManager::ShowVIVO() { ShowAD("ShowVIVO"); }
void QXADManager::Show233() { ShowAD("Show233"); }
void QXADManager::ShowSanXing() { ShowAD("ShowSanXing"); }

// Each method name must be spelled the same in three places: here, in the component's reflect(),
// and, for the "set" methods, in the on_enable() that sends it to the host.
void QXADManager::register_receivers() {
  using engine::HostBridge;
  HostBridge::register_receiver("CleanPackageData", "setZhuxiao");
  HostBridge::register_receiver("CleanPackageData", "CleanPackageCallBack");
  HostBridge::register_receiver("EmailManager", "setEmail");
  HostBridge::register_receiver("MoreGameManager", "setMoreGame");
  HostBridge::register_receiver("PolicyManager", "setPolicy");
}

void QXADManager::declare_settings() {
  engine::settings::declare(std::string(EmailManager::kMailDomainSetting),
                            "a text of at most " + std::to_string(kMaxMailDomainBytes) + " bytes",
                            [](const nlohmann::json& v) {
                              // The type is tested first because get_ref() throws on a value that
                              // is not a string. The length is in bytes, not characters.
                              if (!v.is_string()) return false;
                              const std::string& s = v.get_ref<const std::string&>();
                              return s.size() <= kMaxMailDomainBytes && engine::text::utf8_valid(s);
                            });
}

// --- ClickAD, ShowADOnFinish ---------------------------------------------------------------

void ClickAD::reflect(engine::TypeBuilder<ClickAD>& t) { t.field("_adtype", &ClickAD::_adtype, kADClassNames); }

void ClickAD::on_pointer_down(const engine::PointerEvent&) {
  // A stored number outside the enum, such as 7, gives null here and ends in the warning, with no
  // host call.
  if (const HostMethod* method = host_method_of(_adtype)) return QXADManager::ShowAD(*method);
  engine::log::warning("ClickAD on \"", engine::text::clip(game_object().name()), "\": placement ",
                       static_cast<std::int32_t>(_adtype), " is not one of ADClass; nothing called");
}

void ShowADOnFinish::reflect(engine::TypeBuilder<ShowADOnFinish>&) {}

// No flag guards against repeats: each enabling makes the call again.
void ShowADOnFinish::on_enable() { QXADManager::ShowADOnFinish(); }

// --- the four controls ---------------------------------------------------------------------

void CleanPackageData::reflect(engine::TypeBuilder<CleanPackageData>& t) {
  t.field("TestValue", &CleanPackageData::TestValue);
  t.method("setZhuxiao", &CleanPackageData::setZhuxiao);
  t.method("CleanPackageCallBack", &CleanPackageData::CleanPackageCallBack);
}

void CleanPackageData::on_enable() {
  // The object's name serves as the return address, so two objects of one name send identical
  // requests. Of the four controls, this one logs when the host did not take the call.
  if (!call_host("SetZhuxiao", game_object().name(), std::string("setZhuxiao"), TestValue))
    engine::log::info("接口：SetZhuxiao(String GameObjectName,String Method,String CallbackValue)没有实现");
}

void CleanPackageData::on_pointer_click(const engine::PointerEvent&) {
  if (!call_host("CleanPackageData"))
    engine::log::info(
        "CleanPackageData\n如果游戏内有需要因此清理的游戏数据，请回调(\"QX_LogOutButton\",\"CleanPackageCallBack\",\"\")");
}

void CleanPackageData::setZhuxiao(const std::string& value) { hide_on_minus_one(*this, value); }

void CleanPackageData::CleanPackageCallBack(const std::string&) {}

void EmailManager::reflect(engine::TypeBuilder<EmailManager>& t) {
  t.field("EmailNum", &EmailManager::EmailNum);
  t.field("TestValue", &EmailManager::TestValue);
  t.method("setEmail", &EmailManager::setEmail);
}

void EmailManager::on_enable() {
  call_host("SetEmail", game_object().name(), std::string("setEmail"), TestValue);
  // Runs whatever the host call returned. Only the Button component is switched off; the object
  // stays active so that its label can show the address.
  if (auto* button = game_object().get_component<engine::Button>()) button->set_enabled(false);
}

void EmailManager::setEmail(const std::string& value) {
  // Tested before the label, so a control without one can still be hidden.
  if (value == "-1") return hide_on_minus_one(*this, value);
  if (!EmailNum) {
    engine::log::warning("EmailManager on \"", engine::text::clip(game_object().name()),
                         "\": no label (EmailNum) to show the mail address in");
    return;
  }
  std::string domain = engine::settings::get_string(kMailDomainSetting, "");
  // An overlong domain is dropped whole, because a shortened one would form a different address.
  // At 65 bytes it is cleared and the label shows the host's text alone.
  if (domain.size() > kMaxMailDomainBytes) domain.clear();  // --check-content names it
  // Each part has its own limit, so a long host text cannot crowd out the domain. They are joined
  // without a separator, so any "@" must come from one of them.
  EmailNum->set_plain_text("客服邮箱：" + shown_host_text(value, kMaxShownBytes) +
                           shown_host_text(domain, kMaxMailDomainBytes));
}

void MoreGameManager::reflect(engine::TypeBuilder<MoreGameManager>& t) {
  t.field("TestValue", &MoreGameManager::TestValue);
  t.field("FirstEnable", &MoreGameManager::FirstEnable);
  t.method("setMoreGame", &MoreGameManager::setMoreGame);
}

void MoreGameManager::on_enable() {
  // The result is ignored: without a host the control simply stays as it is.
  call_host("SetMoreGame", game_object().name(), std::string("setMoreGame"), TestValue);
}

// Reacts to the press itself, while CleanPackageData waits for a full click.
void MoreGameManager::on_pointer_down(const engine::PointerEvent&) { call_host("MoreGame"); }

void MoreGameManager::setMoreGame(const std::string& value) { hide_on_minus_one(*this, value); }

void PolicyManager::reflect(engine::TypeBuilder<PolicyManager>& t) {
  t.field("TestValue", &PolicyManager::TestValue);
  t.field("FirstEnable", &PolicyManager::FirstEnable);
  t.method("setPolicy", &PolicyManager::setPolicy);
}

void PolicyManager::on_enable() {
  // Same exchange as the other controls: the answer, if one comes, arrives in setPolicy().
  call_host("SetPolicy", game_object().name(), std::string("setPolicy"), TestValue);
}

void PolicyManager::on_pointer_down(const engine::PointerEvent&) { call_host("Policy"); }

void PolicyManager::setPolicy(const std::string& value) { hide_on_minus_one(*this, value); }

}  // namespace talonfell
