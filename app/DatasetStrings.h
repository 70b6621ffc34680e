#pragma once
// The string-table entries of dataset loading: progress texts (their two
// trailing blanks belong to them) and the messages of the loaders.

#include "WinTypes.h"

#include <string>

inline constexpr UINT IDS_READING_IMAGES = 129;
inline constexpr UINT IDS_BUILDING_VOLUME = 131;
inline constexpr UINT IDS_REDUCING_IMAGES = 132;
inline constexpr UINT IDS_BUILD_ERROR = 137;
inline constexpr UINT IDS_LOAD_ERROR = 138;
inline constexpr UINT IDS_UPLOADING_VOLUME = 144;
inline constexpr UINT IDS_UPLOAD_ERROR = 145;
inline constexpr UINT IDS_UPLOADING_TRANS_FUNCT = 150;
inline constexpr UINT IDS_MAX_VOLUMES_PARTLY = 151;
inline constexpr UINT IDS_MAX_VOLUMES_REFUSED = 153;

void registerDatasetStrings();

// The entry formatted like CString::Format.
std::wstring formatString(UINT id, ...);

// What the progress texts of volume volumeNr of a multi-volume load begin
// with; empty for total 0.
std::wstring volumePrefix(int volumeNr, int total);
