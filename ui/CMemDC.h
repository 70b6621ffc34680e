#pragma once
// The double buffer of CMemHDC as a CDC, so painting code written against
// CDC draws off screen unchanged. It must go out of scope before the target
// DC ends its paint: its destruction copies the picture to the target.

#include "CDC.h"
#include "CMemHDC.h"

namespace Qz {

class CMemDC : public CDC, public CMemHDC {
public:
    CMemDC(CDC* target, const bool& copyIn, const bool& copyOut, const bool& keepBackup);
    ~CMemDC() override;
};

} // namespace Qz
