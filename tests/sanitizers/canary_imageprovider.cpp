// A deliberate leak for the AddressSanitizer stage to find: an image provider that Qt Quick calls
// to draw a picture forgets an object on each call. The leak is made in our code below frames of
// Qt Quick's, in a window drawn as the program draws its own (the renderer chooseRenderer() picks):
// the project's leak suppressions and exemptions must still let it through.

#include "app/Startup.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <cstdio>

namespace {

class ForgetfulImageProvider : public QQuickImageProvider {
public:
    ForgetfulImageProvider()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// Not inlined, so that its name is in the report the test looks for.
__attribute__((noinline)) QImage ForgetfulImageProvider::requestImage(const QString& id,
                                                                      QSize* size, const QSize&)
{
    auto* forgotten = new QObject();
    forgotten->setObjectName(id);
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkCyan);
    if (size != nullptr) {
        *size = image.size();
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    chooseRenderer();
    QQuickView view;
    view.engine()->addImageProvider(QStringLiteral("forgetful"), new ForgetfulImageProvider());
    view.setSource(QUrl::fromLocalFile(QStringLiteral(PELLORA_CANARY_SCENE)));
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "the scene did not load\n");
        return 1;
    }
    view.show();
    // Quits once the picture has been drawn.
    QObject::connect(&view, &QQuickWindow::afterRendering, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(1); });
    return app.exec();
}
