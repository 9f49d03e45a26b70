// The least a Qt Quick program can be: one window with one Rectangle, drawn by the same software
// renderer as Pellora. The start-up benchmark measures it as the floor.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

int main(int argc, char** argv)
{
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick 2.12\n"
                    "import QtQuick.Window 2.12\n"
                    "Window { visible: true; width: 540; height: 440; color: \"#804ff9\"\n"
                    "    Rectangle { anchors.centerIn: parent; width: 100; height: 100; color: "
                    "\"white\" } }\n");
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
