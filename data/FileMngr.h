#pragma once
// The slice-file manager's view of a numbered slice series: a file title is
// a prefix followed by nrDigits decimal digits (the slice number).

#include "CString.h"

#include <cstdint>

class FileMngr {
public:
    FileMngr() = default;

    std::int32_t getNrDigits() const { return nrDigits; }
    void setNrDigits(std::int32_t n) { nrDigits = n; }

    // The slice-number string at the end of the file's title: nrDigits
    // digits or nrDigits '?' (a search pattern), else "_spr" or "_sp2" when
    // the title ends so, else empty.
    CString getFileIndexStr(const CString& path) const;
    // The title without its last nrDigits characters when it has an index
    // string, else the whole title.
    CString getFilePrefix(const CString& path) const;
    // The slice number of an index string of exactly nrDigits digits, else -1.
    std::int32_t toFileIndex(const CString& indexStr) const;

private:
    std::int32_t nrDigits = 4;
};
