#pragma once
// The two import dialogs the slice-file manager asks for a RAW or a DICOM
// data set's description. The dialogs live in a library above this one:
// the application implements this interface and registers it at start-up;
// tests register a fake. Until one is registered, both imports tell the
// user that they are not available yet and answer as if cancelled.

#include "RawDataInfo.h"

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

protected:
    ImportUi() = default;
    ImportUi(const ImportUi&) = default;
    ImportUi& operator=(const ImportUi&) = default;
    ~ImportUi() = default;
};

// Registers the dialogs (null restores the stand-in that reports the
// imports as not available); the caller keeps ownership.
void registerImportUi(ImportUi* ui);
// The registered dialogs, or the stand-in.
ImportUi& importUi();
