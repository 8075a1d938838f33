// The hints of an application's controls shown in a status line in place of pop-up tips.
#pragma once

#include <functional>

#include <QObject>

class QString;

// While it lives, every window of the application asks Show before a control's pop-up tip would
// appear. Show gets the control's hint, that is its status text or, when it has none, its tip
// (those of its nearest parent in its window that has one; empty when none has), and answers
// whether a status line took it: then no tip pops up, else the tip shows as usual.
class TStatusLineHints final : public QObject {
public:
    TStatusLineHints(QObject& owner, std::function<bool(const QString&)> show);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(const QString&)> Show;
};
