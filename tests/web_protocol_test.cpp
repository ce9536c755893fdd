// The page's script and the browser host must agree on every number they
// pass: the script's parts (shell/web/page/*.js) keep their own constants,
// held here against the C++ ones.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "render/screen.h"
#include "shell/game.h"
#include "shell/ui/client_area.h"
#include "shell/ui/pad.h"
#include "shell/web/page_protocol.h"
#include "tests/source_texts.h"

namespace {

// The text after "const NAME = " up to the ';' in the page's parts; empty when missing.
std::string PageConstant(const std::string& name) {
    const std::regex definition("\\bconst " + name + " = ([^;]*);");
    std::smatch match;
    const std::string script = PAGE_SCRIPT_TEXT;
    return std::regex_search(script, match, definition) ? match[1].str() : std::string();
}

TEST(WebPageProtocol, ThePagesConstantsAreTheHosts) {
    const std::pair<const char*, std::string> numbers[] = {
        {"WIDTH", std::to_string(SCREEN_WIDTH)},
        {"HEIGHT", std::to_string(WINDOW_CLIENT_HEIGHT)},
        {"AREA_ROWS", std::to_string(APPLICATION_AREA_HEIGHT)},
        {"CMD_NEW", std::to_string(CMD_NEW)},
        {"CMD_ABOUT", std::to_string(CMD_ABOUT)},
        {"CMD_EXIT", std::to_string(CMD_EXIT)},
        {"CMD_MUTE", std::to_string(WEB_COMMAND_MUTE)},
        {"PEN_DOWN", std::to_string(PEN_DOWN)},
        {"PEN_MOVE", std::to_string(PEN_MOVE)},
        {"PEN_UP", std::to_string(PEN_UP)},
        {"PAD_STICK_RELEASE", std::to_string(PAD_STICK_RELEASE)},
        // (not "'" + a temporary string, on which GCC 12's -O3 for ARM64 warns falsely)
        {"DATA_DIR", std::string("'").append(WEB_DATA_DIRECTORY).append("'")},
    };
    for (const auto& [name, value] : numbers) {
        EXPECT_EQ(PageConstant(name), value) << "const " << name << " in the page's script";
    }
}

TEST(WebPageProtocol, ThePagesKeysAreTheHosts) {
    const std::string keys = "{ArrowLeft: " + std::to_string(KEY_LEFT) +
                             ", ArrowRight: " + std::to_string(KEY_RIGHT) +
                             ", ArrowUp: " + std::to_string(KEY_UP) +
                             ", ArrowDown: " + std::to_string(KEY_DOWN) +
                             ", ' ': " + std::to_string(KEY_TAP) +
                             ", Enter: " + std::to_string(KEY_TAP) +
                             ", Escape: " + std::to_string(KEY_ESCAPE) + "}";
    EXPECT_EQ(PageConstant("KEYS"), keys);
}

// Each of the pad's bits for the standard mapping's button in its place:
// A 0, B 1, Back 8, Start 9, the d-pad 12 to 15.
TEST(WebPageProtocol, ThePagesPadButtonsAreTheHosts) {
    const std::pair<int, uint32_t> buttons[] = {{0, PAD_A},     {1, PAD_B},     {8, PAD_BACK},
                                                {9, PAD_START}, {12, PAD_UP},   {13, PAD_DOWN},
                                                {14, PAD_LEFT}, {15, PAD_RIGHT}};
    std::ostringstream expected;
    expected << "[";
    for (const auto& [index, bit] : buttons) {
        expected << (&index != &buttons[0].first ? ", " : "") << "[" << index << ", " << bit << "]";
    }
    expected << "]";
    EXPECT_EQ(PageConstant("PAD_BUTTONS"), expected.str());
}

}  // namespace
