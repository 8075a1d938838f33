/*
 * Shows up to six rows of symbol, value edit and pin button, one per parameter of the current
 * distribution, and reads the typed values back into a distribution. SetDist fills the visible
 * rows and computes NeededHeight. FrameResize then right-aligns the labels and gives the edits the
 * remaining width. With AllowFix set, the pin buttons fix or free the parameters in the
 * distribution, and OnModified tells the owner. The hint texts are file-level strings shared by
 * every frame and reloaded by LoadTexts.
 */
#include "viewer/Frdistparams.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <stdexcept>
#include <QToolButton>
#include <cmath>

#include "fitting/Dist.h"
#include "numerics/NumError.h"
#include "services/LangDef.h"
#include "services/NumberTexts.h"
#include "services/ReportHtml.h"

namespace {

// Shared by every frame; filled by LoadTexts.
std::string FixParamHint;
std::string UnfixParamHint;

// Row i sits at RowTop + i * RowStep; the third row, for example, at 12 + 48 = 60.
constexpr int RowTop = 12;
constexpr int RowStep = 24;
constexpr int EditHeight = 21;
constexpr int ButtonWidth = 19;

// Keeps the text before the first '|', or the whole text when there is none. For example,
// "Shape|x" gives "Shape".
QString ToolTipOf(const std::string& hint)
{
    return QString::fromStdString(hint.substr(0, hint.find('|')));
}

// A pin drawn at run time: a red head above a short stem.
QIcon PinIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    painter.setBrush(QColor(200, 60, 60));
    painter.drawEllipse(QRectF(4, 1.5, 8, 7));
    painter.drawLine(QPointF(8, 8.5), QPointF(8, 14.5));
    return QIcon(pixmap);
}

}  // namespace

TfrmDistParams::TfrmDistParams(QWidget* owner) : QWidget(owner)
{
    const QIcon pin = PinIcon();
    for (int i = 0; i < 6; ++i) {
        // Rich text, so that SetDist can use entities and subscripts.
        Labels[i] = new QLabel("W", this);
        Labels[i]->setTextFormat(Qt::RichText);
        Edits[i] = new QLineEdit(this);
        Edits[i]->setMaxLength(15);
        // Only the vertical position lasts; FrameResize sets x and width.
        Edits[i]->setGeometry(34, RowTop + i * RowStep, 84, EditHeight);
        Buttons[i] = new QToolButton(this);
        Buttons[i]->setCheckable(true);
        Buttons[i]->setAutoRaise(true);
        Buttons[i]->setIcon(pin);
        Buttons[i]->setGeometry(119, RowTop + i * RowStep, ButtonWidth, EditHeight);
        // Shown again only by UpdateFixButtons, for parameters that can be fixed.
        Buttons[i]->hide();
        // Captures i by value, so each button reports its own row.
        connect(Buttons[i], &QToolButton::clicked, this, [this, i] { btn0Click(i); });
    }
    LoadTexts();
}

void TfrmDistParams::LoadTexts()
{
    FixParamHint = LangText("Common", "FIX_PARAM");
    UnfixParamHint = LangText("Common", "UNFIX_PARAM");
    UpdateFixHints();
}

void TfrmDistParams::SetDist(TDist* dist)
{
    Dist = dist;
    ParamCount = dist ? dist->GetParamCount() : 0;
    for (int i = 0; i < 6; ++i) {
        const bool shown = i < ParamCount;
        Labels[i]->setVisible(shown);
        Edits[i]->setVisible(shown);
        // Every button is hidden first, so that a button left from the previous distribution
        // disappears.
        Buttons[i]->hide();
        if (!shown)
            continue;
        UpdateFixButtons();
        std::string symbol;
        bool greek = false;
        dist->GetParamSymbol(i, symbol, greek);
        // A Greek symbol becomes an HTML entity named by GreekLetterName. When that name is empty,
        // the escaped symbol is used, as for other symbols. The subscript is appended unescaped.
        std::string caption = greek ? "&" + GreekLetterName(symbol) + ";" : HtmlEscape(symbol);
        if (greek && GreekLetterName(symbol).empty())
            caption = HtmlEscape(symbol);
        if (const std::string sub = dist->GetParamSubscript(i); !sub.empty())
            caption += "<sub>" + sub + "</sub>";
        Labels[i]->setText(QString::fromStdString(caption));
        QFont font = Labels[i]->font();
        font.setPointSize(greek ? 11 : 9);
        Labels[i]->setFont(font);
        Labels[i]->adjustSize();
        // Centres the label on its edit: a 15-pixel label in row 0 goes to 12 + (21 - 15) / 2 =
        // 15.
        const int top = Edits[i]->y() + (EditHeight - Labels[i]->height()) / 2;
        Labels[i]->move(Labels[i]->x(), top);
        Edits[i]->setText(QString::fromStdString(dist->GetParamValueText(i, OutputPrecision)));
        Edits[i]->setToolTip(ToolTipOf(dist->GetParamKindText(i) + "|"));
    }
    // The last edit's bottom plus the top margin and 2. For three parameters: 60 + 21 + 12 + 2 =
    // 95.
    NeededHeight = ParamCount > 0 ? Edits[ParamCount - 1]->y() + EditHeight + RowTop + 2 : 0;
    FrameResize();
}

// An unreadable value is allowed only for an optional parameter, which then gets 0.0. Slots beyond
// ParamCount stay 0. A TNumError from SetParams gives false; other exception types pass through.
bool TfrmDistParams::ApplyParams(TDist& dist)
{
    try {
        double values[6] = {};
        for (int i = 0; i < ParamCount; ++i) {
            try {
                values[i] = GetValue(i);
            } catch (...) {
                if (!dist.IsParamOptional(i))
                    return false;
                values[i] = 0.0;
            }
        }
        return dist.SetParams(values);
    } catch (TNumError) {
        return false;
    }
}

double TfrmDistParams::GetValue(int i) const
{
    // Any result that is not finite, such as NaN or infinity, is refused with an exception.
    const double value = StrToFloatAnySeparator(Edits[i]->text().trimmed().toStdString());
    if (!std::isfinite(value))
        throw std::invalid_argument("not a number");
    return value;
}

void TfrmDistParams::UpdateFixButtons()
{
    // Only shows and checks buttons, never hides one, so the hiding in SetDist must come first.
    // With AllowFix off, every button stays hidden.
    if (!Dist)
        return;
    const TDistBase& base = Dist->Distribution();
    for (int i = 0; i < Dist->GetParamCount() && i < 6; ++i)
        if (AllowFix && base.CanFixParam(i)) {
            Buttons[i]->show();
            Buttons[i]->setChecked(base.IsParamFixed(i));
        }
    UpdateFixHints();
}

void TfrmDistParams::UpdateFixHints()
{
    // A checked pin offers unfixing, an unchecked one offers fixing.
    for (QToolButton* button : Buttons)
        button->setToolTip(QString::fromStdString(button->isChecked() ? UnfixParamHint : FixParamHint));
}

void TfrmDistParams::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FrameResize();
}

// For example, with LeftMargin 0, a widest label of 20 and Gap 10, edits start at 30. With width
// 200, RightMargin 0 and a visible pin, which takes 19 / 2 + 3 = 12, they are 158 wide and the
// pins sit at 189. Edits never get narrower than 20.
void TfrmDistParams::FrameResize()
{
    int maxLabel = 0;
    bool anyButton = false;
    for (int i = 0; i < ParamCount; ++i) {
        maxLabel = std::max(maxLabel, Labels[i]->width());
        anyButton = anyButton || !Buttons[i]->isHidden();
    }
    const int labelRight = LeftMargin + maxLabel;
    const int editLeft = labelRight + Gap;
    const int allowance = anyButton ? ButtonWidth / 2 + 3 : 0;
    const int editWidth = std::max(width() - editLeft - RightMargin - allowance, 20);
    for (int i = 0; i < ParamCount; ++i) {
        Labels[i]->move(labelRight - Labels[i]->width(), Labels[i]->y());
        Edits[i]->setGeometry(editLeft, Edits[i]->y(), editWidth, EditHeight);
        Buttons[i]->move(editLeft + editWidth + 1, Buttons[i]->y());
    }
}

void TfrmDistParams::btn0Click(int index)
{
    if (!Dist)
        return;
    // The button's new checked state becomes the parameter's fixed state. The refresh then syncs
    // the check marks and hints.
    Dist->Distribution().SetParamFixed(index, Buttons[index]->isChecked());
    UpdateFixButtons();
    if (OnModified)
        OnModified();
}
