#pragma once
// Loader failure: the volumes to load do not fit the graphics adapter's memory.

#include <cstdint>
#include <exception>

class InsufficientVideoMemoryException : public std::exception {
public:
    // nrVolumes: how many volumes the load asked for; partlyLoaded: non-zero
    // when some of them were loaded before memory ran out.
    InsufficientVideoMemoryException(std::int32_t nrVolumes, std::int32_t partlyLoaded);
    InsufficientVideoMemoryException(const InsufficientVideoMemoryException&) = default;
    InsufficientVideoMemoryException& operator=(const InsufficientVideoMemoryException&) = default;
    ~InsufficientVideoMemoryException() override;

    const char* what() const noexcept override;
    std::int32_t getNrVolumes() const { return nrVolumes; }
    std::int32_t getPartlyLoaded() const { return partlyLoaded; }

private:
    std::int32_t nrVolumes;
    std::int32_t partlyLoaded;
};
