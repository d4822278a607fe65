/*
 * Pairs the game's C++ component classes with string names in the engine's registry, and sets up
 * what some of them rely on: settings keys, the ADList resource type and the receivers for host
 * replies. Everything happens in one straight pass that creates no component; their behaviour
 * starts later, in their own awake, on_enable and update. The add lines write to the registry
 * passed in, while the resource type goes to the engine's shared Resources instance.
 */
#include "game/register.h"

#include "engine/platform/resources.h"
#include "game/frontend/dino_menu.h"
#include "game/frontend/menu.h"
#include "game/frontend/safari.h"
#include "game/frontend/scene_selection.h"
#include "game/frontend/sharing.h"
#include "game/frontend/side_scenes.h"
#include "game/paint/color_selector.h"
#include "game/paint/dino_paint.h"
#include "game/paint/texture_painter.h"
#include "game/play/cameras.h"
#include "game/play/damage_controller.h"
#include "game/play/eat_controller.h"
#include "game/play/energy_controller.h"
#include "game/play/meat_handler.h"
#include "game/play/scene_controller.h"
#include "game/play/scene_props.h"
#include "game/play/score_controller.h"
#include "game/play/spawn_manager.h"
#include "game/play/spline_walker.h"
#include "game/publisher/button_hooks.h"
#include "game/publisher/host_calls.h"
#include "game/publisher/level_routers.h"
#include "game/sample/sample_mover.h"
#include "game/species/creature_core/bary_script.h"
#include "game/species/creature_core/manager.h"
#include "game/species/creature_core/shared.h"
#include "game/species/creature_scripts/creature_script.h"
#include "game/species/shell/species_controller.h"

namespace talonfell {

// Each string repeats its class's identifier but is separate from the template argument, so
// renaming a class in C++ leaves the registered name as it was until the string is edited too.
void register_game(engine::Registry& registry) {
  // The play scene.
  registry.add<PlayerFollow>("PlayerFollow");
  registry.add<TouchLook>("TouchLook");
  registry.add<BetterMouseOrbit>("BetterMouseOrbit");
  registry.add<CameraZoomPinch>("CameraZoomPinch");
  registry.add<DamageController>("DamageController");
  registry.add<WaterController>("WaterController");
  registry.add<EatController>("EatController");
  registry.add<DrinkController>("DrinkController");
  registry.add<EnergyController>("EnergyController");
  registry.add<MeatHandler>("MeatHandler");
  registry.add<SceneController>("SceneController");
  registry.add<HolidayController>("HolidayController");
  registry.add<DistanceCull>("DistanceCull");
  registry.add<RotateWheel>("RotateWheel");
  registry.add<DisableMe>("DisableMe");
  registry.add<NotToFar>("NotToFar");
  registry.add<AdjustForScreenSize>("AdjustForScreenSize");
  registry.add<BoneNameController>("BoneNameController");
  registry.add<AIMove>("AIMove");
  registry.add<ScoreController>("ScoreController");
  registry.add<SpawnManager>("SpawnManager");
  registry.add<SplineWalkerDistance>("SplineWalkerDistance");

  // The species controllers (game/species/shell/tables/).
  registry.add<AnkyController>("AnkyController");
  registry.add<ArgeController>("ArgeController");
  registry.add<BaryController>("BaryController");
  // A type of its own beside BaryController, under its own name; the "bary" added further down is
  // a third.
  registry.add<BaryController2>("BaryController2");
  registry.add<BrachController>("BrachController");
  registry.add<CarnController>("CarnController");
  registry.add<CompController>("CompController");
  registry.add<DiloController>("DiloController");
  registry.add<DimeController>("DimeController");
  registry.add<IguaController>("IguaController");
  registry.add<KentController>("KentController");
  registry.add<OviController>("OviController");
  registry.add<PachyController>("PachyController");
  registry.add<ParaController>("ParaController");
  registry.add<PteraController>("PteraController");
  registry.add<QuetController>("QuetController");
  registry.add<RaptorController>("RaptorController");
  registry.add<RexController>("RexController");
  registry.add<SpinoController>("SpinoController");
  registry.add<StegController>("StegController");
  registry.add<StyraController>("StyraController");
  registry.add<TricController>("TricController");
  registry.add<TrooController>("TrooController");

  // The creature core (game/species/creature_core/).
  registry.add<shared>("shared");
  registry.add<manager>("manager");
  registry.add<bary>("bary");

  // The stand-alone creature scripts (game/species/creature_scripts/).
  registry.add<arge_cs>("arge_cs");
  registry.add<carn_cs>("carn_cs");
  registry.add<igua_cs>("igua_cs");
  registry.add<kent_cs>("kent_cs");
  registry.add<pachy_cs>("pachy_cs");
  registry.add<styra_cs>("styra_cs");
  registry.add<troo_cs>("troo_cs");

  // The front end and the level routers.
  registry.add<Menu>("Menu");
  registry.add<SceneSelection>("SceneSelection");
  registry.add<DinoMenu>("DinoMenu");
  registry.add<ChangeSkin>("ChangeSkin");
  // This router's place ahead of the play scene's controller comes from the order set in its
  // reflect (kSceneController - 10), not from its line here, which follows SceneController.
  registry.add<AdControllerScene>("AdControllerScene");
  // Both routers consume "BackToMenu" at creation. With "CurrentScene" 2 and "BackToMenu" stored,
  // the first one created deletes the key and holds -1, the main menu; one created after it finds
  // no key and holds 2.
  registry.add<AdController>("AdController");
  // Static, so the keys are declared without any Menu existing.
  Menu::declare_settings();

  // The side scenes, sharing and the paint scene.
  registry.add<Museum>("Museum");
  registry.add<SafariSceneController>("SafariSceneController");
  registry.add<SafairContainer>("SafairContainer");
  registry.add<ZoomCamera>("ZoomCamera");
  registry.add<ModelViewControls>("ModelViewControls");
  registry.add<Store>("Store");
  registry.add<MoreGamesHelper>("MoreGamesHelper");
  registry.add<ShareScore>("ShareScore");
  registry.add<ScreenshotController>("ScreenshotController");
  registry.add<DinoPaintController>("DinoPaintController");
  registry.add<ColorSelector>("ColorSelector");
  registry.add<TexturePainter>("TexturePainter");
  registry.add<GUIManager>("GUIManager");
  MoreGamesHelper::declare_settings();
  // The publisher bridge: host calls, the controls the host answers, the hooks.
  registry.add<QXADManager>("QXADManager");
  // Works from the name lists that QXADManager loads and holds in ADList_, so the two belong
  // together.
  registry.add<ShowADManager>("ShowADManager");
  registry.add<ClickAD>("ClickAD");
  registry.add<ShowADOnFinish>("ShowADOnFinish");
  registry.add<CleanPackageData>("CleanPackageData");
  registry.add<EmailManager>("EmailManager");
  // Distinct from MoreGamesHelper above: this is the button that reports itself to the host with
  // "SetMoreGame" when enabled.
  registry.add<MoreGameManager>("MoreGameManager");
  registry.add<PolicyManager>("PolicyManager");
  // ADList is a resource, not a component, hence Resources instead of `registry`. QXADManager's
  // awake loads "btnManager" as this type, so it has to be known before the bridge object is
  // created.
  engine::Resources::instance().add<ADList>("ADList");
  // Adding the four control types above does not let the host reach them: replies arrive only at
  // the pairs registered here, such as EmailManager with "setEmail".
  QXADManager::register_receivers();
  // Covers "publisher.mail_domain", which EmailManager uses, though the declaring class is
  // QXADManager.
  QXADManager::declare_settings();

  // The sample scene.
  registry.add<SampleMover>("SampleMover");
}

}  // namespace talonfell
