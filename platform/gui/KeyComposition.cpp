// Dead keys and compose sequences. The desktop's compose table (the one an
// X or Wayland program reads for the user's locale) says which keys begin a
// sequence and what a whole sequence types. The keys come through here in
// the order they were typed, as every other key does, so that what a
// sequence composes takes its place among the characters around it.

#include "InputTranslation.h"

#include <QString>

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <clocale>
#include <cstdlib>

namespace platform {
namespace {

class Composer {
public:
    Composer() {
        m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (!m_context)
            return;
        m_table = xkb_compose_table_new_from_locale(m_context, locale(), XKB_COMPOSE_COMPILE_NO_FLAGS);
        if (m_table)
            m_state = xkb_compose_state_new(m_table, XKB_COMPOSE_STATE_NO_FLAGS);
    }
    ~Composer() {
        xkb_compose_state_unref(m_state);
        xkb_compose_table_unref(m_table);
        xkb_context_unref(m_context);
    }
    Composer(const Composer&) = delete;
    Composer& operator=(const Composer&) = delete;

    std::wstring feed(quint32 keysym, const std::wstring& text) {
        if (!m_state || keysym == 0)
            return text;
        if (xkb_compose_state_feed(m_state, keysym) == XKB_COMPOSE_FEED_IGNORED)
            return text;  // a modifier: the sequence goes on
        switch (xkb_compose_state_get_status(m_state)) {
        case XKB_COMPOSE_COMPOSING:
            return {};
        case XKB_COMPOSE_COMPOSED: {
            std::array<char, 64> utf8{};
            const int length = xkb_compose_state_get_utf8(m_state, utf8.data(), utf8.size());
            xkb_compose_state_reset(m_state);
            if (length <= 0 || static_cast<std::size_t>(length) >= utf8.size())
                return {};
            return QString::fromUtf8(utf8.data(), length).toStdWString();
        }
        case XKB_COMPOSE_CANCELLED:
            // A key that no sequence goes on with ends it and types nothing.
            xkb_compose_state_reset(m_state);
            return {};
        case XKB_COMPOSE_NOTHING:
        default:
            return text;
        }
    }

private:
    // The locale the compose table is the user's for: the program's
    // character type, else the environment's, as the table's readers do.
    static const char* locale() {
        if (const char* current = std::setlocale(LC_CTYPE, nullptr); current && *current)
            return current;
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
            if (const char* value = std::getenv(name); value && *value)
                return value;
        return "C";
    }

    xkb_context* m_context = nullptr;
    xkb_compose_table* m_table = nullptr;
    xkb_compose_state* m_state = nullptr;
};

} // namespace

std::wstring composedText(quint32 keysym, const std::wstring& text) {
    static Composer composer;
    return composer.feed(keysym, text);
}

} // namespace platform
