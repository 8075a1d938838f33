#include "forms/AccessKeys.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace {

// Position of the character after the text's own ampersand, if it has one; "&&" is a literal.
qsizetype OwnAccessKey(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

void AssignToActions(const QList<QAction*>& actions)
{
    std::vector<QString> texts;
    for (const QAction* action : actions)
        texts.push_back(action->isSeparator() ? QString() : action->text());
    const std::vector<QString> keyed = WithAccessKeys(texts);
    for (qsizetype i = 0; i < actions.size(); ++i)
        if (!actions[i]->isSeparator() && actions[i]->text() != keyed[static_cast<std::size_t>(i)])
            actions[i]->setText(keyed[static_cast<std::size_t>(i)]);
}

void AssignOnOpening(QMenu* menu)
{
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        AssignToActions(menu->actions());
        for (QAction* action : menu->actions())
            if (QMenu* sub = action->menu(); sub && !sub->property("qvAccessKeys").toBool()) {
                sub->setProperty("qvAccessKeys", true);
                AssignOnOpening(sub);
            }
    });
}

}  // namespace

std::vector<QString> WithAccessKeys(const std::vector<QString>& texts)
{
    QSet<QChar> taken;
    for (const QString& text : texts)
        if (const qsizetype at = OwnAccessKey(text); at >= 0)
            taken.insert(text[at].toLower());
    std::vector<QString> keyed;
    keyed.reserve(texts.size());
    for (const QString& text : texts) {
        if (text.isEmpty() || OwnAccessKey(text) >= 0) {
            keyed.push_back(text);
            continue;
        }
        const auto free = [&](qsizetype i) { return text[i].isLetterOrNumber() && !taken.contains(text[i].toLower()); };
        qsizetype chosen = -1;
        for (qsizetype i = 0; i < text.size() && chosen < 0; ++i)
            if ((i == 0 || !text[i - 1].isLetterOrNumber()) && free(i))
                chosen = i;
        for (qsizetype i = 0; i < text.size() && chosen < 0; ++i)
            if (free(i))
                chosen = i;
        QString result = text;
        if (chosen >= 0) {
            taken.insert(text[chosen].toLower());
            result.insert(chosen, u'&');
        }
        keyed.push_back(result);
    }
    return keyed;
}

void AssignAccessKeys(QMenuBar& bar)
{
    AssignToActions(bar.actions());
    for (QAction* action : bar.actions())
        if (QMenu* menu = action->menu(); menu && !menu->property("qvAccessKeys").toBool()) {
            menu->setProperty("qvAccessKeys", true);
            AssignOnOpening(menu);
        }
}
