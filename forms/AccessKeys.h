// Access keys (Alt+letter) for the entries of menu bars and menus, chosen from their texts.
#pragma once

#include <QString>
#include <vector>

class QMenu;
class QMenuBar;

// The texts with an access key each where one can be had: the first letter of a word not yet
// taken, else any letter or digit not yet taken. A text that already has one (an ampersand)
// keeps it and its letter is taken first; "&&" is a literal ampersand, as in every Qt text; an
// empty text stays empty.
std::vector<QString> WithAccessKeys(const std::vector<QString>& texts);

// Gives the menu bar's menus their access keys, and each menu's entries theirs whenever the
// menu opens, so that texts set later (after a language switch or by the commands) get them too.
void AssignAccessKeys(QMenuBar& bar);
