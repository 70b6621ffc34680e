/*
 * Tests the registry helpers under the current-user hive: reads, writes and deletions of int,
 * string and binary values, addressed by application, section path and value name. Each test
 * starts from a FreshRegistry, and some call restart() between writing and reading. Reads before
 * any write return the caller's default and create no keys, while a write creates every key on its
 * path. Writing null text or data deletes the value, and a null name targets the whole section.
 * Reads copy at most the given capacity, and a null buffer asks for the size instead.
 */
#include "Registry.h"
#include "RegistryStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

using dravo::test::FreshRegistry;

namespace {

constexpr const wchar_t* kApp = L"Dravo";

// Reports whether the key opens for reading, and closes the handle it opened.
bool keyExists(const wchar_t* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// A buffer filled with a marker, so that the test sees what the read cleared.
template <std::size_t N>
std::array<wchar_t, N> markedBuffer() {
    // Filling with '#' makes any slot the read leaves untouched visible.
    std::array<wchar_t, N> buffer;
    buffer.fill(L'#');
    return buffer;
}

} // namespace

TEST(RegistryStore, ReadsBeforeAnyWriteGiveDefaultsAndCreateNothing) {
    FreshRegistry registry;
    auto buffer = markedBuffer<64>();
    BYTE bytes[12] = {};
    EXPECT_EQ(readRegistryInt(kApp, L"Scene", L"Quality", -7), -7);
    // The default text is copied, and its length of 4 characters, without the terminator, is
    // returned.
    EXPECT_EQ(readRegistryString(kApp, L"Scene", L"Ambient", L"-2.0", buffer.data(), 64), 4u);
    EXPECT_EQ(std::wstring(buffer.data()), L"-2.0");
    // The read also clears the unused tail of the buffer, down to the last slot.
    EXPECT_EQ(buffer[63], L'\0');
    EXPECT_EQ(readRegistryBinary(kApp, L"Scene", L"Colour", bytes, sizeof bytes), 0u);
    EXPECT_FALSE(registryValueExists(kApp, L"Scene", L"Quality"));
    // Reading created no key.
    EXPECT_FALSE(keyExists(L"Software\\Veldran"));
}

TEST(RegistryStore, FirstWriteCreatesTheKeysOnTheWay) {
    FreshRegistry registry;
    EXPECT_TRUE(writeRegistryInt(kApp, L"Lighting\\Material", L"Shininess", 20));
    EXPECT_TRUE(keyExists(L"Software\\Veldran\\Dravo\\Lighting\\Material"));
    // Registry key and value names ignore case, so the differently cased path still finds the
    // value.
    EXPECT_TRUE(registryValueExists(kApp, L"lighting\\MATERIAL", L"shininess"));
    EXPECT_EQ(readRegistryInt(kApp, L"Lighting\\Material", L"Shininess", 0), 20);
    EXPECT_TRUE(writeRegistryInt(kApp, L"Scene", L"Offset", -3));
    registry.restart();
    EXPECT_EQ(readRegistryInt(kApp, L"Scene", L"Offset", 0), -3);
}

TEST(RegistryStore, NullArgumentsFailWithoutWriting) {
    FreshRegistry registry;
    const BYTE data[4] = {1, 2, 3, 4};
    // A null application, section or name makes the write fail, and nothing is created.
    EXPECT_FALSE(writeRegistryInt(kApp, nullptr, L"A", 1));
    EXPECT_FALSE(writeRegistryInt(kApp, L"S", nullptr, 1));
    EXPECT_FALSE(writeRegistryInt(nullptr, L"S", L"A", 1));
    EXPECT_FALSE(writeRegistryString(kApp, nullptr, L"A", L"x"));
    EXPECT_FALSE(writeRegistryBinary(kApp, nullptr, L"A", data, 4));
    EXPECT_FALSE(keyExists(L"Software\\Veldran"));
    EXPECT_EQ(readRegistryInt(kApp, L"S", nullptr, 5), 5);
    EXPECT_EQ(readRegistryBinary(kApp, L"S", nullptr, nullptr, 0), 0u);
}

TEST(RegistryStore, TextReadsAreTerminatedAndClearTheBuffer) {
    FreshRegistry registry;
    ASSERT_TRUE(writeRegistryString(kApp, L"Dirs", L"Ten", L"0123456789"));
    ASSERT_TRUE(writeRegistryString(kApp, L"Dirs", L"Empty", L""));

    struct Case {
        const wchar_t* name;
        const wchar_t* defaultText;
        UINT capacity;
        UINT returned;
        const wchar_t* text;
    } const cases[] = {
        {L"Ten", L"dflt", 64, 10, L"0123456789"},
        {L"Ten", L"dflt", 11, 10, L"0123456789"},
        {L"Ten", L"dflt", 10, 9, L"012345678"},  // room kept for the terminator
        {L"Ten", L"dflt", 1, 0, L""},
        {L"Empty", L"dflt", 64, 0, L""},        // an empty text is a value, not a miss
        {L"Missing", L"-2.0", 64, 4, L"-2.0"},
        {L"Missing", L"-2.0", 3, 2, L"-2"},
        {L"Missing", L"", 64, 0, L""},
        {L"Missing", nullptr, 64, 0, L""},
        {nullptr, L"-2.0", 64, 4, L"-2.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.name ? c.name : L"(null)") << " capacity " << c.capacity);
        auto buffer = markedBuffer<65>();
        EXPECT_EQ(readRegistryString(kApp, L"Dirs", c.name, c.defaultText, buffer.data(), c.capacity), c.returned);
        EXPECT_EQ(std::wstring(buffer.data()), c.text);
        // Every slot from the end of the text up to capacity − 1 is zeroed, and the slot at the
        // capacity keeps its marker.
        for (UINT i = c.returned; i < c.capacity; ++i)
            ASSERT_EQ(buffer[i], L'\0') << "at " << i;
        EXPECT_EQ(buffer[c.capacity], L'#') << "wrote past the capacity";
    }

    // Without a buffer: the byte size a buffer needs, terminator included.
    EXPECT_EQ(readRegistryString(kApp, L"Dirs", L"Ten", L"dflt", nullptr, 0), 22u);
    EXPECT_EQ(readRegistryString(kApp, L"Dirs", L"Missing", L"-2.0", nullptr, 0), 10u);
    EXPECT_EQ(readRegistryString(kApp, L"Dirs", L"Missing", nullptr, nullptr, 0), 0u);
}

TEST(RegistryStore, ValuesAreReadWholeWhateverTheirSize) {
    FreshRegistry registry;
    // The last character is non-ASCII, so a truncated or narrowed read would show.
    std::wstring longText(100000, L'x');
    longText[99999] = L'\u00e9';
    ASSERT_TRUE(writeRegistryString(kApp, L"State", L"Long", longText.c_str()));
    std::vector<BYTE> blob(200000);
    for (std::size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<BYTE>(i % 251);
    ASSERT_TRUE(writeRegistryBinary(kApp, L"State", L"Blob", blob.data(), static_cast<UINT>(blob.size())));
    registry.restart();

    // The capacity of 100001 is one larger than the text, leaving room for the terminator.
    std::wstring text(100001, L'#');
    EXPECT_EQ(readRegistryString(kApp, L"State", L"Long", nullptr, text.data(), 100001), 100000u);
    EXPECT_EQ(text.substr(0, 100000), longText);
    std::vector<BYTE> back(blob.size() + 10);
    // Without a buffer, the full stored size of 200000 bytes is returned.
    EXPECT_EQ(readRegistryBinary(kApp, L"State", L"Blob", nullptr, 0), blob.size());
    // A larger buffer still returns the stored size, not its own capacity.
    EXPECT_EQ(readRegistryBinary(kApp, L"State", L"Blob", back.data(), static_cast<UINT>(back.size())), blob.size());
    EXPECT_TRUE(std::equal(blob.begin(), blob.end(), back.begin()));
}

TEST(RegistryStore, ByteReadsCopyAtMostTheCapacity) {
    FreshRegistry registry;
    const std::array<BYTE, 16> sixteen{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_TRUE(writeRegistryBinary(kApp, L"Light", L"Sixteen", sixteen.data(), 16));
    ASSERT_TRUE(writeRegistryBinary(kApp, L"Light", L"Eight", sixteen.data(), 8));
    for (const auto& [name, expected] : {std::pair{L"Sixteen", 12u}, std::pair{L"Eight", 8u}}) {
        std::array<BYTE, 13> buffer{};
        buffer.fill(0xEE);
        // The read copies min(capacity, stored size) bytes: 12 of the 16, and all 8 of the 8. Byte
        // 12 keeps its fill.
        EXPECT_EQ(readRegistryBinary(kApp, L"Light", name, buffer.data(), 12), expected);
        EXPECT_EQ(std::memcmp(buffer.data(), sixteen.data(), expected), 0);
        EXPECT_EQ(buffer[12], 0xEE);
    }
}

TEST(RegistryStore, TheStoredTypeIsNeverChecked) {
    FreshRegistry registry;
    const BYTE four[4] = {0x78, 0x56, 0x34, 0x12};
    const BYTE two[2] = {0x34, 0x12};
    ASSERT_TRUE(writeRegistryBinary(kApp, L"Mixed", L"Four", four, 4));
    ASSERT_TRUE(writeRegistryBinary(kApp, L"Mixed", L"Two", two, 2));
    ASSERT_TRUE(writeRegistryString(kApp, L"Mixed", L"Number", L"12345"));
    ASSERT_TRUE(writeRegistryString(kApp, L"Mixed", L"Letter", L"a"));
    ASSERT_TRUE(writeRegistryInt(kApp, L"Mixed", L"Int", 0x00420041));

    // Stored bytes are read as a little-endian int. Two bytes fill only the low half, giving
    // 0x1234.
    EXPECT_EQ(readRegistryInt(kApp, L"Mixed", L"Four", 0), 0x12345678);
    EXPECT_EQ(readRegistryInt(kApp, L"Mixed", L"Two", 0), 0x1234);
    EXPECT_EQ(readRegistryInt(kApp, L"Mixed", L"Number", -1), -1); // twelve bytes do not fit
    EXPECT_EQ(readRegistryInt(kApp, L"Mixed", L"Letter", -1), 0x61); // "a" and its terminator: four bytes

    BYTE bytes[8] = {};
    EXPECT_EQ(readRegistryBinary(kApp, L"Mixed", L"Letter", bytes, 8), 4u);
    EXPECT_EQ(std::memcmp(bytes, "a\0\0\0", 4), 0);
    wchar_t text[8];
    // The int's four bytes 41 00 42 00 read back as the wide text "AB".
    EXPECT_EQ(readRegistryString(kApp, L"Mixed", L"Int", L"", text, 8), 1u); // "AB" less its last unit
    EXPECT_EQ(std::wstring(text), L"A");
}

TEST(RegistryStore, NullTextOrDataDeletesTheValueAndNullNameTheSection) {
    FreshRegistry registry;
    const BYTE data[3] = {1, 2, 3};
    ASSERT_TRUE(writeRegistryString(kApp, L"View", L"Mode", L"3D"));
    ASSERT_TRUE(writeRegistryBinary(kApp, L"View", L"Pos", data, 3));
    EXPECT_TRUE(writeRegistryString(kApp, L"View", L"Mode", nullptr));
    EXPECT_FALSE(registryValueExists(kApp, L"View", L"Mode"));
    EXPECT_TRUE(writeRegistryBinary(kApp, L"View", L"Pos", nullptr, 3));
    EXPECT_FALSE(writeRegistryBinary(kApp, L"View", L"Pos", nullptr, 3)); // nothing left to delete
    wchar_t buffer[8];
    // A deleted value reads back as the default.
    EXPECT_EQ(readRegistryString(kApp, L"View", L"Mode", L"2D", buffer, 8), 2u);
    EXPECT_EQ(std::wstring(buffer), L"2D");

    ASSERT_TRUE(writeRegistryInt(kApp, L"Lighting\\Material", L"Shininess", 20));
    // A null name deletes the section, which fails while the section still has a subkey. Once
    // Material is deleted, with its data ignored, Lighting can go.
    EXPECT_FALSE(writeRegistryString(kApp, L"Lighting", nullptr, L"ignored")); // has a subkey
    EXPECT_TRUE(writeRegistryBinary(kApp, L"Lighting\\Material", nullptr, data, 3));
    EXPECT_TRUE(writeRegistryString(kApp, L"Lighting", nullptr, nullptr));
    EXPECT_FALSE(keyExists(L"Software\\Veldran\\Dravo\\Lighting"));
    // The deleted section's values read back as the default.
    EXPECT_EQ(readRegistryInt(kApp, L"Lighting\\Material", L"Shininess", 1), 1);
}
