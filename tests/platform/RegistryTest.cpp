/*
 * Exercises the registry store through its Win32-style calls: creating and finding keys while
 * ignoring case, reporting value sizes and handling short buffers, deleting, checking handle
 * validity and access rights, the read-only HKEY_LOCAL_MACHINE, path rules, and where the settings
 * file lives. setText and queryText follow the Windows convention that a text size counts two
 * bytes a character, terminator included, while real buffers need sizeof(wchar_t) bytes per
 * character. A handle stays valid only until it is closed or the store restarts.
 */
#include "Registry.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using dravo::test::FreshRegistry;

namespace {

// disposition, when given, reports whether the key was created or already existed.
HKEY create(HKEY parent, const wchar_t* path, REGSAM access = KEY_ALL_ACCESS, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                              disposition),
              ERROR_SUCCESS);
    return key;
}

LSTATUS open(HKEY parent, const wchar_t* path, HKEY& key, REGSAM access = KEY_READ) {
    return RegOpenKeyExW(parent, path, 0, access, &key);
}

// (size + 1) * 2 counts the terminator at two bytes a character, so abc gives 8.
LSTATUS setText(HKEY key, const wchar_t* name, const std::wstring& text) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * 2));
}

LSTATUS setBytes(HKEY key, const wchar_t* name, DWORD type, const std::vector<BYTE>& bytes) {
    return RegSetValueExW(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
}

std::wstring queryText(HKEY key, const wchar_t* name) {
    DWORD size = 0;
    // A missing value returns a marker text instead of failing the test.
    if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return L"<missing>";
    // size / 2 is the character count including the terminator, so the result ends in a NUL, which
    // is why callers compare against a four-character std::wstring for abc.
    std::wstring text(size / 2, L'?');
    DWORD capacity = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &capacity),
              ERROR_SUCCESS);
    // After a successful read, the size written back is again the Windows count, not the real
    // bytes copied.
    EXPECT_EQ(capacity, size);
    return text;
}

} // namespace

TEST(Registry, SoftwareExistsFromTheStartAndCannotBeDeleted) {
    FreshRegistry registry;
    HKEY key = nullptr;
    ASSERT_EQ(open(HKEY_CURRENT_USER, L"Software", key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // Deletion is refused even when the name is spelled in another case, since the name still
    // matches.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"SOFTWARE"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(open(HKEY_CURRENT_USER, L"Software\\Veldran", key), ERROR_FILE_NOT_FOUND);
    // A failed open leaves the out handle null.
    EXPECT_EQ(key, nullptr);
    // Nothing was changed, so nothing was written.
    EXPECT_FALSE(fs::exists(registry.file()));
}

TEST(Registry, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    FreshRegistry registry;
    DWORD disposition = 0;
    // ASCII and non-ASCII letters must both match ignoring case, and a trailing backslash is
    // accepted, so the second call opens the same key.
    HKEY first = create(HKEY_CURRENT_USER, L"Software\\VelDran\\Dravo\\Ärger", KEY_ALL_ACCESS, &disposition);
    EXPECT_EQ(disposition, DWORD{REG_CREATED_NEW_KEY});
    HKEY second = create(HKEY_CURRENT_USER, L"software\\VELDRAN\\dravo\\äRGER\\", KEY_ALL_ACCESS, &disposition);
    EXPECT_EQ(disposition, DWORD{REG_OPENED_EXISTING_KEY});

    ASSERT_EQ(setText(first, L"LastFolder", L"one"), ERROR_SUCCESS);
    ASSERT_EQ(setText(second, L"LASTFOLDER", L"two"), ERROR_SUCCESS);
    // The second write replaced the first one under any spelling, and the text comes back with its
    // terminator.
    EXPECT_EQ(queryText(first, L"lastfolder"), std::wstring(L"two", 4));
    RegCloseKey(first);
    RegCloseKey(second);

    const std::string file = dravo::test::readFile(registry.file());
    // The file keeps the first spelling of each path segment and value name, quoted, and never a
    // later one.
    EXPECT_THAT(file, testing::HasSubstr("\"VelDran\" \"Dravo\" \"\xC3\x84rger\""));
    EXPECT_THAT(file, testing::HasSubstr("\"LastFolder\""));
    EXPECT_THAT(file, testing::Not(testing::HasSubstr("LASTFOLDER")));
}

TEST(Registry, SizeQueriesAndTooSmallBuffers) {
    FreshRegistry registry;
    HKEY key = create(HKEY_CURRENT_USER, L"Software\\Veldran\\Dravo\\Sizes");
    const DWORD number = 0x01020304;
    ASSERT_EQ(RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
              ERROR_SUCCESS);
    ASSERT_EQ(setText(key, L"Text", L"abc"), ERROR_SUCCESS);
    ASSERT_EQ(setBytes(key, L"Empty", REG_BINARY, {}), ERROR_SUCCESS);
    ASSERT_EQ(setText(key, L"One", L"a"), ERROR_SUCCESS);

    struct Case {
        const wchar_t* name;
        DWORD type;
        DWORD reported;  // Windows' number: text counts two bytes a character
        DWORD capacity;  // real bytes offered
        LSTATUS status;
    } const cases[] = {
        {L"Number", REG_DWORD, 4, 4, ERROR_SUCCESS},
        {L"Number", REG_DWORD, 4, 3, ERROR_MORE_DATA},
        {L"Text", REG_SZ, 8, 4 * sizeof(wchar_t), ERROR_SUCCESS},
        {L"Text", REG_SZ, 8, 8, ERROR_MORE_DATA},  // the reported size is not enough for wide characters
        {L"Empty", REG_BINARY, 0, 0, ERROR_SUCCESS},
        // A text never fits a number's four bytes: even "a" needs two wide characters.
        {L"One", REG_SZ, 4, 4, ERROR_MORE_DATA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " into " << c.capacity << " bytes");
        // Seeded with other values so the test sees that the size query overwrites both outputs.
        DWORD type = 99, size = 12345;
        EXPECT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(size, c.reported);

        // One guard byte past the offered capacity shows that nothing is written beyond it.
        std::vector<BYTE> buffer(c.capacity + 1, 0xAB);
        size = c.capacity;
        EXPECT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, buffer.data(), &size), c.status);
        // Even on ERROR_MORE_DATA, the needed size comes back in the Windows count.
        EXPECT_EQ(size, c.reported);
        EXPECT_EQ(buffer.back(), 0xAB) << "wrote past the buffer";
        if (c.status == ERROR_MORE_DATA) {
            EXPECT_EQ(buffer.front(), 0xAB) << "a failed read must leave the buffer alone";
        }
    }
    // The failed reads left the stored text unchanged.
    EXPECT_EQ(queryText(key, L"Text"), std::wstring(L"abc", 4));

    DWORD size = 4;
    EXPECT_EQ(RegQueryValueExW(key, L"Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    BYTE byte = 0;
    // A data buffer without a size pointer is refused before anything is read.
    EXPECT_EQ(RegQueryValueExW(key, L"Number", nullptr, nullptr, &byte, nullptr), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST(Registry, DeletingKeysAndValues) {
    FreshRegistry registry;
    HKEY app = create(HKEY_CURRENT_USER, L"Software\\Veldran\\Dravo");
    HKEY material = create(app, L"Lighting\\Material");
    ASSERT_EQ(setText(material, L"Shininess", L"20"), ERROR_SUCCESS);

    // A key that still has a subkey cannot be deleted.
    EXPECT_EQ(RegDeleteKeyW(app, L"Lighting"), ERROR_ACCESS_DENIED);  // still has a subkey
    EXPECT_EQ(RegDeleteKeyW(app, L"Nothing"), ERROR_FILE_NOT_FOUND);
    // Value deletion ignores case, so the differently spelled second delete finds nothing.
    EXPECT_EQ(RegDeleteValueW(material, L"shininess"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(material, L"Shininess"), ERROR_FILE_NOT_FOUND);
    // A multi-level path deletes only its last segment; after that, Lighting is empty and can be
    // deleted.
    EXPECT_EQ(RegDeleteKeyW(app, L"lighting\\material"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(app, L"Lighting"), ERROR_SUCCESS);

    // The handle outlives its key, harmlessly.
    EXPECT_EQ(setText(material, L"Shininess", L"20"), ERROR_KEY_DELETED);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(material, L"Shininess", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    // Closing a handle whose key was deleted still succeeds.
    EXPECT_EQ(RegCloseKey(material), ERROR_SUCCESS);
    HKEY key = nullptr;
    EXPECT_EQ(open(app, L"Lighting", key), ERROR_FILE_NOT_FOUND);
    RegCloseKey(app);
}

TEST(Registry, StaleAndForeignHandlesAreRefused) {
    FreshRegistry registry;
    HKEY key = create(HKEY_CURRENT_USER, L"Software\\Veldran");
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    const auto bogus = reinterpret_cast<HKEY>(std::uintptr_t{0xDEAD});
    // A closed handle, an invented value and null must all be refused by every call, including a
    // second close.
    for (HKEY stale : {key, bogus, static_cast<HKEY>(nullptr)}) {
        HKEY sub = nullptr;
        DWORD size = 0;
        EXPECT_EQ(RegCloseKey(stale), ERROR_INVALID_HANDLE);
        EXPECT_EQ(open(stale, L"", sub), ERROR_INVALID_HANDLE);
        EXPECT_EQ(setText(stale, L"x", L"y"), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegQueryValueExW(stale, L"x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegDeleteValueW(stale, L"x"), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegDeleteKeyW(stale, L"x"), ERROR_INVALID_HANDLE);
    }
    // A restart drops every handle: none of them may point into the new store.
    HKEY live = create(HKEY_CURRENT_USER, L"Software\\Veldran");
    // live is still open when the store restarts, yet afterwards it is refused.
    registry.restart();
    EXPECT_EQ(setText(live, L"x", L"y"), ERROR_INVALID_HANDLE);
}

TEST(Registry, AccessRightsOfHandles) {
    FreshRegistry registry;
    HKEY writable = create(HKEY_CURRENT_USER, L"Software\\Veldran");
    HKEY readOnly = nullptr;
    // KEY_WOW64_32KEY is accepted alongside KEY_READ and grants no right to write.
    ASSERT_EQ(open(HKEY_CURRENT_USER, L"Software\\Veldran", readOnly, KEY_READ | KEY_WOW64_32KEY), ERROR_SUCCESS);
    EXPECT_EQ(setText(readOnly, L"x", L"y"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueW(readOnly, L"x"), ERROR_ACCESS_DENIED);
    HKEY sub = nullptr;
    // Creating a two-level path through a read-only handle is refused before even the first level
    // exists, as the next line checks.
    EXPECT_EQ(RegCreateKeyExW(readOnly, L"New\\Deeper", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(open(writable, L"New", sub), ERROR_FILE_NOT_FOUND) << "a refused create must create nothing";

    // A handle with only KEY_SET_VALUE may write values but not query them.
    HKEY writeOnly = create(writable, L"W", KEY_SET_VALUE);
    DWORD size = 0;
    EXPECT_EQ(setText(writeOnly, L"x", L"y"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(writeOnly, L"x", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    for (HKEY k : {writable, readOnly, writeOnly})
        RegCloseKey(k);
}

TEST(Registry, LocalMachineIsEmptyAndReadOnly) {
    FreshRegistry registry;
    HKEY key = nullptr;
    // Unlike HKEY_CURRENT_USER, this root starts without a Software key.
    EXPECT_EQ(open(HKEY_LOCAL_MACHINE, L"Software", key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(setText(HKEY_LOCAL_MACHINE, L"x", L"y"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software"), ERROR_ACCESS_DENIED);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(HKEY_LOCAL_MACHINE, L"x", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // Closing a predefined root reports success.
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST(Registry, BadPathsAreRefused) {
    FreshRegistry registry;
    HKEY key = nullptr;
    // A leading backslash or an empty segment makes a bad path, while a trailing backslash is
    // allowed, as the case test shows.
    EXPECT_EQ(open(HKEY_CURRENT_USER, L"\\Software", key), ERROR_BAD_PATHNAME);
    EXPECT_EQ(open(HKEY_CURRENT_USER, L"Software\\\\Veldran", key), ERROR_BAD_PATHNAME);
    // A null subkey name or a null out pointer is a parameter error rather than a path error.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, nullptr, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
}

TEST(Registry, TheFileLivesWhereTheEnvironmentSays) {
    struct Case {
        const char* config;
        const char* xdg;
        const char* home;
        const char* file;
    } const cases[] = {
        {"/c", "/x", "/h", "/c/registry"},
        {"", "/x", "/h", "/x/dravo/registry"},
        {nullptr, nullptr, "/h", "/h/.config/dravo/registry"},
    };
    // Keeps unset apart from empty so the environment can be put back exactly.
    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::pair<const char*, std::optional<std::string>> previous[] = {
        {"DRAVO_CONFIG_DIR", saved("DRAVO_CONFIG_DIR")},
        {"XDG_CONFIG_HOME", saved("XDG_CONFIG_HOME")},
        {"HOME", saved("HOME")}};
    const auto put = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    // Precedence is DRAVO_CONFIG_DIR itself, then a subfolder of XDG_CONFIG_HOME, then one under
    // HOME/.config. An empty DRAVO_CONFIG_DIR counts as unset, as the second case shows.
    for (const auto& c : cases) {
        put("DRAVO_CONFIG_DIR", c.config);
        put("XDG_CONFIG_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(platform::registryFilePath(), fs::path(c.file));
    }
    // Restores each variable and unsets those that were not set before.
    for (const auto& [name, value] : previous)
        put(name, value ? value->c_str() : nullptr);
}
