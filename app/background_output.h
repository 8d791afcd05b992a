// The shown verse as the desktop background: the picture and the verse box
// composed at the size of the window's screen, written to the user's data
// directory and handed to the desktop (the hand-off itself is
// DesktopBackground), once on request or after every verse update while it
// is kept in step.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

class DesktopBackground;
class PictureArea;
class QAction;
class QLabel;
class QWidget;

class BackgroundOutput : public QObject {
    Q_OBJECT

public:
    struct Logo {
        QString path;
        QString position;
    };

    // owner: this part's parent, the parent of its message boxes and the
    // window whose screen is matched. picture_area and verse_box: drawn as
    // the window lays them out; shown: the picture the area shows; stamp:
    // the logo the screenshots get, asked for at each composition.
    BackgroundOutput(QWidget* owner, QLabel* picture_area, QLabel* verse_box,
                     const PictureArea* shown, std::function<Logo()> stamp);

    // "Set as Desktop Background" and the checkable "Keep Desktop Background
    // in Step".
    QAction* set_action() const { return set_background_action; }
    QAction* keep_action() const { return keep_background_action; }
    bool kept_in_step() const { return keep_background_in_step; }

    void set_desktop_background();
    // Follows the keep entry's check: a hand-off at once when ticked.
    void toggle_keep_desktop_background();
    // After a verse update: the new verse handed over while kept in step.
    void follow_desktop_background();
    // The picture and the verse box at the size of the window's screen.
    QImage compose_desktop_background() const;

private:
    // Which results of a hand-off get a message box: every one, failures, or
    // none (a line on standard output, for the updates kept in step).
    enum class Report { Always, Failures, Print };
    void hand_over(Report report);

    QWidget* window;
    QLabel* area;
    QLabel* box;
    const PictureArea* picture;
    std::function<Logo()> logo;
    QAction* set_background_action = nullptr;
    QAction* keep_background_action = nullptr;
    // Not stored: every run starts with the desktop left alone.
    bool keep_background_in_step = false;
    Report background_report = Report::Always;
    DesktopBackground* desktop_background = nullptr;
};
