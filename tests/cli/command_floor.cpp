// The reference of the command benchmark: a program on Qt Core alone, built like ours, that does
// what `pellora --version` does (an application object with the program's identity, one line on
// standard output) and nothing else.
#include <QCoreApplication>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(
        QStringLiteral("Pellora - Headset Pairing & Update Utility"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.135"));
    std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                qPrintable(QCoreApplication::applicationVersion()));
    return 0;
}
