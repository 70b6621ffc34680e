#include "Version.h"

#include <cstdio>

int main() {
    std::printf("Dravo %s\n", platform::programVersionString());
    return 0;
}
