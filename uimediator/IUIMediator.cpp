/*
 * Hands the parent to QObject and defines the defaulted virtual destructor out of line.
 */
#include "uimediator/IUIMediator.h"

namespace UIMediator {

IUIMediator::IUIMediator(QObject* parent)
    : QObject(parent)
{
}

IUIMediator::~IUIMediator() = default;

} // namespace UIMediator
