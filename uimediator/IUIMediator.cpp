#include "uimediator/IUIMediator.h"

#include <QQmlEngine>

namespace UIMediator {

IUIMediator::IUIMediator(QObject* parent)
    : QObject(parent)
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

IUIMediator::~IUIMediator() = default;

} // namespace UIMediator
