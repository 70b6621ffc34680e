#pragma once
// Loader failure: the slice-file manager could not set up its slots or its memory.

#include <exception>
#include <string>

class FileMngrAllocException : public std::exception {
public:
    FileMngrAllocException() = default;
    FileMngrAllocException(const FileMngrAllocException&) = default;
    FileMngrAllocException& operator=(const FileMngrAllocException&) = default;
    ~FileMngrAllocException() override;

    const char* what() const noexcept override;
};
