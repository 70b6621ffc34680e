#pragma once
// Loader failure: the slice memory manager could not create its temporary storage.

#include <exception>
#include <string>

class MemMngrAllocException : public std::exception {
public:
    MemMngrAllocException() = default;
    MemMngrAllocException(const MemMngrAllocException&) = default;
    MemMngrAllocException& operator=(const MemMngrAllocException&) = default;
    ~MemMngrAllocException() override;

    const char* what() const noexcept override;
};
