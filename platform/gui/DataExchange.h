#pragma once
// Dialog data exchange: DDX_ moves one member to or from one control,
// DDV_ checks a member after it was taken from its control. A text that
// does not read as the member's type, or a value out of range, shows the
// framework's message and fails the exchange (UpdateData returns FALSE with
// the control focused).

#include "CString.h"
#include "WinTypes.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;

    // The control with this id, remembered as the one a failure focuses.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Ends the exchange: UpdateData catches it.
    [[noreturn]] void Fail();
};

// Thrown by CDataExchange::Fail.
struct CDataExchangeFailure {};

void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// id is the first radio button of its group; value the index of the checked
// one among the group's radio buttons, -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// Attaches the control object to the dialog's control, once.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max);
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double min, double max);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int count);
