#pragma once
// The grid's default sort comparison of two cells: negative when the first
// sorts before the second. A missing cell sorts last in both directions;
// flags bit 2 sorts descending.
//
// Numbers, booleans and currency amounts compare by value when both cells
// hold one; a number always sorts before a text (so the order is the same
// whichever cell is asked first); texts, dates among them, compare by their
// display text, ordinally and case-sensitively, a cell without text last.

class CUGCell;

int ugCompareCells(const CUGCell* first, const CUGCell* second, int flags);
