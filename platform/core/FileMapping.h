#pragma once
// File mapping and virtual memory on mmap.
//
// A read/write mapping larger than its file grows the file with its space
// reserved on disk, so that a full disk makes CreateFileMappingW fail with
// ERROR_DISK_FULL instead of a later write through the view killing the
// program. A mapping without a file (INVALID_HANDLE_VALUE) lives in memory.
// Views start at multiples of the allocation granularity (65536); a mapping
// and its file stay alive while a view of them exists.

#include "KernelObjects.h"

#include <cstdint>

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCWSTR name);
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T numberOfBytesToMap);
// Starts writing the dirty pages of the range (any address inside a view;
// 0 bytes means to the end of the view) back to the file.
BOOL FlushViewOfFile(LPCVOID baseAddress, SIZE_T numberOfBytesToFlush);
BOOL UnmapViewOfFile(LPCVOID baseAddress);

void GetSystemInfo(LPSYSTEM_INFO systemInfo);

// Committed memory reads as zero. Only whole allocations are supported:
// an address of null to allocate, MEM_RELEASE with size 0 to free.
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect);
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);

namespace platform {

constexpr DWORD kAllocationGranularity = 65536;

} // namespace platform
