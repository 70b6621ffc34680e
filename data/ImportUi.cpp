/*
 * Lets the application register its import dialogs, and otherwise answers every request with
 * nothing, as a cancelled dialog would.
 */
#include "ImportUi.h"

namespace {

class NoImportUi final : public ImportUi {
public:
    std::optional<RawDataInfo> importRaw(const std::wstring&, bool) override { return std::nullopt; }
    std::optional<std::pair<std::int32_t, std::int32_t>> convertDicom(const CDcmFile&) override {
        return std::nullopt;
    }
    std::optional<std::pair<std::int32_t, std::int32_t>> convertTiff(const Tiff16Slice&) override {
        return std::nullopt;
    }
};

NoImportUi none;
ImportUi* registered = nullptr;

} // namespace

void registerImportUi(ImportUi* ui) { registered = ui; }

ImportUi& importUi() { return registered ? *registered : none; }
