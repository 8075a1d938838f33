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

// The places on a window where texts with keys stand: the window itself (place 0) and the pages
// of its tabbed and stacked widgets, each below the place that holds it. Texts in one place and
// those above it are shown together and need keys of their own; texts on two pages never are.
struct TKeyPlaces {
    std::vector<int> Parent{-1};

    int Add(int parent)
    {
        Parent.push_back(parent);
        return static_cast<int>(Parent.size()) - 1;
    }
    bool Above(int upper, int lower) const
    {
        for (int place = lower; place >= 0; place = Parent[static_cast<std::size_t>(place)])
            if (place == upper)
                return true;
        return false;
    }
    bool ShownTogether(int a, int b) const { return Above(a, b) || Above(b, a); }
};

// One text that wants a key, with the letters it may take: the first letters of its words in
// their order, then its other letters and digits in their order.
struct TKeyWish {
    QString Text;
    int Place = 0;
    std::vector<QChar> Letters;
    QChar Key;
    bool Own = false;
};

std::vector<QChar> KeyLetters(const QString& text)
{
    std::vector<QChar> initials, others;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isLetterOrNumber())
            continue;
        const QChar letter = text[i].toLower();
        const bool initial = i == 0 || !text[i - 1].isLetterOrNumber();
        if (std::find(initials.begin(), initials.end(), letter) != initials.end())
            continue;
        if (initial) {
            std::erase(others, letter);
            initials.push_back(letter);
        } else if (std::find(others.begin(), others.end(), letter) == others.end()) {
            others.push_back(letter);
        }
    }
    initials.insert(initials.end(), others.begin(), others.end());
    return initials;
}

// Where the key goes: before the letter's first word-initial place, else its first place.
qsizetype KeyPosition(const QString& text, QChar key)
{
    qsizetype first = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isLetterOrNumber() || text[i].toLower() != key)
            continue;
        if (i == 0 || !text[i - 1].isLetterOrNumber())
            return i;
        if (first < 0)
            first = i;
    }
    return first;
}

class TKeyChooser {
public:
    TKeyChooser(std::vector<TKeyWish>& wishes, const TKeyPlaces& places, const QSet<QChar>& reserved)
        : Wishes(wishes), Places(places), Reserved(reserved)
    {
    }

    void Choose()
    {
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < Wishes.size(); ++i) {
            TKeyWish& wish = Wishes[i];
            if (wish.Text.isEmpty())
                continue;
            if (const qsizetype at = OwnAccessKey(wish.Text); at >= 0) {
                if (Holders(i, wish.Text[at].toLower()).empty()) {
                    wish.Key = wish.Text[at].toLower();
                    wish.Own = true;
                    continue;
                }
                wish.Text.remove(at - 1, 1);
            }
            wish.Letters = KeyLetters(wish.Text);
            open.push_back(i);
        }
        for (const std::size_t i : open)
            for (const QChar letter : Wishes[i].Letters)
                if (Holders(i, letter).empty()) {
                    Wishes[i].Key = letter;
                    break;
                }
        // A text left without a key takes one from a text that can move to another letter.
        for (const std::size_t i : open)
            if (Wishes[i].Key.isNull()) {
                QSet<QChar> tried;
                Place(i, tried);
            }
    }

private:
    // The other texts shown with this one that hold the letter (the reserved letters count as held).
    std::vector<std::size_t> Holders(std::size_t wish, QChar letter) const
    {
        std::vector<std::size_t> holders;
        if (Reserved.contains(letter))
            holders.push_back(wish);
        for (std::size_t i = 0; i < Wishes.size(); ++i)
            if (i != wish && Wishes[i].Key == letter && Places.ShownTogether(Wishes[i].Place, Wishes[wish].Place))
                holders.push_back(i);
        return holders;
    }

    bool Place(std::size_t wish, QSet<QChar>& tried)
    {
        for (const QChar letter : Wishes[wish].Letters) {
            if (tried.contains(letter))
                continue;
            tried.insert(letter);
            const std::vector<std::size_t> holders = Holders(wish, letter);
            if (holders.empty()) {
                Wishes[wish].Key = letter;
                return true;
            }
            if (holders.size() != 1 || holders.front() == wish || Wishes[holders.front()].Own)
                continue;
            TKeyWish& holder = Wishes[holders.front()];
            holder.Key = QChar();
            if (Place(holders.front(), tried)) {
                Wishes[wish].Key = letter;
                return true;
            }
            holder.Key = letter;
        }
        return false;
    }

    std::vector<TKeyWish>& Wishes;
    const TKeyPlaces& Places;
    const QSet<QChar>& Reserved;
};

// The texts with their keys; each text's place is given beside it, and reserved letters (those of
// the window's menu bar) are left to others. The keys chosen are added to the reserved ones.
std::vector<QString> KeyTexts(const std::vector<QString>& texts, const std::vector<int>& placeOf,
                              const TKeyPlaces& places, QSet<QChar>& reserved)
{
    std::vector<TKeyWish> wishes(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        wishes[i].Text = texts[i];
        wishes[i].Place = placeOf[i];
    }
    const QSet<QChar> before = reserved;
    TKeyChooser(wishes, places, before).Choose();
    std::vector<QString> keyed;
    keyed.reserve(wishes.size());
    for (TKeyWish& wish : wishes) {
        if (!wish.Key.isNull() && !wish.Own)
            wish.Text.insert(KeyPosition(wish.Text, wish.Key), u'&');
        if (!wish.Key.isNull())
            reserved.insert(wish.Key);
        keyed.push_back(wish.Text);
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

// A control or menu entry whose text carries a key, and its place on the window.
struct TKeyHolder {
    QObject* Object;
    int Place = 0;
};

void AssignTo(const std::vector<TKeyHolder>& holders, const TKeyPlaces& places, QSet<QChar>& reserved)
{
    std::vector<QString> plain;
    std::vector<int> placeOf;
    for (const TKeyHolder& holder : holders) {
        plain.push_back(PlainTextOf(*holder.Object));
        placeOf.push_back(holder.Place);
    }
    const std::vector<QString> keyed = KeyTexts(plain, placeOf, places, reserved);
    for (std::size_t i = 0; i < holders.size(); ++i) {
        QObject& object = *holders[i].Object;
        if (TextOf(object) != keyed[i])
            SetTextOf(object, keyed[i]);
        object.setProperty(KeyedProperty, keyed[i]);
        object.setProperty(PlainProperty, plain[i]);
    }
}

std::vector<TKeyHolder> MenuEntries(const QList<QAction*>& actions)
{
    std::vector<TKeyHolder> entries;
    for (QAction* action : actions)
        if (!action->isSeparator() && action->isVisible())
            entries.push_back({action});
    return entries;
}

void AssignOnOpening(QMenu& menu)
{
    if (menu.property(MenuHookedProperty).toBool())
        return;
    menu.setProperty(MenuHookedProperty, true);
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu] {
        QSet<QChar> taken;
        AssignTo(MenuEntries(menu.actions()), TKeyPlaces(), taken);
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
        AssignTo(MenuEntries(bar->actions()), TKeyPlaces(), taken);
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

// What a window or part holds: its controls, and the pages of its tabbed and stacked widgets,
// each a place of its own, which wait their turn so that the controls always shown choose first.
// Other windows, and parts with keys of their own, are left to themselves.
void Collect(QWidget& root, int place, TKeyPlaces& places, std::vector<TKeyHolder>& holders,
             std::vector<std::pair<QWidget*, int>>& pages)
{
    for (QObject* child : root.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow() || widget->property(ScopeProperty).toBool() ||
            qobject_cast<QMenuBar*>(widget))
            continue;
        if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
            for (int i = 0; i < stack->count(); ++i)
                pages.emplace_back(stack->widget(i), places.Add(place));
            continue;
        }
        if (TakesKey(*widget))
            holders.push_back({widget, place});
        Collect(*widget, place, places, holders, pages);
    }
}

void AssignNow(QWidget& window)
{
    TKeyPlaces places;
    std::vector<TKeyHolder> holders;
    std::vector<std::pair<QWidget*, int>> pages{{&window, 0}};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto [page, place] = pages[i];
        Collect(*page, place, places, holders, pages);
    }
    QSet<QChar> reserved = MenuBarKeys(*window.window());
    AssignTo(holders, places, reserved);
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
    QSet<QChar> reserved;
    return KeyTexts(texts, std::vector<int>(texts.size(), 0), TKeyPlaces(), reserved);
}

void AssignAccessKeys(QWidget& window)
{
    if (!window.property(ScopeProperty).toBool()) {
        window.setProperty(ScopeProperty, true);
        new TAccessKeyKeeper(window);
    }
    AssignNow(window);
}
