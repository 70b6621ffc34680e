#pragma once
// The import dialogs the loads ask for a RAW data set's description and for
// the 8-bit window of DICOM and 16-bit TIFF data. The dialogs live in a
// library above this one: the application registers them at start-up;
// tests register a fake. A program without them (a tool) cannot ask the
// user, so until they are registered every import ends as if cancelled.

#include "RawDataInfo.h"
#include "Tiff16Reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

class CDcmFile;

class ImportUi {
public:
    // The "Import Raw Data" dialog, filled from the ".hdr" description file
    // at hdrPath; singleFile says that one file holds the whole volume. The
    // confirmed description, or nothing when the user cancelled.
    virtual std::optional<RawDataInfo> importRaw(const std::wstring& hdrPath, bool singleFile) = 0;
    // The "Convert to 8-bit Data" dialog for a parsed DICOM file of more
    // than 8 stored bits. The chosen value range (lower end, upper end), or
    // nothing when the user cancelled.
    virtual std::optional<std::pair<std::int32_t, std::int32_t>> convertDicom(const CDcmFile& file) = 0;
    // The "Convert to 8-bit Data" dialog for the first slice of a 16-bit
    // TIFF series. The chosen window of grey indexes (upper end, lower end),
    // or nothing when the user cancelled.
    virtual std::optional<std::pair<std::int32_t, std::int32_t>> convertTiff(const Tiff16Slice& slice) = 0;

protected:
    ImportUi() = default;
    ImportUi(const ImportUi&) = default;
    ImportUi& operator=(const ImportUi&) = default;
    ~ImportUi() = default;
};

// Registers the dialogs (null removes them); the caller keeps ownership.
void registerImportUi(ImportUi* ui);
// The registered dialogs, or a stand-in that answers every question as
// cancelled without showing anything.
ImportUi& importUi();
