// The settings file: the text of ~/.config/dravo/registry as the registry
// store reads it at start-up. A refused text gives its reason; an accepted
// one is a tree that the store writes back to a text that reads again to
// the same tree.
#include "FuzzTarget.h"
#include "RegistryFile.h"

#include <string>
#include <string_view>

using dravo::fuzz::require;

DRAVO_FUZZ_TARGET(registry) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto root = platform::parseRegistryFile(text, error);
    require((root == nullptr) == !error.empty(), "a refused file, and only a refused one, has a reason");
    if (!root)
        return;
    const std::string written = platform::formatRegistryFile(*root);
    std::string again;
    const auto reread = platform::parseRegistryFile(written, again);
    require(reread != nullptr, "a written file reads again");
    require(!reread || platform::formatRegistryFile(*reread) == written, "a written file reads to the same tree");
}
