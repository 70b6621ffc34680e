#pragma once
// Loader failure: a TIFF slice whose header cannot be read.

#include <exception>
#include <string>

class ReadTiffInfoException : public std::exception {
public:
    explicit ReadTiffInfoException(std::wstring fileName);
    ReadTiffInfoException(const ReadTiffInfoException&) = default;
    ReadTiffInfoException& operator=(const ReadTiffInfoException&) = default;
    ~ReadTiffInfoException() override;

    // UTF-8; owned by this object, valid as long as it lives.
    const char* what() const noexcept override;
    const std::wstring& getFileName() const { return fileName; }

private:
    std::wstring fileName;
    std::string text;
};
