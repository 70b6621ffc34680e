#pragma once
// One handle model for the kernel objects of the layer (files, mappings,
// events, processes): a HANDLE is a key into a table of shared objects, so a
// stale or closed handle is recognised and answered with
// ERROR_INVALID_HANDLE instead of touching freed memory. Handle values are
// never reused within a run.

#include "LastError.h"
#include "WinKernel.h"

#include <memory>

namespace platform {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // WaitForSingleObject on this object; objects that cannot be waited on
    // fail with ERROR_INVALID_HANDLE as on Windows.
    virtual DWORD wait(DWORD milliseconds);
};

HANDLE registerHandle(std::shared_ptr<KernelObject> object);

// The object behind a handle, or null with the last error set to
// ERROR_INVALID_HANDLE (also when it is of another kind).
std::shared_ptr<KernelObject> lookupHandle(HANDLE handle);

template <typename T>
std::shared_ptr<T> lookupHandleAs(HANDLE handle) {
    auto object = std::dynamic_pointer_cast<T>(lookupHandle(handle));
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

} // namespace platform

BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
