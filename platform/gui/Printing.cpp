// Printer device contexts over Qt's printing: a page is an image at the
// printer's resolution, drawn by the layer's GDI and placed on the printer's
// page at EndPage.

#include "PrintApi.h"

#include "DeviceContext.h"
#include "GdiApi.h"
#include "HostedDialog.h"
#include "Win32.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Pages kept while printing goes to a test's file, oldest first; takePrintedPagesForTesting
// empties the list.
std::vector<PrintedPage>& printedPages() {
    static std::vector<PrintedPage> pages;
    return pages;
}

// Declared here because keepPrintedPage needs it, and the test output it reads is defined further
// down.
bool printingToTestFile();

// What Print Setup chose: later print jobs start from it.
struct PageSetup {
    QString printerName;
    std::optional<QPageLayout> layout;
};

// One set-up shared by every later print job: no layout and an empty printer name until the page
// set-up dialog is accepted once.
PageSetup& pageSetup() {
    static PageSetup setup;
    return setup;
}

// Keeps Qt's warning about a page set-up dialog on a PDF printer off the
// standard error while it lives; every other message goes on as before.
class QuietPageSetupWarning {
public:
    // The handler in place before is kept in a static slot so that the filter can pass messages on
    // to it and the destructor can put it back.
    QuietPageSetupWarning() { previous() = qInstallMessageHandler(&filter); }
    ~QuietPageSetupWarning() { qInstallMessageHandler(previous()); }
    QuietPageSetupWarning(const QuietPageSetupWarning&) = delete;
    QuietPageSetupWarning& operator=(const QuietPageSetupWarning&) = delete;

private:
    static QtMessageHandler& previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtWarningMsg && message.startsWith(QLatin1String("QPageSetupDialog: Cannot be used on non-native")))
            return;
        if (previous())
            previous()(type, context, message);
    }
};

// Format_RGB32 stores each pixel as 0xFFRRGGBB, so masking off the top byte gives the 0xRRGGBB a
// test compares, e.g. white 0xFFFFFFFF becomes 0xFFFFFF. Pages are kept only while a test file is
// set.
void keepPrintedPage(const QImage& page, int dotsPerInch) {
    if (!printingToTestFile())
        return;
    PrintedPage kept;
    kept.width = page.width();
    kept.height = page.height();
    kept.dotsPerInch = dotsPerInch;
    kept.pixels.reserve(static_cast<std::size_t>(page.width()) * static_cast<std::size_t>(page.height()));
    for (int y = 0; y < page.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x)
            kept.pixels.push_back(row[x] & 0xFFFFFFu);
    }
    printedPages().push_back(std::move(kept));
}

} // namespace

// The lent printer is not owned: whoever lends it must keep it alive as long as the target.
class PrintTarget {
public:
    // A printer of its own, or one lent by the preview dialog.
    explicit PrintTarget(QPrinter* lent = nullptr) : m_lent(lent) {
        if (!lent)
            m_own.emplace(QPrinter::HighResolution);
    }
    QPrinter& printer() { return m_lent ? *m_lent : *m_own; }

private:
    std::optional<QPrinter> m_own;
    QPrinter* m_lent;
};

// The state of one printer DC: the painter is active from startDoc to endDoc, and the page image
// exists only between startPage and endPage, so calls must come in that order. StartDoc, then
// StartPage/EndPage pairs, then EndDoc or AbortDoc.
class PrintSurface {
public:
    explicit PrintSurface(std::shared_ptr<PrintTarget> target) : m_target(std::move(target)) {}

    QPrinter& printer() { return m_target->printer(); }
    const QPrinter& printer() const { return m_target->printer(); }
    QImage* page() { return m_page.isNull() ? nullptr : &m_page; }

    // The printable area in device pixels, the page's origin at its top-left.
    QRect printable() const {
        // The page image is made this size, so one image pixel is one printer dot of the printable
        // area.
        return printer().pageLayout().paintRectPixels(printer().resolution());
    }
    QRect paper() const { return printer().pageLayout().fullRectPixels(printer().resolution()); }

    // Fails while a document is already open. An output file in the DOCINFO turns the job into a
    // PDF written to that file, whatever printer the target had.
    int startDoc(const DOCINFOW* info) {
        if (m_painter.isActive())
            return SP_ERROR;
        if (info && info->lpszDocName)
            printer().setDocName(QString::fromWCharArray(info->lpszDocName));
        if (info && info->lpszOutput) {
            printer().setOutputFormat(QPrinter::PdfFormat);
            printer().setOutputFileName(QString::fromWCharArray(info->lpszOutput));
        }
        if (!m_painter.begin(&printer()))
            return SP_ERROR;
        m_pages = 0;
        return 1;
    }
    int startPage() {
        // No document or a page already open: pages cannot nest.
        if (!m_painter.isActive() || !m_page.isNull())
            return SP_ERROR;
        // Beginning the painter already opened the first page, so only the second and later pages
        // ask the printer for a new one.
        if (m_pages > 0 && !printer().newPage())
            return SP_ERROR;
        const QSize size = printable().size();
        m_page = QImage(size, QImage::Format_RGB32);
        if (m_page.isNull())
            return SP_ERROR;
        // A page starts white, as blank paper does.
        m_page.fill(Qt::white);
        return 1;
    }
    int endPage() {
        if (m_page.isNull())
            return SP_ERROR;
        // The painter's origin is the printable area's top-left.
        m_painter.drawImage(QPoint(0, 0), m_page);
        keepPrintedPage(m_page, printer().resolution());
        // Clearing the image closes the page, so the next startPage is allowed and page() returns
        // null in between.
        m_page = QImage();
        ++m_pages;
        return 1;
    }
    int endDoc() {
        // A page left open is printed rather than lost.
        if (!m_page.isNull())
            endPage();
        return m_painter.isActive() && m_painter.end() ? 1 : SP_ERROR;
    }
    int abortDoc() {
        // The unfinished page is dropped without being drawn; this always reports success.
        m_page = QImage();
        if (m_painter.isActive())
            m_painter.end();
        printer().abort();
        return 1;
    }

private:
    // Shared so that the printer outlives every DC made over it.
    std::shared_ptr<PrintTarget> m_target;
    QPainter m_painter;
    QImage m_page;
    int m_pages = 0;
};

namespace {

struct TestOutput {
    QString file;
    int dpi = 0;
};
TestOutput& testOutput() {
    static TestOutput output;
    return output;
}

// Null unless the handle is a printer DC with a surface, so each print call on any other DC
// returns SP_ERROR.
PrintSurface* surfaceOf(HDC hdc) {
    DeviceContext* dc = findDc(hdc);
    return dc && dc->kind == DeviceContext::Kind::Printer && dc->printer ? dc->printer.get() : nullptr;
}

constexpr int kPdfDpi = 300;

bool printingToTestFile() {
    return !testOutput().file.isEmpty();
}

} // namespace

std::vector<PrintedPage> takePrintedPagesForTesting() {
    // The stored list is left empty, so each page is handed over once.
    return std::exchange(printedPages(), {});
}

void setPrintToFileForTesting(const std::wstring& pdfPath, int dotsPerInch) {
    // A non-positive resolution takes the PDF default: ("out.pdf", 0) prints at 300 dots per inch.
    // An empty path makes printingToTestFile false again.
    testOutput() = TestOutput{QString::fromStdWString(pdfPath), dotsPerInch > 0 ? dotsPerInch : kPdfDpi};
}

std::shared_ptr<PrintTarget> defaultPrintTarget(const std::wstring& documentName) {
    // Print Setup's layout is set before choosing a printer and again after, so that the chosen
    // layout is what the named printer ends up with.
    auto target = std::make_shared<PrintTarget>();
    QPrinter& printer = target->printer();
    if (pageSetup().layout)
        printer.setPageLayout(*pageSetup().layout);
    if (testOutput().file.isEmpty()) {
        // An empty or unknown saved name gives a null printer info, and the system default is used
        // instead. While a test file is set, real printers are skipped altogether.
        QPrinterInfo system = QPrinterInfo::printerInfo(pageSetup().printerName);
        if (system.isNull())
            system = QPrinterInfo::defaultPrinter();
        if (!system.isNull()) {
            printer.setPrinterName(system.printerName());
            if (pageSetup().layout)
                printer.setPageLayout(*pageSetup().layout);
            return target;
        }
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(testOutput().file.isEmpty() ? kPdfDpi : testOutput().dpi);
    QString file = testOutput().file;
    if (file.isEmpty()) {
        // A document named " Q3/Report " goes to "Q3_Report.pdf" in the home folder; a blank name
        // gives "Dravo.pdf".
        QString name = QString::fromStdWString(documentName).trimmed();
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        file = QDir::home().filePath((name.isEmpty() ? QStringLiteral("Dravo") : name) + QStringLiteral(".pdf"));
    }
    printer.setOutputFileName(file);
    return target;
}

bool runPrintDialog(PrintTarget& target, HWND owner, int minPage, int maxPage, int& fromPage, int& toPage) {
    HostedDialog<QPrintDialog> dialog(&target.printer());
    dialog.setMinMax(minPage, maxPage);
    if (dialog.run(modalOwner(owner)) != QDialog::Accepted)
        return false;
    // Qt reports 0 when the user chose all pages, which becomes the whole range: with pages 1..5
    // and "all", fromPage is 1 and toPage 5.
    fromPage = target.printer().fromPage() ? target.printer().fromPage() : minPage;
    toPage = target.printer().toPage() ? target.printer().toPage() : maxPage;
    return true;
}

bool runPageSetupDialog(HWND owner) {
    // A fresh default target each time, so the dialog opens on the saved layout and printer.
    const auto target = defaultPrintTarget(std::wstring());
    // Where the system has a printer, the target is that printer in Qt's
    // native format; without one it is a PDF printer, whose paper and
    // orientation Qt's dialog sets up as fully, though it warns at every
    // build that it "cannot be used on non-native printers".
    std::optional<QuietPageSetupWarning> quiet;
    if (target->printer().outputFormat() != QPrinter::NativeFormat)
        quiet.emplace();
    HostedDialog<QPageSetupDialog> dialog(&target->printer());
    // The warning comes while the dialog is being built, so the filter is removed as soon as it
    // exists and does not hide later messages.
    quiet.reset();
    if (dialog.run(modalOwner(owner)) != QDialog::Accepted)
        return false;
    const QPrinter& printer = target->printer();
    pageSetup().layout = printer.pageLayout();
    // A PDF target's name is not saved, so later jobs still look for the system printer; only its
    // layout is kept.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        pageSetup().printerName = printer.printerName();
    return true;
}

bool pageSetupIsLandscape() {
    const auto& layout = pageSetup().layout;
    // False until the page set-up dialog has been accepted once.
    return layout && layout->orientation() == QPageLayout::Landscape;
}

HDC createPrinterDc(const std::shared_ptr<PrintTarget>& target) {
    if (!target)
        return nullptr;
    // A null target gives no DC.
    return createPrinterDeviceContext(std::make_shared<PrintSurface>(target));
}

void runPrintPreview(const std::shared_ptr<PrintTarget>& target, HWND owner,
                     const std::function<void(HDC)>& render) {
    // The preview shows the pages on the job's own printer, so paper and
    // orientation are those the print gets (Print Setup's included); Qt lends
    // that printer back with every request to paint.
    HostedDialog<QPrintPreviewDialog> dialog(&target->printer());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* printer) {
        // Each paint request gets a DC of its own over the printer Qt lends; deleting it
        // afterwards drops the surface and its non-owning target before Qt's printer is used
        // again.
        HDC hdc = createPrinterDc(std::make_shared<PrintTarget>(printer));
        render(hdc);
        ::DeleteDC(hdc);
    });
    dialog.run(modalOwner(owner));
}

QImage* printerPageImage(PrintSurface& surface) {
    // Null outside a page.
    return surface.page();
}

// Sizes come from the printer's layout at its resolution. For example, a printable width of 2400
// dots at 300 dpi gives HORZSIZE 2400 * 254 / 3000 = 203 mm. NUMCOLORS is -1, as for a true-colour
// device, and unknown indices give 0.
int printerDeviceCaps(const PrintSurface& surface, int index) {
    const int dpi = surface.printer().resolution();
    const QRect printable = surface.printable();
    const QRect paper = surface.paper();
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return dpi;
    case HORZRES:
        return printable.width();
    case VERTRES:
        return printable.height();
    case HORZSIZE:
        return printable.width() * 254 / (dpi * 10);
    case VERTSIZE:
        return printable.height() * 254 / (dpi * 10);
    case PHYSICALWIDTH:
        return paper.width();
    case PHYSICALHEIGHT:
        return paper.height();
    case PHYSICALOFFSETX:
        return printable.left() - paper.left();
    case PHYSICALOFFSETY:
        return printable.top() - paper.top();
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case TECHNOLOGY:
        return DT_RASPRINTER;
    default:
        return 0;
    }
}

} // namespace platform

// Each print call finds the DC's surface and forwards to it; a handle that is not a printer DC
// gives SP_ERROR.
int StartDocW(HDC hdc, const DOCINFOW* info) {
    platform::PrintSurface* surface = platform::surfaceOf(hdc);
    return surface ? surface->startDoc(info) : SP_ERROR;
}

int StartPage(HDC hdc) {
    platform::PrintSurface* surface = platform::surfaceOf(hdc);
    return surface ? surface->startPage() : SP_ERROR;
}

int EndPage(HDC hdc) {
    platform::PrintSurface* surface = platform::surfaceOf(hdc);
    return surface ? surface->endPage() : SP_ERROR;
}

int EndDoc(HDC hdc) {
    platform::PrintSurface* surface = platform::surfaceOf(hdc);
    return surface ? surface->endDoc() : SP_ERROR;
}

int AbortDoc(HDC hdc) {
    platform::PrintSurface* surface = platform::surfaceOf(hdc);
    return surface ? surface->abortDoc() : SP_ERROR;
}
