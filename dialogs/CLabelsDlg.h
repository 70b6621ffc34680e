#pragma once
// The labels page of the annotations window (template 373): the free text
// labels over the view in a check list (the check is the label's
// visibility), with add, delete, up and down, and the selected label's
// text, font size, colour and frame. Every value lives in the labels
// overlay; the page reads it when shown and writes each change at once.

#include "CAnnotationPage.h"

#include <string>

class CLabelsDlg : public CAnnotationPage {
public:
    static constexpr UINT templateId = 373;
    // The icons of the add, delete, up and down buttons, in that order.
    static constexpr UINT firstButtonIcon = 212;
    enum Control : UINT {
        idCatchEnter = 1604,
        idAdd = 1610,
        idDelete = 1611,
        idUp = 1612,
        idText = 1613,
        idFontLabel = 1614,
        idFontSize = 1615,
        idColourLabel = 1616,
        idColour = 1617,
        idFrame = 1618,
        idDown = 1619,
        idTextLabel = 1620,
        idList = 1638
    };

    CLabelsDlg() : CAnnotationPage(templateId, nullptr) {}

    void update() override;

    // " n: text" for label idx (n = idx + 1).
    static std::wstring formatListItem(int idx);
    void insertListItem(int idx);
    void showSelectedLabel();
    void clearLabelControls();
    void commitLabelText();

    // The handlers, also for tests that drive the page.
    void onSelChange();
    void onCheckChange();
    void onAdd();
    void onDelete();
    void onUp();
    void onDown();
    void onTextChange();
    void onTextKillFocus();
    void onFontSize();
    void onColour();
    void onFrame();
    void onCatchEnter();

    CCheckListBox& getList() { return m_list; }
    CComboBox& getFontSizeList() { return m_fontSize; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void onUpdateAdd(CCmdUI* cmdUI);
    void onUpdateDelete(CCmdUI* cmdUI);
    void onUpdateUp(CCmdUI* cmdUI);
    void onUpdateDown(CCmdUI* cmdUI);
    void onUpdateLabelControl(CCmdUI* cmdUI);
    DECLARE_MESSAGE_MAP()

private:
    int selected() const { return m_list.GetCurSel(); }
    // Deletes the list items from idx on and adds them again, so that their
    // numbers follow the labels.
    void renumberFrom(int idx);

    CCheckListBox m_list;
    CString m_text;
    CComboBox m_fontSize;
    CColorStatic m_colour;
    int m_frame = 0;
    std::map<int, int> m_fontIndex;
};
