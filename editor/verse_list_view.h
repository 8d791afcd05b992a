// The list of entries: reordered by dragging, edited in place.
#pragma once

#include <QListView>

class QMimeData;

#include <vector>

class VerseListView : public QListView {
    Q_OBJECT
public:
    explicit VerseListView(QWidget* parent = nullptr);

    // Selected rows, ascending.
    std::vector<int> selected_rows() const;
    // Where a drop at pos (viewport coordinates) inserts: before the row
    // under the upper half of an item, after it for the lower half.
    int drop_row_at(const QPoint& pos) const;
    // Hands what is typed in an open in-place editor to the model and closes it.
    void commit_open_editor();

protected:
    void startDrag(Qt::DropActions supported_actions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool owns(const QMimeData* mime) const;
};
