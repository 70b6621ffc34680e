#pragma once
// Printing: a device context on a printer page. Where the system has a
// printer, the default one (or the one chosen in the print dialog) prints;
// otherwise the pages go to a PDF file. Each page is drawn into an image at
// the printer's resolution with the usual GDI calls and handed to the
// printer at EndPage.

#include "WinTypes.h"

#include <functional>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

struct DOCINFOW {
    int cbSize = sizeof(DOCINFOW);
    LPCWSTR lpszDocName = nullptr;
    LPCWSTR lpszOutput = nullptr;  // a file to print to, else null
    LPCWSTR lpszDatatype = nullptr;
    DWORD fwType = 0;
};
using DOCINFO = DOCINFOW;

// Each returns a positive value (StartDoc: the job number) or SP_ERROR.
int StartDocW(HDC hdc, const DOCINFOW* info);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
inline int StartDoc(HDC hdc, const DOCINFOW* info) { return StartDocW(hdc, info); }
#define SP_ERROR (-1)

namespace platform {

// A printer and its settings, or a PDF file standing in for one.
class PrintTarget;

// The system's default printer; without one, a PDF file: the file set for
// tests, else "<document name>.pdf" in the home folder.
std::shared_ptr<PrintTarget> defaultPrintTarget(const std::wstring& documentName);
// The print dialog over the target (pages from..to of min..max); false when
// the user cancels.
bool runPrintDialog(PrintTarget& target, HWND owner, int minPage, int maxPage, int& fromPage, int& toPage);
// A DC that prints to the target; null when it cannot print.
HDC createPrinterDc(const std::shared_ptr<PrintTarget>& target);
// The page set-up dialog over the printer that later print jobs start from
// (the default target until the user chose otherwise): paper, orientation
// and margins. False when the user cancels, which changes nothing.
bool runPageSetupDialog(HWND owner);
// The orientation later print jobs start with: true for landscape.
bool pageSetupIsLandscape();
// Shows the preview dialog of the pages the target would print (its paper
// and orientation); render prints the document to the DC it is given
// (StartDoc to EndDoc), as often as the preview needs.
void runPrintPreview(const std::shared_ptr<PrintTarget>& target, HWND owner,
                     const std::function<void(HDC)>& render);
// Where printing without a printer goes, and at what resolution (dots per
// inch); for tests. An empty path restores the default.
void setPrintToFileForTesting(const std::wstring& pdfPath, int dotsPerInch);

// A page as it went to the printer: the printable area at the printer's
// resolution, rows from the top, each pixel 0xRRGGBB.
struct PrintedPage {
    int width = 0;
    int height = 0;
    int dotsPerInch = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
// While printing goes to a test's file, every finished page is also kept
// here; this hands them over (oldest first) and forgets them.
std::vector<PrintedPage> takePrintedPagesForTesting();

} // namespace platform
