#pragma once
// Everything of the Windows value layer in one include, for code that uses
// a good part of it (windows, dialogs, painting).

#include "FrameworkConstants.h"
#include "VirtualKeys.h"
#include "WinCommonDialogs.h"
#include "WinControls.h"
#include "WinGdiConstants.h"
#include "WinGdiTypes.h"
#include "WinGeometry.h"
#include "WinKernelConstants.h"
#include "WinMessages.h"
#include "WinStyles.h"
#include "WinSystemMetrics.h"
#include "WinTypes.h"
#include "WinVersionInfo.h"
