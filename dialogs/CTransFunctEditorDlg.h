#pragma once
// The transfer-function editor (template 332) that fills its docking bar.
// It edits the transfer function of the selected channel in place: the
// curve chosen in the combo in the curve window, the colour bar of the
// editor range under it, the base colour of colour mode VA, the editor
// range with two sliders, Load and Save of ".tf" files, and Copy and Paste
// between channels. Every change of the function ends in
// UWM_TRANS_FUNCT_CHANGED sent to the main window, which uploads the new
// lookup table and redraws; range changes post UWM_TRANS_FUNCT_RANGE_CHANGED.
// The editor range only zooms the plots: it never changes the function.

#include "CColorStatic.h"
#include "CComboBoxNW.h"
#include "CDialog.h"
#include "CTransFunctPreviewWnd.h"
#include "CTransFunctWnd.h"
#include "ControlClasses.h"
#include "TransferFunction.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

class CCmdUI;
class TransFunctEditorHost;

class CTransFunctEditorDlg : public CDialog {
public:
    static constexpr UINT templateId = 332;
    enum Control : UINT {
        idLoad = 1062,
        idSave = 1063,
        idChannelCombo = 1066,
        idChannelLabel = 1067,
        idCurveWnd = 1069,
        idPreview = 1071,
        idCopy = 1122,
        idPaste = 1123,
        idBaseColorLabel = 1163,
        idBaseColor = 1164,
        idLowSlider = 1240,
        idHighSlider = 1241,
        idLowReadout = 1599,
        idHighReadout = 1600
    };
    static constexpr int sliderMax = 4095;
    // The two ends of the range stay this many slider positions apart.
    static constexpr int minSliderGap = 128;
    // The least height of the curve window when the bar is made smaller:
    // enough to place and drag markers; a column without that room for it
    // puts the bars below the editor in a column of their own.
    static constexpr int minCurveHeight = 150;
    static constexpr const wchar_t* fileFilter = L"Transfer Function (*.tf)|*.tf|All Files (*.*)|*.*||";
    static constexpr const wchar_t* fileExtension = L"tf";

    // A copied transfer function; the index only marks it as filled.
    struct Clipboard {
        int volChanIdx = -1;
        TransferFunction transFunct{TransferFunction::VA};
        // std::out_of_range for a negative index.
        void set(int idx, const TransferFunction& tf);
        bool isEmpty() const { return volChanIdx == -1; }
    };

    // The colour-mode question (XMessageBox's result); tests answer it.
    using Question = std::function<int(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style)>;
    static void setQuestion(Question question);
    // Whether "Don't show again" was ticked in this run; tests reset it.
    static bool& colorModeQuestionSuppressed();

    CTransFunctEditorDlg();

    void setHost(TransFunctEditorHost* host);
    BOOL Create(CWnd* parent) { return CDialog::Create(templateId, parent); }

    // The frame's operations.
    void onSelectVolChannel();
    void reset();
    // Both do nothing while the editor shows no channel.
    void updateActiveState();
    void updateBaseColor();
    void refresh();
    void reloadTransFunct();
    void getTransFunctRange(int volChanIdx, float& lo, float& hi) const;
    void updateTransFunctRangeReadout(UINT id);
    void layoutControls(int cx, int cy);

    // Load and Save without their file dialogs: true on success; a failure
    // has been reported and leaves the function as it was.
    bool loadTransFunct(const std::wstring& path);
    bool saveTransFunct(const std::wstring& path);

    // The transform types the combo offers in the current blend mode.
    std::set<int> getAllowedTransformTypes() const;
    // Asks (or not) before a colour-mode switch that loses the curves.
    bool confirmColorModeSwitch(int type);

    int getSelectedChannel() const { return m_selected; }
    int getActiveCurve() const;
    CSize getInitialSize() const { return m_initialSize; }
    CSize getMinSize() const { return m_minSize; }
    CTransFunctWnd& getCurveWnd() { return m_curveWnd; }
    CTransFunctPreviewWnd& getPreviewWnd() { return m_previewWnd; }
    CComboBoxNW& getChannelCombo() { return m_channelCombo; }
    CSliderCtrl& getLowSlider() { return m_lowSlider; }
    CSliderCtrl& getHighSlider() { return m_highSlider; }
    const Clipboard& getClipboard() const { return m_clipboard; }
    // Refreshes enabled, shown and text states of the controls.
    void updateControls();

    // The handlers of the buttons without their dialogs (tests, frame).
    void onCopy();
    void onPaste();
    void onChannelComboChanged();
    // The base colour chosen in the colour dialog.
    void onBaseColor();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnDestroy();
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void onSliderReleasedCapture(NMHDR* header, LRESULT* result);
    LRESULT onTransFunctChanged(WPARAM, LPARAM);
    LRESULT onResetTransFunctRange(WPARAM, LPARAM);
    void onLoad();
    void onSave();
    void onUpdateChannelControl(CCmdUI* cmdUI);
    void onUpdatePaste(CCmdUI* cmdUI);
    void onUpdateBaseColor(CCmdUI* cmdUI);
    void onUpdateReadout(CCmdUI* cmdUI);
    DECLARE_MESSAGE_MAP()

private:
    bool hasActiveChannel() const { return m_selected >= 0 && m_active; }
    void fillChannelCombo();
    void selectChannelComboItem(int type);
    void applyRange(float lo, float hi);
    void setSliders(float lo, float hi);
    void showBaseColor();
    void notifyFrame();
    void postRangeChanged();
    void endRangeInteraction();

    TransFunctEditorHost* m_host = nullptr;
    CTransFunctWnd m_curveWnd;
    CTransFunctPreviewWnd m_previewWnd;
    CComboBoxNW m_channelCombo;
    int m_lastComboIdx = -1;
    CSliderCtrl m_lowSlider;
    CSliderCtrl m_highSlider;
    CColorStatic m_baseColor;
    int m_selected = -1;
    bool m_active = false;
    TransferFunction* m_transFunct = nullptr;
    std::map<int, int> m_activeCurves;
    std::map<int, std::pair<float, float>> m_ranges;
    Clipboard m_clipboard;
    CSize m_initialSize{0, 0};
    CSize m_minSize{0, 0};
    CSize m_maxSize{0, 0};
};
