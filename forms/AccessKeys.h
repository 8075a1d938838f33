// Access keys (Alt+letter) for the menus and labelled controls of windows, chosen from their texts.
#pragma once

#include <QString>
#include <vector>

class QWidget;

// The texts with an access key each where one can be had: in their order, the first letter of a
// word not yet taken, else any letter or digit not yet taken; a text left without one takes a
// letter from an earlier text that can move to another (so "x" after "X1" still gets its x). A
// text that already has one (an ampersand) keeps it and its letter is taken first, unless an
// earlier text holds that letter already: then it gets another in place of it. "&&" is a literal
// ampersand, as in every Qt text; an empty text stays empty.
std::vector<QString> WithAccessKeys(const std::vector<QString>& texts);

// Gives a window (or a part of a window with controls of its own, such as a child frame) access
// keys: to its menu bar's menus, buttons, check and radio buttons, checkable group boxes and the
// labels of its inputs (a label takes the input beside or below it as its buddy when it has none),
// unique in the window and, on a tabbed or stacked page, unique on that page together with the
// window's keys outside the pages; a part avoids its window's menu-bar keys. Its menus and pop-up
// menus give their entries keys whenever they open. Call it once the window's texts are set, at
// creation and after every language switch; it assigns again whenever the window is shown, so
// that texts set meanwhile get keys too. The keys added here never pile up: each assignment
// starts again from the texts as the window set them.
void AssignAccessKeys(QWidget& window);
