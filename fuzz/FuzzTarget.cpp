#include "FuzzTarget.h"

namespace dravo::fuzz {

std::map<std::string, Target>& targets() {
    static std::map<std::string, Target> all;
    return all;
}

} // namespace dravo::fuzz
