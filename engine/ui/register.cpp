/*
 * Binds the UI component types to the names the registry knows them by, then installs the locator
 * that finds elements by path for input.
 */
#include "engine/ui/register.h"

#include "engine/ui/camera.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace engine {

void register_ui(Registry& registry) {
  registry.add<Canvas>("Canvas");
  registry.add<UIRect>("UIRect");
  registry.add<Button>("Button");
  registry.add<ToggleGroup>("ToggleGroup");
  registry.add<Toggle>("Toggle");
  registry.add<Slider>("Slider");
  registry.add<Text>("Text");
  registry.add<Image>("Image");
  registry.add<Camera>("Camera");
  detail::install_element_locator();
}

}  // namespace engine
