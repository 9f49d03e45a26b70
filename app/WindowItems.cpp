/*
 * Collects the items of the program's Qt Quick windows into one flat list.
 */
#include "app/WindowItems.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

QList<QQuickItem*> windowItems(bool shownOnly)
{
    QList<QQuickItem*> items;
    for (QWindow* window : QGuiApplication::allWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (!quick || (shownOnly && !quick->isVisible())) {
            continue;
        }
        const int first = items.size();
        items += quick->contentItem();
        // The list is its own queue: children are appended while it is walked, so the size is read
        // anew on each pass. Starting at `first` keeps earlier windows' items from being expanded
        // twice.
        for (int i = first; i < items.size(); ++i) {
            items += items[i]->childItems();
        }
    }
    return items;
}
