#pragma once
// For tests only: forget the loaded store and every open handle, as if the
// program had been restarted. The next registry call loads the file again,
// from the path the environment gives at that moment.

namespace platform {

void reloadRegistryForTesting();

} // namespace platform
