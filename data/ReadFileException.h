#pragma once
// Loader failure: a slice or volume file that cannot be read.

#include <exception>
#include <string>

class ReadFileException : public std::exception {
public:
    explicit ReadFileException(std::wstring fileName);
    ReadFileException(const ReadFileException&) = default;
    ReadFileException& operator=(const ReadFileException&) = default;
    ~ReadFileException() override;

    // UTF-8; owned by this object, valid as long as it lives.
    const char* what() const noexcept override;
    const std::wstring& getFileName() const { return fileName; }

private:
    std::wstring fileName;
    std::string text;
};
