/*
 * Registers the menu and loading-screen components, then draws the switch sprites and installs the
 * saved-game and text hooks. It also holds the methods of MoreInfo, which turns a click on its own
 * object's button into a "MoreGame" call to the host.
 */
#include "ui/menu_ui_components.h"

#include "core/save_game.h"
#include "platform/host/host_bridge.h"
#include "platform/ui/button.h"
#include "ui/async_load_scene.h"
#include "ui/load_scene_ui.h"
#include "ui/main_menu_ui.h"
#include "ui/main_menu_ui_manager.h"
#include "ui/menu_sprites.h"
#include "ui/mode_select_ui.h"
#include "ui/more_info.h"
#include "ui/texts.h"

namespace ph {

void MoreInfo::OnStart() {
    if (Button* button = GetComponent<Button>()) button->onClick.AddListener([this] { WatchMoreInfo(); });
}

void MoreInfo::WatchMoreInfo() { HostBridge::Current().Call("MoreGame"); }

void RegisterMenuUiComponents(TypeRegistry& registry) {
    registry.Add<MainMenuUIManager>("MainMenuUIManager");
    registry.Add<MainMenuUI>("MainMenuUI");
    registry.Add<ModeSelectUI>("ModeSelectUI");
    registry.Add<MoreInfo>("MoreInfo");
    registry.Add<AsyncLoadScene>("AsyncLoadScene");
    registry.Add<LoadSceneUI>("LoadSceneUI");
    // These three calls do not touch the registry passed in, so filling a second registry would
    // run them again.
    RegisterMenuSprites();
    SaveGame::Install();
    Texts::Install();
}

}  // namespace ph
