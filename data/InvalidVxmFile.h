#pragma once
// Loader failure: a VXM file that is not valid.

#include <exception>
#include <string>

class InvalidVxmFile : public std::exception {
public:
    explicit InvalidVxmFile(std::wstring fileName);
    InvalidVxmFile(const InvalidVxmFile&) = default;
    InvalidVxmFile& operator=(const InvalidVxmFile&) = default;
    ~InvalidVxmFile() override;

    // UTF-8; owned by this object, valid as long as it lives.
    const char* what() const noexcept override;
    const std::wstring& getFileName() const { return fileName; }

private:
    std::wstring fileName;
    std::string text;
};
