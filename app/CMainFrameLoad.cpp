// Load Volume: the open dialog and the dataset it names.
#include "CMainFrame.h"

void CMainFrame::OnLoadVolume()
{
}
