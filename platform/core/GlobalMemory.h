#pragma once
// Global memory blocks, as the clipboard and the bitmap helpers exchange
// them. A fixed block's handle is its address; a moveable block's handle is
// a key that GlobalLock turns into the address. Every function checks its
// handle, so a freed or foreign handle fails with ERROR_INVALID_HANDLE
// instead of touching memory.

#include "WinKernelConstants.h"
#include "WinTypes.h"

// The contents are always zeroed, GMEM_ZEROINIT or not.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Returns the block's address and counts the lock (moveable blocks).
LPVOID GlobalLock(HGLOBAL block);
// TRUE while the block stays locked; FALSE with ERROR_SUCCESS when the
// last lock went (or the block was fixed), FALSE with ERROR_NOT_LOCKED
// when it was not locked.
BOOL GlobalUnlock(HGLOBAL block);
// Resizes the block, keeping its contents (bytes added are zeroed). A
// moveable block keeps its handle; a fixed block moves only when
// GMEM_MOVEABLE allows it, and its handle is then its new address. Null
// for a handle that names no block or when there is no memory; the block
// is then as it was.
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
// Returns null on success, the handle itself when it names no block.
HGLOBAL GlobalFree(HGLOBAL block);
// The size asked for at allocation; 0 for an unknown handle.
SIZE_T GlobalSize(HGLOBAL block);
