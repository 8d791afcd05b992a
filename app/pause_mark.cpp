/*
 * Keeps two "Paused" labels, one in the control bar and one on the picture, in step with the
 * paused state and the bar's visibility. Both set_paused and the event filter on the bar end in
 * follow(), which works out both labels afresh, so the order of changes does not matter.
 */
#include "app/pause_mark.h"

#include "dialogs/style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

namespace {
const int CORNER_MARGIN = 8;

QLabel* make_mark(QWidget* parent, const char* name)
{
    auto* mark = new QLabel(PauseMark::tr("Paused"), parent);
    mark->setObjectName(QLatin1String(name));
    mark->setToolTip(
        PauseMark::tr("New verses are paused. Resume with Auto-Update Enabled in the menu."));
    mark->setStyleSheet(style::sheet(style::PAUSED_MARK));
    mark->hide();
    return mark;
}
}  // namespace

PauseMark::PauseMark(QWidget* bar, QHBoxLayout* bar_layout, QWidget* picture, QObject* parent)
    : QObject(parent), bar_(bar), in_bar_(make_mark(bar, "paused_mark")),
      in_corner_(make_mark(picture, "paused_corner_mark"))
{
    setObjectName(QStringLiteral("pause_mark"));
    bar_layout->addWidget(in_bar_);
    // No layout manages the corner mark, so it is sized and placed by hand.
    in_corner_->adjustSize();
    in_corner_->move(CORNER_MARGIN, CORNER_MARGIN);
    // The bar is hidden and shown by the window, full screen and the user.
    bar_->installEventFilter(this);
}

void PauseMark::set_paused(bool paused)
{
    paused_ = paused;
    follow();
}

bool PauseMark::eventFilter(QObject* watched, QEvent* event)
{
    // These events report the bar's own show and hide calls, even while the window itself is
    // hidden.
    if (watched == bar_ &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        follow();
    return QObject::eventFilter(watched, event);
}

void PauseMark::follow()
{
    // isHidden, not isVisible: the window in the tray hides the bar too.
    const bool bar_shown = !bar_->isHidden();
    in_bar_->setVisible(paused_);
    in_corner_->setVisible(paused_ && !bar_shown);
    // Raised so that sibling widgets on the picture do not cover it.
    if (in_corner_->isVisibleTo(in_corner_->parentWidget()))
        in_corner_->raise();
}
