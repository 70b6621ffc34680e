#pragma once
// The annotations window (template 372): a modeless tool window owned by
// the main frame, with a tab control over the legend, labels and colour-bar
// pages. Which tabs it offers follows the number of loaded channels
// ("Legend" from two, "Labels" always, "Color bar" from one), and the
// window grows or shrinks so that the largest offered page fits. It keeps
// its position in the section "AnnotationsDlg".

#include "CDialog.h"
#include "CLabelsDlg.h"
#include "CLegendDlg.h"
#include "CPersistWnd.h"
#include "CTransFunctPreviewBarDlg.h"
#include "ControlClasses.h"

#include <vector>

class CAnnotationsTabCtrl : public CTabCtrl {
public:
    // The pages are siblings of the tab control, children of its parent.
    void createPages();
    void updateTabs();
    void showSelectedPage();
    void updatePreviewBarOrientation() { m_colourBarPage.updateOrientationLabels(); }

    CLegendDlg& getLegendPage() { return m_legendPage; }
    CLabelsDlg& getLabelsPage() { return m_labelsPage; }
    CTransFunctPreviewBarDlg& getColourBarPage() { return m_colourBarPage; }
    const std::vector<CAnnotationPage*>& getListedPages() const { return m_listed; }

protected:
    void onSelChange(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CRect displayArea();

    CLegendDlg m_legendPage;
    CLabelsDlg m_labelsPage;
    CTransFunctPreviewBarDlg m_colourBarPage;
    std::vector<CAnnotationPage*> m_listed;
};

class CAnnotationsDlg : public CDialog, public CPersistWnd<&annotationsPersistKey, 0, 0, 0> {
public:
    static constexpr UINT templateId = 372;
    static constexpr UINT idIcon = 1218;
    static constexpr UINT idTabs = 1620;
    static constexpr UINT iconId = 198;

    CAnnotationsDlg() : CDialog(templateId) {}

    BOOL create(CWnd* parent) { return CDialog::Create(templateId, parent); }
    // Rebuilds tabs and pages from the data now and fits the window to them.
    void updateSize();
    void updatePreviewBarOrientation() { m_tabs.updatePreviewBarOrientation(); }

    CAnnotationsTabCtrl& getTabs() { return m_tabs; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    // Hides the window; the frame's command shows it again.
    void OnCancel() override;
    void OnShowWindow(BOOL show, UINT status);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CAnnotationsTabCtrl m_tabs;
};
