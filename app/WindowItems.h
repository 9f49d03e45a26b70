#pragma once

#include <QList>

class QQuickItem;

// Every item of the program's Qt Quick windows, each window's tree breadth first from its content
// item; with `shownOnly`, only the windows on screen. For what reaches into the items that Qt's own
// QML builds (its file dialog's), where no object name leads.
QList<QQuickItem*> windowItems(bool shownOnly);
