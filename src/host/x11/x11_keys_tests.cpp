/*
 * Runs key symbols and modifier states through x11_window_key and checks what the shared key
 * functions make of the result: the BIOS key code, the full-screen toggle or the screen save.
 */
#include <gtest/gtest.h>
// Xlib's None, after GoogleTest's own.
#include <X11/X.h>
#include <X11/keysym.h>

#include "host/x11/x11_keys.h"

namespace host {
namespace {

// The keys as X marks them give the BIOS keys the SDL window gives for the
// same presses (KeyMap's cases there, the shared mapping's here).
TEST(X11Keys, KeysGiveTheBiosKeysOfTheSdlWindow) {
    // `bios` has the scan code in the high byte and the character in the low one: 0x0F09 is scan
    // code 0x0F with character 9, and 72 << 8 has no character. std::nullopt means that the press
    // gives no BIOS key by this path.
    const struct {
        unsigned long keysym;
        unsigned state;
        std::optional<WORD> bios;
    } cases[] = {
        {XK_Tab, 0, 0x0F09},
        {XK_Tab, ShiftMask, 0x0F00},
        {XK_Tab, LockMask, 0x0F09},
        {XK_Return, 0, 0x1C0D},
        {XK_KP_Enter, 0, 0x1C0D},
        {XK_BackSpace, 0, 0x0E08},
        {XK_Escape, 0, 0x011B},
        {XK_Up, 0, 72 << 8},
        {XK_Down, 0, 80 << 8},
        {XK_Left, 0, 75 << 8},
        {XK_Right, 0, 77 << 8},
        {XK_Home, 0, 71 << 8},
        {XK_End, 0, 79 << 8},
        {XK_Prior, 0, 73 << 8},
        {XK_Next, 0, 81 << 8},
        {XK_Delete, 0, 83 << 8},
        {XK_F1, 0, 59 << 8},
        {XK_F10, 0, 68 << 8},
        {XK_F11, 0, std::nullopt},
        {XK_F12, 0, std::nullopt},
        {XK_a, 0, std::nullopt},
        {XK_space, 0, std::nullopt},
        {XK_KP_Up, 0, std::nullopt},
        {XK_KP_8, Mod2Mask, std::nullopt},
        {XK_Shift_L, ShiftMask, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bios_key(x11_window_key(c.keysym, c.state)), c.bios) << std::hex << c.keysym;
    }
}

TEST(X11Keys, FullScreenAndSave) {
    EXPECT_TRUE(toggles_full_screen(x11_window_key(XK_Return, Mod1Mask)));
    // Shift held beside Alt does not stop the toggle, while Control in place of Alt, below, does
    // not cause it.
    EXPECT_TRUE(toggles_full_screen(x11_window_key(XK_KP_Enter, Mod1Mask | ShiftMask)));
    EXPECT_TRUE(toggles_full_screen(x11_window_key(XK_F11, 0)));
    EXPECT_FALSE(toggles_full_screen(x11_window_key(XK_Return, ControlMask)));
    EXPECT_TRUE(saves_screen(x11_window_key(XK_F12, 0)));
}

}  // namespace
}  // namespace host
