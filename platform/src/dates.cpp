// SPDX-License-Identifier: MIT
// Date controls: the date picker (a date field with a calendar popup) and the calendar whose
// dates can be marked. Both hand their date over as "YYYY-MM-DD" text.
#include "boundary.h"
#include "delivery.h"
#include "registry.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QJsonObject>
#include <QLocale>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <map>
#include <set>

#include "platform/date_chart_controls.h"

namespace {

const QString kIsoFormat = QStringLiteral("yyyy-MM-dd");
// The earliest year the date field can show.
constexpr int kFirstYear = 100;

// Only the strict form: QDate::fromString alone would also take "2026-1-5"-like variants in
// other formats, and a date that two programs read differently is worse than a refusal.
bool parseDate(const QString &text, QDate *out) {
    if (text.size() != 10)
        return false;
    QDate date = QDate::fromString(text, kIsoFormat);
    if (!date.isValid() || date.year() < kFirstYear)
        return false;
    *out = date;
    return true;
}

QString dateText(QDate date) {
    return date.toString(kIsoFormat);
}

// The program's clock, not the system's: a test that pins the day sees it here too.
QDate today() {
    time_t now = PlatformTime(nullptr);
    struct tm *local = PlatformLocalTime(&now);
    return local ? QDate(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday)
                 : QDate::currentDate();
}

// The first date of a control: the description's "value", or today.
bool initialDate(const QJsonObject &desc, QDate *out, QString *error) {
    QJsonValue value = desc.value(QLatin1String("value"));
    if (value.isUndefined()) {
        *out = today();
        return true;
    }
    if (value.isString() && parseDate(value.toString(), out))
        return true;
    *error = QStringLiteral("value must be a date as YYYY-MM-DD");
    return false;
}

constexpr const char *kSeen = "seenDate";

const QLocale kKorean(QLocale::Korean, QLocale::SouthKorea);

registry::ControlKind datePickerKind() {
    registry::ControlKind kind;
    kind.create = [](const QJsonObject &desc, QWidget *parent, QString *error) -> QObject * {
        QDate date;
        if (!initialDate(desc, &date, error))
            return nullptr;
        auto *edit = new QDateEdit(date, parent);
        edit->setLocale(kKorean);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd (ddd)"));
        edit->setMinimumDate(QDate(kFirstYear, 1, 1));
        edit->setCalendarPopup(true);
        edit->calendarWidget()->setLocale(kKorean);
        // A date typed digit by digit passes through dates the user never meant; the
        // change counts once the edit is finished (Enter, leaving the field, the popup).
        edit->setKeyboardTracking(false);
        return edit;
    };
    // The field signals every finished edit, even one that ends on the date it started
    // from; only a date other than the one the program last saw is a change.
    kind.attach = [](registry::Control &c, const QJsonObject &) {
        auto *edit = static_cast<QDateEdit *>(c.widget.data());
        edit->setProperty(kSeen, edit->date());
        int panel = c.panel, id = c.id;
        QObject::connect(edit, &QDateEdit::dateChanged, edit, [edit, panel, id](QDate date) {
            if (edit->property(kSeen).toDate() == date)
                return;
            edit->setProperty(kSeen, date);
            registry::raiseCtrlEvent(panel, id, EVENT_COMMIT);
        });
    };
    kind.setText = [](registry::Control &c, const QString &text) {
        QDate date;
        if (!parseDate(text, &date))
            return static_cast<int>(UIE_OUT_OF_RANGE);
        auto *edit = static_cast<QDateEdit *>(c.widget.data());
        QSignalBlocker quiet(edit);
        edit->setDate(date);
        edit->setProperty(kSeen, edit->date());
        return static_cast<int>(UIE_NO_ERROR);
    };
    kind.getText = [](registry::Control &c, QString *text) {
        *text = dateText(static_cast<QDateEdit *>(c.widget.data())->date());
        return static_cast<int>(UIE_NO_ERROR);
    };
    return kind;
}

// The marked dates of a calendar, kept beside the widget so that marks can be replaced whole.
constexpr const char *kMarks = "marks";

std::set<qint64> marksOf(const QCalendarWidget *calendar) {
    std::set<qint64> marks;
    for (const QVariant &day : calendar->property(kMarks).toList())
        marks.insert(day.toLongLong());
    return marks;
}

registry::ControlKind calendarKind() {
    registry::ControlKind kind;
    kind.create = [](const QJsonObject &desc, QWidget *parent, QString *error) -> QObject * {
        QDate date;
        if (!initialDate(desc, &date, error))
            return nullptr;
        auto *calendar = new QCalendarWidget(parent);
        calendar->setLocale(kKorean);
        calendar->setGridVisible(true);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar->setSelectedDate(date);
        return calendar;
    };
    // A click on a day, or Enter on the day reached with the keys, is the user's choice;
    // moving through the days and months alone is not.
    kind.attach = [](registry::Control &c, const QJsonObject &) {
        auto *calendar = static_cast<QCalendarWidget *>(c.widget.data());
        int panel = c.panel, id = c.id;
        auto commit = [panel, id] { registry::raiseCtrlEvent(panel, id, EVENT_COMMIT); };
        QObject::connect(calendar, &QCalendarWidget::clicked, calendar, commit);
        QObject::connect(calendar, &QCalendarWidget::activated, calendar, commit);
    };
    kind.setText = [](registry::Control &c, const QString &text) {
        QDate date;
        if (!parseDate(text, &date))
            return static_cast<int>(UIE_OUT_OF_RANGE);
        auto *calendar = static_cast<QCalendarWidget *>(c.widget.data());
        QSignalBlocker quiet(calendar);
        calendar->setSelectedDate(date);
        calendar->setCurrentPage(date.year(), date.month());
        return static_cast<int>(UIE_NO_ERROR);
    };
    kind.getText = [](registry::Control &c, QString *text) {
        *text = dateText(static_cast<QCalendarWidget *>(c.widget.data())->selectedDate());
        return static_cast<int>(UIE_NO_ERROR);
    };
    return kind;
}

// Holidays of a calendar: day number → name, beside the widget like the marks.
constexpr const char *kHolidays = "holidays";
const QColor kHolidayColor(0xC6, 0x28, 0x28);

// Clears the formats the marks and holidays gave, lets change replace either, and gives
// them again: marks bold, holidays red with their name as the day's tooltip.
template <typename Change> void applyFormats(QCalendarWidget *calendar, Change change) {
    for (qint64 day : marksOf(calendar))
        calendar->setDateTextFormat(QDate::fromJulianDay(day), QTextCharFormat());
    const QVariantMap before = calendar->property(kHolidays).toMap();
    for (auto it = before.begin(); it != before.end(); ++it)
        calendar->setDateTextFormat(QDate::fromJulianDay(it.key().toLongLong()), QTextCharFormat());
    change();
    std::map<qint64, QTextCharFormat> formats;
    for (qint64 day : marksOf(calendar))
        formats[day].setFontWeight(QFont::Bold);
    const QVariantMap holidays = calendar->property(kHolidays).toMap();
    for (auto it = holidays.begin(); it != holidays.end(); ++it) {
        QTextCharFormat &format = formats[it.key().toLongLong()];
        format.setForeground(kHolidayColor);
        format.setToolTip(it.value().toString());
    }
    for (const auto &entry : formats)
        calendar->setDateTextFormat(QDate::fromJulianDay(entry.first), entry.second);
}

const bool g_registered = registry::registerControlKind("datepicker", datePickerKind()) &&
                          registry::registerControlKind("calendar", calendarKind());

int calendarOrError(int panel, int control, QCalendarWidget **calendar) {
    registry::Control *c;
    if (int rc = registry::lookupControl(panel, control, "calendar", &c))
        return rc;
    *calendar = static_cast<QCalendarWidget *>(c->widget.data());
    return 0;
}

} // namespace

int SetCalendarMarks(int panel, int control, const char *const dates[], int count) {
    QCalendarWidget *calendar;
    if (int rc = calendarOrError(panel, control, &calendar))
        return rc;
    if (count < 0 || (count > 0 && dates == nullptr))
        return UIE_OUT_OF_RANGE;
    std::set<qint64> marks;
    for (int i = 0; i < count; ++i) {
        QDate date;
        if (dates[i] == nullptr || !parseDate(textIn(dates[i]), &date))
            return UIE_OUT_OF_RANGE;
        marks.insert(date.toJulianDay());
    }
    QVariantList kept;
    for (qint64 day : marks)
        kept.append(day);
    applyFormats(calendar, [&] { calendar->setProperty(kMarks, kept); });
    return 0;
}

int SetCalendarHolidays(int panel, int control, const char *const dates[],
                        const char *const names[], int count) {
    QCalendarWidget *calendar;
    if (int rc = calendarOrError(panel, control, &calendar))
        return rc;
    if (count < 0 || (count > 0 && (dates == nullptr || names == nullptr)))
        return UIE_OUT_OF_RANGE;
    QVariantMap holidays;
    for (int i = 0; i < count; ++i) {
        QDate date;
        if (dates[i] == nullptr || !parseDate(textIn(dates[i]), &date))
            return UIE_OUT_OF_RANGE;
        holidays.insert(QString::number(date.toJulianDay()), textIn(names[i]));
    }
    applyFormats(calendar, [&] { calendar->setProperty(kHolidays, holidays); });
    return 0;
}

int GetCalendarMark(int panel, int control, const char *date, int *marked) {
    QCalendarWidget *calendar;
    if (int rc = calendarOrError(panel, control, &calendar))
        return rc;
    QDate day;
    if (date == nullptr || marked == nullptr || !parseDate(textIn(date), &day))
        return UIE_OUT_OF_RANGE;
    *marked = marksOf(calendar).count(day.toJulianDay()) ? 1 : 0;
    return 0;
}
