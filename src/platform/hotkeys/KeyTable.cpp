/*
 * Translates keys between stored key codes, X11 keysyms and Qt keys by searching one fixed table.
 * Each lookup walks the table from the top and returns a copy of the first matching row, or none.
 * Stored codes run in no useful order, so nothing here computes one code from another; F13 to F20
 * have a second small list that leads to their evdev codes.
 */
#include "platform/hotkeys/KeyTable.h"

#include <Qt>

namespace zeto::keys {

// Rows are filled by position: key code, keysym, Qt key, keypad flag, name. Key codes, keysyms and
// pairs of Qt key and keypad flag must each stay unique, since a lookup stops at the first hit and
// a repeated value would hide the later row. The list is static, so the returned reference and the
// names in copied rows stay valid while the program runs.
const std::initializer_list<KeyEntry>& keyTable() {
    // clang-format off
    static const std::initializer_list<KeyEntry> table = {
        {0, 0x61, Qt::Key_A, false, u"A"},
        {11, 0x62, Qt::Key_B, false, u"B"},
        {8, 0x63, Qt::Key_C, false, u"C"},
        {2, 0x64, Qt::Key_D, false, u"D"},
        {14, 0x65, Qt::Key_E, false, u"E"},
        {3, 0x66, Qt::Key_F, false, u"F"},
        {5, 0x67, Qt::Key_G, false, u"G"},
        {4, 0x68, Qt::Key_H, false, u"H"},
        {34, 0x69, Qt::Key_I, false, u"I"},
        {38, 0x6a, Qt::Key_J, false, u"J"},
        {40, 0x6b, Qt::Key_K, false, u"K"},
        {37, 0x6c, Qt::Key_L, false, u"L"},
        {46, 0x6d, Qt::Key_M, false, u"M"},
        {45, 0x6e, Qt::Key_N, false, u"N"},
        {31, 0x6f, Qt::Key_O, false, u"O"},
        {35, 0x70, Qt::Key_P, false, u"P"},
        {12, 0x71, Qt::Key_Q, false, u"Q"},
        {15, 0x72, Qt::Key_R, false, u"R"},
        {1, 0x73, Qt::Key_S, false, u"S"},
        {17, 0x74, Qt::Key_T, false, u"T"},
        {32, 0x75, Qt::Key_U, false, u"U"},
        {9, 0x76, Qt::Key_V, false, u"V"},
        {13, 0x77, Qt::Key_W, false, u"W"},
        {7, 0x78, Qt::Key_X, false, u"X"},
        {16, 0x79, Qt::Key_Y, false, u"Y"},
        {6, 0x7a, Qt::Key_Z, false, u"Z"},
        {29, 0x30, Qt::Key_0, false, u"0"},
        {18, 0x31, Qt::Key_1, false, u"1"},
        {19, 0x32, Qt::Key_2, false, u"2"},
        {20, 0x33, Qt::Key_3, false, u"3"},
        {21, 0x34, Qt::Key_4, false, u"4"},
        {23, 0x35, Qt::Key_5, false, u"5"},
        {22, 0x36, Qt::Key_6, false, u"6"},
        {26, 0x37, Qt::Key_7, false, u"7"},
        {28, 0x38, Qt::Key_8, false, u"8"},
        {25, 0x39, Qt::Key_9, false, u"9"},
        {122, 0xffbe, Qt::Key_F1, false, u"F1"},
        {120, 0xffbf, Qt::Key_F2, false, u"F2"},
        {99, 0xffc0, Qt::Key_F3, false, u"F3"},
        {118, 0xffc1, Qt::Key_F4, false, u"F4"},
        {96, 0xffc2, Qt::Key_F5, false, u"F5"},
        {97, 0xffc3, Qt::Key_F6, false, u"F6"},
        {98, 0xffc4, Qt::Key_F7, false, u"F7"},
        {100, 0xffc5, Qt::Key_F8, false, u"F8"},
        {101, 0xffc6, Qt::Key_F9, false, u"F9"},
        {109, 0xffc7, Qt::Key_F10, false, u"F10"},
        {103, 0xffc8, Qt::Key_F11, false, u"F11"},
        {111, 0xffc9, Qt::Key_F12, false, u"F12"},
        {105, 0xffca, Qt::Key_F13, false, u"F13"},
        {107, 0xffcb, Qt::Key_F14, false, u"F14"},
        {113, 0xffcc, Qt::Key_F15, false, u"F15"},
        {106, 0xffcd, Qt::Key_F16, false, u"F16"},
        {64, 0xffce, Qt::Key_F17, false, u"F17"},
        {79, 0xffcf, Qt::Key_F18, false, u"F18"},
        {80, 0xffd0, Qt::Key_F19, false, u"F19"},
        {90, 0xffd1, Qt::Key_F20, false, u"F20"},
        {49, 0x20, Qt::Key_Space, false, u"Space"},
        {36, 0xff0d, Qt::Key_Return, false, u"Return"},
        {48, 0xff09, Qt::Key_Tab, false, u"Tab"},
        {53, 0xff1b, Qt::Key_Escape, false, u"Escape"},
        {123, 0xff51, Qt::Key_Left, false, u"Left"},
        {126, 0xff52, Qt::Key_Up, false, u"Up"},
        {124, 0xff53, Qt::Key_Right, false, u"Right"},
        {125, 0xff54, Qt::Key_Down, false, u"Down"},
        {82, 0xffb0, Qt::Key_0, true, u"Keypad 0"},
        {83, 0xffb1, Qt::Key_1, true, u"Keypad 1"},
        {84, 0xffb2, Qt::Key_2, true, u"Keypad 2"},
        {85, 0xffb3, Qt::Key_3, true, u"Keypad 3"},
        {86, 0xffb4, Qt::Key_4, true, u"Keypad 4"},
        {87, 0xffb5, Qt::Key_5, true, u"Keypad 5"},
        {88, 0xffb6, Qt::Key_6, true, u"Keypad 6"},
        {89, 0xffb7, Qt::Key_7, true, u"Keypad 7"},
        {91, 0xffb8, Qt::Key_8, true, u"Keypad 8"},
        {92, 0xffb9, Qt::Key_9, true, u"Keypad 9"},
        {65, 0xffae, Qt::Key_Period, true, u"Keypad ."},
        {67, 0xffaa, Qt::Key_Asterisk, true, u"Keypad *"},
        {69, 0xffab, Qt::Key_Plus, true, u"Keypad +"},
        {78, 0xffad, Qt::Key_Minus, true, u"Keypad -"},
        {75, 0xffaf, Qt::Key_Slash, true, u"Keypad /"},
        {76, 0xff8d, Qt::Key_Enter, true, u"Keypad Enter"},
        {81, 0xffbd, Qt::Key_Equal, true, u"Keypad ="},
        {50, 0x60, Qt::Key_QuoteLeft, false, u"`"},
        {27, 0x2d, Qt::Key_Minus, false, u"-"},
        {24, 0x3d, Qt::Key_Equal, false, u"="},
        {33, 0x5b, Qt::Key_BracketLeft, false, u"["},
        {30, 0x5d, Qt::Key_BracketRight, false, u"]"},
        {42, 0x5c, Qt::Key_Backslash, false, u"\\"},
        {41, 0x3b, Qt::Key_Semicolon, false, u";"},
        {39, 0x27, Qt::Key_Apostrophe, false, u"'"},
        {43, 0x2c, Qt::Key_Comma, false, u","},
        {47, 0x2e, Qt::Key_Period, false, u"."},
        {44, 0x2f, Qt::Key_Slash, false, u"/"},
    };
    // clang-format on
    return table;
}

// The position in the list gives the result: key code 113 (F15) is at index 2, so it yields 191 +
// 2 = 193. Reordering the list would change which key is grabbed.
std::uint32_t evdevKeycodeOf(std::uint32_t keyCode) {
    // F13 to F20 in function-key order, at evdev's keycodes 191 to 198.
    const std::uint32_t codes[] = {105, 107, 113, 106, 64, 79, 80, 90};
    for (std::uint32_t i = 0; i < 8; ++i)
        if (codes[i] == keyCode)
            return 191 + i;
    // Zero can mean "none" here because the results proper start at 191.
    return 0;
}

// Key code 0 is a real key, A, so callers must test whether the optional holds a row, not whether
// the code is zero.
std::optional<KeyEntry> entryForKeyCode(std::uint32_t keyCode) {
    for (const KeyEntry& entry : keyTable())
        if (entry.keyCode == keyCode)
            return entry;
    return std::nullopt;
}

// No keypad flag is needed, because keypad keys have keysyms of their own: 0x35 finds the 5 of the
// main row (key code 23), 0xffb5 the keypad's (87). An upper-case 'A', 0x41, becomes 0x61 and
// finds key code 0.
std::optional<KeyEntry> entryForKeysym(std::uint32_t keysym) {
    // Keysyms of letters come in both cases; the table holds the lower one.
    if (keysym >= 'A' && keysym <= 'Z')
        keysym += 'a' - 'A';
    for (const KeyEntry& entry : keyTable())
        if (entry.keysym == keysym)
            return entry;
    return std::nullopt;
}

// Qt uses one key value for both places, so the flag decides first: Key_Minus gives key code 27
// without it and 78 with it. The exact pass must run to its end before the flag is ignored, or a
// keypad minus would stop at whichever minus row comes first. The second pass matters for keys
// listed in one form: Key_Asterisk without the flag still gives 67, and Key_Left with it gives
// 123.
std::optional<KeyEntry> entryForQtKey(int qtKey, bool keypad) {
    for (const KeyEntry& entry : keyTable())
        if (entry.qtKey == qtKey && entry.isKeypad == keypad)
            return entry;
    // Keypad keys a layout sends without the keypad flag, and the other way round.
    for (const KeyEntry& entry : keyTable())
        if (entry.qtKey == qtKey)
            return entry;
    return std::nullopt;
}

}  // namespace zeto::keys
