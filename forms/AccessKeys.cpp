#include "forms/AccessKeys.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Marks a menu whose entries get keys on opening, and a window or part that has its keeper.
constexpr char MenuHookedProperty[] = "qvAccessKeys";
constexpr char ScopeProperty[] = "qvAccessKeyScope";
// The text that this file last gave an object and the text it was made from.
constexpr char KeyedProperty[] = "qvKeyedText";
constexpr char PlainProperty[] = "qvPlainText";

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

qsizetype KeyCandidates(const QString& text)
{
    QSet<QChar> letters;
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            letters.insert(c.toLower());
    return letters.size();
}

std::vector<QString> KeyTexts(const std::vector<QString>& texts, QSet<QChar>& taken)
{
    std::vector<QString> keyed = texts;
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        if (keyed[i].isEmpty())
            continue;
        if (const qsizetype at = OwnAccessKey(keyed[i]); at >= 0) {
            if (!taken.contains(keyed[i][at].toLower())) {
                taken.insert(keyed[i][at].toLower());
                continue;
            }
            keyed[i].remove(at - 1, 1);
        }
        open.push_back(i);
    }
    std::stable_sort(open.begin(), open.end(),
                     [&](std::size_t a, std::size_t b) { return KeyCandidates(keyed[a]) < KeyCandidates(keyed[b]); });
    for (const std::size_t index : open) {
        QString& text = keyed[index];
        const auto free = [&](qsizetype i) { return text[i].isLetterOrNumber() && !taken.contains(text[i].toLower()); };
        qsizetype chosen = -1;
        for (qsizetype i = 0; i < text.size() && chosen < 0; ++i)
            if ((i == 0 || !text[i - 1].isLetterOrNumber()) && free(i))
                chosen = i;
        for (qsizetype i = 0; i < text.size() && chosen < 0; ++i)
            if (free(i))
                chosen = i;
        if (chosen >= 0) {
            taken.insert(text[chosen].toLower());
            text.insert(chosen, u'&');
        }
    }
    return keyed;
}

QString TextOf(const QObject& holder)
{
    if (const auto* action = qobject_cast<const QAction*>(&holder))
        return action->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&holder))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(&holder))
        return label->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(&holder))
        return group->title();
    return {};
}

void SetTextOf(QObject& holder, const QString& text)
{
    if (auto* action = qobject_cast<QAction*>(&holder))
        action->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(&holder))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(&holder))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(&holder))
        group->setTitle(text);
}

// The holder's text as its window set it: a text that still is the one given here goes back to
// the text it was made from, so that a key chosen earlier does not count as the text's own.
QString PlainTextOf(const QObject& holder)
{
    const QString text = TextOf(holder);
    return !text.isEmpty() && holder.property(KeyedProperty).toString() == text ? holder.property(PlainProperty).toString()
                                                                                : text;
}

void AssignTo(const std::vector<QObject*>& holders, QSet<QChar>& taken)
{
    std::vector<QString> plain;
    plain.reserve(holders.size());
    for (const QObject* holder : holders)
        plain.push_back(PlainTextOf(*holder));
    const std::vector<QString> keyed = KeyTexts(plain, taken);
    for (std::size_t i = 0; i < holders.size(); ++i) {
        if (TextOf(*holders[i]) != keyed[i])
            SetTextOf(*holders[i], keyed[i]);
        holders[i]->setProperty(KeyedProperty, keyed[i]);
        holders[i]->setProperty(PlainProperty, plain[i]);
    }
}

std::vector<QObject*> MenuEntries(const QList<QAction*>& actions)
{
    std::vector<QObject*> entries;
    for (QAction* action : actions)
        if (!action->isSeparator() && action->isVisible())
            entries.push_back(action);
    return entries;
}

void AssignOnOpening(QMenu& menu)
{
    if (menu.property(MenuHookedProperty).toBool())
        return;
    menu.setProperty(MenuHookedProperty, true);
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu] {
        QSet<QChar> taken;
        AssignTo(MenuEntries(menu.actions()), taken);
        for (QAction* action : menu.actions())
            if (QMenu* sub = action->menu())
                AssignOnOpening(*sub);
    });
}

QMenuBar* MenuBarOf(QWidget& window)
{
    if (auto* main = qobject_cast<QMainWindow*>(&window))
        return qobject_cast<QMenuBar*>(main->menuWidget());
    return window.layout() ? qobject_cast<QMenuBar*>(window.layout()->menuBar()) : nullptr;
}

// The keys of the window's menu bar, which it gives its menus on the way.
QSet<QChar> MenuBarKeys(QWidget& window)
{
    QSet<QChar> taken;
    if (QMenuBar* bar = MenuBarOf(window)) {
        AssignTo(MenuEntries(bar->actions()), taken);
        for (QAction* action : bar->actions())
            if (QMenu* menu = action->menu())
                AssignOnOpening(*menu);
    }
    return taken;
}

bool IsInput(const QWidget* widget)
{
    if (widget == nullptr || !(widget->focusPolicy() & Qt::TabFocus))
        return false;
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->isReadOnly();
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QAbstractSlider*>(widget);
}

// The input that a layout cell holds: its widget, or the first widget of the layout in it.
QWidget* InputIn(QLayoutItem* item)
{
    while (item != nullptr && item->widget() == nullptr) {
        QLayout* layout = item->layout();
        QLayoutItem* first = nullptr;
        for (int i = 0; layout != nullptr && i < layout->count() && first == nullptr; ++i)
            if (QLayoutItem* inner = layout->itemAt(i); inner->widget() != nullptr || inner->layout() != nullptr)
                first = inner;
        item = first;
    }
    return item != nullptr && IsInput(item->widget()) ? item->widget() : nullptr;
}

QLayout* LayoutHolding(QLayout& layout, QWidget& widget)
{
    if (layout.indexOf(&widget) >= 0)
        return &layout;
    for (int i = 0; i < layout.count(); ++i)
        if (QLayout* inner = layout.itemAt(i)->layout())
            if (QLayout* found = LayoutHolding(*inner, widget))
                return found;
    return nullptr;
}

// The input that a label names by its place: the field of its form row, the next cell of its
// grid row, or the next item of its box (to the right or below).
QWidget* InputNamedBy(QLabel& label)
{
    QWidget* parent = label.parentWidget();
    QLayout* holder = parent != nullptr && parent->layout() != nullptr ? LayoutHolding(*parent->layout(), label) : nullptr;
    if (holder == nullptr)
        return nullptr;
    const int at = holder->indexOf(&label);
    if (auto* form = qobject_cast<QFormLayout*>(holder)) {
        int row = -1;
        QFormLayout::ItemRole role{};
        form->getItemPosition(at, &row, &role);
        return role == QFormLayout::LabelRole ? InputIn(form->itemAt(row, QFormLayout::FieldRole)) : nullptr;
    }
    if (auto* grid = qobject_cast<QGridLayout*>(holder)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        return InputIn(grid->itemAtPosition(row, column + columns));
    }
    if (auto* box = qobject_cast<QBoxLayout*>(holder))
        for (int i = at + 1; i < box->count(); ++i)
            if (QLayoutItem* next = box->itemAt(i); next->spacerItem() == nullptr)
                return InputIn(next);
    return nullptr;
}

bool HasKeyCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool TakesKey(QWidget& widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        return (button->focusPolicy() & Qt::TabFocus) && HasKeyCharacter(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(&widget))
        return group->isCheckable() && HasKeyCharacter(group->title());
    auto* label = qobject_cast<QLabel*>(&widget);
    if (label == nullptr || !HasKeyCharacter(label->text()) ||
        (label->textFormat() != Qt::PlainText && Qt::mightBeRichText(label->text())))
        return false;
    if (label->buddy() == nullptr)
        if (QWidget* input = InputNamedBy(*label))
            label->setBuddy(input);
    return label->buddy() != nullptr;
}

struct TScopeContents {
    std::vector<QObject*> Holders;
    std::vector<QWidget*> Pages;
};

// What a window or part holds: its controls, and the pages of its tabbed and stacked widgets,
// each its own scope. Other windows and parts with keys of their own are left to themselves.
void Collect(QWidget& root, TScopeContents& contents)
{
    for (QObject* child : root.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow() || widget->property(ScopeProperty).toBool() ||
            qobject_cast<QMenuBar*>(widget))
            continue;
        if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
            for (int i = 0; i < stack->count(); ++i)
                contents.Pages.push_back(stack->widget(i));
            continue;
        }
        if (TakesKey(*widget))
            contents.Holders.push_back(widget);
        Collect(*widget, contents);
    }
}

void AssignToScope(QWidget& scope, QSet<QChar> taken)
{
    TScopeContents contents;
    Collect(scope, contents);
    AssignTo(contents.Holders, taken);
    for (QWidget* page : contents.Pages)
        AssignToScope(*page, taken);
}

void AssignNow(QWidget& window)
{
    AssignToScope(window, MenuBarKeys(*window.window()));
    for (QMenu* menu : window.findChildren<QMenu*>())
        AssignOnOpening(*menu);
}

// Assigns again whenever its window is shown.
class TAccessKeyKeeper final : public QObject {
public:
    explicit TAccessKeyKeeper(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent())
            AssignNow(*static_cast<QWidget*>(watched));
        return false;
    }
};

}  // namespace

std::vector<QString> WithAccessKeys(const std::vector<QString>& texts)
{
    QSet<QChar> taken;
    return KeyTexts(texts, taken);
}

void AssignAccessKeys(QWidget& window)
{
    if (!window.property(ScopeProperty).toBool()) {
        window.setProperty(ScopeProperty, true);
        new TAccessKeyKeeper(window);
    }
    AssignNow(window);
}

void AssignAccessKeys(QMenu& menu)
{
    AssignOnOpening(menu);
}
