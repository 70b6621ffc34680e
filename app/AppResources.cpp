#include "AppResources.h"

#include "DatasetStrings.h"
#include "Resources.h"

#include <array>

namespace {

// Strings followed by two blanks carry them as the program shows them.
constexpr std::array strings{
    platform::ResourceString{57344, L"Dravo"},
    platform::ResourceString{128, L"Dravo"},
    platform::ResourceString{100, L"OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    platform::ResourceString{103, L"Dravo requires support for OpenGL 3.2 or higher.\r\nYour system currently doesn't meet this requirement.\r\nPlease check the capabilities of your graphics hardware and/or update your OpenGL driver if necessary."},
};

} // namespace

void registerAppResources()
{
    platform::registerResourceStrings(strings);
    registerDatasetStrings();
}
