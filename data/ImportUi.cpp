#include "ImportUi.h"

#include "MessageBox.h"

namespace {

class UnavailableImportUi final : public ImportUi {
public:
    std::optional<RawDataInfo> importRaw(const std::wstring&, bool) override {
        AfxMessageBox(L"Importing raw data is not available yet.", MB_OK | MB_ICONINFORMATION);
        return std::nullopt;
    }
    std::optional<std::pair<std::int32_t, std::int32_t>> convertDicom(const CDcmFile&) override {
        AfxMessageBox(L"Importing DICOM data of more than 8 bits per pixel is not available yet.",
                      MB_OK | MB_ICONINFORMATION);
        return std::nullopt;
    }
};

UnavailableImportUi unavailable;
ImportUi* registered = nullptr;

} // namespace

void registerImportUi(ImportUi* ui) { registered = ui; }

ImportUi& importUi() { return registered ? *registered : unavailable; }
