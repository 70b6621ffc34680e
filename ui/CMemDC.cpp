#include "CMemDC.h"

namespace Qz {

CMemDC::CMemDC(CDC* target, const bool& copyIn, const bool& copyOut, const bool& keepBackup)
    : CMemHDC(target ? target->GetSafeHdc() : nullptr, copyIn, copyOut, keepBackup) {
    Attach(getDC());
}

CMemDC::~CMemDC() {
    // The buffer is CMemHDC's to release: the CDC part must not delete it.
    Detach();
}

} // namespace Qz
