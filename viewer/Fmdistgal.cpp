/*
 * A modal dialog in which the user picks a distribution family from thumbnails in two HTML panes,
 * one of groups and one of families. Every thumbnail is drawn once into ThumbPool, keyed by family
 * id or group code, and each pane's browser finds a page's "img_<key>" images there. Clicking a
 * group lists its families. Clicking a family creates Choice and accepts, unless the family first
 * needs a menu choice about its lower bound. SelectDist sets the kind, runs the dialog and hands
 * Choice to the caller; Instance points to the last dialog created.
 */
#include "viewer/Fmdistgal.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "distributions/DistCatalogue.h"
#include "fitting/Dist.h"
#include "forms/AccessKeys.h"
#include "forms/QtText.h"
#include "services/LangDef.h"
#include "viewer/DistGallery.h"

namespace {

QLabel* Header(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // A shaded band, painted because the label fills its own background.
    label->setMinimumHeight(25);
    label->setIndent(6);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(226, 232, 240));
    label->setPalette(palette);
    return label;
}

// Serves the thumbnails that the panes' pages ask for by name.
class TThumbBrowser final : public QTextBrowser {
public:
    // Keeps only a reference, so the pool must outlive the browser; here it is the dialog's own
    // member.
    TThumbBrowser(QWidget* parent, const std::map<int, QImage>& pool) : QTextBrowser(parent), Pool(pool) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        const QString source = name.toString();
        // The text after the first underscore: "img_1003" gives 1003. Any other name gives 0,
        // which is rejected below, as are keys missing from the pool and non-image requests.
        const int key = source.section('_', 1).toInt();
        if (type == QTextDocument::ImageResource && key >= 1)
            if (const auto found = Pool.find(key); found != Pool.end())
                return found->second;
        return {};
    }

private:
    const std::map<int, QImage>& Pool;
};

QTextBrowser* Pane(QWidget* parent, const std::map<int, QImage>& pool)
{
    auto* viewer = new TThumbBrowser(parent, pool);
    // Clicks only emit anchorClicked, and the page never navigates away.
    viewer->setOpenLinks(false);
    viewer->setFrameShape(QFrame::NoFrame);
    viewer->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    QPalette palette = viewer->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    viewer->setPalette(palette);
    viewer->document()->setDocumentMargin(3);
    // The viewport receives plain mouse moves, which the dialog's event filter uses.
    viewer->setMouseTracking(true);
    return viewer;
}

}  // namespace

TfDistGal* TfDistGal::Instance = nullptr;

TfDistGal::TfDistGal(QWidget* owner) : QDialog(owner)
{
    // The newest dialog becomes the shared one; the destructor clears the pointer only if it still
    // points here.
    Instance = this;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* filter = new QFrame(this);
    filter->setFrameShape(QFrame::Box);
    filter->setFixedWidth(160);
    auto* list = new QFrame(this);
    list->setFrameShape(QFrame::Box);
    pFilterHeader = Header(filter);
    pListHeader = Header(list);
    FilterViewer = Pane(filter, ThumbPool);
    ListViewer = Pane(list, ThumbPool);
    for (auto [frame, header, viewer] : {std::tuple{filter, pFilterHeader, FilterViewer}, {list, pListHeader, ListViewer}}) {
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(0);
        layout->addWidget(header);
        layout->addWidget(viewer, 1);
        viewer->viewport()->installEventFilter(this);
    }
    // A link reads back as the text it was written with; a whole URL cannot be asked for fully
    // decoded, so it is decoded from its encoded form.
    connect(FilterViewer, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { HotSpotClick(false, QUrl::fromPercentEncoding(url.toEncoded())); });
    connect(ListViewer, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { HotSpotClick(true, QUrl::fromPercentEncoding(url.toEncoded())); });
    auto* bar = new QStatusBar(this);
    bar->setSizeGripEnabled(false);
    paneHint = new QLabel(bar);
    bar->addWidget(paneHint, 1);
    auto* panes = new QHBoxLayout;
    panes->setSpacing(12);
    panes->addWidget(filter);
    panes->addWidget(list, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 0);
    layout->addLayout(panes, 1);
    layout->addWidget(bar);
    resize(790, 475);

    // Both items pick the clicked family, set its LowerState to 4 or 3 and accept.
    PopupMenu = new QMenu(this);
    miNoLocation = PopupMenu->addAction(QString());
    miLocation = PopupMenu->addAction(QString());
    connect(miNoLocation, &QAction::triggered, this, [this] {
        Choice->Distribution().LowerState = 4;
        accept();
    });
    connect(miLocation, &QAction::triggered, this, [this] {
        Choice->Distribution().LowerState = 3;
        accept();
    });
    // Thumbnails exist before any pane asks for them; with false, the panes are not filled here.
    BuildThumbnails();
    ApplyLanguage(false);
}

TfDistGal::~TfDistGal()
{
    if (Instance == this)
        Instance = nullptr;
}

TDist* TfDistGal::SelectDist(int kind)
{
    SetKind(kind);
    // Anything but acceptance discards the choice; the caller owns the result, which is null on
    // cancel.
    if (exec() != QDialog::Accepted)
        Choice.reset();
    return Choice.release();
}

void TfDistGal::SetKind(int kind)
{
    // The same kind keeps the current group and panes.
    if (kind == Kind)
        return;
    Kind = kind;
    // Kinds 0 and 1 start at "show all" and kind 2 at the discrete group; any other kind keeps the
    // group.
    if (kind == 0 || kind == 1)
        Group = ggAll;
    else if (kind == 2)
        Group = ggDiscrete;
    ShowList();
    ShowFilter();
}

void TfDistGal::ApplyLanguage(bool retranslate)
{
    QFont bold = font();
    // Bold unless the language uses Shift-JIS.
    bold.setBold(!LangDef.IsShiftJis());
    pFilterHeader->setFont(bold);
    pListHeader->setFont(bold);
    setWindowTitle(QLangText("fDistGal", "CAPTION"));
    pFilterHeader->setText(QLangText("fDistGal", "DIST_TYPES"));
    paneHint->setText(QLangText("fDistGal", "F1_HELP"));
    ShowAllText = LangText("Buttons", "SHOW_ALL");
    AvailText = LangText("fDistGal", "AVAIL_DIST");
    // The order follows codes 1001..1005, which BuildFilterHtml and ShowList index by.
    GroupCaptions = {LangText("Common", "BOUNDED"), LangText("Common", "UNBOUNDED"), LangText("Common", "NON_NEG"), LangText("Common", "ADVANCED"),
                     LangText("Common", "DISC_DISTS")};
    if (retranslate) {
        ShowList();
        ShowFilter();
    }
    AssignAccessKeys(*this);
}

void TfDistGal::ShowFilter()
{
    // A smaller margin when kind 2 leaves out the "show all" row.
    FilterViewer->document()->setDocumentMargin(Kind == 2 ? 3 : 11);
    FilterViewer->setHtml(QString::fromStdString(BuildFilterHtml(Kind, ShowAllText, GroupCaptions)));
}

void TfDistGal::ShowList()
{
    std::string header = AvailText;
    // "Show all" and unknown codes get the plain header.
    if (Group != ggAll && Group >= 1001 && Group <= 1005)
        header += " (" + GroupCaptions[static_cast<std::size_t>(Group - 1001)] + ")";
    pListHeader->setText(QString::fromStdString(header));
    ListViewer->setHtml(QString::fromStdString(BuildListHtml(GalleryEntries(Kind, Group))));
}

void TfDistGal::HotSpotClick(bool fromList, const QString& source)
{
    // "1003|" gives 1003.
    const int number = source.section('|', 0, 0).toInt();
    if (!fromList) {
        if (number != Group) {
            Group = number;
            ShowList();
        }
        return;
    }
    // Only catalogue ids pick a family.
    if (number < 1 || number > DistCount)
        return;
    Choice = std::make_unique<TDist>(number);
    // A continuous gallery offers support-3 families with one or both of their last parameters and
    // accepts only once an item is chosen; dismissing the menu leaves the dialog open.
    if (Kind == 1 && Choice->GetSupport() == 3) {
        const int n = Choice->GetParamCount();
        miNoLocation->setText(QString::fromStdString(Choice->GetNameWithParamNames(n - 1)));
        miLocation->setText(QString::fromStdString(Choice->GetNameWithParamNames(n)));
        PopupMenu->popup(QCursor::pos());
        return;
    }
    accept();
}

void TfDistGal::BuildThumbnails()
{
    ThumbPool.clear();
    const QColor background = palette().color(QPalette::Base);
    for (int id = 1; id <= DistCount; ++id) {
        TDist dist(id);
        dist.SetDefaults();
        // Bar colours differ for continuous and discrete families.
        const int color = dist.GetDistType() == 1 ? 0xFFF0E0 : 0xB2551A;
        ThumbPool[id] = DrawThumb(dist, color, 70, 65, background);
    }
    for (int code = 1001; code <= 1005; ++code) {
        // Each group thumbnail shows the family GroupThumbFamily gives for it, in a smaller frame.
        TDist dist(GroupThumbFamily(code));
        dist.SetDefaults();
        const int color = code == ggDiscrete ? 0x008000 : 0xF0FFE0;
        ThumbPool[code] = DrawThumb(dist, color, 66, 56, background);
    }
}

void TfDistGal::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        if (OnHelpPage)
            OnHelpPage("/html/analyses/fitting/select_dist.html");
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfDistGal::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel scrolls the pane under the pointer.
    if (event->type() == QEvent::MouseMove) {
        // Focus follows the pointer, so the wheel scrolls the pane beneath it.
        if (watched == ListViewer->viewport())
            ListViewer->setFocus();
        else if (watched == FilterViewer->viewport())
            FilterViewer->setFocus();
    }
    // Passes the event on unchanged, so the panes still handle it.
    return QDialog::eventFilter(watched, event);
}
