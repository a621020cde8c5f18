#pragma once

class QTabWidget;
class QWidget;

// The page control whose tab shows this page; null for any other widget.
QTabWidget *tab_owner(QWidget *page);

// The tabs of the window's page controls, addressed by the page widget a
// tab shows. Hiding a tab keeps its page; the page control then shows
// another tab.
void show_tab(QWidget *page);
void hide_tab(QWidget *page);
bool tab_shown(QWidget *page);
// Shows the page's tab and makes it the active page.
void activate_tab(QWidget *page);
