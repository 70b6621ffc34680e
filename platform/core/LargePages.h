#pragma once
// Transparent huge pages for the program's large blocks. Volumes and their
// textures are hundreds of megabytes, allocated and filled once per load;
// with 4 KiB pages every page costs a fault, which on some systems takes
// longer than copying the page. Where the system hands out huge pages only
// on request, the C library's allocator asks for them when its
// "glibc.malloc.hugetlb" setting is 1, and that setting is read once, at
// start: so the program restarts itself in place with it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The GLIBC_TUNABLES value a restart needs, given the current value (null
// when unset) and the text of the system's huge-page mode file; nothing
// when a restart would change nothing: the system gives every block huge
// pages or none, or the setting is there already.
std::optional<std::string> largePageTunables(const char* current, std::string_view systemMode);

// Replaces the running program by itself with that setting, same process,
// same arguments; returns when nothing is to be gained or the restart
// failed (the program then simply goes on with small pages). Call it first
// in main, before any thread exists. Does nothing in sanitizer builds,
// whose allocator does not read the setting.
void restartWithLargePages(char** argv);

// Asks for huge pages for a block that is about to be filled, where the
// system gives them on request; call it before the block is first touched.
void adviseLargePages(void* block, std::size_t size);

// Makes the pages of a block that is about to be written, or of a mapped
// file that is about to be read, resident in one call, so that filling or
// reading it takes no fault per page. Only advice: where the system
// declines, the pages fault in as they are touched.
void populateForWriting(void* block, std::size_t size);
void populateForReading(const void* block, std::size_t size);

} // namespace platform
