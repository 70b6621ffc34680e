#pragma once
// The slice formats the program reads, in one table: each format's file
// type, the extension that names it, its name in the Load Volume filter,
// what a load does with its first file before reading, how its header is
// read and how its slices are read. The scan, the read, the open dialog and
// its filter go through this table, so that a new format is one entry here
// beside its readers.

#include "VolChannelTypes.h"
#include "WinGdiTypes.h"

#include <span>
#include <string>
#include <string_view>

class CDib;
class FileMngr;

// What a format's set-up before a load found.
struct SliceSetUp {
    // The user cancelled (an import dialog) or was told why the load cannot
    // go on: the load ends without an error.
    bool cancelled = false;
    // The file holds every slice (a volume file), not a series of files.
    bool singleFile = false;
};

struct SliceFormat {
    ImgFileType type;
    // Lower case, without the dot.
    std::wstring_view extension;
    // Its entry in the Load Volume filter, before " (.ext)".
    std::wstring_view filterName;
    // A format of plain images, one slice a file, read as they are: a
    // series of them may stand beside numbered channel series.
    bool plainImage;
    // Prepares the file manager for a load that starts at path; null for
    // none. Failures that are errors throw.
    SliceSetUp (*setUp)(FileMngr& files, const std::wstring& path, bool hasIndex, bool convertTo8Bit);
    // Fills the header from the file: 0 on failure, else 1 or the number
    // of frames.
    int (*readInfo)(const std::wstring& path, BITMAPINFOHEADER* header);
    // Reads one slice (a frame of a multi-frame file) into the image; null
    // where the format is not read slice by slice.
    int (*read)(CDib& dib, const std::wstring& path, int frameIndex);
};

// Every format, in the order of the Load Volume filter.
std::span<const SliceFormat> sliceFormats();
// The format an extension names (any case, without the dot); null for none.
const SliceFormat* sliceFormatOfExtension(std::wstring_view extension);
// The first format of a file type; null for none.
const SliceFormat* sliceFormatOfType(int fileType);
// The Load Volume filter: every format together, then each on its own.
std::wstring sliceFileFilter();
