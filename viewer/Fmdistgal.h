// The distribution gallery: the modal dialog in which the user picks a family from pictures.
#pragma once

#include <QDialog>
#include <QImage>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QMenu;
class QTextBrowser;
class QUrl;
class TDist;

class TfDistGal final : public QDialog {
    Q_OBJECT
public:
    explicit TfDistGal(QWidget* owner = nullptr);
    ~TfDistGal() override;
    // The window of the program, reached by the fit windows; null when none exists.
    static TfDistGal* Instance;

    // Shows the gallery for kind 0 (all), 1 (continuous) or 2 (discrete); the chosen distribution,
    // owned by the caller, or null when cancelled.
    TDist* SelectDist(int kind);
    void ApplyLanguage(bool retranslate);
    void SetKind(int kind);
    // A click on a link of the group pane (fromList false) or the list pane.
    void HotSpotClick(bool fromList, const QString& source);

    std::function<void(const std::string&)> OnHelpPage;
    std::unique_ptr<TDist> Choice;
    int Group = 1000;
    int Kind = -1;
    QTextBrowser* FilterViewer;
    QTextBrowser* ListViewer;
    QLabel* pListHeader;
    QMenu* PopupMenu;
    QAction *miNoLocation, *miLocation;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowFilter();
    void ShowList();
    void BuildThumbnails();

    QLabel* pFilterHeader;
    QLabel* paneHint;
    std::string ShowAllText, AvailText;
    std::vector<std::string> GroupCaptions;
    // Thumbnails by catalogue id and group code.
    std::map<int, QImage> ThumbPool;
};
