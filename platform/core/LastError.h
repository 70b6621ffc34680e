#pragma once
// The calling thread's last error code, as Windows keeps it, and the
// translation of POSIX errno values into it.

#include "WinErrors.h"
#include "WinTypes.h"

DWORD GetLastError();
void SetLastError(DWORD error);

namespace platform {

// The Windows code that matches an errno value (ERROR_GEN_FAILURE for the
// ones without a counterpart).
DWORD winErrorFromErrno(int error);

// Sets the last error from errno (or from the given value) and returns
// FALSE, so that failure paths read `return failWithErrno();`.
BOOL failWithErrno();
BOOL failWithErrno(int error);
BOOL failWith(DWORD error);

} // namespace platform
