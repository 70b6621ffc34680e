// What each key of the user's keyboard layout types, for the virtual keys
// (virtualKeyOf). A key event tells only what the key types with the
// modifiers held now; the key's virtual key is named after what it types
// on its own and with Shift, whatever is held, so the layout itself is
// asked: the desktop's keymap, read from the X server once and again
// whenever a key does not type what the keymap says (the user switched
// layouts, a tool remapped a key).

#include "DesktopX11.h"
#include "InputTranslation.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cwctype>
#include <string>

namespace platform {
namespace {

class Keymap {
public:
    ~Keymap() { release(); }

    // Compiled from the layout's names, in place of the desktop's keymap;
    // an empty layout goes back to the desktop's.
    void useNamed(const std::string& layout, const std::string& variant) {
        release();
        m_named = !layout.empty();
        if (!m_named || !ensureContext())
            return;
        const xkb_rule_names names{"evdev", "pc105", layout.c_str(), variant.c_str(), nullptr};
        m_keymap = xkb_keymap_new_from_names(m_context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }

    // The key's symbols without and with Shift in the layout (group) given.
    // typed: the symbol the event says the key typed with the modifiers
    // held; a keymap in which the key has no such symbol is read again once.
    KeyLevels levels(quint32 keycode, quint32 group, quint32 typed) {
        Found found = lookUp(keycode, group, typed);
        // A symbol that is no character (a modifier, a function key) says
        // nothing about whether the keymap is still the desktop's.
        if (m_named || xkb_keysym_to_utf32(typed) < 0x20 || found.typedFound)
            return found.levels;
        readDesktopKeymap();
        found = lookUp(keycode, group, typed);
        return found.typedFound ? found.levels : KeyLevels{};
    }

private:
    bool ensureContext() {
        if (!m_context)
            m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        return m_context != nullptr;
    }

    void release() {
        xkb_keymap_unref(m_keymap);
        m_keymap = nullptr;
        m_read = false;
    }

    void readDesktopKeymap() {
        release();
        m_read = true;
        xcb_connection_t* connection = desktopConnection();
        if (!connection || !ensureContext())
            return;
        if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                         XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
            return;
        const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
        if (device >= 0)
            m_keymap = xkb_x11_keymap_new_from_device(m_context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }

    struct Found {
        KeyLevels levels;
        // Whether the key gives the typed symbol at any of its levels
        // (AltGr's included), letters in either case (Caps Lock).
        bool typedFound = false;
    };

    Found lookUp(quint32 keycode, quint32 group, quint32 typed) {
        if (!m_keymap && !m_named && !m_read)
            readDesktopKeymap();
        Found found;
        if (!m_keymap || keycode < xkb_keymap_min_keycode(m_keymap) || keycode > xkb_keymap_max_keycode(m_keymap))
            return found;
        const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(m_keymap, keycode);
        if (layouts == 0)
            return found;
        // A group beyond the key's own layouts wraps, as the server's does.
        const xkb_layout_index_t layout = group % layouts;
        const xkb_level_index_t count = xkb_keymap_num_levels_for_key(m_keymap, keycode, layout);
        for (xkb_level_index_t level = 0; level < count; ++level) {
            const xkb_keysym_t* symbols = nullptr;
            if (xkb_keymap_key_get_syms_by_level(m_keymap, keycode, layout, level, &symbols) != 1)
                continue;
            if (level == 0)
                found.levels.plain = symbols[0];
            else if (level == 1)
                found.levels.shifted = symbols[0];
            if (typed && xkb_keysym_to_lower(symbols[0]) == xkb_keysym_to_lower(typed))
                found.typedFound = true;
        }
        return found;
    }

    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    bool m_named = false;
    bool m_read = false;
};

Keymap& keymap() {
    static Keymap map;
    return map;
}

} // namespace

KeyLevels keyLevelsOf(quint32 keycode, quint32 nativeModifiers, quint32 typedKeysym) {
    if (keycode == 0)
        return {};
    // The X key state holds the layout group in bits 13 and 14.
    const quint32 group = (nativeModifiers >> 13) & 0x3;
    return keymap().levels(keycode, group, typedKeysym);
}

void useKeyboardLayoutForTesting(const std::string& layout, const std::string& variant) {
    keymap().useNamed(layout, variant);
}

char32_t keyLevelCharacter(quint32 keysym) {
    return keysym ? static_cast<char32_t>(xkb_keysym_to_utf32(keysym)) : 0;
}

} // namespace platform
