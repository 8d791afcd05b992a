// Controls whose accessible interface says what Qt's own does not:
// NamedDropdown, a dropdown that a screen reader names by what it chooses
// (on Linux, Qt gives every dropdown its current item as its name, whatever
// accessibleName says), and LinkLabel, a label that opens something and is
// exposed as a link, whose press action acts as Space does on it.
#pragma once

#include <QComboBox>
#include <QLabel>

class NamedDropdown : public QComboBox {
    Q_OBJECT

public:
    explicit NamedDropdown(const QString& accessible_name, QWidget* parent = nullptr);
};

class LinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);
};
