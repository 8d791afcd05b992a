#include "dialogs/translation_entries.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QStandardItemModel>

namespace translation_entries {
namespace {
class Marker : public QObject {
public:
    Marker(QComboBox* list_, Installed installed_)
        : QObject(list_), list(list_), installed(std::move(installed_))
    {
        mark();
        connect(list, &QComboBox::currentIndexChanged, this, &Marker::update_tooltip);
        // The popup frame that holds the list's view, shown each time it opens.
        list->view()->window()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            mark();
        return QObject::eventFilter(watched, event);
    }

private:
    void mark()
    {
        auto* model = qobject_cast<QStandardItemModel*>(list->model());
        if (!model)
            return;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStandardItem* item = model->item(row);
            const bool has_file = installed(item->text());
            // Greyed by the theme's rule for disabled list items.
            item->setEnabled(has_file);
            item->setToolTip(has_file ? QString() : QString::fromLatin1(NOT_INSTALLED_TIP));
        }
        update_tooltip();
    }

    void update_tooltip()
    {
        const QModelIndex current = list->model()->index(list->currentIndex(), 0);
        const bool greyed = current.isValid() && !(current.flags() & Qt::ItemIsEnabled);
        list->setToolTip(greyed ? QString::fromLatin1(NOT_INSTALLED_TIP) : QString());
    }

    QComboBox* list;
    Installed installed;
};
}  // namespace

void keep_marked(QComboBox* list, Installed installed) { new Marker(list, std::move(installed)); }

}  // namespace translation_entries
