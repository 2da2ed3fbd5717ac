#pragma once
// The mode selection: mode 1 (cockroach) and mode 2 (mosquito). A mode with a saved game asks first,
// in a dialog, whether to continue it or to start a new game (which clears the save's marker).

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/button.h"

#include <string>
#include <vector>

namespace ph {

class ModeSelectUI : public Component {
public:
    // Authored.
    Ref<Button> mode1Button;
    Ref<Button> mode2Button;
    std::vector<std::string> tipsAsset;  // TipsText names: [0] mode 1, [1] mode 2
    Ref<GameObject> confirmTipUI;        // the continue-or-new-game dialog
    Ref<Button> continueGameButton;
    Ref<Button> newGameButton;
    Ref<Button> closeConfirmButton;  // closes the dialog: back to the choice of mode
    Ref<GameObject> lockMode2;       // over the mode 2 button until mode 2 is unlocked

    static void Describe(TypeBuilder<ModeSelectUI>& t);

    void Mode(int mode);
    void ContinueGame();
    void NewGame();
    void CloseConfirm();

    void OnStart() override;
    // A reopened selection shows no dialog left over from before.
    void OnEnable() override;

private:
    void LoadChosenMode();
};

}  // namespace ph
