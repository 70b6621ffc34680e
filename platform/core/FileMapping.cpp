/*
 * Provides file mappings, views and whole-allocation virtual memory on mmap. CreateFileMappingW
 * builds a MappingObject that owns a file descriptor. The descriptor is either a duplicate of a
 * file handle's descriptor, grown first if the mapping is larger than the file, or a memfd when no
 * file is given. MapViewOfFile maps that descriptor and records the view's base address in a
 * locked table. Each record holds a shared pointer to the mapping, so closing the mapping handle
 * does not invalidate its views. FlushViewOfFile and UnmapViewOfFile look views up in that table.
 * VirtualAlloc and VirtualFree keep their anonymous regions in a second table with its own mutex.
 */
#include "FileMapping.h"

#include "FileObject.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <map>
#include <mutex>

namespace {

using platform::failWith;
using platform::failWithErrno;

// Owns its descriptor and closes it on destruction. It cannot be copied, so the descriptor is
// closed only once. The size and writability are fixed when the object is built.
class MappingObject : public platform::KernelObject {
public:
    MappingObject(int fd, std::uint64_t size, bool writable) : m_fd(fd), m_size(size), m_writable(writable) {}
    ~MappingObject() override { ::close(m_fd); }
    MappingObject(const MappingObject&) = delete;
    MappingObject& operator=(const MappingObject&) = delete;

    int fd() const { return m_fd; }
    std::uint64_t size() const { return m_size; }
    bool writable() const { return m_writable; }

private:
    int m_fd;
    std::uint64_t m_size;
    bool m_writable;
};

// The length is what munmap is later given. The mapping pointer keeps the descriptor open for as
// long as the view exists.
struct Region {
    std::size_t size;
    std::shared_ptr<MappingObject> mapping; // null for VirtualAlloc memory
};

struct RegionTable {
    std::mutex mutex;
    std::map<std::uintptr_t, Region> regions;
};

// The table is allocated once and never destroyed, so it stays usable during static destruction.
RegionTable& views() {
    static auto* table = new RegionTable;
    return *table;
}

RegionTable& allocations() {
    static auto* table = new RegionTable;
    return *table;
}

std::uintptr_t address(LPCVOID p) { return reinterpret_cast<std::uintptr_t>(p); }

// Memory that is not backed by a file must fit into RAM and swap: Linux would
// promise more and kill the program when it is touched.
bool fitsInMemory(std::uint64_t size) {
    // When sysinfo fails, the size is assumed to fit.
    struct sysinfo info {};
    if (::sysinfo(&info) != 0)
        return true;
    // The counts are in units of mem_unit. For example, 8000000 of RAM plus 2000000 of swap, with
    // a mem_unit of 1024, gives 10240000000 bytes.
    const std::uint64_t total = (static_cast<std::uint64_t>(info.totalram) + info.totalswap) * info.mem_unit;
    return size <= total;
}

// For example, a high part of 1 and a low part of 0 give 4294967296.
std::uint64_t combine(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

// Sizes and offsets are checked against this limit, so their later casts to off_t stay
// non-negative.
constexpr std::uint64_t kMaxFileSize = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());

// Grows the file to `size` bytes with the space allocated.
bool growFile(int fd, std::uint64_t from, std::uint64_t size) {
    // Space is allocated from the old end of the file to the new size. If the filesystem lacks
    // fallocate (EOPNOTSUPP), ftruncate extends the file instead, which reserves no space. Any
    // other failure returns false and leaves errno for the caller.
    if (::fallocate(fd, 0, static_cast<off_t>(from), static_cast<off_t>(size - from)) == 0)
        return true;
    if (errno != EOPNOTSUPP)
        return false;
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

HANDLE failMapping(DWORD error) {
    SetLastError(error);
    return nullptr;
}

// A memory-backed mapping needs an explicit size that is not zero. Its memfd is sized with
// ftruncate, and EFBIG is reported as a lack of memory.
HANDLE createMemoryMapping(std::uint64_t size, bool writable) {
    if (size == 0 || size > kMaxFileSize)
        return failMapping(ERROR_INVALID_PARAMETER);
    if (!fitsInMemory(size))
        return failMapping(ERROR_NOT_ENOUGH_MEMORY);
    const int fd = ::memfd_create("dravo-mapping", MFD_CLOEXEC);
    if (fd < 0)
        return failMapping(platform::winErrorFromErrno(errno));
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        const int error = errno;
        ::close(fd);
        return failMapping(error == EFBIG ? ERROR_NOT_ENOUGH_MEMORY : platform::winErrorFromErrno(error));
    }
    SetLastError(ERROR_SUCCESS);
    return platform::registerHandle(std::make_shared<MappingObject>(fd, size, writable));
}

} // namespace

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name) {
    // Named mappings are refused; an empty name counts as no name.
    if (name && *name)
        return failMapping(ERROR_NOT_SUPPORTED);
    // Only these three protections are accepted. PAGE_WRITECOPY gives a mapping that is not
    // writable, but FILE_MAP_COPY views of it still get private writable pages.
    if (protect != PAGE_READONLY && protect != PAGE_READWRITE && protect != PAGE_WRITECOPY)
        return failMapping(ERROR_INVALID_PARAMETER);
    const bool writable = protect == PAGE_READWRITE;
    std::uint64_t size = combine(maximumSizeHigh, maximumSizeLow);
    if (file == INVALID_HANDLE_VALUE)
        return createMemoryMapping(size, writable);

    const auto object = platform::lookupHandleAs<platform::FileObject>(file);
    // When the handle is not a file handle, the call returns null with the error left as the
    // lookup set it.
    if (!object)
        return nullptr;
    if (!object->canRead() || (writable && !object->canWrite()))
        return failMapping(ERROR_ACCESS_DENIED);
    struct stat st {};
    if (::fstat(object->fd(), &st) != 0)
        return failMapping(platform::winErrorFromErrno(errno));
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);
    // A size of 0 means the whole file, so an empty file cannot be mapped that way.
    if (size == 0) {
        if (fileSize == 0)
            return failMapping(ERROR_FILE_INVALID);
        size = fileSize;
    }
    // Only a read/write mapping may grow its file. For a 1000-byte file and a size of 4096,
    // growFile reserves 3096 bytes starting at offset 1000.
    if (size > fileSize) {
        if (!writable)
            return failMapping(ERROR_ACCESS_DENIED);
        if (size > kMaxFileSize || !growFile(object->fd(), fileSize, size))
            return failMapping(size > kMaxFileSize || errno == EFBIG || errno == ENOSPC || errno == EDQUOT
                                   ? ERROR_DISK_FULL
                                   : platform::winErrorFromErrno(errno));
    }
    // The duplicated descriptor lets the mapping outlive the file handle it came from.
    const int fd = ::fcntl(object->fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return failMapping(platform::winErrorFromErrno(errno));
    SetLastError(ERROR_SUCCESS);
    return platform::registerHandle(std::make_shared<MappingObject>(fd, size, writable));
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T numberOfBytesToMap) {
    const auto object = platform::lookupHandleAs<MappingObject>(mapping);
    if (!object)
        return nullptr;
    const std::uint64_t offset = combine(fileOffsetHigh, fileOffsetLow);
    // The offset must be a multiple of kAllocationGranularity: 131072 is accepted, and 4096 fails
    // with ERROR_MAPPED_ALIGNMENT.
    if (offset % platform::kAllocationGranularity != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    // The offset must lie inside the mapping, and a length that is not zero must fit in what is
    // left. With a size of 200000 and an offset of 131072, 68928 bytes remain, so asking for 70000
    // fails.
    if (offset >= object->size() ||
        (numberOfBytesToMap != 0 && numberOfBytesToMap > object->size() - offset)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const std::uint64_t length = numberOfBytesToMap != 0 ? numberOfBytesToMap : object->size() - offset;
    // Guards against a size_t narrower than 64 bits, which could not hold a longer view.
    if (length > std::numeric_limits<std::size_t>::max()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const bool write = (desiredAccess & FILE_MAP_WRITE) != 0;
    // FILE_MAP_WRITE takes precedence when both bits are set. A copy view gets private pages, and
    // writes to them never reach the file.
    const bool copy = (desiredAccess & FILE_MAP_COPY) != 0 && !write;
    if (write && !object->writable()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const int protection = (write || copy) ? PROT_READ | PROT_WRITE : PROT_READ;
    // Shared views write through to the file or memfd, so every view of the same mapping sees the
    // same bytes.
    void* base = ::mmap(nullptr, static_cast<std::size_t>(length), protection, copy ? MAP_PRIVATE : MAP_SHARED,
                        object->fd(), static_cast<off_t>(offset));
    if (base == MAP_FAILED) {
        SetLastError(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : platform::winErrorFromErrno(errno));
        return nullptr;
    }
    auto& table = views();
    std::lock_guard lock(table.mutex);
    // The record keeps the mapping alive even after its handle is closed.
    table.regions[address(base)] = Region{static_cast<std::size_t>(length), object};
    return base;
}

BOOL FlushViewOfFile(LPCVOID baseAddress, SIZE_T numberOfBytesToFlush) {
    auto& table = views();
    std::lock_guard lock(table.mutex);
    const std::uintptr_t at = address(baseAddress);
    // Stepping back from upper_bound finds the view with the highest base not above the address,
    // which is the only one that can contain it.
    auto it = table.regions.upper_bound(at);
    if (it == table.regions.begin())
        return failWith(ERROR_INVALID_ADDRESS);
    --it;
    const std::uintptr_t start = it->first;
    const std::uintptr_t end = start + it->second.size;
    if (at >= end)
        return failWith(ERROR_INVALID_ADDRESS);
    const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // msync needs a page-aligned start, so the address is rounded down to its page inside the
    // view. With a page size of 4096, a view base of 0x10000 and an address of 0x11234, the start
    // becomes 0x11000.
    const std::uintptr_t from = at - (at - start) % pageSize;
    // The end is clamped to the end of the view; a count of 0 also means the end of the view.
    const std::uintptr_t to = numberOfBytesToFlush == 0 || numberOfBytesToFlush > end - at ? end : at + numberOfBytesToFlush;
    // MS_ASYNC only schedules the writeback and does not wait for it.
    if (::msync(reinterpret_cast<void*>(from), to - from, MS_ASYNC) != 0)
        return failWithErrno();
    return TRUE;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
    // The mapping is declared before the lock, so it is destroyed after the lock is released. Its
    // destructor, which closes the descriptor, therefore runs outside the mutex.
    std::shared_ptr<MappingObject> mapping; // released after the lock
    auto& table = views();
    std::lock_guard lock(table.mutex);
    // Only a view's exact base address is accepted, not an address inside the view.
    const auto it = table.regions.find(address(baseAddress));
    if (it == table.regions.end())
        return failWith(ERROR_INVALID_ADDRESS);
    ::munmap(const_cast<void*>(baseAddress), it->second.size);
    mapping = std::move(it->second.mapping);
    table.regions.erase(it);
    return TRUE;
}

void GetSystemInfo(LPSYSTEM_INFO systemInfo) {
    if (!systemInfo)
        return;
    *systemInfo = SYSTEM_INFO{};
    systemInfo->wProcessorArchitecture = 9; // x64
    // The page size and processor count come from sysconf; the other values are fixed.
    systemInfo->dwPageSize = static_cast<DWORD>(::sysconf(_SC_PAGESIZE));
    systemInfo->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(std::uintptr_t{0x10000});
    systemInfo->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(std::uintptr_t{0x7FFFFFFEFFFF});
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    systemInfo->dwNumberOfProcessors = processors > 0 ? static_cast<DWORD>(processors) : 1;
    // Below 64 processors the mask has the lowest n bits set, so 8 processors give 0xFF. At 64 or
    // more, every bit is set, which avoids shifting by the full width of the type.
    systemInfo->dwActiveProcessorMask = processors >= 64 ? ~DWORD_PTR{0} : (DWORD_PTR{1} << systemInfo->dwNumberOfProcessors) - 1;
    systemInfo->dwProcessorType = 8664;
    systemInfo->dwAllocationGranularity = platform::kAllocationGranularity;
}

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect) {
    // The address must be null and the type must include commit or reserve. This allocator
    // supports only whole new regions.
    if (address || size == 0 || !(allocationType & (MEM_COMMIT | MEM_RESERVE))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A reserve without commit ignores the protection argument and leaves the pages inaccessible.
    // Only a commit checks the protection and checks that the size fits in RAM and swap.
    int protection = PROT_NONE;
    if (allocationType & MEM_COMMIT) {
        if (protect == PAGE_READWRITE)
            protection = PROT_READ | PROT_WRITE;
        else if (protect == PAGE_READONLY)
            protection = PROT_READ;
        else if (protect != PAGE_NOACCESS) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        if (!fitsInMemory(size)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    // Anonymous private pages read as zero. MAP_NORESERVE leaves the memory check above as the
    // only limit.
    void* base = ::mmap(nullptr, size, protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto& table = allocations();
    std::lock_guard lock(table.mutex);
    // A null mapping marks the region as plain memory for VirtualFree.
    table.regions[reinterpret_cast<std::uintptr_t>(base)] = Region{size, nullptr};
    return base;
}

BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType) {
    // Only MEM_RELEASE with a size of 0 at the exact base returned by VirtualAlloc frees a region.
    if (freeType != MEM_RELEASE || size != 0)
        return failWith(ERROR_INVALID_PARAMETER);
    auto& table = allocations();
    std::lock_guard lock(table.mutex);
    const auto it = table.regions.find(reinterpret_cast<std::uintptr_t>(address));
    if (it == table.regions.end())
        return failWith(ERROR_INVALID_ADDRESS);
    ::munmap(address, it->second.size);
    table.regions.erase(it);
    return TRUE;
}
