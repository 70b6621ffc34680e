#include "CFrameWnd.h"
#include "CPrintInfo.h"
#include "CView.h"
#include "DibApi.h"
#include "FocusCues.h"
#include "GuiTestSupport.h"
#include "MessagePump.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A view that prints a red rectangle and a 4 x 2 DIB stretched 10 times,
// and records what the printer DC said.
class PrintView : public CView {
public:
    std::vector<std::string> calls;
    int dpi = 0;
    CRect rectDraw;
    COLORREF stretched = 0;
    COLORREF filled = 0;

    void OnDraw(CDC* dc) override {
        if (!dc->IsPrinting())
            return;
        dpi = dc->GetDeviceCaps(LOGPIXELSX);
        dc->FillSolidRect(10, 10, 20, 20, RGB(255, 0, 0));
        // Bottom-up rows of blue-green-red pixels, no padding at width 4.
        std::array<BYTE, 4 * 3 * 2> pixels{};
        for (std::size_t i = 0; i < pixels.size(); i += 3)
            pixels[i] = 0xFF;  // blue
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 4;
        info.bmiHeader.biHeight = 2;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        dc->SetStretchBltMode(HALFTONE);
        ::StretchDIBits(dc->GetSafeHdc(), 100, 50, 40, 20, 0, 0, 4, 2, pixels.data(), &info, DIB_RGB_COLORS,
                        SRCCOPY);
        stretched = dc->GetPixel(120, 60);
        filled = dc->GetPixel(15, 15);
    }

protected:
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        calls.push_back("prepare");
        info->SetMaxPage(1);
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { calls.push_back("begin"); }
    void OnPrepareDC(CDC*, CPrintInfo* info) override {
        if (info)
            calls.push_back("prepareDC " + std::to_string(info->m_nCurPage));
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        calls.push_back("print");
        rectDraw = info->m_rectDraw;
        CView::OnPrint(dc, info);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { calls.push_back("end"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PrintView, CView)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A frame with a print view in it (both delete themselves when the frame
// is destroyed).
bool makeFrameWithView(CFrameWnd*& frame, PrintView*& view) {
    frame = new CFrameWnd;
    if (!frame->CreateEx(0, AfxRegisterWndClass(0), L"Frame", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                         nullptr))
        return false;
    view = new PrintView;
    return view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame, AFX_IDW_PANE_FIRST);
}

TEST(Print, ViewPrintsOnePageToPdfWithThePrinterResolution) {
    dravo::test::TempDir dir;
    const auto pdf = dir / "page.pdf";
    platform::setPrintToFileForTesting(pdf.wstring(), 150);

    CFrameWnd* frame = nullptr;
    PrintView* view = nullptr;
    ASSERT_TRUE(makeFrameWithView(frame, view));
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);

    EXPECT_EQ(view->calls,
              (std::vector<std::string>{"prepare", "begin", "prepareDC 1", "print", "end"}));
    EXPECT_EQ(view->dpi, 150);
    // The printable part of the page at 150 dots per inch.
    EXPECT_GT(view->rectDraw.Width(), 1000);
    EXPECT_GT(view->rectDraw.Height(), 1000);
    EXPECT_EQ(view->filled, RGB(255, 0, 0));
    EXPECT_EQ(view->stretched, RGB(0, 0, 255));

    const std::string text = fileText(pdf);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.rfind("%PDF", 0), 0u);
    EXPECT_EQ(count(text, "/Type /Page\n") + count(text, "/Type /Page ") + count(text, "/Type/Page\n") +
                  count(text, "/Type/Page/"),
              1);

    frame->DestroyWindow();
    platform::setPrintToFileForTesting(L"", 0);
}

TEST(Print, PageCallsOutOfOrderOrOffPrintersFail) {
    dravo::test::TempDir dir;
    platform::setPrintToFileForTesting((dir / "order.pdf").wstring(), 72);
    CPrintDialog dialog(FALSE);
    ASSERT_TRUE(dialog.GetDefaults());
    HDC printer = dialog.CreatePrinterDC();
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(::StartPage(printer), SP_ERROR);  // before StartDoc
    DOCINFOW doc;
    doc.lpszDocName = L"order";
    EXPECT_GT(::StartDocW(printer, &doc), 0);
    EXPECT_EQ(::EndPage(printer), SP_ERROR);  // no page under way
    EXPECT_GT(::StartPage(printer), 0);
    EXPECT_EQ(::StartPage(printer), SP_ERROR);
    EXPECT_EQ(::GetDeviceCaps(printer, LOGPIXELSY), 72);
    EXPECT_EQ(::GetDeviceCaps(printer, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_GT(::EndPage(printer), 0);
    EXPECT_GT(::EndDoc(printer), 0);

    HDC screen = ::GetDC(nullptr);
    EXPECT_EQ(::StartDocW(screen, &doc), SP_ERROR);
    ::ReleaseDC(nullptr, screen);
    platform::setPrintToFileForTesting(L"", 0);
}

} // namespace

namespace {

enum class PageAnswer { Cancel, Portrait, Landscape };

// Answers the page set-up dialog once it is up: an orientation (and a paper
// by its name in the list, if one is given) and OK, or Cancel. The paper it
// had is left in *oldPaper.
void answerPageSetup(PageAnswer answer, const QString& paper = {}, QString* oldPaper = nullptr) {
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (answer == PageAnswer::Cancel) {
            dialog->reject();
            return;
        }
        auto* papers = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        ASSERT_NE(papers, nullptr);
        if (oldPaper)
            *oldPaper = papers->currentText();
        if (!paper.isEmpty()) {
            const int index = papers->findText(paper);
            ASSERT_GE(index, 0) << paper.toStdString();
            papers->setCurrentIndex(index);
        }
        auto* button = dialog->findChild<QRadioButton*>(
            answer == PageAnswer::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        ASSERT_NE(button, nullptr);
        button->click();
        dialog->accept();
    });
}

// What Qt logs while a test looks.
class QtMessages {
public:
    QtMessages() { m_previous = qInstallMessageHandler(&record); }
    ~QtMessages() { qInstallMessageHandler(m_previous); }
    static std::vector<std::string>& seen() {
        static std::vector<std::string> messages;
        return messages;
    }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& message) {
        seen().push_back(message.toStdString());
    }
    QtMessageHandler m_previous;
};

// Logs a warning of the program's own while a page set-up dialog is being
// built: the moment Qt warns about the printer too.
class WarningWhileBuilt : public QObject {
public:
    WarningWhileBuilt() { qApp->installEventFilter(this); }
    ~WarningWhileBuilt() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!logged && event->type() == QEvent::ChildAdded && watched->inherits("QPageSetupDialog")) {
            logged = true;
            qWarning("a warning of the program's own");
        }
        return false;
    }
    bool logged = false;
};

bool printerPageIsLandscape() {
    CPrintDialog dialog(FALSE);
    EXPECT_TRUE(dialog.GetDefaults());
    HDC printer = dialog.CreatePrinterDC();
    const bool landscape = ::GetDeviceCaps(printer, PHYSICALWIDTH) > ::GetDeviceCaps(printer, PHYSICALHEIGHT);
    ::DeleteDC(printer);
    return landscape;
}

} // namespace

TEST(Print, PrintSetupChoosesThePageOfLaterJobs) {
    dravo::test::TempDir dir;
    platform::setPrintToFileForTesting((dir / "setup.pdf").wstring(), 72);
    EXPECT_FALSE(printerPageIsLandscape());
    answerPageSetup(PageAnswer::Cancel);
    EXPECT_FALSE(platform::runPageSetupDialog(nullptr));
    EXPECT_FALSE(printerPageIsLandscape());
    answerPageSetup(PageAnswer::Landscape);
    {
        // Qt warns about a page set-up on a printer that is no system
        // printer's; the program's standard error has no use for it, but
        // for every other message logged meanwhile.
        QtMessages messages;
        QtMessages::seen().clear();
        WarningWhileBuilt other;
        EXPECT_TRUE(platform::runPageSetupDialog(nullptr));
        EXPECT_TRUE(other.logged);
        for (const std::string& message : QtMessages::seen())
            EXPECT_EQ(message.find("QPageSetupDialog"), std::string::npos) << message;
        EXPECT_EQ(std::count(QtMessages::seen().begin(), QtMessages::seen().end(), "a warning of the program's own"), 1);
    }
    EXPECT_TRUE(platform::pageSetupIsLandscape());
    EXPECT_TRUE(printerPageIsLandscape());
    // Back to portrait, as the process's later print jobs expect.
    answerPageSetup(PageAnswer::Portrait);
    EXPECT_TRUE(platform::runPageSetupDialog(nullptr));
    EXPECT_FALSE(platform::pageSetupIsLandscape());
    EXPECT_FALSE(printerPageIsLandscape());
    platform::setPrintToFileForTesting(L"", 0);
}

// Print Setup, Qt's own dialog, shows where the keys are as soon as it
// opens, not only once Tab was pressed, and after each Tab press in it
// (FocusCues: the part with Qt's focus).
TEST(Print, PrintSetupShowsWhereTheKeysAreFromTheStart) {
    dravo::test::TempDir dir;
    platform::setPrintToFileForTesting((dir / "setup.pdf").wstring(), 72);
    std::vector<std::string> stops;
    std::vector<std::string> problems;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Qt's focus is the window's once the window is active.
        EXPECT_TRUE(dravo::test::pumpUntil([&] { return dialog->isActiveWindow(); },
                                           [] { QCoreApplication::processEvents(); }));
        dravo::test::FocusCues cues(dialog);
        const auto look = [&] {
            stops.push_back(dravo::test::FocusCues::nameOf(cues.withKeys()));
            if (const std::string p = cues.check(); !p.empty())
                problems.push_back(p);
        };
        look();
        for (int presses = 0; presses < 6; ++presses) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(cues.withKeys() ? cues.withKeys() : dialog, &tab);
            look();
        }
        dialog->reject();
    });
    EXPECT_FALSE(platform::runPageSetupDialog(nullptr));
    std::string round;
    for (const std::string& stop : stops)
        round += stop + "; ";
    EXPECT_EQ(problems, std::vector<std::string>{}) << round;
    platform::setPrintToFileForTesting(L"", 0);
}

TEST(Print, PreviewShowsThePagesOnThePaperPrintSetupChose) {
    dravo::test::TempDir dir;
    platform::setPrintToFileForTesting((dir / "preview.pdf").wstring(), 50);
    QString oldPaper;
    answerPageSetup(PageAnswer::Landscape, QStringLiteral("A5"), &oldPaper);
    ASSERT_TRUE(platform::runPageSetupDialog(nullptr));

    CFrameWnd* frame = nullptr;
    PrintView* view = nullptr;
    ASSERT_TRUE(makeFrameWithView(frame, view));
    QPageLayout previewed;
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        previewed = preview->printer()->pageLayout();
        preview->reject();
    });
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    const CRect previewDraw = view->rectDraw;
    const std::vector<platform::PrintedPage> previewPages = platform::takePrintedPagesForTesting();
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    const std::vector<platform::PrintedPage> printedPages = platform::takePrintedPagesForTesting();

    EXPECT_EQ(previewed.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(previewed.pageSize().id(), QPageSize::A5);
    // The page the view drew in the preview is the printed one: A5 across
    // (210 x 148 mm) at the printer's 50 dots per inch, less the margins,
    // and the same drawing at the same places.
    EXPECT_GT(previewDraw.Width(), previewDraw.Height());
    EXPECT_LE(previewDraw.Width(), 210 * 50 / 25.4);
    EXPECT_GT(previewDraw.Width(), 150 * 50 / 25.4);
    ASSERT_FALSE(previewPages.empty());
    ASSERT_EQ(printedPages.size(), 1u);
    const platform::PrintedPage& previewPage = previewPages.back();
    const platform::PrintedPage& printed = printedPages.front();
    EXPECT_EQ(previewPage.width, previewDraw.Width());
    EXPECT_EQ(previewPage.height, previewDraw.Height());
    EXPECT_EQ(previewPage.dotsPerInch, 50);
    EXPECT_EQ(previewPage.width, printed.width);
    EXPECT_EQ(previewPage.height, printed.height);
    EXPECT_TRUE(previewPage.pixels == printed.pixels);
    EXPECT_EQ(printed.pixel(15, 15), 0xFF0000u);

    frame->DestroyWindow();
    // Back to the paper and orientation the process's later jobs expect.
    answerPageSetup(PageAnswer::Portrait, oldPaper);
    EXPECT_TRUE(platform::runPageSetupDialog(nullptr));
    platform::setPrintToFileForTesting(L"", 0);
}
