#pragma once
// A combo box on which the mouse wheel does nothing, so that scrolling a
// dialog with the wheel never changes a choice by accident.

#include "ControlClasses.h"

class CComboBoxNW : public CComboBox {
protected:
    // Swallows the wheel: no default handling, nothing for the parent.
    BOOL OnMouseWheel(UINT, short, CPoint) { return TRUE; }
    DECLARE_MESSAGE_MAP()
};
