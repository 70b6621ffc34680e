/*
 * Checks the message box layer, which shows no real dialog. With no handler installed, a box
 * answers with its default button and echoes caption and text to stderr. A MessageBoxCapture
 * replaces the handler while it lives, records every box and answers from a queue. Captures nest,
 * so destroying the inner one restores the outer. setMessageBoxHandler marks a handler as standard
 * or not, and messageBoxHandlerReplaced reports whether a non-standard one is active.
 */
#include "MessageBox.h"
#include "MessageBoxCapture.h"
#include "Resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(MessageBox, WithoutAHandlerTheDefaultButtonAnswers) {
    // MB_DEFBUTTONn picks the nth button of the style's set, and a number past the set falls back
    // to the first, so MB_YESNOCANCEL | MB_DEFBUTTON4 answers IDYES; icon and modality bits do not
    // change the answer.
    struct Case {
        UINT style;
        int answer;
    } const cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_DEFBUTTON2, IDOK}, // past the set: the first button
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONINFORMATION, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON4, IDYES},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3 | MB_ICONERROR | MB_SYSTEMMODAL, IDIGNORE},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        // The caption comes first, then the wide text written as UTF-8, so the Ü arrives as two
        // bytes.
        EXPECT_EQ(MessageBoxW(nullptr, L"Überlauf", L"Titel", c.style), c.answer) << std::hex << c.style;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Titel: \xC3\x9C" "berlauf\n");
    }
}

TEST(MessageBox, CaptureRecordsEveryBoxAndChoosesTheAnswers) {
    // Registers resource string 60101 so AfxMessageBox can load it by id; 60999 is left
    // unregistered and yields an empty text.
    static const platform::ResourceString strings[] = {{60101, L"Loading failed."}};
    platform::registerResourceStrings(strings);

    platform::MessageBoxCapture outer;
    {
        platform::MessageBoxCapture capture;
        // The queued answer is used by the next box only; later boxes fall back to their default
        // button.
        capture.answerNext(IDNO);
        EXPECT_EQ(AfxMessageBox(L"Proceed?", MB_YESNO | MB_ICONQUESTION), IDNO);
        EXPECT_EQ(AfxMessageBox(60101, MB_OKCANCEL | MB_DEFBUTTON2, 7), IDCANCEL); // queue empty: default
        EXPECT_EQ(MessageBoxW(nullptr, L"Disk full", nullptr, MB_ICONERROR), IDOK);
        EXPECT_EQ(AfxMessageBox(60999), IDOK);

        const auto shown = capture.shown();
        ASSERT_EQ(shown.size(), 4u);
        EXPECT_EQ(shown[0].text, L"Proceed?");
        // AfxMessageBox supplies the application caption, while MessageBoxW with a null caption
        // gets "Error".
        EXPECT_EQ(shown[0].caption, L"Dravo");
        EXPECT_EQ(shown[0].style, UINT{MB_YESNO | MB_ICONQUESTION});
        EXPECT_EQ(shown[1].text, L"Loading failed.");
        EXPECT_EQ(shown[1].helpId, 7u);
        EXPECT_EQ(shown[2].caption, L"Error");
        EXPECT_EQ(shown[3].text, L"");
    }
    // The inner capture is gone: boxes reach the outer one again.
    outer.answerNext(IDRETRY);
    EXPECT_EQ(AfxMessageBox(L"again", MB_RETRYCANCEL), IDRETRY);
    // Only this box counts, since the four shown earlier went to the inner capture.
    EXPECT_EQ(outer.shown().size(), 1u);
}

TEST(MessageBox, ACaptureOverTheStandardDialogGivesItBackAsStandard) {
    int standardShown = 0;
    // The second argument true installs the handler as standard, so messageBoxHandlerReplaced
    // stays false. The previous handler is kept in before and restored at the end so later tests
    // see it again.
    const auto before = platform::setMessageBoxHandler(
        [&](const platform::MessageBoxRequest&) {
            ++standardShown;
            return IDOK;
        },
        true);
    EXPECT_FALSE(platform::messageBoxHandlerReplaced());
    {
        platform::MessageBoxCapture capture;
        EXPECT_TRUE(platform::messageBoxHandlerReplaced());
        // A box that lists its own buttons defaults among them.
        platform::MessageBoxRequest request{nullptr, L"t", L"c", MB_DEFBUTTON2, 0, {11, 3}};
        // MB_DEFBUTTON2 selects the second listed id, 3.
        EXPECT_EQ(platform::showMessageBox(request), 3);
        // MB_DEFBUTTON3 is past the two listed ids, so the first, 11, answers, as with the
        // standard sets.
        request.style = MB_DEFBUTTON3;
        EXPECT_EQ(platform::showMessageBox(request), 11);
    }
    EXPECT_FALSE(platform::messageBoxHandlerReplaced());
    EXPECT_EQ(AfxMessageBox(L"x"), IDOK);
    // Only the box shown after the capture ended reached the standard handler; the two inside it
    // went to the capture.
    EXPECT_EQ(standardShown, 1);
    platform::setMessageBoxHandler(before);
    EXPECT_FALSE(platform::messageBoxHandlerReplaced());
}
