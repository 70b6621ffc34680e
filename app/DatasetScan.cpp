// What a picked file stands for: one volume, a VXM file of several, or one
// channel of a multi-channel series whose sibling channels lie beside it.
#include "CVolRenderApp.h"

#include "DatasetFiles.h"
#include "ExportConvertor.h"
#include "FileNames.h"
#include "MessageBox.h"
#include "SliceFormats.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

// A series prefix head~#CCNN~tail names channel CC of NN; with several
// markers the last one counts.
struct ChannelMarker {
    std::wstring head;
    int channel = 0;
    int count = 0;
    std::wstring tail;
};

// Searches from the last position where a whole marker fits down to position 0, so the rightmost
// marker wins. All four middle characters must be ASCII digits. For example, "scan~#0203~b" gives
// head "scan", channel 2, count 3 and tail "b".
bool findChannelMarker(const std::wstring& prefix, ChannelMarker& marker)
{
    const std::size_t length = 7; // ~#CCNN~
    if (prefix.size() < length)
        return false;
    // The i-- > 0 form counts an unsigned index down through 0 without wrapping past it.
    for (std::size_t i = prefix.size() - length + 1; i-- > 0;) {
        if (prefix.compare(i, 2, L"~#") != 0 || prefix[i + 6] != L'~')
            continue;
        if (!std::all_of(prefix.begin() + std::ptrdiff_t(i) + 2, prefix.begin() + std::ptrdiff_t(i) + 6,
                         [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
            continue;
        marker.head = prefix.substr(0, i);
        marker.channel = (prefix[i + 2] - L'0') * 10 + (prefix[i + 3] - L'0');
        marker.count = (prefix[i + 4] - L'0') * 10 + (prefix[i + 5] - L'0');
        marker.tail = prefix.substr(i + length);
        return true;
    }
    return false;
}

// Expects 0..99, which holds for values read from two marker digits: 5 gives "05".
std::wstring twoDigits(int value)
{
    return std::wstring{wchar_t(L'0' + value / 10), wchar_t(L'0' + value % 10)};
}

// Joins the channel numbers with commas, for example {1, 3} gives "1, 3".
std::wstring channelList(const std::vector<int>& channels)
{
    std::wostringstream text;
    for (std::size_t i = 0; i < channels.size(); ++i)
        text << (i ? L", " : L"") << channels[i];
    return text.str();
}

// Adds a paragraph for missing channels and one for skipped channels only when that list is
// non-empty, with singular or plural wording chosen by the list size.
std::wstring channelReport(const std::wstring& fileName, int channel, int count, const std::vector<int>& missing,
                           const std::vector<int>& inconsistent)
{
    std::wostringstream text;
    text << L"The selected file ('" << fileName << L"') belongs to channel " << channel << L" of a " << count
         << L"-channel dataset.\r\n";
    if (!missing.empty())
        text << L"\r\n"
             << (missing.size() == 1 ? L"Channel " : L"Channels ") << channelList(missing)
             << (missing.size() == 1 ? L" is missing." : L" are missing.") << L"\r\n";
    if (!inconsistent.empty())
        text << L"\r\n"
             << (inconsistent.size() == 1 ? L"Channel " : L"Channels ") << channelList(inconsistent)
             << L" will be skipped because the slices found are inconsistent" << L" with those found for channel "
             << channel << L".\r\n";
    return text.str();
}

} // namespace

int CVolRenderApp::scanDataset(const std::wstring& path, DatasetScan& scan)
{
    // Clears any earlier result, so every early return leaves only the fields set before it.
    scan = DatasetScan{};
    const std::wstring ext = getFileExt(path).GetStdString();
    const SliceFormat* format = sliceFormatOfExtension(ext);
    if (!format)
        return scanUnsupported;
    scan.fileType = format->type;

    if (scan.fileType == imgFileVxm) {
        VxmContext context;
        ExportConvertor::LevelMask levels;
        std::vector<ExportConvertor::Dims> dims;
        std::vector<CglXYZ<float>> voxelSizes, factors;
        // A non-zero result from reading the VXM header rejects the file. Otherwise every volume
        // in it comes from the one path.
        if (ExportConvertor::readVxmInfo(path, context, levels, dims, voxelSizes, factors) != 0)
            return scanBadVxm;
        scan.count = context.nrVolumes;
        scan.files = {path};
        return scanOk;
    }
    scan.count = 1;
    scan.files = {path};
    // Raw and DICOM files are always single volumes; their names are never searched for a channel
    // marker.
    if (scan.fileType == imgFileRaw || scan.fileType == imgFileDcm)
        return scanOk;

    const std::wstring prefix = m_fileMngr.getFilePrefix(path).GetStdString();
    const std::wstring folder = getFolder(path).GetStdString();
    ChannelMarker marker;
    if (!findChannelMarker(prefix, marker))
        return scanOk;
    const std::wstring& head = marker.head;
    const std::wstring& tail = marker.tail;
    const int channel = marker.channel, count = marker.count;
    // Channels count from 0, so "~#0303~" (channel 3 of 3) is rejected, and so is a count of 0.
    if (count == 0 || channel >= count)
        return scanBadMarker;

    // series[0]: the plain series, series[k + 1]: channel k; slice number
    // to path, the first file found for a number kept.
    const std::wstring digits(static_cast<std::size_t>(std::max(m_fileMngr.getNrDigits(), 0)), L'?');
    std::vector<std::map<int, std::wstring>> series(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        const std::wstring pattern =
            i == 0 ? folder + head + tail + digits + L".*"
                   : folder + head + L"~#" + twoDigits(i - 1) + twoDigits(count) + L"~" + tail + digits + L"." + ext;
        for (const std::wstring& file : findDatasetFiles(pattern)) {
            const int number = m_fileMngr.toFileIndex(m_fileMngr.getFileIndexStr(file));
            // Files whose index text does not convert to a non-negative number are dropped.
            // emplace keeps the first path found for a duplicate number.
            if (number >= 0)
                series[static_cast<std::size_t>(i)].emplace(number, file);
        }
    }
    const std::map<int, std::wstring>& picked = series[static_cast<std::size_t>(channel) + 1];
    // A marker without a slice number of the configured digits finds no
    // series of its own: the picked file is then a volume of its own.
    if (picked.empty())
        return scanOk;

    scan.files.clear();
    // The marker-less series goes first in the list, but only when its lowest-numbered file has a
    // format flagged as a plain image.
    if (!series[0].empty()) {
        const std::wstring& plain = series[0].begin()->second;
        const SliceFormat* plainFormat = sliceFormatOfExtension(getFileExt(plain).GetStdString());
        if (plainFormat && plainFormat->plainImage) {
            scan.hasPlainSeries = true;
            scan.files.push_back(plain);
        }
    }
    std::vector<int> missing, inconsistent;
    // The picked channel is always kept. Another channel is missing when it has no files, and
    // inconsistent unless its slice numbers match the picked channel's one for one. Each kept
    // channel contributes its lowest-numbered file.
    for (int k = 0; k < count; ++k) {
        const std::map<int, std::wstring>& other = series[static_cast<std::size_t>(k) + 1];
        if (k != channel && other.empty()) {
            missing.push_back(k);
        } else if (k != channel && (other.size() != picked.size() ||
                                    !std::equal(other.begin(), other.end(), picked.begin(),
                                                [](const auto& a, const auto& b) { return a.first == b.first; }))) {
            inconsistent.push_back(k);
        } else {
            scan.files.push_back(other.begin()->second);
        }
    }
    // The report is informational only: loading goes on with the channels that were kept.
    if (!missing.empty() || !inconsistent.empty())
        AfxMessageBox(channelReport(getFileName(path).GetStdString(), channel, count, missing, inconsistent).c_str(),
                      MB_OK | MB_ICONINFORMATION);

    scan.count = static_cast<int>(scan.files.size());
    // A single remaining file can only be the picked channel itself, so the result falls back to
    // the picked path as a plain, non-list volume.
    if (scan.count == 1) {
        // The picked series alone.
        scan.isList = scan.hasPlainSeries = false;
        scan.files = {path};
    } else {
        scan.isList = true;
    }
    return scanOk;
}
