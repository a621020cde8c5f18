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

// Only a change reaches the tab bar: told again what it already has, it
// drops the relayout an earlier change left pending, and a bar out of sight
// (on a page not shown, or during a question) then comes back with a blank
// slot where a hidden tab was.
void set_tab_visible(QWidget *page, bool visible)
{
    QTabWidget *pages = owner_of(page);
    const int index = pages->indexOf(page);
    if (pages->isTabVisible(index) != visible)
        pages->setTabVisible(index, visible);
}

} // namespace

void show_tab(QWidget *page)
{
    set_tab_visible(page, true);
}

void hide_tab(QWidget *page)
{
    set_tab_visible(page, false);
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
