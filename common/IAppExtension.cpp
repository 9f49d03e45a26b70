/*
 * Builds the interface's QObject base without a parent, so none deletes it by default.
 */
#include "common/IAppExtension.h"

namespace Common {

IAppExtension::IAppExtension()
    : QObject(nullptr)
{
}

IAppExtension::~IAppExtension() = default;

} // namespace Common
