#include "mkvorn/hosts/qt/locales.h"

#include "mkvorn/host/error.h"
#include "mkvorn/hosts/qt/conversions.h"
#include "mkvorn/hosts/box/fixed_locale.h"

#include <QLocale>

#ifdef MKVORN_QT_WITH_ICU
#  include "mkvorn/hosts/icu/icu_locale.h"
#endif

namespace mkvorn::qt {

#ifndef MKVORN_QT_WITH_ICU
namespace {

std::shared_ptr<const host::Locale> separatorsOf(const QLocale& locale) {
  return std::make_shared<box::FixedLocale>(toU16(locale.decimalPoint()),
                                                  toU16(locale.groupSeparator()));
}

}  // namespace
#endif

bool hasIcuLocales() {
#ifdef MKVORN_QT_WITH_ICU
  return true;
#else
  return false;
#endif
}

std::shared_ptr<const host::Locale> makeLocale(const QString& name) {
  if (name.isEmpty()) {
#ifdef MKVORN_QT_WITH_ICU
    try {
      return std::make_shared<icu::IcuLocale>(QLocale::system().name().toStdString());
    } catch (const Error&) {
      // A system locale ICU does not know ("C") falls back to ICU's own default.
    }
    try {
      return std::make_shared<icu::IcuLocale>(icu::IcuLocale::processDefault());
    } catch (const Error&) {
      return std::make_shared<box::FixedLocale>(u".", u",");
    }
#else
    return separatorsOf(QLocale::system());
#endif
  }
#ifdef MKVORN_QT_WITH_ICU
  return std::make_shared<icu::IcuLocale>(name.toStdString());
#else
  const QLocale locale(name);
  if (locale.language() == QLocale::C && name != QLatin1String("C")) {
    raiseError(kErrInvalidCall);
  }
  return separatorsOf(locale);
#endif
}

}  // namespace mkvorn::qt
