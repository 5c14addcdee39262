#pragma once
// The status-bar clock shows the time of day in the system's long time format, but without the
// time zone: the zone ("UTC", "EET" ...) would not fit the clock's narrow panel and tells a
// student nothing.
#include <QString>

// A Qt time format without its time-zone tokens ("t" to "tttt") and the blanks beside them.
// Quoted literal text and everything else, AM/PM included, stay as they are.
QString WithoutTimeZone(const QString& timeFormat);

// The system's long time format without the time zone.
QString ClockFormat();
