/*
 * Gives the dataset-loading string ids their default English texts and turns them into finished
 * messages. registerDatasetStrings hands the table to the platform layer, and formatString later
 * loads an entry by id and fills it printf-style. volumePrefix builds the text that the leading %s
 * of the progress entries receives when several volumes load at once.
 */
#include "DatasetStrings.h"

#include "Resources.h"
#include "WideFormat.h"

#include <array>
#include <cstdarg>

namespace {

// Each entry pairs an id from DatasetStrings.h with its default text. The progress entries start
// with %s for the volume prefix, and the error entries end with %s for extra detail.
constexpr std::array strings{
    platform::ResourceString{IDS_READING_IMAGES, L"%sReading image files  "},
    platform::ResourceString{IDS_BUILDING_VOLUME, L"%sBuilding volume data  "},
    platform::ResourceString{IDS_REDUCING_IMAGES, L"%sReducing images in size  "},
    platform::ResourceString{IDS_BUILD_ERROR, L"An error occurred during building of the volume data.%s"},
    platform::ResourceString{IDS_LOAD_ERROR, L"An error occurred during loading of the volume data.%s"},
    platform::ResourceString{IDS_UPLOADING_VOLUME, L"Uploading volume data to graphics adapter  "},
    platform::ResourceString{IDS_UPLOAD_ERROR,
                             L"An error occurred while transferring the volume data to the display adapter.\r\n"
                             L"Check the Video memory setting or try changing the current setting for the Maximum "
                             L"volume size to a lower value."},
    platform::ResourceString{IDS_UPLOADING_TRANS_FUNCT, L"Uploading transfer function to graphics adapter  "},
    platform::ResourceString{IDS_MAX_VOLUMES_PARTLY,
                             L"The maximum number of volumes (%d) has been reached.\r\n"
                             L"Only %d out of the %d selected volumes %s been loaded."},
    platform::ResourceString{IDS_MAX_VOLUMES_REFUSED,
                             L"The maximum number of volumes (%d) has been reached.\r\n"
                             L"The %d selected volumes cannot be loaded."},
};

} // namespace

void registerDatasetStrings() { platform::registerResourceStrings(strings); }

std::wstring formatString(UINT id, ...)
{
    // An id with no loadable entry formats an empty string, so the result is empty.
    const std::wstring format = platform::loadResourceString(id).value_or(L"");
    va_list args;
    va_start(args, id);
    std::wstring text = platform::vformatWide(format.c_str(), args);
    va_end(args);
    return text;
}

std::wstring volumePrefix(int volumeNr, int total)
{
    // A total of 0 marks a single-volume load, so nothing is prefixed. Otherwise, for example, 2
    // and 5 give "Volume 2 / 5 : ".
    if (total == 0)
        return {};
    return L"Volume " + std::to_wstring(volumeNr) + L" / " + std::to_wstring(total) + L" : ";
}
