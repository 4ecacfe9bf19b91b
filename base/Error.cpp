#include "base/Error.h"

#include <new>

QString Errortext(const std::exception &error) {
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return own->message();
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return QStringLiteral("Nicht genug Speicher");
    return QString::fromLocal8Bit(error.what());
}
