#include "mkvorn/hosts/qt/locales.h"

#include "mkvorn/host/error.h"
#include "mkvorn/hosts/box/fixed_locale.h"
#include "mkvorn/hosts/qt/conversions.h"

#include <QLocale>

#include <functional>
#include <map>
#include <mutex>

#ifdef MKVORN_QT_WITH_ICU
#  include "mkvorn/hosts/icu/icu_locale.h"
#endif

namespace mkvorn::qt {

namespace {

#ifndef MKVORN_QT_WITH_ICU
std::shared_ptr<const host::Locale> separatorsOf(const QLocale& locale) {
  return std::make_shared<box::FixedLocale>(toU16(locale.decimalPoint()),
                                            toU16(locale.groupSeparator()));
}
#endif

/// Numbers under a QLocale's separators, characters through the code page of its language.
class QtLocale final : public host::Locale {
 public:
  explicit QtLocale(const QLocale& locale)
      : m_numbers(toU16(locale.decimalPoint()), toU16(locale.groupSeparator())),
        m_codePage(codePageOf(locale)) {}

  std::u16string formatNumber(double value, std::u16string_view format) const override {
    return m_numbers.formatNumber(value, format);
  }
  double parseNumber(std::u16string_view text) const override {
    return m_numbers.parseNumber(text);
  }
  char16_t charFromCode(int16_t keyAscii) const override {
    return m_codePage != nullptr ? m_codePage->charFromCode(keyAscii)
                                 : m_numbers.charFromCode(keyAscii);
  }
  int16_t codeFromChar(char16_t ch) const override {
    return m_codePage != nullptr ? m_codePage->codeFromChar(ch) : m_numbers.codeFromChar(ch);
  }

 private:
  // The locale whose code page typed characters go through; none for code page 1252.
  static std::shared_ptr<const host::Locale> codePageOf([[maybe_unused]] const QLocale& locale) {
#ifdef MKVORN_QT_WITH_ICU
    if (locale.language() != QLocale::C) {
      try {
        return std::make_shared<icu::IcuLocale>(locale.name().toStdString());
      } catch (const Error&) {
        // A language ICU has no data for types through code page 1252.
      }
    }
#endif
    return nullptr;
  }

  box::FixedLocale m_numbers;
  std::shared_ptr<const host::Locale> m_codePage;
};

// What localeOf reads from `locale`: QLocales of the same key share one service.
QString localeKey(const QLocale& locale) {
  return locale.name() + QLatin1Char('\n') + locale.decimalPoint() + QLatin1Char('\n') +
         locale.groupSeparator();
}

// Widgets and delegates on the same locale share one service, which holds nothing that changes
// (an ICU locale's formatters take some tens of kilobytes); it goes with the last one that uses
// it. `make` makes the service of `key` when none is in use.
std::shared_ptr<const host::Locale> shared(
    QString key, const std::function<std::shared_ptr<const host::Locale>()>& make) {
  static std::mutex guard;
  static std::map<QString, std::weak_ptr<const host::Locale>> services;
  const std::scoped_lock lock(guard);
  if (const auto found = services.find(key); found != services.end()) {
    if (std::shared_ptr<const host::Locale> service = found->second.lock()) {
      return service;
    }
  }
  std::erase_if(services, [](const auto& entry) { return entry.second.expired(); });
  std::shared_ptr<const host::Locale> service = make();
  services.insert_or_assign(std::move(key), service);
  return service;
}

}  // namespace

std::shared_ptr<const host::Locale> localeOf(const QLocale& locale) {
  return shared(QStringLiteral("qt\n") + localeKey(locale),
                [&locale] { return std::make_shared<QtLocale>(locale); });
}

bool hasIcuLocales() {
#ifdef MKVORN_QT_WITH_ICU
  return true;
#else
  return false;
#endif
}

namespace {

std::shared_ptr<const host::Locale> makeNewLocale(const QString& name) {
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

}  // namespace

std::shared_ptr<const host::Locale> makeLocale(const QString& name) {
  // The system's locale is shared under its own name, so that a change of it makes a new one.
  const QString key = name.isEmpty() ? QStringLiteral("system\n") + QLocale::system().name()
                                     : QStringLiteral("named\n") + name;
  return shared(key, [&name] { return makeNewLocale(name); });
}

}  // namespace mkvorn::qt
