#include "workspace/common/enter_key_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// focusNextChild is protected; naming it through a derived class gives a
// member pointer that any QWidget can be called with.
struct FocusChain : QWidget {
    using QWidget::focusNextChild;
};

} // namespace

EnterKeyFilter &EnterKeyFilter::instance()
{
    static auto *filter = new EnterKeyFilter(QCoreApplication::instance());
    return *filter;
}

void EnterKeyFilter::install(std::initializer_list<QWidget *> fields)
{
    for (QWidget *field : fields)
        field->installEventFilter(&instance());
}

bool EnterKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    auto *field = qobject_cast<QWidget *>(watched);
    if (!field)
        return false;
    (field->*&FocusChain::focusNextChild)();
    return true;
}
