// The locale services a control widget starts with: the separators and code page of a named
// locale, or of the system's.
#pragma once

#include "mkvorn/host/locale.h"

#include <QString>

#include <memory>

namespace mkvorn::qt {

/// The locale service of `name` ("de_DE", "en_US" ...), or of the system's locale for "".
/// Built with ICU, the service is ICU's (code page by language); otherwise the separators come
/// from QLocale and characters go through code page 1252. A name that no locale answers to
/// raises error 5 "Invalid procedure call or argument"; the system's locale never fails (it
/// falls back to "." and ",").
std::shared_ptr<const host::Locale> makeLocale(const QString& name);

/// True when the Qt host was built with the ICU locale service.
bool hasIcuLocales();

}  // namespace mkvorn::qt
