#pragma once
// The publisher bridge's calls into the host application: each tells the
// host that a moment has come by calling one of its methods by name, through
// the engine's host bridge (engine/platform/host_bridge.h). Calls are
// fire-and-forget: every failure is caught here and the game goes on as if
// the call had succeeded, so the bridge is inert on a host without them.
//
//   QXADManager        the static call layer, one operation per host method;
//                      also the component on the bridge object "QX_ADManager"
//   ClickAD            a pointer going down on its control calls one placement
//   ShowADOnFinish     each enabling of its object calls "ShowADOnFinish"
//   CleanPackageData   the account button "QX_LogOutButton"
//   EmailManager       the customer-service mail label "QX_EmailManager"
//   MoreGameManager    the more-games button "QX_MoreGameManager"
//   PolicyManager      the privacy-policy button "QX_PolicyManager"
//
// The last four tell the host their object name and a reply method when they
// are enabled, and the host may answer that method with one string: "-1"
// hides the control (logged as "隐藏" and the object name); the mail label
// shows any other string. Answers arrive between frames through the host
// bridge, only to these (component, method) pairs (register_receivers).
//
// Every host method name is a compile-time constant of this file (HostMethod
// can only be made from a constant): no name comes from content, the name
// lists or a reply.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace engine {
class Text;
}  // namespace engine

namespace talonfell {

struct ADList;

/// The name of a host method; made only at compile time.
struct HostMethod {
  consteval HostMethod(const char* n) : name(n) {}
  std::string_view name;
};

/// The placements a ClickAD may send; each value's name is the host method it calls.
enum class ADClass : std::int32_t { ShowTestNative = 0, ShowTestTable = 1, ShowADOnPlay = 2, ShowADOnAnyWhere = 3 };
inline constexpr std::array<std::string_view, 4> kADClassNames = {"ShowTestNative", "ShowTestTable", "ShowADOnPlay",
                                                                 "ShowADOnAnyWhere"};
/// The host method of a value; nullptr for a value outside the enumeration.
const HostMethod* host_method_of(ADClass value);

/// The host call layer. Its operations are static and always return normally;
/// as a component it sits on the bridge object with ShowADManager.
class QXADManager : public engine::Component {
 public:
  /// The last created component, a leaving copy of the bridge object aside
  /// (empty once its object is destroyed).
  static engine::Ref<QXADManager> _instance;
  /// The name lists, loaded from "btnManager" at creation (nullptr when that
  /// failed); nothing here reads them, ShowADManager takes them from here.
  static std::shared_ptr<const ADList> ADList_;

  static void reflect(engine::TypeBuilder<QXADManager>& t);
  /// Stores itself in _instance and loads "btnManager" (a fault logs one
  /// error), unless it is a later copy of the bridge object, which leaves at
  /// once and takes over nothing.
  void awake() override;
  void on_destroy() override;

  // The shared call routine: `method` on the host with the strings in order.
  static void ShowAD(HostMethod method);
  static void ShowAD(HostMethod method, const std::string& object);
  static void ShowAD(HostMethod method, const std::string& object, const std::string& callback);
  static void ShowAD(HostMethod method, const std::string& object, const std::string& callback,
                     const std::string& value);

  static void ShowADOnPlay();      // "ShowADOnPlay": game over; gameplay buttons and toggles
  static void ShowADOnAnyWhere();  // "ShowADOnAnyWhere": every control in no list
  static void ShowADOnStart();     // "ShowADOnStart"
  static void ShowADOnPause();     // "ShowADOnPause"
  static void ShowADOnSetting();   // "ShowADOnSetting"
  static void ShowADOnBack();      // "ShowADOnBack"
  static void ShowADOnFinish();    // "ShowADOnFinish"
  static void ShowTestNative();    // "ShowTestNative"
  static void ShowTestTable();     // "ShowTestChaPing" (as the host names it)
  static void VelmarExit();        // "VelmarExit"
  static void ShowVideo(const std::string& object);
  static void ShowVideo(const std::string& object, const std::string& callback);
  static void ShowVideo(const std::string& object, const std::string& callback, const std::string& value);
  static void ShowOPPO();
  static void ShowVIVO();
  static void Show233();
  static void ShowSanXing();

  /// Registers the host reply receivers of the four controls (register_game).
  static void register_receivers();
  /// Declares the mail domain setting for --check-content (register_game).
  static void declare_settings();
};

/// A control that calls one placement when a pointer goes down on it.
class ClickAD : public engine::Component {
 public:
  ADClass _adtype = ADClass::ShowADOnAnyWhere;

  static void reflect(engine::TypeBuilder<ClickAD>& t);
  /// ShowAD with the name of _adtype; a value outside ADClass calls nothing (warned).
  void on_pointer_down(const engine::PointerEvent&) override;
};

/// Calls "ShowADOnFinish" each time its object is enabled.
class ShowADOnFinish : public engine::Component {
 public:
  static void reflect(engine::TypeBuilder<ShowADOnFinish>& t);
  void on_enable() override;
};

/// The account-deregistration button. Its object must be named "QX_LogOutButton".
class CleanPackageData : public engine::Component {
 public:
  static constexpr std::string_view LogOutButton_Name = "QX_LogOutButton";
  std::string TestValue = "1";

  static void reflect(engine::TypeBuilder<CleanPackageData>& t);
  /// "SetZhuxiao"(own name, "setZhuxiao", TestValue); a failure logs the missing interface.
  void on_enable() override;
  /// "CleanPackageData"; a failure logs the two-line hint to call back.
  void on_pointer_click(const engine::PointerEvent&) override;

  /// Host reply: the hiding rule.
  void setZhuxiao(const std::string& value);
  /// Host reply after the host cleared its data: nothing.
  void CleanPackageCallBack(const std::string& value);
};

/// The customer-service mail label. Its object must be named "QX_EmailManager".
class EmailManager : public engine::Component {
 public:
  engine::Ref<engine::Text> EmailNum;  // scene: the label
  std::string TestValue = "-1";

  /// The mail domain after the host's string: this setting ("" when unset).
  static constexpr std::string_view kMailDomainSetting = "publisher.mail_domain";
  /// The most bytes of the host's string the label shows (cut at a character).
  static constexpr std::size_t kMaxShownBytes = 64;

  static void reflect(engine::TypeBuilder<EmailManager>& t);
  /// "SetEmail"(own name, "setEmail", TestValue), then its own object's
  /// button (if any) is disabled, so the label is never clickable.
  void on_enable() override;

  /// Host reply: "-1" hides; any other string shows "客服邮箱：", the string
  /// (plain text, bounded) and the mail domain.
  void setEmail(const std::string& value);
};

/// The more-games button. Its object must be named "QX_MoreGameManager".
class MoreGameManager : public engine::Component {
 public:
  std::string TestValue = "-1";
  bool FirstEnable = false;  // read by nothing

  static void reflect(engine::TypeBuilder<MoreGameManager>& t);
  /// "SetMoreGame"(own name, "setMoreGame", TestValue).
  void on_enable() override;
  /// "MoreGame".
  void on_pointer_down(const engine::PointerEvent&) override;
  /// Host reply: the hiding rule.
  void setMoreGame(const std::string& value);
};

/// The privacy-policy button. Its object must be named "QX_PolicyManager".
class PolicyManager : public engine::Component {
 public:
  std::string TestValue = "-1";
  bool FirstEnable = false;  // read by nothing

  static void reflect(engine::TypeBuilder<PolicyManager>& t);
  /// "SetPolicy"(own name, "setPolicy", TestValue).
  void on_enable() override;
  /// "Policy".
  void on_pointer_down(const engine::PointerEvent&) override;
  /// Host reply: the hiding rule.
  void setPolicy(const std::string& value);
};

}  // namespace talonfell
