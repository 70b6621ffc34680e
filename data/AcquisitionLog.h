#pragma once
// The acquisition log beside a dataset ("<folder><prefix>.log", an INI
// file). When it describes a micro-XRF element map it names the channel,
// colours its transfer function and places its volume against the CT.

#include "VolFileInfo.h"
#include "VolumeGeometryInfo.h"
#include "WinTypes.h"

#include <string>

extern const std::wstring acquisitionLogExt;   // "log"
extern const std::wstring acquisitionModeXrf;  // "micro-XRF"

// Leaves label, colorMark (-1 for none) and the position of geometry as
// they are unless the log says micro-XRF and gives readable values:
// label from the characteristic lines, colorMark from "r g b", and each
// position component from the registration shift, -(micrometres / 1000).
void readAcquisitionInfo(const VolFileInfo& fileInfo, VolumeGeometryInfo& geometry, std::wstring& label,
                         COLORREF& colorMark);
