#pragma once
// Transparent huge pages for the program's large blocks. Volumes and their
// textures are hundreds of megabytes, allocated and filled once per load;
// with 4 KiB pages every page costs a fault, which on some systems takes
// longer than copying the page. Where the system hands out huge pages only
// on request, the C library's allocator asks for them when its
// "glibc.malloc.hugetlb" setting is 1, and that setting is read once, at
// start: so the program is started with it, by a small launcher, or
// restarts itself in place with it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The GLIBC_TUNABLES value a restart needs, given the current value (null
// when unset) and the text of the system's huge-page mode file; nothing
// when a restart would change nothing: the system gives every block huge
// pages or none, or the setting is there already.
std::optional<std::string> largePageTunables(const char* current, std::string_view systemMode);

// The environment envp with that setting added, for starting a program
// whose large blocks get huge pages, given the text of the system's
// huge-page mode file; nothing when it would change nothing (see
// largePageTunables). Any earlier GLIBC_TUNABLES entry is replaced.
std::optional<std::vector<std::string>> largePageEnvironment(char** envp, std::string_view systemMode);
// The same for this system; nothing in sanitizer builds, whose allocator
// does not read the setting.
std::optional<std::vector<std::string>> largePageEnvironment(char** envp);

// The entries as execve and posix_spawn take them: pointers into entries,
// then a null.
std::vector<char*> environmentBlock(std::vector<std::string>& entries);

// Replaces the running process by program with these arguments and
// environment, the setting added where it helps. Returns only when the
// program could not be started.
void startWithLargePages(const char* program, char** argv, char** envp);

// Replaces the running program by itself with the setting, same process,
// same arguments, where it helps; returns when nothing is to be gained or
// the restart failed (the program then goes on with small pages).
// Programs that are started by a launcher (see app/launcher.cpp) have the
// setting already. The parameters are those of an entry of an executable's
// .preinit_array, where this belongs: the loader calls such an entry before
// any library's start-up code and before the program's static objects are
// made. Only the executable's own array is run, so the entry is defined in
// the source that holds main:
//     [[gnu::used, gnu::section(".preinit_array")]]
//     static void (*const restartEntry)(int, char**, char**) = platform::restartWithLargePages;
void restartWithLargePages(int argc, char** argv, char** envp);

// Lets the C library's allocator keep freed blocks of up to 32 MiB for the
// next ones, instead of mapping each such block afresh and handing it back
// to the system when it is freed (its default beyond a threshold that only
// grows as blocks are freed). A start lays out its windows many times, each
// time with new window images of up to a few MiB, and the graphics driver
// makes and frees render targets of that size: on some systems touching a
// page the process has not had before costs more than filling it. Blocks
// beyond 32 MiB (volumes and their textures) are still mapped on their own
// and go back to the system when freed.
void reuseFreedBlocks();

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
