#include "editor/verse_list_view.h"

#include "dialogs/style.h"

#include <QAbstractItemDelegate>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

#include <algorithm>

VerseListView::VerseListView(QWidget* parent) : QListView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setUniformItemSizes(true);
    setStyleSheet(style::sheet(style::EDITOR_LIST));
}

std::vector<int> VerseListView::selected_rows() const
{
    std::vector<int> rows;
    if (!selectionModel())
        return rows;
    const QModelIndexList indexes = selectionModel()->selectedRows();
    for (const QModelIndex& idx : indexes)
        rows.push_back(idx.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int VerseListView::drop_row_at(const QPoint& pos) const
{
    const QModelIndex idx = indexAt(pos);
    if (!idx.isValid())
        return model() ? model()->rowCount() : 0;
    // Follow the indicator the user saw while dragging, where there was one.
    if (state() == DraggingState && showDropIndicator()) {
        if (dropIndicatorPosition() == AboveItem)
            return idx.row();
        if (dropIndicatorPosition() == BelowItem)
            return idx.row() + 1;
    }
    const QRect rect = visualRect(idx);
    return pos.y() < rect.center().y() ? idx.row() : idx.row() + 1;
}

bool VerseListView::owns(const QMimeData* mime) const
{
    return model() && model()->canDropMimeData(mime, Qt::MoveAction, -1, -1, QModelIndex());
}

void VerseListView::commit_open_editor()
{
    if (state() != EditingState)
        return;
    // In-place editors are the viewport's direct children.
    const QList<QWidget*> editors = viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* editor : editors) {
        if (!editor->isVisible())
            continue;
        emit itemDelegate()->commitData(editor);
        emit itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void VerseListView::startDrag(Qt::DropActions)
{
    // The drop moves the rows through the model as one undoable step, so
    // the base class must not remove them again once the drag ends.
    const QModelIndexList indexes = selectionModel()->selectedRows();
    if (indexes.isEmpty() || !model())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(model()->mimeData(indexes));
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

// The base class takes only drags that started in this very view; rows
// that this model wrote are as good, and the model checks that.
void VerseListView::dragEnterEvent(QDragEnterEvent* event)
{
    QListView::dragEnterEvent(event);
    if (!event->isAccepted() && owns(event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void VerseListView::dragMoveEvent(QDragMoveEvent* event)
{
    QListView::dragMoveEvent(event);
    if (!event->isAccepted() && owns(event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void VerseListView::dropEvent(QDropEvent* event)
{
    const int row = drop_row_at(event->position().toPoint());
    if (model() &&
        model()->dropMimeData(event->mimeData(), Qt::MoveAction, row, 0, QModelIndex())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}
