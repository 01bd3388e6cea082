// The options dialog's one key sequence, as xdotool names its keys.
#include "support/dialog_keys.h"

#include <oglw/headless/dialog_script.h>

namespace oglw::test {

std::vector<std::string> OptionsDialogKeyNames(int sampleCount, bool fullScreen, bool vsync) {
    std::vector<std::string> names;
    for (const headless::DialogKey& key : headless::OptionsDialogKeys(sampleCount, fullScreen, vsync)) {
        switch (key.virtualKey) {
            case VK_TAB:
                names.push_back(key.withShift ? "shift+Tab" : "Tab");
                break;
            case VK_SPACE:
                names.push_back("space");
                break;
            case VK_RETURN:
                names.push_back("Return");
                break;
            case VK_DOWN:
                names.push_back("Down");
                break;
            default:
                names.push_back("VoidSymbol");  // a key the sequence never holds
                break;
        }
    }
    return names;
}

}  // namespace oglw::test
