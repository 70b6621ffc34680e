#pragma once
// For readers that take a path: the fuzzer's bytes go through one temporary
// file per process, rewritten for every input. It lies in shared memory where
// the system has it: rewriting a file on disk costs milliseconds a time,
// which would slow the fuzzer down a hundredfold.

#include "CodePage.h"
#include "Files.h"
#include "TempFiles.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace dravo::fuzz {

class InputFile {
public:
    explicit InputFile(const wchar_t* prefix)
    {
        wchar_t name[MAX_PATH] = {};
        std::error_code error;
        const std::wstring folder =
            std::filesystem::is_directory("/dev/shm", error) ? L"/dev/shm/" : platform::systemTempFolder();
        GetTempFileNameW(folder.c_str(), prefix, 0, name);
        m_path = name;
    }
    ~InputFile() { DeleteFileW(m_path.c_str()); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::wstring& write(const std::uint8_t* data, std::size_t size)
    {
        std::ofstream out(platform::wideToUtf8(m_path), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return m_path;
    }

private:
    std::wstring m_path;
};

} // namespace dravo::fuzz
