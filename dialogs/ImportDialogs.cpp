/*
 * Each import method runs one modal dialog and returns std::nullopt unless the user closes it with
 * OK. On OK it returns what the dialog holds: the RAW description, pre-filled from its header
 * file, or the low and high bounds of the 8-bit window.
 */
#include "ImportDialogs.h"

#include "CDcmDlg.h"
#include "CImportRaw.h"
#include "CTifDlg.h"
#include "RawHdrFile.h"

std::optional<RawDataInfo> ImportDialogs::importRaw(const std::wstring& hdrPath, bool singleFile) {
    CImportRaw dialog;
    dialog.m_editZ = singleFile;
    // The header file's values fill the dialog's fields before it shows, so the user confirms or
    // edits them rather than typing them in.
    readRawHdrFile(hdrPath, dialog.m_rawInfo);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return dialog.m_rawInfo;
}

std::optional<std::pair<std::int32_t, std::int32_t>> ImportDialogs::convertDicom(const CDcmFile& file) {
    CDcmDlg dialog(file);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return std::pair<std::int32_t, std::int32_t>{dialog.m_low, dialog.m_high};
}

std::optional<std::pair<std::int32_t, std::int32_t>> ImportDialogs::convertTiff(const Tiff16Slice& slice) {
    CTifDlg dialog;
    dialog.setSlice(slice);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return dialog.getSelectedRange();
}

void registerImportDialogs() {
    // A function-local static: the registered object lives until the program ends, and repeated
    // calls register the same object.
    static ImportDialogs dialogs;
    registerImportUi(&dialogs);
}
