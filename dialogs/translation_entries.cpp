/*
 * Greys, sorts and labels a dropdown's entries by whether a caller's function reports a file for
 * them, and describes the open list to assistive technology. keep_marked() flags the list's view
 * with a property and gives the dropdown a Marker, which recomputes the entries at once and again
 * on each Show of the popup. The flag is how the accessibility factory recognises such a view and
 * answers with a ListAccessible, whose children read text, flags and position from the model and
 * view at the moment they are asked.
 */
#include "dialogs/translation_entries.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QStandardItemModel>

#include <utility>

namespace translation_entries {
namespace {
// Each entry's place in the catalogue, given once; the list's order is
// rebuilt from it whenever an entry gains or loses its file.
constexpr int CATALOGUE_ROLE = Qt::UserRole + 40;
// The key the list is sorted by: installed entries, the separator, the rest.
constexpr int ORDER_ROLE = Qt::UserRole + 41;
// An entry's key is its catalogue number, plus NOT_INSTALLED_KEY when it has no file, so one
// ascending sort yields the three groups. With entries 0, 1 and 2 and no file for 1, the keys 0,
// 2001, 2 and 1000 sort to 0, 2, 1000, 2001. This holds while catalogue numbers stay below
// SEPARATOR_KEY.
constexpr int SEPARATOR_KEY = 1000;
constexpr int NOT_INSTALLED_KEY = 2000;
// Set on the view of each list kept marked, for the accessibility factory.
constexpr const char* MARKED_VIEW = "nalemi_translation_list";

// QComboBox::insertSeparator() stores this text in the item, which keeps it through sorting, so
// the separator is found wherever it lies.
bool is_separator(const QModelIndex& index)
{
    return index.data(Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

// Qt's own list items report every entry as enabled, whatever its flags: an
// entry a screen reader announces as available must be one the user can pick.
class EntryAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Stands for a row, not for an entry: after a sort the same object describes whichever entry
    // has moved to that row.
    EntryAccessible(QComboBox* list_, int row_) : list(list_), row(row_) {}

    // Assistive technology may still hold this object when the dropdown is gone or has fewer rows,
    // hence the guarded pointer and the row check.
    bool isValid() const override { return list && row < list->model()->rowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return list ? list->view()->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return list ? QAccessible::queryAccessibleInterface(list->view()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || is_separator(index()))
            return QString();
        if (t == QAccessible::Name)
            return index().data(Qt::DisplayRole).toString();
        // The tooltip doubles as the description, so a greyed entry also tells a screen reader why
        // it cannot be picked.
        if (t == QAccessible::Description)
            return index().data(Qt::ToolTipRole).toString();
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        QAbstractItemView* view = list->view();
        // visualRect() is relative to the viewport, while accessibility works in screen
        // coordinates.
        const QRect r = view->visualRect(index());
        return QRect(view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override
    {
        return isValid() && is_separator(index()) ? QAccessible::Separator : QAccessible::ListItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid())
            return st;
        QAbstractItemView* view = list->view();
        const QModelIndex i = index();
        const Qt::ItemFlags flags = i.flags();
        // A row scrolled out of the viewport, or a row of a closed list, is reported as invisible.
        const QRect shown(view->viewport()->mapToGlobal(QPoint(0, 0)), view->viewport()->size());
        if (!view->isVisible() || !shown.intersects(rect()))
            st.invisible = true;
        st.disabled = !(flags & Qt::ItemIsEnabled);
        if ((flags & Qt::ItemIsSelectable) && !st.disabled) {
            st.selectable = true;
            st.focusable = true;
        }
        if (view->selectionModel() && view->selectionModel()->isSelected(i))
            st.selected = true;
        if (view->currentIndex() == i)
            st.focused = true;
        return st;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the action interface lies at another address
        // than this, and a void pointer cannot be adjusted afterwards.
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // doAction() asks here too, so a greyed entry or the separator cannot be pressed by naming the
    // action directly.
    QStringList actionNames() const override
    {
        if (state().disabled || role() == QAccessible::Separator)
            return {};
        return {pressAction()};
    }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !actionNames().contains(name))
            return;
        // Setting the index leaves the popup open, so it is closed here, as after a click.
        list->setCurrentIndex(row);
        list->hidePopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Dereferences list, so the callers check isValid() first.
    QModelIndex index() const { return list->model()->index(row, list->modelColumn()); }

    QPointer<QComboBox> list;
    int row;
};

// The open list of a translation dropdown, one child per row.
class ListAccessible : public QAccessibleWidget {
public:
    ListAccessible(QAbstractItemView* view, QComboBox* list_)
        : QAccessibleWidget(view, QAccessible::List), list(list_)
    {
    }
    // Registered interfaces belong to QAccessible's cache and would outlive this object unless
    // deleted by their ids.
    ~ListAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(entries))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Counts the separator too, hidden or not, so that child numbers equal model rows.
    int childCount() const override { return list ? list->model()->rowCount() : 0; }

    QAccessibleInterface* child(int row) const override
    {
        if (row < 0 || row >= childCount())
            return nullptr;
        // An entry is made on first request and then reused, so a row keeps one interface and one
        // id while this object lives.
        if (const auto found = entries.constFind(row); found != entries.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* entry = new EntryAccessible(list, row);
        entries.insert(row, QAccessible::registerAccessibleInterface(entry));
        return entry;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Searching the children already made is enough, as no other interface can be one of them.
        // A row now past the end gives -1.
        for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < childCount() ? it.key() : -1;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        auto* view = static_cast<QAbstractItemView*>(widget());
        const QModelIndex at = view->indexAt(view->viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() ? child(at.row()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        auto* view = static_cast<QAbstractItemView*>(widget());
        return view->hasFocus() && view->currentIndex().isValid()
                   ? child(view->currentIndex().row())
                   : nullptr;
    }

private:
    QPointer<QComboBox> list;
    // Row to interface id; mutable because child() is const and fills it on demand.
    mutable QHash<int, QAccessible::Id> entries;
};

// Returning null leaves the object to Qt's other factories, so views without the mark keep their
// usual interface.
QAccessibleInterface* accessible_list(const QString&, QObject* object)
{
    auto* view = qobject_cast<QAbstractItemView*>(object);
    if (!view || !view->property(MARKED_VIEW).toBool())
        return nullptr;
    // The view lives in the dropdown's popup frame, a child of the dropdown.
    for (QObject* up = view->parent(); up; up = up->parent())
        if (auto* list = qobject_cast<QComboBox*>(up))
            return new ListAccessible(view, list);
    return nullptr;
}

// The dropdown is the parent and deletes this object, so list needs no guarded pointer.
class Marker : public QObject {
public:
    Marker(QComboBox* list_, Installed installed_)
        : QObject(list_), list(list_), installed(std::move(installed_))
    {
        auto* model = qobject_cast<QStandardItemModel*>(list->model());
        if (model) {
            // Numbered before the separator goes in, so the numbers follow the catalogue alone.
            // The dropdown must be filled by now: an entry added later has no number and would
            // count as 0.
            for (int row = 0; row < model->rowCount(); ++row)
                model->item(row)->setData(row, CATALOGUE_ROLE);
            list->insertSeparator(list->count());
            model->item(model->rowCount() - 1)->setData(SEPARATOR_KEY, ORDER_ROLE);
            model->setSortRole(ORDER_ROLE);
        }
        mark();
        connect(list, &QComboBox::currentIndexChanged, this, &Marker::update_tooltip);
        // The popup frame that holds the list's view, shown each time it opens.
        list->view()->window()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Recomputed as the popup appears, so the user sees the present state of the files. The
        // event itself is passed on.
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
        bool reorder = false;
        int previous_key = -1;
        int installed_count = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStandardItem* item = model->item(row);
            int key = SEPARATOR_KEY;
            if (!is_separator(item->index())) {
                const bool has_file = installed(item->text());
                installed_count += has_file ? 1 : 0;
                // Greyed by the theme's rule for disabled list items.
                item->setEnabled(has_file);
                item->setToolTip(has_file ? QString() : not_installed_tip());
                key = item->data(CATALOGUE_ROLE).toInt() + (has_file ? 0 : NOT_INSTALLED_KEY);
                item->setData(key, ORDER_ROLE);
            }
            // One key smaller than its predecessor is enough to need a sort; a list already in
            // order is left alone.
            reorder = reorder || key < previous_key;
            previous_key = key;
        }
        // Sorting keeps the current entry current: the dropdown follows it.
        if (reorder)
            model->sort(list->modelColumn());
        // A separator with nothing on one side of it separates nothing.
        if (auto* view = qobject_cast<QListView*>(list->view())) {
            // The count leaves out the separator. With three entries it shows for one or two
            // installed and hides for none or three.
            const int entries = model->rowCount() - 1;
            for (int row = 0; row < model->rowCount(); ++row)
                view->setRowHidden(row, is_separator(model->index(row, 0)) &&
                                            (installed_count == 0 || installed_count == entries));
        }
        // The current entry can gain or lose its file while the index stays the same, which
        // currentIndexChanged does not report.
        update_tooltip();
    }

    void update_tooltip()
    {
        // With nothing selected the index is -1, the lookup is invalid and the tooltip is cleared.
        const QModelIndex current = list->model()->index(list->currentIndex(), 0);
        const bool greyed = current.isValid() && !(current.flags() & Qt::ItemIsEnabled);
        list->setToolTip(greyed ? not_installed_tip() : QString());
    }

    QComboBox* list;
    Installed installed;
};
}  // namespace

// Context and text must match the QT_TRANSLATE_NOOP in the header, or the lookup finds no
// translation and returns the English.
QString not_installed_tip()
{
    return QCoreApplication::translate("translation_entries", NOT_INSTALLED_TIP);
}

QString not_installed_text(const QString& name)
{
    //: %1 is a Bible translation's name; "Adding translations" is a section of the manual.
    return QCoreApplication::translate(
               "translation_entries", "%1 is not installed. See Adding translations in the manual.")
        .arg(name);
}

// Call once per dropdown, after filling it: a second call would append another separator and
// renumber the entries in their present, sorted order.
void keep_marked(QComboBox* list, Installed installed)
{
    static const bool factory_installed = [] {
        QAccessible::installFactory(accessible_list);
        return true;
    }();
    Q_UNUSED(factory_installed);
    // Must be set before anything asks for the view's accessibility interface, since QAccessible
    // caches the first one it gets.
    list->view()->setProperty(MARKED_VIEW, true);
    new Marker(list, std::move(installed));
}

}  // namespace translation_entries
