// What the user starts as `dravo`. The program proper (dravo-main, beside
// this one) is linked with dozens of libraries and needs the C library's
// huge-page setting from its first instruction on; this one needs only the
// C library, so handing the program that setting here costs a millisecond
// where the program restarting itself cost a second full start.

#include "LargePages.h"

#include <cstdio>
#include <string>

#include <limits.h>
#include <unistd.h>

int main(int, char** argv, char** envp)
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::perror("dravo: /proc/self/exe");
        return 127;
    }
    std::string program(self, std::size_t(length));
    program.replace(program.rfind('/') + 1, std::string::npos, "dravo-main");
    // Same arguments, the first included: the program names itself after it.
    platform::startWithLargePages(program.c_str(), argv, envp);
    std::perror(("dravo: " + program).c_str());
    return 127;
}
