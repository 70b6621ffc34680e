#pragma once
// The import dialogs behind the data layer's ImportUi: the RAW description
// read from its ".hdr" file and confirmed in "Import Raw Data", and the
// 8-bit windows chosen in the DICOM and TIFF "Convert to 8-bit Data"
// dialogs. The application registers them at start-up.

#include "ImportUi.h"

class ImportDialogs final : public ImportUi {
public:
    std::optional<RawDataInfo> importRaw(const std::wstring& hdrPath, bool singleFile) override;
    std::optional<std::pair<std::int32_t, std::int32_t>> convertDicom(const CDcmFile& file) override;
    std::optional<std::pair<std::int32_t, std::int32_t>> convertTiff(const Tiff16Slice& slice) override;
};

// The one set of dialogs, registered with registerImportUi.
void registerImportDialogs();
