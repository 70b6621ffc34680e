/*
 * Checks that the registry store survives a restart through its settings file, and how loading and
 * saving behave when that file is damaged, oversized, unwritable or on a full disk. Each test
 * builds a FreshRegistry, changes keys through the Win32-style calls, then calls restart so later
 * calls see only what the file held. store writes a Stored value with text sized at two bytes a
 * character, as Windows counts it. expectStored reads the value back in two calls: first its type
 * and size, then its data.
 */
#include "Registry.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using dravo::test::FreshRegistry;

namespace {

// ASSERT cannot be used in a function that returns a value, so a failed create is only recorded
// and the caller gets a null key.
HKEY createKey(const wchar_t* path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
}

struct Stored {
    std::wstring name;
    DWORD type;
    std::vector<BYTE> bytes;
    std::wstring text;
};

void store(HKEY key, const Stored& value) {
    const bool text = value.type == REG_SZ || value.type == REG_EXPAND_SZ || value.type == REG_MULTI_SZ;
    const BYTE* data = text ? reinterpret_cast<const BYTE*>(value.text.data()) : value.bytes.data();
    // Text is sized at two bytes a character whatever sizeof(wchar_t) is, and no terminator is
    // added: the 14-character default value gives 28, and an empty text gives 0.
    const auto size = static_cast<DWORD>(text ? value.text.size() * 2 : value.bytes.size());
    ASSERT_EQ(RegSetValueExW(key, value.name.c_str(), 0, value.type, data, size), ERROR_SUCCESS);
}

void expectStored(HKEY key, const Stored& value) {
    SCOPED_TRACE(testing::Message() << "value \"" << value.name << "\"");
    DWORD type = 0, size = 0;
    ASSERT_EQ(RegQueryValueExW(key, value.name.c_str(), nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, value.type);
    if (type == REG_SZ || type == REG_MULTI_SZ) {
        // size / 2 is the character count, so 22 gives 11 for the awkward text. capacity offers
        // the real bytes those characters take.
        std::wstring text(size / 2, L'?');
        DWORD capacity = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        ASSERT_EQ(RegQueryValueExW(key, value.name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()),
                                   &capacity),
                  ERROR_SUCCESS);
        EXPECT_TRUE(text == value.text);
    } else {
        std::vector<BYTE> bytes(size);
        ASSERT_EQ(RegQueryValueExW(key, value.name.c_str(), nullptr, nullptr, bytes.data(), &size), ERROR_SUCCESS);
        EXPECT_TRUE(bytes == value.bytes);
    }
}

std::vector<BYTE> bigBlob() {
    // 3 << 20 is 3,145,728 bytes. The i >> 11 term shifts the pattern every 2048 bytes: at i =
    // 2048, i * 7 = 14336 is a multiple of 256, so the byte is 1.
    std::vector<BYTE> bytes(3 << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<BYTE>(i * 7 + (i >> 11));
    return bytes;
}

} // namespace

TEST(RegistryFile, EverythingSurvivesARestart) {
    FreshRegistry registry;
    // Characters a line-based file must escape or encode: a quote, a backslash, a newline, a tab,
    // a control character, a non-ASCII letter, a code point above U+FFFF, a lone surrogate and a
    // NUL kept inside the string.
    const std::wstring awkward{L'q', L'"', L'\\', L'\n', L'\t', 0x7F, L'\u00e9', 0x1F600, 0xD800, L'e', L'\0'};
    // The empty name is the default value, and the list keeps its embedded NULs. 0xFFFFFFFFu is
    // the largest DWORD, which shows that any type number round-trips.
    const std::vector<Stored> values = {
        {L"Number", REG_DWORD, {0x78, 0x56, 0x34, 0x12}, {}},
        {L"", REG_SZ, {}, std::wstring(L"default value", 14)},
        {L"Awkward \"name\"\\ with\nbreak", REG_SZ, {}, awkward},
        {L"Empty text", REG_SZ, {}, {}},
        {L"List", REG_MULTI_SZ, {}, std::wstring(L"a\0bc\0\0", 6)},
        {L"Nothing", REG_NONE, {}, {}},
        {L"Odd type", 0xFFFFFFFFu, {1, 2, 3}, {}},
        {L"Blob", REG_BINARY, bigBlob(), {}},
    };
    HKEY key = createKey(L"Software\\Veldran\\Dravo\\Lighting\\Material");
    for (const auto& v : values)
        store(key, v);
    // A key with no values must still be saved and come back.
    RegCloseKey(createKey(L"Software\\Veldran\\Dravo\\Empty section"));
    RegCloseKey(key);

    // Restart drops the in-memory store and every handle, so everything after this comes only from
    // the file.
    registry.restart();
    key = nullptr;
    // Opened in lower case: names still match ignoring case after a reload.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"software\\veldran\\dravo\\lighting\\material", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    for (const auto& v : values)
        expectStored(key, v);
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Veldran\\Dravo\\Empty section", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);

    // Saved atomically: no temporary file is left beside the store.
    for (const auto& entry : fs::directory_iterator(registry.dir()))
        EXPECT_EQ(entry.path().filename(), "registry");
}

TEST(RegistryFile, DamagedFilesAreMovedAsideAndTheStoreStartsEmpty) {
    // A sound file has a header with version 1, a key line of quoted path segments, a value line
    // of name, type and hex data, and an end line. Each case below breaks one of these rules.
    const std::string good = "dravo-registry 1\nK \"Software\" \"Veldran\"\nV \"A\" 4 x01000000\nend\n";
    struct Case {
        const char* what;
        std::string contents;
    } const cases[] = {
        {"binary junk", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\xFF\xFE", 12)},
        {"empty file", ""},
        {"truncated", good.substr(0, good.size() - 5)},
        {"no end line", "dravo-registry 1\nK \"Software\"\n"},
        {"other version", "dravo-registry 2\nend\n"},
        {"bad hex", "dravo-registry 1\nK \"Software\"\nV \"A\" 3 x0g\nend\n"},
        {"odd hex", "dravo-registry 1\nK \"Software\"\nV \"A\" 3 x012\nend\n"},
        {"text where bytes belong", "dravo-registry 1\nK \"Software\"\nV \"A\" 4 \"1\"\nend\n"},
        {"type out of range", "dravo-registry 1\nK \"Software\"\nV \"A\" 4294967296 x\nend\n"},
        {"unterminated quote", "dravo-registry 1\nK \"Software\nend\n"},
        {"bad escape", "dravo-registry 1\nK \"Soft\\qware\"\nend\n"},
        {"huge escape", "dravo-registry 1\nK \"\\u{123456789}\"\nend\n"},
        {"value before any key", "dravo-registry 1\nV \"A\" 4 x01000000\nend\n"},
        {"duplicate value", "dravo-registry 1\nK\nV \"a\" 3 x\nV \"A\" 3 x\nend\n"},
        {"data after the end", good + "K \"Software\"\n"},
    };
    // Each case gets its own fresh store, so one moved-aside file cannot affect the next. For
    // example, truncated drops the last five characters: the value line's newline and the whole
    // end line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshRegistry registry;
        dravo::test::writeFile(registry.file(), c.contents);
        registry.restart();

        // Capture starts after restart, so the test expects the file to be read, and its warning
        // printed, on the first registry call.
        testing::internal::CaptureStderr();
        HKEY key = nullptr;
        // Nothing from a damaged file is kept, not even lines read before the fault, yet the
        // built-in Software key is still there.
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Veldran", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_SUCCESS);
        RegCloseKey(key);
        const std::string warning = testing::internal::GetCapturedStderr();

        EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
        EXPECT_THAT(warning, testing::HasSubstr("damaged"));
        EXPECT_FALSE(fs::exists(registry.file()));
        EXPECT_EQ(dravo::test::readFile(registry.dir() / "registry.damaged"), c.contents);

        // The program goes on, and its next change writes a sound file.
        key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Veldran", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        // A second restart must find the new key, so the file written after the damage loads
        // cleanly.
        registry.restart();
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Veldran", 0, KEY_READ, &key), ERROR_SUCCESS);
        RegCloseKey(key);
    }
}

TEST(RegistryFile, AFileOfAbsurdSizeIsNotRead) {
    FreshRegistry registry;
    dravo::test::writeFile(registry.file(), "dravo-registry 1\n");
    // One byte over 2^30, 1,073,741,825 bytes in all, is enough for the file to be treated as
    // damaged and moved aside.
    fs::resize_file(registry.file(), (std::uintmax_t{1} << 30) + 1); // sparse: costs no disk
    registry.restart();
    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("damaged"));
    EXPECT_TRUE(fs::exists(registry.dir() / "registry.damaged"));
}

TEST(RegistryFile, ChangesStayInMemoryWhenTheFileCannotBeWritten) {
    FreshRegistry registry;
    // A file where the settings folder should be makes every save fail.
    dravo::test::writeFile(registry.dir() / "not a folder", "");
    // The folder is taken from the environment on restart, so restart must follow setenv for the
    // store to use the unusable path.
    setenv("DRAVO_CONFIG_DIR", (registry.dir() / "not a folder" / "config").c_str(), 1);
    registry.restart();
    testing::internal::CaptureStderr();
    HKEY key = createKey(L"Software\\Veldran");
    const DWORD one = 1;
    EXPECT_EQ(RegSetValueExW(key, L"A", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    const std::string warning = testing::internal::GetCapturedStderr();
    // createKey and RegSetValueExW are two changes, and each tries to save, yet only one warning
    // line may appear.
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << "one warning, not one per change";
    DWORD size = 0;
    // The value is still held in memory and is found by a name spelled in another case.
    EXPECT_EQ(RegQueryValueExW(key, L"a", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(key);
}

// On a full disk the settings file stays as it was and the warning names the
// cause; a settings file the user made readable by others stays so.
TEST(RegistryFile, AFullDiskKeepsTheFileAndSaysWhy) {
    FreshRegistry registry;
    dravo::test::FullDisk disk;
    setenv("DRAVO_CONFIG_DIR", disk.path().c_str(), 1);
    registry.restart();
    HKEY key = createKey(L"Software\\Veldran");
    store(key, {L"Old", REG_BINARY, std::vector<BYTE>(2000, 7), {}});
    const fs::path file = disk / "registry";
    // A newly written file is readable and writable by its owner only.
    EXPECT_EQ(dravo::test::fileMode(file), 0600u);
    fs::permissions(file, fs::perms(0644));
    // The save after the mode is widened to 0644 must keep that mode.
    store(key, {L"Older", REG_BINARY, std::vector<BYTE>(20, 7), {}});
    EXPECT_EQ(dravo::test::fileMode(file), 0644u);
    RegCloseKey(key);
    const std::string before = dravo::test::readFile(file);
    ASSERT_FALSE(before.empty());

    disk.fill();
    registry.restart();
    testing::internal::CaptureStderr();
    key = createKey(L"Software\\Veldran");
    // The 3 MiB blob cannot fit on the filled disk. The warning must give the system's
    // out-of-space message, the old file must stay byte for byte with its mode, and nothing but
    // the filler may be left beside it.
    store(key, {L"New", REG_BINARY, bigBlob(), {}});
    RegCloseKey(key);
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_THAT(warning, testing::HasSubstr("No space left on device"));
    EXPECT_EQ(dravo::test::readFile(file), before);
    EXPECT_EQ(dravo::test::fileMode(file), 0644u);
    for (const auto& entry : fs::directory_iterator(disk.path()))
        EXPECT_TRUE(entry.path() == file || entry.path().filename() == "filler") << entry.path();
}
