#pragma once
// Loader failure: a volume whose geometry differs from the channel set it joins.

#include <exception>
#include <string>

class InconsistentDataInfoException : public std::exception {
public:
    InconsistentDataInfoException() = default;
    InconsistentDataInfoException(const InconsistentDataInfoException&) = default;
    InconsistentDataInfoException& operator=(const InconsistentDataInfoException&) = default;
    ~InconsistentDataInfoException() override;

    const char* what() const noexcept override;
};
