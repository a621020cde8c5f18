#pragma once
#include <QObject>

#include <initializer_list>

class QWidget;

// Enter in a one-line field moves the focus to the next control in tab order,
// as the workspace's users are used to. One filter serves every such field;
// the key is taken, so an editable combo never turns it into a new item.
class EnterKeyFilter : public QObject {
    Q_OBJECT
public:
    static EnterKeyFilter &instance();

    // Installs the filter on each field.
    static void install(std::initializer_list<QWidget *> fields);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
