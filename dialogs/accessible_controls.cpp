#include "dialogs/accessible_controls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>

namespace {
class DropdownInterface : public QAccessibleWidget {
public:
    explicit DropdownInterface(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && !box()->accessibleName().isEmpty())
            return box()->accessibleName();
        if (t == QAccessible::Name || t == QAccessible::Value)
            return box()->currentText();
        return QAccessibleWidget::text(t);
    }

    // The popup's list, as Qt's own dropdown has it, so that the entries
    // and the selected one stay where a screen reader looks for them.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

class LinkInterface : public QAccessibleWidget {
public:
    explicit LinkInterface(QLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        const QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            return static_cast<QLabel*>(widget())->text();
        return text;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // Whoever opens the link hears of it as of a press of Space.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(widget(), &press);
    }
};

QAccessibleInterface* make_interface(const QString& class_name, QObject* object)
{
    // Asked for each class of an object, most derived first, before Qt's own
    // factory hears of the base class.
    if (class_name == QLatin1String(NamedDropdown::staticMetaObject.className()))
        if (auto* box = qobject_cast<NamedDropdown*>(object))
            return new DropdownInterface(box);
    if (class_name == QLatin1String(LinkLabel::staticMetaObject.className()))
        if (auto* label = qobject_cast<LinkLabel*>(object))
            return new LinkInterface(label);
    return nullptr;
}

void install_factory()
{
    static const bool installed = [] {
        QAccessible::installFactory(make_interface);
        return true;
    }();
    Q_UNUSED(installed);
}
}  // namespace

NamedDropdown::NamedDropdown(const QString& accessible_name, QWidget* parent) : QComboBox(parent)
{
    install_factory();
    setAccessibleName(accessible_name);
}

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    install_factory();
    // Set once this is a LinkLabel: an interface asked for any earlier, while
    // it is only a QLabel, would be Qt's own, and kept.
    setText(text);
}
