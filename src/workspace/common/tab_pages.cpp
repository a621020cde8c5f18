#include "workspace/common/tab_pages.h"

#include <QTabWidget>

#include <stdexcept>

QTabWidget *tab_owner(QWidget *page)
{
    for (QWidget *up = page ? page->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto *pages = qobject_cast<QTabWidget *>(up); pages && pages->indexOf(page) >= 0)
            return pages;
    return nullptr;
}

namespace {

QTabWidget *owner_of(QWidget *page)
{
    QTabWidget *pages = tab_owner(page);
    if (!pages)
        throw std::invalid_argument("the widget is not a page of a page control");
    return pages;
}

} // namespace

void show_tab(QWidget *page)
{
    QTabWidget *pages = owner_of(page);
    pages->setTabVisible(pages->indexOf(page), true);
}

void hide_tab(QWidget *page)
{
    QTabWidget *pages = owner_of(page);
    pages->setTabVisible(pages->indexOf(page), false);
}

bool tab_shown(QWidget *page)
{
    QTabWidget *pages = tab_owner(page);
    return pages && pages->isTabVisible(pages->indexOf(page));
}

void activate_tab(QWidget *page)
{
    show_tab(page);
    owner_of(page)->setCurrentWidget(page);
}
