/*
 * Keeps the program's clipboard as a table of global memory blocks by format, guarded by an
 * open/close protocol, and trades its text with Qt's desktop clipboard. OpenClipboard and
 * IsClipboardFormatAvailable (when closed) pull in the desktop text if it differs from the text
 * last exchanged, replacing every stored format. EmptyClipboard and SetClipboardData mark the
 * clipboard changed, and CloseClipboard then pushes the current text out. GetClipboardData makes
 * CF_TEXT from CF_UNICODETEXT or the reverse on demand, caches the copy and records it as
 * converted, so that setting either text format later drops the stale copy.
 */
#include "ClipboardApi.h"

#include "CodePage.h"
#include "LastError.h"
#include "WindowApi.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

// Single shared state, reached only through clipboard(); formats owns every block stored in it.
struct Clipboard {
    // Set by OpenClipboard, cleared by CloseClipboard; checkOpen refuses the other calls while it
    // is false.
    bool open = false;
    // The window that opened it; a second OpenClipboard succeeds only from this same window.
    HWND opener = nullptr;
    // Made the opener by EmptyClipboard and cleared when the desktop text replaces the content.
    HWND owner = nullptr;
    // Set by EmptyClipboard and SetClipboardData; only then does CloseClipboard hand the text to
    // the desktop.
    bool changed = false;
    std::map<UINT, HGLOBAL> formats;
    // Text formats made by converting the other text format.
    std::set<UINT> converted;
    // The desktop text as of the last exchange with Qt's clipboard: when it
    // differs at the next opening, another program has set the clipboard.
    QString desktopText;
};

Clipboard& clipboard() {
    static Clipboard instance;
    return instance;
}

QClipboard* desktopClipboard() {
    // Null when the application is not a QGuiApplication, so the desktop exchange is skipped
    // rather than touching Qt's clipboard.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

void freeFormats() {
    for (const auto& [format, block] : clipboard().formats)
        GlobalFree(block);
    clipboard().formats.clear();
    clipboard().converted.clear();
}

// The text of a block, read no further than the block's end.
std::wstring unicodeText(HGLOBAL block) {
    // GlobalSize counts bytes; e.g. a 12-byte block holding "ab" and a terminator gives 6
    // characters, cut to "ab" at the first NUL; with no NUL, find gives npos and the whole block
    // is kept.
    const SIZE_T count = GlobalSize(block) / sizeof(wchar_t);
    const auto* chars = static_cast<const wchar_t*>(GlobalLock(block));
    if (!chars)
        return {};
    std::wstring text(chars, count);
    GlobalUnlock(block);
    return text.substr(0, text.find(L'\0'));
}

std::string ansiText(HGLOBAL block) {
    const SIZE_T count = GlobalSize(block);
    const auto* chars = static_cast<const char*>(GlobalLock(block));
    if (!chars)
        return {};
    std::string text(chars, count);
    GlobalUnlock(block);
    return text.substr(0, text.find('\0'));
}

HGLOBAL blockWith(const void* data, SIZE_T bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (void* target = GlobalLock(block)) {
        std::memcpy(target, data, bytes);
        GlobalUnlock(block);
    }
    return block;
}

HGLOBAL unicodeBlock(const std::wstring& text) {
    return blockWith(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

HGLOBAL ansiBlock(const std::string& text) {
    return blockWith(text.c_str(), text.size() + 1);
}

// Null when nothing is stored for the format.
HGLOBAL stored(UINT format) {
    const auto it = clipboard().formats.find(format);
    return it == clipboard().formats.end() ? nullptr : it->second;
}

// The text on the clipboard, preferring the Unicode form.
bool currentText(std::wstring& text) {
    if (HGLOBAL unicode = stored(CF_UNICODETEXT)) {
        text = unicodeText(unicode);
        return true;
    }
    if (HGLOBAL ansi = stored(CF_TEXT)) {
        // CF_TEXT is read as code page 1252.
        text = platform::cp1252ToWide(ansiText(ansi));
        return true;
    }
    return false;
}

void takeDesktopText() {
    QClipboard* desktop = desktopClipboard();
    if (!desktop)
        return;
    const QString text = desktop->text();
    // Unchanged desktop text leaves every stored format, non-text ones included, in place.
    if (text == clipboard().desktopText)
        return;
    freeFormats();
    clipboard().owner = nullptr;
    clipboard().desktopText = text;
    if (!text.isEmpty())
        clipboard().formats[CF_UNICODETEXT] = unicodeBlock(text.toStdWString());
}

void giveDesktopText() {
    QClipboard* desktop = desktopClipboard();
    if (!desktop)
        return;
    std::wstring text;
    if (currentText(text))
        desktop->setText(QString::fromStdWString(text));
    else
        desktop->clear();
    // Records what Qt reports back, not the text given, so the next comparison in takeDesktopText
    // matches Qt's own form of the text.
    clipboard().desktopText = desktop->text();
}

bool checkOpen() {
    if (!clipboard().open)
        SetLastError(ERROR_ACCESS_DENIED);
    return clipboard().open;
}

} // namespace

BOOL OpenClipboard(HWND newOwner) {
    Clipboard& c = clipboard();
    if (c.open) {
        // Opening again from the same window succeeds, as on Windows.
        if (c.opener == newOwner)
            return TRUE;
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The desktop text is taken only at opening, so it cannot change while the clipboard is open.
    takeDesktopText();
    c.open = true;
    c.opener = newOwner;
    c.changed = false;
    return TRUE;
}

BOOL CloseClipboard() {
    if (!checkOpen())
        return FALSE;
    Clipboard& c = clipboard();
    c.open = false;
    c.opener = nullptr;
    if (c.changed)
        giveDesktopText();
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!checkOpen())
        return FALSE;
    freeFormats();
    clipboard().owner = clipboard().opener;
    clipboard().changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    if (!checkOpen())
        return nullptr;
    // Rendering on request (a null block) is not offered; a block must be
    // one of GlobalAlloc's.
    if (!data || !GlobalLock(data)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GlobalUnlock(data);
    Clipboard& c = clipboard();
    // Setting the very block already stored must not free it.
    if (HGLOBAL old = stored(format); old && old != data)
        GlobalFree(old);
    c.formats[format] = data;
    // The format is now set directly, no longer a converted copy.
    c.converted.erase(format);
    // A text set in one form replaces a converted copy in the other.
    const UINT other = format == CF_TEXT ? CF_UNICODETEXT : format == CF_UNICODETEXT ? CF_TEXT : 0;
    // Only a converted copy of the other text form is dropped; one the program set itself is kept.
    if (other && c.converted.erase(other)) {
        GlobalFree(c.formats[other]);
        c.formats.erase(other);
    }
    c.changed = true;
    return data;
}

HANDLE GetClipboardData(UINT format) {
    if (!checkOpen())
        return nullptr;
    if (HGLOBAL block = stored(format))
        return block;
    std::wstring text;
    // Only the two text formats can be made by conversion.
    if ((format != CF_TEXT && format != CF_UNICODETEXT) || !currentText(text))
        return nullptr;
    HGLOBAL block = format == CF_TEXT ? ansiBlock(platform::wideTo1252(text)) : unicodeBlock(text);
    // The made copy is cached, so repeated calls return the same block, and freed with the other
    // formats.
    clipboard().formats[format] = block;
    clipboard().converted.insert(format);
    return block;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    // While open, the content stays as it was at opening; when closed, the desktop text is checked
    // first.
    if (!clipboard().open)
        takeDesktopText();
    if (stored(format))
        return TRUE;
    const bool text = stored(CF_TEXT) || stored(CF_UNICODETEXT);
    return (format == CF_TEXT || format == CF_UNICODETEXT) && text ? TRUE : FALSE;
}

HWND GetClipboardOwner() {
    // A destroyed owner window reads as no owner.
    return IsWindow(clipboard().owner) ? clipboard().owner : nullptr;
}

namespace platform {

bool setClipboardText(const std::wstring& text) {
    // Opened with no window, so EmptyClipboard leaves no owner.
    if (!OpenClipboard(nullptr))
        return false;
    EmptyClipboard();
    HGLOBAL block = unicodeBlock(text);
    // A block the clipboard refused is still the caller's to free.
    if (block && !SetClipboardData(CF_UNICODETEXT, block))
        GlobalFree(block);
    CloseClipboard();
    return block != nullptr;
}

// E.g. caption "T", text "Hi", buttons "&OK" and "Cancel" give the dash line, "T", the dash line,
// "Hi", the dash line, "OK   Cancel   " and the dash line, each followed by CRLF.
std::wstring messageBoxClipboardText(const std::wstring& caption, const std::optional<std::wstring>& text,
                                     const std::vector<std::wstring>& buttons) {
    const std::wstring dashes = L"---------------------------\r\n";
    std::wstring out = dashes + caption + L"\r\n" + dashes;
    if (text)
        out += *text + L"\r\n" + dashes;
    for (std::wstring button : buttons) {
        button.erase(std::remove(button.begin(), button.end(), L'&'), button.end());
        out += button + L"   ";
    }
    return out + L"\r\n" + dashes;
}

} // namespace platform
