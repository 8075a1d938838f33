/*
 * Builds the About dialog: a painted picture, labels filled from the current language, a link to
 * the home address, a warning panel and an OK button. The constructor lays out the widgets and
 * then calls ApplyLanguage, which sets every text and then resizes the fixed window to fit it.
 * FormatLangText fills the translated formats for the caption and the version line.
 */
#include "forms/Fmabout.h"

#include <algorithm>
#include <cmath>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/AccessKeys.h"
#include "forms/Fmdatamodule.h"
#include "forms/QtText.h"
#include "services/LangDef.h"
#include "services/Shell.h"

TfAbout* fAbout = nullptr;

namespace {

// The smallest fixed size of the window; FitToTexts grows it when the texts need more room.
constexpr int FormWidth = 452;
constexpr int FormHeight = 365;
constexpr int PictureWidth = 120;
constexpr int PictureHeight = 209;

std::string About(std::string_view key)
{
    return LangText("fAbout", key);
}

// The product picture: a density curve over a blue ground.
QPixmap DrawProductPicture()
{
    QPixmap pixmap(PictureWidth, PictureHeight);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, PictureHeight);
    ground.setColorAt(0, QColor(30, 70, 130));
    ground.setColorAt(1, QColor(110, 160, 210));
    painter.fillRect(pixmap.rect(), ground);
    QPainterPath curve;
    // The curve's baseline sits at 72% of the picture's height, about 150 px for 209 px.
    const double baseY = PictureHeight * 0.72;
    for (int x = 0; x <= PictureWidth; ++x) {
        // Maps the picture's width onto ±3.5 units around its centre: x = 60 gives z = 0, and x =
        // 0 gives z = −3.5.
        const double z = (x - PictureWidth / 2.0) / (PictureWidth / 7.0);
        // A bell curve whose peak is 90 px above the baseline; at the edges it is only about 0.2
        // px above it.
        const double y = baseY - 90.0 * std::exp(-z * z / 2.0);
        if (x == 0)
            curve.moveTo(x, y);
        else
            curve.lineTo(x, y);
    }
    // Closes the curve down to the baseline so the area under it can take the translucent fill.
    QPainterPath area = curve;
    area.lineTo(PictureWidth, baseY);
    area.lineTo(0, baseY);
    area.closeSubpath();
    painter.fillPath(area, QColor(255, 255, 255, 60));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawPath(curve);
    painter.drawLine(QPointF(6, baseY), QPointF(PictureWidth - 6, baseY));
    return pixmap;
}

QLabel* WrappingLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// Copies the format one character at a time. "%%" and "%s" are handled directly; otherwise
// optional digits are read as a width, and a following 'd' takes the next value. A trailing '%' is
// copied as it is.
std::string FormatLangText(std::string_view format, std::string_view text, std::initializer_list<int> values)
{
    std::string out;
    auto next = values.begin();
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i++];
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        if (format[i + 1] == 's') {
            out += text;
            i += 2;
            continue;
        }
        std::size_t j = i + 1;
        // A leading '0' selects zero padding and also counts as a width digit; it adds nothing to
        // the width's value.
        const bool zeroPad = format[j] == '0';
        int width = 0;
        // Reads at most three characters after '%'. For example, "%05d" reads '0' and '5', giving
        // width 5, and then stops at 'd'.
        while (j < format.size() && format[j] >= '0' && format[j] <= '9' && j - i < 4)
            width = width * 10 + (format[j++] - '0');
        // A conversion needs both the 'd' and a value that is still unused; without them it falls
        // through, and only the '%' is copied.
        if (j < format.size() && format[j] == 'd' && next != values.end()) {
            std::string digits = std::to_string(*next++);
            if (static_cast<int>(digits.size()) < width)
                digits.insert(0, width - digits.size(), zeroPad && digits[0] != '-' ? '0' : ' ');
            out += digits;
            i = j + 1;
            continue;
        }
        // Keeps a '%' that starts no conversion; the characters after it are then copied on later
        // passes.
        out += format[i++];
    }
    return out;
}

TfAbout::TfAbout(QWidget* owner)
    : QDialog(owner)
{
    imgAbout = new QLabel(this);
    imgAbout->setPixmap(DrawProductPicture());
    imgAbout->setFixedSize(PictureWidth, PictureHeight);
    imgAbout->setScaledContents(true);

    lTitle = new QLabel(this);
    QFont titleFont = lTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    lTitle->setFont(titleFont);
    lVersion = new QLabel(this);
    Label1 = WrappingLabel(this);
    Label1->setText(QStringLiteral("Probability distributions fitted to engineering data."));
    lRights = WrappingLabel(this);
    URL = new QLabel(this);
    URL->setTextFormat(Qt::RichText);
    // The link's href is ignored; OpenUrl reads the address again from the language texts.
    connect(URL, &QLabel::linkActivated, this, [this] { OpenUrl(); });

    pWarning = new QFrame(this);
    pWarning->setFrameShape(QFrame::NoFrame);
    lWarning = WrappingLabel(pWarning);
    auto* warningLayout = new QVBoxLayout(pWarning);
    auto* topLine = new QFrame(pWarning);
    topLine->setFrameShape(QFrame::HLine);
    auto* bottomLine = new QFrame(pWarning);
    bottomLine->setFrameShape(QFrame::HLine);
    warningLayout->setContentsMargins(0, 0, 0, 0);
    warningLayout->addWidget(topLine);
    warningLayout->addWidget(lWarning);
    warningLayout->addWidget(bottomLine);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lTitle);
    texts->addWidget(lVersion);
    texts->addSpacing(8);
    texts->addWidget(Label1);
    texts->addWidget(lRights);
    texts->addWidget(URL);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(imgAbout, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    auto* form = new QVBoxLayout(this);
    form->addLayout(top);
    form->addWidget(pWarning);
    form->addLayout(buttons);

    // A fixed-size dialog with only a title and a close button; FitToTexts then sets its size.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ApplyLanguage();
}

// Can run again after a language change. The texts are set first, because the window's size
// depends on them, and the access keys are assigned last, over the final texts.
void TfAbout::ApplyLanguage()
{
    lRights->setText(Q(About("RIGHTS")));
    lWarning->setText(Q(About("WARNING")));
    const std::string title = std::string(ProgramName) + " Standard";
    lTitle->setText(Q(title));
    setWindowTitle(Q(FormatLangText(About("CAPTION"), title, {})));
    // The VERSION format takes its values in this order: major, minor, year, month, day.
    lVersion->setText(Q(FormatLangText(About("VERSION"), "",
                                       {ProgramVersionMajor, ProgramVersionMinor, ReleaseYear, ReleaseMonth, ReleaseDay})));
    const QString home = QLangText("Web", "URL_HOME");
    // The address is escaped because it is shown as rich text.
    URL->setText(QStringLiteral("<a href=\"home\">%1</a>").arg(home.toHtmlEscaped()));
    FitToTexts();
    AssignAccessKeys(*this);
}

void TfAbout::OpenUrl()
{
    OpenWebText(LangText("Web", "URL_HOME"), OnHelpPage);
}

void TfAbout::FitToTexts()
{
    // Clears the earlier fixed size so that the layout's minimum is not held to the old one while
    // it is measured.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QLayout* form = layout();
    form->activate();
    const int width = std::max(FormWidth, form->minimumSize().width());
    // Word-wrapping labels make the height depend on the width, so the height is asked for at the
    // chosen width when the layout supports that.
    const int height = std::max({FormHeight, form->minimumSize().height(),
                                 form->hasHeightForWidth() ? form->heightForWidth(width) : form->sizeHint().height()});
    setFixedSize(width, height);
}
