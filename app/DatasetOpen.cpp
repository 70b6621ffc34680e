#include "CVolRenderApp.h"

#include "FileUtils.h"

bool CVolRenderApp::openDataset(const std::wstring& path, int nrDigits, int centralXyPercent, int centralZPercent,
                                int resizeFactor, bool convertTo8Bit, bool markDiscrete, bool append)
{
    return false;
}

void CVolRenderApp::clearDataset()
{
}

std::wstring CVolRenderApp::resolveFilePath(const std::wstring& path) const
{
    return path;
}
