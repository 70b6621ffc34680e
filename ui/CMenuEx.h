#pragma once
// A menu whose items are found, added and removed by their text (the menu
// string as the system gives it, '&' included; compared exactly) rather
// than by command id or position, for menus that change at run time. All
// operations look at this menu's own items, not into its submenus;
// positions count from 0.

#include "CMenu.h"

class CMenuEx : public CMenu {
public:
    CMenuEx() = default;
    ~CMenuEx() override = default;

    // Position of the first item with this text, -1 when none has it.
    int findItemByText(LPCWSTR text) const;
    // The submenu of the item with this text; null without such an item or
    // when it holds no submenu.
    CMenu* subMenuByText(LPCWSTR text) const;
    BOOL deleteItemByText(LPCWSTR text);
    // remove FALSE: inserts a command item before position unless an item
    // has the text already; remove TRUE: deletes the item with the text.
    BOOL changeCommandByText(UINT commandId, BOOL remove, LPCWSTR text, UINT position);
    // Inserts the menu resource as a popup item with this text before
    // position, unless an item has the text already.
    BOOL insertSubMenuByText(LPCWSTR text, UINT menuResourceId, UINT position);
    // FALSE for a null text; remove TRUE deletes the item, else a non-zero
    // resource id inserts the submenu.
    BOOL changeSubMenuByText(LPCWSTR text, BOOL remove, UINT menuResourceId, UINT position);
    // remove FALSE: inserts a separator before position. remove TRUE:
    // deletes the separator at position, or with position -1 the last one.
    BOOL changeSeparator(BOOL remove, int position);
};
