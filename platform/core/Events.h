#pragma once
// Event objects: manual-reset events stay signalled until ResetEvent, an
// auto-reset event releases one wait and falls back to unsignalled. Closed by
// CloseHandle, waited on with WaitForSingleObject (KernelObjects.h).

#include "KernelObjects.h"

// Names are not supported: no caller shares an event between processes.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                    LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
