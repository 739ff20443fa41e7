#include "platform/uLocale.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdlib>
#include <vector>

namespace {

// The locale named by LC_ALL, then Category, then LANG; "C" when none is set. The same
// order the system locale follows, read anew at every call.
QLocale LocaleOfCategory(const char* Category) {
  for (const char* name : {"LC_ALL", Category, "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return QLocale(QString::fromLocal8Bit(value));
  }
  return QLocale::c();
}

// The locale of dates and times used by FormatLocaleDateTime.
QLocale& TimeLocale() {
  static QLocale locale = LocaleOfCategory("LC_TIME");
  return locale;
}

// Group sizes from the right as the locale writes a long number, in the ";"-separated form
// ending in ";0" (the last size repeats): "3;0", "3;2;0"; "0;0" without grouping.
std::string GroupingOf(const QLocale& Locale) {
  const QString text = Locale.toString(qlonglong(1234567890123456789LL));
  const QString sep = Locale.groupSeparator();
  std::vector<int> sizes;
  if (!sep.isEmpty()) {
    const QString digits = text.section(Locale.decimalPoint(), 0, 0);
    const QStringList groups = digits.split(sep);
    for (qsizetype i = groups.size() - 1; i > 0; --i) sizes.push_back(int(groups[i].size()));
  }
  // Only the distinct leading sizes matter: the last one repeats.
  while (sizes.size() > 1 && sizes[sizes.size() - 1] == sizes[sizes.size() - 2]) sizes.pop_back();
  if (sizes.size() > 2) sizes.resize(2);
  if (sizes.empty()) sizes.push_back(0);
  std::string result;
  for (int size : sizes) result += std::to_string(size) + ";";
  return result + "0";
}

// Removes time-zone fields ("t" outside quotes) and the blanks around them.
std::string WithoutTimeZone(const QString& Pattern) {
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < Pattern.size(); ++i) {
    const QChar c = Pattern[i];
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u't') {
      while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
      while (i + 1 < Pattern.size() && (Pattern[i + 1] == u't' || Pattern[i + 1].isSpace())) ++i;
      continue;
    }
    out += c;
  }
  return out.trimmed().toStdString();
}

}  // namespace

std::string SystemLanguageName() {
  const QLocale locale = LocaleOfCategory("LC_MESSAGES");
  return QLocale::languageToString(locale.language()).toStdString();
}

TLocaleValues ReadLocaleValues() {
  const QLocale numeric = LocaleOfCategory("LC_NUMERIC");
  TimeLocale() = LocaleOfCategory("LC_TIME");
  const QLocale& time = TimeLocale();
  TLocaleValues v;
  v.DecimalSep = numeric.decimalPoint().toStdString();
  v.ThousandSep = numeric.groupSeparator().toStdString();
  v.Grouping = GroupingOf(numeric);
  v.NegativeSign = numeric.negativeSign().toStdString();
  v.ShortDateFormat = WithoutTimeZone(time.dateFormat(QLocale::ShortFormat));
  v.LongDateFormat = WithoutTimeZone(time.dateFormat(QLocale::LongFormat));
  v.ShortTimeFormat = WithoutTimeZone(time.timeFormat(QLocale::ShortFormat));
  v.LongTimeFormat = WithoutTimeZone(time.timeFormat(QLocale::LongFormat));
  return v;
}

std::optional<std::string> FormatLocaleDateTime(const std::string& Pattern,
                                                const TDateTimeParts& Parts) {
  const QDate date(Parts.Year, Parts.Month, Parts.Day);
  const QTime time(Parts.Hour, Parts.Minute, Parts.Second, Parts.Millisecond);
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  // UTC: the value carries no zone, and local time could move it across a DST gap.
  const QDateTime value(date, time, Qt::UTC);
  const QString text = TimeLocale().toString(value, QString::fromStdString(Pattern));
  if (text.isEmpty() && !Pattern.empty()) return std::nullopt;
  return text.toStdString();
}
