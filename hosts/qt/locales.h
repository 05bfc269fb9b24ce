// The locale services a control widget works with: the separators and code page of a QLocale (a
// widget's own locale), of a named locale, or of the system's.
#pragma once

#include "mkvorn/host/locale.h"

#include <QLocale>
#include <QString>

#include <memory>

namespace mkvorn::qt {

/// The locale service of `name` ("de_DE", "en_US" ...), or of the system's locale for "".
/// Built with ICU, the service is ICU's (code page by language); otherwise the separators come
/// from QLocale and characters go through code page 1252. A name that no locale answers to
/// raises error 5 "Invalid procedure call or argument"; the system's locale never fails (it
/// falls back to "." and ",").
std::shared_ptr<const host::Locale> makeLocale(const QString& name);

/// The locale service of a QLocale, as every Qt widget reads its numbers: the separators are
/// `locale`'s own decimal point and group separator. Characters typed go through the code page
/// of the locale's language (ICU's, when the host was built with it; code page 1252 otherwise).
/// QLocales of the same key share one service while it is in use.
std::shared_ptr<const host::Locale> localeOf(const QLocale& locale);

/// True when the Qt host was built with the ICU locale service.
bool hasIcuLocales();

}  // namespace mkvorn::qt
